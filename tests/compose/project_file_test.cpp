/*
 * Tests that SaveProject writes a banner project, plus the values of the catalogue templates it
 * chooses, as INI text, and that LoadProject reads such text back into a TBannerProject and writes
 * the template values into the catalogue it is given. The fixture points the program folder at a
 * temporary folder holding small media files, so stored relative paths resolve there. FullProject
 * builds a project whose every field differs from the value a missing key gives; ProjectFields
 * flattens a project into named values so two projects can be compared field by field;
 * FirstDifference compares file texts line by line. Golden files in the source tree pin the exact
 * bytes and are rewritten when LUMIVOX_UPDATE_GOLDEN is set. Further tests cover encodings, bad
 * values, entry counts, unreadable files, media copying and writes that fail under a file size
 * limit.
 */
#include "compose/project_file.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose_test_util.h"
#include "fake_catalogue.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;
using testing_support::Param;
using testing_support::TFakeCatalogue;

// Converts a UTF-8 test string to the UTF-16 the project API takes, so the tests can build paths
// and keys as plain std::string.
std::u16string U(const std::string& S) { return Utf8ToUtf16(S); }
// A native path in the stored form the loader produces; the tests append backslash-separated parts
// to it to build the paths they expect a load to give.
std::u16string Stored(const std::string& NativePath) { return ToStoredPath(U(NativePath)); }

// Sets the program folder for its own lifetime and puts the previous one back on destruction, so
// one test's temporary folder never stays set for the next.
class ProgramFolderScope {
public:
  explicit ProgramFolderScope(const std::string& Folder) : Saved(GetProgramFolder()) { SetProgramFolder(U(Folder)); }
  ~ProgramFolderScope() { SetProgramFolder(Saved); }

private:
  // The program folder as it was before construction, restored by the destructor.
  std::u16string Saved;
};

// The catalogue every project test uses: two templates of each kind, so
// that a project can choose one that is not the first.
void FillCatalogue(TFakeCatalogue& C) {
  C.Add(TTemplateKind::Background, u"Nature", u"rain.swf",
        {Param(u"Bg.Count", u"20"), Param(u"Bg.Picture", u"", u"imagefile"), Param(u"Bg.Color", u"0xFFFFFF", u"color")});
  C.Add(TTemplateKind::Background, u"Nature", u"snow.swf", {Param(u"Bg.Speed", u"3"), Param(u"Bg.Flake", u"", u"imagefile")});
  C.Add(TTemplateKind::Text, u"Basic", u"fade.swf", {Param(u"Txt.Speed", u"5"), Param(u"Txt.Mode", u"a", u"selection")});
  C.Add(TTemplateKind::Text, u"Basic", u"zoom.swf", {Param(u"Txt.Scale", u"200")});
  C.Add(TTemplateKind::Image, u"Photo", u"slide.swf", {Param(u"Img.Dir", u"left", u"selection")});
  C.Add(TTemplateKind::Image, u"Photo", u"spin.swf", {Param(u"Img.Turns", u"1")});
  // Sound controllers and preloaders have an empty theme, so every lookup of them passes u"" as
  // the theme.
  C.Add(TTemplateKind::SoundController, u"", u"speaker.swf", {Param(u"SC.Color", u"0x00FF00", u"color")});
  // horn.swf has the same parameter and default as speaker.swf; a test that edits horn can then
  // check that speaker, the first controller, kept 0x00FF00.
  C.Add(TTemplateKind::SoundController, u"", u"horn.swf", {Param(u"SC.Color", u"0x00FF00", u"color")});
  C.Add(TTemplateKind::Preloader, u"", u"bar.swf", {Param(u"PL.Color", u"0x0000FF", u"color")});
  C.Add(TTemplateKind::Preloader, u"", u"ring.swf", {Param(u"PL.Color", u"0x0000FF", u"color"), Param(u"PL.Size", u"40")});
}

// A folder standing in for the program folder, with the media files the
// projects name.
class ProjectFileTest : public ::testing::Test {
protected:
  // Members are initialised in declaration order: Temp must exist before Program takes a path in
  // it, and Program before Scope points the program folder at it.
  test::TTempFolder Temp;
  std::string Program = Temp.Path("prog");
  // Restores the previous program folder when the fixture is destroyed after each test.
  ProgramFolderScope Scope{Program};
  TFakeCatalogue Catalogue;

  // Each media file holds "data of <path>", so a copy test can tell from its contents which source
  // file a copy came from.
  void SetUp() override {
    FillCatalogue(Catalogue);
    for (const char* File : {"sound/loop.mp3", "image/sky.jpg", "image/sea.png", "clipart/star.swf", "image/photo.jpg",
                             "image/pattern.gif", "clip/intro.swf"}) {
      // Creates the subfolder (sound, image, clipart, clip) before writing the file, since
      // WriteText is given the full path.
      fs::create_directories(fs::path(Program + "/" + File).parent_path());
      test::WriteText(Program + "/" + File, std::string("data of ") + File);
    }
  }

  // Saves into the temporary folder and returns the file text; the default name "p.ini" is the
  // file later tests reload by path, and with SaveImages the media folder is named after the file,
  // e.g. "p_files" or "banner_files".
  std::string SaveText(const TBannerProject& P, bool SaveImages = false, const std::string& Name = "p.ini") {
    std::string File = Temp.Path(Name);
    SaveProject(P, Catalogue, U(File), SaveImages);
    return test::ReadText(File);
  }

  // Writes Text as the raw bytes of a file and loads it; tests pass byte strings in other
  // encodings or broken forms through here too.
  std::unique_ptr<TBannerProject> LoadText(const std::string& Text, const std::string& Name = "in.ini") {
    test::WriteText(Temp.Path(Name), Text);
    return LoadProject(U(Temp.Path(Name)), Catalogue);
  }
};

// A file in the program folder, in the stored form a loaded project holds.
std::u16string InProgram(std::u16string_view Relative) {
  // Reads the program folder at call time, so it gives paths inside the fixture's folder only
  // while the fixture's scope is alive.
  return ToStoredPath(GetProgramFolder()) + std::u16string(Relative);
}

// Sets the parameter Name of a template; fails the test when it has none.
void SetParam(TEffectTemplate& T, std::u16string_view Name, std::u16string_view Value) {
  // Exact, case-sensitive match on the parameter name; the first parameter with that name gets the
  // value.
  for (TTemplateParam& P : T.Params) {
    if (P.Name == Name) {
      P.Value = Value;
      return;
    }
  }
  // ADD_FAILURE marks the test failed but lets it go on, so one wrong name does not hide later
  // checks.
  ADD_FAILURE() << "no parameter " << Utf16ToUtf8(std::u16string(Name));
}

