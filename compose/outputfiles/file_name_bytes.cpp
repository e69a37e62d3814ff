/*
 * Decides which command-line name bytes can pass through the program as text and, for those that
 * cannot, builds a readable form. A name passes when decoding and re-encoding it gives back the
 * same bytes.
 */
#include "compose/outputfiles/file_name_bytes.h"

#include <QFile>
#include <QString>
#include <cstdio>

namespace lumivox {
namespace {

// The length of the UTF-8 character at At, 0 when the bytes there are none.
qsizetype CharacterLength(const QByteArray& Bytes, qsizetype At) {
  // Tries the shortest run of 1 to 4 bytes that passes on its own, so each valid character is kept
  // whole.
  for (qsizetype Length = 1; Length <= 4 && At + Length <= Bytes.size(); ++Length) {
    if (IsUtf8Name(Bytes.mid(At, Length))) return Length;
  }
  return 0;
}

}  // namespace

bool IsUtf8Name(const QByteArray& Bytes) { return QFile::encodeName(QFile::decodeName(Bytes)) == Bytes; }

std::string ShownNameBytes(const QByteArray& Bytes) {
  std::string Text;
  for (qsizetype At = 0; At < Bytes.size();) {
    if (const qsizetype Length = CharacterLength(Bytes, At)) {
      Text += Bytes.mid(At, Length).toStdString();
      At += Length;
      continue;
    }
    char Escape[8];
    // A byte that starts no valid character is shown as \xHH and skipped alone, so the bytes after
    // it are tried again.
    std::snprintf(Escape, sizeof Escape, "\\x%02X", static_cast<unsigned char>(Bytes[At++]));
    Text += Escape;
  }
  return Text;
}

}  // namespace lumivox
