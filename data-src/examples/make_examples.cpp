// lumivox-make-examples PROGRAM_FOLDER MEDIA_FOLDER OUT_FOLDER
//
// Writes the example projects that ship in data/examples: each is built as
// a project in memory with the templates of PROGRAM_FOLDER (the built
// program folder, with its templates and clip art), the sample media of
// MEDIA_FOLDER (data-src/media/samples) and saved by SaveProject with its
// media, so every file it uses sits in "<name>_files" beside it. Run it
// after the templates or the media change and commit what it writes:
//
//   build/tools/lumivox-make-examples build/app data-src/media/samples data/examples
//
// A template kind the catalogue does not hold yet is left out with a
// warning, so the examples can be written before every kind exists.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "swf/codepage.h"

namespace {

using namespace lumivox;
namespace fs = std::filesystem;

struct TPaths {
  fs::path Program;
  fs::path Media;
  fs::path Out;
};

std::u16string U16(const std::string& Text) { return Utf8ToUtf16(Text); }
std::u16string PathText(const fs::path& Path) { return U16(fs::absolute(Path).lexically_normal().string()); }

TColor Rgb(uint32_t V) { return MakeColor(V >> 16 & 0xFF, V >> 8 & 0xFF, V & 0xFF); }

std::u16string ColourText(uint32_t V) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%06X", V & 0xFFFFFF);
  return U16(Text);
}

// One example under construction: the project and the catalogue whose
// background, controller and preloader entries hold its values.
class TExample {
public:
  TExample(const TPaths& APaths, std::string AName) : Paths(APaths), Name(std::move(AName)) {
    Catalogue.Scan(Paths.Program);
  }

  TBannerProject Project;

  // The template of a kind by theme and name; the kind's first template when
  // that one is missing; null (with a warning) when the kind has none.
  TEffectTemplate* Pick(TTemplateKind Kind, const std::string& Theme, const std::string& File) {
    if (TEffectTemplate* T = Catalogue.FindTemplate(Kind, U16(Theme), U16(File))) return T;
    TEffectTemplate* First = Catalogue.FirstTemplate(Kind);
    std::fprintf(stderr, "%s: no template %s/%s%s\n", Name.c_str(), Theme.c_str(), File.c_str(),
                 First ? ", the first of its kind instead" : ", left out");
    return First;
  }

  static void Set(TEffectTemplate* T, const std::string& Param, const std::u16string& Value) {
    if (!T) return;
    for (TTemplateParam& P : T->Params) {
      if (P.Name == U16(Param)) {
        P.Value = Value;
        return;
      }
    }
    std::fprintf(stderr, "warning: the template has no parameter %s\n", Param.c_str());
  }

  // A background effect row with the given values.
  TEffectTemplate* AddBackground(const std::string& Theme, const std::string& File,
                                 const std::vector<std::pair<std::string, std::u16string>>& Values = {}) {
    TEffectTemplate* T = Pick(TTemplateKind::Background, Theme, File);
    if (!T) return nullptr;
    for (const auto& [Param, Value] : Values) Set(T, Param, Value);
    Project.BgEffectRows.push_back({T->Theme, T->Template});
    Project.AddBgEffect = true;
    Project.BgEffectMultiple = Project.BgEffectRows.size() > 1;
    return T;
  }

