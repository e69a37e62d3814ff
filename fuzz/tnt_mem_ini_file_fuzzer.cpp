// Any bytes as a language file: odd UTF-16 byte counts, lone surrogates and
// broken UTF-8 must read without leaving the input, and what the document
// writes must read back as the same document.
#include <cstddef>
#include <cstdint>

#include "app/wideini/tnt_mem_ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using lumivox::TTntMemIniFile;
  auto Ini = TTntMemIniFile::FromBytes(QByteArrayView(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
  for (const QString& Section : Ini->ReadSections()) {
    for (const QString& Name : Ini->ReadSection(Section)) {
      Ini->ReadString(Section, Name, QString());
      Ini->ReadInteger(Section, Name, 0);
      Ini->ReadFloat(Section, Name, 0);
    }
  }
  const QString Text = Ini->Text();
  QByteArray Utf16("\xFF\xFE", 2);
  for (QChar C : Text) {
    Utf16.append(static_cast<char>(C.unicode() & 0xFF));
    Utf16.append(static_cast<char>(C.unicode() >> 8));
  }
  if (TTntMemIniFile::FromBytes(Utf16)->Text() != Text) __builtin_trap();
  return 0;
}
