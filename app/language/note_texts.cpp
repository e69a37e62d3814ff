/*
 * Translates the program's notes, which are English sentences with %1 to %9 filled in. It
 * recognises which table sentence a note was built from and rebuilds the note from the language
 * file's wording of that sentence. Each table sentence becomes an anchored pattern with one lazy
 * group per placeholder, and the first pattern matching the whole note yields the parts. A part
 * marked as a sentence is translated recursively; the other parts are inserted unchanged.
 * NoteLanguageEntries exposes the table as Shared entries whose texts live in ShownSentences,
 * which is where the wording used here comes from.
 */
#include "app/language/note_texts.h"

#include <QRegularExpression>
#include <array>
#include <vector>

namespace lumivox {
namespace {

// Bit N-1 set: placeholder %N is itself a sentence of the table (a reason or
// a consequence), worded anew as well; the other parts are names and numbers.
constexpr unsigned Part(int N) { return 1u << (N - 1); }

// English is both the pattern source and the language file key; Parts says which placeholders are
// reworded recursively.
struct TNoteSentence {
  const char16_t* English;
  unsigned Parts = 0;
};

// The first sentence that matches a whole note wins: the more particular
// ones stand before the general ones.
constexpr TNoteSentence Sentences[] = {
    // What a composition leaves out
    {u"The sound file \"%1\" is missing: %2.", Part(2)},
    {u"The sound file \"%1\" is empty: %2.", Part(2)},
    {u"The sound file \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The sound file \"%1\" is cut short (%2): the banner plays what there is.", Part(2)},
    {u"its header promises %1 bytes of sound, the file holds %2"},
    {u"its last frame promises %1 bytes of sound, the file holds %2"},
    {u"its last frame ends after %1 of the 4 bytes of its header"},
    {u"The picture file \"%1\" is missing: %2.", Part(2)},
    {u"The picture file \"%1\" is empty: %2.", Part(2)},
    {u"The picture file \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The SWF file \"%1\" is missing: %2.", Part(2)},
    {u"The SWF file \"%1\" is empty: %2.", Part(2)},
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
    // Damaged files a composition leaves out or shows in part
    {u"The picture file \"%1\" is cut short: the banner shows what there is of it."},
    {u"The preloader \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The sound controller \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The background effect \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The text effect \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"The image effect \"%1\" cannot be read (%2): %3.", Part(2) | Part(3)},
    {u"it is not an SWF movie"},
    {u"the file is empty"},
    {u"it has %1 pixels and needs up to %2 MB to be read, more than the %3 MB a picture may take"},
    // Files that cannot be read or written, and why
    {u"Cannot create file \"%1\": %2", Part(2)},
    {u"Cannot open file \"%1\": %2", Part(2)},
    {u"Cannot open the project \"%1\": it is not a regular file."},
    {u"Cannot open the project \"%1\": it is a folder."},
    {u"Cannot open the project \"%1\": %2.", Part(2)},
    {u"Cannot open the project \"%1\": %2", Part(2)},
    {u"The project file \"%1\" does not exist."},
    {u"Cannot read the project file \"%1\": %2", Part(2)},
    {u"it is not a regular file"},
    {u"it is too large for a project file"},
    {u"it holds binary data, not the text of a project file"},
    {u"it has no [OPTIONS] section, so it is no project file"},
    {u"Project file key %1: %2", Part(2)},
    {u"the file names %1 entries but holds keys for at most %2"},
    {u"'%1' is not a valid integer value"},
    {u"'%1' is not a valid floating point value"},
    {u"Cannot write to file \"%1\": %2", Part(2)},
    {u"Cannot write file \"%1\": %2", Part(2)},
    {u"Cannot create the folder \"%1\": %2", Part(2)},
    {u"Cannot create the media folder \"%1\": %2", Part(2)},
    {u"Cannot copy \"%1\" to \"%2\": %3", Part(3)},
    {u"Please select a project file"},
    {u"The file \"%1\" is write-protected."},
    {u"\"%1\" is a folder, not a project file."},
    // Files chosen for the banner that it cannot use, and why
    {u"Cannot open \"%1\": %2", Part(2)},
    {u"\"%1\" is empty, not an SWF movie"},
    {u"\"%1\" is an SWF movie compressed with LZMA, which is not supported"},
    {u"\"%1\" is not an SWF movie"},
    {u"Cannot read the SWF movie \"%1\": %2", Part(2)},
    {u"Unexpected end of data"},
    {u"The SWF header is cut off"},
    {u"Tag body runs past the end of the file"},
    {u"Decompression error: the compressed data is corrupt"},
    {u"Decompression error: the file is shorter than its header says (%1 of %2 bytes)"},
    {u"Decompression error: the compressed data holds far more than the header says (over %1 bytes)"},
    {u"This SWF file is compressed with LZMA (signature \"ZWS\"), which is not supported"},
    {u"The SWF file is too large: its header gives %1 bytes uncompressed, and at most %2 are read"},
    {u"Cannot read the picture \"%1\": %2", Part(2)},
    {u"The picture \"%1\" of %2 pixels needs up to %3 MB to be read, more than the %4 MB a picture may take"},
    {u"Not enough memory for a picture of %1 x %2 pixels"},
    {u"A picture of %1 x %2 pixels is too large"},
    // Qt's image reader, where Qt has no translation of its own
    {u"Unsupported image format"},
    {u"Unable to read image data"},
    {u"Unknown error"},
    {u"The sound file \"%1\" cannot be used: %2", Part(2)},
    {u"The file type %1 is not a supported sound file"},
    {u"The file is not a WAVE file"},
    {u"RF64 (64-bit WAVE) files are not supported"},
    {u"The WAVE file has no format or no data"},
    {u"The file ends before the %1 bytes of sound its header promises"},
    {u"The file ends inside its first frame of sound"},
    {u"The WAVE format record is too short"},
    {u"The WAVE format %1 is not supported"},
    {u"WAVE samples of %1 bits are not supported"},
    {u"Sounds with %1 channels are not supported"},
    {u"A sample rate of %1 Hz is not supported"},
    {u"No MPEG audio frame was found"},
    {u"Only MPEG Layer III audio is supported"},
    {u"The MP3 data holds no frame that can be decoded"},
    {u"A font style named \"%1\" exists already."},
    {u"A font style needs a name."},
    // Templates that cannot be read
    {u"Cannot read the template \"%1\": %2", Part(2)},
    {u"not an SWF file"},
    {u"the file is cut short (%1 of %2 bytes)"},
    {u"One template file could not be read and was left out:"},
    {u"%1 template files could not be read and were left out:"},
    {u"A folder, not a template file"},
    {u"Not an SWF file (it does not start with \"FWS\" or \"CWS\")"},
    // Names a publish may not write, and why
    {u"Cannot write the SWF file %1: %2", Part(2)},
    {u"Cannot write the GIF file %1: %2", Part(2)},
    {u"Cannot write the AVI file %1: %2", Part(2)},
    {u"Cannot write the page %1: %2", Part(2)},
    {u"Cannot create a work file in %1: %2", Part(2)},
    {u"Cannot write the project file %1: %2", Part(2)},
    {u"Cannot write the media file %1: %2", Part(2)},
    {u"Cannot write the media folder %1: %2", Part(2)},
    {u"it is write-protected"},
    {u"it is a link, and media files are saved into a real folder only"},
    {u"it is not a folder"},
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
    {u"files cannot be made in it: %1", Part(1)},
    {u"it cannot be read: %1", Part(1)},
    {u"it was moved or replaced while the project was saved"},
    {u"a link on its way changed while the project was saved"},
    {u"a file of that name was made meanwhile"},
    {u"%1; the old files could not be put back: %2", Part(1) | Part(2)},
    {u"Cannot copy \"%1\" into the media folder %2: its name cannot be cut to the %3 bytes a name there may have"},
    {u"Cannot copy \"%1\" into the media folder %2: no free name was found for it"},
    {u"it is the project file %1"},
    {u"it is the project's picture file %1"},
    {u"it is the project's SWF file %1"},
    {u"it is the project's sound file %1"},
    {u"it is the project's text effect template %1"},
    {u"it is the project's image effect template %1"},
    {u"it is the project's background effect template %1"},
    {u"it is the project's preloader template %1"},
    {u"it is the project's sound controller template %1"},
    {u"it is the same file as the SWF file %1"},
    {u"it is the same file as the GIF file %1"},
    // The system's reasons, as the C library words them
    {u"Permission denied"},
    {u"No such file or directory"},
    {u"Is a directory"},
    {u"Not a directory"},
    {u"No space left on device"},
    {u"Read-only file system"},
    {u"File name too long"},
    {u"Too many levels of symbolic links"},
    {u"No such device or address"},
    {u"Input/output error"},
    {u"Disk quota exceeded"},
    {u"Operation not permitted"},
    {u"File exists"},
    // A banner larger than its layout
    {u"The banner holds more content than its layout has depths for (depth %1 would reach the sound controller and "
     u"border from %2); remove some items, pictures or effects"},
    {u"The banner holds more background effects than its layout has depths for (depth %1)"},
    {u"No depth is left for the banner's overlays"},
    // The player
    {u"Cannot read the movie %1: %2", Part(2)},
    {u"Ruffle did not start in the player page (its files belong in %1/ruffle)"},
    {u"The player page did not load in time"},
    {u"The movie did not load within %1 s"},
    {u"The frame of %1 x %2 pixels is too large for the player"},
    {u"The movie to capture did not start playing"},
    {u"The movie to capture is %1 x %2 pixels, not %3 x %4"},
    // Settings that do not read
    {u"The setting \"%1\" is not a switch (true or false)."},
    {u"The setting \"%1\" is not a whole number."},
    {u"The setting \"%1\" is not a date (YYYY-MM-DD)."},
    // The window's own notes around them
    {u"The preview could not be made: %1", Part(1)},
    {u"The preview could not be played: %1", Part(1)},
    {u"The SWF file could not be shown: %1", Part(1)},
    {u"Some template files could not be read and were left out."},
    {u"No text effect templates were found beside the program."},
    {u"No image effect templates were found beside the program."},
    {u"No file manager could be started to show the output folder. The published files are in \"%1\"."},
    {u"No web browser could be started to open the page \"%1\"."},
    {u"The publish is still running: stop it first with \"%1\" in the publish window, then close the program."},
    // Several reasons in one note, each worded by itself (the files a
    // failed rollback keeps, one after the other)
    {u"%1; %2", Part(1) | Part(2)},
    {u"the old project file %1 is kept as %2 (%3)", Part(3)},
    {u"the new project file %1 stays (%2)", Part(2)},
    {u"the old media file %1 is kept as %2 (%3)", Part(3)},
    {u"the new media file %1 stays (%2)", Part(2)},
    {u"the old SWF file %1 is kept as %2 (%3)", Part(3)},
    {u"the new SWF file %1 stays (%2)", Part(2)},
    {u"the old GIF file %1 is kept as %2 (%3)", Part(3)},
    {u"the new GIF file %1 stays (%2)", Part(2)},
    {u"the old AVI file %1 is kept as %2 (%3)", Part(3)},
    {u"the new AVI file %1 stays (%2)", Part(2)},
    {u"the old page %1 is kept as %2 (%3)", Part(3)},
    {u"the new page %1 stays (%2)", Part(2)},
};
// Also serves as the "no sentence matched" index.
constexpr size_t SentenceCount = std::size(Sentences);

// Only a single digit counts, so "%12" is placeholder 1 followed by "2", and "%0" stays literal
// text.
bool IsPlaceholder(const QString& Text, qsizetype At) {
  return At + 1 < Text.size() && Text[At] == u'%' && Text[At + 1] >= u'1' && Text[At + 1] <= u'9';
}

// A sentence as a pattern over a whole note: its literal text, and a group
// for each placeholder, whose number Numbers keeps in group order.
struct TSentencePattern {
  // Anchored at both ends, so a sentence matches only a whole note, never a piece of one.
  QRegularExpression Match;
  // For example, a sentence using "%2 ... %1" gives {2, 1}, so group 1 fills placeholder 2.
  std::vector<int> Numbers;
};

// Tracing "Cannot open file \"%1\": %2": the literal before each placeholder is escaped and
// followed by "(.*?)". This gives ^Cannot open file "(.*?)": (.*?)$ with Numbers {1, 2}. The lazy
// groups make the first part end at the earliest split that lets the rest match, so a file name
// containing "\": " is cut there. A sentence naming the same %N twice gets two groups, and
// ShownNote keeps the later capture.
TSentencePattern PatternOf(const QString& English) {
  TSentencePattern Pattern;
  QString Expression = QStringLiteral("^");
  QString Literal;
  for (qsizetype At = 0; At < English.size(); ++At) {
    if (!IsPlaceholder(English, At)) {
      Literal += English[At];
      continue;
    }
    // Escaping makes characters such as "(", "." and "?" in the English text match themselves.
    Expression += QRegularExpression::escape(Literal) + QStringLiteral("(.*?)");
    Literal.clear();
    // Skips the digit so it is not copied into the next literal.
    Pattern.Numbers.push_back(English[++At].digitValue());
  }
  // The trailing literal is always appended, even when empty, so "$" closes every pattern.
  Expression += QRegularExpression::escape(Literal) + u'$';
  Pattern.Match.setPattern(Expression);
  // Lets parts that span several lines, such as lists of files or system messages, still match.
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
  // Starts as the English text. NoteLanguageEntries hands out pointers to these elements, and the
  // static array never moves them, so those pointers remain valid for the program's life.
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

// The first sentence that matches the whole note, and the match.
struct TFoundSentence {
  // Defaults to "no match", which is what FindSentence returns when nothing fits.
  size_t Index = SentenceCount;
  QRegularExpressionMatch Match;
};

// A linear scan where the table order decides. For example, "Cannot open the project \"p\": it is
// a folder." stops at that exact sentence before the general "Cannot open the project \"%1\": %2."
// is tried. The catch-all "%1; %2" stands near the end for the same reason.
TFoundSentence FindSentence(const QString& English) {
  const std::vector<TSentencePattern>& All = Patterns();
  for (size_t I = 0; I < SentenceCount; ++I) {
    QRegularExpressionMatch Found = All[I].Match.match(English);
    if (Found.hasMatch()) return {I, std::move(Found)};
  }
  return {};
}

}  // namespace

// A note no sentence recognises is shown in English unchanged.
QString ShownNote(const QString& English) {
  const TFoundSentence Found = FindSentence(English);
  if (Found.Index == SentenceCount) return English;
  const TSentencePattern& Pattern = Patterns()[Found.Index];
  // Indexed by placeholder digit 1 to 9, so ten slots cover every number IsPlaceholder accepts.
  std::array<QString, 10> Parts;
  std::array<bool, 10> Given{};
  for (size_t Group = 0; Group < Pattern.Numbers.size(); ++Group) {
    const int Number = Pattern.Numbers[Group];
    // Group 0 is the whole match, so the placeholder groups start at 1.
    const QString Captured = Found.Match.captured(static_cast<int>(Group + 1));
    // Each part is shorter than the note, so this ends.
    Parts[Number] = (Sentences[Found.Index].Parts & Part(Number)) ? ShownNote(Captured) : Captured;
    Given[Number] = true;
  }
  // Filled uses the current wording, whatever language was applied last.
  return Filled(ShownSentences()[Found.Index], Parts, Given);
}

// Collects the texts no sentence recognises, descending only into parts marked as sentences,
// because names and numbers need no wording. For example, "Cannot open file \"a.txt\": Odd
// failure" gives ["Odd failure"], while a fully recognised note, or one whose parts are all names,
// gives an empty list.
QStringList UnwordedNoteParts(const QString& English) {
  const TFoundSentence Found = FindSentence(English);
  if (Found.Index == SentenceCount) return {English};
  const TSentencePattern& Pattern = Patterns()[Found.Index];
  QStringList Unworded;
  for (size_t Group = 0; Group < Pattern.Numbers.size(); ++Group) {
    if (!(Sentences[Found.Index].Parts & Part(Pattern.Numbers[Group]))) continue;
    Unworded += UnwordedNoteParts(Found.Match.captured(static_cast<int>(Group + 1)));
  }
  return Unworded;
}

// Translates each note on its own and keeps their order.
QStringList ShownNotes(const QStringList& English) {
  QStringList Shown;
  for (const QString& Note : English) Shown.append(ShownNote(Note));
  return Shown;
}

// Built once. Each entry's key is the English sentence and its Text points into ShownSentences, so
// applying these Shared entries changes the wording ShownNote uses.
std::span<const TLanguageEntry> NoteLanguageEntries() {
  static const std::vector<TLanguageEntry> Entries = [] {
    std::vector<TLanguageEntry> List;
    for (size_t I = 0; I < SentenceCount; ++I) List.push_back(Shared(&ShownSentences()[I], Sentences[I].English));
    return List;
  }();
  return Entries;
}

}  // namespace lumivox
