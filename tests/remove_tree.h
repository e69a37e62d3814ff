#pragma once
// Removes a test's temporary folder and everything in it by the bytes of
// the names. QTemporaryDir goes through text and leaves the whole folder
// behind at a name that is not UTF-8 (a Latin-1 "café.ini").
#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>
#include <system_error>

namespace lumivox::test {

inline void RemoveTree(const QString& Folder) {
  if (Folder.isEmpty()) return;
  std::error_code Error;
  std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(Folder).toStdString()), Error);
}

}  // namespace lumivox::test
