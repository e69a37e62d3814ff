#include "compose/picture_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include <QFile>
#include <QImageReader>

#include "compose/exif_orientation.h"
#include "compose/picture_bmp.h"
#include "compose/picture.h"
#include "movie/media/jpeg_size.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

constexpr uint64_t MiB = uint64_t{1} << 20;

// The orientation from the head of a JPEG file, where the EXIF block stands.
int FileExifOrientation(const std::string& FileName) {
  QFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::ReadOnly)) return 1;
  const QByteArray Head = File.read(256 * 1024);
  return JpegExifOrientation(reinterpret_cast<const uint8_t*>(Head.constData()), static_cast<size_t>(Head.size()));
}

bool SwapsSides(int Orientation) { return Orientation >= 5; }

QSize Oriented(QSize Stored, int Orientation) { return SwapsSides(Orientation) ? Stored.transposed() : Stored; }

// The size the decoder makes of Full at Eighths: each side rounded up.
QSize AtEighths(QSize Full, int Eighths) {
  return {(Full.width() * Eighths + 7) / 8, (Full.height() * Eighths + 7) / 8};
}

bool IsPowerOfTwo(int Eighths) { return (Eighths & (Eighths - 1)) == 0; }

// Opaque RGB32 pixels (alpha byte 0xFF) are premultiplied pixels already.
QImage InPictureFormat(const QImage& Source) {
  const QImage::Format F = Source.format();
  return F == QImage::Format_ARGB32_Premultiplied || F == QImage::Format_RGB32
             ? Source
             : Source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The decoder of a progressive JPEG holds two bytes a coefficient for every
// pixel of the whole picture and up to three colour components, whatever
// size it decodes at.
constexpr uint64_t JpegDecoderBytesPerPixel = 6;

// Baseline, extended and arithmetic sequential frames decode row by row, in
// memory for the reduced size; a file whose frame is not found counts as
// progressive.
bool IsSequentialJpeg(const std::string& FileName) {
  try {
    TFileStream File(FileName, TFileStream::TMode::Read);
    const uint8_t Marker = ScanJPEGFrame(File).FrameMarker;
    return Marker == 0xC0 || Marker == 0xC1 || Marker == 0xC9;
  } catch (const ELumivoxError&) {
    return false;
  }
}

std::atomic<uint64_t>& MemoryLimit() {
  static std::atomic<uint64_t> Limit = [] {
    const long Pages = sysconf(_SC_PHYS_PAGES), PageSize = sysconf(_SC_PAGESIZE);
    const uint64_t Physical = Pages > 0 && PageSize > 0 ? uint64_t(Pages) * uint64_t(PageSize) : 0;
    // A picture is held two or three times on its way into a movie
    // (decoded, resampled, encoded), beside everything else the program holds.
    return std::clamp<uint64_t>(Physical / 12, 512 * MiB, 2048 * MiB);
  }();
  return Limit;
}

// The image reader refuses larger pictures by its own limit (128 MB unless told).
void FollowReaderAllocationLimit() {
  const int Megabytes = static_cast<int>(std::max<uint64_t>(1, PictureMemoryLimit() / MiB));
  if (QImageReader::allocationLimit() != Megabytes) QImageReader::setAllocationLimit(Megabytes);
}

std::string Describe(QSize Size) { return std::to_string(Size.width()) + " x " + std::to_string(Size.height()); }

EPictureError Unreadable(const std::string& FileName, const std::string& Reason) {
  return EPictureError("Cannot read the picture \"" + FileName + "\": " + Reason, Reason);
}

}  // namespace

uint64_t PictureMemoryLimit() { return MemoryLimit().load(); }

void SetPictureMemoryLimit(uint64_t Bytes) { MemoryLimit().store(Bytes); }

TPictureFile::TPictureFile(std::string AFileName) : FileName(std::move(AFileName)) {
  // The reader would open a named pipe and wait for a writer, and says "File
  // not found" of a file it may not read: the file is opened here first, for
  // the true reason.
  std::string Reason;
  const int Fd = OpenRegularFile(FileName, Reason);
  if (Fd < 0) throw Unreadable(FileName, Reason);
  struct stat Info {};
  const bool Empty = ::fstat(Fd, &Info) == 0 && Info.st_size == 0;
  ::close(Fd);
  // The reader would call 0 bytes (a failed copy or download) a format it does not know.
  if (Empty) throw Unreadable(FileName, "the file is empty");
  QImageReader Reader(QString::fromStdString(FileName));
  Reader.setAutoTransform(false);
  if (!Reader.canRead()) throw Unreadable(FileName, Reader.errorString().toStdString());
  Jpeg = Reader.format() == "jpeg";
  Bmp = Reader.format() == "bmp";
  StoredSize = Reader.size();
  Orientation = ExifOrientationOf(Reader.transformation());
  // The decoder misses the orientation of some cameras' EXIF blocks.
  if (Jpeg && Orientation == 1) Orientation = FileExifOrientation(FileName);
  Sequential = Jpeg && IsSequentialJpeg(FileName);
  ShownSize = Oriented(StoredSize, Orientation);
}

