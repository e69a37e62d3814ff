/*
 * Turns a banner project into the text of a project file and saves it, with copies of its media in
 * a folder named after the file. ProjectFileText flattens a TProjectSnapshot into keys through
 * TKeyWriter and the Write* helpers, counts first and then indexed blocks. SaveProject resolves
 * the target, refuses a write-protected one, opens or plans the media folder through TMediaFolder,
 * and builds the text with paths taken from TProjectMedia. It then writes the copies and the
 * project file through TPublishFiles, committing only at the end. The map it returns is what
 * UseSavedMedia takes to point the project at the saved copies.
 */
#include "compose/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_ini.h"
#include "compose/outputfiles/publish_files.h"
#include "compose/outputfiles/publish_target.h"
#include "compose/outputfiles/work_file.h"
#include "compose/project_media.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- writing

class TKeyWriter {
public:
  // Holds Ini by reference, so the TProjectIniWriter must outlive this writer. Each method turns
  // one value type into text: flags as "1" or "0", colours through ColorToHex, floats through
  // FormatIniFloat, and UTF-16 strings as UTF-8.
  explicit TKeyWriter(TProjectIniWriter& AIni) : Ini(AIni) {}
  void Int(std::string_view Key, int32_t Value) { Ini.Write(Key, std::to_string(Value)); }
  void Flag(std::string_view Key, bool Value) { Ini.Write(Key, Value ? "1" : "0"); }
  void Color(std::string_view Key, TColor Value) { Ini.Write(Key, Utf16ToUtf8(ColorToHex(Value))); }
  void Float(std::string_view Key, float Value) { Ini.Write(Key, FormatIniFloat(Value)); }
  void Str(std::string_view Key, std::u16string_view Value) { Ini.Write(Key, Utf16ToUtf8(std::u16string(Value))); }

private:
  TProjectIniWriter& Ini;
};

// The index is appended with no separator, so Indexed("I_BGIMAGELEFT", 2) gives "I_BGIMAGELEFT2".
// The two-index form puts "_" between them: Indexed("BGMOVIE_PARAM_STR_NAME", 1, 3) gives
// "BGMOVIE_PARAM_STR_NAME1_3".
std::string Indexed(std::string_view Key, size_t N) { return std::string(Key) + std::to_string(N); }
std::string Indexed(std::string_view Key, size_t N, size_t M) {
  return std::string(Key) + std::to_string(N) + "_" + std::to_string(M);
}

// The order must match the Fields array in ParamField, because one index F both names the key and
// picks the member. Index 1 is VALUE, which WriteIndexedTemplate relies on when it replaces media
// paths.
constexpr std::string_view ParamFields[] = {"NAME", "VALUE", "TYPE", "CAPTION", "DEFAULT", "MIN", "MAX", "SELECTION"};

// Field must be below the size of ParamFields (8). Nothing is checked here, because the callers
// loop only over that range.
std::u16string_view ParamField(const TTemplateParam& P, size_t Field) {
  const std::u16string* Fields[] = {&P.Name,         &P.Value,    &P.ParamType, &P.Caption,
                                    &P.DefaultValue, &P.MinValue, &P.MaxValue,  &P.Selection};
  return *Fields[Field];
}

// The type is compared without regard to case, so "ImageFile" counts as well.
bool IsImageFileParam(const TTemplateParam& P) { return SameTextNoCase(P.ParamType, u"imagefile"); }

// The sound-controller or preloader block: P + "PARAM_STR_NAME_" + m.
void WriteFlatTemplate(TKeyWriter& W, std::string_view Prefix, const TEffectTemplate& T) {
  // Each key is the prefix followed by a flat field name, with the parameter index after an
  // underscore. With Prefix "SCMOVIE_" and parameter 0, the NAME field goes to
  // "SCMOVIE_PARAM_STR_NAME_0".
  std::string P(Prefix);
  W.Str(P + "STR_THEME", T.Theme);
  W.Str(P + "STR_TEMPLATE", T.Template);
  W.Int(P + "I_PARAMS", T.ParamCount());
  for (size_t M = 0; M < T.Params.size(); ++M) {
    for (size_t F = 0; F < std::size(ParamFields); ++F)
      W.Str(P + "PARAM_STR_" + std::string(ParamFields[F]) + "_" + std::to_string(M), ParamField(T.Params[M], F));
  }
}