// Every feature of a project used once, and every field and template value
// away from what a file without its key gives, so that a key the loader
// misreads shows.
std::unique_ptr<TBannerProject> FullProject(const TTemplateLookup& Catalogue) {
  // The background, sound controller and preloader values are set on the catalogue's own
  // templates, since the project holds only their names; items get clones. Calling this therefore
  // changes the catalogue it is given.
  auto P = std::make_unique<TBannerProject>();
  P->Width = 468;
  P->Height = 60;
  P->FrameRate = 30;
  P->JpegQuality = 85;
  P->Shape = StageShapeRounded;
  P->ShapeRadius = 8;
  P->Border = false;
  P->BorderSize = 2;
  P->BorderColor = MakeColor(0x12, 0x34, 0x56);
  P->Sound = true;
  P->SoundFile = InProgram(u"sound\\loop.mp3");
  P->SoundLoop = true;
  P->SoundLoopCount = 3;
  P->SoundController = true;
  P->SoundControllerName = u"horn.swf";
  P->SoundControllerLeft = -5;
  P->SoundControllerTop = 40;
  P->SoundAutoStart = true;
  P->Compress = false;
  P->Loop = true;
  P->LoopCount = 2;
  P->Preloader = true;
  P->PreloaderName = u"ring.swf";
  P->BgColorType = BgColorGradient;
  P->SolidColor = MakeColor(0x0A, 0x0B, 0x0C);
  P->GradientStart = MakeColor(0x11, 0x22, 0x33);
  P->GradientEnd = MakeColor(0x44, 0x55, 0x66);
  P->GradientStyle = GradientRadial;
  P->LinearRotation = 90;
  P->RadialRadius = 150;
  P->BgImage = true;
  // Position runs 1 to 3, giving each image its own values: image 0 has Left 10, Top -1, YScale
  // 60; image 1 has Left 20, Top -2, YScale 70, the I_BGIMAGEYSCALE1=70 the golden test looks for.
  int Position = 1;
  // Paths are listed in a Windows form with backslashes because that is how stored paths are
  // written to the file.
  for (const char16_t* File : {u"image\\sky.jpg", u"image\\sea.png", u"clipart\\star.swf"}) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = InProgram(File);
    Image->Position = Position;
    Image->Left = 10 * Position;
    Image->Top = -Position;
    Image->XScale = 50;
    Image->YScale = 50 + 10 * Position;
    Image->Rotate = 45;
    P->BgImages.push_back(std::move(Image));
    ++Position;
  }
  P->AddBgEffect = false;
  P->BgEffectMultiple = true;
  // Snow comes first, so row 0 is not the catalogue's first background template; the golden file's
  // BGMOVIE_STR_TEMPLATE0=snow.swf follows from this order.
  P->BgEffectRows = {{u"Nature", u"snow.swf"}, {u"Nature", u"rain.swf"}};
  // A row holds only theme and template names; its values live in the catalogue template found
  // here, so both rows' values are set through the catalogue.
  TEffectTemplate& Rain = *Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf");
  SetParam(Rain, u"Bg.Count", u"35");
  // An imagefile value that names a program file is written relative to the program folder, as the
  // golden line BGMOVIE_PARAM_STR_VALUE1_1=image\pattern.gif shows.
  SetParam(Rain, u"Bg.Picture", InProgram(u"image\\pattern.gif"));
  SetParam(Rain, u"Bg.Color", u"0x0000C0");
  TEffectTemplate& Snow = *Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"snow.swf");
  SetParam(Snow, u"Bg.Speed", u"7");
  SetParam(Snow, u"Bg.Flake", InProgram(u"image\\sea.png"));
  // The first test checks that loading the golden file into a fresh catalogue puts this 0xABCDEF
  // into horn's SC.Color.
  SetParam(*Catalogue.FindTemplate(TTemplateKind::SoundController, u"", u"horn.swf"), u"SC.Color", u"0xABCDEF");
  TEffectTemplate& Ring = *Catalogue.FindTemplate(TTemplateKind::Preloader, u"", u"ring.swf");
  SetParam(Ring, u"PL.Color", u"0x123123");
  SetParam(Ring, u"PL.Size", u"60");
  // Styles added here follow the blank project's "default" style, so the golden file holds three
  // styles with this one at index 1.
  TFontFormat& Title = P->AddFontFormat(u"Title & Co");
  Title.FontName = u"DejaVu Serif";
  Title.Bold = true;
  Title.Size = 32;
  Title.WidthScale = 90;
  Title.HeightScale = 110;
  Title.TextSpace = 2;
  Title.FillStyle = FillStyleLinear;
  Title.FillBegin = MakeColor(0x10, 0x10, 0x10);
  Title.FillEnd = MakeColor(0x20, 0x20, 0x20);
  TFontFormat& Small = P->AddFontFormat(u"Kleine Schrift \u00e4");
  Small.Italic = true;
  Small.Underline = true;
  Small.Alpha = 70;
  Small.BorderColor = MakeColor(0x30, 0x30, 0x30);
  Small.BorderSize = 1;
  Small.BorderShadow = true;
  Small.CharRotation = 15;

  auto Text = NewStageItem(120, false);
  Text->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Text, u"Basic", u"zoom.swf"));
  SetParam(*Text->Effect, u"Txt.Scale", u"150");
  // Three lines, the middle one empty; the runs hold '<', '>', '&', a non-ASCII letter and a
  // character outside the BMP, so escaping and surrogate pairs must survive a save and load.
  Text->FormattedText = WriteFormattedText({{{{u"Title & Co", u"Hello <world>"}, {u"default", u" & \u00fc\U0001F600"}}},
                                            {},
                                            {{{u"Kleine Schrift \u00e4", u"small"}}}});
  Text->HorzAlign = HorzAlignRight;
  Text->VertAlign = VertAlignTop;
  Text->VertAdjust = 5;
  // 0.1f is not exactly representable, which is why the golden file holds
  // DYNAMICTEXTS_F_STAGEENTER0=0.100000001490116.
  Text->StageEnter = 0.1f;
  Text->StageDuration = 6;
  Text->UrlEnabled = true;
  // The '&' in the URL checks that a value with markup characters is written unescaped into its
  // key.
  Text->UrlAddress = u"http://example.com/?a=1&b=2";
  Text->UrlTarget = u"_blank";
  P->Items.push_back(std::move(Text));

  auto Image = NewStageItem(0, true);
  Image->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Image, u"Photo", u"spin.swf"));
  SetParam(*Image->Effect, u"Img.Turns", u"3");
  Image->ImageFile = InProgram(u"image\\photo.jpg");
  Image->ImagePosSize = ImagePosCustom;
  Image->ImageLeft = 12;
  Image->ImageTop = 34;
  Image->ImageScale = 80;
  Image->ImageRotate = 10;
  Image->ImageAlpha = 70;
  Image->StageDuration = 2.5f;
  Image->UrlReplay = true;
  P->Items.push_back(std::move(Image));

  auto Swf = NewStageItem(0, true);
  // FirstTemplate(Image) is slide.swf, the template whose Img.Dir selection parameter is set next.
  Swf->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Image));
  SetParam(*Swf->Effect, u"Img.Dir", u"right");
  Swf->ImageFile = InProgram(u"clip\\intro.swf");
  // This item is the one the golden file marks with DYNAMICTEXTS_B_STATICTEXT2=1.
  Swf->StaticText = true;
  P->Items.push_back(std::move(Swf));

  auto Static = NewStageItem(40, false);
  Static->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  SetParam(*Static->Effect, u"Txt.Speed", u"2");
  SetParam(*Static->Effect, u"Txt.Mode", u"c");
  // Although marked static, this item is saved among the dynamic entries: the golden file holds
  // I_STATICSTAGES=0 and no STATICTEXTS_ key.
  Static->FormattedText = PlainLinesToFormattedText({u"always here"});
  Static->StaticText = true;
  Static->AlignRelative = false;
  Static->AlignLeft = 5;
  Static->AlignTop = 6;
  P->Items.push_back(std::move(Static));

  auto Dynamic = NewStageItem(10, false);
  Dynamic->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  SetParam(*Dynamic->Effect, u"Txt.Speed", u"9");
  SetParam(*Dynamic->Effect, u"Txt.Mode", u"b");
  Dynamic->FormattedText = PlainLinesToFormattedText({u"one", u"two"});
  Dynamic->RemovePrev = true;
  Dynamic->StageDelay = 0.5f;
  Dynamic->SkipEnterAction = true;
  Dynamic->LinesSyncEnter = true;
  Dynamic->SkipLeaveAction = true;
  Dynamic->LinesSyncLeave = true;
  Dynamic->KeepText = true;
  Dynamic->UrlEnabled = true;
  Dynamic->UrlKind = UrlKindClickTag;
  Dynamic->TextRotation = 350;
  Dynamic->LineSpace = 4;
  Dynamic->LineAlign = 2;
  P->Items.push_back(std::move(Dynamic));

  P->DisplayOneByOne = false;
  P->UrlOnClose = true;
  P->UrlOnCloseKind = UrlKindClickTag;
  P->UrlOnCloseAddress = u"http://example.com/end";
  P->UrlOnCloseTarget = u"_top";
  P->UrlOnClick = true;
  P->UrlOnClickKind = UrlKindClickTag;
  P->UrlOnClickAddress = u"http://example.com/click";
  P->UrlOnClickTarget = u"_self";
  // ClickTagObject and ClickTagArgument differ from the blank project's _level0 and clickTAG.
  P->ClickTagObject = u"_root";
  P->ClickTagArgument = u"adTAG";
  return P;
}

// One value of a project: a setting ("Width"), a field of an entry
// ("BgImage.YScale" with the entry's index) or a template value
// ("SoundController.SC.Color").
struct TField {
  // The setting or field name, shared by every entry of a list; Index tells the entries apart.
  std::string Name;
  size_t Index = 0;
  std::string Value;
  // Equality compares name, index and value, so EXPECT_EQ on two fields shows which entry differs.
  bool operator==(const TField&) const = default;
};

// gtest finds this overload by name and uses it to print a TField in a failed expectation.
void PrintTo(const TField& F, std::ostream* Out) { *Out << F.Name << "[" << F.Index << "]=" << F.Value; }

std::string ValueText(const std::u16string& V) { return Utf16ToUtf8(V); }
std::string ValueText(int32_t V) { return std::to_string(V); }
std::string ValueText(bool V) { return V ? "true" : "false"; }
// "%.9g" gives nine significant digits, enough to tell any two floats apart; 0.1f prints as
// 0.100000001.
std::string ValueText(float V) {
  char Buffer[32];
  std::snprintf(Buffer, sizeof(Buffer), "%.9g", static_cast<double>(V));
  return Buffer;
}

// Adds theme, template name and each parameter value by its name in parameter order; a null
// template gives a single "(none)" field, so a lost template shows as a mismatch rather than as
// missing entries.
void AddTemplateValues(std::vector<TField>& Fields, const std::string& Family, size_t Index, const TEffectTemplate* T,
                       bool WithTemplates) {
  // Callers pass false when the two projects compared are read against different catalogues, so
  // only fields the project itself holds are compared.
  if (!WithTemplates) return;
  if (!T) {
    Fields.push_back({Family, Index, "(none)"});
    return;
  }
  Fields.push_back({Family + ".Theme", Index, ValueText(T->Theme)});
  Fields.push_back({Family + ".Template", Index, ValueText(T->Template)});
  for (const TTemplateParam& P : T->Params) Fields.push_back({Family + "." + ValueText(P.Name), Index, ValueText(P.Value)});
}

