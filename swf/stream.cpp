/*
 * Implements the byte streams. TStream builds its remaining-byte, exact-read and copy helpers on
 * five virtual primitives. TMemoryStream either views bytes owned elsewhere, read-only, or owns a
 * vector, and it refreshes Data after every change to that vector. TFileStream wraps a stdio FILE.
 * Files are read only when they are regular files, and they are written whole: a temporary file is
 * created in the same folder, synced, closed and renamed over the target.
 */
#include "swf/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "swf/errors.h"
#include "swf/opened_files.h"

namespace lumivox {

uint64_t TStream::Remaining() const {
  uint64_t P = GetPosition(), S = GetSize();
  // Returns zero rather than a wrapped value when the position has been set past the end.
  return P < S ? S - P : 0;
}

void TStream::ReadExact(void* Buffer, size_t Count) {
  if (Read(Buffer, Count) != Count) throw ESWFReadError("Unexpected end of data");
}

// Copies in 64 KiB pieces and accepts short reads, so 150000 bytes go as 65536, 65536 and 18928. A
// read that returns nothing before Count is met throws.
void TStream::CopyFrom(TStream& Source, uint64_t Count) {
  if (Count == 0) Count = Source.Remaining();
  uint8_t Chunk[65536];
  while (Count > 0) {
    size_t N = Count < sizeof(Chunk) ? static_cast<size_t>(Count) : sizeof(Chunk);
    size_t Got = Source.Read(Chunk, N);
    if (Got == 0) throw ESWFReadError("Unexpected end of data while copying");
    Write(Chunk, Got);
    Count -= Got;
  }
}

// The caller keeps ownership of the bytes, which must outlive the stream; any Write throws.
TMemoryStream::TMemoryStream(const uint8_t* ViewData, size_t ViewSize)
    : Data(ViewData), Size(ViewSize), ViewOnly(true) {}

TMemoryStream::TMemoryStream(std::vector<uint8_t>&& Bytes)
    : Buf(std::move(Bytes)), Data(Buf.data()), Size(Buf.size()) {}

size_t TMemoryStream::Read(void* Buffer, size_t Count) {
  if (Pos >= Size) return 0;
  size_t N = Size - Pos < Count ? Size - Pos : Count;
  if (N > 0) std::memcpy(Buffer, Data + Pos, N);
  Pos += N;
  return N;
}

// Writes at Pos and grows the buffer to cover it. Because resize can move the storage, Data is
// reset each time. After a seek past the end the gap is zero-filled: with Size 10 and Pos 20,
// writing 4 bytes leaves bytes 10 to 19 zero and Size 24.
void TMemoryStream::Write(const void* Buffer, size_t Count) {
  if (ViewOnly) throw ELumivoxError("Cannot write to a read-only memory view");
  if (Count == 0) return;
  if (Pos + Count > Buf.size()) Buf.resize(Pos + Count);
  std::memcpy(Buf.data() + Pos, Buffer, Count);
  Data = Buf.data();
  Pos += Count;
  if (Pos > Size) Size = Pos;
}

void TMemoryStream::SetPosition(uint64_t P) {
  // Seeking past the end is allowed, as for files; reads there return nothing.
  Pos = static_cast<size_t>(P);
}

// Also turns a view into an empty owned buffer, which can then be written.
void TMemoryStream::Clear() {
  Buf.clear();
  Data = nullptr;
  Size = Pos = 0;
  ViewOnly = false;
}

void TMemoryStream::Reserve(size_t Count) {
  if (ViewOnly) return;
  Buf.reserve(Count);
  // reserve can move the storage, so Data is refreshed.
  Data = Buf.data();
}

std::vector<uint8_t> TMemoryStream::TakeBytes() {
  std::vector<uint8_t> Out;
  if (ViewOnly) {
    Out.assign(Data, Data + Size);
  } else {
    Buf.resize(Size);
    Out = std::move(Buf);
  }
  Clear();
  return Out;
}

int OpenRegularFile(const std::string& FileName, std::string& Reason) {
  // Without O_NONBLOCK the open of a named pipe waits for a writer.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    Reason = std::strerror(errno);
    return -1;
  }
  struct stat Info {};
  if (::fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    ::close(Fd);
    Reason = "it is not a regular file";
    return -1;
  }
  ::fcntl(Fd, F_SETFL, ::fcntl(Fd, F_GETFL) & ~O_NONBLOCK);
  NoteOpenedFile(Fd, FileName);
  return Fd;
}

TFileStream::TFileStream(const std::string& FileName, TMode Mode) : Name(FileName) {
  if (Mode == TMode::Create) {
    File = std::fopen(FileName.c_str(), "w+b");
    if (!File) throw ELumivoxError("Cannot create file \"" + FileName + "\": " + std::strerror(errno));
    return;
  }
  std::string Reason;
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd >= 0) {
    // If fdopen fails, no FILE owns the descriptor yet. It is therefore closed here, after errno
    // has been saved for the message.
    File = ::fdopen(Fd, "rb");
    if (!File) {
      Reason = std::strerror(errno);
      ::close(Fd);
    }
  }
  if (!File) throw ELumivoxError("Cannot open file \"" + FileName + "\": " + Reason);
}

