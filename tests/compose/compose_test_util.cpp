/*
 * Support code for the compose tests. TTestProject owns its templates, stage items, font styles
 * and background images in unique_ptr vectors, and its Snapshot holds raw pointers into them, so a
 * project must outlive every use of its Snapshot. Other helpers write fixture files: a tone WAV
 * and SWF templates that carry placeholder bitmaps and sprites. TProgramFolder points the program
 * folder at a scratch tree and restores it on destruction. RunSWFScript saves or copies a movie,
 * runs a node script over it and returns its report lines, which the filters below narrow down.
 */
#include "compose_test_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/own_runtime_folder.h"
#include <algorithm>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

#include "compose/effect_template.h"
#include "compose/file_paths.h"
#include "compose/picture.h"
#include "compose/stage_item.h"
#include "compose/template_lookup.h"
#include "movie/flash_image.h"
#include "swf/codepage.h"
#include "compose/font_format.h"
#include "compose/text_helpers.h"

namespace lumivox::test {

namespace {
// Keeping the returned pointer in a namespace-scope constant makes the registration run during
// static initialisation, before any test starts; googletest takes ownership of the environment.
const auto* const RuntimeFolder = ::testing::AddGlobalTestEnvironment(new TOwnRuntimeFolder("compose_tests"));
}  // namespace

// These defaults are 400x300 pixels at 10 frames per second on a solid white background, with one
// font style named "default", the name FormattedText writes into every run.
TTestProject::TTestProject() {
  TProjectSnapshot& S = Snapshot;
  S.Width = 400;
  S.Height = 300;
  S.FrameRate = 10;
  S.JpegQuality = 90;
  S.BgColorType = BgColorSolid;
  S.SolidColor = MakeColor(255, 255, 255);
  S.ClickTagObject = u"_level0";
  S.ClickTagArgument = u"clickTAG";
  Styles.push_back(NewFontFormat(u"default"));
  S.FontStyles.push_back(Styles.back().get());
  S.FontXml = u"<Txt.Font></Txt.Font>";
}

// Each Params entry must hold at least name, type and value; at() throws std::out_of_range for
// shorter entries. The value also becomes the default.
TEffectTemplate* TTestProject::AddTemplate(const std::u16string& Theme, const std::u16string& File,
                                           const std::vector<std::vector<std::u16string>>& Params) {
  auto T = std::make_unique<TEffectTemplate>();
  T->Theme = Theme;
  T->Template = File;
  for (const auto& P : Params) {
    TTemplateParam Param;
    Param.Name = P.at(0);
    Param.ParamType = P.at(1);
    Param.Value = Param.DefaultValue = P.at(2);
    T->Params.push_back(Param);
  }
  Templates.push_back(std::move(T));
  return Templates.back().get();
}

TStageItem* TTestProject::AddText(const std::u16string& Text, const TEffectTemplate* Effect) {
  auto Item = NewStageItem(0, false);
  Item->FormattedText = FormattedText({Text});
  Item->Effect = CloneTemplate(Effect);
  Items.push_back(std::move(Item));
  Snapshot.Items.push_back(Items.back().get());
  return Items.back().get();
}

TStageItem* TTestProject::AddImage(const std::u16string& File, const TEffectTemplate* Effect) {
  auto Item = NewStageItem(0, true);
  Item->ImageFile = File;
  // Image items get a stage duration of 6, while text items keep whatever NewStageItem sets.
  Item->StageDuration = 6;
  Item->Effect = CloneTemplate(Effect);
  Items.push_back(std::move(Item));
  Snapshot.Items.push_back(Items.back().get());
  return Items.back().get();
}

TBackgroundImage* TTestProject::AddBgImage(const std::u16string& File, int Position) {
  auto Image = std::make_unique<TBackgroundImage>();
  Image->FileName = File;
  Image->Position = Position;
  BgImages.push_back(std::move(Image));
  // Adding any background image also turns on the snapshot's BgImage flag.
  Snapshot.BgImage = true;
  Snapshot.BgImages.push_back(BgImages.back().get());
  return BgImages.back().get();
}

// Each entry becomes one StrLine, and an empty entry gives an empty StrLine with no StrText run.
// For example, {u"A", u""} yields two StrLine elements, and only the first holds escaped text.
std::u16string FormattedText(const std::vector<std::u16string>& Lines) {
  std::u16string X = u"<Txt.StrFormatedText>";
  for (const auto& L : Lines) {
    X += u"<Txt.StrLine>";
    if (!L.empty()) X += u"<StrText format=\"default\">" + EscapeXmlText(L) + u"</StrText>";
    X += u"</Txt.StrLine>";
  }
  return X + u"</Txt.StrFormatedText>";
}

TTempFolder::TTempFolder() {
  std::string Templ = (std::filesystem::temp_directory_path() / "lumivox-compose-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer from data()
  // rather than a copy.
  if (!mkdtemp(Templ.data())) throw std::runtime_error("cannot make a temporary folder");
  Folder = Templ;
}

TTempFolder::~TTempFolder() {
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::error_code Ec;
  std::filesystem::remove_all(Folder, Ec);
}

TProgramFolder::TProgramFolder() : Saved(GetProgramFolder()) {
  for (const char* Sub : {"audio", "preloader", "background/t", "text/t", "image/t", "media"}) {
    std::filesystem::create_directories(Temp.Path(Sub));
  }
  // The folder is set with a trailing slash. The value in Saved was read before this call, and the
  // destructor puts it back.
  SetProgramFolder(Utf8ToUtf16(Temp.Root() + "/"));
}

TProgramFolder::~TProgramFolder() { SetProgramFolder(Saved); }

// A mono 16-bit PCM WAV file of a 440 Hz tone.
void WriteToneWav(const std::string& File, double Seconds, int Rate) {
  // The sample count is truncated. For example, 0.5 s at 8000 Hz gives 4000 samples, 8000 data
  // bytes and a RIFF size of 8036.
  const auto Samples = static_cast<uint32_t>(Seconds * Rate);
  const uint32_t DataBytes = Samples * 2;
  std::ofstream Out(File, std::ios::binary);
  const auto U32 = [&](uint32_t V) { Out.write(reinterpret_cast<const char*>(&V), 4); };
  const auto U16 = [&](uint16_t V) { Out.write(reinterpret_cast<const char*>(&V), 2); };
  Out.write("RIFF", 4);
  // RIFF size counts the 36 header bytes after this field plus the sample data.
  U32(36 + DataBytes);
  Out.write("WAVEfmt ", 8);
  U32(16);
  U16(1);  // PCM
  U16(1);  // mono
  U32(static_cast<uint32_t>(Rate));
  // Byte rate is Rate times the 2-byte block align written next; bits per sample is 16.
  U32(static_cast<uint32_t>(Rate) * 2);
  U16(2);
  U16(16);
  Out.write("data", 4);
  U32(DataBytes);
  for (uint32_t I = 0; I < Samples; ++I) {
    // The amplitude is 8000 of a possible 32767. Negative int16 values are cast to uint16 to keep
    // their two's-complement bits.
    U16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * I / Rate))));
  }
  // Stream state is checked only here, so a failed open turns every write into a no-op and then
  // throws.
  if (!Out) throw std::runtime_error("cannot write " + File);
}