// Every value a project file holds, read from the project and the catalogue
// templates it chooses.
std::vector<TField> ProjectFields(const TBannerProject& P, const TTemplateLookup& Catalogue, bool WithTemplates = true) {
  std::vector<TField> F;
  // The generic lambda hands each value to the ValueText overload matching its type; colors are
  // first made into hex strings with ColorToHex.
  const auto Add = [&F](const char* Name, size_t Index, const auto& Value) { F.push_back({Name, Index, ValueText(Value)}); };
  Add("Width", 0, P.Width);
  Add("Height", 0, P.Height);
  Add("FrameRate", 0, P.FrameRate);
  Add("JpegQuality", 0, P.JpegQuality);
  Add("Shape", 0, P.Shape);
  Add("ShapeRadius", 0, P.ShapeRadius);
  Add("Border", 0, P.Border);
  Add("BorderSize", 0, P.BorderSize);
  Add("BorderColor", 0, ColorToHex(P.BorderColor));
  Add("Sound", 0, P.Sound);
  Add("SoundFile", 0, P.SoundFile);
  Add("SoundLoop", 0, P.SoundLoop);
  Add("SoundLoopCount", 0, P.SoundLoopCount);
  Add("SoundController", 0, P.SoundController);
  Add("SoundControllerName", 0, P.SoundControllerName);
  // The values come from the catalogue passed in, looked up by the name the project holds; that is
  // where LoadProject puts a loaded controller's values.
  AddTemplateValues(F, "SoundControllerTemplate", 0, Catalogue.FindTemplate(TTemplateKind::SoundController, u"", P.SoundControllerName), WithTemplates);
  Add("SoundControllerLeft", 0, P.SoundControllerLeft);
  Add("SoundControllerTop", 0, P.SoundControllerTop);
  Add("SoundAutoStart", 0, P.SoundAutoStart);
  Add("Compress", 0, P.Compress);
  Add("Loop", 0, P.Loop);
  Add("LoopCount", 0, P.LoopCount);
  Add("Preloader", 0, P.Preloader);
  Add("PreloaderName", 0, P.PreloaderName);
  AddTemplateValues(F, "PreloaderTemplate", 0, Catalogue.FindTemplate(TTemplateKind::Preloader, u"", P.PreloaderName), WithTemplates);
  Add("BgColorType", 0, P.BgColorType);
  Add("SolidColor", 0, ColorToHex(P.SolidColor));
  Add("GradientStart", 0, ColorToHex(P.GradientStart));
  Add("GradientEnd", 0, ColorToHex(P.GradientEnd));
  Add("GradientStyle", 0, P.GradientStyle);
  Add("LinearRotation", 0, P.LinearRotation);
  Add("RadialRadius", 0, P.RadialRadius);
  Add("BgImage", 0, P.BgImage);
  // Each image's fields carry the image's index, so a swap of two images or a missing one shows as
  // a mismatch at that index.
  for (size_t N = 0; N < P.BgImages.size(); ++N) {
    const TBackgroundImage& I = *P.BgImages[N];
    Add("BgImage.FileName", N, I.FileName);
    Add("BgImage.Position", N, I.Position);
    Add("BgImage.Left", N, I.Left);
    Add("BgImage.Top", N, I.Top);
    Add("BgImage.XScale", N, I.XScale);
    Add("BgImage.YScale", N, I.YScale);
    Add("BgImage.Rotate", N, I.Rotate);
  }
  Add("AddBgEffect", 0, P.AddBgEffect);
  Add("BgEffectMultiple", 0, P.BgEffectMultiple);
  for (size_t N = 0; N < P.BgEffectRows.size(); ++N) {
    const TBgEffectRow& Row = P.BgEffectRows[N];
    // Two rows naming one template would both list that template's single set of catalogue values.
    AddTemplateValues(F, "BgEffect", N, Catalogue.FindTemplate(TTemplateKind::Background, Row.Theme, Row.Template), WithTemplates);
  }
  for (size_t N = 0; N < P.FontStyles.size(); ++N) {
    const TFontFormat& S = *P.FontStyles[N];
    Add("FontStyle.Name", N, S.Name);
    Add("FontStyle.FontName", N, S.FontName);
    Add("FontStyle.Size", N, S.Size);
    Add("FontStyle.Bold", N, S.Bold);
    Add("FontStyle.Italic", N, S.Italic);
    Add("FontStyle.Underline", N, S.Underline);
    Add("FontStyle.WidthScale", N, S.WidthScale);
    Add("FontStyle.HeightScale", N, S.HeightScale);
    Add("FontStyle.Alpha", N, S.Alpha);
    Add("FontStyle.TextSpace", N, S.TextSpace);
    Add("FontStyle.FillStyle", N, S.FillStyle);
    Add("FontStyle.FillBegin", N, ColorToHex(S.FillBegin));
    Add("FontStyle.FillEnd", N, ColorToHex(S.FillEnd));
    Add("FontStyle.BorderColor", N, ColorToHex(S.BorderColor));
    Add("FontStyle.BorderSize", N, S.BorderSize);
    Add("FontStyle.BorderShadow", N, S.BorderShadow);
    Add("FontStyle.CharRotation", N, S.CharRotation);
  }
  for (size_t N = 0; N < P.Items.size(); ++N) {
    const TStageItem& I = *P.Items[N];
    // Item effects are owned by the item, so their values are read from the item's own template,
    // not the catalogue.
    AddTemplateValues(F, "Item.Effect", N, I.Effect.get(), WithTemplates);
    Add("Item.IsImage", N, I.IsImage);
    Add("Item.ImageFile", N, I.ImageFile);
    Add("Item.ImagePosSize", N, I.ImagePosSize);
    Add("Item.ImageLeft", N, I.ImageLeft);
    Add("Item.ImageTop", N, I.ImageTop);
    Add("Item.ImageScale", N, I.ImageScale);
    Add("Item.ImageRotate", N, I.ImageRotate);
    Add("Item.ImageAlpha", N, I.ImageAlpha);
    Add("Item.FormattedText", N, I.FormattedText);
    Add("Item.AlignRelative", N, I.AlignRelative);
    Add("Item.HorzAlign", N, I.HorzAlign);
    Add("Item.VertAlign", N, I.VertAlign);
    Add("Item.HorzAdjust", N, I.HorzAdjust);
    Add("Item.VertAdjust", N, I.VertAdjust);
    Add("Item.AlignLeft", N, I.AlignLeft);
    Add("Item.AlignTop", N, I.AlignTop);
    Add("Item.TextRotation", N, I.TextRotation);
    Add("Item.LineSpace", N, I.LineSpace);
    Add("Item.LineAlign", N, I.LineAlign);
    Add("Item.StaticText", N, I.StaticText);
    Add("Item.StageEnter", N, I.StageEnter);
    Add("Item.RemovePrev", N, I.RemovePrev);
    Add("Item.StageDelay", N, I.StageDelay);
    Add("Item.SkipEnterAction", N, I.SkipEnterAction);
    Add("Item.LinesSyncEnter", N, I.LinesSyncEnter);
    Add("Item.StageDuration", N, I.StageDuration);
    Add("Item.SkipLeaveAction", N, I.SkipLeaveAction);
    Add("Item.LinesSyncLeave", N, I.LinesSyncLeave);
    Add("Item.LeaveFromBegin", N, I.LeaveFromBegin);
    Add("Item.KeepText", N, I.KeepText);
    Add("Item.UrlReplay", N, I.UrlReplay);
    Add("Item.UrlEnabled", N, I.UrlEnabled);
    Add("Item.UrlKind", N, I.UrlKind);
    Add("Item.UrlAddress", N, I.UrlAddress);
    Add("Item.UrlTarget", N, I.UrlTarget);
  }
  Add("DisplayOneByOne", 0, P.DisplayOneByOne);
  Add("UrlOnClose", 0, P.UrlOnClose);
  Add("UrlOnCloseKind", 0, P.UrlOnCloseKind);
  Add("UrlOnCloseAddress", 0, P.UrlOnCloseAddress);
  Add("UrlOnCloseTarget", 0, P.UrlOnCloseTarget);
  Add("UrlOnClick", 0, P.UrlOnClick);
  Add("UrlOnClickKind", 0, P.UrlOnClickKind);
  Add("UrlOnClickAddress", 0, P.UrlOnClickAddress);
  Add("UrlOnClickTarget", 0, P.UrlOnClickTarget);
  Add("ClickTagObject", 0, P.ClickTagObject);
  Add("ClickTagArgument", 0, P.ClickTagArgument);
  return F;
}

// The first line where two file texts differ, or nothing.
std::string FirstDifference(const std::string& A, const std::string& B) {
  // Lines are split on '\n' only, so a '\r' stays part of its line and a change between CRLF and
  // LF endings shows as a differing line.
  size_t Start = 0;
  while (Start < A.size() || Start < B.size()) {
    size_t EndA = A.find('\n', Start), EndB = B.find('\n', Start);
    std::string LineA = A.substr(Start, EndA == std::string::npos ? std::string::npos : EndA - Start);
    std::string LineB = B.substr(Start, EndB == std::string::npos ? std::string::npos : EndB - Start);
    // EndA != EndB catches a last line present in both but ended by a newline in only one text,
    // e.g. "x" against "x\n" gives "x <> x".
    if (LineA != LineB || EndA != EndB) return LineA + " <> " + LineB;
    if (EndA == std::string::npos) break;
    Start = EndA + 1;
  }
  // Reached only when every line compared equal, where the texts are also equal; "different ends"
  // guards the remaining case.
  return A == B ? "" : "different ends";
}

// The golden file lives in the source tree, so the saved text is compared with the checked-in
// bytes.
const std::string GoldenFile = test::SourceRoot() + "/tests/compose/fixtures/project/full_project.ini";

TEST_F(ProjectFileTest, FullProjectSavesToTheGoldenFileAndLoadsBackToTheSameBytes) {
  // SaveText writes p.ini, the file loaded back below.
  std::string Saved = SaveText(*FullProject(Catalogue));
  // With the variable set the golden file is rewritten first and the comparison passes trivially;
  // the new file must then be checked by hand.
  if (std::getenv("LUMIVOX_UPDATE_GOLDEN")) test::WriteText(GoldenFile, Saved);
  EXPECT_EQ(FirstDifference(Saved, test::ReadText(GoldenFile)), "");

  // A fresh catalogue, so template values reached after the load can only have come from the file
  // and not from the templates FullProject edited.
  TFakeCatalogue Fresh;
  FillCatalogue(Fresh);
  auto Loaded = LoadProject(U(Temp.Path("p.ini")), Fresh);
  ASSERT_TRUE(Loaded);
  // Params[0] is horn's only parameter, SC.Color.
  EXPECT_EQ(Fresh.FindTemplate(TTemplateKind::SoundController, u"", u"horn.swf")->Params[0].Value, u"0xABCDEF");
  std::string File = Temp.Path("again.ini");
  SaveProject(*Loaded, Fresh, U(File), false);
  // A loaded project saved again must give the same bytes, so the loader reads back every value
  // the writer wrote.
  EXPECT_EQ(FirstDifference(test::ReadText(File), Saved), "");
}

// The golden file read by the loader gives every value the project was made
// with, field by field.
TEST_F(ProjectFileTest, TheGoldenFileLoadsEveryValueOfTheFullProject) {
  // A fresh catalogue, so template fields must come from the golden file.
  TFakeCatalogue Fresh;
  FillCatalogue(Fresh);
  test::WriteText(Temp.Path("golden.ini"), test::ReadText(GoldenFile));
  auto Loaded = LoadProject(U(Temp.Path("golden.ini")), Fresh);
  ASSERT_TRUE(Loaded);
  const std::vector<TField> Got = ProjectFields(*Loaded, Fresh);
  // FullProject edits Catalogue and then ProjectFields reads those values back, giving the
  // expected template values.
  const std::vector<TField> Expected = ProjectFields(*FullProject(Catalogue), Catalogue);
  // Compares up to the shorter list first so a missing or extra field points at the first
  // mismatch, then checks the lengths.
  for (size_t I = 0; I < std::min(Got.size(), Expected.size()); ++I) EXPECT_EQ(Got[I], Expected[I]);
  EXPECT_EQ(Got.size(), Expected.size());
}

// A copy owns everything it holds: the original edited (a setting, an
// image, a style, an item's template values) and then freed leaves the
// copy with every value and the same file text.
TEST_F(ProjectFileTest, ACopyKeepsEveryValueWhenTheOriginalIsEditedAndFreed) {
  auto Original = FullProject(Catalogue);
  // Expected fields and text are taken before the copy, while the original is untouched.
  const std::vector<TField> Expected = ProjectFields(*Original, Catalogue);
  const std::string ExpectedText = SaveText(*Original);
  const std::unique_ptr<TBannerProject> Copy = CopyProject(*Original);
  ASSERT_EQ(Copy->Items.size(), Original->Items.size());
  ASSERT_FALSE(Original->BgImages.empty());

  Original->Width = 999;
  Original->UrlOnClickAddress = u"http://example.com/changed";
  Original->BgImages[0]->Left = 77;
  // Style 0 is the blank project's "default" style, present in every TBannerProject.
  Original->FontStyles[0]->Size = 99;
  for (auto& Item : Original->Items) {
    Item->StageDuration = 42;
    // Items own cloned templates; if the copy shared them, these changes would show in the copy's
    // item fields.
    for (TTemplateParam& Param : Item->Effect->Params) Param.Value = u"changed";
  }
  // Frees the original before the copy is read, so the copy may hold nothing it shares with it.
  Original.reset();

  const std::vector<TField> Got = ProjectFields(*Copy, Catalogue);
  for (size_t I = 0; I < std::min(Got.size(), Expected.size()); ++I) EXPECT_EQ(Got[I], Expected[I]);
  EXPECT_EQ(Got.size(), Expected.size());
  // Saved under another name so p.ini from ExpectedText is not overwritten; the text must also
  // match byte for byte.
  EXPECT_EQ(FirstDifference(SaveText(*Copy, false, "copy.ini"), ExpectedText), "");
}

