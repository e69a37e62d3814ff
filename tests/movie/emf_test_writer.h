/*
 * Builds enhanced-metafile bytes for the tests. TEMFRecordBuilder appends little-endian fields to
 * one record, whose first word is the type and whose second is a size placeholder that Finish pads
 * and fills in. TEMFWriter starts with a header record, collects finished records through Add and
 * its helpers, and Bytes() appends an EOF record, then patches the header's total byte count at
 * offset 48 and record count at offset 52. Records are stored finished, so Add(std::vector) can
 * insert hand-made or broken bytes that the helpers would not produce.
 */
#pragma once
// A tiny writer of enhanced metafiles for the canvas tests: records built
// word by word, the header's size and count filled in at the end.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "movie/metafile/emf_reader.h"

namespace lumivox::test {

class TEMFRecordBuilder {
 public:
  // Writes the type and a zero size word that Finish overwrites; every record therefore starts
  // with 8 bytes.
  explicit TEMFRecordBuilder(uint32_t Type) { U32(Type).U32(0); }
  TEMFRecordBuilder& U8(uint8_t V) {
    Data.push_back(V);
    return *this;
  }
  TEMFRecordBuilder& U16(uint16_t V) { return U8(uint8_t(V)).U8(uint8_t(V >> 8)); }
  // Each wider field is built from narrower ones, low half first, so U32(0x11223344) emits 44 33
  // 22 11.
  TEMFRecordBuilder& U32(uint32_t V) { return U16(uint16_t(V)).U16(uint16_t(V >> 16)); }
  TEMFRecordBuilder& I32(int32_t V) { return U32(uint32_t(V)); }
  // bit_cast keeps the float's IEEE bit pattern unchanged.
  TEMFRecordBuilder& F32(float V) { return U32(std::bit_cast<uint32_t>(V)); }
  TEMFRecordBuilder& Rect(int32_t L, int32_t T, int32_t R, int32_t B) { return I32(L).I32(T).I32(R).I32(B); }
  TEMFRecordBuilder& Bytes(const std::vector<uint8_t>& B) {
    Data.insert(Data.end(), B.begin(), B.end());
    return *this;
  }
  // Pads to 4 bytes and sets the size field.
  std::vector<uint8_t> Finish() {
    while (Data.size() % 4) Data.push_back(0);
    const uint32_t N = uint32_t(Data.size());
    // The padded length goes little-endian into bytes 4..7, the word the constructor reserved.
    // Finish returns a copy, so calling it again gives the same bytes.
    for (int I = 0; I < 4; ++I) Data[4 + I] = uint8_t(N >> (8 * I));
    return Data;
  }
  size_t Size() const { return Data.size(); }

 private:
  std::vector<uint8_t> Data;
};

// A reference device of 960 x 960 pixels on 254 x 254 mm: 96 dpi.
class TEMFWriter {
 public:
  // Frame in hundredths of a millimetre; Bounds in pixels.
  explicit TEMFWriter(int32_t WidthPx = 100, int32_t HeightPx = 100, uint16_t Handles = 16) {
    TEMFRecordBuilder H(emr::HEADER);
    // Bounds are inclusive, so 100 pixels give a right edge of 99.
    H.Rect(0, 0, WidthPx - 1, HeightPx - 1);
    // Pixels converted to hundredths of a millimetre at 96 dpi: 100 * 2540 / 96 = 2645.
    H.Rect(0, 0, WidthPx * 2540 / 96, HeightPx * 2540 / 96);
    // The header's byte and record counts are written as zero here and patched by Bytes() once
    // every record is known.
    H.U32(0x464D4520).U32(0x10000).U32(0).U32(0).U16(Handles).U16(0).U32(0).U32(0).U32(0);
    // DeviceW and the other sizes are declared below, but their default member initialisers run
    // before this body, so they already hold 960 and 254.
    H.I32(DeviceW).I32(DeviceH).I32(MMW).I32(MMH);
    Records.push_back(H.Finish());
  }
  int32_t DeviceW = 960, DeviceH = 960, MMW = 254, MMH = 254;

