// Speed of the banner composition, each beside a baseline measured in the
// same run (the "x_" counters are the ratios):
// - instantiating a 40 KB text template for a 2,000-character text against
//   reading and writing that template with the SWF layer alone;
// - covering a 3,000 x 2,000 JPEG photograph to 728 x 90 and to 1920 x 1080
//   and encoding it, medians against Pillow's resize(LANCZOS) and JPEG save
//   of the same picture, decoded whole and decoded reduced (Image.draft);
// - composing a banner of 10 text and image items, 2 background effects, a
//   background picture, sound and a preloader (the preview recomposes after
//   every edit) against the SWF layer reading and writing the template files
//   that banner uses;
// - composing a banner of 10 text items in mixed scripts (shaped, with
//   fall-back faces) against the same banner with Latin text of the same
//   lengths.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "compose/compose_movie.h"
#include "compose/effect_template.h"
#include "compose/file_paths.h"
#include "compose/font_format.h"
#include "compose/picture.h"
#include "compose/stage_item.h"
#include "compose/template_instance.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "swf/codepage.h"
#include "swf/stream_reader.h"

namespace {

using namespace lumivox;
using Clock = std::chrono::steady_clock;

const std::string Photo = "/usr/libexec/installed-tests/gdk-pixbuf/issue70.jpg";  // 3,120 x 4,208

// A program folder of templates and media, made once.
struct TBenchFolder {
  std::filesystem::path Root;
  TBenchFolder() {
    Root = std::filesystem::temp_directory_path() / ("lumivox-compose-bench-" + std::to_string(getpid()));
    for (const char* Sub : {"text/t", "image/t", "background/t", "preloader", "audio", "media"}) {
      std::filesystem::create_directories(Root / Sub);
    }
    SetProgramFolder(Utf8ToUtf16(Root.string() + "/"));
    WriteTemplate("text/t/big.swf", 1900, "");
    WriteTemplate("image/t/img.swf", 300, "Img");
    WriteTemplate("background/t/bg.swf", 300, "Bg.Picture");
    WriteTemplate("preloader/pl.swf", 100, "");
    QImage Picture(Photo.c_str());
    Picture.copy(0, 0, 3000, 2000).save((Root / "media/photo.jpg").c_str(), "JPEG", 90);
    Picture.scaled(160, 120).save((Root / "media/small.jpg").c_str(), "JPEG", 90);
    Picture.scaled(800, 600).save((Root / "media/back.jpg").c_str(), "JPEG", 90);
    WriteWav(Root / "media/sound.wav");
  }
  ~TBenchFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(Root, Ec);
  }
  std::string Path(const std::string& Name) const { return (Root / Name).string(); }

  // A template of Actions scripted statements (about 20 bytes each) and, with
  // a placeholder name, a bitmap and sprite of that name.
  void WriteTemplate(const std::string& Name, int Actions, const std::string& Placeholder) {
    TFlashMovie M(0, 0, 300 * 20, 250 * 20, 24);
    M.SetVersion(8);
    M.SetUsePixels(true);
    if (!Placeholder.empty()) {
      QImage Dot(16, 16, QImage::Format_RGBA8888_Premultiplied);
      Dot.fill(Qt::green);
      TFlashImage* Image = AddPictureImage(M, Dot, 90);
      const std::string Base = Placeholder == "Img" ? "Img_Image" : Placeholder + "_Image";
      M.ExportAsset(Base, Image->CharacterId);
      TFlashShape* Shape = M.AddRectangle(0, 0, 300, 250);
      Shape->SetImageFill(*Image, 1);
      TFlashSprite* Sprite = M.AddSprite(Shape);
      M.ExportAsset(Placeholder == "Img" ? "Img_ImageMovie" : Placeholder, Sprite->CharacterId);
      if (Placeholder != "Img") M.PlaceObject(Sprite, 1)->SetName(Placeholder);
    }
    for (int I = 0; I < 20; ++I) M.AddRectangle(I, I, 100 + I, 50 + I)->SetSolidColor(0x00336699u);
    TFlashActionScript& S = M.FrameScript();
    for (int I = 0; I < Actions; ++I) {
      S.Push({std::string("value") + std::to_string(I % 97), 1.5 * I});
      S.SetVariable();
    }
    M.ShowFrame();
    M.FrameScript().Stop();
    M.ShowFrame();
    M.BuildBodyStream();
    M.SaveToFile(Path(Name));
  }