// A key the loader misreads gives the value of a missing key; the full
// project must not hold that value anywhere, or the misreading would pass.
TEST_F(ProjectFileTest, TheFullProjectHoldsNoValueAMissingKeyGives) {
  auto Full = FullProject(Catalogue);
  std::vector<const TEffectTemplate*> Templates = {
      Catalogue.FindTemplate(TTemplateKind::SoundController, u"", u"horn.swf"),
      Catalogue.FindTemplate(TTemplateKind::Preloader, u"", u"ring.swf"),
      Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf"),
      Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"snow.swf")};
  // Item templates are the clones FullProject made, not catalogue templates.
  for (const auto& Item : Full->Items) Templates.push_back(Item->Effect.get());
  for (const TEffectTemplate* T : Templates) {
    // A parameter left at its default would read back the same even if the loader skipped its key.
    for (const TTemplateParam& P : T->Params)
      EXPECT_NE(P.Value, P.DefaultValue) << Utf16ToUtf8(T->Template) << " " << Utf16ToUtf8(P.Name);
  }
  // One entry of each list, every other key missing (each entry holds one
  // empty key, as a count above the keys present is refused).
  TFakeCatalogue Fresh;
  FillCatalogue(Fresh);
  // STR_BGIMAGE0 and DYNAMICTEXTS_STR_IMAGEFILE0 are empty keys that give each list one key, so a
  // count of 1 is within the keys present.
  auto Defaults = LoadText(
      "[OPTIONS]\r\nI_BGIMAGE=1\r\nSTR_BGIMAGE0=\r\nI_FONTFORMATS=1\r\nFONT_STR_NAME0=x\r\n"
      "I_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_STR_IMAGEFILE0=\r\n");
  ASSERT_TRUE(Defaults);
  std::map<std::string, std::string> Default;
  // emplace keeps the first value per name; each list here has one entry, so each name maps to the
  // value a missing key gives.
  for (const TField& F : ProjectFields(*Defaults, Fresh, false)) Default.emplace(F.Name, F.Value);
  std::map<std::string, bool> Differs;
  for (const TField& F : ProjectFields(*Full, Catalogue, false)) {
    // Every field of the full project must exist in the defaults project, so each setting and list
    // field is compared.
    ASSERT_EQ(Default.count(F.Name), 1u) << F.Name;
    // A name passes when any entry's value differs; e.g. BgImage.XScale is 50 in all three images,
    // so one differing value for the name suffices.
    Differs[F.Name] = Differs[F.Name] || F.Value != Default.at(F.Name);
  }
  for (const auto& [Name, Yes] : Differs) EXPECT_TRUE(Yes) << Name << " holds only " << Default.at(Name);
}

// Lines the file format prescribes for the golden project, written here by
// hand so that a change to the writer cannot regenerate its own proof.
TEST_F(ProjectFileTest, TheGoldenFileHoldsTheKeysOfTheFileFormatInTheirOrder) {
  const std::string Text = test::ReadText(GoldenFile);
  // The file begins with the section, VERSION=4.0 and SAVEIMAGES before any setting; the line
  // endings are CRLF.
  EXPECT_TRUE(Text.starts_with("[OPTIONS]\r\nVERSION=4.0\r\nSAVEIMAGES=0\r\nI_WIDTH=468\r\n")) << Text.substr(0, 60);
  // The text ends with a blank line: the last key's CRLF followed by one more.
  EXPECT_EQ(Text.substr(Text.size() - 4), "\r\n\r\n");
  // Every item, static or not, is written in the dynamic list.
  EXPECT_EQ(Text.find("STATICTEXTS_"), std::string::npos);
  size_t At = 0;
  // The list is a subsequence of the file's lines in order, not every line; it fixes key names,
  // value forms and relative order.
  for (const char* Line :
       {"I_SHAPE=1", "B_BORDER=0", "COLOR_BORDER=0x123456", "STR_SOUNDFILE=sound\\loop.mp3", "I_SOUNDLOOP=3",
        "STR_SC=horn.swf", "B_SC_AUTOSTART=1", "SCMOVIE_STR_THEME=", "SCMOVIE_STR_TEMPLATE=horn.swf",
        "SCMOVIE_I_PARAMS=1", "SCMOVIE_PARAM_STR_NAME_0=SC.Color", "SCMOVIE_PARAM_STR_VALUE_0=0xABCDEF",
        "SCMOVIE_PARAM_STR_TYPE_0=color", "SCMOVIE_PARAM_STR_SELECTION_0=", "I_SCLEFT=-5", "I_JPEGQUALITY=85",
        "B_COMPRESS=0", "B_REPLOADER=1", "STR_PRELOADER=ring.swf", "PLMOVIE_I_PARAMS=2",
        "PLMOVIE_PARAM_STR_VALUE_1=60", "I_BGCOLORTYPE=2", "COLOR_SOLID=0x0A0B0C", "I_BGRADIALRADIUS=150",
        "B_BGIMAGE=1", "I_BGIMAGE=3", "STR_BGIMAGE0=image\\sky.jpg", "I_BGIMAGEPOSITION0=1", "I_BGIMAGEYSCALE1=70",
        "I_BGIMAGEROTATE2=45", "B_BGMOVIE=0", "B_BGMOVIE_MULTIPLE=1", "I_BGMOVIE=2", "BGMOVIE_STR_THEME0=Nature",
        "BGMOVIE_STR_TEMPLATE0=snow.swf", "BGMOVIE_PARAM_STR_VALUE0_1=image\\sea.png",
        "BGMOVIE_PARAM_STR_VALUE1_1=image\\pattern.gif", "BGMOVIE_PARAM_STR_TYPE1_1=imagefile", "I_FONTFORMATS=3",
        "FONT_STR_NAME0=default", "FONT_STR_NAME1=Title & Co", "FONT_COLOR_FILLBEGIN1=0x101010",
        "FONT_I_CHARROTATION2=15", "I_STATICSTAGES=0", "I_DYNAMICSTAGES=5", "DYNAMICTEXTS_STR_TEMPLATE0=zoom.swf",
        "DYNAMICTEXTS_PARAM_STR_VALUE0_0=150", "DYNAMICTEXTS_B_IMAGE0=0", "DYNAMICTEXTS_F_STAGEENTER0=0.100000001490116",
        "DYNAMICTEXTS_F_STAGEDURATION0=6", "DYNAMICTEXTS_STR_URLTARGET0=_blank",
        "DYNAMICTEXTS_STR_IMAGEFILE1=image\\photo.jpg", "DYNAMICTEXTS_B_URLREPLAY1=1", "DYNAMICTEXTS_B_STATICTEXT2=1",
        "DYNAMICTEXTS_F_STAGEDELAY4=0.5", "DYNAMICTEXTS_I_URL4=1", "B_DISPLAYONEBYONE=0", "I_URLONCLOSE=1",
        "STR_URLTARGETONCLICK=_self", "STR_CLICKTAGOBJECTONCLICK=_root", "STR_CLICKTAGARGUMENTONCLICK=adTAG"}) {
    // Looks for the whole line between CRLFs from At on; At becomes Found + 1, so the same line
    // cannot match again while the next line, whose leading CRLF is this line's trailing one,
    // still can.
    const size_t Found = Text.find(std::string("\r\n") + Line + "\r\n", At);
    EXPECT_NE(Found, std::string::npos) << Line << " (missing, or not after the line before it)";
    if (Found != std::string::npos) At = Found + 1;
  }
}

TEST_F(ProjectFileTest, DefaultIniIsWhatABlankProjectSaves) {
  TFakeCatalogue Empty;
  std::string File = Temp.Path("default.ini");
  // A blank project with an empty catalogue, so no template block is written.
  SaveProject(TBannerProject(), Empty, U(File), false);
  // The same update switch as the golden project test; data/default.ini is thus exactly what the
  // writer gives for a blank project.
  if (std::getenv("LUMIVOX_UPDATE_GOLDEN")) test::WriteText(test::SourceRoot() + "/data/default.ini", test::ReadText(File));
  EXPECT_EQ(FirstDifference(test::ReadText(File), test::ReadText(test::SourceRoot() + "/data/default.ini")), "");
}

// The blank project: the window's starting values, one style and no entries.
TEST_F(ProjectFileTest, DefaultIniHoldsTheStartingValuesOneStyleAndEmptyLists) {
  // Checks the shipped file by hand so a writer change cannot silently regenerate its own proof.
  const std::string Text = test::ReadText(test::SourceRoot() + "/data/default.ini");
  EXPECT_TRUE(Text.starts_with("[OPTIONS]\r\nVERSION=4.0\r\n")) << Text.substr(0, 30);
  size_t At = 0;
  // These starting values are not all the missing-key values: I_JPEGQUALITY is 100 here while a
  // file without the key loads 80.
  for (const char* Line : {"SAVEIMAGES=0", "I_WIDTH=400", "I_HEIGHT=300", "I_FRAMERATE=24", "I_SHAPERADIUS=16",
                           "I_SOUNDLOOP=1", "I_SCLEFT=24", "I_SCTOP=24", "I_JPEGQUALITY=100", "I_LOOP=1",
                           "I_BGIMAGE=0", "I_BGMOVIE=0", "I_FONTFORMATS=1", "FONT_STR_NAME0=default",
                           "FONT_STR_FONTNAME0=Tahoma", "FONT_I_FONTSIZE0=20", "I_STATICSTAGES=0", "I_DYNAMICSTAGES=0",
                           "STR_CLICKTAGOBJECTONCLICK=_level0", "STR_CLICKTAGARGUMENTONCLICK=clickTAG"}) {
    const size_t Found = Text.find(std::string("\r\n") + Line + "\r\n", At);
    EXPECT_NE(Found, std::string::npos) << Line << " (missing, or not after the line before it)";
    if (Found != std::string::npos) At = Found + 1;
  }
  // A blank project has no template blocks and no entries beyond the one "default" style.
  for (const char* Absent : {"SCMOVIE_", "PLMOVIE_", "STR_BGIMAGE0", "BGMOVIE_STR", "FONT_STR_NAME1", "DYNAMICTEXTS_"})
    EXPECT_EQ(Text.find(Absent), std::string::npos) << Absent;
}

TEST_F(ProjectFileTest, AnEmptyLinkArgumentIsSavedAsClickTag) {
  TBannerProject P;
  // A value of only spaces counts as empty and is written as clickTAG, while a file without the
  // key loads an empty argument.
  P.ClickTagArgument = u"  ";
  EXPECT_NE(SaveText(P).find("\r\nSTR_CLICKTAGARGUMENTONCLICK=clickTAG\r\n"), std::string::npos);
}

// With only the section present, every value shown is what the loader gives for a missing key.
TEST_F(ProjectFileTest, AFileWithOnlyTheSectionGivesTheFileDefaults) {
  auto P = LoadText("[OPTIONS]\r\n");
  ASSERT_TRUE(P);
  EXPECT_EQ(P->Width, 400);
  EXPECT_EQ(P->Height, 300);
  EXPECT_EQ(P->FrameRate, 24);
  EXPECT_TRUE(P->Border);
  EXPECT_EQ(P->BorderSize, 1);
  // MakeColor takes red, green and blue, so this is 0xFF6600.
  EXPECT_EQ(P->BorderColor, MakeColor(0xFF, 0x66, 0x00));
  EXPECT_EQ(P->BgColorType, BgColorSolid);
  EXPECT_EQ(P->SolidColor, MakeColor(0x66, 0x33, 0x00));
  EXPECT_EQ(P->JpegQuality, 80);
  EXPECT_TRUE(P->Compress);
  EXPECT_TRUE(P->AddBgEffect);
  EXPECT_TRUE(P->BgEffectRows.empty());
  EXPECT_TRUE(P->DisplayOneByOne);
  // A file without I_FONTFORMATS still gets the "default" style.
  ASSERT_EQ(P->FontStyles.size(), 1u);
  EXPECT_EQ(P->FontStyles[0]->Name, u"default");
  EXPECT_TRUE(P->Items.empty());
  EXPECT_EQ(P->SoundControllerName, u"speaker.swf");  // the combo's first entry
  // Empty here, though a save writes clickTAG for an empty argument.
  EXPECT_EQ(P->ClickTagArgument, u"");
}