// A background-effect or stage-item effect block: Prefix + "PARAM_STR_NAME" + n + "_" + m.
void WriteIndexedTemplate(TKeyWriter& W, std::string_view Prefix, size_t N, const TEffectTemplate& T,
                          const std::function<std::u16string(std::u16string_view)>* MediaPath) {
  // Here the block index N and the parameter index M both follow the field name. With Prefix
  // "BGMOVIE_", N 1, M 2 and field TYPE, the key is "BGMOVIE_PARAM_STR_TYPE1_2".
  std::string P(Prefix);
  W.Str(Indexed(P + "STR_THEME", N), T.Theme);
  W.Str(Indexed(P + "STR_TEMPLATE", N), T.Template);
  W.Int(Indexed(P + "I_PARAMS", N), T.ParamCount());
  for (size_t M = 0; M < T.Params.size(); ++M) {
    const TTemplateParam& Param = T.Params[M];
    for (size_t F = 0; F < std::size(ParamFields); ++F) {
      std::u16string Value(ParamField(Param, F));
      // Only the VALUE of a parameter whose type is imagefile goes through MediaPath, and only
      // when a MediaPath is given. Stage-item effects pass nullptr, so their values are written as
      // stored.
      if (F == 1 && MediaPath && IsImageFileParam(Param)) Value = (*MediaPath)(Value);
      W.Str(Indexed(P + "PARAM_STR_" + std::string(ParamFields[F]), N, M), Value);
    }
  }
}

void WriteStageItem(TKeyWriter& W, std::string_view Prefix, size_t N, const TStageItem& Item,
                    const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  std::string S(Prefix);
  // The effect block is written only when the item has one. It shares prefix S and index N with
  // the item's own keys, which differ only in the field names.
  if (Item.Effect) WriteIndexedTemplate(W, S, N, *Item.Effect, nullptr);
  W.Flag(Indexed(S + "B_IMAGE", N), Item.IsImage);
  // The image file goes through MediaPath whether or not IsImage is set.
  W.Str(Indexed(S + "STR_IMAGEFILE", N), MediaPath(Item.ImageFile));
  W.Int(Indexed(S + "I_IMAGEPOSSIZE", N), Item.ImagePosSize);
  W.Int(Indexed(S + "I_IMAGELEFT", N), Item.ImageLeft);
  W.Int(Indexed(S + "I_IMAGETOP", N), Item.ImageTop);
  W.Int(Indexed(S + "I_IMAGESCALE", N), Item.ImageScale);
  W.Int(Indexed(S + "I_IMAGEROTATE", N), Item.ImageRotate);
  W.Int(Indexed(S + "I_IMAGEALPHA", N), Item.ImageAlpha);
  W.Str(Indexed(S + "STR_FORMATEDTEXT", N), Item.FormattedText);
  W.Flag(Indexed(S + "B_ALIGNRELATIVE", N), Item.AlignRelative);
  W.Int(Indexed(S + "I_HORZALIGN", N), Item.HorzAlign);
  W.Int(Indexed(S + "I_VERTALIGN", N), Item.VertAlign);
  W.Int(Indexed(S + "I_HORZADJUST", N), Item.HorzAdjust);
  W.Int(Indexed(S + "I_VERTADJUST", N), Item.VertAdjust);
  W.Int(Indexed(S + "I_ALIGNLEFT", N), Item.AlignLeft);
  W.Int(Indexed(S + "I_ALIGNTOP", N), Item.AlignTop);
  W.Int(Indexed(S + "I_TEXTROTATION", N), Item.TextRotation);
  W.Int(Indexed(S + "I_LINESPACE", N), Item.LineSpace);
  W.Int(Indexed(S + "I_LINEALIGN", N), Item.LineAlign);
  W.Flag(Indexed(S + "B_STATICTEXT", N), Item.StaticText);
  W.Float(Indexed(S + "F_STAGEENTER", N), Item.StageEnter);
  W.Flag(Indexed(S + "B_REMOVEPREV", N), Item.RemovePrev);
  W.Float(Indexed(S + "F_STAGEDELAY", N), Item.StageDelay);
  W.Flag(Indexed(S + "B_SKIPENTERACTION", N), Item.SkipEnterAction);
  W.Flag(Indexed(S + "B_LINESSYNCENTER", N), Item.LinesSyncEnter);
  W.Float(Indexed(S + "F_STAGEDURATION", N), Item.StageDuration);
  W.Flag(Indexed(S + "B_SKIPLEAVEACTION", N), Item.SkipLeaveAction);
  W.Flag(Indexed(S + "B_LINESSYNCLEAVE", N), Item.LinesSyncLeave);
  W.Flag(Indexed(S + "B_LEAVEFROMBEGIN", N), Item.LeaveFromBegin);
  W.Flag(Indexed(S + "B_KEEPTEXT", N), Item.KeepText);
  W.Flag(Indexed(S + "B_URLREPLAY", N), Item.UrlReplay);
  W.Flag(Indexed(S + "B_URL", N), Item.UrlEnabled);
  W.Int(Indexed(S + "I_URL", N), Item.UrlKind);
  W.Str(Indexed(S + "STR_URLADDRESS", N), Item.UrlAddress);
  W.Str(Indexed(S + "STR_URLTARGET", N), Item.UrlTarget);
}

