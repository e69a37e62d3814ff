#pragma once
// The notes of the lower layers worded in a language, as the window words
// them when the language is chosen.
#include "app/language/language_apply.h"
#include "app/language/note_texts.h"

#include <QString>
#include <QWidget>

namespace lumivox::test {

inline const QString GermanLanguageFile = QStringLiteral(LUMIVOX_SOURCE_DIR "/data/languages/Deutsch.ini");

// The notes in the language of File; English when File is empty.
inline void ApplyNoteTexts(const QString& File) {
  QWidget Nowhere;
  ApplyLanguageEntries(Nowhere, NoteLanguageEntries(), *OpenLanguageFile(File));
}

}  // namespace lumivox::test
