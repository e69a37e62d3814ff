// Switching languages at run time reaches every text of every window: the
// stand-in windows carry every control the tables name.
#include "app/language/interface_texts.h"
#include "app/language/language_apply.h"
#include "app/language/main_window_language.h"
#include "language_stand_in.h"
#include "swf/codepage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

// The language files are read from the source tree, so the test sees the same tables the program
// ships with.
const QString English = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/English.ini");
const QString German = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/Deutsch.ini");
// Template counts for background, text and image effects, in that order: the hand-picked captions
// below expect them as the suffixes " (12) ", " (34) :" and " (5) :".
const TTemplateCounts Counts = {12, 34, 5};

// Creates the one QApplication on first call, or reuses one already made elsewhere in the test
// binary; widgets must not be built before it exists.
QApplication& App() {
  // Argc and Argv are static because QApplication keeps referring to them for its whole life.
  static int Argc = 1;
  static char Name[] = "app_tests";
  static char* Argv[] = {Name, nullptr};
  static QApplication* Instance = qApp ? static_cast<QApplication*>(qApp) : new QApplication(Argc, Argv);
  return *Instance;
}

// The program's road: the main window's routine, then each window's own.
void ApplyToWindow(TLanguageWindow Which, QWidget& Window, const QString& File) {
  // The main, About and Update windows have routines of their own with extra inputs (the template
  // counts, a count of 20 days that ComposedCaptions expects to see). Every other window goes
  // through the generic table-driven ApplyLanguage.
  switch (Which) {
    case TLanguageWindow::Main:
      LoadMainWindowLanguage(Window, File, Counts);
      break;
    case TLanguageWindow::About:
      ApplyAboutWindowLanguage(Window, File);
      break;
    case TLanguageWindow::Update:
      ApplyUpdateWindowLanguage(Window, File, 20);
      break;
    default:
      ApplyLanguage(Window, Which, File);
  }
}

// Builds one line per mismatch for the failure message, marking keys the file lacks as
// "(missing)".
std::string Describe(const std::vector<TLanguageMismatch>& Mismatches) {
  std::string Text;
  for (const TLanguageMismatch& M : Mismatches) {
    Text += M.Control.toStdString() + " [" + M.Key.toStdString() + "] shows \"" + M.Shown.toStdString() +
            "\" for \"" + M.Expected.toStdString() + "\"" + (M.Missing ? " (missing)" : "") + "\n";
  }
  return Text;
}

// Texts picked by hand from the program's language conventions (the key is
// the English text; some captions get an untranslated suffix, the template
// counts among them), each read from its control's Qt property: a check the
// text tables and the routines that apply them did not make themselves.
struct THandPickedText {
  TLanguageWindow Window;
  // An empty string, not null: HandPickedShown dereferences it to test for emptiness.
  const char* Control;   // empty: the window's title
  const char* Property;
  const char* Key;
  const char* Suffix;
};

