// Class files found on a class path: read when used, generated once into the
// init actions of a sprite of their own, dependencies first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "ascompiler/compile_errors.h"
#include "ascompiler/movie_compile_context.h"
#include "codegen_test_util.h"
#include "movie/flash_movie.h"
#include "movie/flash_sprite.h"

namespace lumivox::astest {
namespace {

namespace fs = std::filesystem;

// Gives each test its own class-path root under the temp folder, named by process id and test
// name, so two tests never share class files.
class ClassPathTest : public testing::Test {
protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("lumivox_classpath_" + std::to_string(::getpid()) + "_" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers of an earlier run with the same pid and test name, so each test starts
    // from an empty root.
    fs::remove_all(Root);
    fs::create_directories(Root);
  }
  void TearDown() override { fs::remove_all(Root); }

  void Write(const std::string& Name, const std::string& Text) {
    const fs::path File = Root / Name;
    fs::create_directories(File.parent_path());
    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before any compile reads it.
    std::ofstream(File, std::ios::binary) << Text;
  }
  // A movie of the version with the class path set.
  std::unique_ptr<TFlashMovie> Movie(int Version = 7) {
    RegisterActionScriptCompiler();
    auto M = std::make_unique<TFlashMovie>(0, 0, 100, 100, 12);
    M->SetVersion(static_cast<uint8_t>(Version));
    M->CompileContext()->AddClassPath(Root.string());
    return M;
  }
  static std::string Log(TFlashMovie& M) {
    // CompileLog is a memory stream; its bytes are copied into a string so they can be compared
    // and shown on failure.
    const auto& L = M.CompileLog();
    return std::string(reinterpret_cast<const char*>(L.Memory()), L.GetSize());
  }
  static std::string InitActions(TFlashMovie& M, std::size_t Sprite) {
    // Sprite is a position in SpriteList; each class taken from the class path has its own sprite,
    // whose init script holds the class definition.
    return Listing(M.SpriteList().Get(Sprite)->InitScript().GetActionList());
  }

