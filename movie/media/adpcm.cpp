/*
 * Encodes PCM as SWF ADPCM and decodes Microsoft ADPCM blocks into 16-bit samples. The encoder
 * splits the input into packets of SWFADPCMPacketSamples frames. Each packet starts every channel
 * with a raw 16-bit sample and a 6-bit step index, then gives one code per channel per frame from
 * EncodeSample, which updates that channel's predictor and index; TBitGatherer batches the codes
 * into 32-bit writes. SWFADPCMRunDecodesExactly predicts the pad bits of a flushed run, and
 * SWFADPCMExactFrames searches near a wanted length for a run that decodes exactly. The decoder
 * reads each block's header, then expands its nibbles through ExpandNibble.
 */
#include "movie/media/adpcm.h"

#include <algorithm>
#include <climits>

#include "swf/errors.h"

namespace lumivox {

namespace {

constexpr int16_t StepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Index moves by magnitude, for 2 to 5 bits per code.
constexpr int8_t IndexTable2[] = {-1, 2};
constexpr int8_t IndexTable3[] = {-1, -1, 2, 4};
constexpr int8_t IndexTable4[] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int8_t IndexTable5[] = {-1, -1, -1, -1, -1, -1, -1, -1, 1, 2, 4, 6, 8, 10, 13, 16};
// Indexed by Bits - 2; each table has one entry per magnitude, that is, per code without its sign
// bit.
constexpr const int8_t* IndexTables[4] = {IndexTable2, IndexTable3, IndexTable4, IndexTable5};

// Indexed by the raw nibble; ExpandNibble scales the delta by entry / 256.
constexpr int AdaptationTable[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// Codes are gathered here and handed to the bits engine 32 bits at a time.
class TBitGatherer {
public:
  explicit TBitGatherer(TBitsEngine& ABE) : BE(ABE) {}
  // Once 32 or more bits are pending, the oldest 32 go out and the rest stay in the low bits. With
  // 30 pending and 6 new, Count becomes 36, the top 32 are written and 4 remain. Already written
  // bits left above Count are never read: the right shift and the 32-bit cast cut them off.
  void Put(uint32_t Value, int NBits) {
    Acc = (Acc << NBits) | Value;
    Count += NBits;
    if (Count >= 32) {
      Count -= 32;
      BE.WriteBits(static_cast<uint32_t>(Acc >> Count), 32);
    }
  }
  // Writes the fewer than 32 bits still pending; any partial byte stays with the bits engine until
  // a flush.
  void Finish() {
    if (Count > 0) BE.WriteBits(static_cast<uint32_t>(Acc), static_cast<uint32_t>(Count));
    Count = 0;
  }

private:
  TBitsEngine& BE;
  uint64_t Acc = 0;
  int Count = 0;
};

struct TSWFChannelState {
  int Predictor = 0;
  int Index = 0;
};

// Picks the first step at least as large as the gap between a packet's first two samples. Only the
// first 64 steps are searched because the index is sent in 6 bits.
int InitialIndex(int Distance) {
  for (int I = 0; I < 64; ++I)
    if (StepTable[I] >= Distance) return I;
  return 63;
}

// Branch-free: the bits of a code are as good as random to a branch predictor.
template <int Bits>
uint32_t EncodeSample(TSWFChannelState& S, int Sample, const int8_t* IndexTable) {
  constexpr uint32_t SignBit = 1u << (Bits - 1);
  int Diff = Sample - S.Predictor;
  int Negative = Diff >> 31;  // -1 for a negative difference, else 0
  // Absolute value without a branch: for Negative = -1, (x ^ -1) + 1 is -x.
  Diff = (Diff ^ Negative) - Negative;
  uint32_t Code = SignBit & static_cast<uint32_t>(Negative);
  int Step = StepTable[S.Index];
  int Change = Step >> (Bits - 1);
  for (uint32_t Mask = SignBit >> 1; Mask; Mask >>= 1) {
    // Take is all ones when the step fits and 0 otherwise, so the ANDs below add the step or
    // nothing.
    int Take = -static_cast<int>(Diff >= Step);
    Code |= Mask & static_cast<uint32_t>(Take);
    Change += Step & Take;
    Diff -= Step & Take;
    Step >>= 1;
  }
  // The predictor stays in the 16-bit sample range and the index within the 89-entry step table.
  S.Predictor = std::clamp(S.Predictor + ((Change ^ Negative) - Negative), -32768, 32767);
  S.Index = std::clamp(S.Index + IndexTable[Code & (SignBit - 1)], 0, 88);
  return Code;
}

template <int Bits, bool Is16Bit, int Channels>
void EncodePackets(TBitGatherer& Out, const uint8_t* Source, size_t Frames) {
  const int8_t* IndexTable = IndexTables[Bits - 2];
  // 8-bit input is unsigned around 128 and is scaled to the 16-bit range: 0 becomes -32768 and 255
  // becomes 32512.
  auto SampleAt = [Source](size_t Frame, int Channel) -> int {
    size_t I = Frame * Channels + Channel;
    if constexpr (Is16Bit) {
      return static_cast<int16_t>(static_cast<uint16_t>(Source[2 * I] | (Source[2 * I + 1] << 8)));
    } else {
      return (Source[I] - 128) * 256;
    }
  };
  TSWFChannelState State[Channels];
  // Every packet restarts each channel's state, so packets decode on their own; the last one may
  // be shorter than SWFADPCMPacketSamples.
  for (size_t Start = 0; Start < Frames; Start += SWFADPCMPacketSamples) {
    size_t End = std::min(Frames, Start + SWFADPCMPacketSamples);
    for (int C = 0; C < Channels; ++C) {
      int First = SampleAt(Start, C);
      // In a one-frame packet the gap is 0, which picks the smallest step.
      int Next = Start + 1 < End ? SampleAt(Start + 1, C) : First;
      State[C].Predictor = First;
      State[C].Index = InitialIndex(Next > First ? Next - First : First - Next);
      // The first sample goes out raw with no code, so codes start at frame Start + 1.
      Out.Put(static_cast<uint16_t>(First), 16);
      Out.Put(static_cast<uint32_t>(State[C].Index), 6);
    }
    for (size_t F = Start + 1; F < End; ++F) {
      if constexpr (Channels == 2) {
        // Both codes of a frame go out together.
        uint32_t Left = EncodeSample<Bits>(State[0], SampleAt(F, 0), IndexTable);
        uint32_t Right = EncodeSample<Bits>(State[1], SampleAt(F, 1), IndexTable);
        Out.Put((Left << Bits) | Right, 2 * Bits);
      } else {
        Out.Put(EncodeSample<Bits>(State[0], SampleAt(F, 0), IndexTable), Bits);
      }
    }
  }
}

// Maps the run-time channel count and sample width onto one of the four compiled encoders.
template <int Bits>
void EncodeAll(TBitGatherer& Out, const uint8_t* Source, size_t Frames, int Channels, bool Is16Bit) {
  if (Channels == 2) {
    if (Is16Bit) {
      EncodePackets<Bits, true, 2>(Out, Source, Frames);
    } else {
      EncodePackets<Bits, false, 2>(Out, Source, Frames);
    }
  } else if (Is16Bit) {
    EncodePackets<Bits, true, 1>(Out, Source, Frames);
  } else {
    EncodePackets<Bits, false, 1>(Out, Source, Frames);
  }
}

struct TMSChannelState {
  int Coef1 = 0;
  int Coef2 = 0;
  int Delta = 0;
  int Sample1 = 0;
  int Sample2 = 0;
};

int16_t ReadLE16(const uint8_t* P) { return static_cast<int16_t>(static_cast<uint16_t>(P[0] | (P[1] << 8))); }

// The prediction is the last two samples weighted by the block's coefficients / 256, plus the
// signed nibble times delta. With Coef1 256, Coef2 0, Sample1 1000, delta 20 and nibble 2, the
// sample is 1000 + 40 = 1040. The new delta is at least 16.
int16_t ExpandNibble(TMSChannelState& S, int Nibble) {
  int Signed = Nibble & 8 ? Nibble - 16 : Nibble;
  // 64 bits: coefficient pairs such as (-32768, -32768) overflow an int.
  int64_t Predicted = (int64_t{S.Sample1} * S.Coef1 + int64_t{S.Sample2} * S.Coef2) / 256 + int64_t{Signed} * S.Delta;
  int Sample = static_cast<int>(std::clamp<int64_t>(Predicted, -32768, 32767));
  S.Sample2 = S.Sample1;
  S.Sample1 = Sample;
  // Bounded so that a hostile delta cannot overflow the products above.
  S.Delta = std::clamp(AdaptationTable[Nibble] * S.Delta / 256, 16, INT_MAX / 768);
  return static_cast<int16_t>(Sample);
}

}  // namespace

// Bits is checked before anything is written. Continuing appends packets to a stream whose 2-bit
// code size is already out. Bytes short of a whole frame are ignored: 10 bytes of 16-bit stereo
// make 2 frames.
void EncodeSWFADPCM(TBitsEngine& BE, const uint8_t* Source, size_t ByteCount, int Bits, bool Is16Bit, bool Stereo,
                    bool Continuing, bool Flush) {
  if (Bits < 2 || Bits > 5) throw ELumivoxError("SWF ADPCM takes 2 to 5 bits per sample");
  TBitGatherer Out(BE);
  if (!Continuing) Out.Put(static_cast<uint32_t>(Bits - 2), 2);
  int Channels = Stereo ? 2 : 1;
  size_t Frames = ByteCount / (static_cast<size_t>(Channels) * (Is16Bit ? 2 : 1));
  switch (Bits) {
    case 2: EncodeAll<2>(Out, Source, Frames, Channels, Is16Bit); break;
    case 3: EncodeAll<3>(Out, Source, Frames, Channels, Is16Bit); break;
    case 4: EncodeAll<4>(Out, Source, Frames, Channels, Is16Bit); break;
    // Bits was checked above, so the default case is 5.
    default: EncodeAll<5>(Out, Source, Frames, Channels, Is16Bit); break;
  }
  Out.Finish();
  // FlushBits(true) pads and writes the last partial byte.
  if (Flush) BE.FlushBits(true);
}

// Counts the run's bits: 2 for the code size, 22 per packet per channel for the raw sample and
// index, and Bits per channel for each frame after a packet's first. For 100 mono frames at 4 bits
// that is 2 + 22 + 99 * 4 = 420 bits, so pad 4. That is not below one frame's 4 bits, so the run
// is not exact.
bool SWFADPCMRunDecodesExactly(size_t Frames, int Bits, int Channels) {
  if (Frames == 0) return true;
  const size_t Packets = (Frames + SWFADPCMPacketSamples - 1) / SWFADPCMPacketSamples;
  const size_t FrameBits = static_cast<size_t>(Bits) * Channels;
  const size_t Total = 2 + Packets * 22 * Channels + (Frames - Packets) * FrameBits;
  const size_t Pad = (8 - Total % 8) % 8;
  return Pad < FrameBits;
}

// Tries Wanted, then one below and one above, and so on up to 8 away, preferring the shorter.
// Counts below 1 are never tried. For 100 mono frames at 4 bits, 99 frames gives 416 bits with no
// pad, so 99 is returned.
size_t SWFADPCMExactFrames(size_t Wanted, int Bits, int Channels) {
  // Pad bits repeat every 8 frames at most, so a fit lies within 4 either side.
  for (size_t Distance = 0; Distance <= 8; ++Distance) {
    if (Wanted > Distance && SWFADPCMRunDecodesExactly(Wanted - Distance, Bits, Channels)) return Wanted - Distance;
    if (SWFADPCMRunDecodesExactly(Wanted + Distance, Bits, Channels)) return Wanted + Distance;
  }
  // No exact length within reach: Wanted is returned as it is.
  return Wanted;
}

// Built once, on the first call.
const std::vector<std::pair<int16_t, int16_t>>& StandardMSADPCMCoefficients() {
  static const std::vector<std::pair<int16_t, int16_t>> Pairs = {
      {256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  return Pairs;
}

void TMSADPCMFormat::Validate() const {
  if (Channels < 1 || Channels > 2)
    throw ESWFReadError("Microsoft ADPCM with " + std::to_string(Channels) + " channels is not supported");
  if (BitsPerSample != 4)
    throw ESWFReadError("Microsoft ADPCM with " + std::to_string(BitsPerSample) + " bits per sample is not supported");
  // A block header takes 7 bytes per channel: a predictor byte, then the delta and two seed
  // samples of 2 bytes each.
  if (BlockAlign < 7u * Channels)
    throw ESWFReadError("Microsoft ADPCM block size " + std::to_string(BlockAlign) + " cannot hold a block header");
}

// Two samples per channel come from the header, and each remaining byte holds two nibbles shared
// among the channels. For stereo and Size 1024: header 14, capacity 2 + 1010 * 2 / 2 = 1012.
size_t TMSADPCMFormat::BlockSamples(size_t Size) const {
  size_t Header = 7u * Channels;
  if (Channels == 0 || Size < Header) return 0;
  size_t Capacity = 2 + (Size - Header) * 2 / Channels;
  // A declared count shorter than the block leaves the rest unused.
  if (SamplesPerBlock >= 2 && SamplesPerBlock < Capacity) return SamplesPerBlock;
  return Capacity;
}

// Out needs room for BlockSamples(Size) * Channels values. The older seed, Sample2, is written
// first, then Sample1, then one expanded sample per nibble.
size_t DecodeMSADPCMBlock(const uint8_t* Block, size_t Size, const TMSADPCMFormat& Format, int16_t* Out) {
  size_t Samples = Format.BlockSamples(Size);
  if (Samples == 0) return 0;
  int Channels = Format.Channels;
  const auto& Coefs = Format.Coefficients.empty() ? StandardMSADPCMCoefficients() : Format.Coefficients;
  TMSChannelState State[2];
  const uint8_t* P = Block;
  for (int C = 0; C < Channels; ++C) {
    // A predictor past the table takes its last pair.
    size_t Predictor = std::min<size_t>(*P++, Coefs.size() - 1);
    State[C].Coef1 = Coefs[Predictor].first;
    State[C].Coef2 = Coefs[Predictor].second;
  }
  for (int C = 0; C < Channels; ++C, P += 2) State[C].Delta = ReadLE16(P);
  for (int C = 0; C < Channels; ++C, P += 2) State[C].Sample1 = ReadLE16(P);
  for (int C = 0; C < Channels; ++C, P += 2) State[C].Sample2 = ReadLE16(P);
  int16_t* O = Out;
  for (int C = 0; C < Channels; ++C) *O++ = static_cast<int16_t>(State[C].Sample2);
  for (int C = 0; C < Channels; ++C) *O++ = static_cast<int16_t>(State[C].Sample1);
  size_t Nibbles = (Samples - 2) * Channels;
  for (size_t N = 0; N < Nibbles; ++N) {
    // The high nibble comes first; in stereo the nibbles alternate between left and right.
    uint8_t Byte = P[N / 2];
    int Nibble = N % 2 == 0 ? Byte >> 4 : Byte & 15;
    *O++ = ExpandNibble(State[Channels == 2 ? N % 2 : 0], Nibble);
  }
  return Samples;
}

// Validate ensures BlockAlign is nonzero. The vector is sized for whole blocks; a short final
// block yields fewer samples, and resize trims to what was written.
std::vector<int16_t> DecodeMSADPCM(const uint8_t* Data, size_t Size, const TMSADPCMFormat& Format) {
  Format.Validate();
  size_t Blocks = (Size + Format.BlockAlign - 1) / Format.BlockAlign;
  std::vector<int16_t> Samples(Blocks * Format.BlockSamples(Format.BlockAlign) * Format.Channels);
  size_t Written = 0;
  for (size_t Offset = 0; Offset < Size; Offset += Format.BlockAlign) {
    size_t Length = std::min<size_t>(Format.BlockAlign, Size - Offset);
    Written += DecodeMSADPCMBlock(Data + Offset, Length, Format, Samples.data() + Written) * Format.Channels;
  }
  Samples.resize(Written);
  return Samples;
}

}  // namespace lumivox