void WriteFontStyle(TKeyWriter& W, size_t N, const TFontFormat& F) {
  W.Str(Indexed("FONT_STR_NAME", N), F.Name);
  W.Str(Indexed("FONT_STR_FONTNAME", N), F.FontName);
  W.Int(Indexed("FONT_I_FONTSIZE", N), F.Size);
  W.Flag(Indexed("FONT_B_FONTBOLD", N), F.Bold);
  W.Flag(Indexed("FONT_B_FONTITALIC", N), F.Italic);
  W.Flag(Indexed("FONT_B_FONTUNDERLINE", N), F.Underline);
  W.Int(Indexed("FONT_I_WIDTHSCALE", N), F.WidthScale);
  W.Int(Indexed("FONT_I_HEIGHTSCALE", N), F.HeightScale);
  W.Int(Indexed("FONT_I_ALPHA", N), F.Alpha);
  W.Int(Indexed("FONT_I_TEXTSPACE", N), F.TextSpace);
  W.Int(Indexed("FONT_I_FILLSTYLE", N), F.FillStyle);
  W.Color(Indexed("FONT_COLOR_FILLBEGIN", N), F.FillBegin);
  W.Color(Indexed("FONT_COLOR_FILLEND", N), F.FillEnd);
  W.Color(Indexed("FONT_COLOR_BORDER", N), F.BorderColor);
  W.Int(Indexed("FONT_I_BORDERSIZE", N), F.BorderSize);
  W.Flag(Indexed("FONT_B_BORDERSHADOW", N), F.BorderShadow);
  W.Int(Indexed("FONT_I_CHARROTATION", N), F.CharRotation);
}

void WriteBackgroundImage(TKeyWriter& W, size_t N, const TBackgroundImage& Image,
                          const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  // The background image's file name goes through MediaPath like every other media path written.
  W.Str(Indexed("STR_BGIMAGE", N), MediaPath(Image.FileName));
  W.Int(Indexed("I_BGIMAGEPOSITION", N), Image.Position);
  W.Int(Indexed("I_BGIMAGELEFT", N), Image.Left);
  W.Int(Indexed("I_BGIMAGETOP", N), Image.Top);
  W.Int(Indexed("I_BGIMAGEXSCALE", N), Image.XScale);
  W.Int(Indexed("I_BGIMAGEYSCALE", N), Image.YScale);
  W.Int(Indexed("I_BGIMAGEROTATE", N), Image.Rotate);
}

}  // namespace