  TBackgroundImage& AddBackgroundFile(const fs::path& File, int32_t Position) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = PathText(File);
    Image->Position = Position;
    TBackgroundImage& Added = *Image;
    Project.BgImages.push_back(std::move(Image));
    Project.BgImage = true;
    return Added;
  }

  TFontFormat& Style(const std::string& StyleName, int Size, uint32_t Begin, bool Bold = false) {
    TFontFormat& F = StyleName == "default" ? *Project.FontStyles.front() : Project.AddFontFormat(U16(StyleName));
    F.FontName = u"DejaVu Sans";
    F.Size = Size;
    F.Bold = Bold;
    F.FillStyle = FillStyleSolid;
    F.FillBegin = Rgb(Begin);
    return F;
  }

  // A text item of one or more lines in one style, centred on the stage
  // (moved by Dx, Dy), with the text effect Theme/File.
  TStageItem* AddText(const std::vector<std::string>& Lines, const std::string& StyleName, const std::string& Theme,
                      const std::string& File, int Dx = 0, int Dy = 0) {
    TEffectTemplate* T = Pick(TTemplateKind::Text, Theme, File);
    if (!T) return nullptr;
    const TFontFormat& F = Project.FontFormatByName(U16(StyleName));
    int Widest = 0;
    std::u16string Xml = u"<Txt.StrFormatedText>";
    for (const std::string& Line : Lines) {
      Widest = std::max(Widest, Project.TextWidth(U16(Line)) * F.Size / Project.FontStyles.front()->Size);
      Xml += u"<Txt.StrLine><StrText format=\"" + F.Name + u"\">" + EscapeXmlText(U16(Line)) +
             u"</StrText></Txt.StrLine>";
    }
    Xml += u"</Txt.StrFormatedText>";
    auto Item = NewStageItem(Widest, false);
    Item->FormattedText = Xml;
    Item->Effect = CloneTemplate(T);
    Item->HorzAdjust += Dx;
    Item->VertAdjust = -static_cast<int32_t>(Lines.size()) * F.Size * 6 / 10 + Dy;
    Project.Items.push_back(std::move(Item));
    return Project.Items.back().get();
  }

  // An image or SWF item at (Left, Top) (centred when Left is negative).
  TStageItem* AddImage(const fs::path& File, const std::string& Theme, const std::string& EffectFile, int Left,
                       int Top, int Scale = 100) {
    auto Item = NewStageItem(0, true);
    Item->ImageFile = PathText(File);
    Item->ImagePosSize = Left < 0 ? ImagePosCentre : ImagePosCustom;
    Item->ImageLeft = std::max(0, Left);
    Item->ImageTop = Top;
    Item->ImageScale = Scale;
    if (!Item->IsSwf()) {
      TEffectTemplate* T = Pick(TTemplateKind::Image, Theme, EffectFile);
      if (!T) return nullptr;
      Item->Effect = CloneTemplate(T);
    }
    Project.Items.push_back(std::move(Item));
    return Project.Items.back().get();
  }

  void Sound(const fs::path& File, bool Controller, const std::string& ControllerFile, uint32_t Colour) {
    Project.Sound = true;
    Project.SoundFile = PathText(File);
    Project.SoundLoop = true;
    Project.SoundLoopCount = 99;
    if (!Controller) return;
    TEffectTemplate* T = Pick(TTemplateKind::SoundController, "", ControllerFile);
    if (!T) return;
    Set(T, "Bg.Color", ColourText(Colour));
    Project.SoundController = true;
    Project.SoundControllerName = T->Template;
    Project.SoundAutoStart = true;
  }

  void Preloader(const std::string& File, uint32_t Colour, uint32_t Backing) {
    TEffectTemplate* T = Pick(TTemplateKind::Preloader, "", File);
    if (!T) return;
    Set(T, "Bg.Color", ColourText(Colour));
    Set(T, "Bg.BgColor", ColourText(Backing));
    Project.Preloader = true;
    Project.PreloaderName = T->Template;
  }

  void Save() {
    fs::create_directories(Paths.Out);
    const fs::path File = Paths.Out / (Name + ".ini");
    fs::remove_all(Paths.Out / (Name + "_files"));
    SaveProject(Project, Catalogue, PathText(File), true);
    std::printf("wrote %s\n", File.string().c_str());
  }

private:
  const TPaths& Paths;
  std::string Name;
  TTemplateCatalogue Catalogue;
};

float Seconds(double S) { return static_cast<float>(S); }

// Night sky with snow, a greeting in timed mode, a tune with its controller,
// two loops and then the page behind the close link.
void SeasonsGreetings(const TPaths& P) {
  TExample E(P, "Seasons Greetings");
  TBannerProject& B = E.Project;
  B.Width = 400;
  B.Height = 300;
  B.FrameRate = 24;
  B.BgColorType = BgColorGradient;
  B.GradientStart = Rgb(0x0B1026);
  B.GradientEnd = Rgb(0x2B3A78);
  B.LinearRotation = 90;
  E.AddBackground("Festive", "Twinkling Stars.swf", {{"Bg.Sky", u"false"}, {"Bg.Count", u"60"}});
  E.AddBackground("Nature", "Snow.swf", {{"Bg.Count", u"70"}});
  E.Style("default", 22, 0xE8F1FF);
  E.Style("title", 32, 0xFFD166, true);
  TStageItem* Title = E.AddText({"Season's Greetings"}, "title", "Fancy", "Glow In.swf", 0, -60);
  if (Title) Title->StaticText = true;
  if (auto* I = E.AddText({"Peace and joy", "to you and yours"}, "default", "Basic", "Fade In Out.swf", 0, 30)) {
    I->StageEnter = Seconds(0.5);
    I->StageDuration = Seconds(3);
  }
  if (auto* I = E.AddText({"from all of us"}, "default", "Motion", "Wave.swf", 0, 100)) {
    I->StageEnter = Seconds(1.5);
    I->StageDuration = Seconds(2.5);
  }
  E.Sound(P.Media / "tune.mp3", true, "Speaker.swf", 0xFFD166);
  B.SoundControllerLeft = 360;
  B.SoundControllerTop = 10;
  B.DisplayOneByOne = false;
  B.Loop = true;
  B.LoopCount = 2;
  B.UrlOnClose = true;
  B.UrlOnCloseKind = UrlKindAddress;
  B.UrlOnCloseAddress = u"https://example.com/greetings";
  B.UrlOnCloseTarget = u"_blank";
  E.Save();
}

