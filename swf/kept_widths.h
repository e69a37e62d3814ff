#pragma once
// Records written with the field widths a file used. Files made by other tools
// sometimes use wider fields than needed; a width kept from reading is reused
// while the values still fit, so such files are written back unchanged.
// A kept width of 0 means "the smallest width".
#include <cstdint>
#include <initializer_list>
#include <string>

#include "swf/bits_engine.h"
#include "swf/xml_values.h"

namespace lumivox {

inline constexpr uint32_t MaxFieldBits5 = 31;  // widths stored in UB[5]

// The kept width when every value fits in it, else the smallest signed width.
uint32_t SignedBitsFor(uint32_t Kept, std::initializer_list<int32_t> Values);
uint32_t MinimalSignedBits(std::initializer_list<int32_t> Values);
// Raises when a width does not fit the field that stores it.
void CheckFieldWidth(uint32_t Bits, uint32_t Max, const char* What);
// A UB[5] width and two signed values in it (move-to points, matrix pairs).
void WriteSignedPair(TBitsEngine& BE, uint32_t Kept, int32_t A, int32_t B, const char* What);
// Adds a width attribute when the writer would otherwise pick another width.
void SetBitsAttribute(TXMLNode& Node, const char* Name, uint32_t Used, uint32_t Minimal);
uint8_t GetBitsAttribute(const TXMLNode& Node, const char* Name);

struct TSWFMatrixBits {
  uint8_t Scale = 0, Skew = 0, Translate = 0;
  bool operator==(const TSWFMatrixBits&) const = default;
};

TSWFMatrixRec ReadMatrixKeepingBits(TBitsEngine& BE, TSWFMatrixBits& Bits);
void WriteMatrixKeepingBits(TBitsEngine& BE, const TSWFMatrixRec& M, const TSWFMatrixBits& Bits);
// Rectangles in stream order (XMin, XMax, YMin, YMax) as TSWFRect.
void ReadRectKeepingBits(TBitsEngine& BE, TSWFRect& R, uint8_t& Bits);
void WriteRectKeepingBits(TBitsEngine& BE, const TSWFRect& R, uint8_t Bits);
// The width WriteRectKeepingBits uses (Bits 0: the smallest).
uint32_t UsedRectBits(const TSWFRect& R, uint32_t Bits);
// The width a field is written with: the kept one when the value fits in it.
uint32_t KeptOrNeededBits(uint32_t Kept, uint32_t Needed);

// A rectangle's XML attributes (WriteXMLRect with Prefix), plus BitsName when
// the kept width differs from the smallest; the reader keeps a file's values
// as they stand (no reordering).
void WriteXMLRectKeepingBits(TXMLNode& Node, const TSWFRect& R, uint8_t Bits, const std::string& Prefix,
                             const char* BitsName);
void ReadXMLRectKeepingBits(const TXMLNode& Node, TSWFRect& R, uint8_t& Bits, const std::string& Prefix,
                            const char* BitsName);

// Writes a matrix child element, adding the kept widths when they are wider than needed.
void WriteXMLMatrixKeepingBits(TXMLNode& Node, const TSWFMatrixRec& M, const TSWFMatrixBits& Bits, const char* Name);
TSWFMatrixRec ReadXMLMatrixKeepingBits(const TXMLNode& Node, const char* Name, TSWFMatrixBits& Bits);

// CXFORM and CXFORMWITHALPHA with the width field kept, also when there are no terms.
TSWFColorTransformRec ReadColorTransformKeepingBits(TBitsEngine& BE, bool WithAlpha, uint8_t& Bits);
void WriteColorTransformKeepingBits(TBitsEngine& BE, const TSWFColorTransformRec& C, uint8_t Kept);
// A kept width that the writer would not choose by itself.
bool HasWideColorTransformBits(const TSWFColorTransformRec& C, uint8_t Kept);
// The "ColorTransform" child with a "Bits" attribute when the kept width is wider.
void WriteXMLColorTransformKeepingBits(TXMLNode& Node, const TSWFColorTransformRec& C, uint8_t Kept);
uint8_t ReadXMLColorTransformBits(const TXMLNode& Node);

}  // namespace lumivox