// The expected value of each entry is the file's text for Key followed by Suffix; the German test
// also requires it to differ from Key plus Suffix, so every key here needs a German translation.
const THandPickedText HandPickedTexts[] = {
    {TLanguageWindow::Main, "BtnExit", "toolTip", "Exit", ""},
    {TLanguageWindow::Main, "BtnPreview", "text", "Preview", " (F9)"},
    {TLanguageWindow::Main, "BtnPreview", "toolTip", "Click or press shortcut key F9 to preview", ""},
    {TLanguageWindow::Main, "mnuSaveProject", "text", "Save project", ""},
    {TLanguageWindow::Main, "GrpShape", "title", "Shape", ":"},
    {TLanguageWindow::Main, "LblRadialColorRadius", "text", "Radius(%:", ""},
    {TLanguageWindow::Main, "ChkAddBgEffect", "text", "Add background effect", " (12) "},
    {TLanguageWindow::Main, "LblTextEffect", "text", "Select text effect", " (34) :"},
    {TLanguageWindow::Main, "LblImageEffect", "text", "Select image effect", " (5) :"},
    {TLanguageWindow::Main, "ChkBgEffectMultiple", "text",
     "Support more than one effects - Hold \"Ctrl\" key to select multiple items", ""},
    {TLanguageWindow::Main, "RdoClickTAGOnClick", "text", "Redirect to the URL specified in the clickTAG argument", ""},
    {TLanguageWindow::Main, "LblClickTAGOnClickObject", "text", "Object", ":"},
    {TLanguageWindow::Main, "BtnCopyHTML", "toolTip", "Copy HTML code to clipboard and paste it to your web page", ""},
    {TLanguageWindow::SaveProject, "", "windowTitle", "Save Project", ""},
    {TLanguageWindow::SaveProject, "ChkSaveFiles", "text", "Save all image files", "."},
    {TLanguageWindow::SaveProject, "BtnBrowse", "text", "Browse", ""},
    {TLanguageWindow::FontOption, "LblFontColorStart", "text", "Start color:", ""},
    {TLanguageWindow::Clipart, "LblFolder", "text", "Select Category", ":"},
};

// A missing control yields a placeholder text rather than a crash, so the comparison fails and
// names the control.
QString HandPickedShown(QWidget& Window, const THandPickedText& Text) {
  if (*Text.Control == 0) return Window.property(Text.Property).toString();
  QObject* Control = Window.findChild<QObject*>(QString::fromLatin1(Text.Control));
  return Control ? Control->property(Text.Property).toString() : QStringLiteral("(no control)");
}

class LanguageSwitch : public testing::Test {
protected:
  void SetUp() override {
    App();
    // Windows are built in AllWindowTexts order, so Windows[I] always pairs with
    // AllWindowTexts()[I] in the loops below.
    for (const TWindowTexts& Texts : AllWindowTexts()) Windows.push_back(BuildStandInWindow(Texts.Window));
  }
  // An empty file path makes the routines fall back to their English defaults.
  void TearDown() override {
    // Leave the interface texts English for the tests after this one.
    for (size_t I = 0; I < Windows.size(); ++I) ApplyToWindow(AllWindowTexts()[I].Window, *Windows[I], QString());
  }

  // A window that does not follow a switch gets texts only on the first call, as it would at its
  // creation; later calls leave it alone.
  void SwitchTo(const QString& File) {
    for (size_t I = 0; I < Windows.size(); ++I) {
      // Example: SwitchTo(English) and then SwitchTo(German) leave the FlashCheck window in
      // English, which FlashCheckWindowKeepsTheTextsOfItsCreation checks.
      if (AllWindowTexts()[I].FollowsLanguageSwitch || !Applied) ApplyToWindow(AllWindowTexts()[I].Window, *Windows[I], File);
    }
    Applied = true;
  }

  // Windows that keep their creation texts are skipped here, since they need not match the file
  // just switched to.
  void ExpectEveryWindowShows(const QString& File) {
    auto Language = OpenLanguageFile(File);
    for (size_t I = 0; I < Windows.size(); ++I) {
      const TWindowTexts& Texts = AllWindowTexts()[I];
      if (!Texts.FollowsLanguageSwitch) continue;
      auto Mismatches = CheckLanguageTexts(*Windows[I], Texts.Window, *Language, Counts);
      EXPECT_TRUE(Mismatches.empty()) << Texts.ClassName << ":\n" << Describe(Mismatches);
    }
  }

  // Indexes by the enum's value, so this holds only while TLanguageWindow's order matches
  // AllWindowTexts' order.
  QWidget& Window(TLanguageWindow Which) { return *Windows[static_cast<size_t>(Which)]; }