// A summer offer over a photo with waves: texts one by one, the badge as an
// image item, the click goes to clickTAG, looping for ever.
void SummerSale(const TPaths& P) {
  TExample E(P, "Summer Sale");
  TBannerProject& B = E.Project;
  B.Width = 300;
  B.Height = 250;
  B.FrameRate = 24;
  B.BgColorType = BgColorSolid;
  B.SolidColor = Rgb(0x1E5AA8);
  E.AddBackgroundFile(P.Media / "sunset.jpg", BgPositionStretch);
  E.AddBackground("Light", "Soft Waves.swf", {{"Bg.Height", u"35"}});
  E.Style("default", 20, 0xFFFFFF, true);
  E.Style("big", 34, 0xFFE066, true);
  if (auto* I = E.AddText({"Summer Sale"}, "big", "Motion", "Drop Bounce.swf", 0, -20)) I->StageDuration = Seconds(1.5);
  if (auto* I = E.AddText({"up to 50% off"}, "default", "Basic", "Zoom In Out.swf", 0, -20)) {
    I->RemovePrev = true;
    I->StageDuration = Seconds(1.5);
  }
  if (auto* I = E.AddImage(P.Media / "badge.png", "Motion", "Drop Bounce.swf", 70, 45, 80)) {
    I->RemovePrev = true;
    I->StageDuration = Seconds(1.5);
  }
  if (auto* I = E.AddText({"Shop now"}, "big", "Fancy", "Flip.swf", 0, 0)) {
    I->RemovePrev = true;
    I->StageDuration = Seconds(2);
  }
  B.DisplayOneByOne = true;
  B.Loop = false;
  B.UrlOnClick = true;
  B.UrlOnClickKind = UrlKindClickTag;
  B.UrlOnClickTarget = u"_blank";
  E.Save();
}

// A party invitation: a clip-art background SWF under confetti, a balloon
// SWF item, a preloader, a WAV tune with its controller, three loops.
void PartyInvitation(const TPaths& P) {
  TExample E(P, "Party Invitation");
  TBannerProject& B = E.Project;
  B.Width = 400;
  B.Height = 200;
  B.FrameRate = 20;
  B.BgColorType = BgColorGradient;
  B.GradientStart = Rgb(0x5B2A86);
  B.GradientEnd = Rgb(0xE85D75);
  B.LinearRotation = 0;
  // The sparkles twice their size in the middle of the card.
  TBackgroundImage& Sparkles = E.AddBackgroundFile(P.Program / "resources" / "Festive" / "Sparkles.swf", BgPositionCustom);
  Sparkles.Left = 100;
  Sparkles.XScale = Sparkles.YScale = 200;
  E.AddBackground("Festive", "Confetti.swf");
  E.Style("default", 20, 0xFFFFFF);
  E.Style("party", 36, 0xFFE066, true);
  if (auto* I = E.AddText({"You're invited!"}, "party", "Fancy", "Scatter Gather.swf", -30, -40)) {
    I->StageDuration = Seconds(2);
    I->KeepText = true;
  }
  if (auto* I = E.AddText({"Saturday, 8 pm"}, "default", "Motion", "Fly In.swf", -30, 30)) {
    I->StageEnter = Seconds(1);
    I->StageDuration = Seconds(2.5);
  }
  if (auto* I = E.AddImage(P.Program / "resources" / "Festive" / "Balloon.swf", "", "", 300, 40)) {
    I->StageEnter = Seconds(0.5);
    I->StageDuration = Seconds(3);
  }
  E.Preloader("Progress Bar.swf", 0xFFE066, 0x5B2A86);
  E.Sound(P.Media / "tune.wav", true, "Equalizer.swf", 0xFFFFFF);
  B.SoundControllerLeft = 8;
  B.SoundControllerTop = 8;
  B.DisplayOneByOne = false;
  B.Loop = true;
  B.LoopCount = 3;
  B.Border = true;
  B.BorderSize = 2;
  B.BorderColor = Rgb(0xFFE066);
  E.Save();
}

