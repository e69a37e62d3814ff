/*
 * Reads and writes the SWF binary encoding over a TStream: little-endian integers and floats,
 * colors, strings, variable-length integers, and MSB-first bit fields packed into bytes for
 * rectangles, matrices and color transforms. One bit buffer (BitBuffer, BitCount) serves both
 * directions: writers hold pending bits and emit whole bytes, and readers load bytes and hand out
 * bits. WriteWord and WriteDWord flush pending bits first, but byte reads bypass the buffer, so
 * each bit record reader here ends with FlushBits(false) to realign. When the stream is a
 * TMemoryStream, byte reads and null-terminated string scans use it directly.
 */
#include "swf/bits_engine.h"

#include <bit>
#include <cstring>

#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {

namespace {
// A width that does not fit its field would corrupt everything after it.
uint32_t CheckedWidth(uint32_t NBits, uint32_t FieldBits) {
  // A field of FieldBits bits holds widths up to 2^FieldBits - 1; for a 5-bit field a width of 32
  // throws, while 31 passes.
  if (NBits >= (1u << FieldBits)) throw ELumivoxError("A value is too large for its SWF bit field");
  return NBits;
}
}  // namespace

// Mem is non-null only when the stream really is a TMemoryStream, which selects the direct paths
// in GetByte and ReadNullTerminatedString.
TBitsEngine::TBitsEngine(TStream& AStream) : Stream(&AStream), Mem(dynamic_cast<TMemoryStream*>(&AStream)) {}

uint8_t TBitsEngine::GetByte() {
  uint8_t B = 0;
  if (Mem) {
    if (!Mem->GetByte(B)) throw ESWFReadError("Unexpected end of data");
    return B;
  }
  Stream->ReadExact(&B, 1);
  return B;
}

void TBitsEngine::ReadBytes(void* Dest, size_t Count) {
  if (Count == 0) return;
  // A short read is an error; the bit buffer is not consulted.
  if (Stream->Read(Dest, Count) != Count) throw ESWFReadError("Unexpected end of data");
}

void TBitsEngine::FlushBits(bool WriteOut) {
  // Pending bits sit in the low BitCount bits of BitBuffer, so shifting moves them to the top of
  // the byte with zero padding: three bits 101 become 10100000.
  if (WriteOut && BitCount > 0) PutByte(static_cast<uint8_t>(BitBuffer << (8 - BitCount)));
  BitBuffer = 0;
  BitCount = 0;
}

void TBitsEngine::WriteBits(uint32_t Value, uint32_t NBits) {
  if (NBits == 0) return;
  if (NBits > 32) NBits = 32;
  // Only the low NBits of Value are kept; a width of 32 skips the mask because 1u << 32 is
  // undefined.
  uint64_t V = NBits == 32 ? Value : (Value & ((1u << NBits) - 1));
  uint32_t N = BitCount + NBits;
  // Fewer than 8 bits in total: just append and wait for more.
  if (N < 8) {
    BitBuffer = (BitBuffer << NBits) | static_cast<uint32_t>(V);
    BitCount = N;
    return;
  }
  // Rest is the bits left over after whole bytes. With BitCount 3 and NBits 7, N is 10 and Rest is
  // 2: Acc gets the 3 buffered bits plus the top 5 of V (one byte), and the low 2 bits of V stay
  // buffered. Acc needs at most 7 + 32 bits, so 64 bits suffice.
  uint32_t Rest = N % 8;
  uint64_t Acc;
  if (Rest == 0) {
    Acc = (static_cast<uint64_t>(BitBuffer) << NBits) | V;
    BitBuffer = 0;
    BitCount = 0;
  } else {
    Acc = (static_cast<uint64_t>(BitBuffer) << (NBits - Rest)) | (V >> Rest);
    BitBuffer = static_cast<uint32_t>(V & ((1u << Rest) - 1));
    BitCount = Rest;
  }
  // Whole bytes are emitted most significant first, so bits keep their order in the stream.
  for (int I = static_cast<int>(N / 8) - 1; I >= 0; --I) PutByte(static_cast<uint8_t>(Acc >> (I * 8)));
}

