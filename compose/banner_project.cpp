/*
 * Holds the editing rules of a banner project's font styles, and turns a project into a snapshot
 * for composition or into an independent copy. Styles live in FontStyles, and the constructor puts
 * "default" at index 0; lookups by name fall back to that index. Renaming or deleting a style
 * captures a name-matching predicate over the style list as it was, changes the list, then
 * rewrites the runs of every text item through that predicate. BuildSnapshot copies the settings
 * and points at the project's own images, styles and items and at catalogue templates, with the
 * snapshot keeping alive any template the catalogue lacks. CopyProject duplicates the owning lists
 * so the copy changes independently.
 */
#include "compose/banner_project.h"

#include <functional>

#include "compose/display_text.h"
#include "compose/formatted_text.h"
#include "movie/flash_font.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

// Strips leading and trailing code units at or below U+0020, so tabs, newlines and other control
// characters go with spaces; for example u"\t a b \n" gives u"a b", and an all-blank input gives
// an empty string.
std::u16string Trimmed(std::u16string_view S) {
  auto IsBlank = [](char16_t C) { return C <= u' '; };
  while (!S.empty() && IsBlank(S.front())) S.remove_prefix(1);
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return std::u16string(S);
}

// Rewrites the runs of every text item through Rename.
void RenameRunsInItems(std::vector<std::unique_ptr<TStageItem>>& Items,
                       const std::function<std::u16string(std::u16string_view)>& Rename) {
  for (auto& Item : Items) {
    // Image items and text items with no formatted text are left as they are; RenameRunFormats
    // gets the whole formatted text of each other item.
    if (Item->IsImage || Item->FormattedText.empty()) continue;
    Item->FormattedText = RenameRunFormats(Item->FormattedText, Rename);
  }
}

// Whether a run naming a format is drawn in style Index of Styles as they
// are now (before a rename or a deletion changes them).
std::function<bool(std::u16string_view)> DrawnInStyle(const std::vector<std::unique_ptr<TFontFormat>>& Styles,
                                                      size_t Index) {
  // The names are copied into shared storage so the string views stay valid after the caller
  // renames or erases the style; the returned lambda holds both pointers. A format that
  // MatchStyleName matches to no style yields an empty optional, which never equals Index.
  auto Names = std::make_shared<std::vector<std::u16string>>();
  for (const auto& Style : Styles) Names->push_back(Style->Name);
  auto Views = std::make_shared<const std::vector<std::u16string_view>>(Names->begin(), Names->end());
  return [Names, Views, Index](std::u16string_view Format) { return MatchStyleName(*Views, Format) == Index; };
}

// A template the project names but the catalogue lacks, owned by the snapshot.
const TEffectTemplate* MissingTemplate(TProjectSnapshot& S, std::u16string_view Theme, std::u16string_view Name) {
  // Only the theme and the name are set. The pointer stays valid as long as the snapshot holds the
  // shared pointer in MissingTemplates.
  auto StandIn = std::make_shared<TEffectTemplate>();
  StandIn->Theme = Theme;
  StandIn->Template = Name;
  S.MissingTemplates.push_back(StandIn);
  return StandIn.get();
}

// The template as the project file gave it, when it is the one Name names.
const TEffectTemplate* KeptTemplate(TProjectSnapshot& S, const std::shared_ptr<const TEffectTemplate>& Kept,
                                    std::u16string_view Name) {
  // The kept template serves only when its name equals Name without regard to case. Pushing it
  // into MissingTemplates lets the snapshot share ownership, so the returned pointer stays valid
  // even if the project later drops its copy.
  if (!Kept || !SameTextNoCase(Kept->Template, Name)) return nullptr;
  S.MissingTemplates.push_back(Kept);
  return Kept.get();
}

const TEffectTemplate* ChosenFlatTemplate(TProjectSnapshot& S, const TTemplateLookup& Catalogue, TTemplateKind Kind,
                                          std::u16string_view Name,
                                          const std::shared_ptr<const TEffectTemplate>& NotInstalled) {
  if (const TEffectTemplate* Found = Catalogue.FindTemplate(Kind, u"", Name)) return Found;
  // A name the catalogue lacks stays, so that the composition can say so;
  // without a name the window's combo box shows its first entry.
  if (Name.empty()) return Catalogue.FirstTemplate(Kind);
  if (const TEffectTemplate* Kept = KeptTemplate(S, NotInstalled, Name)) return Kept;
  return MissingTemplate(S, u"", Name);
}

