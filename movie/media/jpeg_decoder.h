#pragma once
// Decodes a JPEG held in memory row by row into 8-bit grey or RGB, refusing
// pictures beyond the pixel budget right after the header.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "movie/media/jpeg_encoder.h"

namespace lumivox {

class TJPEGDecoder {
public:
  // Reads the header; throws EImageError for data libjpeg cannot read or a picture too large.
  // KeepYCbCr leaves colour rows of a YCbCr file in YCbCr (for re-encoding without conversions).
  TJPEGDecoder(const uint8_t* Data, size_t Size, bool KeepYCbCr = false);
  ~TJPEGDecoder();
  TJPEGDecoder(const TJPEGDecoder&) = delete;
  TJPEGDecoder& operator=(const TJPEGDecoder&) = delete;

  uint32_t Width() const;
  uint32_t Height() const;
  int Components() const;  // 1 (grey) or 3 (RGB); CMYK files come out as RGB
  bool IsProgressive() const;
  bool RowsAreYCbCr() const;
  // The sampling of a three-component file, for re-encoding it alike.
  std::optional<TJPEGSampling> Sampling() const;

  // Decodes up to MaxRows further rows of Width x Components bytes; returns how many.
  uint32_t ReadRows(uint8_t* const* Rows, uint32_t MaxRows);
  uint32_t RowsRead() const;

private:
  struct TState;
  std::unique_ptr<TState> State;
};

// Decodes any JPEG libjpeg reads and encodes it again as a baseline JPEG at
// the given quality and the source's chroma sampling, streaming the rows;
// Width and Height receive the size.
std::vector<uint8_t> ReencodeAsBaselineJPEG(const uint8_t* Data, size_t Size, int Quality, uint16_t& Width,
                                            uint16_t& Height);

}  // namespace lumivox
