#pragma once
// A picture file decoded for what a banner draws of it. A JPEG is decoded
// at a reduced size by the decoder itself (in eighths: 1/8, 2/8, ... of its
// size, never below the size it is drawn at) and, where the decoder can,
// only the rows and columns drawn; other formats are decoded whole. The
// EXIF orientation is applied, and what a decode may take of memory is
// bounded, with a message naming the picture's size and the bound. Every
// pixel of the result is defined: what a BMP file does not hold is black.
#include <cstdint>
#include <string>

#include <QImage>
#include <QRect>
#include <QSize>

namespace lumivox {

// Bytes one decoded picture may take: a share of the machine's memory,
// between 512 MB and 2 GB. The image reader's own allocation limit follows
// it. A progressive JPEG counts the coefficients its decoder holds for the
// whole picture, whatever is drawn of it; a sequential one only the pixels
// it is decoded at.
uint64_t PictureMemoryLimit();
// Another bound, for the process (a fuzz target keeps its inputs small).
void SetPictureMemoryLimit(uint64_t Bytes);

// Part of a decoded picture, as shown (orientation applied).
struct TPicturePart {
  QImage Pixels;    // premultiplied 32-bit, or opaque RGB32
  QPoint Origin;    // where Pixels' top-left pixel lies in the decoded picture
  QSize Decoded;    // the whole decoded picture
  int Eighths = 8;  // decoded size = full size x Eighths / 8 (rounded up)
};

class TPictureFile {
public:
  // Reads the header; EPictureError naming the file when it is no picture
  // the reader knows.
  explicit TPictureFile(std::string FileName);

  // The full size as shown.
  QSize Size() const { return ShownSize; }

  // The fewest eighths of the full size at which the whole decoded picture
  // is at least Need (as shown) in both directions, among the reductions
  // the decoder makes exactly; 8 for formats other than JPEG and for Need
  // at or above the full size.
  int Reduction(QSize Need) const;

  // The picture decoded at Eighths (a value Reduction answers), of which
  // Region (decoded coordinates, as shown; empty for all) is wanted: the
  // part holds at least that region where the decoder can clip, else all.
  // EPictureError naming the file when it cannot be read, or when the part
  // would take more memory than PictureMemoryLimit.
  TPicturePart Decode(int Eighths, QRect Region) const;

private:
  std::string FileName;
  bool Jpeg = false;
  bool Bmp = false;  // every pixel defined where the file ends early (picture_bmp.h)
  bool Sequential = false;  // a JPEG decoded row by row
  int Orientation = 1;
  QSize StoredSize;  // as in the file
  QSize ShownSize;
};

}  // namespace lumivox