// The name written for a flat template: the catalogue's spelling of an
// installed one, the project's own of one the catalogue lacks.
std::u16string ChosenName(const TEffectTemplate* Chosen, const TTemplateLookup& Catalogue, TTemplateKind Kind,
                          std::u16string_view ProjectName) {
  // A null choice writes no name.
  if (!Chosen) return {};
  if (!ProjectName.empty() && !Catalogue.FindTemplate(Kind, u"", ProjectName)) return std::u16string(ProjectName);
  return Chosen->Template;
}

// Any value other than FillStyleLinear or FillStyleRadial is written as "solid".
const char16_t* FillStyleName(int32_t FillStyle) {
  if (FillStyle == FillStyleLinear) return u"linear";
  if (FillStyle == FillStyleRadial) return u"radial";
  return u"solid";
}

// Name and Value are appended as given, so the caller passes text that is already escaped, as
// BuildFontXml does for style names.
void AppendElement(std::u16string& Xml, std::u16string_view Name, std::u16string_view Value) {
  Xml += u'<';
  Xml += Name;
  Xml += u'>';
  Xml += Value;
  Xml += u"</";
  Xml += Name;
  Xml += u'>';
}

// std::to_string gives ASCII digits and an optional '-', so the UTF-8 to UTF-16 conversion is one
// to one; for example -5 gives u"-5".
std::u16string IntText(int32_t Value) { return Utf8ToUtf16(std::to_string(Value)); }
std::u16string FlagText(bool Value) { return Value ? u"true" : u"false"; }

}  // namespace

// Index 0 must hold "default": lookups fall back to it, and renaming or deleting it is refused.
TBannerProject::TBannerProject() { FontStyles.push_back(NewFontFormat(DefaultFontFormatName)); }

int TBannerProject::FontFormatIndex(std::u16string_view Name) const {
  // A name that MatchStyleName does not match gives 0, so an unknown run format resolves to
  // "default".
  return static_cast<int>(MatchStyleName(StyleNames(), Name).value_or(0));
}

std::vector<std::u16string_view> TBannerProject::StyleNames() const {
  std::vector<std::u16string_view> Names;
  for (const auto& Style : FontStyles) Names.push_back(Style->Name);
  return Names;
}

TFontFormat& TBannerProject::FontFormatByName(std::u16string_view Name) const {
  // Relies on FontStyles being non-empty; on an empty list, at() throws std::out_of_range.
  return *FontStyles.at(static_cast<size_t>(FontFormatIndex(Name)));
}

std::u16string TBannerProject::FontFormatNameAt(int Index) const {
  // A negative index or one past the end reads style 0; for example, Index -1 or Index == size()
  // gives "default".
  if (Index < 0 || static_cast<size_t>(Index) >= FontStyles.size()) Index = 0;
  return FontStyles.at(static_cast<size_t>(Index))->Name;
}

TFontFormat& TBannerProject::AddFontFormat(std::u16string_view Name) {
  // The name is trimmed and fitted before any check, so the empty test and the duplicate test both
  // see the form that is stored. The error message quotes the existing style's own spelling.
  std::u16string Fitted = FitName(Trimmed(Name));
  if (Fitted.empty()) throw ELumivoxError("A font style needs a name.");
  for (const auto& Style : FontStyles) {
    if (SameStyleName(Style->Name, Fitted))
      throw ELumivoxError("A font style named \"" + Utf16ToUtf8(Style->Name) + "\" exists already.");
  }
  FontStyles.push_back(NewFontFormat(Fitted));
  return *FontStyles.back();
}

