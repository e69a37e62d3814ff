#include "compose/picture_cut_short.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>

#include "swf/stream.h"

namespace lumivox {
namespace {

// The bytes of a file in order, read a block at a time.
class TByteReader {
public:
  explicit TByteReader(int AFd) : Fd(AFd) {}
  TByteReader(const TByteReader&) = delete;
  TByteReader& operator=(const TByteReader&) = delete;
  ~TByteReader() { ::close(Fd); }

  // The next byte; nothing at the end of the file (or a read error).
  std::optional<uint8_t> Next() {
    if (At == Held && !Fill()) return std::nullopt;
    return Buffer[At++];
  }

  // Passes Count bytes; false when the file ends first.
  bool Skip(uint64_t Count) {
    while (Count > 0) {
      if (At == Held && !Fill()) return false;
      const uint64_t Step = std::min<uint64_t>(Count, Held - At);
      At += static_cast<size_t>(Step);
      Count -= Step;
    }
    return true;
  }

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
};

bool IsRestartOrStuffing(uint8_t Marker) { return Marker == 0x00 || (Marker >= 0xD0 && Marker <= 0xD7); }

// The marker that ends a scan's entropy-coded data; nothing at the end of the file.
std::optional<uint8_t> MarkerAfterScan(TByteReader& In) {
  bool AfterFF = false;
  for (;;) {
    const std::optional<uint8_t> Byte = In.Next();
    if (!Byte) return std::nullopt;
    if (AfterFF && *Byte != 0xFF && !IsRestartOrStuffing(*Byte)) return Byte;
    AfterFF = *Byte == 0xFF;
  }
}

// After the start marker: segments, each scan followed by its coded data,
// up to the end marker.
bool JpegCutShort(TByteReader& In) {
  int Pending = -1;  // a marker found at the end of a scan
  for (;;) {
    int Marker = Pending;
    Pending = -1;
    if (Marker < 0) {
      std::optional<uint8_t> Byte = In.Next();
      if (!Byte) return true;
      if (*Byte != 0xFF) return false;  // damaged, not cut: the decoder says so
      do {
        Byte = In.Next();  // fill bytes
      } while (Byte && *Byte == 0xFF);
      if (!Byte) return true;
      Marker = *Byte;
    }
    if (Marker == 0xD9) return false;
    if (Marker == 0x01 || (Marker >= 0xD0 && Marker <= 0xD7)) continue;  // no length
    const std::optional<uint8_t> High = In.Next(), Low = In.Next();
    if (!High || !Low) return true;
    const int Length = (*High << 8) | *Low;
    if (Length < 2) return false;
    if (!In.Skip(static_cast<uint64_t>(Length - 2))) return true;
    if (Marker != 0xDA) continue;
    const std::optional<uint8_t> AfterScan = MarkerAfterScan(In);
    if (!AfterScan) return true;
    Pending = *AfterScan;
  }
}

// The sub-blocks of an extension or of image data, up to their terminator;
// false when the file ends first.
bool SkipSubBlocks(TByteReader& In) {
  for (;;) {
    const std::optional<uint8_t> Size = In.Next();
    if (!Size) return false;
    if (*Size == 0) return true;
    if (!In.Skip(*Size)) return false;
  }
}

uint64_t ColourTableBytes(uint8_t Flags) { return (Flags & 0x80) ? 3ull << ((Flags & 0x07) + 1) : 0; }

// After the six signature bytes: the screen, then blocks up to the trailer.
// A file that ends between blocks after a whole image has lost nothing drawn.
bool GifCutShort(TByteReader& In) {
  std::array<uint8_t, 7> Screen{};
  for (uint8_t& Byte : Screen) {
    const std::optional<uint8_t> Next = In.Next();
    if (!Next) return true;
    Byte = *Next;
  }
  if (!In.Skip(ColourTableBytes(Screen[4]))) return true;
  bool ImageWhole = false;
  for (;;) {
    const std::optional<uint8_t> Block = In.Next();
    if (!Block || *Block == 0x3B) return !ImageWhole && !Block;
    if (*Block == 0x21) {
      if (!In.Next() || !SkipSubBlocks(In)) return true;
    } else if (*Block == 0x2C) {
      std::array<uint8_t, 9> Descriptor{};
      for (uint8_t& Byte : Descriptor) {
        const std::optional<uint8_t> Next = In.Next();
        if (!Next) return true;
        Byte = *Next;
      }
      if (!In.Skip(ColourTableBytes(Descriptor[8])) || !In.Next() || !SkipSubBlocks(In)) return true;
      ImageWhole = true;
    } else {
      return false;  // damaged, not cut: the decoder says so
    }
  }
}

}  // namespace

bool PictureFileCutShort(const std::string& FileName) {
  std::string Reason;
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd < 0) return false;
  TByteReader In(Fd);
  std::array<uint8_t, 6> Head{};
  size_t Got = 0;
  for (; Got < Head.size(); ++Got) {
    const std::optional<uint8_t> Byte = In.Next();
    if (!Byte) break;
    Head[Got] = *Byte;
    if (Got == 1 && Head[0] == 0xFF && Head[1] == 0xD8) return JpegCutShort(In);
  }
  const std::string Signature(Head.begin(), Head.begin() + static_cast<std::ptrdiff_t>(Got));
  if (Signature == "GIF87a" || Signature == "GIF89a") return GifCutShort(In);
  return false;
}

}  // namespace lumivox
