/*
 * Typed reads and writes turn each value into text and back through the descendant's ReadString
 * and WriteString, so a descendant only has to store strings. Reads fall back to Default when a
 * value is absent or unreadable. Numbers, booleans and binary data are written in a form the
 * matching read takes back: decimal, "1" or "0", and pairs of upper-case hexadecimal digits. Dates
 * and times try the ISO form first and then the system locale's short form.
 */
#include "app/wideini/tnt_custom_ini_file.h"

#include <QByteArray>
#include <QIODevice>
#include <QLocale>

namespace lumivox {
namespace {

// Dates and times are written in ISO form, which reads back in any locale;
// a value in the user's short locale form is accepted too.
constexpr auto DateFormat = "yyyy-MM-dd";
constexpr auto TimeFormat = "HH:mm:ss";
constexpr auto DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The value 0 to 15 of one hexadecimal digit in either case, and -1 for any other character;
// ReadBinaryStream stops at a -1.
int HexDigit(QChar C) {
  char16_t U = C.unicode();
  if (U >= u'0' && U <= u'9') return U - u'0';
  if (U >= u'A' && U <= u'F') return U - u'A' + 10;
  if (U >= u'a' && U <= u'f') return U - u'a' + 10;
  return -1;
}

}  // namespace

int TTntCustomIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
  QString Text = ReadString(Section, Ident, QString());
  bool Ok = false;
  // The hexadecimal branch needs at least one digit after the prefix, so "0x" alone falls through
  // to the decimal parse, fails and gives Default. The digits are parsed as unsigned and then
  // cast, so "0xFFFFFFFF" reads as -1.
  if (Text.size() > 2 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X')) {
    uint Value = Text.mid(2).toUInt(&Ok, 16);
    return Ok ? static_cast<int>(Value) : Default;
  }
  int Value = Text.toInt(&Ok, 10);
  return Ok ? Value : Default;
}

void TTntCustomIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
  WriteString(Section, Ident, QString::number(Value));
}

bool TTntCustomIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
  // Any non-zero number is true, "2" included. An absent or non-numeric value keeps Default
  // through the 1 or 0 passed down.
  return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TTntCustomIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
  // Written as digits that ReadInteger reads back.
  WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

qint64 TTntCustomIniFile::ReadBinaryStream(const QString& Section, const QString& Ident, QIODevice& Stream) const {
  QString Text = ReadString(Section, Ident, QString());
  // An empty or absent value writes nothing and leaves the stream where it was.
  if (Text.isEmpty()) return 0;
  QByteArray Bytes;
  Bytes.reserve(Text.size() / 2);
  // Decoding stops at the first pair that is not two hexadecimal digits.
  for (qsizetype I = 0; I + 1 < Text.size(); I += 2) {
    int High = HexDigit(Text[I]);
    int Low = HexDigit(Text[I + 1]);
    if (High < 0 || Low < 0) break;
    // Example: "4A6" decodes the pair 4A to the one byte 0x4A; the odd trailing digit is never
    // paired and is skipped.
    Bytes.append(static_cast<char>(High * 16 + Low));
  }
  qint64 Position = Stream.pos();
  // A short write throws, and then the position is not restored.
  if (Stream.write(Bytes) != Bytes.size()) throw ETntIniFileError("Stream write error");
  Stream.seek(Position);
  // Counted from the starting position to the device's end, so bytes that already lay past the
  // written ones are included.
  return Stream.size() - Position;
}

QDate TTntCustomIniFile::ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const {
  QString Text = ReadString(Section, Ident, QString()).trimmed();
  // Surrounding blanks are trimmed first, and an empty value gives Default without a parse.
  if (Text.isEmpty()) return Default;
  QDate Value = QDate::fromString(Text, DateFormat);
  if (!Value.isValid()) Value = QLocale::system().toDate(Text, QLocale::ShortFormat);
  return Value.isValid() ? Value : Default;
}

QDateTime TTntCustomIniFile::ReadDateTime(const QString& Section, const QString& Ident,
                                          const QDateTime& Default) const {
  QString Text = ReadString(Section, Ident, QString()).trimmed();
  if (Text.isEmpty()) return Default;
  QDateTime Value = QDateTime::fromString(Text, DateTimeFormat);
  if (!Value.isValid()) Value = QLocale::system().toDateTime(Text, QLocale::ShortFormat);
  return Value.isValid() ? Value : Default;
}

double TTntCustomIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
  QString Text = ReadString(Section, Ident, QString()).trimmed();
  if (Text.isEmpty()) return Default;
  // Either decimal separator is accepted.
  Text.replace(u',', u'.');
  bool Ok = false;
  double Value = Text.toDouble(&Ok);
  return Ok ? Value : Default;
}

QTime TTntCustomIniFile::ReadTime(const QString& Section, const QString& Ident, const QTime& Default) const {
  QString Text = ReadString(Section, Ident, QString()).trimmed();
  if (Text.isEmpty()) return Default;
  QTime Value = QTime::fromString(Text, TimeFormat);
  if (!Value.isValid()) Value = QLocale::system().toTime(Text, QLocale::ShortFormat);
  return Value.isValid() ? Value : Default;
}

void TTntCustomIniFile::WriteBinaryStream(const QString& Section, const QString& Ident, QIODevice& Stream) {
  // Reads from the stream's current position to its end; the bytes 0x0A 0xFF are written as
  // "0AFF".
  QByteArray Bytes = Stream.readAll();
  WriteString(Section, Ident, QString::fromLatin1(Bytes.toHex().toUpper()));
}

void TTntCustomIniFile::WriteDate(const QString& Section, const QString& Ident, const QDate& Value) {
  WriteString(Section, Ident, Value.toString(DateFormat));
}

void TTntCustomIniFile::WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Value) {
  WriteString(Section, Ident, Value.toString(DateTimeFormat));
}

void TTntCustomIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
  // Fifteen significant digits in the shorter of fixed or exponent form, so 0.1 is written as
  // "0.1".
  WriteString(Section, Ident, QString::number(Value, 'g', 15));
}

void TTntCustomIniFile::WriteTime(const QString& Section, const QString& Ident, const QTime& Value) {
  WriteString(Section, Ident, Value.toString(TimeFormat));
}

}  // namespace lumivox