  // Each hand-picked text shows the file's value of its key (the English
  // text when the file lacks it) and its suffix.
  void ExpectHandPickedTexts(const QString& File) {
    // ReadString falls back to the key itself, the English text, when the file lacks that key.
    TTntMemIniFile Language(File);
    for (const THandPickedText& Text : HandPickedTexts) {
      const QString Key = QString::fromUtf8(Text.Key);
      EXPECT_EQ(HandPickedShown(Window(Text.Window), Text).toStdString(),
                (Language.ReadString(LanguageSection, Key, Key) + QString::fromLatin1(Text.Suffix)).toStdString())
          << Text.Control << " " << Text.Property;
    }
  }

  std::vector<std::unique_ptr<QWidget>> Windows;
  bool Applied = false;
};

TEST_F(LanguageSwitch, EveryTextFollowsTheLanguageBackAndForth) {
  SwitchTo(English);
  ExpectEveryWindowShows(English);
  ExpectHandPickedTexts(English);
  SwitchTo(German);
  ExpectEveryWindowShows(German);
  ExpectHandPickedTexts(German);
  SwitchTo(English);
  ExpectEveryWindowShows(English);
  ExpectHandPickedTexts(English);
}

// Takes every entry's English text first and then, after the German switch, demands a different
// text wherever the two files' texts differ. Entries translated identically are skipped, so a text
// that stays the same is not counted as untranslated.
TEST_F(LanguageSwitch, NoControlKeepsAnEnglishTextThatHasATranslation) {
  SwitchTo(English);
  std::vector<std::vector<QString>> EnglishTexts;
  for (size_t I = 0; I < Windows.size(); ++I) {
    EnglishTexts.emplace_back();
    for (const TLanguageEntry& Entry : AllWindowTexts()[I].Entries) {
      // An entry whose text cannot be read is recorded as an empty string.
      EnglishTexts.back().push_back(ShownLanguageText(*Windows[I], Entry).value_or(QString()));
    }
  }
  SwitchTo(German);
  for (const THandPickedText& Text : HandPickedTexts) {  // each one translated
    EXPECT_NE(HandPickedShown(Window(Text.Window), Text).toStdString(),
              (QString::fromUtf8(Text.Key) + QString::fromLatin1(Text.Suffix)).toStdString())
        << Text.Control << " " << Text.Property;
  }
  auto EnglishFile = OpenLanguageFile(English);
  auto GermanFile = OpenLanguageFile(German);
  for (size_t I = 0; I < Windows.size(); ++I) {
    const TWindowTexts& Texts = AllWindowTexts()[I];
    if (!Texts.FollowsLanguageSwitch) continue;
    for (size_t E = 0; E < Texts.Entries.size(); ++E) {
      const TLanguageEntry& Entry = Texts.Entries[E];
      if (LanguageText(*EnglishFile, Entry, Counts) == LanguageText(*GermanFile, Entry, Counts)) continue;
      EXPECT_NE(ShownLanguageText(*Windows[I], Entry).value_or(QString()), EnglishTexts[I][E])
          << Texts.ClassName << " " << Entry.Control << " [" << Entry.KeyText().toStdString() << "]";
    }
  }
}

TEST_F(LanguageSwitch, FlashCheckWindowKeepsTheTextsOfItsCreation) {
  SwitchTo(English);
  SwitchTo(German);
  auto Mismatches = CheckLanguageTexts(Window(TLanguageWindow::FlashCheck), TLanguageWindow::FlashCheck,
                                       *OpenLanguageFile(English));
  EXPECT_TRUE(Mismatches.empty()) << Describe(Mismatches);
}

