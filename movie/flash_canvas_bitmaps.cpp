// The metafile canvas: bitmaps, regions, gradients and pixels.
#include "movie/bmp_reader.h"
#include "movie/flash_canvas.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"

namespace lumivox {

// Each of these converters leaves the canvas unchanged for its record. PatternImage and
// PlacePicture return null, so callers get no image and no placement.
void TFlashCanvas::ConvertBlit(const TEMFRecord&, const TObjMFRecord&) {}
void TFlashCanvas::ConvertFillRegion(const TEMFRecord&) {}
void TFlashCanvas::ConvertGradient(const TEMFRecord&) {}
void TFlashCanvas::ConvertSetPixel(const TEMFRecord&) {}
TFlashImage* TFlashCanvas::PatternImage(const TGDIHandleBrush&) { return nullptr; }
TFlashPlaceObject* TFlashCanvas::PlacePicture(const TBMPReader&, const TRectF&, bool) { return nullptr; }
void TFlashCanvas::DrawRasterArea(const TEMFRecord&) {}

}  // namespace lumivox
