// Reading a project file into a new project. Everything is read into the new
// project and a list of pending catalogue values first; the catalogue is
// changed only once the whole file has converted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_file.h"
#include "compose/project_ini.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void RefuseProjectFile(const fs::path& File, std::string_view Reason) {
  throw ELumivoxError("Cannot open the project \"" + File.string() + "\": " + std::string(Reason));
}

// Closes a file descriptor unless it is released.
class TFileDescriptor {
public:
  explicit TFileDescriptor(int AFd) : Fd(AFd) {}
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  ~TFileDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  int Get() const { return Fd; }
  int Release() { return std::exchange(Fd, -1); }

private:
  int Fd;
};

// File opened for reading, and its Size; -1 when no file of that name
// exists. Anything else that keeps it from being read (a folder, a pipe or
// device, no permission) is refused with its reason. Opened without
// blocking, so that a named pipe does not wait for a writer.
int OpenProjectFile(const fs::path& File, uintmax_t& Size) {
  const int Fd = ::open(File.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    if (Error == ENOENT || Error == ENOTDIR) return -1;
    RefuseProjectFile(File, std::strerror(Error));
  }
  TFileDescriptor Open(Fd);
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0) RefuseProjectFile(File, std::strerror(errno));
  if (S_ISDIR(Info.st_mode)) RefuseProjectFile(File, "it is a folder");
  if (!S_ISREG(Info.st_mode)) RefuseProjectFile(File, "it is not a regular file");
  Size = static_cast<uintmax_t>(Info.st_size);
  if (Size > MaxProjectFileBytes) RefuseProjectFile(File, "it is too large for a project file");
  return Open.Release();
}

// The bytes of File; nothing when no file of that name exists.
std::optional<std::string> ReadProjectBytes(const fs::path& File) {
  uintmax_t Size = 0;
  const TFileDescriptor Open(OpenProjectFile(File, Size));
  if (Open.Get() < 0) return std::nullopt;
  const int Fd = Open.Get();
  std::string Text(static_cast<size_t>(Size), '\0');
  size_t Done = 0;
  while (Done < Text.size()) {
    const ssize_t Got = ::read(Fd, Text.data() + Done, Text.size() - Done);
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) throw ELumivoxError("Cannot read the project file \"" + File.string() + "\": " + std::strerror(errno));
    if (Got == 0) break;  // cut short while it was read
    Done += static_cast<size_t>(Got);
  }
  Text.resize(Done);
  return Text;
}

std::string Indexed(std::string_view Key, size_t N) { return std::string(Key) + std::to_string(N); }
std::string Indexed(std::string_view Key, size_t N, size_t M) {
  return std::string(Key) + std::to_string(N) + "_" + std::to_string(M);
}

int32_t Clamped(int32_t Value, int32_t Min, int32_t Max) { return std::clamp(Value, Min, Max); }

struct TPendingValue {
  TTemplateParam* Param;
  std::u16string Value;
};

class TProjectReader {
public:
  TProjectReader(std::string_view Text, std::u16string_view ProjectFolder, const TTemplateLookup& ACatalogue)
      : Ini(Text), Catalogue(ACatalogue) {
    if (Flag("SAVEIMAGES", false) && !ProjectFolder.empty()) MediaBase = ToNativePath(ProjectFolder);
  }

  std::unique_ptr<TBannerProject> Read();
  bool HasSection() const { return Ini.HasSection(); }
  void ApplyCatalogueValues() const {
    for (const TPendingValue& Pending : CatalogueValues) Pending.Param->Value = Pending.Value;
  }

private:
  TProjectIniReader Ini;
  const TTemplateLookup& Catalogue;
  std::u16string MediaBase;
  std::vector<TPendingValue> CatalogueValues;