TEST_F(ProjectFileTest, StoredPathsResolveAgainstTheMediaBase) {
  // SaveImages is the file's SAVEIMAGES value, Path the stored path in the file and Expected the
  // path a load gives.
  struct Case {
    const char* SaveImages;
    const char* Path;
    std::u16string Expected;
  };
  std::u16string ProjectFolder = Stored(Temp.Root());
  std::u16string ProgramFolder = Stored(Program);
  // With SAVEIMAGES=1 a relative path resolves against the project file's folder, with 0 against
  // the program folder; drive paths and paths starting with a backslash stay as written, case
  // included.
  for (const Case& C : {Case{"1", "banner_files\\sky.jpg", ProjectFolder + u"\\banner_files\\sky.jpg"},
                        Case{"0", "banner_files\\sky.jpg", ProgramFolder + u"\\banner_files\\sky.jpg"},
                        Case{"1", "d:\\pics\\sky.jpg", u"d:\\pics\\sky.jpg"},
                        Case{"0", "D:\\pics\\sky.jpg", u"D:\\pics\\sky.jpg"},
                        Case{"1", "\\srv\\sky.jpg", u"\\srv\\sky.jpg"}}) {
    // Lines end in bare LF here, which the loader also accepts; the same path is given to a
    // background image and to an image item.
    auto P = LoadText(std::string("[OPTIONS]\nSAVEIMAGES=") + C.SaveImages + "\nI_BGIMAGE=1\nSTR_BGIMAGE0=" + C.Path +
                      "\nI_DYNAMICSTAGES=1\nDYNAMICTEXTS_B_IMAGE0=1\nDYNAMICTEXTS_STR_IMAGEFILE0=" + C.Path + "\n");
    ASSERT_EQ(P->BgImages.size(), 1u);
    EXPECT_EQ(P->BgImages[0]->FileName, C.Expected) << C.Path;
    // at(0) throws instead of reading past an empty list if the item was not loaded.
    EXPECT_EQ(P->Items.at(0)->ImageFile, C.Expected) << C.Path;
  }
}

TEST_F(ProjectFileTest, ReadsHexIntegersFlagsDecimalCommasAndEmptyValues) {
  // Each line checks one parsing rule; the static list comes before the dynamic list, giving three
  // items in all.
  auto P = LoadText(
      "[OPTIONS]\nI_WIDTH=0x1F4\nI_HEIGHT=abc\nB_BORDER=0x0\nB_COMPRESS=7\nSTR_SC=SPEAKER.SWF\n"
      "I_STATICSTAGES=1\nSTATICTEXTS_B_IMAGE0=0\nI_DYNAMICSTAGES=2\nDYNAMICTEXTS_F_STAGEENTER0=1,5\n"
      "DYNAMICTEXTS_F_STAGEDURATION0=2.25\n"
      "DYNAMICTEXTS_B_URL0=1\nDYNAMICTEXTS_B_URLREPLAY0=0\nDYNAMICTEXTS_STR_URLADDRESS0=\n");
  // 0x1F4 is read as hex: 500.
  EXPECT_EQ(P->Width, 500);
  // An I_ key that is not a number falls back to the default, whereas a bad COLOR_ or F_ value is
  // refused in a later test.
  EXPECT_EQ(P->Height, 300);  // not an integer: the default
  EXPECT_FALSE(P->Border);
  // Any nonzero flag is true, e.g. 7.
  EXPECT_TRUE(P->Compress);
  // The name matches speaker.swf without regard to case and takes the catalogue's spelling.
  EXPECT_EQ(P->SoundControllerName, u"speaker.swf");
  ASSERT_EQ(P->Items.size(), 3u);
  EXPECT_FLOAT_EQ(P->Items[0]->StageDuration, 1.0f);  // a static-list entry without its duration
  // "1,5" with a decimal comma is read as 1.5.
  EXPECT_FLOAT_EQ(P->Items[1]->StageEnter, 1.5f);
  EXPECT_FLOAT_EQ(P->Items[1]->StageDuration, 2.25f);
  // A dynamic entry without its duration gets 0, unlike the static entry's 1.
  EXPECT_FLOAT_EQ(P->Items[2]->StageDuration, 0.0f);
  EXPECT_TRUE(P->Items[1]->UrlEnabled);
  EXPECT_FALSE(P->Items[1]->UrlReplay);
}

TEST_F(ProjectFileTest, TemplatesMatchWithoutCaseAndUnknownOnesKeepTheirNames) {
  // Every name is in another case than the catalogue's; row 1 and item 1 name templates it lacks,
  // and row 0 has a parameter the template lacks.
  auto P = LoadText(
      "[OPTIONS]\nI_BGMOVIE=3\nBGMOVIE_STR_THEME0=nature\nBGMOVIE_STR_TEMPLATE0=RAIN.SWF\nBGMOVIE_I_PARAMS0=3\n"
      "BGMOVIE_PARAM_STR_NAME0_0=bg.count\nBGMOVIE_PARAM_STR_VALUE0_0=7\n"
      "BGMOVIE_PARAM_STR_NAME0_1=Bg.Picture\nBGMOVIE_PARAM_STR_VALUE0_1=image\\sky.jpg\nBGMOVIE_PARAM_STR_TYPE0_1=ImageFile\n"
      "BGMOVIE_PARAM_STR_NAME0_2=Bg.Unknown\nBGMOVIE_PARAM_STR_VALUE0_2=x\n"
      "BGMOVIE_STR_THEME1=Nature\nBGMOVIE_STR_TEMPLATE1=missing.swf\n"
      "BGMOVIE_STR_THEME2=Nature\nBGMOVIE_STR_TEMPLATE2=snow.swf\n"
      "STR_SC=unknown.swf\nSCMOVIE_STR_TEMPLATE=unknown.swf\nSCMOVIE_I_PARAMS=1\n"
      "SCMOVIE_PARAM_STR_NAME_0=SC.Color\nSCMOVIE_PARAM_STR_VALUE_0=0x111111\n"
      "STR_PRELOADER=bar.swf\nPLMOVIE_STR_TEMPLATE=BAR.swf\nPLMOVIE_I_PARAMS=1\n"
      "PLMOVIE_PARAM_STR_NAME_0=pl.color\nPLMOVIE_PARAM_STR_VALUE_0=0x222222\n"
      "I_DYNAMICSTAGES=2\nDYNAMICTEXTS_STR_THEME0=BASIC\nDYNAMICTEXTS_STR_TEMPLATE0=zoom.SWF\n"
      "DYNAMICTEXTS_I_PARAMS0=1\nDYNAMICTEXTS_PARAM_STR_NAME0_0=TXT.SCALE\nDYNAMICTEXTS_PARAM_STR_VALUE0_0=90\n"
      "DYNAMICTEXTS_STR_THEME1=Basic\nDYNAMICTEXTS_STR_TEMPLATE1=gone.swf\n");
  std::vector<std::pair<std::u16string, std::u16string>> Rows;
  for (const TBgEffectRow& Row : P->BgEffectRows) Rows.emplace_back(Row.Theme, Row.Template);
  // Rows matched in the catalogue take its spelling; the row it lacks keeps the file's names.
  EXPECT_EQ(Rows, (std::vector<std::pair<std::u16string, std::u16string>>{
                      {u"Nature", u"rain.swf"}, {u"Nature", u"missing.swf"}, {u"Nature", u"snow.swf"}}));
  // Only the one the catalogue lacks keeps its block of its own.
  ASSERT_EQ(P->BgEffectRows.size(), 3u);
  EXPECT_EQ(P->BgEffectRows[0].NotInstalled, nullptr);
  ASSERT_NE(P->BgEffectRows[1].NotInstalled, nullptr);
  EXPECT_EQ(P->BgEffectRows[1].NotInstalled->Template, u"missing.swf");
  EXPECT_EQ(P->BgEffectRows[2].NotInstalled, nullptr);
  const TEffectTemplate& Rain = *Catalogue.FindTemplate(TTemplateKind::Background, u"Nature", u"rain.swf");
  EXPECT_EQ(Rain.Params[0].Value, u"7");
  // An imagefile value in relative form resolves against the program folder, since the file has no
  // SAVEIMAGES key.
  EXPECT_EQ(Rain.Params[1].Value, Stored(Program) + u"\\image\\sky.jpg");
  EXPECT_EQ(P->SoundControllerName, u"unknown.swf");
  // unknown.swf matches no controller, so its SC.Color block does not reach speaker's value.
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::SoundController)->Params[0].Value, u"0x00FF00");
  // BAR.swf matches bar.swf and pl.color matches PL.Color, so the value goes into the catalogue's
  // first preloader.
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::Preloader)->Params[0].Value, u"0x222222");
  ASSERT_EQ(P->Items.size(), 2u);
  EXPECT_EQ(P->Items[0]->Effect->Template, u"zoom.swf");
  // The item's clone takes 90 while the catalogue's zoom.swf keeps 200, so items do not write into
  // the catalogue.
  EXPECT_EQ(P->Items[0]->Effect->Params[0].Value, u"90");
  EXPECT_EQ(Catalogue.FindTemplate(TTemplateKind::Text, u"Basic", u"zoom.swf")->Params[0].Value, u"200");
  EXPECT_EQ(P->Items[1]->Effect->Theme, u"Basic");
  EXPECT_EQ(P->Items[1]->Effect->Template, u"gone.swf");
}

// A project naming templates that are not installed loses nothing by a load
// and a save: the names, and an item's values, are written back.
TEST_F(ProjectFileTest, TemplatesThatAreNotInstalledAreSavedAsTheFileNamesThem) {
  // Every template named here is one the catalogue lacks; item 0 also holds a parameter and
  // formatted text that must be written back unchanged.
  auto P = LoadText(
      "[OPTIONS]\nI_BGMOVIE=1\nBGMOVIE_STR_THEME0=Space\nBGMOVIE_STR_TEMPLATE0=stars.swf\n"
      "STR_SC=trumpet.swf\nSTR_PRELOADER=clock.swf\n"
      "I_DYNAMICSTAGES=2\nDYNAMICTEXTS_STR_THEME0=Basic\nDYNAMICTEXTS_STR_TEMPLATE0=Wave Rise.swf\n"
      "DYNAMICTEXTS_I_PARAMS0=1\nDYNAMICTEXTS_PARAM_STR_NAME0_0=Txt.Height\nDYNAMICTEXTS_PARAM_STR_VALUE0_0=42\n"
      "DYNAMICTEXTS_PARAM_STR_TYPE0_0=integer\n"
      "DYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>\n"
      "DYNAMICTEXTS_B_IMAGE1=1\nDYNAMICTEXTS_STR_THEME1=Photo\nDYNAMICTEXTS_STR_TEMPLATE1=fold.swf\n");
  ASSERT_TRUE(P);
  const std::string Text = SaveText(*P);
  for (const char* Line : {"BGMOVIE_STR_THEME0=Space", "BGMOVIE_STR_TEMPLATE0=stars.swf", "STR_SC=trumpet.swf",
                           "SCMOVIE_STR_TEMPLATE=trumpet.swf", "STR_PRELOADER=clock.swf", "PLMOVIE_STR_TEMPLATE=clock.swf",
                           "DYNAMICTEXTS_STR_THEME0=Basic", "DYNAMICTEXTS_STR_TEMPLATE0=Wave Rise.swf",
                           "DYNAMICTEXTS_I_PARAMS0=1", "DYNAMICTEXTS_PARAM_STR_NAME0_0=Txt.Height",
                           "DYNAMICTEXTS_PARAM_STR_VALUE0_0=42", "DYNAMICTEXTS_PARAM_STR_TYPE0_0=integer",
                           "DYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line><Txt format=\"default\">Hi</Txt></Line></Txt.StrFormatedText>",
                           "DYNAMICTEXTS_STR_THEME1=Photo", "DYNAMICTEXTS_STR_TEMPLATE1=fold.swf"}) {
    // Each expected line must be present with CRLF on both sides, so it is a whole line and not
    // part of a longer one.
    EXPECT_NE(Text.find(std::string("\r\n") + Line + "\r\n"), std::string::npos) << Line << "\n" << Text;
  }
}

