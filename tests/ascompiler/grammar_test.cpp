/*
 * Checks the script grammar through two tables run as parameterized suites. One pairs sources with
 * the tree the parser builds, written as a prefix dump; the other pairs bad sources with an error
 * naming their line and position. Separate tests cover empty and comment-only scripts, scripts
 * that end in a comment or listing, and inputs nested deeply enough that the expected result is a
 * depth error rather than a crash. Dump and ErrorOf come from the shared test helpers, and ErrorOf
 * yields "(accepted)" when a source parses.
 */
#include <gtest/gtest.h>

#include "as_test_util.h"

namespace lumivox::astest {
namespace {

// One grouping case: Tree is the whole expected dump, where "-" marks an absent part, such as a
// missing else branch, an empty for clause, an empty function body or a class with no base.
struct TDumpCase {
  const char* Source;
  const char* Tree;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TDumpCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// The case type is the shared struct, so the grouping and error suites differ only in the helper
// they call and the field they compare.
class GrammarGrouping : public testing::TestWithParam<TDumpCase> {};

// The whole dump string is compared, so a change in spacing or node naming fails the case as
// surely as a change in grouping; the source is streamed so the failure names it.
TEST_P(GrammarGrouping, BuildsTheTree) { EXPECT_EQ(Dump(GetParam().Source), GetParam().Tree) << GetParam().Source; }

// A function expression that ends a statement leaves the ";" after it as an empty statement, which
// is why "var f = function () {};" dumps a trailing ";" and the same chain without the semicolon
// does not. An empty block statement dumps as ";" while an empty object literal inside an
// expression dumps as "{}". Values are folded while parsing: ifFrameLoaded (5.7) keeps frame 5,
// and 1e309 overflows to inf.
const TDumpCase GroupingCases[] = {
    // Precedence levels and left associativity.
    {"x = a + b * c;", "(program (= x (+ a (* b c))))"},
    {"x = a - b - c;", "(program (= x (- (- a b) c)))"},
    {"x = a == b < c;", "(program (= x (== a (< b c))))"},
    {"x = a eq b lt c;", "(program (= x (lt (eq a b) c)))"},
    {"x = a & b | c;", "(program (= x (| (& a b) c)))"},
    {"x = a | b ^ c & d;", "(program (= x (| a (^ b (& c d)))))"},
    {"x = a || b && c;", "(program (= x (|| a (&& b c))))"},
    {"x = a or b and c;", "(program (= x (|| a (&& b c))))"},
    {"x = a << 1 + 2;", "(program (= x (<< a (+ 1 2))))"},
    {"x = a instanceof B == c;", "(program (= x (== (instanceof a B) c)))"},
    {"x = a add b * c;", "(program (= x (add a (* b c))))"},
    {"x = -a * !b;", "(program (= x (* (- a) (! b))))"},
    // ">" and "<=" swap their operands; "gt" and "le" too.
    {"x = a > b; y = a <= b;", "(program (= x (< b a)) (= y (>= b a)))"},
    {"x = a gt b; y = a le b;", "(program (= x (lt b a)) (= y (ge b a)))"},
    // Assignment is right-associative and looser than ?:.
    {"x = y = 3;", "(program (= x (= y 3)))"},
    {"x += a ? b : c = d;", "(program (+= x (if a b (= c d))))"},
    {"x = a, b;", "(program (, (= x a) b))"},
    {"a+++b;", "(program (+ (post++ a) b))"},
    {"++a.b[c];", "(program (++ ([] (. a b) c)))"},
    {"x = typeof void delete a.b;", "(program (= x (typeof (void (delete (. a b))))))"},
    // Block or object literal.
    {"{}", "(program ;)"},
    {"{a: 1, b: f};", "(program {a: 1 b: f})"},
    {"{ a(); }", "(program {(call a)})"},
    {"x = {};", "(program (= x {}))"},
    // else belongs to the nearest if.
    {"if (a) if (b) x(); else y();", "(program (if a (if b (call x) (call y)) -))"},
    {"if (a) { if (b) x(); } else y();", "(program (if a {(if b (call x) -)} (call y)))"},
    // Calls, members, new.
    {"o.m(1, 2);", "(program (call (. o m) 1 2))"},
    {"new Foo;", "(program (new Foo))"},
    {"new a.b.C(1);", "(program (new (. (. a b) C) 1))"},
    // new takes the leftmost call only.
    {"new Foo(1).bar();", "(program (call (. (new Foo 1) bar)))"},
    {"new a.b.C(1).d.e(2);", "(program (call (. (. (new (. (. a b) C) 1) d) e) 2))"},
    {"x = eval(\"a\" + i).b;", "(program (= x (. (eval (+ \"a\" i)) b)))"},
    {"x = [1, 2, [3]];", "(program (= x [1 2 [3]]))"},
    // Literals.
    {"x = null; y = undefined; z = true != false;", "(program (= x null) (= y undefined) (= z (!= true false)))"},
    // Function forms; a named function may stand where a statement may.
    {"x = function (a, b:Number):String { return a; }",
     "(program (= x (function (a b:Number):String {(return a)})))"},
    {"function f() { function g() {} return g; }", "(program (function f () {(function g () -) (return g)}))"},
    {"setInterval(function () { tick(); }, 100);", "(program (call setInterval (function () {(call tick)}) 100))"},
    {"o = {onLoad: function () {}};", "(program (= o {onLoad: (function () -)}))"},
    {"var f = function () {};", "(program (var f (function () -)) ;)"},
    // Statements.
    {"for (var i = 0; i < 3; i++) {}", "(program (for (var i 0) (< i 3) (post++ i) ;))"},
    {"for (;;) x();", "(program (for - - - (call x)))"},
    {"for (i in o) t(i);", "(program (for-in i o (call t i)))"},
    {"for (var i in o.p) {}", "(program (for-in i (. o p) ;))"},
    {"do { x(); } while (a);", "(program (do a {(call x)}))"},
    {"while (a) b();", "(program (while a (call b)))"},
    {"switch (x) { case 1: a(); case 2: default: b(); }",
     "(program (switch x (case 1 {(call a)}) (case 2 -) (default {(call b)})))"},
    {"switch (x) {}", "(program (switch x))"},
    {"try { a(); } catch (e) { b(); } finally { }", "(program (try {(call a)} (catch e {(call b)}) (finally -)))"},
    {"try { a(); } finally { c(); }", "(program (try {(call a)} - (finally {(call c)})))"},
    {"ifFrameLoaded (5.7) play();", "(program (ifFrameLoaded 5 (call play)))"},
    {"tellTarget (\"/mc\") stop();", "(program (tellTarget \"/mc\" (call stop)))"},
    {"with (o) x = 1;", "(program (with o (= x 1)))"},
    {"with (\"hi\") x = length;", "(program (with \"hi\" (= x length)))"},
    {"throw e; return;", "(program (throw e) (return -))"},
    {"//# listing\nx();", "(program (listing \" listing\") (call x))"},
    // Event handlers.
    {"on (press, release) { x(); }", "(program (on (press release) (call x)))"},
    {"on (keyPress \"<Enter>\") { x(); }", "(program (on-key (keyPress \"<Enter>\") (call x)))"},
    {"onClipEvent (enterFrame) { x(); }", "(program (onClipEvent (enterFrame) (call x)))"},
    // Classes and interfaces.
    {"class A { var x = 1; function A() {} function get p() { return x; } }",
     "(program (class A - (function A () -) (members (var x 1) (get p () {(return x)}))))"},
    {"class A { static var n; }", "(program (class A - (function A () -) (members (static-vars (var n)))))"},
    // An empty class body, and stray semicolons between members.
    {"class A {}", "(program (class A - (function A () -) (members)))"},
    {"class A { ; var x; ; }", "(program (class A - (function A () -) (members (var x))))"},
    {"interface I { function f(a:Number):Void; }", "(program (interface I -))"},
    // Computed callees and calls of call results.
    {"Math[name](1, 2);", "(program (call ([] Math name) 1 2))"},
    {"b[\"loadVariables\"](\"x\");", "(program (call ([] b \"loadVariables\") \"x\"))"},
    {"f()();", "(program (call (call f)))"},
    {"o.m(1)(2);", "(program (call (call (. o m) 1) 2))"},
    {"a.b.c[d](e);", "(program (call ([] (. (. a b) c) d) e))"},
    {"(function () {})();", "(program (call (function () -)))"},
    {"x = (f)(1);", "(program (= x (call f 1)))"},
    {"eval(\"f\")(1);", "(program (call (eval \"f\") 1))"},
    // A function assigned along a chain, and as either value of ?:.
    {"a.x = a.y = function () {};", "(program (= (. a x) (= (. a y) (function () -))) ;)"},
    {"a.x = a.y = function () {}", "(program (= (. a x) (= (. a y) (function () -))))"},
    {"f = a ? function () {} : null;", "(program (= f (if a (function () -) null)))"},
    {"f = a ? b : function () {};", "(program (= f (if a b (function () -))))"},
    // get and set as plain function names.
    {"function get () {} function set (v) {} function get(a) {}", "(program (function get () -) (function set (v) -) (function get (a) -))"},
    // "$" in names; instanceOf spelt so; string receivers; object keys.
    {"x = $version + a$b;", "(program (= x (+ $version a$b)))"},
    {"x = a instanceOf B;", "(program (= x (instanceof a B)))"},
    {"x = \"abc\".length; y = \"a,b\".split(\",\");", "(program (= x (. \"abc\" length)) (= y (call (. \"a,b\" split) \",\")))"},
    {"o = {\"k\": 1, 'q r': 2, 3: x, 1.5: y, k2: function () {}};", "(program (= o {k: 1 q r: 2 3: x 1.5: y k2: (function () -)}))"},
    {"{\"k\": 1};", "(program {k: 1})"},
    // Operator words and keywords as member names.
    {"p = a.add(b).or; a.lt = a.new;", "(program (= p (. (call (. a add) b) or)) (= (. a lt) (. a new)))"},
    // Unary plus; Infinity.
    {"x = +a - +\"2\";", "(program (= x (- (+ a) (+ \"2\"))))"},
    {"x = 1e309;", "(program (= x inf))"},
    // Empty handler bodies.
    {"on (release) { }", "(program (on (release)))"},
    {"onClipEvent (load) {}", "(program (onClipEvent (load)))"},
    {"on (keyPress \"<Left>\") {}", "(program (on-key (keyPress \"<Left>\")))"},
};

// ValuesIn runs one test per array element, named by index under the Table prefix; PrintTo makes a
// failing case show its source.
INSTANTIATE_TEST_SUITE_P(Table, GrammarGrouping, testing::ValuesIn(GroupingCases));

// Error is the exact message, with a 1-based line and a 1-based column position.
struct TErrorCase {
  const char* Source;
  const char* Error;
};

// A failing case is named by its source, not by the bytes of the struct.
void PrintTo(const TErrorCase& Case, std::ostream* Out) { *Out << '"' << Case.Source << '"'; }

// Each case expects ErrorOf to return a message, not "(accepted)"; a source that parses fails the
// case.
class GrammarRejects : public testing::TestWithParam<TErrorCase> {};

// The source is streamed so a mismatch names the script that gave the wrong error.
TEST_P(GrammarRejects, WithItsPlace) { EXPECT_EQ(ErrorOf(GetParam().Source), GetParam().Error) << GetParam().Source; }

const TErrorCase RejectCases[] = {
    // Failures at the end of the input name the real end.
    {"x = 5", "Parse Error in line: 1 pos: 6"},
    {"x = 1;\nif (a)", "Parse Error in line: 2 pos: 7"},
    {"x = 1;\ny = ;", "Parse Error in line: 2 pos: 6"},
    {"on () { x(); }", "Parse Error in line: 1 pos: 6"},
    {"class A { x(); }", "Parse Error in line: 1 pos: 12"},
    {"class A { function get x(v) {} }", "Parse Error in line: 1 pos: 27"},
    {"for (a.b in o) {}", "Parse Error in line: 1 pos: 12"},
    {"x = (//# no\n1);", "Parse Error in line: 1 pos: 12"},
    {"class A { //# no\nvar x; }", "Parse Error in line: 1 pos: 17"},
    {"x = 1abc;", "Parse Error in line: 1 pos: 6"},
    {"x = 0x20000000000001;", "Parse Error in line: 1 pos: 21"},
    {"x = 09a;", "Parse Error in line: 1 pos: 7"},
    {"x = \"open;", "Parse Error in line: 1 pos: 6"},
    {"#if DEBUG\nx();", "Parse Error in line: 1 pos: 2"},
    {"function get (a, ) {}", "Parse Error in line: 1 pos: 19"},
    {"x = +;", "Parse Error in line: 1 pos: 7"},
    {"o = {a.b: 1};", "Parse Error in line: 1 pos: 8"},
    {"x = a ? function () {};", "Parse Error in line: 1 pos: 24"},
};

// One test per rejected source, again named by index.
INSTANTIATE_TEST_SUITE_P(Table, GrammarRejects, testing::ValuesIn(RejectCases));

// Whitespace and both comment styles yield no program node at all, so the expected dump is the
// empty string rather than "(program)".
TEST(Grammar, EmptyOrCommentOnlyScriptIsAnEmptyProgram) {
  for (const char* Source : {"", "  \n\t", "// nothing", "// nothing\n", "/* nothing */", "/* a */ // b\n"})
    EXPECT_EQ(Dump(Source), "") << Source;
}

// A plain // comment at the end is dropped, but a //# line becomes a listing node holding the text
// after "//#", its leading space kept.
TEST(Grammar, CommentsAndListingsMayEndTheSource) {
  EXPECT_EQ(Dump("x();\n// done"), "(program (call x))");
  EXPECT_EQ(Dump("x();\n//# done"), "(program (call x) (listing \" done\"))");
}

// Builds 1500 links of "if (a == N) f(); else " closed by "g();". Each else holds the next if, so
// the tree is 1500 levels deep, and the whole must still parse.
TEST(Grammar, ChainedElseIfOfThousandsIsAccepted) {
  std::string Source;
  for (int I = 0; I < 1500; ++I) Source += "if (a == " + std::to_string(I) + ") f(); else ";
  Source += "g();";
  EXPECT_EQ(ErrorOf(Source), "(accepted)");
}

// 100000 additions form a left chain that deep. Only the first 33 characters, through "pos: ", are
// compared, so the test does not pin the column the limit is hit at.
TEST(Grammar, DeepLeftChainIsRefusedWithAClearError) {
  std::string Source = "x = 1";
  for (int I = 0; I < 100000; ++I) Source += "+1";
  Source += ";";
  EXPECT_EQ(ErrorOf(Source).substr(0, 33), "Nesting too deep in line: 1 pos: ");
}

// Each opener is repeated 20000 times with nothing closing it. The result must be the depth error,
// not an end-of-input parse error or a crash; only the first 29 characters are compared, leaving
// the position free.
TEST(Grammar, DeepNestingIsRefusedWithoutCrashing) {
  for (const char* Open : {"(", "[", "{", "- ", "!", "f(", "if (a) "}) {
    std::string Source = "x = ";
    // Block and if openers begin a statement, so they get no "x = " prefix; the other openers
    // begin an expression after it.
    if (std::string(Open) == "{" || std::string(Open).starts_with("if")) Source.clear();
    for (int I = 0; I < 20000; ++I) Source += Open;
    // On failure the opener and the full message are printed to show which form escaped the depth
    // check.
    EXPECT_EQ(ErrorOf(Source).substr(0, 29), "Nesting too deep in line: 1 p") << Open << ": " << ErrorOf(Source);
  }
}

TEST(Grammar, ErrorFromAnActionAfterDeepNestingLeavesNothingBehind) {
  // The parser's grown stacks must be freed when an action throws (the
  // sanitizer build checks for leaks).
  std::string Source = "x = " + std::string(600, '(') + "1" + std::string(600, ')') + ";\non (bogus) { x(); }";
  EXPECT_EQ(ErrorOf(Source), "Unknown button event: bogus in line 2");
}

}  // namespace
}  // namespace lumivox::astest