  // A count of entries whose keys the file holds at most ItemKeys of: one
  // beyond that is refused at once, so the work follows what the file holds.
  size_t Count(std::string_view Key, size_t ItemKeys) const {
    int32_t Value = Int(Key, 0);
    if (Value <= 0) return 0;
    if (static_cast<size_t>(Value) > ItemKeys) {
      Fail(Key, "the file names " + std::to_string(Value) + " entries but holds keys for at most " +
                    std::to_string(ItemKeys));
    }
    return static_cast<size_t>(Value);
  }
  size_t BlockCount(std::string_view Key, std::string_view KeyPrefix) const {
    return Count(Key, Ini.IndexedKeyCountWithPrefix(KeyPrefix));
  }
  // Parameters are counted by their name and value keys (Stem + "NAME" ... + index).
  size_t ParamCount(std::string_view Key, const std::string& Stem, const std::string& IndexPart) const {
    return Count(Key, Ini.IndexedKeyCount(Stem + "NAME" + IndexPart) + Ini.IndexedKeyCount(Stem + "VALUE" + IndexPart));
  }

  [[noreturn]] void Fail(std::string_view Key, const std::string& Message) const {
    throw ELumivoxError("Project file key " + std::string(Key) + ": " + Message);
  }

  int32_t Int(std::string_view Key, int32_t Default) const {
    std::optional<std::string_view> Text = Ini.Find(Key);
    if (!Text) return Default;
    return ParseIniInteger(*Text).value_or(Default);
  }
  bool Flag(std::string_view Key, bool Default) const { return Int(Key, Default ? 1 : 0) != 0; }
  TColor Color(std::string_view Key, std::string_view Default) const {
    std::string Text = Ini.ReadString(Key, Default);
    try {
      return HexToColor(std::string_view(Text));
    } catch (const EConvertError& Error) {
      Fail(Key, Error.what());
    }
  }
  float Float(std::string_view Key, std::string_view Default) const {
    std::string Text = Ini.ReadString(Key, Default);
    std::optional<double> Value = ParseIniFloat(Text);
    if (!Value) Fail(Key, "'" + Text + "' is not a valid floating point value");
    return static_cast<float>(*Value);
  }
  std::u16string Str(std::string_view Key) const { return Utf8ToUtf16(Ini.ReadString(Key, "")); }
  std::u16string Name(std::string_view Key) const { return FitName(Str(Key)); }
  std::u16string Path(std::string_view Key) const { return StoredPath(Str(Key)); }
  std::u16string StoredPath(std::u16string_view Stored) const {
    return Stored.empty() ? std::u16string() : ToStoredPath(ResolvePath(Stored, MediaBase));
  }

  // Parameter M of a block, every field of it; Key(field, M) names the keys
  // (Prefix + "PARAM_STR_NAME" ...). Values of type "imagefile" are paths.
  template <typename KeyOf>
  TTemplateParam ReadParam(KeyOf&& Key, size_t M) const {
    TTemplateParam P;
    P.Name = Str(Key("NAME", M));
    P.Value = Str(Key("VALUE", M));
    P.ParamType = Str(Key("TYPE", M));
    P.Caption = Str(Key("CAPTION", M));
    P.DefaultValue = Str(Key("DEFAULT", M));
    P.MinValue = Str(Key("MIN", M));
    P.MaxValue = Str(Key("MAX", M));
    P.Selection = Str(Key("SELECTION", M));
    return P;
  }

  // Parameters 0..Count-1 of a block, handed to Assign(param).
  template <typename KeyOf, typename Assign>
  void ReadParams(size_t ParamCount, KeyOf&& Key, Assign&& AssignParam) const {
    for (size_t M = 0; M < ParamCount; ++M) AssignParam(ReadParam(Key, M));
  }

  // A template the catalogue lacks, with every parameter field the file
  // gives for it, so that a save writes its block back as it was. Its
  // "imagefile" values are paths as those of installed templates are (the
  // background's are copied with the project's media, the items' are not).
  template <typename KeyOf>
  std::unique_ptr<TEffectTemplate> ReadNotInstalled(std::u16string Theme, std::u16string Template, size_t ParamCount,
                                                    KeyOf&& Key, bool ImageFilesArePaths) const {
    auto T = std::make_unique<TEffectTemplate>();
    T->Theme = std::move(Theme);
    T->Template = std::move(Template);
    ReadParams(ParamCount, Key, [&](TTemplateParam Param) {
      if (ImageFilesArePaths && SameTextNoCase(Param.ParamType, u"imagefile")) Param.Value = StoredPath(Param.Value);
      T->Params.push_back(std::move(Param));
    });
    return T;
  }