// The two's complement pattern is cut to NBits by WriteBits, so NBits must include room for the
// sign bit.
void TBitsEngine::WriteSignedBits(int32_t Value, uint32_t NBits) { WriteBits(static_cast<uint32_t>(Value), NBits); }

void TBitsEngine::WriteByte(uint8_t Value) {
  // An aligned byte goes straight out; otherwise it is packed across the current byte boundary.
  if (BitCount == 0) {
    PutByte(Value);
  } else {
    WriteBits(Value, 8);
  }
}

void TBitsEngine::WriteWord(uint16_t Value) {
  // Pending bits are padded out to a full byte first, then the value is written low byte first.
  FlushBits(true);
  PutByte(static_cast<uint8_t>(Value));
  PutByte(static_cast<uint8_t>(Value >> 8));
}

void TBitsEngine::WriteDWord(uint32_t Value) {
  FlushBits(true);
  for (int I = 0; I < 4; ++I) PutByte(static_cast<uint8_t>(Value >> (I * 8)));
}

void TBitsEngine::WriteFixed(float Value) { WriteDWord(static_cast<uint32_t>(SingleToFixed(Value))); }

void TBitsEngine::WriteSingle(float Value) { WriteDWord(std::bit_cast<uint32_t>(Value)); }

void TBitsEngine::WriteDouble(double Value) {
  uint64_t Bits = std::bit_cast<uint64_t>(Value);
  for (int I = 0; I < 8; ++I) PutByte(static_cast<uint8_t>(Bits >> (I * 8)));
}

void TBitsEngine::WriteRGB(const TSWFRGBRec& Value) {
  PutByte(Value.R);
  PutByte(Value.G);
  PutByte(Value.B);
}

void TBitsEngine::WriteRGBA(const TSWFRGBARec& Value) {
  WriteRGB({Value.R, Value.G, Value.B});
  PutByte(Value.A);
}

void TBitsEngine::WriteString(const std::string& S, bool NullTerminate, bool UTF8) {
  // With UTF8 set, the text is converted with CodePageToUtf8 before writing; otherwise its bytes
  // are written as they are.
  const std::string Bytes = UTF8 ? CodePageToUtf8(S) : S;
  WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()), NullTerminate);
}

void TBitsEngine::WriteBuffer(const void* P, int64_t Len, bool NullTerminate) {
  if (Len > 0) {
    // An aligned buffer is written in one call; an unaligned one must be shifted byte by byte
    // through the bit packer.
    if (BitCount == 0) {
      Stream->Write(P, static_cast<size_t>(Len));
    } else {
      auto* Bytes = static_cast<const uint8_t*>(P);
      for (int64_t I = 0; I < Len; ++I) WriteByte(Bytes[I]);
    }
  }
  if (NullTerminate) WriteByte(0);
}

// Emits 7 bits per byte, lowest group first, setting the high bit while more follow. 300 becomes
// 0xAC then 0x02; 0 still writes one 0x00 because of the do-while.
void TBitsEngine::WriteEncodedU32(uint32_t Value) {
  do {
    uint8_t B = Value & 0x7F;
    Value >>= 7;
    if (Value != 0) B |= 0x80;
    WriteByte(B);
  } while (Value != 0);
}

void TBitsEngine::WriteEncodedString(const std::string& S) {
  // The length prefix is followed by the raw bytes, with no terminator.
  WriteEncodedU32(static_cast<uint16_t>(S.size()));
  WriteBuffer(S.data(), static_cast<int64_t>(S.size()));
}

void TBitsEngine::WriteRect(int32_t XMin, int32_t XMax, int32_t YMin, int32_t YMax) {
  // All four values share one width, derived from the largest magnitude and checked against the
  // 5-bit field; the final flush pads the record to a byte boundary.
  uint32_t NBits = CheckedWidth(SignedBitCount(MaxAbs4(XMin, XMax, YMin, YMax), 1), 5);
  WriteBits(NBits, 5);
  WriteSignedBits(XMin, NBits);
  WriteSignedBits(XMax, NBits);
  WriteSignedBits(YMin, NBits);
  WriteSignedBits(YMax, NBits);
  FlushBits(true);
}

