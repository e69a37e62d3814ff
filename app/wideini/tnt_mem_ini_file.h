#pragma once
// The UTF-16 INI document held wholly in memory: read at creation, written
// only by UpdateFile. The encoding comes from the byte-order mark: UTF-16 LE
// or BE, UTF-8, else 8-bit text in the user's code page.
#include "app/wideini/tnt_custom_ini_file.h"
#include "app/wideini/tnt_hashed_string_list.h"

#include <QByteArrayView>
#include <memory>

namespace lumivox {

class TTntMemIniFile : public TTntCustomIniFile {
public:
  // Reads FileName at once; an empty name or a missing file gives an empty
  // document. Throws ETntIniFileError when the file cannot be read.
  explicit TTntMemIniFile(const QString& FileName);
  // A document over bytes already in memory, not tied to a file until
  // UpdateFile is given one through its FileName.
  static std::unique_ptr<TTntMemIniFile> FromBytes(QByteArrayView Bytes, const QString& FileName = QString());

  QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  QStringList ReadSection(const QString& Section) const override;
  QStringList ReadSections() const override;
  QStringList ReadSectionValues(const QString& Section) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;
  // Writes the document as UTF-16 LE with its mark, through a temporary file
  // renamed over the old one, so a failed write leaves the old file whole.
  void UpdateFile() override;

  // The document as the lines UpdateFile writes, each followed by CR LF.
  QString Text() const;

  // Files above this size are refused rather than read.
  static constexpr qint64 MaxFileSize = qint64(256) << 20;

private:
  struct TFromBytes {};
  TTntMemIniFile(TFromBytes, const QString& FileName);
  void LoadBytes(QByteArrayView Bytes);
  void LoadText(const QString& Text);
  // Sections hold their lines from the first line on: one without lines, of
  // which a small file can name a million, costs a list entry only.
  int AddSection(const QString& Section);
  TTntHashedStringList& SectionLines(int Index);
  // The last section of that name; null when there is none or it has no lines.
  TTntHashedStringList* FindSection(const QString& Section) const;

  TTntHashedStringList Sections;
};

// The text of a language or INI file by the byte-order-mark rule.
QString DecodeIniText(QByteArrayView Bytes);

}  // namespace lumivox
