#pragma once
// One window's texts as data: each entry names the English text (the key in
// section "INTERFACE" of a language file) and where the translation goes.
// The same tables apply a language file to the windows and generate
// English.ini, so a text cannot be shown without being in the file.
#include <QString>
#include <span>

namespace lumivox {

enum class TTextTarget {
  Caption,       // the control's text, or title for group boxes and menus
  WindowTitle,   // the window's own title
  Hint,          // the control's tool tip
  Column,        // title Index of an item view's columns
  Tab,           // the tab that shows the page Control
  Shared,        // an interface text (Str...)
  Property,      // a property of the window named Control, read when needed
  CountCaption,  // caption + " (" + template count Index + Suffix
};

// The three template counts a main-window caption can show.
enum TTemplateCountSlot { BgTemplateSlot = 0, TextTemplateSlot = 1, ImageTemplateSlot = 2 };

struct TLanguageEntry {
  const char16_t* Key;                // the English text
  TTextTarget Target;
  const char* Control = "";           // the control's object name
  int Index = 0;                      // column, or template-count slot
  const char16_t* Suffix = u"";       // appended after translation, itself untranslated
  const char16_t* Default = nullptr;  // the English text where it differs from the key
  QString* Text = nullptr;            // the interface text of a Shared entry
  bool EightBit = false;              // passes through the user's 8-bit code page

  QString KeyText() const { return QString::fromUtf16(Key); }
  QString DefaultText() const { return QString::fromUtf16(Default ? Default : Key); }
};

// Entry builders, so the tables read as lists of texts.
constexpr TLanguageEntry Caption(const char* Control, const char16_t* Key, const char16_t* Suffix = u"") {
  return {.Key = Key, .Target = TTextTarget::Caption, .Control = Control, .Suffix = Suffix};
}
constexpr TLanguageEntry CaptionWithDefault(const char* Control, const char16_t* Key, const char16_t* Default) {
  return {.Key = Key, .Target = TTextTarget::Caption, .Control = Control, .Default = Default};
}
constexpr TLanguageEntry EightBitCaption(const char* Control, const char16_t* Key) {
  return {.Key = Key, .Target = TTextTarget::Caption, .Control = Control, .EightBit = true};
}
constexpr TLanguageEntry Title(const char16_t* Key, bool EightBit) {
  return {.Key = Key, .Target = TTextTarget::WindowTitle, .EightBit = EightBit};
}
constexpr TLanguageEntry Hint(const char* Control, const char16_t* Key, bool EightBit = false) {
  return {.Key = Key, .Target = TTextTarget::Hint, .Control = Control, .EightBit = EightBit};
}
constexpr TLanguageEntry Column(const char* Control, int Index, const char16_t* Key, bool EightBit = false) {
  return {.Key = Key, .Target = TTextTarget::Column, .Control = Control, .Index = Index, .EightBit = EightBit};
}
constexpr TLanguageEntry Tab(const char* Page, const char16_t* Key) {
  return {.Key = Key, .Target = TTextTarget::Tab, .Control = Page};
}
constexpr TLanguageEntry Shared(QString* Text, const char16_t* Key) {
  return {.Key = Key, .Target = TTextTarget::Shared, .Text = Text};
}
constexpr TLanguageEntry WindowProperty(const char* Name, const char16_t* Key) {
  return {.Key = Key, .Target = TTextTarget::Property, .Control = Name};
}
constexpr TLanguageEntry CountCaption(const char* Control, const char16_t* Key, TTemplateCountSlot Slot,
                                      const char16_t* Suffix) {
  return {.Key = Key, .Target = TTextTarget::CountCaption, .Control = Control, .Index = Slot, .Suffix = Suffix};
}

// The windows that follow the language, in the order a change of language
// reaches them; the Flash check window reads its texts only when created.
enum class TLanguageWindow {
  Main,
  InputText,
  Inputbox,
  FontOption,
  Publish,
  Preview,
  PublishImage,
  Update,
  CheckUpdate,
  About,
  Clipart,
  SelectImage,
  OneByOneAlert,
  AddImage,
  SaveProject,
  FlashCheck,
};

struct TWindowTexts {
  TLanguageWindow Window;
  const char* ClassName;  // the window's design name, e.g. "TFormPublish"
  std::span<const TLanguageEntry> Entries;
  bool FollowsLanguageSwitch;
};

// Every window's texts, in the order above.
std::span<const TWindowTexts> AllWindowTexts();
const TWindowTexts& WindowTexts(TLanguageWindow Window);

// Capture window captions, kept as properties of the capture window.
inline constexpr const char* GifMobileCaptionProperty = "CaptionGifMobile";
inline constexpr const char* GifCaptionProperty = "CaptionGif";
inline constexpr const char* AviCaptionProperty = "CaptionAvi";
// The save-project dialog's question before a typed name replaces a file.
inline constexpr const char* ReplaceQuestionProperty = "ReplaceQuestion";
// The main window's question before a publish replaces one file or several.
inline constexpr const char* PublishReplaceFileProperty = "PublishReplaceFile";
inline constexpr const char* PublishReplaceFilesProperty = "PublishReplaceFiles";

}  // namespace lumivox