// Gives each combo box a different selection (indices 0, 1, 2, … wrapped by its item count) so
// that a refill that resets to the first item is caught.
TEST_F(LanguageSwitch, ComboBoxesKeepTheirSelectionAcrossSwitches) {
  SwitchTo(English);
  QWidget& Main = Window(TLanguageWindow::Main);
  std::vector<int> Chosen;
  int Next = 0;
  for (const TMainWindowComboTexts& Combo : MainWindowComboTexts()) {
    auto* Box = Main.findChild<QComboBox*>(QString::fromLatin1(Combo.Control));
    ASSERT_NE(Box, nullptr);
    Box->setCurrentIndex(Next++ % Box->count());
    Chosen.push_back(Box->currentIndex());
  }
  int Changes = 0;
  // Connected only after the selections were made, so only the three switches below can add to
  // Changes.
  for (auto* Box : Main.findChildren<QComboBox*>()) {
    QObject::connect(Box, &QComboBox::currentIndexChanged, [&] { ++Changes; });
  }
  SwitchTo(German);
  SwitchTo(English);
  // Ending on German lets the last check expect the German first item of CmbShape.
  SwitchTo(German);
  size_t I = 0;
  for (const TMainWindowComboTexts& Combo : MainWindowComboTexts()) {
    auto* Box = Main.findChild<QComboBox*>(QString::fromLatin1(Combo.Control));
    EXPECT_EQ(Box->currentIndex(), Chosen[I++]) << Combo.Control;
    // Texts() gives the items in the language now applied, so the shown text must be the
    // translated item at the kept index.
    EXPECT_EQ(Box->currentText(), Combo.Texts()[Box->currentIndex()]) << Combo.Control;
  }
  EXPECT_EQ(Changes, 0) << "refilling a combo box is no change by the user";
  EXPECT_EQ(Main.findChild<QComboBox*>(QStringLiteral("CmbShape"))->itemText(0), QStringLiteral("Rechteck"));
}

// No English switch comes first here, so this German switch is the first and also reaches the
// windows that do not follow switches.
TEST_F(LanguageSwitch, ComposedCaptions) {
  QWidget& Main = Window(TLanguageWindow::Main);
  auto* Tree = Main.findChild<QTreeWidget*>(QStringLiteral("TreeTextEffect"));
  // Selecting a text effect makes its parameters caption read "name - " plus the translated word;
  // the background caption, with nothing selected, shows the word alone.
  auto* Node = new QTreeWidgetItem(Tree, QStringList{QStringLiteral("Typewriter")});
  Tree->setCurrentItem(Node);
  auto* Files = Main.findChild<QLabel*>(QStringLiteral("LblPublishFileList"));
  Files->setText(QStringLiteral("banner.swf"));
  SwitchTo(German);
  auto Label = [&](QWidget& W, const char* Name) { return W.findChild<QLabel*>(QString::fromLatin1(Name))->text(); };
  EXPECT_EQ(Label(Main, "LblVersionInfo"), StrVersion + QStringLiteral(" 4.0"));
  EXPECT_EQ(Label(Main, "LblTextEffectParams"), QStringLiteral("Typewriter - ") + StrParameters);
  EXPECT_EQ(Label(Main, "LblBgEffectParams"), StrParameters);
  EXPECT_EQ(Label(Main, "LblPublishFileList"), QStringLiteral("banner.swf"));
  EXPECT_EQ(Label(Window(TLanguageWindow::About), "LblVersion"), StrVersion + QStringLiteral(" 4.0"));
  EXPECT_EQ(Label(Window(TLanguageWindow::Update), "LblUpdateInfo"),
            StrLastCheckWas + QStringLiteral(" 20 ") + StrDaysAgo);
  // Confirms that the shared Str globals were themselves retranslated, not only the controls.
  EXPECT_NE(StrLastCheckWas, QStringLiteral("The last time you ran this check was"));
  EXPECT_EQ(Main.findChild<QCheckBox*>(QStringLiteral("ChkAddBgEffect"))->text().right(6), QStringLiteral(" (12) "));
  EXPECT_EQ(StrProgramVersion, QStringLiteral("4.0"));
}

