#pragma once
// The device context a metafile is played on: mapping mode, window and
// viewport, world transform, saved states, current position, the object
// table with the stock objects, the path bracket and the clipping area as a
// list of masks to intersect. It keeps the state up to date record by record
// and builds the geometry of drawing records in device pixels of a 96 dpi
// reference device.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "movie/metafile/emf_path.h"
#include "movie/metafile/emf_reader.h"
#include "movie/flash_font.h"

namespace lumivox {

class TBMPReader;
class TFlashImage;

// Objects of the metafile's handle table and the stock objects.
class TGDIHandleInfo {
 public:
  enum : uint8_t { KindPen = 0, KindBrush = 1, KindFont = 2, KindMonoBrush = 3, KindDibBrush = 4 };
  explicit TGDIHandleInfo(uint8_t AKind) : Kind(AKind) {}
  virtual ~TGDIHandleInfo() = default;
  const uint8_t Kind;
};

class TGDIHandlePen : public TGDIHandleInfo {
 public:
  TGDIHandlePen() : TGDIHandleInfo(KindPen) {}
  uint32_t Style = 0;  // pen style and 7; PS_INSIDEFRAME and above count as solid
  double Width = 1;    // device pixels, at least 1
  uint32_t Color = 0;
  std::vector<uint32_t> Dashes;  // user style, logical units
};

class TGDIHandleBrush : public TGDIHandleInfo {
 public:
  explicit TGDIHandleBrush(uint8_t AKind = KindBrush) : TGDIHandleInfo(AKind) {}
  uint32_t Style = 0, Color = 0, Hatch = 0;
  // Mono and DIB pattern brushes: the pattern, and its image once made.
  std::shared_ptr<TBMPReader> Pattern;
  TFlashImage* Image = nullptr;
};

class TGDIHandleFont : public TGDIHandleInfo {
 public:
  TGDIHandleFont() : TGDIHandleInfo(KindFont) {}
  TLogFont LogFont;
  std::u16string FaceName;
};

// One mask of the clipping area: the union of its parts, or everything but
// them when Inverse.
struct TClipMask {
  std::vector<TEMFPath> Parts;
  bool Inverse = false;
};
using TClipList = std::vector<std::shared_ptr<const TClipMask>>;

namespace gdi {
inline constexpr int MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
                     MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8;
inline constexpr int ALTERNATE = 1, WINDING = 2;
inline constexpr int AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2;
inline constexpr int GM_COMPATIBLE = 1, GM_ADVANCED = 2;
inline constexpr uint32_t PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                          PS_USERSTYLE = 7;
inline constexpr uint32_t BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2, BS_PATTERN = 3, BS_DIBPATTERN = 5;
inline constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;
}  // namespace gdi

struct TDCState {
  int MapMode = gdi::MM_TEXT;
  TPointF WindowOrg{0, 0}, WindowExt{1, 1}, ViewportOrg{0, 0}, ViewportExt{1, 1};
  TXForm World;
  int GraphicsMode = gdi::GM_COMPATIBLE;
  TPointF Position;  // logical
  int PolyFillMode = gdi::ALTERNATE;
  int ArcDirection = gdi::AD_COUNTERCLOCKWISE;
  uint32_t TextAlign = 0;
  uint32_t TextColor = 0, BkColor = 0xFFFFFF;
  int BkMode = 2;  // OPAQUE
  int ROP2 = 13;   // R2_COPYPEN
  float MiterLimit = 10;
  // Selected objects stay alive while selected, even when deleted.
  std::shared_ptr<const TGDIHandleInfo> Pen, Brush, Font;
  TClipList Clip;
};

class TEMFDeviceContext {
 public:
  TEMFDeviceContext();

  TDCState State;

  // Starts a metafile: its header sets the handle table's size and the
  // device's resolution (96 dpi when the header gives no usable one).
  void Begin(const TEMFHeader& Header);
  // Pixels per millimetre of the reference device.
  double PixelsPerMMX() const { return PxPerMMX; }
  double PixelsPerMMY() const { return PxPerMMY; }

  // Applies what a record changes in the state. Answers false for records
  // it does not know as state records.
  bool Apply(const TEMFRecord& R);