  static void WriteWav(const std::filesystem::path& File) {
    const uint32_t Samples = 22050, Bytes = Samples * 2;
    std::vector<uint8_t> W;
    const auto U32 = [&](uint32_t V) { for (int I = 0; I < 4; ++I) W.push_back(static_cast<uint8_t>(V >> (8 * I))); };
    const auto U16 = [&](uint16_t V) { W.push_back(static_cast<uint8_t>(V)); W.push_back(static_cast<uint8_t>(V >> 8)); };
    for (char C : std::string("RIFF")) W.push_back(static_cast<uint8_t>(C));
    U32(36 + Bytes);
    for (char C : std::string("WAVEfmt ")) W.push_back(static_cast<uint8_t>(C));
    U32(16); U16(1); U16(1); U32(22050); U32(44100); U16(2); U16(16);
    for (char C : std::string("data")) W.push_back(static_cast<uint8_t>(C));
    U32(Bytes);
    for (uint32_t I = 0; I < Samples; ++I) U16(static_cast<uint16_t>((I * 37) & 0x3FFF));
    FILE* F = std::fopen(File.c_str(), "wb");
    std::fwrite(W.data(), 1, W.size(), F);
    std::fclose(F);
  }
};

TBenchFolder& Folder() {
  static TBenchFolder F;
  return F;
}

template <class F>
double MedianSeconds(F&& Run, int Runs) {
  std::vector<double> Times;
  for (int I = 0; I < Runs; ++I) {
    const auto Start = Clock::now();
    Run();
    Times.push_back(std::chrono::duration<double>(Clock::now() - Start).count());
  }
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() / 2];
}

// The SWF layer alone: read with actions parsed, write back.
void ReadAndWrite(const std::string& File) {
  TSWFStreamReader Reader(File);
  Reader.ParseTags(true, true);
  Reader.BuildBodyStream();
  TMemoryStream Out;
  Reader.SaveToStream(Out);
  benchmark::DoNotOptimize(Out.GetSize());
}

std::unique_ptr<TEffectTemplate> Template(const std::u16string& Theme, const std::u16string& File,
                                          std::vector<TTemplateParam> Params = {}) {
  auto T = std::make_unique<TEffectTemplate>();
  T->Theme = Theme;
  T->Template = File;
  T->Params = std::move(Params);
  return T;
}

TTemplateParam Param(const std::u16string& Name, const std::u16string& Type, const std::u16string& Value) {
  TTemplateParam P;
  P.Name = Name;
  P.ParamType = Type;
  P.Value = P.DefaultValue = Value;
  return P;
}

// A banner with its records.
struct TBanner {
  TProjectSnapshot Snapshot;
  std::vector<std::unique_ptr<TStageItem>> Items;
  std::vector<std::unique_ptr<TEffectTemplate>> Templates;
  std::unique_ptr<TFontFormat> Style = NewFontFormat(u"default");
  TBackgroundImage Back;

  TBanner() {
    TProjectSnapshot& S = Snapshot;
    S.Width = 728;
    S.Height = 90;
    S.FrameRate = 24;
    S.JpegQuality = 80;
    S.BgColorType = BgColorSolid;
    S.FontStyles.push_back(Style.get());
    S.FontXml = u"<Txt.Font></Txt.Font>";
  }
  TStageItem* AddText(const std::u16string& Text) {
    Templates.push_back(Template(u"t", u"big.swf", {Param(u"Txt.Speed", u"integer", u"5")}));
    auto Item = NewStageItem(0, false);
    Item->FormattedText = u"<Txt.StrFormatedText><Txt.StrLine><StrText format=\"default\">" + Text +
                          u"</StrText></Txt.StrLine></Txt.StrFormatedText>";
    Item->Effect = CloneTemplate(Templates.back().get());
    Items.push_back(std::move(Item));
    Snapshot.Items.push_back(Items.back().get());
    return Items.back().get();
  }
  void AddImage() {
    Templates.push_back(Template(u"t", u"img.swf", {Param(u"Img.EffectName", u"const", u"Img")}));
    auto Item = NewStageItem(0, true);
    Item->ImageFile = u"media\\small.jpg";
    Item->Effect = CloneTemplate(Templates.back().get());
    Items.push_back(std::move(Item));
    Snapshot.Items.push_back(Items.back().get());
  }
};

