#pragma once
// MP3 at a sample rate SWF cannot label (48, 32, 24, 16, 12 or 8 kHz) would
// play at the wrong speed: such files are decoded (libmpg123), converted to
// the nearest rate SWF carries and encoded again (LAME) at a like bit rate.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumivox {

// Whether SWF's rate codes carry MP3 at this rate (11,025, 22,050 or 44,100 Hz).
bool IsSWFMP3Rate(uint32_t SamplesPerSec);
// The SWF MP3 rate a source rate goes to: the nearest in ratio.
uint32_t SWFMP3Rate(uint32_t SamplesPerSec);

// Decodes the MPEG audio of Data (Channels 1 or 2 at SourceRate), converts it
// to ToRate and encodes it as constant-bit-rate MP3 near BitRate kbit/s,
// without an Info frame. Throws ELumivoxError when nothing can be decoded.
std::vector<uint8_t> TranscodeMP3(const uint8_t* Data, size_t Size, uint32_t SourceRate, int Channels,
                                  uint32_t ToRate, uint32_t BitRate);

}  // namespace lumivox