  // --- Mapping
  TPointF LPtoDP(TPointF P) const;
  TPointF LPtoDP(TPoint P) const { return LPtoDP(TPointF{double(P.X), double(P.Y)}); }
  // A length along x (or y) in device pixels.
  double MapWidth(double W) const;
  double MapHeight(double H) const;
  // The determinant of the logical-to-device mapping (negative: mirrored).
  double Determinant() const;
  const TXForm& WorldTransform() const { return State.World; }

  // --- Objects
  const TGDIHandleInfo* Object(uint32_t Index) const;
  size_t ObjectCount() const { return Objects.size(); }
  const TGDIHandlePen* Pen() const { return static_cast<const TGDIHandlePen*>(State.Pen.get()); }
  const TGDIHandleBrush* Brush() const { return static_cast<const TGDIHandleBrush*>(State.Brush.get()); }
  const TGDIHandleFont* Font() const { return static_cast<const TGDIHandleFont*>(State.Font.get()); }
  // The brush an entry or stock object stands for (for FILLRGN).
  std::shared_ptr<const TGDIHandleInfo> ObjectRef(uint32_t Index) const;

  // --- Path bracket
  bool InPath() const { return PathOpen; }
  // The closed path (after ENDPATH), or null.
  const TEMFPath* Path() const { return PathClosed ? &CurrentPath : nullptr; }
  // The path was filled or stroked: it is used up.
  void DropPath() {
    CurrentPath = {};
    PathClosed = false;
  }
  // Where geometry of a record goes: the open path, or Out.
  TEMFPath& Target(TEMFPath& Out) { return PathOpen ? CurrentPath : Out; }

  // --- Geometry of the drawing records, appended to Out (in device pixels).
  // Each answers false when the record draws nothing.
  void AddPolyline(TEMFPath& Out, std::span<const TPoint> Points, bool Close);
  // From the current position through the points; the position moves to the last.
  void AddPolylineTo(TEMFPath& Out, std::span<const TPoint> Points);
  void AddPolyBezier(TEMFPath& Out, std::span<const TPoint> Points, bool FromPosition);
  void AddLineTo(TEMFPath& Out, TPoint P);
  void AddRectangle(TEMFPath& Out, const TRect& R);
  void AddRoundRect(TEMFPath& Out, const TRect& R, int32_t CornerW, int32_t CornerH);
  void AddEllipse(TEMFPath& Out, const TRect& R);
  // ARC, ARCTO, CHORD and PIE: Kind is the record type.
  void AddArc(TEMFPath& Out, uint32_t Kind, const TRect& Box, TPoint Start, TPoint End);
  void AddAngleArc(TEMFPath& Out, TPoint Centre, uint32_t Radius, float StartAngle, float Sweep);
  void AddPolyDraw(TEMFPath& Out, std::span<const TPoint> Points, std::span<const uint8_t> Types);
  // A rectangle in device pixels (regions).
  static void AddDeviceRect(TEMFPath& Out, const TRect& R);

  // Number of SaveDC levels in force.
  size_t SavedLevels() const { return Saved.size(); }

 private:
  std::vector<std::shared_ptr<const TGDIHandleInfo>> Objects;  // index 0 stays empty
  std::vector<TDCState> Saved;
  TEMFPath CurrentPath;
  bool PathOpen = false, PathClosed = false;
  double PxPerMMX = 96 / 25.4, PxPerMMY = 96 / 25.4;

  void SetMapMode(int Mode);
  // Window-to-viewport factors of the mapping mode in force.
  void Factors(double& SX, double& SY) const;
  TPointF World(TPointF P) const;
  void SelectObject(uint32_t Index);
  void DeleteObject(uint32_t Index);
  void Store(uint32_t Index, std::shared_ptr<const TGDIHandleInfo> Obj);
  void RestoreDC(int32_t Level);
  void SetClip(const TEMFPath& Area, int Mode, bool Logical);
  void ArcPoints(TEMFPath& Out, TPointF C, double RX, double RY, double A0, double Sweep, bool MoveFirst);
  void ModifyWorld(const TXForm& X, uint32_t Mode);
  void AddLogicalCorners(TEMFPath& Out, const TRect& R);
};

// The stock object of a SELECTOBJECT index with the high bit set; null for
// numbers that are no stock object.
std::shared_ptr<const TGDIHandleInfo> StockObject(uint32_t Index);

}  // namespace lumivox