void TBannerProject::RenameFontFormat(int Index, std::u16string_view NewName) {
  if (Index < 0 || static_cast<size_t>(Index) >= FontStyles.size()) throw ELumivoxError("No such font style.");
  TFontFormat& Style = *FontStyles[static_cast<size_t>(Index)];
  // Both index 0 and any style whose name equals the default name, without regard to case, are
  // protected.
  if (Index == 0 || SameTextNoCase(Style.Name, DefaultFontFormatName))
    throw ELumivoxError("The default font style keeps its name.");
  std::u16string Fitted = FitName(Trimmed(NewName));
  if (Fitted.empty()) throw ELumivoxError("A font style needs a name.");
  for (size_t I = 0; I < FontStyles.size(); ++I) {
    // The style being renamed is skipped, so it may take a name that SameStyleName counts as its
    // own current name.
    if (static_cast<int>(I) != Index && SameStyleName(FontStyles[I]->Name, Fitted))
      throw ELumivoxError("A font style named \"" + Utf16ToUtf8(FontStyles[I]->Name) + "\" exists already.");
  }
  // The predicate must be built before Style.Name changes, or runs naming the old name would no
  // longer match it. For styles [default, Title], renaming 1 to "Heading" rewrites every run that
  // resolves to index 1 as "Heading"; runs resolving to 0 keep their text.
  const auto WasDrawnInIt = DrawnInStyle(FontStyles, static_cast<size_t>(Index));
  Style.Name = Fitted;
  RenameRunsInItems(Items, [&](std::u16string_view Format) {
    return WasDrawnInIt(Format) ? Fitted : std::u16string(Format);
  });
}

void TBannerProject::DeleteFontFormat(int Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= FontStyles.size()) throw ELumivoxError("No such font style.");
  std::u16string Name = FontStyles[static_cast<size_t>(Index)]->Name;
  if (Index == 0 || SameTextNoCase(Name, DefaultFontFormatName))
    throw ELumivoxError(Utf16ToUtf8(std::u16string(DeleteDefaultStyleMessage)));
  // The predicate is built on the list as it was before the erase, because the erase shifts every
  // later style down one index. Runs that matched the deleted style become "default"; runs of
  // later styles keep names that still match their styles.
  const auto WasDrawnInIt = DrawnInStyle(FontStyles, static_cast<size_t>(Index));
  FontStyles.erase(FontStyles.begin() + Index);
  RenameRunsInItems(Items, [&](std::u16string_view Format) {
    return WasDrawnInIt(Format) ? std::u16string(DefaultFontFormatName) : std::u16string(Format);
  });
}

std::u16string TBannerProject::CollectFormatText(std::u16string_view StyleName) const {
  std::u16string Chars;
  for (const auto& Item : Items) {
    // Image items are skipped; AppendFormatText appends the matching characters of each text item
    // to Chars in item order.
    if (!Item->IsImage) AppendFormatText(Item->FormattedText, StyleName, Chars);
  }
  return Chars;
}

int32_t TBannerProject::TextWidth(std::u16string_view Text) const {
  // Always measures in the style resolved from the default name, which is index 0 if the lookup
  // fails. A TFlashFont is built on each call.
  const TFontFormat& Default = FontFormatByName(DefaultFontFormatName);
  TFlashFont Font(nullptr, false, Utf16ToCodePage(Default.FontName), false, false, Default.Size);
  // The clusters as the banner draws them: in display order, shaped,
  // fall-back faces included.
  const int64_t Units = DisplayWidth(Text, Font.Faces());
  // The 64-bit unit count is clamped into the int32 range before Font.Scale, so a very long text
  // cannot overflow the narrowing cast.
  return Font.Scale(static_cast<int32_t>(std::clamp<int64_t>(Units, INT32_MIN, INT32_MAX)));
}

