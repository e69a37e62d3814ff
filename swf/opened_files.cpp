/*
 * Keeps a lock-guarded list of every live TOpenedFilesRecord. Each record joins the list on
 * construction and leaves it on destruction, and the noting functions stat the opened file and
 * hand it to all of them.
 */
#include "swf/opened_files.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <system_error>

namespace lumivox {

namespace {

std::mutex RecordsLock;
std::vector<TOpenedFilesRecord*> Records;
// Read without the lock: most runs keep no record.
std::atomic<int> RecordCount{0};

// Falls back to the path as given when no absolute form can be built, so a note is not dropped for
// that reason.
std::string AbsolutePath(const std::string& Path) {
  std::error_code Error;
  const std::filesystem::path Absolute = std::filesystem::absolute(Path, Error);
  return Error ? Path : Absolute.string();
}

}  // namespace

TOpenedFilesRecord::TOpenedFilesRecord() {
  const std::lock_guard<std::mutex> Guard(RecordsLock);
  Records.push_back(this);
  ++RecordCount;
}

TOpenedFilesRecord::~TOpenedFilesRecord() {
  const std::lock_guard<std::mutex> Guard(RecordsLock);
  Records.erase(std::find(Records.begin(), Records.end(), this));
  --RecordCount;
}

std::vector<TOpenedFile> TOpenedFilesRecord::Files() const {
  const std::lock_guard<std::mutex> Guard(RecordsLock);
  return Opened;
}

void TOpenedFilesRecord::NoteToAll(const TOpenedFile& File) {
  const std::lock_guard<std::mutex> Guard(RecordsLock);
  for (TOpenedFilesRecord* Record : Records) Record->Add(File);
}

// Under RecordsLock.
void TOpenedFilesRecord::Add(const TOpenedFile& File) {
  // Identity is device plus inode, so one file opened under two names is kept once; a later note
  // only fills in a missing What.
  for (TOpenedFile& Known : Opened) {
    if (Known.Device != File.Device || Known.Inode != File.Inode) continue;
    if (Known.What.empty()) Known.What = File.What;
    return;
  }
  Opened.push_back(File);
}

void NoteOpenedFile(int Fd, const std::string& Path, const char* What) {
  // The unlocked count lets a run with no record skip the stat; a failing stat drops the note
  // quietly.
  if (RecordCount.load() == 0) return;
  struct stat Status {};
  if (::fstat(Fd, &Status) != 0) return;
  TOpenedFilesRecord::NoteToAll({AbsolutePath(Path), What ? What : "", Status.st_dev, Status.st_ino});
}

void NoteOpenedPath(const std::string& Path, const char* What) {
  if (RecordCount.load() == 0) return;
  struct stat Status {};
  if (::stat(Path.c_str(), &Status) != 0) return;
  TOpenedFilesRecord::NoteToAll({AbsolutePath(Path), What ? What : "", Status.st_dev, Status.st_ino});
}

}  // namespace lumivox
