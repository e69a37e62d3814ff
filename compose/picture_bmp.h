#pragma once
// BMP files as the picture reader takes them. The decoder reads the rows a
// file holds and leaves the rest of its picture as the memory it was given,
// and so the pixels a run-length picture skips: here the file's own header
// tells what it holds, and whatever it does not give is black (opaque, so
// no picture gains transparency it does not have). Run-length pictures are
// decoded here; the others by the decoder, their missing rows made black.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QImage>

class QImageReader;

namespace lumivox {

class TPictureByteReader;

// What a BMP header says of the pixels, in the decoder's reading of it.
struct TBmpLayout {
  uint32_t HeaderSize = 0;  // of the info header
  int Width = 0;
  int Rows = 0;
  bool TopDown = false;    // the first stored row is the top one
  int BitCount = 0;
  bool RunLength = false;  // RLE8 or RLE4
  bool BitFields = false;  // colours by masks
  int Colours = 0;         // entries of the colour table
  int ColourBytes = 4;     // bytes of one entry
  uint64_t ColoursStart = 0;
  uint64_t ColoursEnd = 0;
  uint64_t DataStart = 0;  // the first stored row or run
  uint64_t RowBytes = 0;   // one stored row with its padding (uncompressed)
};

// The layout from the start of In; nothing for a file that is no BMP the
// decoder takes (it says why), with EndedInside set when its header is cut.
// The decoder reads a 52- or 56-byte info header (the 40-byte one with its
// colour masks) as the old 12-byte one: such a file is given to it with
// the 40-byte header (BmpWithInfoHeader).
// HeaderSize, when given, is set to the info header's size (0 before it).
std::optional<TBmpLayout> ReadBmpLayout(TPictureByteReader& In, bool& EndedInside, uint32_t* HeaderSize = nullptr);

// Stored rows of an uncompressed BMP that a file of FileSize bytes holds whole.
int BmpRowsHeld(const TBmpLayout& Layout, uint64_t FileSize);

// The runs of a run-length BMP from In, standing at its first run: Put for
// each pixel they give (Line counts stored lines, the first one 0). True
// when they end as they should (an end code, or every line ended), false
// when the file ends first.
bool WalkBmpRuns(TPictureByteReader& In, const TBmpLayout& Layout,
                 const std::function<void(int X, int Line, uint8_t Index)>& Put);

// Whether the decoder reads the info header of HeaderSize bytes as it is
// (it reads one of any size it does not know as the old 12-byte one).
bool DecoderReadsBmpHeader(uint32_t HeaderSize);

// The picture of a BMP file with every pixel defined. A file whose header
// the decoder alone knows (or refuses) is left to Reader. A null picture
// when it cannot be read, with Reason.
QImage ReadBmpPicture(const std::string& FileName, QImageReader& Reader, std::string& Reason);

}  // namespace lumivox