void TBitsEngine::WriteTRect(const TRect& R) {
  TRect S = RectToSWFOrder(R, false);
  // Left, Top, Right and Bottom of S are passed as XMin, XMax, YMin and YMax, so S must already
  // hold the values in that order.
  WriteRect(S.Left, S.Top, S.Right, S.Bottom);
}

void TBitsEngine::WriteMatrix(const TSWFMatrixRec& M) {
  WriteBit(M.HasScale);
  if (M.HasScale) {
    uint32_t N = CheckedWidth(SignedBitCount(MaxAbs2(M.ScaleX, M.ScaleY), 1), 5);
    WriteBits(N, 5);
    WriteSignedBits(M.ScaleX, N);
    WriteSignedBits(M.ScaleY, N);
  }
  WriteBit(M.HasSkew);
  if (M.HasSkew) {
    uint32_t N = CheckedWidth(SignedBitCount(MaxAbs2(M.SkewX, M.SkewY), 1), 5);
    WriteBits(N, 5);
    // Skew is stored Y first, then X; ReadMatrix reads it in the same order.
    WriteSignedBits(M.SkewY, N);
    WriteSignedBits(M.SkewX, N);
  }
  uint32_t N = CheckedWidth(SignedBitCount(MaxAbs2(M.TranslateX, M.TranslateY), 1), 5);
  WriteBits(N, 5);
  // A zero width writes no translate values, and ReadMatrix then gets 0 for both because
  // ReadBits(0) returns 0.
  if (N > 0) {
    WriteSignedBits(M.TranslateX, N);
    WriteSignedBits(M.TranslateY, N);
  }
  FlushBits(true);
}

void TBitsEngine::WriteColorTransform(const TSWFColorTransformRec& C) {
  // Without alpha, 0 stands in for the alpha term so it cannot widen the field. Add and multiply
  // terms share the larger width, which must fit the 4-bit field (at most 15).
  uint32_t AddBits = C.HasAdd ? SignedBitCount(MaxAbs4(C.AddR, C.AddG, C.AddB, C.HasAlpha ? C.AddA : 0), 1) : 0;
  uint32_t MultBits =
      C.HasMult ? SignedBitCount(MaxAbs4(C.MultR, C.MultG, C.MultB, C.HasAlpha ? C.MultA : 0), 1) : 0;
  uint32_t N = CheckedWidth(AddBits > MultBits ? AddBits : MultBits, 4);
  WriteBit(C.HasAdd);
  WriteBit(C.HasMult);
  // The width nibble is present only when at least one group follows.
  if (C.HasAdd || C.HasMult) WriteBits(N, 4);
  // Multiply terms come before add terms, although the add flag is written first.
  if (C.HasMult) {
    WriteSignedBits(C.MultR, N);
    WriteSignedBits(C.MultG, N);
    WriteSignedBits(C.MultB, N);
    if (C.HasAlpha) WriteSignedBits(C.MultA, N);
  }
  if (C.HasAdd) {
    WriteSignedBits(C.AddR, N);
    WriteSignedBits(C.AddG, N);
    WriteSignedBits(C.AddB, N);
    if (C.HasAlpha) WriteSignedBits(C.AddA, N);
  }
  FlushBits(true);
}

uint32_t TBitsEngine::ReadBits(uint32_t NBits) {
  if (NBits < 1) return 0;
  if (NBits > 32) NBits = 32;
  uint64_t Result = 0;
  uint32_t Need = NBits;
  // Need counts bits still owed. Each pass takes every buffered bit, shifted to its final place,
  // then loads a fresh byte. With 2 bits buffered and NBits 5: those 2 go to the top, one byte is
  // loaded, its top 3 bits complete the value and its low 5 stay buffered.
  while (Need > BitCount) {
    Need -= BitCount;
    Result |= static_cast<uint64_t>(BitBuffer) << Need;
    BitBuffer = GetByte();
    BitCount = 8;
  }
  BitCount -= Need;
  Result |= BitBuffer >> BitCount;
  // BitCount is at most 7 here, so the mask keeps exactly the unread bits.
  BitBuffer &= (1u << BitCount) - 1;
  return static_cast<uint32_t>(Result);
}

