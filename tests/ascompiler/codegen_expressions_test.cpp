// Action shapes of expressions, built-in functions and the compile entry.
#include <gtest/gtest.h>

#include "codegen_test_util.h"
#include "swf/bits_engine.h"

namespace lumivox::astest {
namespace {

// One table row: a source text and the listing it must compile to, in the format of Listing, with
// one action per line. An empty Actions string means the source yields no actions at all, as the
// rows for "void 0;", "" and a lone comment show.
struct TShape {
  const char* Source;
  const char* Actions;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TShape& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// Each TShape row of the table below becomes one test instance of this fixture.
class ExpressionShapes : public ::testing::TestWithParam<TShape> {};

// ListingOf compiles at version 7 and also fails the test if compiling fails. The whole listing is
// compared as one string, so a single extra or missing action fails the row.
TEST_P(ExpressionShapes, GenerateTheseActions) {
  EXPECT_EQ(ListingOf(GetParam().Source), GetParam().Actions) << GetParam().Source;
}

// Comparisons come out with swapped operands: "a > b" pushes b and then a before Less2, and "a <=
// b" adds Not. Object and array literals push their values last to first, followed by the count.
// "x = 2.0" is pushed as an integer while 1.5 keeps the "d" suffix. 4294967296 stays a double,
// which %g prints as 4.29497e+09.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpressionShapes,
    ::testing::Values(
        TShape{"void 0;", ""},
        TShape{"x = 1.5;", "pool 'x'\npush c0 1.5d\nSetVariable\n"},
        TShape{"x = 2.0;", "pool 'x'\npush c0 2\nSetVariable\n"},
        // Whole numbers beyond 32 bits must not wrap.
        TShape{"x = 4294967296;", "pool 'x'\npush c0 4.29497e+09d\nSetVariable\n"},
        TShape{"x = -1;", "pool 'x'\npush c0 0 1\nSubtract\nSetVariable\n"},
        TShape{"x = a > b;", "pool 'x' 'b' 'a'\npush c0 c1\nGetVariable\npush c2\nGetVariable\nLess2\nSetVariable\n"},
        TShape{"x = a <= b;",
               "pool 'x' 'b' 'a'\npush c0 c1\nGetVariable\npush c2\nGetVariable\nLess2\nNot\nSetVariable\n"},
        TShape{"x = y = 3;",
               "pool 'x' 'y'\npush c0 c1 3\nStoreRegister r0\nSetVariable\npush r0\nSetVariable\n"},
        TShape{"a.b += 1;", "pool 'a' 'b'\npush c0\nGetVariable\npush c1 c0\nGetVariable\npush c1\nGetMember\n"
                            "push 1\nAdd2\nSetMember\n"},
        TShape{"x = {a: 1, b: 2};", "pool 'x' 'b' 'a'\npush c0 c1 2 c2 1 2\nInitObject\nSetVariable\n"},
        TShape{"x = [1, 2, 3];", "pool 'x'\npush c0 3 2 1 3\nInitArray\nSetVariable\n"},
        TShape{"stop();", "Stop\n"},
        TShape{"trace(x);", "pool 'x' 'trace'\npush c0\nGetVariable\npush 1 c1\nCallFunction\nPop\n"},
        TShape{"mc.play();", "pool 'mc' 'play'\npush 0 c0\nGetVariable\npush c1\nCallMethod\nPop\n"},
        TShape{"gotoAndPlay(2);", "push 2\nGotoFrame2\n"},
        TShape{"getURL(\"u\");", "pool 'u'\npush c0 ''\nGetURL2\n"},
        TShape{"unloadMovieNum(2);", "push '' '_level2'\nGetURL2\n"},
        TShape{"x = getProperty(mc, _X);", "pool 'x' 'mc'\npush c0 c1\nGetVariable\npush 0\nGetProperty\nSetVariable\n"},
        // new: one argument is Array's length; String and Number make objects.
        TShape{"x = new Array(5);", "pool 'x' 'Array'\npush c0 5 1 c1\nNewObject\nSetVariable\n"},
        TShape{"x = new Array(1, 2);", "pool 'x'\npush c0 2 1 2\nInitArray\nSetVariable\n"},
        TShape{"x = new String(\"s\");", "pool 'x' 's' 'String'\npush c0 c1 1 c2\nNewObject\nSetVariable\n"},
        TShape{"x = new Number();", "pool 'x' 'Number'\npush c0 0 c1\nNewObject\nSetVariable\n"},
        TShape{"x = String(1);", "pool 'x'\npush c0 1\nToString\nSetVariable\n"},
        TShape{"duplicateMovieClip(a, \"b\", 3);",
               "pool 'a' 'b'\npush c0\nGetVariable\npush c1 3 16384\nAdd2\nCloneSprite\n"},
        TShape{"x = a && b;", "pool 'x' 'a' 'b'\npush c0 c1\nGetVariable\nPushDuplicate\nNot\nIf L1\nPop\npush c2\n"
                              "GetVariable\nL1:\nSetVariable\n"},
        TShape{"x = ~a;", "pool 'x' 'a'\npush c0 c1\nGetVariable\npush -1\nBitXor\nSetVariable\n"},
        // Computed callees: a method of a computed name, a function value.
        TShape{"o[n](1);", "pool 'o' 'n'\npush 1 1 c0\nGetVariable\npush c1\nGetVariable\nCallMethod\nPop\n"},
        TShape{"f(1)(2);", "pool 'f'\npush 2 1 1 1 c0\nCallFunction\npush undef\nCallMethod\nPop\n"},
        TShape{"x = +a;", "pool 'x' 'a'\npush c0 c1\nGetVariable\nToNumber\nSetVariable\n"},
        TShape{"x = 1e309;", "pool 'x'\npush c0 infd\nSetVariable\n"},
        TShape{"", ""},
        TShape{"/* only this */", ""},
        TShape{"push(\"a\"); push(\"a\");",
               "pool 'a' 'push'\npush c0 1 c1\nCallFunction\nPop\npush c0 1 c1\nCallFunction\nPop\n"}));

struct TError {
  const char* Source;
  const char* Message;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TError& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// Each TError row of the table below becomes one test instance.
class BuiltinErrors : public ::testing::TestWithParam<TError> {};

// CompileErrorOf also fails the test if the source compiles. The log is compared whole, so the
// spelling inside each message and any trailing newline must match too.
TEST_P(BuiltinErrors, NameTheCallAndLine) {
  EXPECT_EQ(CompileErrorOf(GetParam().Source), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinErrors,
    ::testing::Values(
        TError{"\n\nint(1, 2);", "Invalid parameters count in \"int\" in line 3\nRequires 1 parameters, actual - 2."},
        TError{"gotoAndPlay();", "Invalid parameters count in \"gotoAndPlay\" in line 1\nRequires 1 parameters, actual - 0."},
        TError{"startDrag(a, b, c);", "Invalid parameters list in \"startDrag\" in line 1\n\"startDrag\" requires 1 "
                                      "(target), 2 (target+lock) or 6 (target+lock+constraint) parameters"},
        TError{"getProperty(mc, \"_x\");", "Invalid parameters list in \"getProperty\" in line 1"},
        TError{"getProperty(mc, _nope);", "Invalid property name in \"getProperty\" in line 1"},
        TError{"getURL(a, b, c);", "Invalid parameters 3 in \"getUrl\" in line 1"},
        TError{"loadMovieNum(a, b);", "Invalid parameters 2 in \"loadMovieNum\" in line 1"},
        TError{"fscommand(a, \"b\");", "Invalid parameters 1 in \"fscommand\" in line 1"},
        TError{"fscommand2();", "Invalid parameters list in \"fscommand2\" in line 1\n"},
        TError{"x = ;", "Parse Error in line: 1 pos: 6"}));

// 1000 strings of 75 bytes and their 1000 names make 80 KB of texts: the pool
// fills up to its record's 64 KiB and the rest are pushed as text.
TEST(ConstantPool, StaysWithinItsRecordAndPushesTheRestAsText) {
  // Each line assigns one variable a text of 70 equal letters followed by the index. For I = 999
  // the letter is 'a' + 999 % 26 = 'l', so the text is 70 'l's and then "999".
  std::string Source;
  for (int I = 0; I < 1000; ++I)
    Source += "v" + std::to_string(I) + " = \"" + std::string(70, static_cast<char>('a' + I % 26)) + std::to_string(I) + "\";\n";
  TCompiled C = CompileFrameScript(Source);
  ASSERT_TRUE(C.Ok) << C.Log;
  // The pool is expected as the script's first action; a null result means the first action is
  // some other type.
  auto* Pool = dynamic_cast<TSWFActionConstantPool*>(C.Script->GetAction(0));
  ASSERT_NE(Pool, nullptr);
  // The record holds a two-byte count, then each text with its terminating zero byte. The total
  // must fit a 16-bit length (at most 65535) and exceed 65455, which shows the pool was filled
  // close to the limit rather than stopping early.
  std::size_t RecordBytes = 2;
  for (const std::string& Text : Pool->Constants) RecordBytes += Text.size() + 1;
  EXPECT_LE(RecordBytes, 65535u);
  EXPECT_GT(RecordBytes, 65535u - 80);
  const std::string Listing = ListingOf(Source);
  // The last variable's name and its text both appear as quoted strings, not as c<N>, because they
  // no longer fit in the pool.
  EXPECT_NE(Listing.find("push 'v999' '" + std::string(70, 'a' + 999 % 26) + "999'\n"), std::string::npos);
  // Every action is written through a bit engine into memory; a throw from an oversized record is
  // reported with its action index.
  TMemoryStream Out;
  TBitsEngine BE(Out);
  for (std::size_t I = 0; I < C.Script->GetActionList().Count(); ++I)
    EXPECT_NO_THROW(C.Script->GetAction(I)->WriteToStream(BE)) << "action " << I;
}

// Compiling again on the same script appends actions rather than replacing them. The second part
// brings its own pool, so 'b' is again c0.
TEST(CompileEntry, SecondCompileAppendsWithItsOwnPool) {
  TCompiled C = CompileFrameScript("a = 1;");
  ASSERT_TRUE(C.Ok) << C.Log;
  ASSERT_TRUE(C.Script->CompileString("b = 2;"));
  EXPECT_EQ(Listing(C.Script->GetActionList()), "pool 'a'\npush c0 1\nSetVariable\npool 'b'\npush c0 2\nSetVariable\n");
}

}  // namespace
}  // namespace lumivox::astest
