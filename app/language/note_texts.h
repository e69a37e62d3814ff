#pragma once
// Sentences the composition, the file readers and writers and the project
// reader say in English (the command-line tools print them as they are),
// shown in the interface language. Each sentence of the table is a language
// file key whose English text holds %1, %2, ... for the parts that vary (a
// file name, a number, or a part that is itself a sentence of the table);
// the same table reads a note and words it anew. A note no sentence matches
// is shown as it came.
#include "app/language/language_table.h"

#include <QString>
#include <QStringList>
#include <span>

namespace lumivox {

// The note in the language now in force.
QString ShownNote(const QString& English);
QStringList ShownNotes(const QStringList& English);

// What of a note no sentence of the table words: the note itself when no
// sentence matches it, else what of its reasons and consequences none
// matches (names and numbers need no words). Empty for a note that every
// language file words whole.
QStringList UnwordedNoteParts(const QString& English);

// The table's sentences as interface texts, for the main window's table.
std::span<const TLanguageEntry> NoteLanguageEntries();

}  // namespace lumivox
