/*
 * Checks how the compile context handles "#include" directives while it parses. Included text is
 * parsed in place, and errors name the included file as written, with its line and position.
 * Cycles, nesting depth and the total size of the source are all bounded, and a failed parse
 * leaves the context usable. SetUp gives each test a temporary folder as its include path.
 * DumpWith parses one source into a fresh compile unit and returns either the tree dump or "error:
 * " followed by the message, so each expectation compares a single string.
 */
#include <gtest/gtest.h>

#include "as_test_util.h"
#include "ascompiler/compile_errors.h"

namespace lumivox::astest {
namespace {

class Includes : public testing::Test {
protected:
  // SetUp runs before each test body, so files the body writes into Folder afterwards are found
  // through this path. Each test gets its own fixture, so the path is added once per context.
  void SetUp() override { Context.AddIncludePath(Folder.Path().string()); }

  // Only EActionCompileError is turned into text. Any other exception escapes and fails the test.
  std::string DumpWith(std::string_view Source) {
    TCompileUnit Unit;
    try {
      Context.Parse(Unit, Source);
    } catch (const EActionCompileError& Error) {
      return std::string("error: ") + Error.what();
    }
    std::string Out;
    // The tree holds ids interned in the context's string table, so that table is needed to print
    // names.
    Unit.Root->Dump(Out, Context.Strings());
    return Out;
  }

