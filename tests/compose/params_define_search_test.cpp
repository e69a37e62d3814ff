// Finding the "ParamsDefine" block of a template: the compiled form of
// ParamsDefine = "<xml>" in a main-timeline DoAction, nothing else.
#include <gtest/gtest.h>

#include <functional>

#include "ascompiler/movie_compile_context.h"
#include "compose/params_define_search.h"
#include "movie/flash_action_script.h"
#include "movie/flash_movie.h"
#include "movie/flash_sprite.h"
#include "swf/errors.h"
#include "swf/stream.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/compose/fixtures/outside_checks.h"

namespace lumivox::test {
namespace {

using namespace std::string_literals;

// Stored by Statement as pool entry 1, after the variable name at entry 0. Each found case must
// read back exactly this text.
const std::string Xml = "<ParamsDefine><A default=\"1\" type=\"integer\" caption=\"A\" min=\"0\" max=\"9\"/></ParamsDefine>";

// Writes a version 8 movie through the callback and returns the saved bytes. BuildBodyStream runs
// before SaveToStream, the order every movie in this file uses.
std::vector<uint8_t> MovieBytes(const std::function<void(TFlashMovie&)>& Build) {
  TFlashMovie M(0, 0, 2000, 2000, 12);
  M.SetVersion(8);
  Build(M);
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

// The statement as every compiler writes it: pool, two constants, SetVariable.
void Statement(TFlashActionScript& S, const std::string& Name = "ParamsDefine") {
  // Index 0 is the name and index 1 the XML, so pushing constants 0 then 1 leaves the name under
  // the value for SetVariable.
  S.ConstantPool({Name, Xml});
  S.PushConstants({0, 1});
  S.SetVariable();
}

// What labels a failing case, Build writes its movie, and Found says whether the search must
// return Xml or nothing.
struct TSearchCase {
  const char* What;
  std::function<void(TFlashMovie&)> Build;
  bool Found;
};

TEST(ParamsDefineSearch, TakesOnlyTheCompiledStatementOfTheMainTimeline) {
  const std::vector<TSearchCase> Cases = {
      {"frame 1", [](TFlashMovie& M) { Statement(M.FrameScript()); M.ShowFrame(); }, true},
      {"pool name in another case", [](TFlashMovie& M) { Statement(M.FrameScript(), "paramsDEFINE"); M.ShowFrame(); },
       true},
      {"a later frame",
       [](TFlashMovie& M) {
         // Frame 1 gets a DoAction without the statement, so the search has to go on to the next
         // frame's DoAction.
         M.FrameScript().Stop();
         M.ShowFrame();
         Statement(M.FrameScript());
         M.ShowFrame();
       },
       true},
      {"pool in one DoAction, push in the next",
       [](TFlashMovie& M) {
         M.FrameScript().ConstantPool({"ParamsDefine", Xml});
         // Committing closes the first DoAction, so the pool and the push land in separate tags
         // that the search must still pair.
         M.CommitFrameScript();
         M.FrameScript().PushConstants({0, 1});
         M.FrameScript().SetVariable();
         M.ShowFrame();
       },
       true},
      {"push before its pool",
       [](TFlashMovie& M) {
         TFlashActionScript& S = M.FrameScript();
         // These indexes come before any pool exists, so they refer to nothing; the later pool
         // must not be applied to them.
         S.PushConstants({0, 1});
         S.SetVariable();
         S.ConstantPool({"ParamsDefine", Xml});
         M.ShowFrame();
       },
       false},
      {"ordinary numbers equal to the pool indexes",
       [](TFlashMovie& M) {
         TFlashActionScript& S = M.FrameScript();
         S.ConstantPool({"ParamsDefine", Xml});
         // Plain integer values, not constant references, so the search must not take them as pool
         // indexes.
         S.Push({int64_t{0}, int64_t{1}});
         S.SetVariable();
         M.ShowFrame();
       },
       false},
      {"text pushed as a plain string",
       [](TFlashMovie& M) {
         TFlashActionScript& S = M.FrameScript();
         S.ConstantPool({"ParamsDefine", Xml});
         S.PushConstant(0);
         // Only the name comes from the pool; the text is an inline string, which is not the
         // compiled form being searched for.
         S.Push({Xml});
         S.SetVariable();
         M.ShowFrame();
       },
       false},
      {"a later pool without the name",
       [](TFlashMovie& M) {
         TFlashActionScript& S = M.FrameScript();
         S.ConstantPool({"ParamsDefine", Xml});
         // The second pool replaces the first, so constants 0 and 1 now mean "other" and "<x/>",
         // and no ParamsDefine is assigned.
         S.ConstantPool({"other", "<x/>"});
         S.PushConstants({0, 1});
         S.SetVariable();
         M.ShowFrame();
       },
       false},
      {"DoInitAction",
       [](TFlashMovie& M) {
         TFlashSprite* Sprite = M.AddSprite();
         Sprite->ShowFrame();
         // An init action of a sprite is not a main-timeline DoAction, so it is ignored.
         Statement(Sprite->InitScript());
         M.ShowFrame();
       },
       false},
      {"inside a sprite",
       [](TFlashMovie& M) {
         TFlashSprite* Sprite = M.AddSprite();
         // The statement sits on the sprite's own timeline, not the main one.
         Statement(Sprite->FrameScript());
         Sprite->ShowFrame();
         M.PlaceObject(Sprite, 1);
         M.ShowFrame();
       },
       false},
  };
  for (const TSearchCase& Case : Cases) {
    const std::optional<std::string> Text = ReadParamsDefineText(MovieBytes(Case.Build));
    // value_or turns a missing result into "(none)", so a found-versus-missing mismatch prints as
    // readable text.
    EXPECT_EQ(Text.value_or("(none)"), Case.Found ? Xml : "(none)") << Case.What;
  }
}

TEST(ParamsDefineSearch, TheFirstBlockOfTheFileCounts) {
  const auto Bytes = MovieBytes([](TFlashMovie& M) {
    TFlashActionScript& S = M.FrameScript();
    // The first assignment pushes constants 1 and 2, the name and "<ParamsDefine/>". The second
    // pushes 1 and 3, the name and Xml. Only the first counts.
    S.ConstantPool({"x", "ParamsDefine", "<ParamsDefine/>", Xml});
    S.PushConstants({1, 2});
    S.SetVariable();
    S.PushConstants({1, 3});
    S.SetVariable();
    M.ShowFrame();
  });
  EXPECT_EQ(ReadParamsDefineText(std::vector<uint8_t>(Bytes)), "<ParamsDefine/>");
}

TEST(ParamsDefineSearch, ATextIndexOutsideThePoolIsAReadError) {
  const auto Bytes = MovieBytes([](TFlashMovie& M) {
    TFlashActionScript& S = M.FrameScript();
    S.ConstantPool({"ParamsDefine", Xml});
    // Constant 7 lies past a pool of 2 entries, so the search throws ESWFReadError instead of
    // returning nothing.
    S.PushConstants({0, 7});
    S.SetVariable();
    M.ShowFrame();
  });
  try {
    ReadParamsDefineText(std::vector<uint8_t>(Bytes));
    FAIL() << "no error";
  } catch (const ESWFReadError& E) {
    EXPECT_STREQ(E.what(), "The ParamsDefine text refers to constant 7 of a pool of 2");
  }
}

TEST(ParamsDefineSearch, FindsTheBlockOurCompilerWrites) {
  RegisterActionScriptCompiler();
  std::string Escaped;
  // Each double quote gets a backslash so that Xml fits inside an ActionScript string literal.
  for (char C : Xml) Escaped += C == '"' ? "\\\""s : std::string(1, C);
  const auto Bytes = MovieBytes([&](TFlashMovie& M) {
    // The var statement before it means the assignment is not the script's first statement.
    ASSERT_TRUE(M.FrameScript().CompileString("var n = 2;\nParamsDefine = \"" + Escaped + "\";\nstop();\n"));
    M.ShowFrame();
  });
  EXPECT_EQ(ReadParamsDefineText(std::vector<uint8_t>(Bytes)), Xml);
}

TEST(ParamsDefineSearch, FindsTheBlockOfEveryFixtureTemplate) {
  for (TFixtureKind Kind : {TFixtureKind::Background, TFixtureKind::Text, TFixtureKind::Image,
                            TFixtureKind::SoundController, TFixtureKind::Preloader}) {
    TFixtureTemplate Fixture;
    Fixture.Kind = Kind;
    // FixtureParamsDefine gives the text the builder declares for each kind, so every template
    // must hold its block in the searched form.
    EXPECT_EQ(ReadParamsDefineText(BuildFixtureTemplate(Fixture)), FixtureParamsDefine(Fixture))
        << FixtureKindName(Kind);
  }
}

}  // namespace
}  // namespace lumivox::test