// Each list's count key is written before its indexed blocks, whose indices run from 0. MediaPath
// is called for the sound file, background images, imagefile parameters of background effects and
// stage-item image files. Only the VERSION value bypasses TKeyWriter.
std::string ProjectFileText(const TProjectSnapshot& S, bool SaveImages,
                            const std::function<std::u16string(std::u16string_view)>& MediaPath) {
  TProjectIniWriter Ini;
  TKeyWriter W(Ini);
  Ini.Write("VERSION", ProjectFileVersion);
  W.Flag("SAVEIMAGES", SaveImages);
  W.Int("I_WIDTH", S.Width);
  W.Int("I_HEIGHT", S.Height);
  W.Int("I_FRAMERATE", S.FrameRate);
  W.Int("I_SHAPE", S.Shape);
  W.Int("I_SHAPERADIUS", S.ShapeRadius);
  W.Flag("B_BORDER", S.Border);
  W.Int("I_BORDER", S.BorderSize);
  W.Color("COLOR_BORDER", S.BorderColor);
  W.Flag("B_SOUND", S.Sound);
  W.Str("STR_SOUNDFILE", MediaPath(S.SoundFile));
  W.Flag("B_SOUNDLOOP", S.SoundLoop);
  W.Int("I_SOUNDLOOP", S.SoundLoopCount);
  W.Flag("B_SC", S.SoundController);
  W.Str("STR_SC", S.SoundControllerName);
  W.Flag("B_SC_AUTOSTART", S.SoundAutoStart);
  // The controller's template block is written only when a template is present, under "SCMOVIE_"
  // with the flat key form. The preloader below does the same under "PLMOVIE_".
  if (S.SoundControllerTemplate) WriteFlatTemplate(W, "SCMOVIE_", *S.SoundControllerTemplate);
  W.Int("I_SCLEFT", S.SoundControllerLeft);
  W.Int("I_SCTOP", S.SoundControllerTop);
  W.Int("I_JPEGQUALITY", S.JpegQuality);
  W.Flag("B_COMPRESS", S.Compress);
  W.Flag("B_LOOP", S.Loop);
  W.Int("I_LOOP", S.LoopCount);
  W.Flag("B_REPLOADER", S.Preloader);
  W.Str("STR_PRELOADER", S.PreloaderName);
  if (S.PreloaderTemplate) WriteFlatTemplate(W, "PLMOVIE_", *S.PreloaderTemplate);
  W.Int("I_BGCOLORTYPE", S.BgColorType);
  W.Color("COLOR_SOLID", S.SolidColor);
  W.Color("COLOR_GRADIENTSTART", S.GradientStart);
  W.Color("COLOR_GRADIENTEND", S.GradientEnd);
  W.Int("I_BGGRADIENTSTYLE", S.GradientStyle);
  W.Int("I_BGLINEARROTATION", S.LinearRotation);
  W.Int("I_BGRADIALRADIUS", S.RadialRadius);
  W.Flag("B_BGIMAGE", S.BgImage);
  W.Int("I_BGIMAGE", S.BgImageCount());
  for (size_t N = 0; N < S.BgImages.size(); ++N) WriteBackgroundImage(W, N, *S.BgImages[N], MediaPath);
  W.Flag("B_BGMOVIE", S.AddBgEffect);
  W.Flag("B_BGMOVIE_MULTIPLE", S.BgEffectMultiple);
  W.Int("I_BGMOVIE", S.BgEffectCount());
  for (size_t N = 0; N < S.BgEffects.size(); ++N) WriteIndexedTemplate(W, "BGMOVIE_", N, *S.BgEffects[N], &MediaPath);
  W.Int("I_FONTFORMATS", S.FontStyleCount());
  for (size_t N = 0; N < S.FontStyles.size(); ++N) WriteFontStyle(W, N, *S.FontStyles[N]);
  W.Int("I_STATICSTAGES", 0);  // every item goes into the one list below
  W.Int("I_DYNAMICSTAGES", S.ItemCount());
  // Stage items get the "DYNAMICTEXTS_" prefix and the two-index key form for any effect
  // parameters.
  for (size_t N = 0; N < S.Items.size(); ++N) WriteStageItem(W, "DYNAMICTEXTS_", N, *S.Items[N], MediaPath);
  W.Flag("B_DISPLAYONEBYONE", S.DisplayOneByOne);
  W.Flag("B_URLONCLOSE", S.UrlOnClose);
  W.Int("I_URLONCLOSE", S.UrlOnCloseKind);
  W.Str("STR_URLONCLOSE", S.UrlOnCloseAddress);
  W.Str("STR_URLTARGETONCLOSE", S.UrlOnCloseTarget);
  W.Flag("B_URLONCLICK", S.UrlOnClick);
  W.Int("I_URLONCLICK", S.UrlOnClickKind);
  W.Str("STR_URLONCLICK", S.UrlOnClickAddress);
  W.Str("STR_URLTARGETONCLICK", S.UrlOnClickTarget);
  W.Str("STR_CLICKTAGOBJECTONCLICK", S.ClickTagObject);
  W.Str("STR_CLICKTAGARGUMENTONCLICK", S.ClickTagArgument);
  return Ini.Text();
}

