#pragma once
// The user's pictures on their way into a movie: decoded with QImage (EXIF
// orientation applied), resampled with our own Lanczos3 filter, rotated,
// covered, cut, and encoded as JPEG with an alpha plane through the builder.
// Pictures here are premultiplied 32-bit pictures (ARGB32_Premultiplied, or
// opaque RGB32 as decoded).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

#include "swf/errors.h"

namespace lumivox {

class TFlashImage;
class TFlashMovie;

// A picture file that cannot be read, or a size that cannot be made; a
// message without a file is its own reason.
class EPictureError : public EFileReasonError {
public:
  explicit EPictureError(const std::string& Message) : EFileReasonError(Message, Message) {}
  using EFileReasonError::EFileReasonError;
};

// A player shows no bitmap wider or higher than this; larger scales are cut down to it.
inline constexpr int MaxPictureSide = 8191;

// Pictures from files, as shown (EXIF orientation applied). Each raises
// EPictureError naming the file when it cannot be decoded, or when decoding
// would take more memory than a picture may (the message gives the
// picture's size and that bound). A JPEG is decoded at a reduced size
// wherever the result is drawn smaller (never below the size drawn), and
// only as far as what is drawn reaches; other formats are decoded whole.

// The whole picture at its full size.
QImage LoadPicture(const std::string& FileName);
// CoverPicture of the file's picture.
QImage LoadCoveringPicture(const std::string& FileName, int Width, int Height);
// ScalePicturePercent of the file's picture.
QImage LoadScaledPicture(const std::string& FileName, int XPercent, int YPercent);
// The top-left part (centred: the middle part) of at most Width x Height
// pixels of the file's picture at its full size.
QImage LoadCroppedPicture(const std::string& FileName, int Width, int Height, bool Centred);
// The picture for a view of Box: decoded at a reduced size no smaller than
// the picture shrunk to fit Box (the full size when it fits); the caller
// scales it to fit.
QImage LoadPictureToFit(const std::string& FileName, QSize Box);

// The picture resampled to ScaledWidth x ScaledHeight with the Lanczos3
// filter, of which only Region is computed and returned (the whole scaled
// picture when Region is empty).
QImage ResamplePicture(const QImage& Source, int ScaledWidth, int ScaledHeight, QRect Region = {});

// Scaled by the larger of Width / width and Height / height so that it
// covers Width x Height, then cut (or extended with white) to exactly that
// size, centred.
QImage CoverPicture(const QImage& Source, int Width, int Height);

// Resampled to XPercent of its width and YPercent of its height, each
// rounded; at least one pixel, at most MaxPictureSide (the ratio kept).
QImage ScalePicturePercent(const QImage& Source, int XPercent, int YPercent);

// Rotated by Degrees counter-clockwise on screen, antialiased; the result is
// the bounding box of the whole rotated picture, transparent outside it.
QImage RotatePicture(const QImage& Source, int Degrees);

// Some pixel is not opaque.
bool PictureHasAlpha(const QImage& Picture);

// A picture made ready for a movie: JPEG bytes (premultiplied colours, as the
// player expects of a JPEG with alpha), the alpha plane when the picture has
// one, and the size.
struct TEncodedPicture {
  std::vector<uint8_t> Jpeg;
  std::vector<uint8_t> Alpha;
  int Width = 0;
  int Height = 0;
  // Set by PreparedPicture: the file ends before its picture does, and the
  // decoder made up the rest.
  bool CutShort = false;
};

// Quality 1 to 100.
std::shared_ptr<const TEncodedPicture> EncodePicture(const QImage& Picture, int Quality);
TFlashImage* AddEncodedPicture(TFlashMovie& Movie, const TEncodedPicture& Picture);
// EncodePicture and AddEncodedPicture.
TFlashImage* AddPictureImage(TFlashMovie& Movie, const QImage& Picture, int Quality);

// The picture of File as Prepare makes it, encoded at Quality, and whether
// the file is cut short (PictureFileCutShort). The preview
// composes the banner after every edit, so the result is kept for later
// compositions while the file keeps its time and size; Recipe names what
// Prepare does (sizes, modes) and is part of the key.
std::shared_ptr<const TEncodedPicture> PreparedPicture(const std::string& File, const std::string& Recipe,
                                                       int Quality, const std::function<QImage()>& Prepare);

}  // namespace lumivox