void BM_InstantiateTextTemplate(benchmark::State& State) {
  Folder();
  TBanner B;
  B.AddText(std::u16string(2000, u'x'));
  const std::string File = Folder().Path("text/t/big.swf");
  const double Baseline = MedianSeconds([&] { ReadAndWrite(File); }, 21);
  double Ours = 0;
  int64_t Runs = 0;
  for (auto _ : State) {
    const auto Start = Clock::now();
    auto Movie = BuildTextEffectMovie(B.Snapshot, 0, "");
    TMemoryStream Out;
    Movie->SaveToStream(Out);
    benchmark::DoNotOptimize(Out.GetSize());
    Ours += std::chrono::duration<double>(Clock::now() - Start).count();
    ++Runs;
  }
  State.counters["template_kb"] = static_cast<double>(std::filesystem::file_size(File)) / 1024.0;
  State.counters["baseline_ms"] = Baseline * 1000;
  State.counters["x_baseline"] = Ours / static_cast<double>(Runs) / Baseline;
}
BENCHMARK(BM_InstantiateTextTemplate)->Unit(benchmark::kMillisecond);

// Pillow's median seconds for the same covering, timed inside its own
// process (its start-up left out): decoded whole, or reduced first by the
// decoder (Image.draft).
double PillowCover(const std::string& File, int Width, int Height, bool Draft) {
  const std::string Command = "/usr/bin/python3 '" + std::string(LUMIVOX_SOURCE_DIR) +
                              "/tests/compose/scripts/pillow_pictures.py' " + (Draft ? "time-cover-draft" : "time-cover") +
                              " '" + File + "' " + std::to_string(Width) + " " + std::to_string(Height) + " 80 15";
  double Seconds = 0;
  if (FILE* P = popen(Command.c_str(), "r")) {
    char Buf[64] = {};
    if (fgets(Buf, sizeof(Buf), P)) Seconds = std::atof(Buf);
    pclose(P);
  }
  return Seconds;
}

// Covering the photograph as a first preview does (nothing kept from an
// earlier one): decoding, resampling, encoding as JPEG into a movie.
void CoverPhoto(benchmark::State& State, int Width, int Height) {
  const std::string File = Folder().Path("media/photo.jpg");
  const double Resize = PillowCover(File, Width, Height, false);
  const double Draft = PillowCover(File, Width, Height, true);
  std::vector<double> Times;
  for (auto _ : State) {
    const auto Start = Clock::now();
    TFlashMovie M(0, 0, Width * 20, Height * 20, 24);
    benchmark::DoNotOptimize(AddPictureImage(M, LoadCoveringPicture(File, Width, Height), 80));
    Times.push_back(std::chrono::duration<double>(Clock::now() - Start).count());
  }
  std::sort(Times.begin(), Times.end());
  const double Ours = Times[Times.size() / 2];
  State.counters["ours_ms"] = Ours * 1000;
  State.counters["pillow_resize_ms"] = Resize * 1000;
  State.counters["pillow_draft_ms"] = Draft * 1000;
  if (Resize > 0) State.counters["x_pillow_resize"] = Ours / Resize;
  if (Draft > 0) State.counters["x_pillow_draft"] = Ours / Draft;
}