namespace {

const QString ProjectFileWhat = QStringLiteral("project file");

// The old project file as a read-only one refuses it: marked so, or not
// writable for this process.
void RefuseWriteProtected(const TPublishTarget& File, const QString& Target) {
  // A file that does not exist, or that fstatat cannot see, is not refused here. An existing file
  // is refused when its mode has no write bit at all, or when faccessat denies this process write
  // access.
  struct stat Status {};
  if (!File.Exists || ::fstatat(File.Folder->Fd(), File.Name.constData(), &Status, 0) != 0) return;
  const bool Writable =
      (Status.st_mode & 0222) != 0 && ::faccessat(File.Folder->Fd(), File.Name.constData(), W_OK, 0) == 0;
  if (!Writable) RefuseTarget(ProjectFileWhat, Target, "it is write-protected");
}

// The old project's media names; none when it cannot be read (its names
// are then not replaced).
std::set<std::u16string> OldMediaNames(const TPublishTarget& File, std::u16string_view Prefix) {
  struct stat Status {};
  if (!File.Exists || ::fstatat(File.Folder->Fd(), File.Name.constData(), &Status, 0) != 0) return {};
  // A file larger than MaxProjectFileBytes is not read, so none of its names are treated as the
  // old project's.
  if (static_cast<uintmax_t>(Status.st_size) > MaxProjectFileBytes) return {};  // no project: names nothing
  try {
    const std::vector<uint8_t> Bytes = ReadWholeFile(File.Folder->PathOf(File.Name).toStdString());
    const std::string_view Text(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    return MediaNamesInProjectText(Text, Prefix);
  } catch (const ELumivoxError&) {
    return {};
  }
}

// The folder's path as the system resolves it: the plain absolute path
// when that is the folder, else its real path (a link's target with ".."
// after a linked folder is not where the text says).
fs::path ResolvedFolderPath(const TFolder& Folder) {
  // An empty folder path stands for the current folder.
  const std::string Given = Folder.Path().isEmpty() ? std::string(".") : Folder.Path().toStdString();
  std::error_code Error;
  const fs::path Plain = fs::absolute(fs::path(Given), Error).lexically_normal();
  struct stat Status {};
  // The lexically normalised absolute path is kept when it names the very folder opened, compared
  // by device and inode. Otherwise the canonical path is used, and if canonical fails the plain
  // one is returned anyway.
  if (!Error && ::stat(Plain.c_str(), &Status) == 0 && Status.st_dev == Folder.Status().st_dev &&
      Status.st_ino == Folder.Status().st_ino) {
    return Plain;
  }
  const fs::path Real = fs::canonical(fs::path(Given), Error);
  return Error ? Plain : Real;
}

// The media folder beside the project file: looked at once, without
// following a link, before anything is copied; a folder that cannot take
// the copies is refused with its reason, and only when copies are to go
// there.
class TMediaFolder {
public:
  // Look runs at once, so State and any Problem are fixed before the caller plans or writes any
  // copy.
  TMediaFolder(std::shared_ptr<TFolder> AParent, const QByteArray& AName, const fs::path& APath)
      : Parent(std::move(AParent)), Name(AName), Path(APath), Shown(QFile::decodeName(QByteArray::fromStdString(APath.string()))) {
    Look();
  }
  // Removes a folder this save made, unless the save succeeded.
  ~TMediaFolder() {
    // Folder is reset first, which drops this object's hold on the folder before it is removed.
    // AT_REMOVEDIR removes only an empty folder, so one still holding files stays. Made is set
    // only by Make, so a folder that already existed is never removed.
    if (Made && !Kept) {
      Folder.reset();
      ::unlinkat(Parent->Fd(), Name.constData(), AT_REMOVEDIR);
    }
  }
  TMediaFolder(const TMediaFolder&) = delete;
  TMediaFolder& operator=(const TMediaFolder&) = delete;

  const TMediaFolderState& State() const { return FState; }
  // Raises the reason the folder cannot take copies, creating it when it
  // is not there yet; answers it open.
  const std::shared_ptr<TFolder>& Use() {
    // A problem found by Look or Open is raised on first use, not at construction. This means a
    // folder that is never needed never fails the save.
    if (!Problem.empty()) RefuseTarget(What(), Shown, Problem);
    // A folder that was absent is created only here; Make raises when mkdirat fails or the new
    // folder cannot be used.
    if (!Folder) Make();
    return Folder;
  }
  // Still the folder at its name: one moved or replaced meanwhile would
  // leave the project naming copies that are elsewhere.
  void CheckInPlace() const {
    struct stat Now {};
    // The name is looked up without following a link and compared with the opened folder by device
    // and inode. When no folder was opened, there is nothing to check.
    if (!Folder || (::fstatat(Parent->Fd(), Name.constData(), &Now, AT_SYMLINK_NOFOLLOW) == 0 &&
                    Now.st_dev == Folder->Status().st_dev && Now.st_ino == Folder->Status().st_ino)) {
      return;
    }
    RefuseTarget(What(), Shown, "it was moved or replaced while the project was saved");
  }
  void Keep() { Kept = true; }

private:
  static QString What() { return QStringLiteral("media folder"); }

  void Look() {
    // Until the folder is there, its names are as long as its parent's.
    FState.NameMax = Parent->NameMax();
    // For example, a 300-byte name where the parent allows 255 is refused with both numbers in the
    // message.
    if (Name.size() > Parent->NameMax()) {
      Problem = "its name is " + std::to_string(Name.size()) + " bytes long, and a name in its folder may be at most " +
                std::to_string(Parent->NameMax()) + " bytes long";
      return;
    }
    struct stat Status {};
    if (::fstatat(Parent->Fd(), Name.constData(), &Status, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing folder (ENOENT) is no problem: it stays unopened and is made later by Use. Any
      // other lookup error becomes the problem.
      if (errno != ENOENT) Problem = std::strerror(errno);
      return;
    }
    if (S_ISLNK(Status.st_mode)) {
      Problem = "it is a link, and media files are saved into a real folder only";
      return;
    }
    if (!S_ISDIR(Status.st_mode)) {
      Problem = "it is not a folder";
      return;
    }
    Open();
  }

  void Open() {
    int Error = 0;
    Folder = TFolder::OpenInside(*Parent, Name, Error);
    if (!Folder) {
      // OpenInside reporting ELOOP is shown as a link, with the same message as the link check in
      // Look.
      Problem = Error == ELOOP ? "it is a link, and media files are saved into a real folder only" : std::strerror(Error);
      return;
    }
    // Files are made in it and take their names there.
    if (::faccessat(Folder->Fd(), ".", W_OK | X_OK, AT_EACCESS) != 0) {
      Problem = std::string("files cannot be made in it: ") + std::strerror(errno);
      Folder.reset();
      return;
    }
    FState.Exists = true;
    FState.Device = Folder->Status().st_dev;
    FState.Inode = Folder->Status().st_ino;
    FState.NameMax = Folder->NameMax();
    {
      // Every work file in it whose writer is gone: the folder is the
      // project's own.
      const TFolderLock Lock(*Folder);
      // Work files ending in ".part" and redundant backups are cleared under the folder lock,
      // before ReadMediaFolder lists the folder's names into FState.
      RemoveAbandonedWorkFiles(*Folder, QByteArray(), QByteArrayLiteral(".part"));
      RemoveRedundantBackups(*Folder, QByteArray());
    }
    Problem = ReadMediaFolder(*Folder, FState);
    // A folder that cannot be read is dropped along with its state, so no name in it is taken as
    // present.
    if (!Problem.empty()) {
      FState.Exists = false;
      FState.Names.clear();
      Folder.reset();
    }
  }

  void Make() {
    // The mode 0777 is reduced by the process umask. Made is set only after mkdirat succeeds.
    if (::mkdirat(Parent->Fd(), Name.constData(), 0777) != 0) {
      throw ELumivoxError("Cannot create the media folder \"" + Path.string() + "\": " + std::strerror(errno));
    }
    Made = true;
    Open();
    if (!Problem.empty()) RefuseTarget(What(), Shown, Problem);
  }

  std::shared_ptr<TFolder> Parent;
  QByteArray Name;
  fs::path Path;
  QString Shown;
  std::shared_ptr<TFolder> Folder;
  TMediaFolderState FState;
  std::string Problem;
  bool Made = false;
  bool Kept = false;
};

}  // namespace

// Answers an empty string when the file may be saved, else the message of the ELumivoxError that
// resolving or checking the target raised.
std::string ProjectSaveRefusal(std::u16string_view FileName) {
  const QString Target = QString::fromStdU16String(ToNativePath(FileName));
  try {
    RefuseWriteProtected(ResolvePublishTarget(Target, ProjectFileWhat), Target);
  } catch (const ELumivoxError& Error) {
    return Error.what();
  }
  return {};
}

std::map<std::u16string, std::u16string> SaveProject(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                                                      std::u16string_view FileName, bool SaveImages) {
  TProjectSnapshot Snapshot = BuildSnapshot(Project, Catalogue, u"");
  const QString Target = QString::fromStdU16String(ToNativePath(FileName));
  // A link stands for the file it points to, which is written; the link stays.
  const TPublishTarget File = ResolvePublishTarget(Target, ProjectFileWhat);
  RefuseWriteProtected(File, Target);
  // For File.Name "banner.prj", Stem is "banner". The prefix written into paths is then
  // u"banner_files\\", and the folder name is "banner_files".
  const std::string Stem = fs::path(File.Name.toStdString()).stem().string();
  const std::u16string Prefix = Utf8ToUtf16(Stem) + u"_files\\";
  const QByteArray MediaName = QByteArray::fromStdString(Stem + "_files");
  // Beside the file written, wherever the path to it went.
  const fs::path MediaPath = ResolvedFolderPath(*File.Folder) / MediaName.toStdString();

  // The files of the set are declared after the media folder: a folder
  // this save made goes once the work files in it are gone.
  std::unique_ptr<TMediaFolder> Media;
  // Without SaveImages, Copies has no media paths, no folder state and no old files, and Media
  // stays null.
  TProjectMedia Copies(MediaPath, Prefix, false, {}, {}, {});
  if (SaveImages) {
    Media = std::make_unique<TMediaFolder>(File.Folder, MediaName, MediaPath);
    // The old files are worked out from what the folder holds and from the media names the old
    // project file listed.
    const std::set<std::string> OldFiles = OldProjectFiles(Media->State(), OldMediaNames(File, Prefix));
    Copies = TProjectMedia(MediaPath, Prefix, true, MediaPathsOf(Snapshot), Media->State(), OldFiles);
  }
  // The whole text is built before anything is written. The lambda refers to Copies, which must
  // outlive this call.
  const std::string Text =
      ProjectFileText(Snapshot, SaveImages, [&](std::u16string_view Path) { return Copies.PathToWrite(Path); });

  // The copies take their names first and the project file last, once all
  // are whole: a save stopped at any moment leaves a project file whose
  // pictures are all there, and one that fails leaves the old project and
  // its media as they were.
  TPublishFiles Files;
  try {
    // Media->Use() is called only when copies are needed, so only then can the folder's problem be
    // raised or the folder be made.
    if (Copies.NeedsCopies()) Copies.WriteCopies(Files, Media->Use());
    const QString ProjectWrite = Files.Add(Target, ProjectFileWhat);
    // A link changed since the media folder was placed would put the
    // project where its copies are not.
    if (!Files.ClaimedAs(Target, *File.Folder, File.Name)) {
      RefuseTarget(ProjectFileWhat, Target, "a link on its way changed while the project was saved");
    }
    TFileStream Out(QFile::encodeName(ProjectWrite).toStdString(), TFileStream::TMode::Create);
    Out.Write(Text.data(), Text.size());
    Out.Close(false);
    // The folder is checked after the project file is written but before Commit, so a moved folder
    // aborts the save before the new file takes its name.
    if (Media) Media->CheckInPlace();
    Files.Commit();
  } catch (const ELumivoxError& Error) {
    // Every ELumivoxError from the writing steps leaves with its message passed through
    // Files.Shown. Other exception types pass through unchanged.
    throw ELumivoxError(Files.Shown(Error.what()));
  }
  // Keep is reached only after Commit returns. On any throw Kept stays false, so a folder made by
  // this save is removed if it is empty.
  if (Media) Media->Keep();
  // These are the paths that UseSavedMedia takes to point the project at the saved copies.
  return Copies.SavedPaths();
}

bool UseSavedMedia(TBannerProject& Project, const TTemplateLookup& Catalogue,
                   const std::map<std::u16string, std::u16string>& Saved) {
  bool Changed = false;
  // A path is replaced only when Saved maps it to a different value; a path mapped to itself
  // leaves Changed false.
  const auto Use = [&](std::u16string& Path) {
    auto It = Saved.find(Path);
    if (It == Saved.end() || It->second == Path) return;
    Path = It->second;
    Changed = true;
  };
  Use(Project.SoundFile);
  for (const std::unique_ptr<TBackgroundImage>& Image : Project.BgImages) Use(Image->FileName);
  for (const TBgEffectRow& Row : Project.BgEffectRows) {
    // The parameters changed belong to the template object that Catalogue.FindTemplate returns,
    // not to the row. Rows marked NotInstalled, or whose template is not found, are skipped.
    TEffectTemplate* Effect =
        Row.NotInstalled ? nullptr : Catalogue.FindTemplate(TTemplateKind::Background, Row.Theme, Row.Template);
    if (!Effect) continue;
    for (TTemplateParam& Param : Effect->Params) {
      if (IsImageFileParam(Param)) Use(Param.Value);
    }
  }
  for (const std::unique_ptr<TStageItem>& Item : Project.Items) {
    // Unlike writing, which passes every item's ImageFile through MediaPath, only items with
    // IsImage set have their path replaced here.
    if (Item->IsImage) Use(Item->ImageFile);
  }
  return Changed;
}

}  // namespace lumivox
