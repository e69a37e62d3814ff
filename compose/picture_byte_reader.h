#pragma once
// The bytes of an open picture file in order, read a block at a time: the
// checks of a file's own structure walk it without holding it whole.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace lumivox {

class TPictureByteReader {
public:
  // Takes the descriptor and closes it.
  explicit TPictureByteReader(int AFd) : Fd(AFd) {}
  TPictureByteReader(const TPictureByteReader&) = delete;
  TPictureByteReader& operator=(const TPictureByteReader&) = delete;
  ~TPictureByteReader() { ::close(Fd); }

  // The next byte; nothing at the end of the file (or a read error).
  std::optional<uint8_t> Next() {
    if (At == Held && !Fill()) return std::nullopt;
    ++Passed;
    return Buffer[At++];
  }

  // Passes Count bytes; false when the file ends first.
  bool Skip(uint64_t Count) {
    while (Count > 0) {
      if (At == Held && !Fill()) return false;
      const uint64_t Step = std::min<uint64_t>(Count, Held - At);
      At += static_cast<size_t>(Step);
      Passed += Step;
      Count -= Step;
    }
    return true;
  }

  // Bytes read or passed so far: the offset of the next byte.
  uint64_t Offset() const { return Passed; }

private:
  bool Fill() {
    for (;;) {
      const ssize_t Got = ::read(Fd, Buffer.data(), Buffer.size());
      if (Got < 0 && errno == EINTR) continue;
      if (Got <= 0) return false;
      At = 0;
      Held = static_cast<size_t>(Got);
      return true;
    }
  }

  int Fd;
  std::array<uint8_t, 64 * 1024> Buffer{};
  size_t At = 0;
  size_t Held = 0;
  uint64_t Passed = 0;
};

}  // namespace lumivox
