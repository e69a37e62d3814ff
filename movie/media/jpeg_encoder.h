#pragma once
// Encodes 8-bit grey or RGB rows into a baseline JPEG held in memory, one
// batch of rows at a time, so no whole picture needs to be kept.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace lumivox {

// Horizontal and vertical sampling factors of the Y, Cb and Cr components.
struct TJPEGSampling {
  int Horizontal[3] = {2, 1, 1};
  int Vertical[3] = {2, 1, 1};
};

class TJPEGEncoder {
public:
  // Components: 1 (grey) or 3 (red, green, blue; or Y, Cb, Cr when RowsAreYCbCr); Quality 1 to 100.
  // Colour pictures get 4:2:0 sampling unless Sampling says otherwise.
  TJPEGEncoder(std::vector<uint8_t>& Output, uint32_t Width, uint32_t Height, int Components, int Quality,
               bool RowsAreYCbCr = false, const std::optional<TJPEGSampling>& Sampling = std::nullopt);
  ~TJPEGEncoder();
  TJPEGEncoder(const TJPEGEncoder&) = delete;
  TJPEGEncoder& operator=(const TJPEGEncoder&) = delete;

  // Rows of Width x Components bytes, top row first.
  void WriteRows(uint8_t* const* Rows, uint32_t Count);
  // Writes the end of the file; every row must have been written.
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> State;
};

}  // namespace lumivox
