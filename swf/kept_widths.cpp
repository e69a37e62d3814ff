/*
 * Reads and writes bit-packed matrices, rectangles and colour transforms, and returns the field
 * widths a file used. Writers reuse a kept width while the values still fit it and otherwise
 * compute a new one. In XML, a width attribute is stored only when it differs from the width a
 * recompute would give. A missing or out-of-range attribute reads back as 0, which means no kept
 * width.
 */
#include "swf/kept_widths.h"

#include <algorithm>

#include "swf/errors.h"

namespace lumivox {

namespace {
// This is a two's-complement range check. With Bits = 4 the range is -8 to 7, so 7 fits and 8 does
// not. Zero bits hold only 0, and 32 or more bits hold any int32_t.
bool FitsSigned(int32_t V, uint32_t Bits) {
  if (Bits == 0) return V == 0;
  if (Bits >= 32) return true;
  int64_t Limit = int64_t{1} << (Bits - 1);
  return V >= -Limit && V < Limit;
}

}  // namespace

// The old width is kept only if it is nonzero and every value fits in it. For example, Kept 10
// with values 100 and -3 stays 10, because 10 bits hold -512 to 511. A value of 600 instead forces
// a new width from SignedBitCount.
uint32_t SignedBitsFor(uint32_t Kept, std::initializer_list<int32_t> Values) {
  bool Fit = Kept > 0;
  int32_t Max = 0;
  for (int32_t V : Values) {
    Fit = Fit && FitsSigned(V, Kept);
    Max = MaxAbs2(Max, V);
  }
  return Fit ? Kept : SignedBitCount(Max, 1);
}

// Kept 0 never counts as fitting, so this always recomputes the width.
uint32_t MinimalSignedBits(std::initializer_list<int32_t> Values) { return SignedBitsFor(0, Values); }

// Raises ELumivoxError instead of writing a width that the record's count field cannot hold.
void CheckFieldWidth(uint32_t Bits, uint32_t Max, const char* What) {
  if (Bits > Max) {
    throw ELumivoxError(std::string(What) + " needs " + std::to_string(Bits) + " bits, more than the " +
                        std::to_string(Max) + " its record can hold");
  }
}

// The attribute is left out when it equals the minimal width, so only widths that a recompute
// would not reproduce appear in XML.
void SetBitsAttribute(TXMLNode& Node, const char* Name, uint32_t Used, uint32_t Minimal) {
  if (Used != Minimal) SetIntAttribute(Node, Name, Used);
}

// Missing, negative and above-32 values all read as 0.
uint8_t GetBitsAttribute(const TXMLNode& Node, const char* Name) {
  int64_t V = GetIntAttribute(Node, Name, 0);
  return V >= 0 && V <= 32 ? static_cast<uint8_t>(V) : 0;
}
// This takes the larger width outright. Callers pass a needed width computed from the values, so
// any wider kept width still holds them.
uint32_t KeptOrNeededBits(uint32_t Kept, uint32_t Needed) { return Kept >= Needed ? Kept : Needed; }

TSWFMatrixRec ReadMatrixKeepingBits(TBitsEngine& BE, TSWFMatrixBits& Bits) {
  TSWFMatrixRec M;
  // Cleared first, so a matrix without scale or skew leaves those widths at 0.
  Bits = {};
  M.HasScale = BE.ReadBit();
  if (M.HasScale) {
    Bits.Scale = static_cast<uint8_t>(BE.ReadBits(5));
    M.ScaleX = BE.ReadSignedBits(Bits.Scale);
    M.ScaleY = BE.ReadSignedBits(Bits.Scale);
  }
  M.HasSkew = BE.ReadBit();
  if (M.HasSkew) {
    Bits.Skew = static_cast<uint8_t>(BE.ReadBits(5));
    // Skew is stored Y before X, and WriteMatrixKeepingBits writes it in the same order.
    M.SkewY = BE.ReadSignedBits(Bits.Skew);
    M.SkewX = BE.ReadSignedBits(Bits.Skew);
  }
  Bits.Translate = static_cast<uint8_t>(BE.ReadBits(5));
  M.TranslateX = BE.ReadSignedBits(Bits.Translate);
  M.TranslateY = BE.ReadSignedBits(Bits.Translate);
  BE.FlushBits(false);
  return M;
}

void WriteSignedPair(TBitsEngine& BE, uint32_t Kept, int32_t A, int32_t B, const char* What) {
  uint32_t N = SignedBitsFor(Kept, {A, B});
  // The width goes into a 5-bit count, so a width above MaxFieldBits5 is rejected before any part
  // of this pair is written.
  CheckFieldWidth(N, MaxFieldBits5, What);
  BE.WriteBits(N, 5);
  BE.WriteSignedBits(A, N);
  BE.WriteSignedBits(B, N);
}

void WriteMatrixKeepingBits(TBitsEngine& BE, const TSWFMatrixRec& M, const TSWFMatrixBits& Bits) {
  BE.WriteBit(M.HasScale);
  if (M.HasScale) WriteSignedPair(BE, Bits.Scale, M.ScaleX, M.ScaleY, "A matrix scale");
  BE.WriteBit(M.HasSkew);
  if (M.HasSkew) WriteSignedPair(BE, Bits.Skew, M.SkewY, M.SkewX, "A matrix skew");
  WriteSignedPair(BE, Bits.Translate, M.TranslateX, M.TranslateY, "A matrix translation");
  BE.FlushBits(true);
}

void ReadRectKeepingBits(TBitsEngine& BE, TSWFRect& R, uint8_t& Bits) {
  Bits = static_cast<uint8_t>(BE.ReadBits(5));
  R.XMin = BE.ReadSignedBits(Bits);
  R.XMax = BE.ReadSignedBits(Bits);
  R.YMin = BE.ReadSignedBits(Bits);
  R.YMax = BE.ReadSignedBits(Bits);
  BE.FlushBits(false);
}

uint32_t UsedRectBits(const TSWFRect& R, uint32_t Bits) {
  return SignedBitsFor(Bits, {R.XMin, R.XMax, R.YMin, R.YMax});
}

void WriteRectKeepingBits(TBitsEngine& BE, const TSWFRect& R, uint8_t Bits) {
  uint32_t N = UsedRectBits(R, Bits);
  CheckFieldWidth(N, MaxFieldBits5, "A rectangle");
  BE.WriteBits(N, 5);
  BE.WriteSignedBits(R.XMin, N);
  BE.WriteSignedBits(R.XMax, N);
  BE.WriteSignedBits(R.YMin, N);
  BE.WriteSignedBits(R.YMax, N);
  BE.FlushBits(true);
}

void WriteXMLRectKeepingBits(TXMLNode& Node, const TSWFRect& R, uint8_t Bits, const std::string& Prefix,
                             const char* BitsName) {
  WriteXMLRect(Node, R.GetRect(), Prefix);
  // The attribute appears only when the width a write would use differs from the minimal width.
  SetBitsAttribute(Node, BitsName, UsedRectBits(R, Bits), UsedRectBits(R, 0));
}

void ReadXMLRectKeepingBits(const TXMLNode& Node, TSWFRect& R, uint8_t& Bits, const std::string& Prefix,
                            const char* BitsName) {
  // TRect's Left, Top, Right and Bottom map to XMin, YMin, XMax and YMax.
  TRect T = ReadXMLRect(Node, Prefix);
  R.XMin = T.Left;
  R.YMin = T.Top;
  R.XMax = T.Right;
  R.YMax = T.Bottom;
  Bits = GetBitsAttribute(Node, BitsName);
}

void WriteXMLMatrixKeepingBits(TXMLNode& Node, const TSWFMatrixRec& M, const TSWFMatrixBits& Bits, const char* Name) {
  WriteXMLMatrix(Node, M, Name);
  // Relies on WriteXMLMatrix appending the matrix element as the last child, because the width
  // attributes go on that element.
  TXMLNode E = Node.last_child();
  if (M.HasScale) {
    SetBitsAttribute(E, "ScaleBits", SignedBitsFor(Bits.Scale, {M.ScaleX, M.ScaleY}),
                     MinimalSignedBits({M.ScaleX, M.ScaleY}));
  }
  if (M.HasSkew) {
    SetBitsAttribute(E, "SkewBits", SignedBitsFor(Bits.Skew, {M.SkewX, M.SkewY}),
                     MinimalSignedBits({M.SkewX, M.SkewY}));
  }
  SetBitsAttribute(E, "TranslateBits", SignedBitsFor(Bits.Translate, {M.TranslateX, M.TranslateY}),
                   MinimalSignedBits({M.TranslateX, M.TranslateY}));
}

TSWFMatrixRec ReadXMLMatrixKeepingBits(const TXMLNode& Node, const char* Name, TSWFMatrixBits& Bits) {
  Bits = {};
  TXMLNode E = Node.child(Name);
  // Without the element, all three widths stay 0.
  if (E) {
    Bits.Scale = GetBitsAttribute(E, "ScaleBits");
    Bits.Skew = GetBitsAttribute(E, "SkewBits");
    Bits.Translate = GetBitsAttribute(E, "TranslateBits");
  }
  return ReadXMLMatrix(Node, Name);
}
TSWFColorTransformRec ReadColorTransformKeepingBits(TBitsEngine& BE, bool WithAlpha, uint8_t& Bits) {
  TSWFColorTransformRec C;
  C.HasAlpha = WithAlpha;
  C.HasAdd = BE.ReadBit();
  C.HasMult = BE.ReadBit();
  // The add flag comes before the mult flag, but the terms are read mult first. Each term uses
  // this 4-bit width and is stored as int16_t.
  Bits = static_cast<uint8_t>(BE.ReadBits(4));
  auto Term = [&] { return static_cast<int16_t>(BE.ReadSignedBits(Bits)); };
  if (C.HasMult) {
    C.MultR = Term();
    C.MultG = Term();
    C.MultB = Term();
    if (WithAlpha) C.MultA = Term();
  }
  if (C.HasAdd) {
    C.AddR = Term();
    C.AddG = Term();
    C.AddB = Term();
    if (WithAlpha) C.AddA = Term();
  }
  BE.FlushBits(false);
  return C;
}

namespace {
uint32_t NeededColorTransformBits(const TSWFColorTransformRec& C) {
  // Only the groups that are present count, and their alpha terms only when HasAlpha is set. With
  // neither group present, the needed width is 0.
  uint32_t Add = C.HasAdd ? SignedBitCount(MaxAbs4(C.AddR, C.AddG, C.AddB, C.HasAlpha ? C.AddA : 0), 1) : 0;
  uint32_t Mult = C.HasMult ? SignedBitCount(MaxAbs4(C.MultR, C.MultG, C.MultB, C.HasAlpha ? C.MultA : 0), 1) : 0;
  return std::max(Add, Mult);
}
}  // namespace

void WriteColorTransformKeepingBits(TBitsEngine& BE, const TSWFColorTransformRec& C, uint8_t Kept) {
  // For example, kept 12 and needed 9 gives 12, while kept 6 and needed 9 gives 9.
  const uint32_t N = KeptOrNeededBits(Kept, NeededColorTransformBits(C));
  // The width is written into 4 bits, so 15 is the largest possible value.
  if (N > 15) throw ELumivoxError("A colour transform term does not fit in 15 bits");
  BE.WriteBit(C.HasAdd);
  BE.WriteBit(C.HasMult);
  BE.WriteBits(N, 4);
  auto Terms = [&](int32_t R, int32_t G, int32_t B, int32_t A) {
    BE.WriteSignedBits(R, N);
    BE.WriteSignedBits(G, N);
    BE.WriteSignedBits(B, N);
    if (C.HasAlpha) BE.WriteSignedBits(A, N);
  };
  if (C.HasMult) Terms(C.MultR, C.MultG, C.MultB, C.MultA);
  if (C.HasAdd) Terms(C.AddR, C.AddG, C.AddB, C.AddA);
  BE.FlushBits(true);
}

bool HasWideColorTransformBits(const TSWFColorTransformRec& C, uint8_t Kept) {
  const uint32_t Needed = NeededColorTransformBits(C);
  // True only when the kept width is wider than the values need, which is the one case the XML
  // writer must record.
  return KeptOrNeededBits(Kept, Needed) != Needed;
}

void WriteXMLColorTransformKeepingBits(TXMLNode& Node, const TSWFColorTransformRec& C, uint8_t Kept) {
  WriteXMLColorTransform(Node, C);
  if (!HasWideColorTransformBits(C, Kept)) return;
  TXMLNode E = Node.last_child();
  SetIntAttribute(E, "Bits", Kept);
}

uint8_t ReadXMLColorTransformBits(const TXMLNode& Node) {
  const int64_t V = GetIntAttribute(Node.child("ColorTransform"), "Bits", 0);
  // Widths above 15 cannot be written, so they read as 0, the same as a missing attribute.
  return V >= 0 && V <= 15 ? static_cast<uint8_t>(V) : 0;
}
}  // namespace lumivox
