// A project saved with its media composes to the same banner after its
// folder has moved and the original media are gone.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "compose_test_util.h"
#include "fixtures/fixture_templates.h"
#include "swf/codepage.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;
using namespace test;

// Points the program folder at the test's own folder for the scope and restores the earlier one on
// destruction, even when an assertion leaves the test early.
class ProgramFolderScope {
public:
  explicit ProgramFolderScope(const std::string& Folder) : Saved(GetProgramFolder()) {
    SetProgramFolder(Utf8ToUtf16(Folder));
  }
  ~ProgramFolderScope() { SetProgramFolder(Saved); }

private:
  std::u16string Saved;
};

// Saves a 40 by 30 picture of one colour, making its folder first. The ASSERT ends only this
// helper on failure, not the calling test.
void WritePicture(const std::string& File, QRgb Color) {
  fs::create_directories(fs::path(File).parent_path());
  QImage Image(40, 30, QImage::Format_RGB32);
  Image.fill(Color);
  ASSERT_TRUE(Image.save(QString::fromStdString(File)));
}

// Writes a fixture template of the given kind at File, with its folders made first.
void WriteFixture(const std::string& File, TFixtureKind Kind) {
  fs::create_directories(fs::path(File).parent_path());
  TFixtureTemplate Fixture;
  Fixture.Kind = Kind;
  WriteFixtureTemplate(File, Fixture);
}

// Composes the project into Out and returns the written file's bytes, so two composes can be
// compared byte for byte.
std::string Compose(const TBannerProject& Project, const TTemplateLookup& Catalogue, const std::string& Out) {
  ComposeMovie(BuildSnapshot(Project, Catalogue, u""), Utf8ToUtf16(Out), "");
  return ReadText(Out);
}

TEST(ProjectMedia, ASavedProjectComposesTheSameAfterItsFolderMoves) {
  TTempFolder Temp;
  std::string Program = Temp.Path("prog");
  ProgramFolderScope Scope(Program);
  WriteFixture(Program + "/background/Nature/rain.swf", TFixtureKind::Background);
  WriteFixture(Program + "/text/Basic/fade.swf", TFixtureKind::Text);
  WriteFixture(Program + "/image/Photo/slide.swf", TFixtureKind::Image);
  WriteFixture(Program + "/audio/speaker.swf", TFixtureKind::SoundController);
  WriteFixture(Program + "/preloader/bar.swf", TFixtureKind::Preloader);
  WritePicture(Temp.Path("pictures_abcdefghijklmn/sky.png"), qRgb(0, 0, 255));
  // Same base name as the background picture, so a save with media must give one of the two copies
  // another name; sky_1.png is checked after loading.
  WritePicture(Temp.Path("other/sky.png"), qRgb(255, 255, 0));  // same name, other picture
  WritePicture(Temp.Path("pictures_abcdefghijklmn/pattern.png"), qRgb(0, 128, 0));

  TTemplateCatalogue Catalogue;
  Catalogue.Scan(fs::path(Program));
  // The folder is "Nature" and the lookup asks for "nature", so the assertion also requires the
  // catalogue to match categories regardless of case.
  TEffectTemplate* Rain = Catalogue.FindTemplate(TTemplateKind::Background, u"nature", u"rain.swf");
  ASSERT_NE(Rain, nullptr);
  // Only the effect's imagefile parameters name pattern.png, so the save must also copy a picture
  // that the project names nowhere but in an effect parameter.
  for (TTemplateParam& P : Rain->Params) {
    if (P.ParamType == u"imagefile") P.Value = ToStoredPath(Utf8ToUtf16(Temp.Path("pictures_abcdefghijklmn/pattern.png")));
  }

  TBannerProject Project;
  Project.BgImage = true;
  auto Background = std::make_unique<TBackgroundImage>();
  Background->FileName = ToStoredPath(Utf8ToUtf16(Temp.Path("pictures_abcdefghijklmn/sky.png")));
  Project.BgImages.push_back(std::move(Background));
  Project.BgEffectRows = {{u"Nature", u"rain.swf"}};
  auto Text = NewStageItem(0, false);
  Text->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  Text->FormattedText = PlainLinesToFormattedText({u"Hi"});
  Project.Items.push_back(std::move(Text));
  auto Image = NewStageItem(0, true);
  Image->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Image));
  Image->ImageFile = ToStoredPath(Utf8ToUtf16(Temp.Path("other/sky.png")));
  Project.Items.push_back(std::move(Image));

  std::string Before = Compose(Project, Catalogue, Temp.Path("before.swf"));
  fs::create_directories(Temp.Path("work"));
  SaveProject(Project, Catalogue, Utf8ToUtf16(Temp.Path("work/banner.ini")), true);

  fs::create_directories(Temp.Path("moved"));
  // The project folder moves and both original picture folders are deleted, so after loading only
  // the copies in banner_files can supply the pictures.
  fs::rename(Temp.Path("work"), Temp.Path("moved/work"));
  fs::remove_all(Temp.Path("pictures_abcdefghijklmn"));
  fs::remove_all(Temp.Path("other"));

  // A freshly scanned catalogue carries none of the edits made to Rain's parameters, so the
  // pattern path after the move must come from the saved project.
  TTemplateCatalogue Fresh;
  Fresh.Scan(fs::path(Program));
  auto Loaded = LoadProject(Utf8ToUtf16(Temp.Path("moved/work/banner.ini")), Fresh);
  ASSERT_TRUE(Loaded);
  EXPECT_TRUE(fs::exists(Temp.Path("moved/work/banner_files/sky_1.png")));
  std::string After = Compose(*Loaded, Fresh, Temp.Path("after.swf"));
  // Guards against two trivially equal, nearly empty composes.
  EXPECT_GT(Before.size(), 1000u);
  // The background template is handed its picture's path as a value; the
  // folder names are chosen of one length, so only those characters differ.
  for (bool Native : {false, true}) {
    std::string Old = Temp.Path("pictures_abcdefghijklmn/pattern.png");
    std::string New = Temp.Path("moved/work/banner_files/pattern.png");
    ASSERT_EQ(Old.size(), New.size());
    if (!Native) {
      Old = Utf16ToUtf8(ToStoredPath(Utf8ToUtf16(Old)));
      New = Utf16ToUtf8(ToStoredPath(Utf8ToUtf16(New)));
    }
    for (size_t At = Before.find(Old); At != std::string::npos; At = Before.find(Old, At)) Before.replace(At, Old.size(), New);
  }
  // Compared with == rather than EXPECT_EQ, so that a failure prints only the two sizes instead of
  // the whole binary text.
  EXPECT_TRUE(Before == After) << "the banner changed after the move (" << Before.size() << " and " << After.size()
                               << " bytes)";
}

}  // namespace
}  // namespace lumivox