int TPictureFile::Reduction(QSize Need) const {
  if (!Jpeg || !StoredSize.isValid()) return 8;
  int Eighths = 1;
  while (Eighths < 8) {
    const QSize Decoded = Oriented(AtEighths(StoredSize, Eighths), Orientation);
    if (Decoded.width() >= Need.width() && Decoded.height() >= Need.height()) break;
    ++Eighths;
  }
  // 3, 5, 6 or 7 eighths only where they divide the size evenly: otherwise
  // the reader would resample the decoder's output once more on its own.
  const bool Even = StoredSize.width() * Eighths % 8 == 0 && StoredSize.height() * Eighths % 8 == 0;
  if (!IsPowerOfTwo(Eighths) && !Even) Eighths = Eighths < 4 ? 4 : 8;
  return Eighths;
}

TPicturePart TPictureFile::Decode(int Eighths, QRect Region) const {
  FollowReaderAllocationLimit();
  QImageReader Reader(QString::fromStdString(FileName));
  Reader.setAutoTransform(false);  // applied below, where the part's place is known
  const bool Scalable = Jpeg && StoredSize.isValid();
  if (!Scalable) Eighths = 8;
  QSize StoredDecoded = AtEighths(StoredSize, Eighths);
  const QTransform Shown = ExifOrientationTransform(Orientation, StoredDecoded);
  QRect Part(QPoint(0, 0), StoredDecoded);
  bool Asked = false;  // a clip or a scaled size
  if (Scalable && IsPowerOfTwo(Eighths)) {
    // The decoder clips at whole blocks of Step pixels: the rows below and the
    // columns beside what is drawn are neither decoded whole nor converted.
    const int Step = 8 / Eighths;
    QRect Wanted = Part;
    if (!Region.isEmpty()) Wanted = Shown.inverted().mapRect(QRectF(Region)).toAlignedRect().intersected(Part);
    Wanted = Wanted.intersected(QRect(0, 0, StoredSize.width() / Step, StoredSize.height() / Step));
    if (!Wanted.isEmpty() && Wanted != Part) {
      Reader.setClipRect(QRect(Wanted.topLeft() * Step, Wanted.size() * Step));
      Part = Wanted;
      Asked = true;
    }
    if (Step > 1) Reader.setScaledSize(Part.size());
    Asked = Asked || Step > 1;
  } else if (Scalable) {
    Reader.setScaledSize(StoredDecoded);  // even eighths: exact
    Asked = true;
  }
  uint64_t Bytes = StoredSize.isValid() ? uint64_t(Part.width()) * uint64_t(Part.height()) * 4 : 0;
  if (Scalable && !Sequential) Bytes = std::max(Bytes, uint64_t(StoredSize.width()) * uint64_t(StoredSize.height()) * JpegDecoderBytesPerPixel);
  if (Bytes > PictureMemoryLimit()) {
    const std::string Needs = " needs up to " + std::to_string((Bytes + MiB - 1) / MiB) + " MB to be read, more than the " +
                              std::to_string(PictureMemoryLimit() / MiB) + " MB a picture may take";
    throw EPictureError("The picture \"" + FileName + "\" of " + Describe(ShownSize) + " pixels" + Needs,
                        "it has " + Describe(ShownSize) + " pixels and" + Needs);
  }
  std::string Reason;
  QImage Pixels = Bmp ? ReadBmpPicture(FileName, Reader, Reason) : Reader.read();
  if (!Pixels.isNull() && Pixels.size() != Part.size() && Asked) {
    // Not what was asked for: all of it at full size rather than a guess.
    QImageReader Whole(QString::fromStdString(FileName));
    Whole.setAutoTransform(false);
    Pixels = Whole.read();
  }
  if (Pixels.isNull()) throw Unreadable(FileName, Bmp ? Reason : Reader.errorString().toStdString());
  if (Pixels.size() != Part.size()) {
    // A format that tells no size ahead, or the reader's own choice: all of it.
    Eighths = 8;
    StoredDecoded = Pixels.size();
    Part = QRect(QPoint(0, 0), StoredDecoded);
  }
  TPicturePart Out;
  Out.Pixels = InPictureFormat(ApplyExifOrientation(Pixels, Orientation));
  Out.Origin = ExifOrientationTransform(Orientation, StoredDecoded).mapRect(QRectF(Part)).toAlignedRect().topLeft();
  Out.Decoded = Oriented(StoredDecoded, Orientation);
  Out.Eighths = Eighths;
  return Out;
}

}  // namespace lumivox
