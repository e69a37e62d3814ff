#pragma once
// The user's pictures on their way into a movie: decoded with QImage (EXIF
// orientation applied), resampled with our own Lanczos3 filter, rotated,
// covered, cut, and encoded as JPEG with an alpha plane through the builder.
// Every picture here is RGBA8888 with premultiplied alpha.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "swf/errors.h"

namespace lumivox {

class TFlashImage;
class TFlashMovie;

// A picture file that cannot be read, or a size that cannot be made.
class EPictureError : public ELumivoxError {
public:
  using ELumivoxError::ELumivoxError;
};

// A player shows no bitmap wider or higher than this; larger scales are cut down to it.
inline constexpr int MaxPictureSide = 8191;

// Raises EPictureError naming the file when it cannot be decoded.
QImage LoadPicture(const std::string& FileName);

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

// The picture as a JPEG bitmap of the movie at Quality (1 to 100), with its
// alpha plane when it has one (colours stay premultiplied, as the player
// expects of a JPEG with alpha).
TFlashImage* AddPictureImage(TFlashMovie& Movie, const QImage& Picture, int Quality);

}  // namespace lumivox
