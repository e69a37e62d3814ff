#pragma once
// Finds the size of a JPEG file from its frame header without decoding it.
#include <cstdint>
#include <string>

#include "swf/stream.h"

namespace lumivox {

// What a walk over the markers before the image data found.
struct TJPEGFrameScan {
  uint8_t FrameMarker = 0;  // C0 baseline, C1 extended, C2 progressive...; 0 when none was reached
  uint16_t Width = 0;
  uint16_t Height = 0;
};

// Walks the markers from the stream's position up to the first frame header.
TJPEGFrameScan ScanJPEGFrame(TStream& Stream);

// The size from a baseline (SOF0) or extended sequential (SOF1) frame; false for
// progressive and other frames, for files that are no JPEG and for damaged ones.
bool ReadJPEGSize(TStream& Stream, uint16_t& Width, uint16_t& Height);
bool ReadJPEGSize(const std::string& FileName, uint16_t& Width, uint16_t& Height);

// A 16-bit value, high byte first; throws at the end of the stream.
uint16_t ReadBigEndianWord(TStream& Stream);

}  // namespace lumivox
