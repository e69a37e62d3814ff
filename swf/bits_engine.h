#pragma once
// Bit-level writer and reader over a borrowed stream. Bit fields go most
// significant bit first; whole-byte values little-endian. Reads past the end
// of the stream throw ESWFReadError: a tag is always read from a view of
// exactly its own body, so this bounds every tag reader by its input.
#include <cstdint>
#include <string>

#include "swf/records.h"
#include "swf/stream.h"

namespace lumivox {

class TBitsEngine {
public:
  explicit TBitsEngine(TStream& AStream);
  explicit TBitsEngine(TMemoryStream& AStream) : Stream(&AStream), Mem(&AStream) {}

  TStream& BitsStream() { return *Stream; }
  uint64_t Position() const { return Stream->GetPosition(); }
  uint64_t Remaining() const { return Stream->Remaining(); }

  // Writing
  void FlushBits(bool WriteOut);
  void WriteBits(uint32_t Value, uint32_t NBits);
  void WriteSignedBits(int32_t Value, uint32_t NBits);
  void WriteWordBits(uint16_t Value, uint32_t NBits) { WriteBits(Value, NBits); }
  void WriteByteBits(uint8_t Value, uint32_t NBits) { WriteBits(Value, NBits); }
  void WriteBit(bool Value) { WriteBits(Value ? 1 : 0, 1); }
  void WriteByte(uint8_t Value);
  void WriteWord(uint16_t Value);
  void WriteDWord(uint32_t Value);
  void WriteInteger(int32_t Value) { WriteDWord(static_cast<uint32_t>(Value)); }
  void WriteFixed(float Value);
  void WriteSingle(float Value);
  void WriteDouble(double Value);
  void WriteRGB(const TSWFRGBRec& Value);
  void WriteRGBA(const TSWFRGBARec& Value);
  void WriteString(const std::string& S, bool NullTerminate = true, bool UTF8 = false);
  void WriteBuffer(const void* P, int64_t Len, bool NullTerminate = false);
  void WriteEncodedU32(uint32_t Value);
  void WriteEncodedString(const std::string& S);
  void WriteRect(int32_t XMin, int32_t XMax, int32_t YMin, int32_t YMax);
  void WriteTRect(const TRect& R);
  void WriteSWFRect(const TSWFRect& R) { WriteRect(R.XMin, R.XMax, R.YMin, R.YMax); }
  void WriteMatrix(const TSWFMatrixRec& M);
  void WriteColorTransform(const TSWFColorTransformRec& C);

  // Reading
  uint32_t ReadBits(uint32_t NBits);
  int32_t ReadSignedBits(uint32_t NBits);
  bool ReadBit() { return ReadBits(1) != 0; }
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadDWord();
  int32_t ReadInteger() { return static_cast<int32_t>(ReadDWord()); }
  uint16_t ReadWordBE();
  uint32_t ReadUInt(uint32_t Count);
  float ReadFixed();
  float ReadSingle();
  double ReadDouble();
  double ReadDoubleBE();
  uint32_t ReadEncodedU32();
  TSWFRGBRec ReadRGB();
  TSWFRGBARec ReadRGBA();
  void ReadString(uint32_t Len, std::string& S);
  std::string ReadNullTerminatedString();
  void ReadLengthString(bool EncodedLength, std::string& S);
  TRect ReadRect();
  void ReadSWFRect(TSWFRect& R);
  TSWFMatrixRec ReadMatrix();
  void ReadColorTransform(bool WithAlpha, TSWFColorTransformRec& C);
  void ReadBytes(void* Dest, size_t Count);

private:
  void PutByte(uint8_t B) {
    if (Mem) {
      Mem->PutByte(B);
    } else {
      Stream->Write(&B, 1);
    }
  }
  uint8_t GetByte();

  TStream* Stream;
  TMemoryStream* Mem;  // set when Stream is a memory stream: no virtual call per byte
  uint32_t BitBuffer = 0;
  uint32_t BitCount = 0;
};

}  // namespace lumivox
