/*
 * Loads an INI document into a list of sections, each owning a list of "name=value" or bare lines.
 * It answers the base class's string reads and writes from these lists and writes the document
 * back as UTF-16 LE. Loading runs from the file's bytes through DecodeIniText, which picks the
 * encoding by byte-order mark, to LoadText, which splits lines, drops comments and blanks, and
 * trims names and values. A section's line list is made only when the section gets its first line,
 * so lookups treat a section without lines as absent. Duplicate sections and names are kept, and
 * lookups, writes and deletes act on the last of them.
 */
#include "app/wideini/tnt_mem_ini_file.h"

#include "swf/codepage.h"
#include "swf/stream.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace lumivox {
namespace {

// Every written line ends in CR LF, whatever breaks the loaded file used.
const QString LineBreak = QStringLiteral("\r\n");

bool StartsWith(QByteArrayView Bytes, std::initializer_list<unsigned char> Mark) {
  if (static_cast<size_t>(Bytes.size()) < Mark.size()) return false;
  qsizetype I = 0;
  for (unsigned char M : Mark) {
    if (static_cast<unsigned char>(Bytes[I++]) != M) return false;
  }
  return true;
}

// A trailing odd byte cannot form a code unit and is dropped.
QString DecodeUtf16(QByteArrayView Bytes, bool BigEndian) {
  // One code unit per byte pair, so 5 bytes give 2 units.
  QString Text(Bytes.size() / 2, Qt::Uninitialized);
  QChar* Out = Text.data();
  for (qsizetype I = 0; I + 1 < Bytes.size(); I += 2) {
    // Example: the bytes 41 00 give 'A' (0x0041) little-endian and 0x4100 big-endian.
    auto First = static_cast<unsigned char>(Bytes[I]);
    auto Second = static_cast<unsigned char>(Bytes[I + 1]);
    *Out++ = QChar(BigEndian ? char16_t(First << 8 | Second) : char16_t(Second << 8 | First));
  }
  return Text;
}

// Blanks and control characters (every code unit up to the space).
QStringView TrimControls(QStringView Text) {
  qsizetype Begin = 0;
  qsizetype End = Text.size();
  while (Begin < End && Text[Begin].unicode() <= u' ') ++Begin;
  while (End > Begin && Text[End - 1].unicode() <= u' ') --End;
  return Text.sliced(Begin, End - Begin);
}

}  // namespace

QString DecodeIniText(QByteArrayView Bytes) {
  // Each mark is removed before decoding; without a mark the bytes are taken as 8-bit text in the
  // code page.
  if (StartsWith(Bytes, {0xFF, 0xFE})) return DecodeUtf16(Bytes.sliced(2), false);
  if (StartsWith(Bytes, {0xFE, 0xFF})) return DecodeUtf16(Bytes.sliced(2), true);
  if (StartsWith(Bytes, {0xEF, 0xBB, 0xBF})) return QString::fromUtf8(Bytes.sliced(3));
  std::u16string Wide = CodePageToUtf16(std::string(Bytes.data(), static_cast<size_t>(Bytes.size())));
  return QString::fromStdU16String(Wide);
}

