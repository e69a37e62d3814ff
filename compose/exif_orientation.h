#pragma once
// The EXIF orientation of a JPEG file, for pictures whose orientation the
// image decoder does not apply itself.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QImageIOHandler>
#include <QTransform>

namespace lumivox {

// The orientation tag (1 to 8) of the first EXIF block of a JPEG file held in
// Data[0..Size), or 1 when there is none. Reads nothing outside the bytes.
int JpegExifOrientation(const uint8_t* Data, size_t Size);

// The picture turned and mirrored so that orientation 1 results.
QImage ApplyExifOrientation(const QImage& Picture, int Orientation);

// Where a point of a stored picture of size Stored lies in the picture
// ApplyExifOrientation makes of it (pixel edges, so rectangles map whole).
QTransform ExifOrientationTransform(int Orientation, QSizeF Stored);

// The orientation (1 to 8) an image reader's transformation stands for.
int ExifOrientationOf(QImageIOHandler::Transformations Transformation);

}  // namespace lumivox
