/*
 * Implements the setters and converters of the basic SWF records and the free helpers for bit
 * widths and fixed-point numbers. Rectangle setters re-sort an axis after each change, so a
 * minimum never ends above its maximum. Matrix setters store 16.16 fixed values and raise their
 * Has flags, and colour-transform setters clamp each term and raise its flags. GetRec and SetRec
 * move a whole record to and from the plain Rec structs, and SetRecAsRead is the unclamped path.
 */
#include "swf/records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace lumivox {

// Setting XMin to 50 while XMax is 10 leaves XMin at 10 and XMax at 50.
void TSWFRect::NormalizeX() {
  if (XMax < XMin) std::swap(XMin, XMax);
}
void TSWFRect::NormalizeY() {
  if (YMax < YMin) std::swap(YMin, YMax);
}

void TSWFRect::SetRect(const TRect& R) {
  XMin = R.Left;
  YMin = R.Top;
  XMax = R.Right;
  YMax = R.Bottom;
  NormalizeX();
  NormalizeY();
}

TRect TSWFRect::GetRect() const { return {XMin, YMin, XMax, YMax}; }

// Left carries XMin, Top XMax, Right YMin and Bottom YMax, unlike SetRect.
void TSWFRect::SetSWFOrderRect(const TRect& R) {
  XMin = R.Left;
  XMax = R.Top;
  YMin = R.Right;
  YMax = R.Bottom;
  NormalizeX();
  NormalizeY();
}

TRect TSWFRect::GetSWFOrderRect() const { return {XMin, XMax, YMin, YMax}; }

void TSWFRect::SetXMin(int32_t V) {
  XMin = V;
  NormalizeX();
}
void TSWFRect::SetXMax(int32_t V) {
  XMax = V;
  NormalizeX();
}
void TSWFRect::SetYMin(int32_t V) {
  YMin = V;
  NormalizeY();
}
void TSWFRect::SetYMax(int32_t V) {
  YMax = V;
  NormalizeY();
}

void TSWFRGB::SetRGB(const TSWFRGBRec& Value) {
  R = Value.R;
  G = Value.G;
  B = Value.B;
}

void TSWFRGB::Assign(const TSWFRGB& Source) { SetRGB(Source.GetRGB()); }

// Sets A to 255 but leaves HasAlpha as it was, because SetA only ever turns the flag on.
void TSWFRGBA::SetRGB(const TSWFRGBRec& Value) {
  TSWFRGB::SetRGB(Value);
  SetA(255);
}

void TSWFRGBA::Assign(const TSWFRGB& Source) {
  // Copies alpha only when the source really is an RGBA; a plain RGB source makes the colour
  // opaque.
  if (auto* Full = dynamic_cast<const TSWFRGBA*>(&Source)) {
    SetRGBA(Full->GetRGBA());
    return;
  }
  SetRGB(Source.GetRGB());
}

void TSWFRGBA::SetRGBA(const TSWFRGBARec& Value) {
  TSWFRGB::SetRGB({Value.R, Value.G, Value.B});
  SetA(Value.A);
}

// Any A below 255 raises HasAlpha, and nothing here lowers it; only SetHasAlpha(false) clears it
// and forces A back to 255.
void TSWFRGBA::SetA(uint8_t Value) {
  A = Value;
  if (Value < 255) HasAlpha = true;
}

void TSWFRGBA::SetHasAlpha(bool Value) {
  HasAlpha = Value;
  if (!Value) A = 255;
}