  static TTemplateParam* ParamNamed(TEffectTemplate& T, std::u16string_view Name) {
    for (TTemplateParam& P : T.Params) {
      if (SameTextNoCase(P.Name, Name)) return &P;
    }
    return nullptr;
  }

  std::u16string ReadFlatTemplate(TTemplateKind Kind, std::string_view NameKey, std::string_view Prefix,
                                 std::shared_ptr<const TEffectTemplate>& NotInstalled);
  void ReadBackgroundImages(TBannerProject& P) const;
  void ReadBackgroundEffects(TBannerProject& P);
  void ReadFontStyles(TBannerProject& P) const;
  std::unique_ptr<TStageItem> ReadStageItem(std::string_view Prefix, size_t N, std::string_view DefaultDuration) const;
};

// The sound-controller or preloader choice: the first entry, or the one the
// file names; its saved values go to that catalogue template when the block
// names the same file.
std::u16string TProjectReader::ReadFlatTemplate(TTemplateKind Kind, std::string_view NameKey, std::string_view Prefix,
                                                std::shared_ptr<const TEffectTemplate>& NotInstalled) {
  std::u16string Wanted = Name(NameKey);
  TEffectTemplate* Chosen = Catalogue.FindTemplate(Kind, u"", Wanted);
  std::string P(Prefix);
  const auto Key = [&](std::string_view Field, size_t M) {
    return P + "PARAM_STR_" + std::string(Field) + "_" + std::to_string(M);
  };
  const std::u16string BlockTemplate = Str(P + "STR_TEMPLATE");
  // A template that is not installed keeps its name and its block: a save
  // writes both back, and the composition says that the banner goes without it.
  if (!Chosen && !Wanted.empty()) {
    if (SameTextNoCase(BlockTemplate, Wanted)) {
      NotInstalled = ReadNotInstalled(Str(P + "STR_THEME"), BlockTemplate,
                                      ParamCount(P + "I_PARAMS", P + "PARAM_STR_", "_"), Key, false);
    }
    return Wanted;
  }
  if (!Chosen) Chosen = Catalogue.FirstTemplate(Kind);
  if (!Chosen) return Wanted;
  if (SameTextNoCase(Chosen->Template, BlockTemplate)) {
    ReadParams(ParamCount(P + "I_PARAMS", P + "PARAM_STR_", "_"), Key, [&](TTemplateParam Read) {
      if (TTemplateParam* Param = ParamNamed(*Chosen, Read.Name)) CatalogueValues.push_back({Param, std::move(Read.Value)});
    });
  }
  return Chosen->Template;
}

void TProjectReader::ReadBackgroundImages(TBannerProject& P) const {
  size_t ImageCount = Count("I_BGIMAGE", Ini.IndexedKeyCountWithPrefix("STR_BGIMAGE") +
                                             Ini.IndexedKeyCountWithPrefix("I_BGIMAGE"));
  for (size_t N = 0; N < ImageCount; ++N) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = Path(Indexed("STR_BGIMAGE", N));
    Image->Position = Int(Indexed("I_BGIMAGEPOSITION", N), 0);
    Image->Left = Int(Indexed("I_BGIMAGELEFT", N), 0);
    Image->Top = Int(Indexed("I_BGIMAGETOP", N), 0);
    Image->XScale = Int(Indexed("I_BGIMAGEXSCALE", N), 100);
    Image->YScale = Int(Indexed("I_BGIMAGEYSCALE", N), 100);
    Image->Rotate = Int(Indexed("I_BGIMAGEROTATE", N), 0);
    P.BgImages.push_back(std::move(Image));
  }
}