void BM_CoverPhotoTo728x90(benchmark::State& State) { CoverPhoto(State, 728, 90); }
BENCHMARK(BM_CoverPhotoTo728x90)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CoverPhotoTo1920x1080(benchmark::State& State) { CoverPhoto(State, 1920, 1080); }
BENCHMARK(BM_CoverPhotoTo1920x1080)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ComposeBanner(benchmark::State& State) {
  Folder();
  TBanner B;
  for (int I = 0; I < 5; ++I) {
    B.AddText(u"Item " + Utf8ToUtf16(std::to_string(I)) + u": fifty characters of text in one line here")
        ->StageEnter = static_cast<float>(I);
    B.AddImage();
  }
  for (int I = 0; I < 2; ++I) {
    B.Templates.push_back(Template(u"t", u"bg.swf", {Param(u"Bg.Picture", u"imagefile", u"media\\back.jpg")}));
    B.Snapshot.BgEffects.push_back(B.Templates.back().get());
  }
  B.Snapshot.AddBgEffect = true;
  B.Back.FileName = u"media\\back.jpg";
  B.Back.Position = BgPositionStretch;
  B.Snapshot.BgImage = true;
  B.Snapshot.BgImages.push_back(&B.Back);
  B.Snapshot.Sound = true;
  B.Snapshot.SoundFile = u"media\\sound.wav";
  B.Templates.push_back(Template(u"", u"pl.swf"));
  B.Snapshot.Preloader = true;
  B.Snapshot.PreloaderTemplate = B.Templates.back().get();
  const std::string Out = Folder().Path("banner.swf");
  // The templates this banner reads, once per use.
  std::vector<std::string> Uses;
  for (int I = 0; I < 5; ++I) Uses.insert(Uses.end(), {Folder().Path("text/t/big.swf"), Folder().Path("image/t/img.swf")});
  Uses.insert(Uses.end(), {Folder().Path("background/t/bg.swf"), Folder().Path("background/t/bg.swf"),
                           Folder().Path("preloader/pl.swf")});
  const double Baseline = MedianSeconds([&] { for (const auto& F : Uses) ReadAndWrite(F); }, 11);
  double Ours = 0;
  int64_t Runs = 0;
  for (auto _ : State) {
    const auto Start = Clock::now();
    ComposeMovie(B.Snapshot, Utf8ToUtf16(Out), "");
    Ours += std::chrono::duration<double>(Clock::now() - Start).count();
    ++Runs;
  }
  State.counters["baseline_ms"] = Baseline * 1000;
  State.counters["x_baseline"] = Ours / static_cast<double>(Runs) / Baseline;
}
BENCHMARK(BM_ComposeBanner)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Ten lines in scripts that need shaping: marks placed by the font, Arabic
// joined, Devanagari and Thai reordered and formed (in fall-back faces).
const std::u16string MixedLines[] = {
    u"Vi\u1EC7t ng\u1EEF ti\u1EBFng Vi\u1EC7t c\u00F3 d\u1EA5u",
    u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0",
    u"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647\u0650 \u0643\u062A\u0627\u0628\u064C",
    u"\u0939\u093F\u0928\u094D\u0926\u0940 \u092D\u093E\u0937\u093E \u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F",
    u"\u0E17\u0E35\u0E48\u0E19\u0E35\u0E48 \u0E1C\u0E39\u0E49\u0E43\u0E2B\u0E0D\u0E48 "
    u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22",
    u"a\u0301\u0323\u0308 o\u0302\u0303\u0323 mixed marks here",
    u"abc \u05E9\u05DC\u05D5\u05DD 123 \u0633\u0644\u0627\u0645 def",
    u"\u0394\u03B9\u03B5\u03B8\u03BD\u03AE\u03C2 \u041F\u0440\u0438\u0432\u0435\u0442 \uD55C\uAD6D\uC5B4",
    u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 (\u0661\u0662\u0663)",
    u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0926\u0941\u0928\u093F\u092F\u093E \u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35",
};

// Composing 10 text items in mixed scripts against the same banner with
// Latin lines of the same lengths, timed in the same run: a pangram (few
// glyphs), and Latin letters with accents as many different as the mixed
// lines draw (as many outlines to read, nothing to shape).
void BM_ComposeMixedScripts(benchmark::State& State) {
  Folder();
  TBanner Mixed, Latin, Letters;
  const std::u16string Pangram = u"The quick brown fox jumps over the lazy dog, 0123456789. ";
  char16_t Next = 0x00C0;
  for (const std::u16string& Line : MixedLines) {
    Mixed.AddText(Line);
    std::u16string Same, Accented;
    while (Same.size() < Line.size()) Same += Pangram;
    Latin.AddText(Same.substr(0, Line.size()));
    for (size_t I = 0; I < Line.size(); ++I) Accented += Line[I] == u' ' ? u' ' : Next++;
    Letters.AddText(Accented);
  }
  const std::string Out = Folder().Path("mixed.swf");
  const double Baseline = MedianSeconds([&] { ComposeMovie(Latin.Snapshot, Utf8ToUtf16(Out), ""); }, 11);
  const double SameGlyphs = MedianSeconds([&] { ComposeMovie(Letters.Snapshot, Utf8ToUtf16(Out), ""); }, 11);
  double Ours = 0;
  int64_t Runs = 0;
  for (auto _ : State) {
    const auto Start = Clock::now();
    ComposeMovie(Mixed.Snapshot, Utf8ToUtf16(Out), "");
    Ours += std::chrono::duration<double>(Clock::now() - Start).count();
    ++Runs;
  }
  State.counters["latin_ms"] = Baseline * 1000;
  State.counters["x_latin"] = Ours / static_cast<double>(Runs) / Baseline;
  State.counters["letters_ms"] = SameGlyphs * 1000;
  State.counters["x_letters"] = Ours / static_cast<double>(Runs) / SameGlyphs;
}
BENCHMARK(BM_ComposeMixedScripts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