int32_t TBitsEngine::ReadSignedBits(uint32_t NBits) {
  uint32_t V = ReadBits(NBits);
  if (NBits == 0 || NBits >= 32) return static_cast<int32_t>(V);
  // Sign extension: a 4-bit 1110 has its top bit set, so the upper bits are filled and the result
  // is -2.
  if (V & (1u << (NBits - 1))) V |= ~((1u << NBits) - 1);
  return static_cast<int32_t>(V);
}

uint8_t TBitsEngine::ReadByte() { return GetByte(); }

uint16_t TBitsEngine::ReadWord() {
  uint16_t Lo = GetByte();
  // Little-endian; the low byte is read first.
  return static_cast<uint16_t>(Lo | (GetByte() << 8));
}

uint32_t TBitsEngine::ReadDWord() { return ReadUInt(4); }

uint16_t TBitsEngine::ReadWordBE() {
  uint16_t Hi = GetByte();
  // Big-endian counterpart: the first byte is the high one.
  return static_cast<uint16_t>((Hi << 8) | GetByte());
}

uint32_t TBitsEngine::ReadUInt(uint32_t Count) {
  if (Count > 4) Count = 4;
  uint32_t V = 0;
  // Count is capped at 4; bytes are assembled little-endian.
  for (uint32_t I = 0; I < Count; ++I) V |= static_cast<uint32_t>(GetByte()) << (I * 8);
  return V;
}

float TBitsEngine::ReadFixed() { return FixedToSingle(static_cast<int32_t>(ReadDWord())); }

float TBitsEngine::ReadSingle() { return std::bit_cast<float>(ReadDWord()); }

double TBitsEngine::ReadDouble() {
  uint64_t V = 0;
  for (int I = 0; I < 8; ++I) V |= static_cast<uint64_t>(GetByte()) << (I * 8);
  return std::bit_cast<double>(V);
}

double TBitsEngine::ReadDoubleBE() {
  uint64_t V = 0;
  // Big-endian: each new byte shifts the earlier ones up.
  for (int I = 0; I < 8; ++I) V = (V << 8) | GetByte();
  return std::bit_cast<double>(V);
}

uint32_t TBitsEngine::ReadEncodedU32() {
  uint32_t V = 0;
  // At most 5 groups (35 bits) cover a 32-bit value; reading stops at the first byte without the
  // high bit.
  for (int I = 0; I < 5; ++I) {
    uint8_t B = GetByte();
    V |= static_cast<uint32_t>(B & 0x7F) << (7 * I);
    if (!(B & 0x80)) break;
  }
  return V;
}

TSWFRGBRec TBitsEngine::ReadRGB() {
  TSWFRGBRec C;
  C.R = GetByte();
  C.G = GetByte();
  C.B = GetByte();
  return C;
}

TSWFRGBARec TBitsEngine::ReadRGBA() {
  TSWFRGBARec C;
  C.R = GetByte();
  C.G = GetByte();
  C.B = GetByte();
  C.A = GetByte();
  return C;
}

void TBitsEngine::ReadString(uint32_t Len, std::string& S) {
  if (Len > 255) Len = 255;
  char Buf[256];
  ReadBytes(Buf, Len);
  // The result stops at the first zero byte within the bytes read, so a zero-padded field yields
  // the shorter text.
  S.assign(Buf, strnlen(Buf, Len));
}

