// The chosen language file: kept per user as a name, found in the program's
// languages folder, English when the choice is gone.
#include "app/language/language_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumivox {
namespace {

class LanguageSettings : public testing::Test {
protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, SettingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, SettingsDir.path());
    QDir(Program.path()).mkpath(QStringLiteral("languages"));
    // Opening for writing creates each file empty; the QFile closes at the end of each loop pass.
    for (const char* Name : {"English.ini", "deutsch.ini", "Zulu.INI", "Français.ini", "notes.txt"}) {
      QFile File(LanguagesFolder(Program.path()) + u'/' + QString::fromUtf8(Name));
      ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    }
    QDir(LanguagesFolder(Program.path())).mkpath(QStringLiteral("Folder.ini"));
  }

  // Reads the raw stored value under the same settings names the code under test uses.
  QString Stored() const {
    return QSettings(QStringLiteral("ZarnSoft"), QStringLiteral("Lumivox")).value(QStringLiteral("Language")).toString();
  }

  QTemporaryDir SettingsDir;
  QTemporaryDir Program;
};

TEST_F(LanguageSettings, StoresTheNameAndFindsItInTheLanguagesFolder) {
  const QString Languages = LanguagesFolder(Program.path());
  // With nothing stored, English.ini is chosen.
  EXPECT_EQ(GetLanguageFile(Program.path()), Languages + QStringLiteral("/English.ini"));
  // Only the file name is stored; the folder part of the path is dropped.
  SetLanguageFile(QStringLiteral("/somewhere/else/deutsch.ini"));
  EXPECT_EQ(Stored(), QStringLiteral("deutsch.ini"));
  EXPECT_EQ(GetLanguageFile(Program.path()), Languages + QStringLiteral("/deutsch.ini"));
  // A stored name whose file is not in the languages folder falls back to English.ini.
  SetLanguageFile(QStringLiteral("Gone.ini"));
  EXPECT_EQ(GetLanguageFile(Program.path()), Languages + QStringLiteral("/English.ini"));
}

TEST_F(LanguageSettings, AStoredPathCannotLeaveTheLanguagesFolder) {
  QFile Outside(Program.path() + QStringLiteral("/outside.ini"));
  ASSERT_TRUE(Outside.open(QIODevice::WriteOnly));
  // Writes the setting directly, which bypasses SetLanguageFile's dropping of the folder part.
  // Even though ../outside.ini exists, English.ini is returned.
  QSettings(QStringLiteral("ZarnSoft"), QStringLiteral("Lumivox"))
      .setValue(QStringLiteral("Language"), QStringLiteral("../outside.ini"));
  EXPECT_EQ(GetLanguageFile(Program.path()), LanguagesFolder(Program.path()) + QStringLiteral("/English.ini"));
}

TEST_F(LanguageSettings, MenuNamesAreSortedWithoutRegardToCase) {
  // Names come without extension. Zulu.INI counts, but notes.txt and the folder Folder.ini do not.
  // Sorting ignores case, so "deutsch" comes before "English".
  EXPECT_EQ(ListLanguageNames(Program.path()),
            (QStringList{QStringLiteral("deutsch"), QStringLiteral("English"), QStringLiteral(u"Français"),
                         QStringLiteral("Zulu")}));
  EXPECT_EQ(LanguageFileOfName(Program.path(), QStringLiteral("deutsch")),
            LanguagesFolder(Program.path()) + QStringLiteral("/deutsch.ini"));
}

}  // namespace
}  // namespace lumivox
