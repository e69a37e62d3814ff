#pragma once
// The UTF-16 INI document's base: the typed reads and writes are built on
// ReadString and WriteString; a descendant keeps the sections.
#include "swf/errors.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class QIODevice;

namespace lumivox {

// A file that exists but cannot be read or written, or is too large.
class ETntIniFileError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

class TTntCustomIniFile {
public:
  explicit TTntCustomIniFile(const QString& FileName) : FFileName(FileName) {}
  virtual ~TTntCustomIniFile() = default;
  TTntCustomIniFile(const TTntCustomIniFile&) = delete;
  TTntCustomIniFile& operator=(const TTntCustomIniFile&) = delete;

  const QString& FileName() const { return FFileName; }

  virtual QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const = 0;
  virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
  // "0x" or "0X" followed by digits is hexadecimal; Default when not a number.
  virtual int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);
  virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);
  // Decodes the value's hexadecimal digit pairs into Stream at its position,
  // which is restored afterwards; answers the bytes from there to the end.
  virtual qint64 ReadBinaryStream(const QString& Section, const QString& Ident, QIODevice& Stream) const;
  virtual QDate ReadDate(const QString& Section, const QString& Ident, const QDate& Default) const;
  virtual QDateTime ReadDateTime(const QString& Section, const QString& Ident, const QDateTime& Default) const;
  virtual double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
  virtual QTime ReadTime(const QString& Section, const QString& Ident, const QTime& Default) const;
  // The bytes from Stream's position to its end, two upper-case digits each.
  virtual void WriteBinaryStream(const QString& Section, const QString& Ident, QIODevice& Stream);
  virtual void WriteDate(const QString& Section, const QString& Ident, const QDate& Value);
  virtual void WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Value);
  virtual void WriteFloat(const QString& Section, const QString& Ident, double Value);
  virtual void WriteTime(const QString& Section, const QString& Ident, const QTime& Value);
  virtual QStringList ReadSection(const QString& Section) const = 0;
  virtual QStringList ReadSections() const = 0;
  virtual QStringList ReadSectionValues(const QString& Section) const = 0;
  virtual void EraseSection(const QString& Section) = 0;
  virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
  virtual void UpdateFile() = 0;

private:
  QString FFileName;
};

}  // namespace lumivox
