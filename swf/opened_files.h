#pragma once
// The files a run reads, as its readers open them. A tool that writes a
// file keeps a record while it compiles or builds, and refuses an output
// that is one of the files the run opened: it knows them from the opens
// themselves, so an include found through any folder, a class file or a
// media file named in any way is in it, and nothing is guessed from a scan
// of its own. Every reader of the compiler and the movie builder notes the
// file it opened (through OpenRegularFile, or NoteOpenedPath where a
// library opens the file itself). Without a record alive noting costs
// nothing.
#include <string>
#include <sys/types.h>
#include <vector>

namespace lumivox {

struct TOpenedFile {
  std::string Path;  // absolute, as the reader named it
  std::string What;  // for messages ("the included file"), or empty
  dev_t Device = 0;
  ino_t Inode = 0;
};

// While one lives, every file a reader opens is added to it (each file
// once, by identity, with the first name it was opened by). Records may
// nest; each one gets every file opened while it lives.
class TOpenedFilesRecord {
public:
  TOpenedFilesRecord();
  ~TOpenedFilesRecord();
  TOpenedFilesRecord(const TOpenedFilesRecord&) = delete;
  TOpenedFilesRecord& operator=(const TOpenedFilesRecord&) = delete;

  // A copy: a reader on another thread may add to the record meanwhile.
  std::vector<TOpenedFile> Files() const;

private:
  friend void NoteOpenedFile(int Fd, const std::string& Path, const char* What);
  friend void NoteOpenedPath(const std::string& Path, const char* What);
  // Adds the file to every record alive.
  static void NoteToAll(const TOpenedFile& File);
  void Add(const TOpenedFile& File);

  std::vector<TOpenedFile> Opened;
};

// Fd was opened for reading by the name Path: the records alive note it.
void NoteOpenedFile(int Fd, const std::string& Path, const char* What = "");
// The same for a file that a library opens by its name (FreeType).
void NoteOpenedPath(const std::string& Path, const char* What = "");

}  // namespace lumivox
