/*
 * Declares plain Rec structs that carry SWF records by value, and classes that wrap them with
 * setters keeping their rules: sorted rectangle bounds, alpha flags, fixed-point matrix terms and
 * clamped colour-transform terms. The free functions convert between pixels and twips, Windows
 * colours, fixed-point formats and bit widths, as writing these records needs.
 */
#pragma once
// The basic SWF records: rectangles, colours, matrices and colour transforms.
#include <cstdint>

namespace lumivox {

// An ordinary rectangle (Left, Top, Right, Bottom); the SWF layer also uses it
// to carry XMin, XMax, YMin, YMax "in stream order" where noted.
struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TRect&) const = default;
};

struct TPoint {
  int32_t X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TSWFRGBRec {
  uint8_t R = 0, G = 0, B = 0;
  bool operator==(const TSWFRGBRec&) const = default;
};

struct TSWFRGBARec {
  uint8_t R = 0, G = 0, B = 0, A = 0;
  bool operator==(const TSWFRGBARec&) const = default;
  // Red goes into the low byte and alpha into the high byte: {0x11, 0x22, 0x33, 0x44} gives
  // 0x44332211.
  uint32_t AsDWord() const { return R | (G << 8) | (B << 16) | (static_cast<uint32_t>(A) << 24); }
};

struct TSWFMatrixRec {
  bool HasScale = false, HasSkew = false;
  int32_t ScaleX = 0, ScaleY = 0, SkewX = 0, SkewY = 0;  // 16.16 fixed
  int32_t TranslateX = 0, TranslateY = 0;                // twips
  bool operator==(const TSWFMatrixRec&) const = default;
};

struct TSWFColorTransformRec {
  int16_t AddR = 0, AddG = 0, AddB = 0, AddA = 0;
  int16_t MultR = 0, MultG = 0, MultB = 0, MultA = 0;
  // Each Has flag says whether its group of terms is present; terms behind a clear flag carry no
  // meaning.
  bool HasAdd = false, HasMult = false, HasAlpha = false;
  bool operator==(const TSWFColorTransformRec&) const = default;
};

class TSWFRect {
public:
  // Writing these public fields directly bypasses the sorting setters and can leave a minimum
  // above its maximum.
  int32_t XMin = 0, XMax = 0, YMin = 0, YMax = 0;

  void SetRect(const TRect& R);
  TRect GetRect() const;
  void SetSWFOrderRect(const TRect& R);  // XMin, XMax, YMin, YMax in Left, Top, Right, Bottom
  TRect GetSWFOrderRect() const;
  void SetXMin(int32_t V);
  void SetXMax(int32_t V);
  void SetYMin(int32_t V);
  void SetYMax(int32_t V);
  // Width and height are non-negative only while the sorting rule has held.
  int32_t GetWidth() const { return XMax - XMin; }
  int32_t GetHeight() const { return YMax - YMin; }
  void Assign(const TSWFRect& Source) { *this = Source; }

private:
  void NormalizeX();
  void NormalizeY();
};

class TSWFRGB {
public:
  uint8_t R = 0, G = 0, B = 0;

  TSWFRGB() = default;
  // Virtual because TSWFRGBA overrides SetRGB and Assign, so a caller holding a TSWFRGB reference
  // reaches the alpha-aware versions.
  virtual ~TSWFRGB() = default;
  TSWFRGB(const TSWFRGB&) = default;
  TSWFRGB& operator=(const TSWFRGB&) = default;

  virtual void SetRGB(const TSWFRGBRec& Value);
  virtual void Assign(const TSWFRGB& Source);
  TSWFRGBRec GetRGB() const { return {R, G, B}; }
};

class TSWFRGBA : public TSWFRGB {
public:
  uint8_t A = 255;
  bool HasAlpha = false;

  TSWFRGBA() = default;
  // With alpha the colour starts fully transparent, with A 0 and HasAlpha true; without it, the
  // colour is opaque.
  explicit TSWFRGBA(bool WithAlpha) : A(WithAlpha ? 0 : 255), HasAlpha(WithAlpha) {}