// The user's own photos as a slideshow, a static caption, a sticker as an
// image item and a click on the banner that opens a page.
void PhotoAlbum(const TPaths& P) {
  TExample E(P, "Photo Album");
  TBannerProject& B = E.Project;
  B.Width = 480;
  B.Height = 320;
  B.FrameRate = 24;
  B.BgColorType = BgColorSolid;
  B.SolidColor = Rgb(0x202020);
  E.AddBackground("Pictures", "Slideshow.swf",
                  {{"Bg.SlidePicture1", PathText(P.Media / "hills.jpg")},
                   {"Bg.SlidePicture2", PathText(P.Media / "sunset.jpg")},
                   {"Bg.SlidePicture3", PathText(P.Media / "stripes.gif")},
                   {"Bg.StayTime", u"2"}});
  E.Style("default", 26, 0xFFFFFF, true);
  if (auto* I = E.AddText({"Our summer"}, "default", "Basic", "Slide Lines.swf", 0, 110)) I->StaticText = true;
  E.Style("small", 18, 0xFFF3B0);
  if (auto* I = E.AddText({"Click for the whole album"}, "small", "Motion", "Fly In.swf", 0, -120)) {
    I->StageEnter = Seconds(2);
    I->StageDuration = Seconds(3);
  }
  if (auto* I = E.AddImage(P.Media / "sticker.bmp", "Reveal", "Iris.swf", 16, 16, 60)) {
    I->StageEnter = Seconds(1);
    I->StageDuration = Seconds(4);
  }
  B.DisplayOneByOne = false;
  B.Loop = false;
  B.UrlOnClick = true;
  B.UrlOnClickKind = UrlKindAddress;
  B.UrlOnClickAddress = u"https://example.com/album";
  B.UrlOnClickTarget = u"_self";
  E.Save();
}

// A round valentine card with hearts and glowing lights, a heart SWF as a
// static item, a preloader and the close link after one pass.
void Valentine(const TPaths& P) {
  TExample E(P, "Valentine");
  TBannerProject& B = E.Project;
  B.Width = 300;
  B.Height = 300;
  B.FrameRate = 24;
  B.Shape = StageShapeCircle;
  B.BgColorType = BgColorGradient;
  B.GradientStyle = GradientRadial;
  B.GradientStart = Rgb(0xFFD6E0);
  B.GradientEnd = Rgb(0xC2185B);
  B.RadialRadius = 120;
  B.Border = true;
  B.BorderSize = 4;
  B.BorderColor = Rgb(0xFFFFFF);
  E.AddBackground("Light", "Glowing Orbs.swf", {{"Bg.Count", u"10"}});
  E.AddBackground("Festive", "Falling Hearts.swf", {{"Bg.Direction", u"Rise"}});
  if (auto* I = E.AddImage(P.Program / "resources" / "Shapes" / "Beating Heart.swf", "", "", 110, 30)) {
    I->StaticText = true;
  }
  E.Style("default", 24, 0xFFFFFF, true);
  if (auto* I = E.AddText({"Be mine"}, "default", "Motion", "Spin.swf", 0, 30)) I->StageDuration = Seconds(2);
  if (auto* I = E.AddText({"forever"}, "default", "Fancy", "Random Letters.swf", 0, 70)) {
    I->StageEnter = Seconds(1);
    I->StageDuration = Seconds(2);
  }
  E.Preloader("Spinning Dots.swf", 0xFFFFFF, 0xC2185B);
  B.DisplayOneByOne = false;
  B.Loop = true;
  B.LoopCount = 1;
  B.UrlOnClose = true;
  B.UrlOnCloseKind = UrlKindClickTag;
  B.UrlOnCloseTarget = u"_blank";
  E.Save();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lumivox-make-examples PROGRAM_FOLDER MEDIA_FOLDER OUT_FOLDER\n");
    return 2;
  }
  try {
    const TPaths Paths{fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3])};
    SetProgramFolder(PathText(Paths.Program) + u"/");
    const std::vector<std::function<void(const TPaths&)>> Examples = {SeasonsGreetings, SummerSale, PartyInvitation,
                                                                       PhotoAlbum, Valentine};
    for (const auto& Make : Examples) Make(Paths);
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "lumivox-make-examples: %s\n", Error.what());
    return 1;
  }
  return 0;
}