// The KEY=VALUE lines of a project text whose key is a template block's
// (the template names and every key of its block), in file order.
std::vector<std::string> TemplateBlockLines(const std::string& Text) {
  // "STR_SC=" and "STR_PRELOADER=" end in '=' so only those exact keys match; the other prefixes
  // take whole families of block keys.
  static const char* const Prefixes[] = {"STR_SC=",          "STR_PRELOADER=",          "SCMOVIE_",
                                         "PLMOVIE_",         "BGMOVIE_STR_",            "BGMOVIE_I_PARAMS",
                                         "BGMOVIE_PARAM_",   "DYNAMICTEXTS_STR_THEME",  "DYNAMICTEXTS_STR_TEMPLATE",
                                         "DYNAMICTEXTS_I_PARAMS", "DYNAMICTEXTS_PARAM_"};
  std::vector<std::string> Lines;
  size_t Start = 0;
  // Splits on CRLF only; Start = End + 2 goes past the pair, and at the last line End is the text
  // size, so Start goes past the end and the loop stops.
  while (Start < Text.size()) {
    size_t End = Text.find("\r\n", Start);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(Start, End - Start);
    Start = End + 2;
    for (const char* Prefix : Prefixes) {
      // rfind with position 0 tests whether Line starts with Prefix.
      if (Line.rfind(Prefix, 0) == 0) {
        Lines.push_back(Line);
        break;
      }
    }
  }
  return Lines;
}

// Templates that are not installed, of every kind, keep every key the file
// gives for them through a load and a save: parameter names, values, types,
// captions, defaults, ranges and choices; two rows of one background
// template keep their own values.
TEST_F(ProjectFileTest, TemplatesThatAreNotInstalledKeepEveryKeyTheFileGivesThem) {
  const std::string Original = test::ReadText(test::SourceRoot() + "/tests/compose/fixtures/project/not_installed.ini");
  const std::vector<std::string> Given = TemplateBlockLines(Original);
  // A fixed count guards the fixture: if it lost lines, the checks below could pass on less.
  ASSERT_EQ(Given.size(), 135u);  // the fixture as written: a changed fixture must change this too
  auto P = LoadText(Original);
  ASSERT_TRUE(P);
  const std::string Saved = SaveText(*P);
  const std::vector<std::string> Written = TemplateBlockLines(Saved);
  // Both directions are checked: no given line lost and no line written that the file did not
  // give; duplicates are not counted.
  for (const std::string& Line : Given) {
    EXPECT_TRUE(std::find(Written.begin(), Written.end(), Line) != Written.end()) << "lost: " << Line;
  }
  for (const std::string& Line : Written) {
    EXPECT_TRUE(std::find(Given.begin(), Given.end(), Line) != Given.end()) << "not in the file: " << Line;
  }
  // Read again, the saved file is saved the same.
  auto Again = LoadText(Saved, "again.ini");
  ASSERT_TRUE(Again);
  // The second round trip must give the same bytes, so the first save wrote nothing a load reads
  // differently.
  EXPECT_EQ(FirstDifference(SaveText(*Again, false, "again-saved.ini"), Saved), "");
  // Nothing of it reached the catalogue's templates.
  EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::SoundController)->Params[0].Value, u"0x00FF00");
}

TEST_F(ProjectFileTest, AStyleListWithoutDefaultKeepsItsOrder) {
  // Entry 1 has an empty name and entry 3 repeats "Big" in another case; only "Big" and "Small"
  // are kept, in file order.
  auto P = LoadText(
      "[OPTIONS]\nI_FONTFORMATS=4\nFONT_STR_NAME0=Big\nFONT_I_FONTSIZE0=40\nFONT_STR_NAME1=\n"
      "FONT_STR_NAME2=Small\nFONT_COLOR_FILLBEGIN2=0x010203\nFONT_STR_NAME3=BIG\n");
  ASSERT_EQ(P->FontStyles.size(), 2u);
  EXPECT_EQ(P->FontStyles[0]->Name, u"Big");
  EXPECT_EQ(P->FontStyles[0]->Size, 40);
  EXPECT_EQ(P->FontStyles[0]->FontName, u"");  // a missing face stays empty
  // A style without its border color key gets green, 0x00FF00.
  EXPECT_EQ(P->FontStyles[0]->BorderColor, MakeColor(0, 0xFF, 0));
  EXPECT_EQ(P->FontStyles[1]->FillBegin, MakeColor(1, 2, 3));
  // With no style named "default", entry 0 is returned for that name.
  EXPECT_EQ(P->FontFormatByName(u"default").Name, u"Big");  // entry 0 stands in
  // A single unnamed entry is not dropped but named "default".
  auto Unnamed = LoadText("[OPTIONS]\nI_FONTFORMATS=1\nFONT_STR_NAME0=\n");
  ASSERT_EQ(Unnamed->FontStyles.size(), 1u);
  EXPECT_EQ(Unnamed->FontStyles[0]->Name, u"default");
}

TEST_F(ProjectFileTest, ABadValueNamesTheKeyAndChangesNothing) {
  struct Case {
    const char* Line;
    const char* Message;
  };
  for (const Case& C : {Case{"COLOR_SOLID=0xZZ0000", "key COLOR_SOLID: '0xZZ0000' is not a valid integer value"},
                        Case{"COLOR_BORDER=", "key COLOR_BORDER: '' is not a valid integer value"},
                        Case{"DYNAMICTEXTS_F_STAGEDELAY0=soon", "key DYNAMICTEXTS_F_STAGEDELAY0: 'soon' is not a valid floating point value"}}) {
    // The SCMOVIE block comes before the bad line; the load must still leave speaker's value
    // untouched.
    std::string Text = std::string("[OPTIONS]\nSTR_SC=speaker.swf\nSCMOVIE_STR_TEMPLATE=speaker.swf\nSCMOVIE_I_PARAMS=1\n"
                                   "SCMOVIE_PARAM_STR_NAME_0=SC.Color\nSCMOVIE_PARAM_STR_VALUE_0=0x999999\n"
                                   "I_DYNAMICSTAGES=1\n") + C.Line + "\n";
    test::WriteText(Temp.Path("bad.ini"), Text);
    try {
      LoadProject(U(Temp.Path("bad.ini")), Catalogue);
      ADD_FAILURE() << C.Line;
    } catch (const ELumivoxError& Error) {
      // The message names the key, the value in quotes and which kind of value was expected.
      EXPECT_NE(std::string(Error.what()).find(C.Message), std::string::npos) << Error.what();
      // The message also names the file being loaded.
      EXPECT_NE(std::string(Error.what()).find(Temp.Path("bad.ini")), std::string::npos) << Error.what();
    }
    // After the refusal the catalogue's speaker template still holds its default, so a failed load
    // writes no template values.
    EXPECT_EQ(Catalogue.FirstTemplate(TTemplateKind::SoundController)->Params[0].Value, u"0x00FF00") << C.Line;
  }
}

// A count above the keys its entries could have is refused before any entry
// is read; keys of other blocks (a thousand fillers here) do not count.
TEST_F(ProjectFileTest, ACountAboveTheKeysOfItsEntriesIsRefused) {
  std::string Filler;
  // A thousand keys of another family make the file large, so a bound by file size alone would not
  // refuse the counts below.
  for (int I = 0; I < 1000; ++I) Filler += "FILLER_I_VALUE" + std::to_string(I) + "=1\n";
  const std::string Effect = "I_BGMOVIE=1\nBGMOVIE_STR_THEME0=Nature\nBGMOVIE_STR_TEMPLATE0=rain.swf\n";
  const std::string Item = "I_DYNAMICSTAGES=1\nDYNAMICTEXTS_STR_THEME0=Basic\nDYNAMICTEXTS_STR_TEMPLATE0=fade.swf\n";
  struct TCase {
    std::string Lines;
    const char* Message;
  };
  // The bound is the count of keys of that list or block: e.g. DYNAMICTEXTS_I_PARAMS0=7 with a
  // NAME and a VALUE key gives "at most 2", and SCMOVIE_I_PARAMS=99 with no parameter keys gives
  // 0.
  const TCase Cases[] = {
      {"I_DYNAMICSTAGES=2000000000\n", "key I_DYNAMICSTAGES: the file names 2000000000 entries but holds keys for at most 0"},
      {"I_STATICSTAGES=3\nSTATICTEXTS_B_IMAGE0=0\nSTATICTEXTS_B_IMAGE1=1\n",
       "key I_STATICSTAGES: the file names 3 entries but holds keys for at most 2"},
      {"I_BGIMAGE=2147483647\nSTR_BGIMAGE0=a.jpg\n", "key I_BGIMAGE: the file names 2147483647 entries but holds keys for at most 1"},
      {"I_FONTFORMATS=1000000000\nFONT_STR_NAME0=a\n", "key I_FONTFORMATS: the file names 1000000000 entries"},
      {Effect + "BGMOVIE_I_PARAMS0=1000000000\nBGMOVIE_PARAM_STR_NAME0_0=Bg.Count\n",
       "key BGMOVIE_I_PARAMS0: the file names 1000000000 entries but holds keys for at most 1"},
      {Item + "DYNAMICTEXTS_I_PARAMS0=7\nDYNAMICTEXTS_PARAM_STR_NAME0_0=Txt.Speed\nDYNAMICTEXTS_PARAM_STR_VALUE0_0=2\n",
       "key DYNAMICTEXTS_I_PARAMS0: the file names 7 entries but holds keys for at most 2"},
      {"STR_SC=speaker.swf\nSCMOVIE_STR_TEMPLATE=speaker.swf\nSCMOVIE_I_PARAMS=99\n",
       "key SCMOVIE_I_PARAMS: the file names 99 entries but holds keys for at most 0"},
  };
  for (const TCase& C : Cases) {
    try {
      LoadText("[OPTIONS]\n" + Filler + C.Lines);
      ADD_FAILURE() << C.Lines;
    } catch (const ELumivoxError& Error) {
      EXPECT_NE(std::string(Error.what()).find(C.Message), std::string::npos) << Error.what();
    }
  }
  // Counts the keys do cover load as before.
  auto P = LoadText("[OPTIONS]\n" + Filler + Item + "DYNAMICTEXTS_I_PARAMS0=1\nDYNAMICTEXTS_PARAM_STR_NAME0_0=Txt.Speed\n");
  ASSERT_EQ(P->Items.size(), 1u);
}