TTntMemIniFile::TTntMemIniFile(const QString& FileName) : TTntCustomIniFile(FileName) {
  if (FileName.isEmpty()) return;
  QFileInfo Info(FileName);
  if (!Info.exists()) return;
  if (Info.size() > MaxFileSize) {
    throw ETntIniFileError("The file is too large to read: " + FileName.toStdString());
  }
  // A named pipe would block QFile's own open for ever.
  std::string Reason;
  // When a negative descriptor comes back, File is never opened and the throw below reports
  // whatever Reason holds.
  const int Fd = OpenRegularFile(QFile::encodeName(FileName).toStdString(), Reason);
  QFile File;
  // Once opened, QFile owns the descriptor and closes it; if the open fails, the descriptor is
  // closed here.
  if (Fd >= 0 && !File.open(Fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    Reason = File.errorString().toStdString();
    ::close(Fd);
  }
  if (!File.isOpen()) throw ETntIniFileError("Cannot read the file " + FileName.toStdString() + ": " + Reason);
  // The file as measured, and never more than the limit even if it grew.
  QByteArray Bytes = File.read(std::min(File.size(), MaxFileSize) + 1);
  // Example: a file measured at the limit is read to at most the limit plus one byte, so a file
  // that grew in between exceeds the limit and is refused.
  if (Bytes.size() > MaxFileSize) {
    throw ETntIniFileError("The file is too large to read: " + FileName.toStdString());
  }
  LoadBytes(Bytes);
}

TTntMemIniFile::TTntMemIniFile(TFromBytes, const QString& FileName) : TTntCustomIniFile(FileName) {}

std::unique_ptr<TTntMemIniFile> TTntMemIniFile::FromBytes(QByteArrayView Bytes, const QString& FileName) {
  // The tagged constructor reads no file, so FileName only names where UpdateFile will write.
  std::unique_ptr<TTntMemIniFile> Document(new TTntMemIniFile(TFromBytes{}, FileName));
  Document->LoadBytes(Bytes);
  return Document;
}

void TTntMemIniFile::LoadBytes(QByteArrayView Bytes) { LoadText(DecodeIniText(Bytes)); }

void TTntMemIniFile::LoadText(const QString& Text) {
  int Current = -1;  // index of the section the lines belong to
  qsizetype Start = 0;
  // The loop runs while Start <= size, so the text after the last break is a line too; a trailing
  // break yields a final empty line, which is skipped.
  while (Start <= Text.size()) {
    // Lines end at CR LF, CR or LF.
    qsizetype End = Start;
    while (End < Text.size() && Text[End] != u'\r' && Text[End] != u'\n') ++End;
    QStringView Line = TrimControls(QStringView(Text).sliced(Start, End - Start));
    Start = End + 1;
    // CR followed by LF counts as one break, so "a\r\nb" gives the lines "a" and "b"; LF followed
    // by CR gives an empty line between them.
    if (End < Text.size() && Text[End] == u'\r' && End + 1 < Text.size() && Text[End + 1] == u'\n') ++Start;

    if (Line.isEmpty() || Line.front() == u';') continue;
    // The name between the brackets is trimmed, so "[ Main ]" opens the section "Main"; a repeated
    // name adds another section.
    if (Line.front() == u'[' && Line.back() == u']' && Line.size() >= 2) {
      Current = AddSection(TrimControls(Line.sliced(1, Line.size() - 2)).toString());
      continue;
    }
    if (Current < 0) continue;  // lines before the first section belong to none
    qsizetype Equals = Line.indexOf(u'=');
    if (Equals < 0) {
      // A line without "=" is kept whole and has no name to look up.
      SectionLines(Current).Add(Line.toString());
    } else {
      QStringView Name = TrimControls(Line.first(Equals));
      QStringView Value = TrimControls(Line.sliced(Equals + 1));
      QString Stored;
      Stored.reserve(Name.size() + 1 + Value.size());
      // Blanks around the "=" are dropped, so " a = b " is stored as "a=b".
      SectionLines(Current).Add(Stored.append(Name).append(u'=').append(Value));
    }
  }
}

// No line list is made here; SectionLines makes it when the section gets its first line.
int TTntMemIniFile::AddSection(const QString& Section) { return Sections.AddObject(Section, nullptr); }

TTntHashedStringList& TTntMemIniFile::SectionLines(int Index) {
  if (TTntHashedStringList* Lines = Sections.Objects(Index)) return *Lines;
  auto Lines = std::make_unique<TTntHashedStringList>();
  // A new line list follows the sections' case rule.
  Lines->SetCaseSensitive(Sections.CaseSensitive());
  TTntHashedStringList& Result = *Lines;
  Sections.SetObject(Index, std::move(Lines));
  return Result;
}

TTntHashedStringList* TTntMemIniFile::FindSection(const QString& Section) const {
  int Index = Sections.IndexOf(Section);
  // Objects is null for a section that never got a line.
  return Index < 0 ? nullptr : Sections.Objects(Index);
}

QString TTntMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
  const TTntHashedStringList* Lines = FindSection(Section);
  if (!Lines) return Default;
  int Index = Lines->IndexOfName(Ident);
  // The value starts after the stored name's "=", whose length may differ
  // from Ident's where upper-casing changes a text's length.
  return Index < 0 ? Default : Lines->ValueFromIndex(Index);
}

void TTntMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
  int SectionIndex = Sections.IndexOf(Section);
  // Writing to an absent section creates it last in the document.
  if (SectionIndex < 0) SectionIndex = AddSection(Section);
  TTntHashedStringList& Lines = SectionLines(SectionIndex);
  QString Line = Ident + u'=' + Value;
  // The last line with this name is replaced and earlier duplicates stay; a new name is appended.
  int Index = Lines.IndexOfName(Ident);
  if (Index >= 0) {
    Lines.SetStrings(Index, Line);
  } else {
    Lines.Add(Line);
  }
}

QStringList TTntMemIniFile::ReadSection(const QString& Section) const {
  QStringList Names;
  if (const TTntHashedStringList* Lines = FindSection(Section)) {
    // Bare lines give an empty name.
    for (int I = 0; I < Lines->Count(); ++I) Names.append(Lines->Names(I));
  }
  return Names;
}

QStringList TTntMemIniFile::ReadSections() const {
  QStringList Names;
  for (int I = 0; I < Sections.Count(); ++I) Names.append(Sections.Strings(I));
  return Names;
}

QStringList TTntMemIniFile::ReadSectionValues(const QString& Section) const {
  QStringList Values;
  if (const TTntHashedStringList* Lines = FindSection(Section)) {
    for (int I = 0; I < Lines->Count(); ++I) Values.append(Lines->Strings(I));
  }
  return Values;
}

void TTntMemIniFile::EraseSection(const QString& Section) {
  int Index = Sections.IndexOf(Section);
  // Only the last section of that name is removed, with its lines; an earlier one of the same name
  // then becomes the one found.
  if (Index >= 0) Sections.Delete(Index);
}

void TTntMemIniFile::DeleteKey(const QString& Section, const QString& Ident) {
  TTntHashedStringList* Lines = FindSection(Section);
  if (!Lines) return;
  int Index = Lines->IndexOfName(Ident);
  // Only the last line of that name is deleted; an earlier duplicate then answers reads.
  if (Index >= 0) Lines->Delete(Index);
}

QString TTntMemIniFile::Text() const {
  QString Text;
  for (int I = 0; I < Sections.Count(); ++I) {
    // Each section is written as its header, its lines and a blank line, and a section without
    // lines still writes its header. An empty document gives empty text.
    Text += u'[' + Sections.Strings(I) + u']' + LineBreak;
    if (const TTntHashedStringList* Lines = Sections.Objects(I)) {
      for (int J = 0; J < Lines->Count(); ++J) Text += Lines->Strings(J) + LineBreak;
    }
    Text += LineBreak;
  }
  return Text;
}

void TTntMemIniFile::UpdateFile() {
  QString Content = Text();
  QByteArray Bytes;
  Bytes.reserve(2 + Content.size() * 2);
  Bytes.append("\xFF\xFE", 2);
  // Each code unit is written low byte first after the FF FE mark, so 'A' becomes 41 00.
  for (QChar C : Content) {
    Bytes.append(static_cast<char>(C.unicode() & 0xFF));
    Bytes.append(static_cast<char>(C.unicode() >> 8));
  }
  QSaveFile File(FileName());
  // commit renames the temporary file over the target only when the open and the write succeeded;
  // any failure throws with the save file's error text.
  if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size() || !File.commit()) {
    throw ETntIniFileError("Cannot write the file " + FileName().toStdString() + ": " +
                           File.errorString().toStdString());
  }
}

}  // namespace lumivox
