#pragma once
// Seekable byte streams: memory (owned buffer or a read-only view) and file.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace lumivox {

class TStream {
public:
  virtual ~TStream() = default;
  // Reads up to Count bytes; returns how many were read.
  virtual size_t Read(void* Buffer, size_t Count) = 0;
  virtual void Write(const void* Buffer, size_t Count) = 0;
  virtual uint64_t GetPosition() const = 0;
  virtual void SetPosition(uint64_t Pos) = 0;
  virtual uint64_t GetSize() const = 0;

  uint64_t Remaining() const;
  // Reads exactly Count bytes or throws ESWFReadError.
  void ReadExact(void* Buffer, size_t Count);
  // Copies Count bytes (all remaining when Count is 0) from Source's position.
  void CopyFrom(TStream& Source, uint64_t Count);
};

// A growable buffer, or a read-only view of bytes owned elsewhere.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  TMemoryStream(const uint8_t* ViewData, size_t ViewSize);  // read-only view
  explicit TMemoryStream(std::vector<uint8_t>&& Bytes);

  size_t Read(void* Buffer, size_t Count) override;
  void Write(const void* Buffer, size_t Count) override;
  uint64_t GetPosition() const override { return Pos; }
  void SetPosition(uint64_t P) override;
  uint64_t GetSize() const override { return Size; }

  const uint8_t* Memory() const { return Data; }
  bool IsView() const { return ViewOnly; }
  void Clear();
  void Reserve(size_t Count);
  // Takes the written bytes out (a view is copied); the stream is empty afterwards.
  std::vector<uint8_t> TakeBytes();

  // Fast paths used by TBitsEngine.
  void PutByte(uint8_t B) {
    if (!ViewOnly && Pos == Size) {
      Buf.push_back(B);
      Data = Buf.data();
      ++Pos;
      ++Size;
      return;
    }
    Write(&B, 1);
  }
  bool GetByte(uint8_t& B) {
    if (Pos >= Size) return false;
    B = Data[Pos++];
    return true;
  }

private:
  std::vector<uint8_t> Buf;
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t Pos = 0;
  bool ViewOnly = false;
};

class TFileStream : public TStream {
public:
  enum class TMode { Read, Create };
  // Read opens regular files only (OpenRegularFile).
  TFileStream(const std::string& FileName, TMode Mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  size_t Read(void* Buffer, size_t Count) override;
  void Write(const void* Buffer, size_t Count) override;
  uint64_t GetPosition() const override;
  void SetPosition(uint64_t Pos) override;
  uint64_t GetSize() const override;
  // Flushes, optionally syncs to disk, and closes; throws if any of it fails
  // (a full disk often shows only here).
  void Close(bool Sync);

private:
  TFileStream() = default;
  friend void WriteFileReplacing(const std::string&, const std::function<void(TStream&)>&);
  std::FILE* File = nullptr;
  std::string Name;
};

// Opens FileName for reading and returns the descriptor, only when it is a
// regular file: a named pipe or a device found in a scanned folder would
// block the open or every read for ever. Otherwise -1, and Reason says why.
int OpenRegularFile(const std::string& FileName, std::string& Reason);

// Reading opens regular files only (OpenRegularFile).
std::vector<uint8_t> ReadWholeFile(const std::string& FileName);
// Writes Data in place of the file (see WriteFileReplacing).
void WriteWholeFile(const std::string& FileName, const uint8_t* Data, size_t Size);
// Writes a new file under a unique temporary name in the same folder, checks
// that every byte reached the disk, then renames it over FileName. On any
// failure the old file stays as it was and ELumivoxError is thrown.
void WriteFileReplacing(const std::string& FileName, const std::function<void(TStream&)>& Write);
bool FileExists(const std::string& FileName);

}  // namespace lumivox
