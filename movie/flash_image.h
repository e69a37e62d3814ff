/*
 * Wraps a TFlashImageData under a character id so that a movie can hold a bitmap. Every loader,
 * alpha setter and accessor forwards to that one data object, and writing asks it for a tag built
 * around the current id. The version needed follows the data: 3 when it has alpha, 2 otherwise.
 */
#pragma once
// The bitmap character of a movie: a character id over the image data, written
// as DefineBitsJPEG2/3 or DefineBitsLossless/2.
#include <cstdint>
#include <string>

#include "movie/flash_image_data.h"
#include "movie/flash_object.h"

namespace lumivox {

class TFlashImage : public TFlashIDObject {
 public:
  // Loads FileName unless it is empty.
  explicit TFlashImage(TFlashMovie* AMovie = nullptr, const std::string& FileName = {});

  // Gives direct access for changes the forwarders do not cover; edits to its bitmap take effect
  // only after UpdateFromBitmap.
  TFlashImageData& Data() { return ImageData; }
  const TFlashImageData& Data() const { return ImageData; }

  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override { return ImageData.MinVersion(); }
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;
  bool IsMovableResource() const override { return true; }

  void LoadFromFile(const std::string& FileName) { ImageData.LoadFromFile(FileName); }
  void LoadFromBMPStream(TStream& Stream) { ImageData.LoadFromBMPStream(Stream); }
  // The pixels of a bitmap in memory (copied).
  void LoadFromBitmap(const TBMPReader& Source) { ImageData.LoadFromBitmap(Source); }
  void LoadDataFromStream(TStream& Stream, bool IsJPEG, uint16_t Width, uint16_t Height, uint8_t LosslessFormat = 0,
                          int LosslessColorCount = 0, bool LosslessHasAlpha = false) {
    ImageData.LoadDataFromStream(Stream, IsJPEG, Width, Height, LosslessFormat, LosslessColorCount, LosslessHasAlpha);
  }
  void LoadAlphaFromFile(const std::string& FileName) { ImageData.LoadAlphaFromFile(FileName); }
  void LoadAlphaFromStream(TStream& Stream) { ImageData.LoadAlphaFromStream(Stream); }
  // Ignored when the reader's size differs from the image's.
  void SetAlphaFromReader(const TBMPReader& Reader) { ImageData.SetAlphaFromReader(Reader); }
  void SetAlphaColor(uint32_t Color) { ImageData.SetAlphaColor(Color); }
  void SetAlphaIndex(uint8_t Index, uint8_t Alpha) { ImageData.SetAlphaIndex(Index, Alpha); }
  // Rereads size and format from the bitmap and drops lossless data built earlier, so pixel edits
  // made through Bitmap() reach the next write.
  void UpdateFromBitmap() { ImageData.UpdateFromBitmap(); }
  void BuildLosslessData() { ImageData.BuildLosslessData(); }

  uint16_t GetWidth() const { return ImageData.GetWidth(); }
  uint16_t GetHeight() const { return ImageData.GetHeight(); }
  bool IsJPEG() const { return ImageData.IsJPEG; }
  bool HasAlpha() const { return ImageData.HasAlpha; }
  const std::string& FileName() const { return ImageData.FileName; }
  // Creates an empty bitmap when the image has none, as with a JPEG.
  TBMPReader& Bitmap() { return ImageData.Bitmap(); }

 private:
  TFlashImageData ImageData;
};

}  // namespace lumivox