std::u16string BuildFontXml(const std::vector<const TFontFormat*>& Styles, std::u16string_view FontPrefix) {
  std::u16string Xml = u"<Txt.Font>";
  for (const TFontFormat* Style : Styles) {
    // Style names are the user's: escaped, so that a name like "a&b" keeps
    // the XML of every text template well formed.
    std::u16string Name = EscapeXmlText(std::u16string(FontPrefix) + Style->Name);
    Xml += u"<Txt.Format name=\"" + Name + u"\">";
    AppendElement(Xml, u"FontFormatName", Name);
    AppendElement(Xml, u"FontSize", IntText(Style->Size));
    AppendElement(Xml, u"FontUnderline", FlagText(Style->Underline));
    AppendElement(Xml, u"FontXScale", IntText(Style->WidthScale));
    AppendElement(Xml, u"FontYScale", IntText(Style->HeightScale));
    AppendElement(Xml, u"Alpha", IntText(Style->Alpha));
    AppendElement(Xml, u"TextSpace", IntText(Style->TextSpace));
    AppendElement(Xml, u"FillStyle", FillStyleName(Style->FillStyle));
    AppendElement(Xml, u"FontBeginColor", ColorToHex(Style->FillBegin));
    AppendElement(Xml, u"FontEndColor", ColorToHex(Style->FillEnd));
    // No separate border flag is stored: a BorderSize of 0 or less writes false.
    AppendElement(Xml, u"Border", FlagText(Style->BorderSize > 0));
    AppendElement(Xml, u"BorderColor", ColorToHex(Style->BorderColor));
    AppendElement(Xml, u"BorderSize", IntText(Style->BorderSize));
    AppendElement(Xml, u"BorderShadow", FlagText(Style->BorderShadow));
    AppendElement(Xml, u"CharRotation", IntText(Style->CharRotation));
    Xml += u"</Txt.Format>";
  }
  Xml += u"</Txt.Font>";
  return Xml;
}

// The snapshot stores raw pointers into the project's BgImages, FontStyles and Items, and into
// Catalogue. Those lists and the catalogue must therefore outlive the snapshot and stay unchanged
// while it is used.
TProjectSnapshot BuildSnapshot(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                               std::u16string_view FontPrefix) {
  TProjectSnapshot S;
  S.Width = Project.Width;
  S.Height = Project.Height;
  S.FrameRate = Project.FrameRate;
  S.JpegQuality = Project.JpegQuality;
  S.Shape = Project.Shape;
  S.ShapeRadius = Project.ShapeRadius;
  S.Border = Project.Border;
  S.BorderSize = Project.BorderSize;
  S.BorderColor = Project.BorderColor;
  // The choice and the path stay whether or not the file is there now: a
  // save keeps them, and the composition leaves a missing sound out.
  S.Sound = Project.Sound;
  S.SoundFile = Trimmed(Project.SoundFile);
  S.SoundLoop = Project.SoundLoop;
  S.SoundLoopCount = Project.SoundLoopCount;
  S.SoundController = Project.SoundController;
  // S is passed by reference because the choice may append to S.MissingTemplates. The name is
  // derived afterwards from the chosen template.
  S.SoundControllerTemplate = ChosenFlatTemplate(S, Catalogue, TTemplateKind::SoundController, Project.SoundControllerName,
                                                 Project.SoundControllerNotInstalled);
  S.SoundControllerName =
      ChosenName(S.SoundControllerTemplate, Catalogue, TTemplateKind::SoundController, Project.SoundControllerName);
  S.SoundControllerLeft = Project.SoundControllerLeft;
  S.SoundControllerTop = Project.SoundControllerTop;
  S.SoundAutoStart = Project.SoundAutoStart;
  S.Compress = Project.Compress;
  S.Loop = Project.Loop;
  S.LoopCount = Project.LoopCount;
  S.Preloader = Project.Preloader;
  S.PreloaderTemplate =
      ChosenFlatTemplate(S, Catalogue, TTemplateKind::Preloader, Project.PreloaderName, Project.PreloaderNotInstalled);
  S.PreloaderName = ChosenName(S.PreloaderTemplate, Catalogue, TTemplateKind::Preloader, Project.PreloaderName);
  S.BgColorType = Project.BgColorType;
  S.SolidColor = Project.SolidColor;
  S.GradientStart = Project.GradientStart;
  S.GradientEnd = Project.GradientEnd;
  S.GradientStyle = Project.GradientStyle;
  S.LinearRotation = Project.LinearRotation;
  S.RadialRadius = Project.RadialRadius;
  S.BgImage = Project.BgImage;
  S.BgImages.reserve(Project.BgImages.size());
  for (const auto& Image : Project.BgImages) S.BgImages.push_back(Image.get());
  S.AddBgEffect = Project.AddBgEffect;
  S.BgEffectMultiple = Project.BgEffectMultiple;
  for (const TBgEffectRow& Row : Project.BgEffectRows) {
    const TEffectTemplate* Found = Catalogue.FindTemplate(TTemplateKind::Background, Row.Theme, Row.Template);
    if (!Found) Found = KeptTemplate(S, Row.NotInstalled, Row.Template);
    S.BgEffects.push_back(Found ? Found : MissingTemplate(S, Row.Theme, Row.Template));
  }
  S.FontStyles.reserve(Project.FontStyles.size());
  for (const auto& Style : Project.FontStyles) S.FontStyles.push_back(Style.get());
  // FontXml is built from the same style pointers the snapshot holds, so its order matches
  // S.FontStyles.
  S.FontXml = BuildFontXml(S.FontStyles, FontPrefix);
  S.DisplayOneByOne = Project.DisplayOneByOne;
  S.Items.reserve(Project.Items.size());
  for (const auto& Item : Project.Items) S.Items.push_back(Item.get());
  S.UrlOnClose = Project.UrlOnClose;
  // Any kind other than UrlKindClickTag is normalised to UrlKindAddress; the same applies to
  // UrlOnClickKind below.
  S.UrlOnCloseKind = Project.UrlOnCloseKind == UrlKindClickTag ? UrlKindClickTag : UrlKindAddress;
  S.UrlOnCloseAddress = Trimmed(Project.UrlOnCloseAddress);
  S.UrlOnCloseTarget = Trimmed(Project.UrlOnCloseTarget);
  S.UrlOnClick = Project.UrlOnClick;
  S.UrlOnClickKind = Project.UrlOnClickKind == UrlKindClickTag ? UrlKindClickTag : UrlKindAddress;
  S.UrlOnClickAddress = Trimmed(Project.UrlOnClickAddress);
  S.UrlOnClickTarget = Trimmed(Project.UrlOnClickTarget);
  S.ClickTagObject = Trimmed(Project.ClickTagObject);
  S.ClickTagArgument = Trimmed(Project.ClickTagArgument);
  // A blank argument, after trimming, falls back to "clickTAG".
  if (S.ClickTagArgument.empty()) S.ClickTagArgument = u"clickTAG";
  return S;
}

