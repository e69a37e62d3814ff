// Scripts compiled here and played in the shared player, for control flow the
// peer sources do not reach: each traces what it computed and the lines must
// be exactly those the language defines.
#include <QStringList>

#include <string>
#include <vector>

#include "player_test_util.h"

namespace lumivox::test {
namespace {

// One self-checking case: the script is compiled and played on its own, and its trace lines must
// equal Expected in order.
struct TScript {
  // Used as the test's name, so it must be unique and hold only letters, digits and underscores.
  const char* Name;
  const char* Source;
  // The exact lines, one per trace call; a call that traces while it runs, such as returns() with
  // "finally runs", puts its line before the line of the trace that contains the call.
  std::vector<const char*> Expected;
};

// gtest prints a parameter with this overload in failure messages, so a failing case shows its
// name rather than the struct's bytes.
void PrintTo(const TScript& Script, std::ostream* Out) { *Out << Script.Name; }

// Each script stops on its frame; the movie asks to quit when it gets to its end.
std::vector<uint8_t> CompileScript(const std::string& Source, std::string& Log) {
  // The leading stop() keeps the timeline on its frame so the script's traces come once; the quit
  // fscommand comes last, so it is only requested if every statement before it ran.
  return CompileFrameScriptMovie("stop();\n" + Source + "\nfscommand(\"quit\", \"\");\n", Log);
}

// Worked cases from the expectations: pick(9) matches no case, so control enters default where it
// stands and falls into case 2, tracing "default two |"; in the loop, i = 0 and 3 give i % 3 == 0
// and continue past the ";", leaving "a1;b2;a4;"; makeAll's closures all share i, which is 3 after
// the loop, hence "3,3"; and -8 >>>= 28 treats -8 as the unsigned 0xFFFFFFF8, whose top four bits
// give 15.
const TScript Scripts[] = {
    {"SwitchFallsThroughInSourceOrder",
     R"(function pick(v) {
  var out = "";
  switch (v) {
    case 1: out += "one ";
    default: out += "default ";
    case 2: out += "two "; break;
    case 3: out += "three ";
  }
  return out + "|";
}
trace(pick(1));
trace(pick(2));
trace(pick(3));
trace(pick(9));
trace(pick("1"));
function first(v) {
  var s = "";
  switch (v) { default: s += "d"; case 1: s += "1"; }
  return s;
}
trace(first(1) + " " + first(0));
function nested(a, b) {
  var s = "";
  switch (a) {
    case 1:
      switch (b) { case 1: s += "11"; break; default: s += "1x"; }
      s += "+";
    case 2: s += "2"; break;
  }
  return s;
}
trace(nested(1, 1) + " " + nested(1, 5) + " " + nested(2, 0) + " [" + nested(3, 0) + "]");
function ret(v) { switch (v) { case "a": return "A"; case "b": return "B"; } return "none"; }
trace(ret("a") + ret("b") + ret("c"));)",
     {"one default two |", "two |", "three |", "default two |", "one default two |", "1 d1", "11+2 1x+2 2 []",
      "ABnone"}},