void TProjectReader::ReadBackgroundEffects(TBannerProject& P) {
  size_t EffectCount = BlockCount("I_BGMOVIE", "BGMOVIE_");
  for (size_t N = 0; N < EffectCount; ++N) {
    const std::u16string Theme = Name(Indexed("BGMOVIE_STR_THEME", N)), Template = Name(Indexed("BGMOVIE_STR_TEMPLATE", N));
    const size_t Params = ParamCount(Indexed("BGMOVIE_I_PARAMS", N), "BGMOVIE_PARAM_STR_", std::to_string(N) + "_");
    const auto Key = [&](std::string_view Field, size_t M) { return Indexed("BGMOVIE_PARAM_STR_" + std::string(Field), N, M); };
    TEffectTemplate* Found = Catalogue.FindTemplate(TTemplateKind::Background, Theme, Template);
    if (!Found) {
      // Kept by name, with its values (which an installed one's catalogue
      // template would hold).
      if (!Template.empty()) P.BgEffectRows.push_back({Theme, Template, ReadNotInstalled(Theme, Template, Params, Key, true)});
      continue;
    }
    P.BgEffectRows.push_back({Found->Theme, Found->Template, nullptr});
    ReadParams(Params, Key, [&](TTemplateParam Read) {
      TTemplateParam* Param = ParamNamed(*Found, Read.Name);
      if (!Param) return;
      if (SameTextNoCase(Read.ParamType, u"imagefile")) Read.Value = StoredPath(Read.Value);
      CatalogueValues.push_back({Param, std::move(Read.Value)});
    });
  }
}

void TProjectReader::ReadFontStyles(TBannerProject& P) const {
  P.FontStyles.clear();
  size_t StyleCount = BlockCount("I_FONTFORMATS", "FONT_");
  for (size_t N = 0; N < StyleCount; ++N) {
    std::u16string StyleName = Name(Indexed("FONT_STR_NAME", N));
    if (StyleName.empty()) continue;
    // Two styles of one name would export two fonts of one name: the first wins.
    bool Known = std::any_of(P.FontStyles.begin(), P.FontStyles.end(),
                             [&](const auto& Style) { return SameTextNoCase(Style->Name, StyleName); });
    if (Known) continue;
    auto F = NewFontFormat(StyleName);
    F->FontName = Name(Indexed("FONT_STR_FONTNAME", N));
    F->Size = Int(Indexed("FONT_I_FONTSIZE", N), 20);
    F->Bold = Flag(Indexed("FONT_B_FONTBOLD", N), false);
    F->Italic = Flag(Indexed("FONT_B_FONTITALIC", N), false);
    F->Underline = Flag(Indexed("FONT_B_FONTUNDERLINE", N), false);
    F->WidthScale = Int(Indexed("FONT_I_WIDTHSCALE", N), 100);
    F->HeightScale = Int(Indexed("FONT_I_HEIGHTSCALE", N), 100);
    F->Alpha = Int(Indexed("FONT_I_ALPHA", N), 100);
    F->TextSpace = Int(Indexed("FONT_I_TEXTSPACE", N), 0);
    F->FillStyle = Int(Indexed("FONT_I_FILLSTYLE", N), 0);
    F->FillBegin = Color(Indexed("FONT_COLOR_FILLBEGIN", N), "0xFF9900");
    F->FillEnd = Color(Indexed("FONT_COLOR_FILLEND", N), "0x663300");
    F->BorderColor = Color(Indexed("FONT_COLOR_BORDER", N), "0x00FF00");
    F->BorderSize = Int(Indexed("FONT_I_BORDERSIZE", N), 0);
    F->BorderShadow = Flag(Indexed("FONT_B_BORDERSHADOW", N), false);
    F->CharRotation = Int(Indexed("FONT_I_CHARROTATION", N), 0);
    P.FontStyles.push_back(std::move(F));
  }
  // A project always has a style; with none named, the one "default".
  if (P.FontStyles.empty()) P.FontStyles.push_back(NewFontFormat(DefaultFontFormatName));
}

