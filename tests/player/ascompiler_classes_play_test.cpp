// AS2 classes compiled here and run in the player: self-checking scripts
// that trace "ok ..." or "fail ..." per check.
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "player_test_util.h"

namespace lumivox::test {
namespace {

namespace fs = std::filesystem;

// The trace lines every check passing gives.
QStringList Passed(const std::vector<const char*>& Checks) {
  // Each check name becomes "ok <name>" in the same order, and the test compares the whole list,
  // so a "fail" line, a missing trace or an extra line all make it differ.
  QStringList Lines;
  for (const char* Check : Checks) Lines << QStringLiteral("ok ") + QString::fromUtf8(Check);
  return Lines;
}

// Prepended to every script: it traces "ok" or "fail" followed by the check's name, so one line
// appears per check whichever way the check goes.
const char* const CheckFunction =
    "function check(c, what) { trace((c ? \"ok \" : \"fail \") + what); }\n";

class ClassPlayTest : public PlayerTest {
protected:
  // The movie's bytes; a compile error fails the test.
  std::vector<uint8_t> Compile(const std::string& Source, const std::string& ClassPath = {}) {
    std::string Log;
    auto Bytes = CompileFrameScriptMovie(Source, Log, ClassPath);
    // ADD_FAILURE records the compiler's log but lets the test go on; callers stop on the empty
    // result with ASSERT_FALSE.
    if (Bytes.empty()) ADD_FAILURE() << Log;
    return Bytes;
  }
};

// Animal.count is 2 after Rex and the Cat because Cat declares no constructor, so only an implicit
// super call can run Animal's; the third construction, Ace, comes after both count checks.
TEST_F(ClassPlayTest, InheritanceSuperAccessorsStaticsAndInterfacesBehave) {
  const std::string Source = std::string(CheckFunction) + R"AS(
interface Pet { function play(); }
class Animal {
  var name;
  static var count = 0;
  function Animal(n) { name = n; count++; }
  function speak() { return name + " makes a sound"; }
  function get label() { return "[" + name + "]"; }
  function set label(v) { name = v; }
  static function total() { return count; }
}
class Dog extends Animal implements Pet {
  function Dog(n) { super(n); }
  function speak() { return super.speak() + " (woof)"; }
  function play() { return "fetch " + shout(); }
  function shout() { return name.toUpperCase(); }
}
class Cat extends Animal {
  function speak() { return "meow"; }
}
var d = new Dog("Rex");
check(d.speak() == "Rex makes a sound (woof)", "super method");
check(d.name == "Rex", "super constructor");
var c = new Cat();
check(Animal.count == 2, "implicit super call");
check(Animal.total() == 2, "static method");
check(c.speak() == "meow", "override");
check(d.label == "[Rex]", "getter");
d.label = "Max";
check(d.name == "Max", "setter");
check(d instanceof Pet, "interface");
check(!(c instanceof Pet), "not an implementer");
check(d instanceof Animal && d instanceof Dog && c instanceof Animal, "classes");
check(new Dog("Ace").play() == "fetch ACE", "new then call");
fscommand("quit", "");
)AS";
  const auto Bytes = Compile(Source);
  ASSERT_FALSE(Bytes.empty());
  EXPECT_EQ(PlayBytes(Bytes, 3).Traces,
            Passed({"super method", "super constructor", "implicit super call", "static method", "override", "getter",
                    "setter", "interface", "not an implementer", "classes", "new then call"}));
}

class ClassPathPlayTest : public ClassPlayTest {
protected:
  void SetUp() override {
    ClassPlayTest::SetUp();
    // The process id keeps concurrent runs of the suite apart, and remove_all first clears a
    // folder left by an earlier process with the same id.
    Root = fs::temp_directory_path() / ("lumivox_classplay_" + std::to_string(::getpid()));
    fs::remove_all(Root);
    // The files sit under a/b to match the package a.b that the sources declare and import;
    // Counter itself imports Step, so compiling it has to find a second file on the class path.
    fs::create_directories(Root / "a" / "b");
    std::ofstream(Root / "a" / "b" / "Counter.as") << R"AS(
import a.b.Step;
class a.b.Counter {
  static var made = 0;
  private var value;
  function Counter(start) { value = start; made++; }
  function plus(n) { value += Step.size(n); return this; }
  function get total() { return value; }
}
)AS";
    std::ofstream(Root / "a" / "b" / "Step.as") << "class a.b.Step { static function size(n) { return n * 10; } }";
  }
  void TearDown() override {
    // Removed before the base TearDown, the reverse of SetUp's order.
    fs::remove_all(Root);
    ClassPlayTest::TearDown();
  }
  fs::path Root;
};

TEST_F(ClassPathPlayTest, AClassImportedFromTheClassPathBehaves) {
  // The single-class and the wildcard import must both resolve; each compiles and plays its own
  // movie, so Counter.made counts only that movie's one construction.
  for (const char* Import : {"import a.b.Counter;", "import a.b.*;"}) {
    // Worked: Counter(1).plus(2).plus(3) adds Step.size(2) = 20 and Step.size(3) = 30 to 1, giving
    // total 51; plus returns this, which the chaining needs.
    const std::string Source = std::string(CheckFunction) + Import + R"AS(
var c = new Counter(1).plus(2).plus(3);
check(c.total == 51, "methods and getter");
check(Counter.made == 1, "static");
check(c instanceof a.b.Counter, "package");
fscommand("quit", "");
)AS";
    const auto Bytes = Compile(Source, Root.string());
    ASSERT_FALSE(Bytes.empty()) << Import;
    EXPECT_EQ(PlayBytes(Bytes, 3).Traces, Passed({"methods and getter", "static", "package"})) << Import;
  }
}

}  // namespace
}  // namespace lumivox::test