    {"ContinueAndReturnInsideSwitchesAndLoops",
     R"(var s = "";
for (var i = 0; i < 5; i++) {
  switch (i % 3) {
    case 0: continue;
    case 1: s += "a" + i; break;
    default: s += "b" + i;
  }
  s += ";";
}
trace(s);
var n = 0, w = "";
while (n < 6) {
  n++;
  switch (n % 2) { case 0: continue; }
  w += n;
}
trace(w);
var d = 0, dw = "";
do {
  d++;
  switch (d) { case 2: switch (d + 1) { case 3: continue; } default: dw += d; }
} while (d < 4);
trace(dw);
var o = {a: 1, b: 2, c: 3};
var keys = [];
var guard = 0;
for (var k in o) {
  if (++guard > 10) break;
  switch (k) { case "b": continue; default: keys.push(k); }
}
keys.sort();
trace(keys.join(",") + " after " + guard);
function inFunction() {
  var r = "";
  for (var j = 0; j < 4; j++) {
    switch (j) { case 1: case 2: continue; }
    r += j;
  }
  return r;
}
trace(inFunction());
function findKey(o, wanted) {
  for (var k in o) { if (o[k] == wanted) return k; }
  return "none";
}
var table = {x: 1, y: 2, z: 3};
var found = findKey(table, 2);
trace(found + " [" + findKey(table, 1) + "] " + findKey(table, 9));
function firstOdd(o) {
  for (var k in o) { switch (o[k] % 2) { case 1: return k; } }
  return "none";
}
var odd = firstOdd({a: 2, b: 3});
trace(odd + " [" + firstOdd({a: 2, b: 3}) + "] " + firstOdd({c: 4}));)",
     {"a1;b2;a4;", "135", "134", "a,c after 3", "03", "y [x] none", "b [b] none"}},

    {"ClosuresShareTheirOuterVariables",
     R"(function counter() {
  var n = 0;
  return function () { n++; return n; };
}
var c1 = counter();
var c2 = counter();
c1();
c1();
trace(c1() + " " + c2());
function adder(a) { return function (b) { return a + b; }; }
var add2 = adder(2);
trace(add2(3));
function later() {
  var get = function () { return late; };
  var late = "seen";
  return get();
}
trace(later());
function writer() {
  var v = 1;
  var put = function (x) { v = x; };
  put(5);
  return v;
}
trace(writer());
function outer() {
  var x = "deep";
  var mid = function () { return function () { return x; }; };
  var inner = mid();
  return inner();
}
trace(outer());
function makeAll() {
  var fs = [];
  for (var i = 0; i < 3; i++) fs.push(function () { return i; });
  var f0 = fs[0], f2 = fs[2];
  return f0() + "," + f2();
}
trace(makeAll());
function own() {
  var x = "outer";
  var f = function () { var x = "inner"; return x; };
  return f() + " " + x;
}
trace(own());)",
     {"3 1", "5", "seen", "5", "deep", "3,3", "inner outer"}},

    {"TryCatchFinallyWithThrow",
     R"(function plain() {
  var log = "";
  try { log += "a"; throw "e1"; log += "X"; }
  catch (e) { log += "c:" + e; }
  finally { log += ";f"; }
  return log;
}
trace(plain());
function rethrow() {
  var log = "";
  try {
    try { throw "inner"; }
    catch (e) { log += "caught " + e + ";"; throw "re-" + e; }
    finally { log += "inner finally;"; }
  } catch (e2) { log += "outer " + e2 + ";"; }
  return log;
}
trace(rethrow());
function returns() {
  try { return "from try"; } finally { trace("finally runs"); }
}
trace(returns());
function noCatch() { try { throw {code: 7}; } finally { trace("cleanup"); } }
try { noCatch(); trace("not here"); } catch (err) { trace("code " + err.code); }
function quiet() {
  var log = "";
  try { log += "body"; } catch (e) { log += "X"; } finally { log += " done"; }
  return log;
}
trace(quiet());
var count = 0;
for (var i = 0; i < 3; i++) {
  try { if (i == 1) throw i; count += 10; } catch (e) { count += e; }
}
trace(count);)",
     {"ac:e1;f", "caught inner;inner finally;outer re-inner;", "finally runs", "from try", "cleanup", "code 7",
      "body done", "21"}},

    {"GrammarFormsTemplatesUse",
     R"(var o = {name: "o", m: function (a, b) { return this.name + (a + b); }};
var key = "m";
trace(o[key](1, 2));
trace(Math["max"](1, 2) + " " + o["m"]("+", 1));
function make() { return function (x) { return "made " + x; }; }
trace(make()("y"));
trace((function (v) { return v * 2; })(21));
var a = {};
a.x = a.y = function () { return "xy"; }
trace(a.x() + a.y() + (a.x == a.y));
function get () { return "got"; }
trace(get());
var $version2 = "dollar";
trace($version2);
trace(a instanceOf Object);
trace("abc".length + " " + "a,b".split(",")[1] + " " + "abc".toUpperCase());
var k = {"k": 1, 'q r': 2, 3: "three"};
trace(k.k + k["q r"] + " " + k[3]);
trace(+"2" + 1);
var f = true ? function () { return "t"; } : null;
trace(f());
trace(1e309);
with ("str") { trace(length); })",
     {"o3", "2 o+1", "made y", "42", "xyxytrue", "got", "dollar", "true", "3 b ABC", "3 three", "3", "t",
      "Infinity", "3"}},

    {"VariablesReachedByNameStayOffRegisters",
     R"(function ev(p) { var a = "local"; return eval("a") + " " + eval("p"); }
trace(ev("param"));
function w(o) { var x = "local"; with (o) { return x; } }
trace(w({x: "member"}) + " " + w({}));
function outerF() { var v = "outer"; var g = function () { return eval("v"); }; return g(); }
trace(outerF());
function setter() { var s = 1; set("s", 2); return s; }
trace(setter());
function del(x) { var before = typeof x; delete x; return before + " " + typeof x; }
trace(del(1));)",
     {"local param", "member local", "outer", "2", "number undefined"}},

    // An inner function called by its plain name runs with the activation
    // it was found on as "this".
    {"InnerFunctionThisIsTheActivation",
     R"(a = "timeline";
function test(p) {
  var a = "local";
  var getRef = function () { return this.a + " " + this.p; };
  function named() { return this.a; }
  return getRef() + " " + named();
}
trace(test("param"));
function plain() { var a = "kept"; var f = function () { return a; }; return f(); }
trace(plain());)",
     {"local param local", "kept"}},

    // Operator words and keywords name members after ".".
    {"MembersNamedByOperatorWords",
     R"(var p = {x: 1};
p.add = function (q) { return this.x + q; };
p.and = "and"; p.lt = "lt"; p["new"] = "new";
trace(p.add(2) + " " + p.and + p.lt + p.new);)",
     {"3 andltnew"}},

    // Each line tells two neighbouring precedence levels apart: swapped, it
    // traces something else.
    {"OperatorPrecedenceByValue",
     R"(var o = {};
trace(true || false && false);
trace(0 && 1 | 1);
trace(1 | 3 ^ 3);
trace(1 ^ 3 & 2);
trace(3 & 1 == 1);
trace(false == 1 < 0);
trace(o instanceof Object == true);
trace(1 < 2 << 3);
trace(1 << 2 + 1);
trace(1 + 2 * 3);
trace("a" add "b" eq "ab");
trace(10 - 4 - 3);
trace(16 / 4 / 2);
trace(17 % 5 * 2);
trace(!0 + 1);
trace(typeof 1 + 1);
trace(false ? 1 : true ? 2 : 3);)",
     {"true", "0", "1", "3", "1", "true", "true", "true", "8", "7", "true", "3", "2", "4", "2", "number1", "2"}},

    // Every compound assignment, on a variable, a register variable, a member and an element.
    {"CompoundAssignmentsByValue",
     R"(var a;
var line = "";
a = 5; a += 3; line += a + " ";
a = 5; a -= 3; line += a + " ";
a = 5; a *= 3; line += a + " ";
a = 5; a /= 2; line += a + " ";
a = 5; a %= 3; line += a + " ";
a = 5; a &= 3; line += a + " ";
a = 5; a ^= 3; line += a + " ";
a = 5; a |= 3; line += a + " ";
a = 5; a <<= 2; line += a + " ";
a = -8; a >>= 1; line += a + " ";
a = -8; a >>>= 28; line += a;
trace(line);
function inRegisters() {
  var r = 5, s = "";
  r ^= 3; s += r + " ";
  r |= 8; s += r + " ";
  r -= 1; s += r + " ";
  s += (r *= 2);
  return s;
}
trace(inRegisters());
var m = {v: 5}, e = [5];
m.v ^= 3; e[0] |= 3;
m.v <<= 1; e[0] %= 4;
trace(m.v + " " + e[0] + " " + (m.v >>= 2));)",
     {"8 2 15 2.5 2 1 6 7 20 -4 15", "6 14 13 26", "12 3 3"}},
};

