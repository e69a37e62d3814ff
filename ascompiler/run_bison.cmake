# Runs Bison and checks the conflict counts it reports.
execute_process(
  COMMAND ${BISON} -Wno-conflicts-sr -Wno-conflicts-rr -Wno-other --report=state
          --report-file=${OUT_CPP}.output -o ${OUT_CPP} --defines=${OUT_H} ${GRAMMAR}
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "bison failed:\n${err}")
endif()
file(READ ${OUT_CPP}.output report)
string(REGEX MATCHALL "State [0-9]+ conflicts: [^\n]*" lines "${report}")
set(sr 0)
set(rr 0)
foreach(line ${lines})
  if(line MATCHES "([0-9]+) shift/reduce")
    math(EXPR sr "${sr} + ${CMAKE_MATCH_1}")
  endif()
  if(line MATCHES "([0-9]+) reduce/reduce")
    math(EXPR rr "${rr} + ${CMAKE_MATCH_1}")
  endif()
endforeach()
if(NOT sr EQUAL EXPECT_SR OR NOT rr EQUAL EXPECT_RR)
  file(REMOVE ${OUT_CPP} ${OUT_H})
  message(FATAL_ERROR "ActionScript grammar: ${sr} shift/reduce and ${rr} reduce/reduce conflicts, "
                      "expected ${EXPECT_SR} and ${EXPECT_RR} (see ${OUT_CPP}.output)")
endif()