std::unique_ptr<TStageItem> TProjectReader::ReadStageItem(std::string_view Prefix, size_t N,
                                                         std::string_view DefaultDuration) const {
  std::string S(Prefix);
  bool IsImage = Flag(Indexed(S + "B_IMAGE", N), false);
  TTemplateKind Kind = IsImage ? TTemplateKind::Image : TTemplateKind::Text;
  auto Item = NewStageItem(0, IsImage);
  const std::u16string Theme = Name(Indexed(S + "STR_THEME", N)), Template = Name(Indexed(S + "STR_TEMPLATE", N));
  const TEffectTemplate* Found = Catalogue.FindTemplate(Kind, Theme, Template);
  const size_t Params = ParamCount(Indexed(S + "I_PARAMS", N), S + "PARAM_STR_", std::to_string(N) + "_");
  const auto ParamKey = [&](std::string_view Field, size_t M) {
    return Indexed(S + "PARAM_STR_" + std::string(Field), N, M);
  };
  if (Found) {
    Item->Effect = CloneTemplate(Found);
    ReadParams(Params, ParamKey, [&](TTemplateParam Read) {
      if (TTemplateParam* Param = ParamNamed(*Item->Effect, Read.Name)) Param->Value = std::move(Read.Value);
    });
  } else if (!Template.empty()) {
    // Not installed: the item keeps the template and every parameter field
    // the file gives, so a save loses nothing; the composition leaves the
    // item out (an SWF item, which uses no effect, excepted) and says so.
    Item->Effect = ReadNotInstalled(Theme, Template, Params, ParamKey, false);
  } else {
    Item->Effect = CloneTemplate(Catalogue.FirstTemplate(Kind));
  }
  Item->ImageFile = Path(Indexed(S + "STR_IMAGEFILE", N));
  Item->ImagePosSize = Int(Indexed(S + "I_IMAGEPOSSIZE", N), 0);
  Item->ImageLeft = Int(Indexed(S + "I_IMAGELEFT", N), 0);
  Item->ImageTop = Int(Indexed(S + "I_IMAGETOP", N), 0);
  Item->ImageScale = Int(Indexed(S + "I_IMAGESCALE", N), 100);
  Item->ImageRotate = Int(Indexed(S + "I_IMAGEROTATE", N), 0);
  Item->ImageAlpha = Int(Indexed(S + "I_IMAGEALPHA", N), 100);
  Item->FormattedText = Str(Indexed(S + "STR_FORMATEDTEXT", N));
  Item->AlignRelative = Flag(Indexed(S + "B_ALIGNRELATIVE", N), true);
  Item->HorzAlign = Int(Indexed(S + "I_HORZALIGN", N), 1);
  Item->VertAlign = Int(Indexed(S + "I_VERTALIGN", N), 1);
  Item->HorzAdjust = Int(Indexed(S + "I_HORZADJUST", N), 0);
  Item->VertAdjust = Int(Indexed(S + "I_VERTADJUST", N), 0);
  Item->AlignLeft = Int(Indexed(S + "I_ALIGNLEFT", N), 0);
  Item->AlignTop = Int(Indexed(S + "I_ALIGNTOP", N), 0);
  Item->TextRotation = Int(Indexed(S + "I_TEXTROTATION", N), 0);
  Item->LineSpace = Int(Indexed(S + "I_LINESPACE", N), 0);
  Item->LineAlign = Int(Indexed(S + "I_LINEALIGN", N), 1);
  Item->StaticText = Flag(Indexed(S + "B_STATICTEXT", N), false);
  Item->StageEnter = Float(Indexed(S + "F_STAGEENTER", N), "0.0");
  Item->RemovePrev = Flag(Indexed(S + "B_REMOVEPREV", N), false);
  Item->StageDelay = Float(Indexed(S + "F_STAGEDELAY", N), "0.0");
  Item->SkipEnterAction = Flag(Indexed(S + "B_SKIPENTERACTION", N), false);
  Item->LinesSyncEnter = Flag(Indexed(S + "B_LINESSYNCENTER", N), false);
  Item->StageDuration = Float(Indexed(S + "F_STAGEDURATION", N), DefaultDuration);
  Item->SkipLeaveAction = Flag(Indexed(S + "B_SKIPLEAVEACTION", N), false);
  Item->LinesSyncLeave = Flag(Indexed(S + "B_LINESSYNCLEAVE", N), false);
  Item->LeaveFromBegin = Flag(Indexed(S + "B_LEAVEFROMBEGIN", N), false);
  Item->KeepText = Flag(Indexed(S + "B_KEEPTEXT", N), false);
  Item->UrlReplay = Flag(Indexed(S + "B_URLREPLAY", N), false);
  Item->UrlEnabled = Flag(Indexed(S + "B_URL", N), false);
  Item->UrlKind = Int(Indexed(S + "I_URL", N), 0);
  Item->UrlAddress = Str(Indexed(S + "STR_URLADDRESS", N));
  Item->UrlTarget = Name(Indexed(S + "STR_URLTARGET", N));
  return Item;
}

