// The language files beside the program: English.ini is what the window
// tables generate, and every translation carries exactly the program's keys.
#include "app/language/english_language_file.h"
#include "app/language/language_apply.h"
#include "app/wideini/tnt_mem_ini_file.h"
#include "swf/codepage.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

// Both folders are fixed to the source tree through LUMIVOX_SOURCE_DIR, so the tests read the
// files kept beside the sources, not copies made at build time.
const QString LanguagesDir = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages");
const QString SamplesDir = QStringLiteral(LUMIVOX_SOURCE_DIR "/tests/app/data/language");

// An empty array when the file cannot be opened, so a missing file fails the byte-order-mark
// checks below instead of stopping the test.
QByteArray ReadBytes(const QString& Path) {
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) return QByteArray();
  return File.readAll();
}

// Keys are compared upper-cased, so a file that writes a key in another case still holds it, and
// two keys differing only in case count as one given twice.
QStringList UpperCased(const QStringList& Keys) {
  QStringList Upper;
  for (const QString& Key : Keys) Upper.append(Key.toUpper());
  return Upper;
}

// Run with LUMIVOX_WRITE_ENGLISH_INI=1 to write the file after a table changed.
TEST(LanguageFiles, EnglishFileIsWhatTheTablesGenerate) {
  const QString Path = LanguagesDir + QStringLiteral("/English.ini");
  // With the variable set the file is rewritten first and the comparison below then passes by
  // construction; without it the stored file is only read.
  if (qEnvironmentVariableIsSet("LUMIVOX_WRITE_ENGLISH_INI")) {
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(EnglishLanguageFileBytes());
  }
  QByteArray Stored = ReadBytes(Path);
  // EF BB BF is the UTF-8 byte order mark; without it the file fails here before any text is
  // compared.
  ASSERT_TRUE(Stored.startsWith("\xEF\xBB\xBF")) << "English.ini must be UTF-8 with its mark";
  EXPECT_EQ(QString::fromUtf8(Stored), QString::fromUtf8(EnglishLanguageFileBytes()))
      << "English.ini differs from the window tables; regenerate it with LUMIVOX_WRITE_ENGLISH_INI=1";
}

// English.ini as a language file must be: keys written here by hand, each
// the English text itself, its value the same text (one key has another
// default), the untranslated suffixes of some captions left out.
TEST(LanguageFiles, EnglishFileGivesEachEnglishTextItself) {
  const QString Path = LanguagesDir + QStringLiteral("/English.ini");
  // The mark must be followed at once by the [INTERFACE] section header with Windows line ends.
  EXPECT_TRUE(ReadBytes(Path).startsWith("\xEF\xBB\xBF[INTERFACE]\r\n"));
  TTntMemIniFile File(Path);
  struct Case {
    const char* Key;
    const char* Value;
  };
  for (const Case& C : {Case{"Exit", "Exit"}, Case{"Preview", "Preview"}, Case{"Shape", "Shape"},
                        Case{"Radius(%:", "Radius(%):"}, Case{"Add background effect", "Add background effect"},
                        Case{"Select image effect", "Select image effect"}, Case{"Zarn Lumivox", "Zarn Lumivox"},
                        Case{"Support more than one effects - Hold \"Ctrl\" key to select multiple items",
                             "Support more than one effects - Hold \"Ctrl\" key to select multiple items"},
                        Case{"You can not delete the default font style!", "You can not delete the default font style!"},
                        Case{"Save all image files", "Save all image files"}, Case{"Select Category", "Select Category"},
                        Case{"Incoming time of the text (Seconds)", "Incoming time of the text (Seconds)"}}) {
    // Every key maps to itself except "Radius(%:", whose value is "Radius(%):"; the "(missing)"
    // default tells an absent key from one with an empty value.
    EXPECT_EQ(File.ReadString(LanguageSection, QString::fromUtf8(C.Key), QStringLiteral("(missing)")).toStdString(),
              C.Value);
  }
  // Captions with an extra " (F9)", ":" or "." must not be keys; only their base text is, so each
  // must come back as the default.
  for (const char* Composed : {"Preview (F9)", "Shape:", "Save all image files.", "Select Category:"}) {
    EXPECT_EQ(File.ReadString(LanguageSection, QString::fromUtf8(Composed), QStringLiteral("(missing)")).toStdString(),
              "(missing)")
        << Composed;
  }
}