QImage Filled(int W, int H, QColor Colour) {
  QImage I(W, H, QImage::Format_RGBA8888_Premultiplied);
  I.fill(Colour);
  return I;
}

void WriteTemplate(const std::string& File, const std::vector<TPlaceholderSet>& Placeholders, int Width, int Height) {
  // Movie bounds are in twips, 20 per pixel, so a 400-pixel width becomes 8000.
  TFlashMovie M(0, 0, Width * 20, Height * 20, 12);
  M.SetVersion(8);
  M.SetUsePixels(true);
  uint16_t Depth = 1;
  // Every set exports a 16x16 green bitmap. With WithSprite, a full-size rectangle filled with
  // that bitmap is wrapped in a sprite, which is either exported or placed on stage with an
  // instance name at depths counting up from 1.
  for (const TPlaceholderSet& Set : Placeholders) {
    TFlashImage* Image = AddPictureImage(M, Filled(16, 16, QColor(0, 160, 0)), 90);
    M.ExportAsset(Set.Placeholder + Set.BitmapSuffix, Image->CharacterId);
    if (!Set.WithSprite) continue;
    TFlashShape* Shape = M.AddRectangle(0, 0, Width, Height);
    Shape->SetImageFill(*Image, 1);
    TFlashSprite* Sprite = M.AddSprite(Shape);
    if (Set.Export) {
      M.ExportAsset(Set.Placeholder + Set.SpriteSuffix, Sprite->CharacterId);
    } else {
      M.PlaceObject(Sprite, Depth++)->SetName(Set.Placeholder + Set.SpriteSuffix);
    }
  }
  // Frame 1 sets the variable own to 1, and frame 2 stops the movie.
  M.FrameScript().Push({std::string("own"), int64_t{1}});
  M.FrameScript().SetVariable();
  M.ShowFrame();
  M.FrameScript().Stop();
  M.ShowFrame();
  M.BuildBodyStream();
  M.SaveToFile(File);
}

std::string SourceRoot() { return LUMIVOX_SOURCE_DIR; }

namespace {
std::string Quoted(const std::string& S) {
  std::string Q = "'";
  // Shell single-quote escaping: each ' becomes '\'', so a'b turns into 'a'\''b'.
  for (char C : S) Q += C == '\'' ? std::string("'\\''") : std::string(1, C);
  return Q + "'";
}
}  // namespace

std::vector<std::string> CheckSWFFile(const std::string& File) { return RunSWFScript("swf_check.mjs", File); }