  TEMFWriter& Add(std::vector<uint8_t> R) {
    Records.push_back(std::move(R));
    return *this;
  }
  TEMFWriter& Add(TEMFRecordBuilder& R) { return Add(R.Finish()); }
  TEMFWriter& Add(TEMFRecordBuilder&& R) { return Add(R.Finish()); }

  // Common records.
  TEMFWriter& Simple(uint32_t Type, std::vector<int32_t> Values) {
    TEMFRecordBuilder R(Type);
    for (int32_t V : Values) R.I32(V);
    return Add(R);
  }
  TEMFWriter& CreatePen(uint32_t Index, uint32_t Style, int32_t Width, uint32_t Color) {
    return Add(TEMFRecordBuilder(emr::CREATEPEN).U32(Index).U32(Style).I32(Width).I32(0).U32(Color));
  }
  TEMFWriter& CreateBrush(uint32_t Index, uint32_t Style, uint32_t Color, uint32_t Hatch = 0) {
    return Add(TEMFRecordBuilder(emr::CREATEBRUSHINDIRECT).U32(Index).U32(Style).U32(Color).U32(Hatch));
  }
  TEMFWriter& Select(uint32_t Index) { return Simple(emr::SELECTOBJECT, {int32_t(Index)}); }
  TEMFWriter& Rectangle(int32_t L, int32_t T, int32_t R, int32_t B) {
    return Add(TEMFRecordBuilder(emr::RECTANGLE).Rect(L, T, R, B));
  }
  TEMFWriter& Poly16(uint32_t Type, std::vector<std::pair<int16_t, int16_t>> Points) {
    TEMFRecordBuilder R(Type);
    R.Rect(0, 0, 0, 0).U32(uint32_t(Points.size()));
    for (auto [X, Y] : Points) R.U16(uint16_t(X)).U16(uint16_t(Y));
    return Add(R);
  }
  TEMFWriter& Poly32(uint32_t Type, std::vector<std::pair<int32_t, int32_t>> Points) {
    TEMFRecordBuilder R(Type);
    R.Rect(0, 0, 0, 0).U32(uint32_t(Points.size()));
    for (auto [X, Y] : Points) R.I32(X).I32(Y);
    return Add(R);
  }
  TEMFWriter& XForm(uint32_t Type, float M11, float M12, float M21, float M22, float Dx, float Dy,
                    int32_t Mode = -1) {
    TEMFRecordBuilder R(Type);
    R.F32(M11).F32(M12).F32(M21).F32(M22).F32(Dx).F32(Dy);
    if (Mode >= 0) R.U32(uint32_t(Mode));
    return Add(R);
  }

  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> Out;
    // The count includes the EOF record appended below.
    size_t Count = Records.size() + 1;
    for (const auto& R : Records) Out.insert(Out.end(), R.begin(), R.end());
    TEMFRecordBuilder Eof(emr::EOF_);
    // The EOF record is 20 bytes, and its last word repeats that size.
    Eof.U32(0).U32(16).U32(20);
    const auto E = Eof.Finish();
    Out.insert(Out.end(), E.begin(), E.end());
    const uint32_t N = uint32_t(Out.size());
    // Offset 48 is the header's total-bytes word: 8 + 16 + 16 + 4 for the signature + 4 for the
    // version. The record count follows at 52.
    for (int I = 0; I < 4; ++I) Out[48 + I] = uint8_t(N >> (8 * I));
    for (int I = 0; I < 4; ++I) Out[52 + I] = uint8_t(Count >> (8 * I));
    return Out;
  }
  TEMFFile File() const { return TEMFFile::FromBytes(Bytes()); }

 private:
  std::vector<std::vector<uint8_t>> Records;
};

}  // namespace lumivox::test