TEST_F(ProjectFileTest, LongTextsAndPathsStayWholeAndNamesAreCut) {
  TBannerProject P;
  std::u16string LongRun(5000, u'x');
  // The relative path is resolved against the program folder on load, giving Stored(Program) + "\"
  // + LongPath.
  std::u16string LongPath = u"image\\" + std::u16string(300, u'p') + u".jpg";
  std::u16string LongUrl = u"http://example.com/" + std::u16string(300, u'u');
  // Style names are cut on save or load to 254 characters; style 1 is this one, after "default".
  P.AddFontFormat(std::u16string(300, u's'));
  auto Item = NewStageItem(0, false);
  Item->FormattedText = WriteFormattedText({{{{u"default", LongRun}}}});
  Item->UrlAddress = LongUrl;
  P.Items.push_back(std::move(Item));
  auto Image = NewStageItem(0, true);
  Image->ImageFile = LongPath;
  P.Items.push_back(std::move(Image));
  SaveText(P);
  auto Loaded = LoadProject(U(Temp.Path("p.ini")), Catalogue);
  ASSERT_EQ(Loaded->Items.size(), 2u);
  // The 5000-character run comes back whole, so values have no length limit.
  EXPECT_EQ(ParseFormattedText(Loaded->Items[0]->FormattedText).at(0).Runs.at(0).Text, LongRun);
  EXPECT_EQ(Loaded->Items[0]->UrlAddress, LongUrl);
  EXPECT_EQ(Loaded->Items[1]->ImageFile, Stored(Program) + u"\\" + LongPath);
  EXPECT_EQ(Loaded->FontStyles.at(1)->Name, std::u16string(254, u's'));
}

// The bytes of Text (ASCII and UTF-8) as UTF-16 of the given order, with or without the mark.
std::string Utf16Bytes(const std::string& Text, bool BigEndian, bool Mark) {
  // The mark is FE FF for big-endian and FF FE for little-endian.
  std::string Out = Mark ? (BigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
  for (char16_t C : Utf8ToUtf16(Text)) {
    // Each UTF-16 code unit becomes two bytes: 'I' (0x0049) is 00 49 big-endian and 49 00
    // little-endian.
    const char High = static_cast<char>(C >> 8), Low = static_cast<char>(C & 0xFF);
    Out += BigEndian ? std::string{High, Low} : std::string{Low, High};
  }
  return Out;
}

TEST_F(ProjectFileTest, AByteOrderMarkOrUtf16AsEditorsSaveItIsRead) {
  // A non-ASCII character checks that the text was decoded, not merely split into bytes.
  const std::string Text = "[OPTIONS]\r\nI_WIDTH=123\r\nSTR_URLONCLICK=http://example.com/\u00fc\r\n";
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  for (const Case& C : {Case{"UTF-8 with its mark", "\xEF\xBB\xBF" + Text},
                        Case{"UTF-16 little-endian with its mark", Utf16Bytes(Text, false, true)},
                        Case{"UTF-16 big-endian with its mark", Utf16Bytes(Text, true, true)},
                        Case{"UTF-16 little-endian without a mark", Utf16Bytes(Text, false, false)},
                        Case{"UTF-16 big-endian without a mark", Utf16Bytes(Text, true, false)}}) {
    // The loader must find the encoding from the bytes alone, with or without a mark.
    auto P = LoadText(C.Bytes);
    ASSERT_TRUE(P) << C.Name;
    EXPECT_EQ(P->Width, 123) << C.Name;
    EXPECT_EQ(P->UrlOnClickAddress, u"http://example.com/\u00fc") << C.Name;
  }
}

// Files written in the Windows code page hold bytes that are no UTF-8: such
// lines are read as Windows-1252. A line that is UTF-8 is read as UTF-8,
// even where its bytes would also make Windows-1252 text, and even when an
// editor added a line in the Windows code page to the file.
TEST_F(ProjectFileTest, AFileThatIsNoUtf8IsReadAsWindows1252) {
  // Builds a file with one item whose formatted text holds Text and one background image named
  // File, both from raw bytes.
  const auto Project = [](const std::string& Text, const std::string& File) {
    return "[OPTIONS]\r\nI_DYNAMICSTAGES=1\r\nDYNAMICTEXTS_STR_THEME0=Basic\r\nDYNAMICTEXTS_STR_TEMPLATE0=fade.swf\r\n"
           "DYNAMICTEXTS_STR_FORMATEDTEXT0=<Txt.StrFormatedText><Line><Txt format=\"default\">" +
           Text + "</Txt></Line></Txt.StrFormatedText>\r\nB_BGIMAGE=1\r\nI_BGIMAGE=1\r\nSTR_BGIMAGE0=" + File + "\r\n";
  };
  struct Case {
    const char* Name;
    std::string Bytes;
    std::u16string Text;
    std::u16string File;
  };
  const Case Cases[] = {
      {"Windows-1252", Project("Gr\xFC\xDF" "e \x80 5", "C:\\Bilder\\Gr\xFC\xDF" "e\x80.jpg"), u"Gr\u00fc\u00dfe \u20ac 5",
       u"C:\\Bilder\\Gr\u00fc\u00dfe\u20ac.jpg"},
      {"UTF-8", Project("Gr\u00fc\u00dfe \u20ac 5", "C:\\Bilder\\Gr\u00fc\u00dfe\u20ac.jpg"), u"Gr\u00fc\u00dfe \u20ac 5",
       u"C:\\Bilder\\Gr\u00fc\u00dfe\u20ac.jpg"},
      // "\xC3\xA4" is also the Windows-1252 text "\u00c3\u00a4": UTF-8 wins.
      {"UTF-8 that is Windows-1252 too", Project("\xC3\xA4", "C:\\\xC3\xA4.jpg"), u"\u00e4", u"C:\\\u00e4.jpg"},
      {"UTF-8 with a comment line in Windows-1252",
       "; Gr\xFC\xDF" "e\r\n" + Project("Caf\u00e9 \u20ac", "C:\\Bilder\\Caf\u00e9.jpg"), u"Caf\u00e9 \u20ac",
       u"C:\\Bilder\\Caf\u00e9.jpg"},
  };
  for (const Case& C : Cases) {
    auto P = LoadText(C.Bytes);
    ASSERT_TRUE(P) << C.Name;
    ASSERT_EQ(P->Items.size(), 1u) << C.Name;
    EXPECT_EQ(P->Items[0]->FormattedText,
              u"<Txt.StrFormatedText><Line><Txt format=\"default\">" + C.Text + u"</Txt></Line></Txt.StrFormatedText>")
        << C.Name;
    ASSERT_EQ(P->BgImages.size(), 1u) << C.Name;
    EXPECT_EQ(P->BgImages[0]->FileName, C.File) << C.Name;
  }
}

TEST_F(ProjectFileTest, AFileThatIsNoProjectTextIsRefusedNamingIt) {
  struct Case {
    std::string Bytes;
    const char* Reason;
  };
  // An empty file, text without the section and the start of a PNG file are all refused.
  for (const Case& C : {Case{"", "no [OPTIONS] section"}, Case{"just some notes\r\nI_WIDTH=123\r\n", "no [OPTIONS] section"},
                        Case{std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "binary data"}}) {
    try {
      LoadText(C.Bytes, "notes.ini");
      ADD_FAILURE() << "loaded: " << C.Bytes;
    } catch (const ELumivoxError& Error) {
      const std::string Message = Error.what();
      // The message quotes the full path of the file.
      EXPECT_NE(Message.find("\"" + Temp.Path("notes.ini") + "\""), std::string::npos) << Message;
      EXPECT_NE(Message.find(C.Reason), std::string::npos) << Message;
    }
  }
}

TEST_F(ProjectFileTest, MissingFileLoadsNothing) {
  // A missing file is no error: the load gives null.
  EXPECT_EQ(LoadProject(U(Temp.Path("none.ini")), Catalogue), nullptr);
}

// What LoadProject says of File, read as the user "nobody" when the test
// runs as root (root reads every file whatever its mode).
std::string RefusalAsAnotherUser(const std::string& File, const TTemplateLookup& Catalogue) {
  return test::MessageFromChild([&] {
    // setgroups and setgid come before setuid, since once the user id is no longer root the
    // process may not change its groups.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
      return std::string("the test cannot take the ids of nobody");
    }
    std::string Message = "loaded";
    try {
      // A null result, a missing file, gets its own message so it cannot pass as a refusal.
      if (!LoadProject(U(File), Catalogue)) Message = "no file";
    } catch (const ELumivoxError& Error) {
      Message = Error.what();
    }
    return Message;
  });
}

// A file that is there but no project file to read is refused with the
// true reason, as is the same file in the window before anything is asked.
TEST_F(ProjectFileTest, AFileThatCannotBeReadIsRefusedWithItsReason) {
  // A folder, a named pipe and /dev/zero are each there but no regular file to read.
  fs::create_directories(Temp.Path("folder.ini"));
  ASSERT_EQ(::mkfifo(Temp.Path("pipe.ini").c_str(), 0644), 0);
  test::WriteText(Temp.Path("secret.ini"), "[OPTIONS]\nI_WIDTH=300\n");
  fs::permissions(Temp.Path("secret.ini"), fs::perms::owner_read | fs::perms::owner_write);
  // Others may only pass through the temporary folder, so the user nobody can reach secret.ini by
  // its path, and its owner-only mode then refuses the open.
  fs::permissions(Temp.Path(""), fs::perms::owner_all | fs::perms::others_exec);
  struct Case {
    std::string File;
    std::string Reason;
  };
  const Case Cases[] = {{Temp.Path("folder.ini"), "it is a folder"},
                        {Temp.Path("pipe.ini"), "it is not a regular file"},
                        {"/dev/zero", "it is not a regular file"}};
  for (const Case& C : Cases) {
    // The refusal quotes the path and ends with the reason.
    const std::string Expected = "Cannot open the project \"" + C.File + "\": " + C.Reason;
    // ProjectFileRefusal gives the same message as the failed load, without loading.
    EXPECT_EQ(ProjectFileRefusal(U(C.File)), Expected);
    try {
      LoadProject(U(C.File), Catalogue);
      ADD_FAILURE() << C.File << " loaded";
    } catch (const ELumivoxError& Error) {
      EXPECT_EQ(std::string(Error.what()), Expected);
    }
  }
  EXPECT_EQ(RefusalAsAnotherUser(Temp.Path("secret.ini"), Catalogue),
            "Cannot open the project \"" + Temp.Path("secret.ini") + "\": Permission denied");
  // A missing file gives no refusal, matching LoadProject's null result.
  EXPECT_EQ(ProjectFileRefusal(U(Temp.Path("none.ini"))), "");
}