// Each TScript in Scripts becomes one instance of this test on the PlayerTest fixture.
class CompiledScriptSelfCheck : public PlayerTest, public testing::WithParamInterface<TScript> {};

TEST_P(CompiledScriptSelfCheck, TracesTheComputedLines) {
  std::string Log;
  // The log holds the compiler's messages and is printed only when compiling yields no bytes.
  const std::vector<uint8_t> Bytes = CompileScript(GetParam().Source, Log);
  ASSERT_FALSE(Bytes.empty()) << Log;
  const QStringList Lines = PlayBytes(Bytes, 3).Traces;
  QStringList Expected;
  for (const char* Line : GetParam().Expected) Expected << QString::fromUtf8(Line);
  // Both sides are joined with newlines and compared as one string, so a failure shows the whole
  // output against the whole expectation, and a missing, extra or changed line all fail it.
  EXPECT_EQ(Lines.join('\n').toStdString(), Expected.join('\n').toStdString());
  // An uncaught throw or a script stopped before its last statement never reaches the quit
  // fscommand that CompileScript appends, so the trace lines alone could pass while this fails.
  EXPECT_TRUE(Player().QuitRequested()) << "the script did not run to its end";
}

// The name generator returns the case's Name, so each instance reports under that name instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Scripts, CompiledScriptSelfCheck, testing::ValuesIn(Scripts),
                         [](const testing::TestParamInfo<TScript>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace lumivox::test