// The partial file stores "EXIT" in capitals, and the test expects it to answer the key "Exit". A
// key present with an empty value stays empty and is not replaced by English. A missing radius key
// yields "Radius(%):".
TEST(LanguageApply, MissingFileKeyAndRadiusDefault) {
  App();
  auto Main = BuildStandInWindow(TLanguageWindow::Main);
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("Partial.ini"));
  {
    auto Partial = TTntMemIniFile::FromBytes(QByteArray(), File);
    Partial->WriteString(LanguageSection, QStringLiteral("EXIT"), QStringLiteral("Raus"));
    Partial->WriteString(LanguageSection, QStringLiteral("Preview"), QString());
    Partial->UpdateFile();
  }
  LoadMainWindowLanguage(*Main, File, Counts);
  auto Text = [&](const char* Name, const char* Property) {
    return Main->findChild<QObject*>(QString::fromLatin1(Name))->property(Property).toString();
  };
  EXPECT_EQ(Text("BtnExit", "toolTip"), QStringLiteral("Raus"));
  EXPECT_EQ(Text("BtnPreview", "text"), QStringLiteral(" (F9)"));  // an empty translation stays empty
  EXPECT_EQ(Text("LblRadialColorRadius", "text"), QStringLiteral("Radius(%):"));
  EXPECT_EQ(Text("GrpShape", "title"), QStringLiteral("Shape:"));

  // A missing file replaces the earlier German "Raus" with the English default rather than keeping
  // it.
  LoadMainWindowLanguage(*Main, Dir.filePath(QStringLiteral("Missing.ini")), Counts);
  EXPECT_EQ(Text("BtnExit", "toolTip"), QStringLiteral("Exit"));
  EXPECT_EQ(Text("BtnPreview", "text"), QStringLiteral("Preview (F9)"));
  // A folder where the file should be reads as no file.
  LoadMainWindowLanguage(*Main, Dir.path(), Counts);
  EXPECT_EQ(Text("BtnExit", "toolTip"), QStringLiteral("Exit"));
}

// Captions pass through the 8-bit code page, while hints are expected to keep the Greek text.
TEST(LanguageApply, EightBitTextsPassThroughTheCodePage) {
  App();
  auto Main = BuildStandInWindow(TLanguageWindow::Main);
  QTemporaryDir Dir;
  const QString File = Dir.filePath(QStringLiteral("Greek.ini"));
  {
    auto Greek = TTntMemIniFile::FromBytes(QByteArray(), File);
    Greek->WriteString(LanguageSection, QStringLiteral("Main"), QStringLiteral(u"Κύρια"));
    Greek->WriteString(LanguageSection, QStringLiteral("Exit"), QStringLiteral(u"Έξοδος"));
    Greek->UpdateFile();
  }
  // The Windows-1252 code page has no Greek letters.
  TCodePageScope Page(TCodePage::Windows1252);
  LoadMainWindowLanguage(*Main, File, Counts);
  // Checks that BarMain sits inside a tool-box page, whose caption is the one the code page
  // reaches.
  EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("BarMain"))->parentWidget()->parentWidget()->objectName(),
            QString());  // a tool-box page
  auto Entries = WindowTexts(TLanguageWindow::Main).Entries;
  // Throws when the table has no such entry, which fails the test instead of passing on a default
  // entry.
  auto Find = [&](const char* Control, TTextTarget Target) {
    for (const TLanguageEntry& Entry : Entries) {
      if (QString::fromLatin1(Entry.Control) == QString::fromLatin1(Control) && Entry.Target == Target) return Entry;
    }
    throw std::runtime_error("no entry");
  };
  // Each of the five Greek letters of "Κύρια" becomes one question mark.
  EXPECT_EQ(ShownLanguageText(*Main, Find("BarMain", TTextTarget::Caption)), QStringLiteral("?????"));
  EXPECT_EQ(ShownLanguageText(*Main, Find("BtnExit", TTextTarget::Hint)), QStringLiteral(u"Έξοδος"));
}

}  // namespace
}  // namespace lumivox