TEST(LanguageFiles, KeysAreUniqueAndHoldNoBlanksAtTheEndsNorEquals) {
  const QStringList Keys = LanguageKeys();
  // More than 250 keys, so an empty or truncated list cannot pass the loop below without checking
  // anything.
  EXPECT_GT(Keys.size(), 250);
  for (const QString& Key : Keys) {
    // In the INI form a key with '=' would be cut at it, and one starting with ';' or '[' would
    // read as a comment or a section header.
    EXPECT_EQ(Key, Key.trimmed());
    EXPECT_FALSE(Key.contains(u'=')) << Key.toStdString();
    EXPECT_FALSE(Key.startsWith(u';') || Key.startsWith(u'[')) << Key.toStdString();
  }
}

// Parameterised by file name, so English.ini and Deutsch.ini each get the same checks.
class Translation : public testing::TestWithParam<const char*> {};

TEST_P(Translation, HoldsExactlyTheProgramsKeysWithTexts) {
  const QString Path = LanguagesDir + u'/' + QString::fromLatin1(GetParam());
  QByteArray Bytes = ReadBytes(Path);
  ASSERT_TRUE(Bytes.startsWith("\xEF\xBB\xBF")) << "a language file is UTF-8 with its mark";
  TTntMemIniFile File(Path);
  // The file must hold one section and nothing else.
  EXPECT_EQ(File.ReadSections(), QStringList{LanguageSection});

  const QStringList FileKeys = UpperCased(File.ReadSection(LanguageSection));
  const QStringList ProgramKeys = UpperCased(LanguageKeys());
  const QSet<QString> InFile(FileKeys.begin(), FileKeys.end());
  const QSet<QString> InProgram(ProgramKeys.begin(), ProgramKeys.end());
  // The set drops case-insensitive duplicates, so a set smaller than the list means some key
  // appears twice.
  EXPECT_EQ(InFile.size(), FileKeys.size()) << "a key is given twice";
  // Program to file: each key must be there and have a non-empty text; the empty default makes a
  // missing key fail the second check too.
  for (const QString& Key : LanguageKeys()) {
    EXPECT_TRUE(InFile.contains(Key.toUpper())) << "missing key: " << Key.toStdString();
    EXPECT_FALSE(File.ReadString(LanguageSection, Key, QString()).isEmpty()) << "empty: " << Key.toStdString();
  }
  // File to program: any key the program does not list is reported by name.
  for (const QString& Key : File.ReadSection(LanguageSection)) {
    EXPECT_TRUE(InProgram.contains(Key.toUpper())) << "key the program does not use: " << Key.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, Translation, testing::Values("English.ini", "Deutsch.ini"));

TEST(LanguageFiles, TranslationDiffersFromEnglishWhereALanguageWould) {
  TTntMemIniFile German(LanguagesDir + QStringLiteral("/Deutsch.ini"));
  int Translated = 0;
  for (const QString& Key : LanguageKeys()) {
    // Defaulting to the key itself makes a missing key count as untranslated; only a German value
    // that differs from the English key counts.
    if (German.ReadString(LanguageSection, Key, Key) != Key) ++Translated;
  }
  // Names such as "Zarn Lumivox" or "Shape:"-like loan words may stay.
  EXPECT_GT(Translated, LanguageKeys().size() * 9 / 10);
}

// The same sample saved in four encodings (made by make_samples.py).
TEST(LanguageFiles, SampleEncodingsGiveTheSameTexts) {
  // All four samples are read under Windows-1252, the page the cp1252 sample is written in.
  TCodePageScope Page(TCodePage::Windows1252);
  TTntMemIniFile Reference(SamplesDir + QStringLiteral("/sample-utf8.ini"));
  const QStringList Keys = Reference.ReadSection(LanguageSection);
  ASSERT_EQ(Keys.size(), 4);
  // "Schließen" holds ß, so this proves the reference itself decoded as UTF-8 before the others
  // are compared to it.
  EXPECT_EQ(Reference.ReadString(LanguageSection, QStringLiteral("Exit"), QString()), QStringLiteral(u"Schließen"));
  for (const char* Name : {"sample-utf16le.ini", "sample-utf16be.ini", "sample-cp1252.ini"}) {
    TTntMemIniFile Other(SamplesDir + u'/' + QString::fromLatin1(Name));
    // Same keys in the same order, then the same text for each key.
    EXPECT_EQ(Other.ReadSection(LanguageSection), Keys) << Name;
    for (const QString& Key : Keys) {
      EXPECT_EQ(Other.ReadString(LanguageSection, Key, QString()), Reference.ReadString(LanguageSection, Key, QString()))
          << Name << " " << Key.toStdString();
    }
  }
}

}  // namespace
}  // namespace lumivox
