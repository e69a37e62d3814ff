// Notes the lower layers say in English are shown in the interface language:
// each is read by the sentence table and worded anew, its parts (names,
// numbers, reasons) kept or worded in turn; a note no sentence matches is
// shown as it came. The language file's name gives Qt's translations.
#include "app/language/language_apply.h"
#include "app/language/note_texts.h"
#include "app/language/qt_translations.h"
#include "tests/app/note_texts_language.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <string>

namespace lumivox {
namespace {

using test::ApplyNoteTexts;
using test::GermanLanguageFile;

// Fixture that loads the German language file's sentence table before each test, so every
// ShownNote call in a test words notes into German unless the test applies an empty name itself.
class NoteTexts : public testing::Test {
protected:
  // ApplyNoteTexts sets state that outlives the test, so it must run before any ShownNote call,
  // and TearDown has to undo it.
  void SetUp() override { ApplyNoteTexts(GermanLanguageFile); }
  // The tests after these find the notes English.
  void TearDown() override { ApplyNoteTexts(QString()); }
};

// One note case: What names the case in a failure message, English is the note as the lower layers
// give it, and Shown is the German text expected back.
struct TNoteCase {
  const char* What;
  const char* English;
  const char* Shown;
};

// Outer sentences are worded even where an inner part is not. A quoted file name is kept word for
// word, even when it reads like a placeholder ("%2 off %1") or like a sentence of the table
// ("Permission denied"). English straight quotes become „“. Example: in "Cannot create file
// \"Permission denied\": Permission denied" only the trailing reason becomes "Zugriff verweigert".
const TNoteCase GermanNotes[] = {
    {"a missing picture", "The picture file \"/home/ann/sky.png\" is missing: image item 3 is left out.",
     "Die Bilddatei „/home/ann/sky.png“ fehlt: Bildelement 3 wird weggelassen."},
    {"a character no font draws", "Text item 2: U+1FAE8 is in no installed font with outlines; it is left out.",
     "Textelement 2: U+1FAE8 ist in keiner installierten Schrift mit Umrissen enthalten und wird weggelassen."},
    {"an unreadable sound, reason and consequence worded",
     "The sound file \"/m/tune.mp3\" cannot be read (it is not a regular file): the banner has no sound.",
     "Die Tondatei „/m/tune.mp3“ kann nicht gelesen werden (es ist keine reguläre Datei): das Banner bleibt ohne Ton."},
    {"a template not installed",
     "The background effect \"Nature/Aurora.swf\" is not installed: background effect 1 is left out.",
     "Der Hintergrundeffekt „Nature/Aurora.swf“ ist nicht installiert: Hintergrundeffekt 1 wird weggelassen."},
    {"a file that cannot be created", "Cannot create file \"/ro/banner.swf\": Permission denied",
     "Die Datei „/ro/banner.swf“ kann nicht angelegt werden: Zugriff verweigert"},
    {"the project refusal", "Cannot open the project \"/tmp/pipe\": it is not a regular file.",
     "Das Projekt „/tmp/pipe“ kann nicht geöffnet werden: Es ist keine reguläre Datei."},
    {"sentences within sentences",
     "The preview could not be made: Cannot create file \"/w/preview.swf\": No space left on device",
     "Die Vorschau konnte nicht erstellt werden: Die Datei „/w/preview.swf“ kann nicht angelegt werden: Kein "
     "Speicherplatz mehr auf dem Gerät"},
    {"a reason the table does not know stays",
     "The sound file \"/m/a.wav\" cannot be read (Exec format error): the banner has no sound.",
     "Die Tondatei „/m/a.wav“ kann nicht gelesen werden (Exec format error): das Banner bleibt ohne Ton."},
    {"a name that reads like a placeholder stays", "The SWF file \"/c/%2 off %1.swf\" is missing: SWF item 1 is left out.",
     "Die SWF-Datei „/c/%2 off %1.swf“ fehlt: SWF-Element 1 wird weggelassen."},
    {"a name that is a sentence of the table stays", "Cannot create file \"Permission denied\": Permission denied",
     "Die Datei „Permission denied“ kann nicht angelegt werden: Zugriff verweigert"},
    {"a failed rollback, each file it keeps worded by itself",
     "Cannot write the media file /p/banner_files/a.png: Input/output error; the old files could not be put back: "
     "the old media file /p/banner_files/a.png is kept as /p/banner_files/a.png.Xy12Ab.old (Input/output error); "
     "the old project file /p/banner.ini is kept as /p/banner.ini.Qw34Er.old (Read-only file system)",
     "Die Mediendatei /p/banner_files/a.png kann nicht geschrieben werden: Ein-/Ausgabefehler; die alten Dateien "
     "konnten nicht zurückgelegt werden: die alte Mediendatei /p/banner_files/a.png liegt als "
     "/p/banner_files/a.png.Xy12Ab.old vor (Ein-/Ausgabefehler); die alte Projektdatei /p/banner.ini liegt als "
     "/p/banner.ini.Qw34Er.old vor (Das Dateisystem ist schreibgeschützt)"},
    {"an output onto a template the project uses",
     "Cannot write the SWF file /p/fade.swf: it is the project's text effect template /prog/text/Basic/fade.swf",
     "Die SWF-Datei /p/fade.swf kann nicht geschrieben werden: sie ist die Texteffekt-Vorlage "
     "/prog/text/Basic/fade.swf des Projekts"},
    {"a note of two reasons, one the table words",
     "The banner holds more background effects than its layout has depths for (depth 9); Exec format error",
     "Das Banner enthält mehr Hintergrundeffekte, als sein Aufbau Ebenen dafür hat (Ebene 9); Exec format error"},
    {"a note no sentence matches", "The moon is made of cheese.", "The moon is made of cheese."},
};

TEST_F(NoteTexts, EachNoteIsShownInTheLanguageWithItsPartsKept) {
  for (const TNoteCase& Case : GermanNotes) {
    // The streamed What text tells which case failed, since every case runs through the same line.
    EXPECT_EQ(ShownNote(QString::fromUtf8(Case.English)).toStdString(), Case.Shown) << Case.What;
  }
  // ShownNotes keeps the list's order and count. The empty second note comes back empty, so
  // joining with '|' gives the first German note followed by a bare "|".
  EXPECT_EQ(ShownNotes({QString::fromUtf8(GermanNotes[0].English), QString()}).join(u'|').toStdString(),
            std::string(GermanNotes[0].Shown) + "|");
}

TEST_F(NoteTexts, InEnglishEveryNoteStaysAsItCame) {
  // Applying an empty name within the test overrides SetUp's German table for the rest of this
  // test.
  ApplyNoteTexts(QString());
  for (const TNoteCase& Case : GermanNotes) {
    // Every case, even those German would reword, must come back unchanged.
    EXPECT_EQ(ShownNote(QString::fromUtf8(Case.English)).toStdString(), Case.English) << Case.What;
  }
}

// File is a language file path and Language the two-letter code expected from it.
struct TLocaleCase {
  const char* File;
  const char* Language;  // empty: none
};

// Cases cover a folder part that is ignored, a language's own name and its English name giving the
// same code, lower case ("nederlands"), an accented name, an unknown name and an empty path, the
// last two expecting no locale.
const TLocaleCase LocaleCases[] = {
    {"/p/languages/Deutsch.ini", "de"}, {"German.ini", "de"},  {"/p/languages/English.ini", "en"},
    {"Français.ini", "fr"},             {"nederlands.ini", "nl"}, {"Klingon Dialect.ini", ""},
    {"", ""},
};

// Plain TEST without the fixture, since LanguageFileLocale reads only the file name and needs no
// sentence table.
TEST(QtTranslations, TheLanguageFileNamesItsLanguage) {
  for (const TLocaleCase& Case : LocaleCases) {
    const std::optional<QLocale> Locale = LanguageFileLocale(QString::fromUtf8(Case.File));
    // When no locale is found the code is an empty string, which matches the empty Language
    // entries.
    const QString Code = Locale ? QLocale::languageToCode(Locale->language()) : QString();
    EXPECT_EQ(Code.toStdString(), Case.Language) << Case.File;
  }
}

}  // namespace
}  // namespace lumivox