void TSWFMatrix::SetScaleX(float V) {
  ScaleX = SingleToFixed(V);
  HasScale = true;
}
void TSWFMatrix::SetScaleY(float V) {
  ScaleY = SingleToFixed(V);
  HasScale = true;
}
void TSWFMatrix::SetSkewX(float V) {
  SkewX = SingleToFixed(V);
  HasSkew = true;
}
void TSWFMatrix::SetSkewY(float V) {
  SkewY = SingleToFixed(V);
  HasSkew = true;
}
void TSWFMatrix::SetScale(float X, float Y) {
  SetScaleX(X);
  SetScaleY(Y);
}
void TSWFMatrix::SetSkew(float X, float Y) {
  SetSkewX(X);
  SetSkewY(Y);
}
void TSWFMatrix::SetTranslate(int32_t X, int32_t Y) {
  TranslateX = X;
  TranslateY = Y;
}
float TSWFMatrix::GetScaleX() const { return FixedToSingle(ScaleX); }
float TSWFMatrix::GetScaleY() const { return FixedToSingle(ScaleY); }
float TSWFMatrix::GetSkewX() const { return FixedToSingle(SkewX); }
float TSWFMatrix::GetSkewY() const { return FixedToSingle(SkewY); }

// Composes a rotation with the scale and skew the matrix already holds, treating absent parts as
// identity. For 90 degrees on a fresh matrix, cos is about 0 and sin is 1, so both scales become
// 0, SkewY becomes -65536 and SkewX 65536. Both Has flags end up true and the translation is
// untouched.
void TSWFMatrix::SetRotate(float Angle) {
  double Theta = Angle * std::numbers::pi / 180.0;
  double C = std::cos(Theta), S = std::sin(Theta);
  double Sx = HasScale ? GetScaleX() : 1.0, Sy = HasScale ? GetScaleY() : 1.0;
  double Kx = HasSkew ? GetSkewX() : 0.0, Ky = HasSkew ? GetSkewY() : 0.0;
  SetScaleX(static_cast<float>(C * Sx + S * Ky));
  SetSkewY(static_cast<float>(-S * Sx + C * Ky));
  SetSkewX(static_cast<float>(C * Kx + S * Sy));
  SetScaleY(static_cast<float>(-S * Kx + C * Sy));
}

TSWFMatrixRec TSWFMatrix::GetRec() const {
  return {HasScale, HasSkew, ScaleX, ScaleY, SkewX, SkewY, TranslateX, TranslateY};
}

void TSWFMatrix::SetRec(const TSWFMatrixRec& R) {
  HasScale = R.HasScale;
  HasSkew = R.HasSkew;
  ScaleX = R.ScaleX;
  ScaleY = R.ScaleY;
  SkewX = R.SkewX;
  SkewY = R.SkewY;
  TranslateX = R.TranslateX;
  TranslateY = R.TranslateY;
}

namespace {
// Add terms stay within -255..255 and multipliers within 0..256.
int32_t ClampAdd(int32_t V) { return std::clamp(V, -255, 255); }
int32_t ClampMult(int32_t V) { return std::clamp(V, 0, 256); }
}  // namespace

void TSWFColorTransform::SetAddR(int32_t V) {
  AddR = ClampAdd(V);
  HasAdd = true;
}
void TSWFColorTransform::SetAddG(int32_t V) {
  AddG = ClampAdd(V);
  HasAdd = true;
}
void TSWFColorTransform::SetAddB(int32_t V) {
  AddB = ClampAdd(V);
  HasAdd = true;
}
// Only the alpha setters raise HasAlpha, so a transform set through R, G and B alone stays
// three-channel.
void TSWFColorTransform::SetAddA(int32_t V) {
  AddA = ClampAdd(V);
  HasAdd = true;
  HasAlpha = true;
}
void TSWFColorTransform::SetMultR(int32_t V) {
  MultR = ClampMult(V);
  HasMult = true;
}
void TSWFColorTransform::SetMultG(int32_t V) {
  MultG = ClampMult(V);
  HasMult = true;
}
void TSWFColorTransform::SetMultB(int32_t V) {
  MultB = ClampMult(V);
  HasMult = true;
}
void TSWFColorTransform::SetMultA(int32_t V) {
  MultA = ClampMult(V);
  HasMult = true;
  HasAlpha = true;
}

