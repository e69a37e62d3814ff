#pragma once
// Where the language files are and which one the user chose. The choice is
// kept per user as the file's name alone, under "Language".
#include <QString>
#include <QStringList>

namespace lumivox {

inline const QString DefaultLanguageFileName = QStringLiteral("English.ini");

// The program folder's "languages" folder.
QString LanguagesFolder(const QString& ProgramFolder);
// The chosen file's full path; English.ini when none was chosen or the
// chosen file is gone.
QString GetLanguageFile(const QString& ProgramFolder);
QString GetLanguageFile();
// Stores only the file's name.
void SetLanguageFile(const QString& FileName);

// The names of the language menu: every "*.ini" of the languages folder less
// its extension, sorted without regard to case.
QStringList ListLanguageNames(const QString& ProgramFolder);
// The file of a language menu entry.
QString LanguageFileOfName(const QString& ProgramFolder, const QString& Name);

}  // namespace lumivox
