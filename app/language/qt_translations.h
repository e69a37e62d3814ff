#pragma once
// Qt's own texts (the file and colour dialogs, the standard buttons the
// language file has no word for) in the language of the chosen language
// file, from the translations Qt ships (qtbase_<code>.qm). A language file
// is named after its language, in that language or in English
// ("Deutsch.ini", "German.ini"); Qt's locale data gives the code.
#include <QLocale>
#include <QString>
#include <optional>

namespace lumivox {

// The language a language file is named after; none for a name that is no
// language's.
std::optional<QLocale> LanguageFileLocale(const QString& FileName);

// Replaces the Qt translation in force by that of FileName's language (none
// when Qt has no translation for it) and tells every window of the switch.
// Answers whether a translation was found.
bool UseQtTranslations(const QString& FileName);

}  // namespace lumivox