// Terms behind a clear flag stay at the Rec default of 0, and the alpha terms also need HasAlpha.
TSWFColorTransformRec TSWFColorTransform::GetRec() const {
  TSWFColorTransformRec R;
  R.HasAlpha = HasAlpha;
  R.HasAdd = HasAdd;
  if (HasAdd) {
    R.AddR = static_cast<int16_t>(AddR);
    R.AddG = static_cast<int16_t>(AddG);
    R.AddB = static_cast<int16_t>(AddB);
    if (HasAlpha) R.AddA = static_cast<int16_t>(AddA);
  }
  R.HasMult = HasMult;
  if (HasMult) {
    R.MultR = static_cast<int16_t>(MultR);
    R.MultG = static_cast<int16_t>(MultG);
    R.MultB = static_cast<int16_t>(MultB);
    if (HasAlpha) R.MultA = static_cast<int16_t>(MultA);
  }
  return R;
}

// Goes through the clamping setters, so MultR 300 is stored as 256. When a flag is clear, the old
// terms stay in the fields but GetRec ignores them.
void TSWFColorTransform::SetRec(const TSWFColorTransformRec& R) {
  HasAlpha = R.HasAlpha;
  if (R.HasAdd) {
    SetAddR(R.AddR);
    SetAddG(R.AddG);
    SetAddB(R.AddB);
    if (R.HasAlpha) SetAddA(R.AddA);
  } else {
    HasAdd = false;
  }
  if (R.HasMult) {
    SetMultR(R.MultR);
    SetMultG(R.MultG);
    SetMultB(R.MultB);
    if (R.HasAlpha) SetMultA(R.MultA);
  } else {
    HasMult = false;
  }
}

void TSWFColorTransform::SetRecAsRead(const TSWFColorTransformRec& R) {
  HasAlpha = R.HasAlpha;
  HasAdd = R.HasAdd;
  HasMult = R.HasMult;
  AddR = R.AddR;
  AddG = R.AddG;
  AddB = R.AddB;
  AddA = R.AddA;
  MultR = R.MultR;
  MultG = R.MultG;
  MultB = R.MultB;
  MultA = R.MultA;
}

// Counts the bits up to the highest set one: 5 gives 3 and 0 gives 0.
uint32_t UnsignedBitCount(uint32_t Value) {
  uint32_t N = 0;
  while (N < 32 && (Value >> N) != 0) ++N;
  return N;
}

// Adds Extra to the width of the magnitude: -5 and 5 both give 3 + 1 = 4, and zero needs no bits.
uint32_t SignedBitCount(int32_t Value, uint32_t Extra) {
  if (Value == 0) return 0;
  uint32_t Abs = Value < 0 ? 0u - static_cast<uint32_t>(Value) : static_cast<uint32_t>(Value);
  return UnsignedBitCount(Abs) + Extra;
}

namespace {
// Negating in unsigned arithmetic gives INT32_MIN the magnitude 0x80000000 without signed
// overflow.
uint32_t AbsU(int32_t V) { return V < 0 ? 0u - static_cast<uint32_t>(V) : static_cast<uint32_t>(V); }
}  // namespace

// That magnitude does not fit in int32_t, so it is reported as INT32_MAX.
int32_t MaxAbs2(int32_t A, int32_t B) {
  uint32_t M = std::max(AbsU(A), AbsU(B));
  return M > 0x7FFFFFFFu ? INT32_MAX : static_cast<int32_t>(M);
}

int32_t MaxAbs4(int32_t A, int32_t B, int32_t C, int32_t D) {
  uint32_t M = std::max({AbsU(A), AbsU(B), AbsU(C), AbsU(D)});
  return M > 0x7FFFFFFFu ? INT32_MAX : static_cast<int32_t>(M);
}

// Bits count from 1 at the lowest, so IsBitSet(4, 3) is true; numbers outside 1..16 give false.
bool IsBitSet(uint16_t Value, int BitNo) { return BitNo >= 1 && BitNo <= 16 && ((Value >> (BitNo - 1)) & 1); }

// 16.16 fixed: 98304 (0x18000) gives 1.5.
float FixedToSingle(int32_t Value) { return static_cast<float>(Value / 65536.0); }