TEST_F(ProjectFileTest, SavingWithMediaCopiesEachFileOnceAndRenamesClashes) {
  fs::create_directories(Temp.Path("elsewhere"));
  test::WriteText(Temp.Path("elsewhere/sky.jpg"), "another sky");
  auto P = FullProject(Catalogue);
  // Another file named sky.jpg clashes with background image 0's copy and must be renamed
  // sky_1.jpg.
  P->Items[1]->ImageFile = Stored(Temp.Path("elsewhere/sky.jpg"));  // same name as background image 0
  // The same file named twice is copied once; both entries name banner_files\sky.jpg.
  P->BgImages.push_back(std::make_unique<TBackgroundImage>(*P->BgImages[0]));  // the same file twice
  auto OtherPath = std::make_unique<TBackgroundImage>(*P->BgImages[0]);
  // A relative path resolving to the same program file also reuses the one copy.
  OtherPath->FileName = u"image\\sky.jpg";  // and named through another path
  P->BgImages.push_back(std::move(OtherPath));

  std::string Text = SaveText(*P, true, "banner.ini");
  std::string Media = Temp.Path("banner_files");
  for (const char* Line : {"SAVEIMAGES=1", "STR_SOUNDFILE=banner_files\\loop.mp3", "STR_BGIMAGE0=banner_files\\sky.jpg",
                           "STR_BGIMAGE3=banner_files\\sky.jpg", "STR_BGIMAGE4=banner_files\\sky.jpg",
                           "BGMOVIE_PARAM_STR_VALUE1_1=banner_files\\pattern.gif",
                           "DYNAMICTEXTS_STR_IMAGEFILE1=banner_files\\sky_1.jpg"})
    EXPECT_NE(Text.find(std::string(Line) + "\r\n"), std::string::npos) << Line;
  EXPECT_EQ(test::ReadText(Media + "/sky.jpg"), "data of image/sky.jpg");
  EXPECT_EQ(test::ReadText(Media + "/sky_1.jpg"), "another sky");
  size_t Files = std::distance(fs::directory_iterator(Media), fs::directory_iterator());
  // sea.png is named by background image 1 and by snow's Bg.Flake yet copied once, giving seven
  // files.
  EXPECT_EQ(Files, 7u);  // loop, sky, sea, star, pattern, sky_1, intro

  // Load the saved project and save it again in place: the copies stay whole.
  auto Loaded = LoadProject(U(Temp.Path("banner.ini")), Catalogue);
  ASSERT_TRUE(Loaded);
  // With SAVEIMAGES=1 the copy path resolves against the project folder.
  EXPECT_EQ(Loaded->Items[1]->ImageFile, Stored(Media + "/sky_1.jpg"));
  // Saving in place copies each file onto itself; the contents and the text must stay the same.
  EXPECT_EQ(FirstDifference(SaveText(*Loaded, true, "banner.ini"), Text), "");
  EXPECT_EQ(test::ReadText(Media + "/sky.jpg"), "data of image/sky.jpg");
  EXPECT_EQ(test::ReadText(Media + "/sky_1.jpg"), "another sky");
}

// A project written on Windows may name a media file in another case than
// the file has: saved with its media, the file is copied under its own name.
TEST_F(ProjectFileTest, SavingWithMediaCopiesAFileNamedInAnotherCase) {
  TBannerProject P;
  P.BgImage = true;
  auto Image = std::make_unique<TBackgroundImage>();
  // The program's file is image/sky.jpg; this name differs only in case.
  Image->FileName = InProgram(u"IMAGE\\Sky.JPG");
  P.BgImages.push_back(std::move(Image));
  const std::string Text = SaveText(P, true);
  // The copy takes the file's own name, sky.jpg, and goes to p_files after the project name p.ini.
  EXPECT_NE(Text.find("\r\nSTR_BGIMAGE0=p_files\\sky.jpg\r\n"), std::string::npos) << Text;
  EXPECT_EQ(test::ReadText(Temp.Path("p_files/sky.jpg")), "data of image/sky.jpg");
}

TEST_F(ProjectFileTest, AMissingMediaFileKeepsItsOwnPath) {
  TBannerProject P;
  auto Missing = std::make_unique<TBackgroundImage>();
  Missing->FileName = Stored(Program + "/image/missing.jpg");
  P.BgImages.push_back(std::move(Missing));
  std::string Text = SaveText(P, true, "banner.ini");
  // An absolute path inside the program folder is written relative to it, not copied, when the
  // file is missing.
  EXPECT_NE(Text.find("STR_BGIMAGE0=image\\missing.jpg\r\n"), std::string::npos);
}

TEST_F(ProjectFileTest, ASoundFileMissingAtSaveTimeKeepsTheChoiceAndThePath) {
  TBannerProject P;
  P.Sound = true;
  // Outside the program folder and missing, so this absolute path is kept as is in both save
  // modes.
  P.SoundFile = Stored(Temp.Path("away/loop.mp3"));
  for (const bool SaveImages : {false, true}) {
    const std::string Text = SaveText(P, SaveImages, "sound.ini");
    EXPECT_NE(Text.find("\r\nB_SOUND=1\r\n"), std::string::npos) << SaveImages;
    EXPECT_NE(Text.find("\r\nSTR_SOUNDFILE=" + Utf16ToUtf8(P.SoundFile) + "\r\n"), std::string::npos) << Text;
    auto Loaded = LoadProject(U(Temp.Path("sound.ini")), Catalogue);
    ASSERT_TRUE(Loaded);
    EXPECT_TRUE(Loaded->Sound);
    EXPECT_EQ(Loaded->SoundFile, P.SoundFile);
  }
}

// A folder where a copy would go is not the project's: it stays, and the
// copy takes a free name. (Copies that fail keep the old project: see
// project_save_test.cpp.)
TEST_F(ProjectFileTest, AFolderWhereACopyWouldGoStaysAndTheCopyTakesAFreeName) {
  test::WriteText(Temp.Path("old.ini"), "old project");
  // A folder stands where the sound copy would go.
  fs::create_directories(Temp.Path("old_files/loop.mp3"));
  TBannerProject P;
  P.Sound = true;
  // A relative path, resolved against the program folder.
  P.SoundFile = u"sound\\loop.mp3";
  SaveProject(P, Catalogue, U(Temp.Path("old.ini")), true);
  EXPECT_TRUE(fs::is_directory(Temp.Path("old_files/loop.mp3")));
  EXPECT_EQ(test::ReadText(Temp.Path("old_files/loop_1.mp3")), "data of sound/loop.mp3");
  EXPECT_NE(test::ReadText(Temp.Path("old.ini")).find("\r\nSTR_SOUNDFILE=old_files\\loop_1.mp3\r\n"), std::string::npos);
}

// Runs Save in a child whose files may not grow past 1 KiB (SIGXFSZ ignored,
// so writes fail with EFBIG). 0: Save raised ELumivoxError naming FileName;
// 1: it returned; 2: another exception.
int SaveUnderFileSizeLimit(const std::function<void()>& Save, const std::string& FileName) {
  pid_t Pid = fork();
  if (Pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit Limit{1024, 1024};
    setrlimit(RLIMIT_FSIZE, &Limit);
    try {
      Save();
    } catch (const ELumivoxError& E) {
      // _exit ends the child without running exit handlers or gtest teardown inherited from the
      // parent.
      _exit(std::string(E.what()).find(FileName) != std::string::npos ? 0 : 3);
    } catch (...) {
      _exit(2);
    }
    _exit(1);
  }
  int Status = 0;
  if (Pid < 0 || waitpid(Pid, &Status, 0) != Pid || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

TEST_F(ProjectFileTest, AFailedWriteKeepsTheOldProjectAndLeavesNoTemporaryFile) {
  fs::create_directories(Temp.Path("save"));
  std::string File = Temp.Path("save/project.ini");
  test::WriteText(File, "the old project");
  // More than the 1 KiB limit, so writing the project text fails.
  auto P = FullProject(Catalogue);  // several kilobytes
  // The error must name the project file.
  EXPECT_EQ(SaveUnderFileSizeLimit([&] { SaveProject(*P, Catalogue, U(File), false); }, File), 0);
  EXPECT_EQ(test::ReadText(File), "the old project");
  size_t Entries = std::distance(fs::directory_iterator(Temp.Path("save")), fs::directory_iterator());
  // Only the old project remains in the folder, so no temporary file is left behind.
  EXPECT_EQ(Entries, 1u);
}

TEST_F(ProjectFileTest, AFailedMediaCopyKeepsTheOldCopyWholeAndLeavesNoTemporaryFile) {
  // Saved once with its media; then the picture changes and grows.
  TBannerProject P;
  auto Image = std::make_unique<TBackgroundImage>();
  Image->FileName = u"image\\sky.jpg";
  P.BgImages.push_back(std::move(Image));
  const std::string File = Temp.Path("banner.ini");
  const std::string Copy = Temp.Path("banner_files/sky.jpg");
  SaveProject(P, Catalogue, U(File), true);
  const std::string OldProject = test::ReadText(File);
  ASSERT_EQ(test::ReadText(Copy), "data of image/sky.jpg");
  // 8192 bytes exceeds the 1 KiB limit, so the second save fails while copying the picture.
  test::WriteText(Program + "/image/sky.jpg", std::string(8192, 'n'));
  // Here the error must name the copy's path.
  EXPECT_EQ(SaveUnderFileSizeLimit([&] { SaveProject(P, Catalogue, U(File), true); }, Copy), 0);
  EXPECT_EQ(test::ReadText(Copy), "data of image/sky.jpg");
  EXPECT_EQ(test::ReadText(File), OldProject);
  size_t Entries = std::distance(fs::directory_iterator(Temp.Path("banner_files")), fs::directory_iterator());
  // banner_files holds only the old copy, so no partial or temporary file is left.
  EXPECT_EQ(Entries, 1u);
}

TEST_F(ProjectFileTest, NonAsciiFileNamesAndValuesStayUtf8) {
  fs::create_directories(Temp.Path("Bilder \u00e4"));
  test::WriteText(Temp.Path("Bilder \u00e4/\u00f6l.jpg"), "x");
  TBannerProject P;
  auto Image = std::make_unique<TBackgroundImage>();
  Image->FileName = Stored(Temp.Path("Bilder \u00e4/\u00f6l.jpg"));
  P.BgImages.push_back(std::move(Image));
  P.UrlOnClickAddress = u"http://example.com/\u00fc";
  // The media folder is named after the project file, "Projekt ü_files".
  std::string Text = SaveText(P, true, "Projekt \u00fc.ini");
  // Non-ASCII names are written as UTF-8 in the file.
  EXPECT_NE(Text.find("STR_BGIMAGE0=Projekt \u00fc_files\\\u00f6l.jpg\r\n"), std::string::npos);
  EXPECT_NE(Text.find("STR_URLONCLICK=http://example.com/\u00fc\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(Temp.Path("Projekt \u00fc_files/\u00f6l.jpg")));
  auto Loaded = LoadProject(U(Temp.Path("Projekt \u00fc.ini")), Catalogue);
  ASSERT_TRUE(Loaded);
  EXPECT_EQ(Loaded->UrlOnClickAddress, u"http://example.com/\u00fc");
}

}  // namespace
}  // namespace lumivox