namespace {

// Every field of Item, its effect template a copy of its own.
std::unique_ptr<TStageItem> CopyStageItem(const TStageItem& Item) {
  // The item is copied field by field. Effect is cloned through CloneTemplate, so the copy does
  // not share a template the original may still change.
  auto Copy = std::make_unique<TStageItem>();
  TStageItem& C = *Copy;
  C.IsImage = Item.IsImage;
  C.ImageFile = Item.ImageFile;
  C.ImagePosSize = Item.ImagePosSize;
  C.ImageLeft = Item.ImageLeft;
  C.ImageTop = Item.ImageTop;
  C.ImageScale = Item.ImageScale;
  C.ImageRotate = Item.ImageRotate;
  C.ImageAlpha = Item.ImageAlpha;
  C.FormattedText = Item.FormattedText;
  C.AlignRelative = Item.AlignRelative;
  C.HorzAlign = Item.HorzAlign;
  C.VertAlign = Item.VertAlign;
  C.HorzAdjust = Item.HorzAdjust;
  C.VertAdjust = Item.VertAdjust;
  C.AlignLeft = Item.AlignLeft;
  C.AlignTop = Item.AlignTop;
  C.TextRotation = Item.TextRotation;
  C.LineSpace = Item.LineSpace;
  C.LineAlign = Item.LineAlign;
  C.StaticText = Item.StaticText;
  C.StageEnter = Item.StageEnter;
  C.RemovePrev = Item.RemovePrev;
  C.StageDelay = Item.StageDelay;
  C.SkipEnterAction = Item.SkipEnterAction;
  C.LinesSyncEnter = Item.LinesSyncEnter;
  C.StageDuration = Item.StageDuration;
  C.SkipLeaveAction = Item.SkipLeaveAction;
  C.LinesSyncLeave = Item.LinesSyncLeave;
  C.LeaveFromBegin = Item.LeaveFromBegin;
  C.KeepText = Item.KeepText;
  C.UrlReplay = Item.UrlReplay;
  C.UrlEnabled = Item.UrlEnabled;
  C.UrlKind = Item.UrlKind;
  C.UrlAddress = Item.UrlAddress;
  C.UrlTarget = Item.UrlTarget;
  C.Effect = CloneTemplate(Item.Effect.get());
  return Copy;
}

template <typename T>
std::vector<std::unique_ptr<T>> CopyEach(const std::vector<std::unique_ptr<T>>& List,
                                         const std::function<std::unique_ptr<T>(const T&)>& CopyOne) {
  std::vector<std::unique_ptr<T>> Copies;
  Copies.reserve(List.size());
  // Null entries stay null in place, so the copy's indices match the original's.
  for (const auto& Entry : List) Copies.push_back(Entry ? CopyOne(*Entry) : nullptr);
  return Copies;
}

// The settings of Project, without its owning lists.
void CopySettings(const TBannerProject& Project, TBannerProject& C) {
  C.Width = Project.Width;
  C.Height = Project.Height;
  C.FrameRate = Project.FrameRate;
  C.JpegQuality = Project.JpegQuality;
  C.Shape = Project.Shape;
  C.ShapeRadius = Project.ShapeRadius;
  C.Border = Project.Border;
  C.BorderSize = Project.BorderSize;
  C.BorderColor = Project.BorderColor;
  C.Sound = Project.Sound;
  C.SoundFile = Project.SoundFile;
  C.SoundLoop = Project.SoundLoop;
  C.SoundLoopCount = Project.SoundLoopCount;
  C.SoundController = Project.SoundController;
  C.SoundControllerName = Project.SoundControllerName;
  C.SoundControllerNotInstalled = Project.SoundControllerNotInstalled;
  C.SoundControllerLeft = Project.SoundControllerLeft;
  C.SoundControllerTop = Project.SoundControllerTop;
  C.SoundAutoStart = Project.SoundAutoStart;
  C.Compress = Project.Compress;
  C.Loop = Project.Loop;
  C.LoopCount = Project.LoopCount;
  C.Preloader = Project.Preloader;
  C.PreloaderName = Project.PreloaderName;
  C.PreloaderNotInstalled = Project.PreloaderNotInstalled;
  C.BgColorType = Project.BgColorType;
  C.SolidColor = Project.SolidColor;
  C.GradientStart = Project.GradientStart;
  C.GradientEnd = Project.GradientEnd;
  C.GradientStyle = Project.GradientStyle;
  C.LinearRotation = Project.LinearRotation;
  C.RadialRadius = Project.RadialRadius;
  C.BgImage = Project.BgImage;
  C.AddBgEffect = Project.AddBgEffect;
  C.BgEffectMultiple = Project.BgEffectMultiple;
  C.BgEffectRows = Project.BgEffectRows;
  C.DisplayOneByOne = Project.DisplayOneByOne;
  C.UrlOnClose = Project.UrlOnClose;
  C.UrlOnCloseKind = Project.UrlOnCloseKind;
  C.UrlOnCloseAddress = Project.UrlOnCloseAddress;
  C.UrlOnCloseTarget = Project.UrlOnCloseTarget;
  C.UrlOnClick = Project.UrlOnClick;
  C.UrlOnClickKind = Project.UrlOnClickKind;
  C.UrlOnClickAddress = Project.UrlOnClickAddress;
  C.UrlOnClickTarget = Project.UrlOnClickTarget;
  C.ClickTagObject = Project.ClickTagObject;
  C.ClickTagArgument = Project.ClickTagArgument;
}

}  // namespace

std::unique_ptr<TBannerProject> CopyProject(const TBannerProject& Project) {
  // The constructor seeds the default style, but the FontStyles assignment below replaces it, so
  // the copy's styles are exactly the original's.
  auto Copy = std::make_unique<TBannerProject>();
  CopySettings(Project, *Copy);
  Copy->BgImages = CopyEach<TBackgroundImage>(
      Project.BgImages, [](const TBackgroundImage& Image) { return std::make_unique<TBackgroundImage>(Image); });
  Copy->FontStyles = CopyEach<TFontFormat>(
      Project.FontStyles, [](const TFontFormat& Style) { return std::make_unique<TFontFormat>(Style); });
  Copy->Items = CopyEach<TStageItem>(Project.Items, CopyStageItem);
  return Copy;
}

}  // namespace lumivox
