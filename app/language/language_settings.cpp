/*
 * Keeps the user's language choice in per-user settings as a bare file name and turns it into a
 * path inside the program's "languages" folder. GetLanguageFile strips any folder part from the
 * stored value and falls back to the default file. Menu names and files map both ways: a name plus
 * ".ini" gives the file, and a file less its last four characters gives the name.
 */
#include "app/language/language_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace lumivox {
namespace {

const QString LanguageSetting = QStringLiteral("Language");

QSettings UserSettings() { return QSettings(QStringLiteral("ZarnSoft"), QStringLiteral("Lumivox")); }

}  // namespace

QString LanguagesFolder(const QString& ProgramFolder) {
  return QDir(ProgramFolder).filePath(QStringLiteral("languages"));
}

QString GetLanguageFile(const QString& ProgramFolder) {
  QString Stored = UserSettings().value(LanguageSetting, DefaultLanguageFileName).toString();
  // Only a name is stored; a path written there by hand must not lead the
  // program outside its languages folder.
  QString Name = QFileInfo(Stored).fileName();
  QDir Folder(LanguagesFolder(ProgramFolder));
  // For example, a stored "../other/German.ini" becomes "German.ini", and it is used only if
  // languages/German.ini exists as a file; otherwise the default file's path is returned, whether
  // or not that one exists.
  if (!Name.isEmpty() && QFileInfo(Folder.filePath(Name)).isFile()) return Folder.filePath(Name);
  return Folder.filePath(DefaultLanguageFileName);
}

QString GetLanguageFile() { return GetLanguageFile(QCoreApplication::applicationDirPath()); }

void SetLanguageFile(const QString& FileName) {
  QSettings Settings = UserSettings();
  Settings.setValue(LanguageSetting, QFileInfo(FileName).fileName());
}

QStringList ListLanguageNames(const QString& ProgramFolder) {
  QDir Folder(LanguagesFolder(ProgramFolder));
  const QStringList Files =
      Folder.entryList({QStringLiteral("*.ini")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
  QStringList Names;
  // The filter guarantees the ".ini" ending, so chopped(4) removes exactly that extension.
  for (const QString& File : Files) Names.append(File.chopped(4));
  return Names;
}

QString LanguageFileOfName(const QString& ProgramFolder, const QString& Name) {
  return QDir(LanguagesFolder(ProgramFolder)).filePath(Name + QStringLiteral(".ini"));
}

}  // namespace lumivox