  fs::path Root;
};

// Lives at a/b/Point.as in the tests, the path that matches its package and name.
const char* const PointClass =
    "class a.b.Point { var x; function Point(v) { x = v; } function twice() { return x * 2; } }";

TEST_F(ClassPathTest, AnImportedClassIsGeneratedIntoItsOwnSpriteOnce) {
  Write("a/b/Point.as", PointClass);
  auto M = Movie();
  TFlashActionScript Script(M.get());
  ASSERT_TRUE(Script.CompileString("import a.b.Point; p = new Point(3);")) << Log(*M);
  // The one sprite is the imported class's; the script itself adds none.
  ASSERT_EQ(M->SpriteList().Count(), 1);
  EXPECT_EQ(InitActions(*M, 0),
            "pool '_global' 'a' 'Object' 'b' 'Point' 'x' 'prototype' 'twice'\npush c0\nGetVariable\nStoreRegister r1\n"
            "push c1\nGetMember\nNot\nNot\nIf L1\npush r1 c1 0 c2\nNewObject\nSetMember\nL1:\npush r1 c1\nGetMember\n"
            "StoreRegister r1\npush c3\nGetMember\nNot\nNot\nIf L2\npush r1 c3 0 c2\nNewObject\nSetMember\nL2:\n"
            "push r1 c3\nGetMember\nStoreRegister r1\npush c4\nGetMember\nNot\nNot\nIf L5\npush r1 c4\n"
            "DefineFunction2 (v=r3) r4 end L3\npush r1 c5 r3\nSetMember\nL3:\nStoreRegister r1\nSetMember\n"
            "push r1 c6\nGetMember\nStoreRegister r1\nPop\npush r1 c7\nDefineFunction2 () r2 end L4\npush r1 c5\n"
            "GetMember\npush 2\nMultiply\nReturn\nL4:\nSetMember\nL5:\n");
  // The script reads the class through its package.
  EXPECT_EQ(Listing(Script.GetActionList()),
            "pool 'p' 'a' 'b' 'Point'\npush c0 3 1 c1\nGetVariable\npush c2\nGetMember\npush c3\nNewMethod\n"
            "SetVariable\n");
  // A second script of the movie finds the class generated already.
  TFlashActionScript Again(M.get());
  ASSERT_TRUE(Again.CompileString("import a.b.*; q = new Point(4);")) << Log(*M);
  // The wildcard import finds Point already generated, so no second sprite is made.
  EXPECT_EQ(M->SpriteList().Count(), 1);
}

TEST_F(ClassPathTest, AClassNamedInFullOrAtTheTopNeedsNoImport) {
  Write("a/b/Point.as", PointClass);
  Write("Top.as", "class Top { function Top() {} }");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  ASSERT_TRUE(Script.CompileString("p = new a.b.Point(1); t = new Top();")) << Log(*M);
  // One sprite for each class used: Top and a.b.Point.
  ASSERT_EQ(M->SpriteList().Count(), 2);
  // In the order of the class table: a folder's files before its sub-folders.
  EXPECT_NE(InitActions(*M, 0).find("'Top'"), std::string::npos);
  EXPECT_NE(InitActions(*M, 1).find("'Point'"), std::string::npos);
}

TEST_F(ClassPathTest, ClassesComeInWhenUsedAndSuperclassesFirst) {
  Write("a/b/Base.as", "class a.b.Base { function hello() { return 1; } }");
  Write("a/b/Sub.as", "import a.b.Base; class a.b.Sub extends Base { function hi() { return hello(); } }");
  // The compile below still succeeds, which shows a wildcard import does not read a class file
  // that is never used.
  Write("a/b/Unused.as", "this file is never read: it does not parse");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  ASSERT_TRUE(Script.CompileString("import a.b.*; s = new Sub();")) << Log(*M);
  // Two sprites, the superclass Base first, since Sub needs it defined before it extends it.
  ASSERT_EQ(M->SpriteList().Count(), 2);
  EXPECT_NE(InitActions(*M, 0).find("'Base'"), std::string::npos);
  EXPECT_EQ(InitActions(*M, 0).find("'Sub'"), std::string::npos);
  // The inherited method is called on this.
  const std::string Sub = InitActions(*M, 1);
  // The inherited hello is called as a method on register r1, not looked up as a global.
  EXPECT_NE(Sub.find("DefineFunction2 () r2 end L4\npush 0 r1 c8\nCallMethod\nReturn\n"), std::string::npos) << Sub;
  EXPECT_NE(Sub.find("'hello'"), std::string::npos);
}

TEST_F(ClassPathTest, ImportsOfItselfAndOfEachOtherTerminate) {
  Write("a/Self.as", "import a.Self; class a.Self { function make() { return new Self(); } }");
  Write("a/Ping.as", "import a.Pong; class a.Ping { function other() { return new Pong(); } }");
  Write("a/Pong.as", "import a.Ping; class a.Pong { function other() { return new Ping(); } }");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  ASSERT_TRUE(Script.CompileString("import a.*; x = new Self(); y = new Ping();")) << Log(*M);
  // Self, Ping and Pong each end up in exactly one sprite despite the imports of themselves and of
  // each other.
  EXPECT_EQ(M->SpriteList().Count(), 3);
}

TEST_F(ClassPathTest, AnInheritanceCycleIsAnErrorNamingTheClass) {
  Write("c/X.as", "import c.Y; class c.X extends Y {}");
  Write("c/Y.as", "import c.X; class c.Y extends X {}");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  EXPECT_FALSE(Script.CompileString("import c.X; x = new X();"));
  // The log names the class the script asked for and the class that closes the cycle.
  EXPECT_EQ(Log(*M), "Class c.X extends itself through c.Y.");
}

TEST_F(ClassPathTest, AParseErrorNamesTheClassFile) {
  Write("a/Bad.as", "class a.Bad {\n  var ;\n}");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  EXPECT_FALSE(Script.CompileString("import a.Bad; x = new Bad();"));
  // The line and position are counted within the class file; a second line names that file and its
  // class.
  EXPECT_EQ(Log(*M), "Parse Error in line: 2 pos: 8\nIn class file \"" + (Root / "a/Bad.as").string() +
                         "\" of class a.Bad.");
}

TEST_F(ClassPathTest, AClassFileDefiningAnotherClassIsAnErrorNamingBoth) {
  Write("a/Wrong.as", "class a.Other { }");
  Write("Plain.as", "var x = 1;");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  EXPECT_FALSE(Script.CompileString("import a.Wrong; w = new Wrong();"));
  // The class expected from a file follows from its path: a/Wrong.as must define a.Wrong.
  EXPECT_EQ(Log(*M), "Class file \"" + (Root / "a/Wrong.as").string() + "\" of class a.Wrong defines class a.Other instead.");
  auto M2 = Movie();
  TFlashActionScript Script2(M2.get());
  // Plain.as is found at the top of the class path and parses, but it holds no class definition.
  EXPECT_FALSE(Script2.CompileString("p = new Plain();"));
  EXPECT_EQ(Log(*M2), "Class file \"" + (Root / "Plain.as").string() + "\" of class Plain defines no class.");
}

TEST_F(ClassPathTest, IntrinsicClassesAreKnownButNeverRead) {
  // The body is not valid code; the compile succeeds only because an intrinsic class file is never
  // parsed.
  Write("MovieClip.as", "intrinsic class MovieClip { not read }");
  auto M = Movie();
  TFlashActionScript Script(M.get());
  ASSERT_TRUE(Script.CompileString("class Clip extends MovieClip {}")) << Log(*M);
  // No sprite: an intrinsic class is known but has no code generated.
  EXPECT_EQ(M->SpriteList().Count(), 0);
  // The superclass is read as a global variable just before Extends.
  EXPECT_NE(Listing(Script.GetActionList()).find("push r1 c0\nGetVariable\npush c2\nGetMember\nExtends\n"),
            std::string::npos)
      << Listing(Script.GetActionList());
}

TEST_F(ClassPathTest, VersionFoldersCountOnlyForTheirPlayers) {
  // A class in FP8 is found only by a version 8 movie; version 7 reports it as not found.
  Write("FP8/Glow.as", "class Glow { function Glow() {} }");
  auto V8 = Movie(8);
  TFlashActionScript Script8(V8.get());
  EXPECT_TRUE(Script8.CompileString("import Glow; g = new Glow();")) << Log(*V8);
  auto V7 = Movie(7);
  TFlashActionScript Script7(V7.get());
  EXPECT_FALSE(Script7.CompileString("import Glow; g = new Glow();"));
  EXPECT_EQ(Log(*V7), "Class Glow not found.");
}

TEST(ClassPath, AMissingFolderIsAnError) {
  RegisterActionScriptCompiler();
  TFlashMovie M(0, 0, 100, 100, 12);
  try {
    // The missing folder is reported when the class path is added, before anything is compiled.
    M.CompileContext()->AddClassPath("/nonexistent/lumivox/classes");
    // Reached only when AddClassPath throws nothing.
    FAIL() << "no error";
  } catch (const EActionCompileError& E) {
    EXPECT_STREQ(E.what(), "Class path \"/nonexistent/lumivox/classes\" not found.");
  }
}

}  // namespace
}  // namespace lumivox::astest
