#include "app/language/note_texts.h"

#include <QRegularExpression>
#include <array>
#include <vector>

namespace lumivox {
namespace {

// Bit N-1 set: placeholder %N is itself a sentence of the table (a reason or
// a consequence), worded anew as well; the other parts are names and numbers.
constexpr unsigned Part(int N) { return 1u << (N - 1); }

struct TNoteSentence {
  const char16_t* English;
  unsigned Parts = 0;
};

// The first sentence that matches a whole note wins: the more particular
// ones stand before the general ones.
constexpr TNoteSentence Sentences[] = {
    // What a composition leaves out
    {u"The sound file \"%1\" is missing: %2.", Part(2)},
    {u"The sound file \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The sound file \"%1\" is cut short (%2): the banner plays what there is.", Part(2)},
    {u"its header promises %1 bytes of sound, the file holds %2"},
    {u"The picture file \"%1\" is missing: %2.", Part(2)},
    {u"The picture file \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The SWF file \"%1\" is missing: %2.", Part(2)},
    {u"The SWF file \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The preloader \"%1\" is not installed: %2.", Part(2)},
    {u"The sound controller \"%1\" is not installed: %2.", Part(2)},
    {u"The background effect \"%1\" is not installed: %2.", Part(2)},
    {u"The text effect \"%1\" is not installed: %2.", Part(2)},
    {u"The image effect \"%1\" is not installed: %2.", Part(2)},
    {u"Text item %1 is left out: a line of %2 characters is longer than a banner can show (%3 at most)."},
    {u"Text item %1: %2 is a control character; it is left out."},
    {u"Text item %1: %2 is in no installed font with outlines; it is left out."},
    {u"the banner has no sound"},
    {u"the banner has no preloader"},
    {u"the banner has no sound controller"},
    {u"background image %1 is left out"},
    {u"background effect %1 is left out"},
    {u"background effect %1 shows its own picture"},
    {u"text item %1 is left out"},
    {u"image item %1 is left out"},
    {u"SWF item %1 is left out"},
    // Files that cannot be read or written, and why
    {u"Cannot create file \"%1\": %2", Part(2)},
    {u"Cannot open file \"%1\": %2", Part(2)},
    {u"Cannot open the project \"%1\": it is not a regular file."},
    {u"Cannot open the project \"%1\": it is a folder."},
    {u"Cannot open the project \"%1\": %2.", Part(2)},
    {u"Cannot open the project \"%1\": %2", Part(2)},
    {u"The project file \"%1\" does not exist."},
    {u"it is not a regular file"},
    // Names a publish may not write, and why
    {u"Cannot write the SWF file %1: %2", Part(2)},
    {u"Cannot write the GIF file %1: %2", Part(2)},
    {u"Cannot write the AVI file %1: %2", Part(2)},
    {u"Cannot write the page %1: %2", Part(2)},
    {u"Cannot create a work file in %1: %2", Part(2)},
    {u"it is a folder"},
    {u"it is a named pipe (FIFO), not a regular file"},
    {u"it is a device, not a regular file"},
    {u"it is a socket, not a regular file"},
    {u"it is a link to %1, a named pipe (FIFO), not a regular file"},
    {u"it is a link to %1, a device, not a regular file"},
    {u"it is a link to %1, a socket, not a regular file"},
    {u"it is marked unchangeable"},
    {u"it is marked append-only"},
    {u"it belongs to another user, and in its folder only a file's owner may replace it"},
    {u"its name is %1 bytes long, and a name in its folder may be at most %2 bytes long"},
    {u"its old file cannot be kept meanwhile: %1", Part(1)},
    // The system's reasons, as the C library words them
    {u"Permission denied"},
    {u"No such file or directory"},
    {u"Is a directory"},
    {u"Not a directory"},
    {u"No space left on device"},
    {u"Read-only file system"},
    {u"File name too long"},
    // The window's own notes around them
    {u"The preview could not be made: %1", Part(1)},
    {u"The preview could not be played: %1", Part(1)},
    {u"The SWF file could not be shown: %1", Part(1)},
    {u"Some template files could not be read and were left out."},
};
constexpr size_t SentenceCount = std::size(Sentences);

bool IsPlaceholder(const QString& Text, qsizetype At) {
  return At + 1 < Text.size() && Text[At] == u'%' && Text[At + 1] >= u'1' && Text[At + 1] <= u'9';
}

// A sentence as a pattern over a whole note: its literal text, and a group
// for each placeholder, whose number Numbers keeps in group order.
struct TSentencePattern {
  QRegularExpression Match;
  std::vector<int> Numbers;
};

TSentencePattern PatternOf(const QString& English) {
  TSentencePattern Pattern;
  QString Expression = QStringLiteral("^");
  QString Literal;
  for (qsizetype At = 0; At < English.size(); ++At) {
    if (!IsPlaceholder(English, At)) {
      Literal += English[At];
      continue;
    }
    Expression += QRegularExpression::escape(Literal) + QStringLiteral("(.*?)");
    Literal.clear();
    Pattern.Numbers.push_back(English[++At].digitValue());
  }
  Expression += QRegularExpression::escape(Literal) + u'$';
  Pattern.Match.setPattern(Expression);
  Pattern.Match.setPatternOptions(QRegularExpression::DotMatchesEverythingOption);
  return Pattern;
}

const std::vector<TSentencePattern>& Patterns() {
  static const std::vector<TSentencePattern> All = [] {
    std::vector<TSentencePattern> List;
    for (const TNoteSentence& Sentence : Sentences) List.push_back(PatternOf(QString::fromUtf16(Sentence.English)));
    return List;
  }();
  return All;
}

// The language file's text of each sentence, English until one is applied.
std::array<QString, SentenceCount>& ShownSentences() {
  static std::array<QString, SentenceCount> Texts = [] {
    std::array<QString, SentenceCount> List;
    for (size_t I = 0; I < SentenceCount; ++I) List[I] = QString::fromUtf16(Sentences[I].English);
    return List;
  }();
  return Texts;
}

// Text with each %N replaced by Parts[N] in one pass, so that a part that
// holds "%1" itself stays as it is.
QString Filled(const QString& Text, const std::array<QString, 10>& Parts, const std::array<bool, 10>& Given) {
  QString Out;
  for (qsizetype At = 0; At < Text.size(); ++At) {
    if (IsPlaceholder(Text, At) && Given[Text[At + 1].digitValue()]) {
      Out += Parts[Text[At + 1].digitValue()];
      ++At;
    } else {
      Out += Text[At];
    }
  }
  return Out;
}

}  // namespace

QString ShownNote(const QString& English) {
  const std::vector<TSentencePattern>& All = Patterns();
  for (size_t I = 0; I < SentenceCount; ++I) {
    const QRegularExpressionMatch Found = All[I].Match.match(English);
    if (!Found.hasMatch()) continue;
    std::array<QString, 10> Parts;
    std::array<bool, 10> Given{};
    for (size_t Group = 0; Group < All[I].Numbers.size(); ++Group) {
      const int Number = All[I].Numbers[Group];
      const QString Captured = Found.captured(static_cast<int>(Group + 1));
      // Each part is shorter than the note, so this ends.
      Parts[Number] = (Sentences[I].Parts & Part(Number)) ? ShownNote(Captured) : Captured;
      Given[Number] = true;
    }
    return Filled(ShownSentences()[I], Parts, Given);
  }
  return English;
}

QStringList ShownNotes(const QStringList& English) {
  QStringList Shown;
  for (const QString& Note : English) Shown.append(ShownNote(Note));
  return Shown;
}

std::span<const TLanguageEntry> NoteLanguageEntries() {
  static const std::vector<TLanguageEntry> Entries = [] {
    std::vector<TLanguageEntry> List;
    for (size_t I = 0; I < SentenceCount; ++I) List.push_back(Shared(&ShownSentences()[I], Sentences[I].English));
    return List;
  }();
  return Entries;
}

}  // namespace lumivox