// Truncates toward zero and saturates: 1.5 gives 98304 and 40000.0 gives INT32_MAX. NaN fails the
// first comparison and gives INT32_MIN.
int32_t SingleToFixed(float Value) {
  double V = std::trunc(static_cast<double>(Value) * 65536.0);
  if (!(V >= INT32_MIN)) return INT32_MIN;  // also NaN
  if (V > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(V);
}

// 8.8 fixed, with the high byte as the whole part and the low byte as 256ths: 0x0180 gives 1.5.
float Fixed8ToSingle(uint16_t Value) { return static_cast<float>((Value >> 8) + (Value & 0xFF) / 256.0); }

// 1.5 gives 256 + 128 = 0x0180, and -1.5 gives -256 - 128, stored as 0xFE80. A fraction that
// rounds to 256, as for 1.999, carries into the whole part and yields 2.0.
uint16_t SingleToFixed8(float Value) {
  double IntPart = std::trunc(static_cast<double>(Value));
  double Frac = std::nearbyint((static_cast<double>(Value) - IntPart) * 256.0);
  if (!std::isfinite(IntPart)) return 0;
  int64_t Whole = static_cast<int64_t>(std::clamp(IntPart, -1.0e9, 1.0e9));
  return static_cast<uint16_t>(Whole * 256 + static_cast<int64_t>(Frac));
}

TSWFRGBRec MakeSWFRGB(uint8_t R, uint8_t G, uint8_t B) { return {R, G, B}; }
TSWFRGBARec MakeSWFRGBA(uint8_t R, uint8_t G, uint8_t B, uint8_t A) { return {R, G, B, A}; }

// The low byte is red: 0x00336699 gives R 0x99, G 0x66 and B 0x33. High bytes other than 0xFF are
// ignored.
TSWFRGBRec ColorToSWFRGB(uint32_t Color) {
  if ((Color >> 24) == 0xFF) Color = 0;  // system colours have no meaning off the desktop
  return {static_cast<uint8_t>(Color), static_cast<uint8_t>(Color >> 8), static_cast<uint8_t>(Color >> 16)};
}

TSWFRGBARec ColorToSWFRGBA(uint32_t Color, uint8_t Alpha) { return SWFRGBToRGBA(ColorToSWFRGB(Color), Alpha); }
TSWFRGBARec SWFRGBToRGBA(const TSWFRGBRec& RGB, uint8_t Alpha) { return {RGB.R, RGB.G, RGB.B, Alpha}; }
TSWFRGBRec SWFRGBAToRGB(const TSWFRGBARec& RGBA) { return {RGBA.R, RGBA.G, RGBA.B}; }

TRect NormalizeRect(const TRect& R) {
  return {std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right),
          std::max(R.Top, R.Bottom)};
}

// Normalizes, then writes XMin, XMax, YMin and YMax into Left, Top, Right and Bottom, scaling by
// 20 twips per pixel when asked: {10, 5, 0, 0} gives {0, 200, 0, 100}.
TRect RectToSWFOrder(const TRect& R, bool PixelsToTwips) {
  TRect N = NormalizeRect(R);
  int32_t F = PixelsToTwips ? 20 : 1;
  return {N.Left * F, N.Right * F, N.Top * F, N.Bottom * F};
}

TSWFMatrixRec MakeSWFMatrix(bool HasScale, bool HasSkew, int32_t ScaleX, int32_t ScaleY, int32_t SkewX,
                            int32_t SkewY, int32_t TranslateX, int32_t TranslateY) {
  return {HasScale, HasSkew, ScaleX, ScaleY, SkewX, SkewY, TranslateX, TranslateY};
}

// Power form A T^3 + B T^2 + C T + P0, so T 0 gives P0 and T 1 gives P3. With control values 0, 1,
// 2 and 3 it is linear, and T 0.5 gives 1.5.
double CubicBezierPoint(double P0, double P1, double P2, double P3, double T) {
  double C = 3 * (P1 - P0);
  double B = 3 * (P2 - P1) - C;
  double A = P3 - P0 - C - B;
  return P0 + T * C + T * T * B + T * T * T * A;
}

}  // namespace lumivox