std::unique_ptr<TBannerProject> TProjectReader::Read() {
  auto P = std::make_unique<TBannerProject>();
  // The window's controls and their ranges hold what a file sets.
  P->Width = Clamped(Int("I_WIDTH", 400), 1, 10000);
  P->Height = Clamped(Int("I_HEIGHT", 300), 1, 10000);
  P->FrameRate = Clamped(Int("I_FRAMERATE", 24), 1, 100);
  int32_t Shape = Int("I_SHAPE", 0);
  P->Shape = (Shape >= StageShapeRectangle && Shape <= StageShapeCircle) ? Shape : StageShapeRectangle;
  P->ShapeRadius = Clamped(Int("I_SHAPERADIUS", 16), 0, 500);
  P->Border = Flag("B_BORDER", true);
  P->BorderSize = Clamped(Int("I_BORDER", 1), 1, 100);
  P->BorderColor = Color("COLOR_BORDER", "0xFF6600");
  P->Sound = Flag("B_SOUND", false);
  P->SoundFile = Path("STR_SOUNDFILE");
  P->SoundLoop = Flag("B_SOUNDLOOP", false);
  P->SoundLoopCount = Clamped(Int("I_SOUNDLOOP", 1), 1, 100);
  P->SoundController = Flag("B_SC", false);
  P->SoundAutoStart = Flag("B_SC_AUTOSTART", false);
  P->SoundControllerName =
      ReadFlatTemplate(TTemplateKind::SoundController, "STR_SC", "SCMOVIE_", P->SoundControllerNotInstalled);
  P->SoundControllerLeft = Clamped(Int("I_SCLEFT", 24), -1000, 1000);
  P->SoundControllerTop = Clamped(Int("I_SCTOP", 24), -1000, 1000);
  P->JpegQuality = Clamped(Int("I_JPEGQUALITY", 80), 1, 100);
  P->Compress = Flag("B_COMPRESS", true);
  P->Loop = Flag("B_LOOP", false);
  P->LoopCount = Clamped(Int("I_LOOP", 1), 1, 100);
  P->Preloader = Flag("B_REPLOADER", false);
  P->PreloaderName = ReadFlatTemplate(TTemplateKind::Preloader, "STR_PRELOADER", "PLMOVIE_", P->PreloaderNotInstalled);
  int32_t BgColorType = Int("I_BGCOLORTYPE", 1);
  P->BgColorType = (BgColorType >= BgColorTransparent && BgColorType <= BgColorGradient) ? BgColorType : BgColorTransparent;
  P->SolidColor = Color("COLOR_SOLID", "0x663300");
  P->GradientStart = Color("COLOR_GRADIENTSTART", "0x663300");
  P->GradientEnd = Color("COLOR_GRADIENTEND", "0xCCFF99");
  P->GradientStyle = Int("I_BGGRADIENTSTYLE", 0) == GradientRadial ? GradientRadial : GradientLinear;
  P->LinearRotation = Clamped(Int("I_BGLINEARROTATION", 270), 0, 360);
  P->RadialRadius = Clamped(Int("I_BGRADIALRADIUS", 200), 1, 1000);
  P->BgImage = Flag("B_BGIMAGE", false);
  ReadBackgroundImages(*P);
  P->AddBgEffect = Flag("B_BGMOVIE", true);
  P->BgEffectMultiple = Flag("B_BGMOVIE_MULTIPLE", false);
  ReadBackgroundEffects(*P);
  ReadFontStyles(*P);
  size_t StaticCount = BlockCount("I_STATICSTAGES", "STATICTEXTS_");
  for (size_t N = 0; N < StaticCount; ++N) P->Items.push_back(ReadStageItem("STATICTEXTS_", N, "1.0"));
  size_t DynamicCount = BlockCount("I_DYNAMICSTAGES", "DYNAMICTEXTS_");
  for (size_t N = 0; N < DynamicCount; ++N) P->Items.push_back(ReadStageItem("DYNAMICTEXTS_", N, "0.0"));
  P->DisplayOneByOne = Flag("B_DISPLAYONEBYONE", true);
  P->UrlOnClose = Flag("B_URLONCLOSE", false);
  P->UrlOnCloseKind = Int("I_URLONCLOSE", 0) == 1 ? UrlKindClickTag : UrlKindAddress;
  P->UrlOnCloseAddress = Str("STR_URLONCLOSE");
  P->UrlOnCloseTarget = Name("STR_URLTARGETONCLOSE");
  P->UrlOnClick = Flag("B_URLONCLICK", false);
  P->UrlOnClickKind = Int("I_URLONCLICK", 0) == 1 ? UrlKindClickTag : UrlKindAddress;
  P->UrlOnClickAddress = Str("STR_URLONCLICK");
  P->UrlOnClickTarget = Name("STR_URLTARGETONCLICK");
  P->ClickTagObject = Name("STR_CLICKTAGOBJECTONCLICK");
  P->ClickTagArgument = Name("STR_CLICKTAGARGUMENTONCLICK");
  return P;
}

}  // namespace