  TTempFolder Folder;
  TCompileContext Context;
};

TEST_F(Includes, IncludedFileIsReadInPlace) {
  Folder.Write("lib.as", "function f() {}\n");
  EXPECT_EQ(DumpWith("a();\n#include \"lib.as\"\nf();"), "(program (call a) (function f () -) (call f))");
}

TEST_F(Includes, DirectiveFormsAtLineStart) {
  Folder.Write("lib.as", "f();");
  // Leading blanks, blanks between '#' and "include", a tab before the name, single quotes and a
  // CR LF line end all still make a directive.
  EXPECT_EQ(DumpWith("  #  include\t'lib.as' \r\ng();"), "(program (call f) (call g))");
  // On the last line without a line feed.
  EXPECT_EQ(DumpWith("g();\n#include \"lib.as\""), "(program (call g) (call f))");
  // After other text the line is no directive.
  EXPECT_EQ(DumpWith("g(); #include \"lib.as\"\n"), "error: Parse Error in line: 1 pos: 7");
}

TEST_F(Includes, FileNameCaseIsKeptAndBackslashesSeparate) {
  Folder.Write("Sub/Lib.as", "f();");
  // The backslash in the directive separates folders, so "Sub\Lib.as" finds Sub/Lib.as. The
  // lowercase spelling then fails because the name's case is kept.
  EXPECT_EQ(DumpWith("#include \"Sub\\Lib.as\"\n"), "(program (call f))");
  EXPECT_EQ(DumpWith("#include \"sub/lib.as\"\n"), "error: Include file \"sub/lib.as\" not found.");
}

TEST_F(Includes, AbsoluteNameNeedsNoIncludePath) {
  Folder.Write("abs.as", "f();");
  // Bare has no include path, so only the absolute name can locate the file.
  TCompileContext Bare;
  TCompileUnit Unit;
  EXPECT_NO_THROW(Bare.Parse(Unit, "#include \"" + (Folder.Path() / "abs.as").string() + "\"\n"));
}

TEST_F(Includes, ErrorsNameTheFileAsWrittenWithItsLineAndPosition) {
  Folder.Write("Sub/bad.as", "x = 1;\ny = ;\n");
  EXPECT_EQ(DumpWith("a();\n#include \"Sub\\bad.as\"\n"), "error: Parse Error in file: \"Sub\\bad.as\" line: 2 pos: 6");
  Folder.Write("ev.as", "\non (foo) { x(); }\n");
  EXPECT_EQ(DumpWith("#include \"ev.as\"\n"), "error: Unknown button event: foo in file: \"ev.as\" line 2");
}

TEST_F(Includes, ParentLinesContinueAfterTheInclude) {
  Folder.Write("ten.as", "a();\nb();\nc();\nd();\ne();\nf();\ng();\nh();\ni();\nj();\n");
  EXPECT_EQ(DumpWith("#include \"ten.as\"\nx = 1;\ny = ;"), "error: Parse Error in line: 3 pos: 6");
}

TEST_F(Includes, CommentAtTheEndOfAnIncludeEndsAtTheParentsLineFeed) {
  Folder.Write("tail.as", "f(); // no line feed");
  Folder.Write("listing.as", "f();\n//# no line feed");
  EXPECT_EQ(DumpWith("#include \"tail.as\"\ng();"), "(program (call f) (call g))");
  // Neither comment runs on into the parent's next line, so g() is still parsed. The "//#" listing
  // keeps the text after "//#".
  EXPECT_EQ(DumpWith("#include \"listing.as\"\ng();"), "(program (call f) (listing \" no line feed\") (call g))");
}

TEST_F(Includes, NestedIncludeOnTheFirstLineOfAnIncludedFile) {
  Folder.Write("a.as", "#include \"b.as\"\nfa();\n");
  Folder.Write("b.as", "fb();\n");
  // The nested file expands where its directive stands, giving the order fb, fa, m.
  EXPECT_EQ(DumpWith("#include \"a.as\"\nm();"), "(program (call fb) (call fa) (call m))");
}

TEST_F(Includes, MissingFile) {
  EXPECT_EQ(DumpWith("#include \"nope.as\"\n"), "error: Include file \"nope.as\" not found.");
  TCompileContext Bare;
  EXPECT_EQ(ErrorOf("#include \"nope.as\"\n", &Bare), "Include file \"nope.as\" not found.");
}

TEST_F(Includes, SelfIncludeAndCyclesAreErrors) {
  Folder.Write("self.as", "#include \"self.as\"\n");
  EXPECT_EQ(DumpWith("#include \"self.as\"\n"),
            "error: Include file \"self.as\" is already being included in file: \"self.as\" line: 1 pos: 19");
  Folder.Write("a.as", "#include \"b.as\"\n");
  // "./a.as" is caught as the file already open under "a.as", so the cycle check does not depend
  // on the spelling. The message quotes the spelling as written in b.as.
  Folder.Write("b.as", "#include \"./a.as\"\n");
  EXPECT_EQ(DumpWith("#include \"a.as\"\n"),
            "error: Include file \"./a.as\" is already being included in file: \"b.as\" line: 1 pos: 18");
}

TEST_F(Includes, DepthIsCapped) {
  // This builds the chain inc0 → inc1 → … → inc40. The failure comes from the directive in inc31,
  // which would open inc32 as the 33rd nested file, so at most 32 include files can be nested.
  for (int I = 0; I < 40; ++I)
    Folder.Write("inc" + std::to_string(I) + ".as", "#include \"inc" + std::to_string(I + 1) + ".as\"\n");
  Folder.Write("inc40.as", "f();\n");
  EXPECT_EQ(DumpWith("#include \"inc0.as\"\n"),
            "error: Include files nested too deeply at \"inc32.as\" in file: \"inc31.as\" line: 1 pos: 20");
}

TEST_F(Includes, FailedParseLeavesNothingForTheNext) {
  Folder.Write("bad.as", "x = ;\n");
  EXPECT_EQ(DumpWith("#include \"bad.as\"\nf();"), "error: Parse Error in file: \"bad.as\" line: 1 pos: 6");
  // The next error names no file, so the include state of the failed parse did not carry over into
  // this one.
  EXPECT_EQ(ErrorOf("y = ;", &Context), "Parse Error in line: 1 pos: 6");
  EXPECT_EQ(DumpWith("g();"), "(program (call g))");
}

// Included files count towards the bound of one script's source.
TEST_F(Includes, SourceIsBoundedWithItsIncludes) {
  // The four bytes of "f();" plus Max - 4 spaces are exactly Max bytes. One more space gives Max +
  // 1, the first size rejected.
  const std::size_t Max = TIncludeResolver::MaxSourceSize;
  EXPECT_EQ(DumpWith(std::string(Max - 4, ' ') + "f();"), "(program (call f))");
  EXPECT_EQ(DumpWith(std::string(Max - 3, ' ') + "f();"),
            "error: Script too large: " + std::to_string(Max + 1) + " bytes of source, at most " +
                std::to_string(Max) + " bytes are compiled");
  const std::string Main = "f();\n#include \"half.as\"\n#include \"rest.as\"\n";
  Folder.Write("half.as", std::string(Max / 2, ' '));
  // The main source plus both includes add up to Max / 2 + Max / 2 bytes. The next write adds one
  // byte, and the error then names the include that crossed the bound and the line of its
  // directive in the main source.
  Folder.Write("rest.as", std::string(Max / 2 - Main.size(), ' '));
  EXPECT_EQ(DumpWith(Main), "(program (call f))");
  Folder.Write("rest.as", std::string(Max / 2 - Main.size() + 1, ' '));
  EXPECT_EQ(DumpWith(Main),
            "error: Script too large: " + std::to_string(Max + 1) +
                " bytes of source with \"rest.as\" included in line: 3 pos: 19, at most " + std::to_string(Max) +
                " bytes are compiled");
}

TEST(IncludePath, MustExist) {
  TCompileContext Context;
  try {
    // The folder is checked when it is added, not at the first include.
    Context.AddIncludePath("/no/such/folder");
    FAIL() << "no error";
  } catch (const EActionCompileError& Error) {
    EXPECT_STREQ(Error.what(), "Include path \"/no/such/folder\" not found.");
  }
}

}  // namespace
}  // namespace lumivox::astest