std::vector<std::string> RunSWFScript(const std::string& Script, const std::string& File) {
  // The movie builder writes JPEG data after the 0xFF 0xD9 0xFF 0xD8 header
  // that players accept in every version but swf-parser only before version
  // 8: the parser reads a copy marked as version 7 (nothing else it reads
  // changes between the two).
  TTempFolder Temp;
  const std::string Copy = Temp.Path("checked.swf");
  std::string Bytes = ReadText(File);
  const bool Marked = Bytes.size() > 3 && static_cast<uint8_t>(Bytes[3]) == 8;
  if (Marked) Bytes[3] = 7;
  WriteText(Copy, Bytes);
  const std::string Root = SourceRoot();
  // The 2>&1 sends node's stderr into Lines as well, so it shows up in the exception text on
  // failure.
  const std::string Command = "node " + Quoted(Root + "/tests/movie/" + Script) + " " +
                              Quoted(Root + "/node_modules") + " " + Quoted(Copy) + " 2>&1";
  FILE* P = popen(Command.c_str(), "r");
  if (!P) throw std::runtime_error("cannot run node");
  std::vector<std::string> Lines;
  std::string Line;
  char Buf[4096];
  // fgets returns at most 4095 characters at a time, so longer lines are joined until their
  // newline. A final unterminated piece is kept below.
  while (fgets(Buf, sizeof(Buf), P)) {
    Line += Buf;
    if (!Line.empty() && Line.back() == '\n') {
      Line.pop_back();
      Lines.push_back(Line);
      Line.clear();
    }
  }
  if (!Line.empty()) Lines.push_back(Line);
  for (auto& L : Lines) {
    // The index 15 is the digit after "header version=", and only a line starting with that text
    // is rewritten.
    if (Marked && L.rfind("header version=7 ", 0) == 0) L[15] = '8';
  }
  if (pclose(P) != 0) {
    std::string All;
    for (const auto& L : Lines) All += L + "\n";
    throw std::runtime_error("swf_check.mjs failed (is node_modules set up?):\n" + All);
  }
  return Lines;
}

std::vector<std::string> CheckMovie(TFlashMovie& Movie) {
  TTempFolder Temp;
  // BuildBodyStream must come before SaveToFile, the same order WriteTemplate uses.
  Movie.BuildBodyStream();
  Movie.SaveToFile(Temp.Path("movie.swf"));
  return CheckSWFFile(Temp.Path("movie.swf"));
}

std::vector<std::string> ErrorLines(const std::vector<std::string>& Report) {
  return LinesStartingWith(Report, "error: ");
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& Report, const std::string& Prefix) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    // This is true only when L starts with Prefix; a line shorter than Prefix compares unequal.
    if (L.compare(0, Prefix.size(), Prefix) == 0) Out.push_back(L);
  }
  return Out;
}

std::vector<std::string> ActionLines(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : LinesStartingWith(Report, "actions ")) {
    // Text up to and including the first ": " is dropped, so "actions frame 1: Stop" gives "Stop".
    // A line without ": " is kept whole.
    const size_t Colon = L.find(": ");
    Out.push_back(Colon == std::string::npos ? L : L.substr(Colon + 2));
  }
  return Out;
}

std::string ReadText(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

void WriteText(const std::string& File, const std::string& Text) {
  std::ofstream Out(File, std::ios::binary);
  Out << Text;
}

std::unique_ptr<TStageItem> HelloTextItem(const TTemplateLookup& Catalogue) {
  auto Item = NewStageItem(0, false);
  Item->FormattedText = FormattedText({u"Hello"});
  // The item uses the catalogue's first text template.
  Item->Effect = CloneTemplate(Catalogue.FirstTemplate(TTemplateKind::Text));
  return Item;
}

std::vector<std::string> Entries(const std::string& Folder) {
  std::vector<std::string> Names;
  // Only direct children are listed, and sorting makes comparisons independent of directory order.
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Names.push_back(Entry.path().filename());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Make runs in a forked child, so crashes and global state changes stay out of the test process.
// _exit skips exit handlers in the child. The parent reads until EOF, which arrives once the
// child's write end closes, and then reaps the child.
std::string MessageFromChild(const std::function<std::string()>& Make) {
  int Pipe[2];
  // If no pipe can be made, the returned message is "no pipe".
  if (::pipe(Pipe) != 0) return "no pipe";
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::close(Pipe[0]);
    const std::string Message = Make();
    [[maybe_unused]] const ssize_t Written = ::write(Pipe[1], Message.data(), Message.size());
    ::_exit(0);
  }
  ::close(Pipe[1]);
  std::string Out;
  char Buf[512];
  for (ssize_t Got; (Got = ::read(Pipe[0], Buf, sizeof Buf)) > 0;) Out.append(Buf, static_cast<size_t>(Got));
  ::close(Pipe[0]);
  ::waitpid(Child, nullptr, 0);
  return Out;
}

}  // namespace lumivox::test
