#pragma once
// Everything of a bitmap character but its place in a movie: the JPEG or
// lossless data, size and format, alpha, and the SWF tag that carries it.
// TFlashImage (the movie's bitmap object) keeps one of these and forwards to it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "movie/media/bmp_reader.h"
#include "swf/media_tags.h"
#include "swf/stream.h"

namespace lumivox {

class TFlashImageData {
public:
  bool IsJPEG = false;
  std::string FileName;
  uint16_t Width = 0;
  uint16_t Height = 0;
  uint32_t RowWidth = 0;  // padded pixels per row of lossless data
  uint8_t BitmapFormat = 0;  // 3, 4, 5, 1 (32-bit source, written as 5); 0 until known
  int ColorCount = 0;
  bool HasAlpha = false;
  // The encoded data: JPEG bytes (empty for a JPEG kept by name) or the finished lossless data.
  std::vector<uint8_t> DataStream;
  // One alpha byte per pixel, top row first, no padding; for lossless images too.
  std::vector<uint8_t> AlphaData;

  TFlashImageData();
  ~TFlashImageData();
  TFlashImageData(const TFlashImageData&) = delete;
  TFlashImageData& operator=(const TFlashImageData&) = delete;

  void Assign(const TFlashImageData& Source);
  int MinVersion() const { return HasAlpha ? 3 : 2; }
  uint16_t GetWidth() const { return Width; }
  uint16_t GetHeight() const { return Height; }
  // A baseline JPEG found by its size scan stays on disk and is read when written.
  bool IsKeptByName() const { return IsJPEG && DataStream.empty() && !FileName.empty(); }

  void LoadFromFile(const std::string& FileName);
  void LoadFromBMPStream(TStream& Stream);
  // The pixels of a bitmap in memory (copied), as a lossless image.
  void LoadFromBitmap(const TBMPReader& Source);
  // The whole stream becomes the data. Finished lossless data must name its format (3, 4 or 5).
  void LoadDataFromStream(TStream& Stream, bool IsJPEG, uint16_t Width, uint16_t Height,
                          uint8_t LosslessFormat = 0, int LosslessColorCount = 0, bool LosslessHasAlpha = false);

  void LoadAlphaFromFile(const std::string& FileName);
  void LoadAlphaFromStream(TStream& Stream);
  void SetAlphaFromReader(const TBMPReader& Reader);
  void SetAlphaColor(uint32_t Color);
  void SetAlphaIndex(uint8_t Index, uint8_t Alpha);

  TBMPReader& Bitmap();
  bool HasBitmap() const { return BitmapPtr != nullptr; }
  void UpdateFromBitmap();
  void BuildLosslessData();

  // The tag for this image. Its write handlers read this object: write it before changing or freeing the image.
  std::unique_ptr<TSWFImageTag> MakeTag(uint16_t CharacterId);

private:
  std::unique_ptr<TBMPReader> BitmapPtr;
  bool LosslessDataGiven = false;  // DataStream came finished from a caller: there are no pixels to rebuild from

  void TakeBitmap(std::unique_ptr<TBMPReader> Loaded);
  void PixelsChanged();
  void WriteImageData(TBitsEngine& BE);
  void WriteAlphaData(TBitsEngine& BE);
};

// Alpha bytes of a bitmap used as an alpha source, top row first: the alpha of a
// 32-bit pixel, the grey level of a colour-mapped pixel's palette entry (1-bit
// sources: 0 or 255). Empty for 16- and 24-bit bitmaps.
std::vector<uint8_t> AlphaPlaneOf(const TBMPReader& Reader);

}  // namespace lumivox