std::unique_ptr<TBannerProject> LoadProjectText(std::string_view Bytes, std::u16string_view ProjectFolder,
                                                const TTemplateLookup& Catalogue) {
  const std::string Text = ProjectTextAsUtf8(Bytes);
  TProjectReader Reader(Text, ProjectFolder, Catalogue);
  // Saving a file read as a blank project would put defaults in its place.
  if (!Reader.HasSection()) throw EProjectFormat("it has no [OPTIONS] section, so it is no project file");
  std::unique_ptr<TBannerProject> Project = Reader.Read();
  Reader.ApplyCatalogueValues();
  return Project;
}

std::string ProjectFileRefusal(std::u16string_view FileName) {
  try {
    uintmax_t Size = 0;
    const TFileDescriptor Open(OpenProjectFile(ToFileSystemPath(FileName), Size));
    return {};
  } catch (const ELumivoxError& Error) {
    return Error.what();
  }
}

std::unique_ptr<TBannerProject> LoadProject(std::u16string_view FileName, const TTemplateLookup& Catalogue) {
  fs::path File = ToFileSystemPath(FileName);
  std::optional<std::string> Text = ReadProjectBytes(File);
  if (!Text) return nullptr;
  // Media saved with the project lie beside it, wherever the program runs
  // from; beside the file a link points to, which a save writes.
  std::error_code Error;
  fs::path Folder = fs::absolute(File, Error).parent_path();
  if (fs::is_symlink(File, Error)) {
    const fs::path Target = fs::canonical(File, Error);
    if (!Error) Folder = Target.parent_path();
  }
  try {
    return LoadProjectText(*Text, Utf8ToUtf16(Folder.string()), Catalogue);
  } catch (const ELumivoxError& Failure) {
    throw ELumivoxError("Cannot open the project \"" + File.string() + "\": " + Failure.what());
  }
}

}  // namespace lumivox