std::string TBitsEngine::ReadNullTerminatedString() {
  std::string S;
  if (Mem) {
    // Scan the view directly: no per-byte call for long strings.
    const uint8_t* Base = Mem->Memory();
    uint64_t P = Mem->GetPosition(), End = Mem->GetSize();
    // The search is bounded by the bytes remaining; no zero before the end, or no bytes at all,
    // throws.
    const void* Zero = P < End ? std::memchr(Base + P, 0, static_cast<size_t>(End - P)) : nullptr;
    if (!Zero) throw ESWFReadError("Unterminated string");
    size_t Len = static_cast<const uint8_t*>(Zero) - (Base + P);
    S.assign(reinterpret_cast<const char*>(Base + P), Len);
    // The position moves past the terminator, which is not included in S.
    Mem->SetPosition(P + Len + 1);
    return S;
  }
  // Byte by byte for other streams; the terminator is consumed but not stored.
  for (uint8_t B = GetByte(); B != 0; B = GetByte()) S += static_cast<char>(B);
  return S;
}

void TBitsEngine::ReadLengthString(bool EncodedLength, std::string& S) {
  // The length comes either as an encoded U32 or as a big-endian word, and either way it is cut to
  // 16 bits.
  uint16_t Len = static_cast<uint16_t>(EncodedLength ? ReadEncodedU32() : ReadWordBE());
  if (Len == 0) {
    S.clear();
    return;
  }
  // Short lengths go through ReadString and stop at a zero byte; longer ones are read whole, zeros
  // included.
  if (Len < 256) {
    ReadString(Len, S);
    return;
  }
  S.resize(Len);
  ReadBytes(S.data(), Len);
}

TRect TBitsEngine::ReadRect() {
  uint32_t N = ReadBits(5);
  TRect R;
  R.Left = ReadSignedBits(N);
  R.Right = ReadSignedBits(N);
  R.Top = ReadSignedBits(N);
  R.Bottom = ReadSignedBits(N);
  // Discards the unused bits of the last byte so the next field starts on a byte boundary.
  FlushBits(false);
  return R;
}

void TBitsEngine::ReadSWFRect(TSWFRect& R) {
  TRect T = ReadRect();
  // Fields map back in the order ReadRect read them: Left, Right, Top, Bottom.
  R.XMin = T.Left;
  R.XMax = T.Right;
  R.YMin = T.Top;
  R.YMax = T.Bottom;
}

TSWFMatrixRec TBitsEngine::ReadMatrix() {
  TSWFMatrixRec M;
  M.HasScale = ReadBit();
  if (M.HasScale) {
    uint32_t N = ReadBits(5);
    M.ScaleX = ReadSignedBits(N);
    M.ScaleY = ReadSignedBits(N);
  }
  M.HasSkew = ReadBit();
  if (M.HasSkew) {
    uint32_t N = ReadBits(5);
    M.SkewY = ReadSignedBits(N);
    M.SkewX = ReadSignedBits(N);
  }
  uint32_t N = ReadBits(5);
  M.TranslateX = ReadSignedBits(N);
  M.TranslateY = ReadSignedBits(N);
  FlushBits(false);
  return M;
}

void TBitsEngine::ReadColorTransform(bool WithAlpha, TSWFColorTransformRec& C) {
  C.HasAdd = ReadBit();
  C.HasMult = ReadBit();
  // Whether alpha terms are present comes from the caller, not from the stream.
  C.HasAlpha = WithAlpha;
  uint32_t N = (C.HasAdd || C.HasMult) ? ReadBits(4) : 0;
  if (C.HasMult) {
    C.MultR = static_cast<int16_t>(ReadSignedBits(N));
    C.MultG = static_cast<int16_t>(ReadSignedBits(N));
    C.MultB = static_cast<int16_t>(ReadSignedBits(N));
    if (WithAlpha) C.MultA = static_cast<int16_t>(ReadSignedBits(N));
  }
  if (C.HasAdd) {
    C.AddR = static_cast<int16_t>(ReadSignedBits(N));
    C.AddG = static_cast<int16_t>(ReadSignedBits(N));
    C.AddB = static_cast<int16_t>(ReadSignedBits(N));
    if (WithAlpha) C.AddA = static_cast<int16_t>(ReadSignedBits(N));
  }
  FlushBits(false);
}

}  // namespace lumivox
