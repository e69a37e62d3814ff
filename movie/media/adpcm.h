#pragma once
// SWF ADPCM encoding and Microsoft ADPCM decoding.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "swf/bits_engine.h"

namespace lumivox {

// Sample frames in one SWF ADPCM packet.
inline constexpr size_t SWFADPCMPacketSamples = 4096;

// Encodes ByteCount bytes of PCM (16-bit signed little-endian, or 8-bit
// unsigned) as SWF ADPCM of Bits (2 to 5) bits per code. Unless Continuing,
// the 2-bit code size comes first; packets of 4096 sample frames start at
// Source. With Flush the last partial byte is written.
void EncodeSWFADPCM(TBitsEngine& BE, const uint8_t* Source, size_t ByteCount, int Bits, bool Is16Bit, bool Stereo,
                    bool Continuing, bool Flush);

// Whether a self-contained run (code size, packets, flushed) of Frames sample
// frames ends in fewer pad bits than one frame's codes: decoders such as
// FFmpeg's and the players' read whole pad frames as one more sample.
bool SWFADPCMRunDecodesExactly(size_t Frames, int Bits, int Channels);
// The frame count nearest Wanted (at least 1) whose run decodes exactly.
size_t SWFADPCMExactFrames(size_t Wanted, int Bits, int Channels);

// The Microsoft ADPCM format record of a WAV file.
struct TMSADPCMFormat {
  uint16_t Channels = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
  uint16_t SamplesPerBlock = 0;
  std::vector<std::pair<int16_t, int16_t>> Coefficients;  // up to 7 pairs

  // Throws ESWFReadError unless the record can be decoded (1 or 2 channels,
  // 4 bits, a block that holds its header).
  void Validate() const;
  // Sample frames a block of Size bytes yields; 0 when it cannot hold its header.
  size_t BlockSamples(size_t Size) const;
};

// The standard coefficient pairs, used when a file lists none.
const std::vector<std::pair<int16_t, int16_t>>& StandardMSADPCMCoefficients();

// Decodes one block of Size bytes (a final block may be short) into Out,
// interleaved; returns the sample frames written (BlockSamples(Size)).
size_t DecodeMSADPCMBlock(const uint8_t* Block, size_t Size, const TMSADPCMFormat& Format, int16_t* Out);

// Decodes a whole data chunk, block by block.
std::vector<int16_t> DecodeMSADPCM(const uint8_t* Data, size_t Size, const TMSADPCMFormat& Format);

}  // namespace lumivox
