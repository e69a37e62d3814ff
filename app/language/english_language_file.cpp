/*
 * Builds the English language file from the window text tables. A single walk over all tables, in
 * order, keeps the first entry of each key, with keys compared regardless of letter case. That
 * walk feeds both the key list and the file text.
 */
#include "app/language/english_language_file.h"

#include "app/language/language_apply.h"
#include "app/language/language_table.h"

#include <QSet>

namespace lumivox {
namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Calls Visit(window, entry) for the first entry of every key.
template <typename TVisit>
void ForEachKey(TVisit Visit) {
  QSet<QString> Seen;
  for (const TWindowTexts& Window : AllWindowTexts()) {
    for (const TLanguageEntry& Entry : Window.Entries) {
      // Upper-cased so that keys differing only in letter case count as one key.
      QString Upper = Entry.KeyText().toUpper();
      if (Seen.contains(Upper)) continue;
      Seen.insert(Upper);
      Visit(Window, Entry);
    }
  }
}

}  // namespace

QStringList LanguageKeys() {
  QStringList Keys;
  ForEachKey([&](const TWindowTexts&, const TLanguageEntry& Entry) { Keys.append(Entry.KeyText()); });
  return Keys;
}

QString EnglishLanguageText() {
  QString Text = u'[' + LanguageSection + u']' + LineBreak;
  const TWindowTexts* Current = nullptr;
  ForEachKey([&](const TWindowTexts& Window, const TLanguageEntry& Entry) {
    // A comment line naming the window class starts each run of entries that comes from a new
    // window.
    if (Current != &Window) {
      Text += QStringLiteral("; ") + QString::fromLatin1(Window.ClassName) + LineBreak;
      Current = &Window;
    }
    Text += Entry.KeyText() + u'=' + Entry.DefaultText() + LineBreak;
  });
  return Text;
}

QByteArray EnglishLanguageFileBytes() { return QByteArray("\xEF\xBB\xBF") + EnglishLanguageText().toUtf8(); }

}  // namespace lumivox