  void SetRGB(const TSWFRGBRec& Value) override;
  void Assign(const TSWFRGB& Source) override;
  void SetRGBA(const TSWFRGBARec& Value);
  TSWFRGBARec GetRGBA() const { return {R, G, B, A}; }
  void SetA(uint8_t Value);
  void SetHasAlpha(bool Value);
};

class TSWFMatrix {
public:
  bool HasScale = false, HasSkew = false;
  // The float getters and setters convert these terms through FixedToSingle and SingleToFixed.
  int32_t ScaleX = 0, ScaleY = 0, SkewX = 0, SkewY = 0;
  int32_t TranslateX = 0, TranslateY = 0;

  void SetScaleX(float V);
  void SetScaleY(float V);
  void SetSkewX(float V);
  void SetSkewY(float V);
  void SetScale(float X, float Y);
  void SetSkew(float X, float Y);
  void SetTranslate(int32_t X, int32_t Y);
  float GetScaleX() const;
  float GetScaleY() const;
  float GetSkewX() const;
  float GetSkewY() const;
  void SetRotate(float Angle);
  TSWFMatrixRec GetRec() const;
  void SetRec(const TSWFMatrixRec& R);
  void Assign(const TSWFMatrix& Source) { *this = Source; }
};

class TSWFColorTransform {
public:
  int32_t AddR = 0, AddG = 0, AddB = 0, AddA = 0;
  int32_t MultR = 0, MultG = 0, MultB = 0, MultA = 0;
  bool HasAdd = false, HasMult = false, HasAlpha = false;

  void SetAddR(int32_t V);
  void SetAddG(int32_t V);
  void SetAddB(int32_t V);
  void SetAddA(int32_t V);
  void SetMultR(int32_t V);
  void SetMultG(int32_t V);
  void SetMultB(int32_t V);
  void SetMultA(int32_t V);
  TSWFColorTransformRec GetRec() const;
  void SetRec(const TSWFColorTransformRec& R);
  // Every term as it stands, without the setters' clamping: files use factors
  // such as 512 that must survive a rewrite.
  void SetRecAsRead(const TSWFColorTransformRec& R);
  // Copies through GetRec and SetRec, so out-of-range terms are clamped and terms behind clear
  // flags are not copied.
  void Assign(const TSWFColorTransform& Source) { SetRec(Source.GetRec()); }
};

// Free functions of the basic records.
uint32_t UnsignedBitCount(uint32_t Value);
// Extra defaults to one sign bit.
uint32_t SignedBitCount(int32_t Value, uint32_t Extra = 1);
int32_t MaxAbs2(int32_t A, int32_t B);
int32_t MaxAbs4(int32_t A, int32_t B, int32_t C, int32_t D);
bool IsBitSet(uint16_t Value, int BitNo);
float FixedToSingle(int32_t Value);
int32_t SingleToFixed(float Value);
float Fixed8ToSingle(uint16_t Value);
uint16_t SingleToFixed8(float Value);
TSWFRGBRec MakeSWFRGB(uint8_t R, uint8_t G, uint8_t B);
TSWFRGBARec MakeSWFRGBA(uint8_t R, uint8_t G, uint8_t B, uint8_t A);
// Windows colour value 0x00BBGGRR; system colours (high byte 0xFF) resolve to black here.
TSWFRGBRec ColorToSWFRGB(uint32_t Color);
TSWFRGBARec ColorToSWFRGBA(uint32_t Color, uint8_t Alpha);
TSWFRGBARec SWFRGBToRGBA(const TSWFRGBRec& RGB, uint8_t Alpha);
TSWFRGBRec SWFRGBAToRGB(const TSWFRGBARec& RGBA);
TRect NormalizeRect(const TRect& R);
// The result is in stream order, not an ordinary rectangle.
TRect RectToSWFOrder(const TRect& R, bool PixelsToTwips);
TSWFMatrixRec MakeSWFMatrix(bool HasScale, bool HasSkew, int32_t ScaleX, int32_t ScaleY, int32_t SkewX,
                            int32_t SkewY, int32_t TranslateX, int32_t TranslateY);
double CubicBezierPoint(double P0, double P1, double P2, double P3, double T);

}  // namespace lumivox