TFileStream::~TFileStream() {
  if (File) std::fclose(File);
}

// File is cleared first, so the destructor will not close it again even if this throws. fflush and
// ferror catch earlier buffered write failures. fsync runs only when asked and only if nothing has
// failed. An fclose error is reported only when it is the first failure, so the message keeps the
// first errno.
void TFileStream::Close(bool Sync) {
  if (!File) return;
  std::FILE* F = File;
  File = nullptr;
  bool Ok = std::fflush(F) == 0 && !std::ferror(F);
  if (Ok && Sync) Ok = ::fsync(::fileno(F)) == 0;
  int Err = Ok ? 0 : errno;
  if (std::fclose(F) != 0 && Ok) {
    Ok = false;
    Err = errno;
  }
  if (!Ok) throw ELumivoxError("Cannot write to file \"" + Name + "\": " + std::strerror(Err));
}

size_t TFileStream::Read(void* Buffer, size_t Count) { return std::fread(Buffer, 1, Count, File); }

void TFileStream::Write(const void* Buffer, size_t Count) {
  if (Count > 0 && std::fwrite(Buffer, 1, Count, File) != Count) {
    throw ELumivoxError("Cannot write to file \"" + Name + "\": " + std::strerror(errno));
  }
}

uint64_t TFileStream::GetPosition() const { return static_cast<uint64_t>(std::ftell(File)); }

void TFileStream::SetPosition(uint64_t Pos) { std::fseek(File, static_cast<long>(Pos), SEEK_SET); }

// Seeks to the end to learn the size and then back to the saved position; a failed ftell gives 0.
uint64_t TFileStream::GetSize() const {
  long Cur = std::ftell(File);
  std::fseek(File, 0, SEEK_END);
  long End = std::ftell(File);
  std::fseek(File, Cur, SEEK_SET);
  return End < 0 ? 0 : static_cast<uint64_t>(End);
}

std::vector<uint8_t> ReadWholeFile(const std::string& FileName) {
  TFileStream F(FileName, TFileStream::TMode::Read);
  // The size is taken before the read, so a file that shrinks in between makes ReadExact throw.
  std::vector<uint8_t> Bytes(static_cast<size_t>(F.GetSize()));
  if (!Bytes.empty()) F.ReadExact(Bytes.data(), Bytes.size());
  return Bytes;
}

void WriteWholeFile(const std::string& FileName, const uint8_t* Data, size_t Size) {
  WriteFileReplacing(FileName, [&](TStream& F) { F.Write(Data, Size); });
}

namespace {

// Opens a new file next to FileName that no one else uses; returns its name.
std::FILE* CreateTemporaryNextTo(const std::string& FileName, std::string& TempName) {
  static std::atomic<unsigned> Counter{0};
  // The process id plus a counter shared by all threads gives each attempt a new name, and O_EXCL
  // makes the open fail rather than reuse an existing file. A name that already exists is retried
  // up to 100 times; any other error ends the loop and throws with errno.
  for (int Attempt = 0; Attempt < 100; ++Attempt) {
    TempName = FileName + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(Counter++);
    int Fd = ::open(TempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd < 0 && errno == EEXIST) continue;
    if (Fd < 0) break;
    if (std::FILE* F = ::fdopen(Fd, "w+b")) return F;
    ::close(Fd);
    ::unlink(TempName.c_str());
    break;
  }
  throw ELumivoxError("Cannot create file \"" + FileName + "\": " + std::strerror(errno));
}

}  // namespace

void WriteFileReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write) {
  TFileStream F;
  std::string Temp;
  // The private constructor lets this function set File directly. An exception from Write or Close
  // removes the temporary file and is rethrown, leaving the target untouched. Close(true) syncs,
  // so the data is on disk before the rename.
  F.File = CreateTemporaryNextTo(FileName, Temp);
  F.Name = FileName;  // errors name the file the user asked for
  try {
    Write(F);
    F.Close(true);
  } catch (...) {
    ::unlink(Temp.c_str());
    throw;
  }
  // Keep the permissions of the file being replaced.
  struct stat Old {};
  if (::stat(FileName.c_str(), &Old) == 0) ::chmod(Temp.c_str(), Old.st_mode & 07777);
  // The temporary file is in the same folder, so it is on the same file system and rename replaces
  // the target in one step.
  if (::rename(Temp.c_str(), FileName.c_str()) != 0) {
    int Err = errno;
    ::unlink(Temp.c_str());
    throw ELumivoxError("Cannot write file \"" + FileName + "\": " + std::strerror(Err));
  }
}

bool FileExists(const std::string& FileName) {
  std::error_code Ec;
  return std::filesystem::is_regular_file(FileName, Ec);
}

}  // namespace lumivox
