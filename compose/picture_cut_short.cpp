#include "compose/picture_cut_short.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "compose/picture_bmp.h"
#include "compose/picture_byte_reader.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

using TByteReader = TPictureByteReader;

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

// The rows an uncompressed BMP's header promises, or its runs up to their
// end; a file that ends inside its header or colour table as well.
bool BmpCutShort(TByteReader& In, uint64_t FileSize) {
  bool EndedInside = false;
  const std::optional<TBmpLayout> Layout = ReadBmpLayout(In, EndedInside);
  if (!Layout) return EndedInside;
  if (FileSize <= Layout->ColoursEnd) return true;
  if (!Layout->RunLength) return BmpRowsHeld(*Layout, FileSize) < Layout->Rows;
  if (!In.Skip(Layout->DataStart - In.Offset())) return true;
  return !WalkBmpRuns(In, *Layout, [](int, int, uint8_t) {});
}

}  // namespace

bool PictureFileCutShort(const std::string& FileName) {
  std::string Reason;
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd < 0) return false;
  TByteReader In(Fd);
  std::array<uint8_t, 6> Head{};
  const ssize_t Got = ::pread(Fd, Head.data(), Head.size(), 0);
  struct stat Info {};
  const uint64_t FileSize = ::fstat(Fd, &Info) == 0 ? static_cast<uint64_t>(Info.st_size) : 0;
  if (Got >= 2 && Head[0] == 0xFF && Head[1] == 0xD8) return In.Skip(2) && JpegCutShort(In);
  if (Got >= 2 && Head[0] == 'B' && Head[1] == 'M') return BmpCutShort(In, FileSize);
  const std::string Signature(Head.begin(), Head.begin() + std::max<ssize_t>(Got, 0));
  if (Signature == "GIF87a" || Signature == "GIF89a") return In.Skip(6) && GifCutShort(In);
  return false;
}

}  // namespace lumivox
