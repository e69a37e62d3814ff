// The device context of metafile playback.
#include "movie/metafile/emf_device_context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "movie/media/bmp_reader.h"

namespace lumivox {

namespace {

// A mono brush is drawn from one bit a pixel. A deeper bitmap in its record
// is reduced to two colours as GDI would: light pixels set, dark ones clear.
std::unique_ptr<TBMPReader> MonochromeOf(std::unique_ptr<TBMPReader> Source) {
  // A null bitmap, or one of 8 bits a pixel or fewer, is returned as it is; only deeper bitmaps
  // are reduced. Palette index 0 is black and 1 is white, so a set bit draws white.
  if (!Source || Source->BitCount() <= 8) return Source;
  auto Mono = std::make_unique<TBMPReader>();
  Mono->SetSize(Source->Width(), Source->Height(), 1);
  Mono->Palette()[0] = TRGBQuad{0, 0, 0, 255};
  Mono->Palette()[1] = TRGBQuad{255, 255, 255, 255};
  // Rows run to RowCount() and columns to Width(), so each source pixel maps to the same place in
  // the one-bit copy.
  for (int32_t Row = 0; Row < Source->RowCount(); ++Row) {
    for (int32_t Col = 0; Col < Source->Width(); ++Col) {
      const TRGBTriple P = Source->GetPixel(Row, Col);
      // A pixel is light when its channel sum reaches 384, an average of 128: (200, 100, 90) sums
      // to 390 and becomes 1, while (128, 128, 127) sums to 383 and becomes 0.
      Mono->SetPixelIndex(Row, Col, P.Red + P.Green + P.Blue >= 3 * 128 ? 1 : 0);
    }
  }
  return Mono;
}

constexpr double ReferenceDPI = 96;
constexpr double MMPerInch = 25.4;
// An object index in a record with this high bit set names a stock object rather than a slot in
// the handle table.
constexpr uint32_t StockBit = 0x80000000;

// The brush gets only a style and a colour; its other fields keep their defaults.
std::shared_ptr<const TGDIHandleInfo> MakeStockBrush(uint32_t Style, uint32_t Color) {
  auto B = std::make_shared<TGDIHandleBrush>();
  B->Style = Style;
  B->Color = Color;
  return B;
}

// A stock pen is always one pixel wide and has no dash pattern.
std::shared_ptr<const TGDIHandleInfo> MakeStockPen(uint32_t Style, uint32_t Color) {
  auto P = std::make_shared<TGDIHandlePen>();
  P->Style = Style;
  P->Color = Color;
  P->Width = 1;
  return P;
}

// The face is copied into both the LOGFONT-style record and FaceName, weight 400.
std::shared_ptr<const TGDIHandleInfo> MakeStockFont(const char* Face, int32_t Height) {
  auto F = std::make_shared<TGDIHandleFont>();
  F->LogFont.FaceName = Face;
  F->LogFont.Height = Height;
  F->LogFont.Weight = 400;
  // Each byte is widened to one char16_t; this is enough for the plain ASCII face names passed
  // here.
  for (const char* C = Face; *C; ++C) F->FaceName.push_back(static_cast<char16_t>(*C));
  return F;
}

// White, light grey, grey, dark grey and black brushes, the null brush,
// white, black and null pens, then fonts; DC_BRUSH and DC_PEN at 18 and 19.
std::array<std::shared_ptr<const TGDIHandleInfo>, 20> MakeStockObjects() {
  // Slots 9 and 15 stay null. StockObject therefore returns null for them, and SelectObject
  // ignores such a selection.
  std::array<std::shared_ptr<const TGDIHandleInfo>, 20> S{};
  S[0] = MakeStockBrush(gdi::BS_SOLID, 0xFFFFFF);
  S[1] = MakeStockBrush(gdi::BS_SOLID, 0xC0C0C0);
  S[2] = MakeStockBrush(gdi::BS_SOLID, 0x808080);
  S[3] = MakeStockBrush(gdi::BS_SOLID, 0x404040);
  S[4] = MakeStockBrush(gdi::BS_SOLID, 0x000000);
  S[5] = MakeStockBrush(gdi::BS_NULL, 0);
  S[6] = MakeStockPen(gdi::PS_SOLID, 0xFFFFFF);
  S[7] = MakeStockPen(gdi::PS_SOLID, 0x000000);
  S[8] = MakeStockPen(gdi::PS_NULL, 0);
  S[10] = MakeStockFont("Courier New", 12);
  S[11] = MakeStockFont("Courier New", 12);
  S[12] = MakeStockFont("Arial", 12);
  S[13] = MakeStockFont("Arial", 16);
  S[14] = MakeStockFont("Arial", 16);
  S[16] = MakeStockFont("Courier New", 16);
  S[17] = MakeStockFont("Arial", 11);
  S[18] = MakeStockBrush(gdi::BS_SOLID, 0xFFFFFF);
  S[19] = MakeStockPen(gdi::PS_SOLID, 0x000000);
  return S;
}

// The table is built once, on first use, and shared by every device context. That is why its
// entries are const.
const std::array<std::shared_ptr<const TGDIHandleInfo>, 20>& StockObjects() {
  static const auto S = MakeStockObjects();
  return S;
}

TXForm Multiply(const TXForm& A, const TXForm& B) {
  // Row vectors: a point goes through A first, then B.
  return {A.M11 * B.M11 + A.M12 * B.M21,         A.M11 * B.M12 + A.M12 * B.M22,
          A.M21 * B.M11 + A.M22 * B.M21,         A.M21 * B.M12 + A.M22 * B.M22,
          A.Dx * B.M11 + A.Dy * B.M21 + B.Dx,    A.Dx * B.M12 + A.Dy * B.M22 + B.Dy};
}

// Rejects a transform that has any NaN or infinite element before it can reach State.World.
bool Finite(const TXForm& X) {
  return std::isfinite(X.M11) && std::isfinite(X.M12) && std::isfinite(X.M21) && std::isfinite(X.M22) &&
         std::isfinite(X.Dx) && std::isfinite(X.Dy);
}

}  // namespace

// For example, 0x80000004 gives N = 4, the black brush. An index without the high bit, or with N
// of 20 or more, yields null.
std::shared_ptr<const TGDIHandleInfo> StockObject(uint32_t Index) {
  if (!(Index & StockBit)) return nullptr;
  const uint32_t N = Index & ~StockBit;
  return N < StockObjects().size() ? StockObjects()[N] : nullptr;
}

// An empty header gives a one-slot handle table and the 96 dpi reference scale, so the context is
// usable before any metafile begins.
TEMFDeviceContext::TEMFDeviceContext() { Begin({}); }

// This must be called before each metafile is played. It drops every state, saved level, path and
// handle from the previous one, and selects the black pen (7), white brush (0) and font slot 13.
void TEMFDeviceContext::Begin(const TEMFHeader& Header) {
  State = TDCState{};
  State.Pen = StockObjects()[7];
  State.Brush = StockObjects()[0];
  State.Font = StockObjects()[13];
  Saved.clear();
  CurrentPath = {};
  PathOpen = PathClosed = false;
  // At least one slot is kept so that index 0, reserved for the metafile, always exists.
  Objects.assign(std::max<size_t>(Header.Handles, 1), nullptr);
  // A header without a usable size in millimetres gets the reference 96 dpi.
  const bool Usable = Header.DeviceWidth > 0 && Header.DeviceHeight > 0 && Header.MillimetersWidth > 0 &&
                      Header.MillimetersHeight > 0;
  // For example, a device 1920 pixels across over 508 mm gives about 3.78 px/mm. The fallback 96 /
  // 25.4 is also about 3.78.
  PxPerMMX = Usable ? double(Header.DeviceWidth) / Header.MillimetersWidth : ReferenceDPI / MMPerInch;
  PxPerMMY = Usable ? double(Header.DeviceHeight) / Header.MillimetersHeight : ReferenceDPI / MMPerInch;
}

// --- Mapping

void TEMFDeviceContext::Factors(double& SX, double& SY) const {
  // The metric and English modes have y growing upward on the page, so their Y factor is negated
  // against the y-down device.
  const auto Metric = [&](double MMPerUnit) {
    SX = PxPerMMX * MMPerUnit;
    SY = -PxPerMMY * MMPerUnit;
  };
  switch (State.MapMode) {
    // With the example 3.78 px/mm, one MM_LOMETRIC unit (0.1 mm) gives SX 0.378 and SY -0.378.
    case gdi::MM_LOMETRIC: return Metric(0.1);
    case gdi::MM_HIMETRIC: return Metric(0.01);
    case gdi::MM_LOENGLISH: return Metric(0.254);
    case gdi::MM_HIENGLISH: return Metric(0.0254);
    case gdi::MM_TWIPS: return Metric(MMPerInch / 1440);
    case gdi::MM_ISOTROPIC:
    case gdi::MM_ANISOTROPIC: break;
    // MM_TEXT and any unknown mode map one logical unit to one device pixel.
    default: SX = SY = 1; return;
  }
  // A zero window extent falls back to a factor of 1 instead of dividing by zero.
  SX = State.WindowExt.X != 0 ? State.ViewportExt.X / State.WindowExt.X : 1;
  SY = State.WindowExt.Y != 0 ? State.ViewportExt.Y / State.WindowExt.Y : 1;
  if (State.MapMode == gdi::MM_ISOTROPIC) {
    // Equal units on both axes: the smaller factor wins, each keeps its sign.
    const double M = std::min(std::fabs(SX), std::fabs(SY));
    SX = std::copysign(M, SX);
    SY = std::copysign(M, SY);
  }
}

TPointF TEMFDeviceContext::World(TPointF P) const {
  const TXForm& W = State.World;
  return {P.X * W.M11 + P.Y * W.M21 + W.Dx, P.X * W.M12 + P.Y * W.M22 + W.Dy};
}

// The world transform is applied first, then window-to-viewport. Under MM_TEXT with an identity
// world, WindowOrg (10, 10) and ViewportOrg (0, 0), the point (15, 20) maps to (5, 10).
TPointF TEMFDeviceContext::LPtoDP(TPointF P) const {
  const TPointF Q = World(P);
  double SX, SY;
  Factors(SX, SY);
  return {(Q.X - State.WindowOrg.X) * SX + State.ViewportOrg.X, (Q.Y - State.WindowOrg.Y) * SY + State.ViewportOrg.Y};
}

// Measures a logical length laid along x as a device distance, so rotation, shear and scaling all
// count. In MM_LOMETRIC at 3.78 px/mm, a width of 10 gives about 3.78.
double TEMFDeviceContext::MapWidth(double W) const {
  const TPointF A = LPtoDP(TPointF{0, 0}), B = LPtoDP(TPointF{W, 0});
  return std::hypot(B.X - A.X, B.Y - A.Y);
}

double TEMFDeviceContext::MapHeight(double H) const {
  const TPointF A = LPtoDP(TPointF{0, 0}), B = LPtoDP(TPointF{0, H});
  return std::hypot(B.X - A.X, B.Y - A.Y);
}

// The sign is negative when the whole logical-to-device mapping mirrors. The magnitude is how much
// it scales areas.
double TEMFDeviceContext::Determinant() const {
  double SX, SY;
  Factors(SX, SY);
  const TXForm& W = State.World;
  return (W.M11 * W.M22 - W.M12 * W.M21) * SX * SY;
}

void TEMFDeviceContext::SetMapMode(int Mode) {
  // Mode numbers outside MM_TEXT to MM_ANISOTROPIC are ignored and leave the mapping unchanged.
  if (Mode < gdi::MM_TEXT || Mode > gdi::MM_ANISOTROPIC) return;
  if (Mode == gdi::MM_ISOTROPIC || Mode == gdi::MM_ANISOTROPIC) {
    // The extents carry on the mapping of the mode left behind.
    double SX, SY;
    // For example, going from MM_LOMETRIC (factors 0.378 and -0.378) to MM_ANISOTROPIC gives
    // window 1000 x 1000 and viewport 378 x -378. Drawing keeps its scale until new extents
    // arrive.
    Factors(SX, SY);
    State.WindowExt = {1000, 1000};
    State.ViewportExt = {1000 * SX, 1000 * SY};
  } else {
    // The fixed modes never read the extents in Factors, so they are just reset.
    State.WindowExt = State.ViewportExt = {1, 1};
  }
  State.MapMode = Mode;
}

// --- Objects

const TGDIHandleInfo* TEMFDeviceContext::Object(uint32_t Index) const {
  // Looks only at the handle table. Stock indexes, deleted slots and indexes past the end give
  // null.
  return Index < Objects.size() ? Objects[Index].get() : nullptr;
}

// Hands out shared ownership, so a selection keeps its object alive after DeleteObject empties the
// slot.
std::shared_ptr<const TGDIHandleInfo> TEMFDeviceContext::ObjectRef(uint32_t Index) const {
  if (Index & StockBit) return StockObject(Index);
  return Index < Objects.size() ? Objects[Index] : nullptr;
}

void TEMFDeviceContext::Store(uint32_t Index, std::shared_ptr<const TGDIHandleInfo> Obj) {
  // Index 0 is the metafile itself; indexes past the table do not exist.
  if (Index == 0 || Index >= Objects.size()) return;
  Objects[Index] = std::move(Obj);
}

void TEMFDeviceContext::SelectObject(uint32_t Index) {
  auto Obj = ObjectRef(Index);
  // A null object (a deleted or unknown index, or an empty stock slot) leaves the current
  // selection as it is.
  if (!Obj) return;
  switch (Obj->Kind) {
    case TGDIHandleInfo::KindPen: State.Pen = std::move(Obj); break;
    case TGDIHandleInfo::KindFont: State.Font = std::move(Obj); break;
    // Every kind other than pen and font is taken as a brush, including mono and DIB pattern
    // brushes.
    default: State.Brush = std::move(Obj); break;
  }
}

void TEMFDeviceContext::DeleteObject(uint32_t Index) {
  // A selected object lives on through its selection until replaced.
  if (Index == 0 || Index >= Objects.size()) return;
  Objects[Index].reset();
}

void TEMFDeviceContext::RestoreDC(int32_t Level) {
  // Negative: relative to the current level; positive: an absolute level.
  const int64_t Count = static_cast<int64_t>(Saved.size());
  // With 3 saved states, Level -1 gives Target 2 (the latest save) and Level 1 gives Target 0 (the
  // oldest). Level -4 gives -1, which is ignored.
  const int64_t Target = Level < 0 ? Count + Level : int64_t{Level} - 1;
  if (Level == 0 || Target < 0 || Target >= Count) return;
  State = std::move(Saved[Target]);
  // The restored level and every level saved after it are discarded.
  Saved.resize(Target);
}

void TEMFDeviceContext::ModifyWorld(const TXForm& X, uint32_t Mode) {
  // A non-finite X makes the whole record a no-op, even for MWT_IDENTITY, which does not read X.
  if (!Finite(X)) return;
  switch (Mode) {
    case 1: State.World = TXForm{}; break;                        // MWT_IDENTITY
    // With row vectors, X acts on a point before the existing world transform.
    case 2: State.World = Multiply(X, State.World); break;        // MWT_LEFTMULTIPLY
    case 3: State.World = Multiply(State.World, X); break;        // MWT_RIGHTMULTIPLY
    case 4: State.World = X; break;                               // MWT_SET
    default: break;
  }
}

// --- Clipping

void TEMFDeviceContext::SetClip(const TEMFPath& Area, int Mode, bool Inverse) {
  // Each call builds a new mask. Existing masks may be shared with saved states through SAVEDC, so
  // they are never edited in place.
  auto Mask = std::make_shared<TClipMask>();
  Mask->Parts.push_back(Area);
  Mask->Inverse = Inverse;
  switch (Mode) {
    // RGN_COPY replaces every mask in force with this one.
    case gdi::RGN_COPY: State.Clip = {std::move(Mask)}; break;
    case gdi::RGN_AND: State.Clip.push_back(std::move(Mask)); break;
    case gdi::RGN_DIFF:
      // RGN_DIFF appends the area as an inverted mask, so the area itself is what gets taken away.
      Mask->Inverse = !Inverse;
      State.Clip.push_back(std::move(Mask));
      break;
    case gdi::RGN_OR:
      // A union is one mask of several parts; without clipping everything is
      // visible already. Unions with several masks in force are not kept.
      if (State.Clip.size() == 1 && !State.Clip[0]->Inverse && !Inverse) {
        // The union is built on a copy, so a saved state that still holds the old mask keeps it
        // unchanged.
        auto Union = std::make_shared<TClipMask>(*State.Clip[0]);
        Union->Parts.push_back(Area);
        State.Clip = {std::move(Union)};
      }
      break;
    // Other modes, such as RGN_XOR, leave the clipping as it was.
    default: break;
  }
}

// Each corner is mapped on its own, so under a rotating world transform the rectangle becomes a
// rotated quadrilateral. S, the mapped first corner, is passed to every LineTo.
void TEMFDeviceContext::AddLogicalCorners(TEMFPath& Out, const TRect& R) {
  Out.MoveTo(LPtoDP(TPoint{R.Left, R.Top}));
  const TPointF S = Out.Nodes.back().P;
  Out.LineTo(LPtoDP(TPoint{R.Right, R.Top}), S);
  Out.LineTo(LPtoDP(TPoint{R.Right, R.Bottom}), S);
  Out.LineTo(LPtoDP(TPoint{R.Left, R.Bottom}), S);
  Out.CloseFigure();
}

// Region rectangles are already in device units, so they are used without mapping.
void TEMFDeviceContext::AddDeviceRect(TEMFPath& Out, const TRect& R) {
  const TPointF S{double(R.Left), double(R.Top)};
  Out.MoveTo(S);
  Out.LineTo({double(R.Right), double(R.Top)}, S);
  Out.LineTo({double(R.Right), double(R.Bottom)}, S);
  Out.LineTo({double(R.Left), double(R.Bottom)}, S);
  Out.CloseFigure();
}

// --- Records that change the state

bool TEMFDeviceContext::Apply(const TEMFRecord& R) {
  // Returns true for records that this context consumes and false for all others, which are left
  // to the caller.
  switch (R.Type) {
    case emr::HEADER: return true;
    // The parameters of a record start at byte 8, after its type and size fields.
    case emr::SETMAPMODE: SetMapMode(R.I32(8)); return true;
    case emr::SETWINDOWEXTEX:
    case emr::SETVIEWPORTEXTEX: {
      const TPoint E = R.Point(8);
      if (E.X == 0 || E.Y == 0) return true;  // GDI refuses empty extents
      // Extents only take effect in the two scalable modes; elsewhere the record is dropped.
      if (State.MapMode != gdi::MM_ISOTROPIC && State.MapMode != gdi::MM_ANISOTROPIC) return true;
      (R.Type == emr::SETWINDOWEXTEX ? State.WindowExt : State.ViewportExt) = {double(E.X), double(E.Y)};
      return true;
    }
    case emr::SETWINDOWORGEX:
    case emr::SETVIEWPORTORGEX: {
      const TPoint O = R.Point(8);
      (R.Type == emr::SETWINDOWORGEX ? State.WindowOrg : State.ViewportOrg) = {double(O.X), double(O.Y)};
      return true;
    }
    case emr::SCALEVIEWPORTEXTEX:
    case emr::SCALEWINDOWEXTEX: {
      const int32_t XN = R.I32(8), XD = R.I32(12), YN = R.I32(16), YD = R.I32(20);
      // A zero numerator or denominator would collapse or divide, so the record is ignored.
      if (XD == 0 || YD == 0 || XN == 0 || YN == 0) return true;
      if (State.MapMode != gdi::MM_ISOTROPIC && State.MapMode != gdi::MM_ANISOTROPIC) return true;
      TPointF& E = R.Type == emr::SCALEWINDOWEXTEX ? State.WindowExt : State.ViewportExt;
      // For example, window extents (1000, 1000) scaled by 1/2 and 3/1 become (500, 3000).
      E = {E.X * XN / XD, E.Y * YN / YD};
      return true;
    }
    case emr::SETWORLDTRANSFORM: {
      const TXForm X = ReadXForm(R, 8);
      // A transform with any non-finite element is ignored.
      if (Finite(X)) State.World = X;
      return true;
    }
    case emr::MODIFYWORLDTRANSFORM: ModifyWorld(ReadXForm(R, 8), R.U32(32)); return true;
    // The copied state shares its objects and clip masks with the live one through their shared
    // pointers.
    case emr::SAVEDC: Saved.push_back(State); return true;
    case emr::RESTOREDC: RestoreDC(R.I32(8)); return true;
    case emr::MOVETOEX: {
      const TPoint P = R.Point(8);
      State.Position = {double(P.X), double(P.Y)};
      // Inside an open path, moving also starts a new figure at the mapped point.
      if (PathOpen) CurrentPath.MoveTo(LPtoDP(P));
      return true;
    }
    case emr::SETBKMODE: State.BkMode = R.I32(8); return true;
    // Any value other than WINDING becomes ALTERNATE.
    case emr::SETPOLYFILLMODE: State.PolyFillMode = R.I32(8) == gdi::WINDING ? gdi::WINDING : gdi::ALTERNATE; return true;
    case emr::SETROP2: State.ROP2 = R.I32(8); return true;
    case emr::SETTEXTALIGN: State.TextAlign = R.U32(8); return true;
    // Only the low 24 bits are kept, so the colour's top byte is dropped.
    case emr::SETTEXTCOLOR: State.TextColor = R.U32(8) & 0xFFFFFF; return true;
    case emr::SETBKCOLOR: State.BkColor = R.U32(8) & 0xFFFFFF; return true;
    case emr::SETARCDIRECTION: {
      const int D = R.I32(8);
      if (D == gdi::AD_COUNTERCLOCKWISE || D == gdi::AD_CLOCKWISE) State.ArcDirection = D;
      return true;
    }
    case emr::SETMITERLIMIT: State.MiterLimit = R.F32(8); return true;
    case emr::SELECTOBJECT: SelectObject(R.U32(8)); return true;
    case emr::DELETEOBJECT: DeleteObject(R.U32(8)); return true;
    case emr::CREATEPEN:
    case emr::EXTCREATEPEN: {
      uint32_t Index = 0;
      // ReadCreatePen also reports the table slot the pen goes to, through Index.
      const TLogPenRec L = ReadCreatePen(R, Index);
      auto P = std::make_shared<TGDIHandlePen>();
      // The low four bits hold the line style. Any style numbered above PS_NULL is drawn as solid.
      P->Style = L.Style & 0x0F;
      if (P->Style > gdi::PS_NULL) P->Style = gdi::PS_SOLID;
      // Geometric widths are logical units; a width of 0 is one pixel.
      P->Width = std::max(1.0, MapWidth(std::abs(double(L.Width))));
      P->Color = L.Color & 0xFFFFFF;
      // An extended pen whose brush is null draws nothing.
      if (R.Type == emr::EXTCREATEPEN && L.BrushStyle == gdi::BS_NULL) P->Style = gdi::PS_NULL;
      P->Dashes = L.Dashes;
      Store(Index, std::move(P));
      return true;
    }
    case emr::CREATEBRUSHINDIRECT: {
      uint32_t Index = 0;
      const TLogBrushRec L = ReadCreateBrush(R, Index);
      auto B = std::make_shared<TGDIHandleBrush>();
      B->Style = L.Style;
      B->Color = L.Color & 0xFFFFFF;
      B->Hatch = L.Hatch;
      Store(Index, std::move(B));
      return true;
    }
    case emr::CREATEMONOBRUSH:
    case emr::CREATEDIBPATTERNBRUSHPT: {
      const uint32_t Index = R.U32(8);
      // The four values at bytes 16 to 28 locate the bitmap header and bits inside the record.
      TEMFDib Dib = ReadDib(R, R.U32(16), R.U32(20), R.U32(24), R.U32(28));
      auto B = std::make_shared<TGDIHandleBrush>(R.Type == emr::CREATEMONOBRUSH ? TGDIHandleInfo::KindMonoBrush
                                                                                 : TGDIHandleInfo::KindDibBrush);
      B->Style = gdi::BS_DIBPATTERN;
      if (R.Type == emr::CREATEMONOBRUSH) Dib.Bitmap = MonochromeOf(std::move(Dib.Bitmap));
      // The bitmap becomes shared, so copies of the brush handle all use one pattern.
      B->Pattern = std::shared_ptr<TBMPReader>(std::move(Dib.Bitmap));
      Store(Index, std::move(B));
      return true;
    }
    case emr::EXTCREATEFONTINDIRECTW: {
      uint32_t Index = 0;
      auto F = std::make_shared<TGDIHandleFont>();
      // ReadCreateFont fills the slot Index and the face name along with the returned LOGFONT
      // fields.
      F->LogFont = ReadCreateFont(R, Index, F->FaceName);
      Store(Index, std::move(F));
      return true;
    }
    // --- Paths
    case emr::BEGINPATH:
      // Starting a path throws away any earlier path, whether open or closed.
      CurrentPath = {};
      PathOpen = true;
      PathClosed = false;
      return true;
    case emr::ENDPATH:
      // Only a path that was open becomes closed. SELECTCLIPPATH accepts nothing else.
      if (PathOpen) PathClosed = true;
      PathOpen = false;
      return true;
    case emr::ABORTPATH:
      CurrentPath = {};
      PathOpen = PathClosed = false;
      return true;
    case emr::CLOSEFIGURE:
      // CLOSEFIGURE outside an open path is ignored.
      if (PathOpen) CurrentPath.CloseFigure();
      return true;
    // --- Clipping
    case emr::INTERSECTCLIPRECT:
    case emr::EXCLUDECLIPRECT: {
      TEMFPath Area;
      // The rectangle is in logical units. EXCLUDECLIPRECT passes Inverse as true so that its area
      // is removed.
      AddLogicalCorners(Area, R.Rect(8));
      SetClip(Area, gdi::RGN_AND, R.Type == emr::EXCLUDECLIPRECT);
      return true;
    }
    case emr::EXTSELECTCLIPRGN: {
      const uint32_t Size = R.U32(8);
      const int Mode = R.I32(12);
      // RGN_COPY with no region data resets clipping to none.
      if (Mode == gdi::RGN_COPY && Size == 0) {
        State.Clip.clear();  // the default clipping: none
        return true;
      }
      TEMFPath Area;
      // Each rectangle of the region becomes its own closed figure in one path.
      for (const TRect& Rect : ReadRegion(R, 16, Size)) AddDeviceRect(Area, Rect);
      // With any other mode, an empty area still goes through SetClip as an empty path.
      if (Area.Empty() && Mode == gdi::RGN_COPY) {
        // An empty region shows nothing: a mask without area.
        auto None = std::make_shared<TClipMask>();
        State.Clip = {std::move(None)};
        return true;
      }
      SetClip(Area, Mode, false);
      return true;
    }
    case emr::SELECTCLIPPATH: {
      // Only a path ended by ENDPATH can become a clip; otherwise the record does nothing.
      if (!PathClosed) return true;
      SetClip(CurrentPath, R.I32(8), false);
      // The path is used up.
      CurrentPath = {};
      PathClosed = false;
      return true;
    }
    case emr::OFFSETCLIPRGN: {
      const TPoint O = R.Point(8);
      // The offset is mapped as a vector, as the difference of two mapped points, so origins
      // cancel. Under MM_TEXT with ViewportOrg (5, 5), an offset (3, 4) maps to (5, 5) and (8, 9)
      // and shifts by (3, 4).
      const TPointF A = LPtoDP(TPointF{0, 0}), B = LPtoDP(O);
      TClipList Moved;
      for (const auto& M : State.Clip) {
        // Each mask is copied before it is moved, so saved states keep their unshifted clip.
        auto N = std::make_shared<TClipMask>(*M);
        for (auto& Part : N->Parts) Part.Offset(B.X - A.X, B.Y - A.Y);
        Moved.push_back(std::move(N));
      }
      State.Clip = std::move(Moved);
      return true;
    }
    default: return false;
  }
}

// --- Geometry

void TEMFDeviceContext::AddPolyline(TEMFPath& Out, std::span<const TPoint> Points, bool Close) {
  // An empty list adds nothing. A single point adds only a move.
  if (Points.empty()) return;
  const TPointF S = LPtoDP(Points[0]);
  Out.MoveTo(S);
  for (size_t I = 1; I < Points.size(); ++I) Out.LineTo(LPtoDP(Points[I]), S);
  if (Close) Out.CloseFigure();
}

void TEMFDeviceContext::AddPolylineTo(TEMFPath& Out, std::span<const TPoint> Points) {
  if (Points.empty()) return;
  // The polyline starts at the current position. The open figure is extended when its last node is
  // already there; otherwise a new figure starts.
  const TPointF S = LPtoDP(State.Position);
  if (!Out.FigureOpen() || Out.Nodes.back().P != S) Out.MoveTo(S);
  for (const TPoint& P : Points) Out.LineTo(LPtoDP(P), S);
  // The current position is kept in logical units and only mapped when it is used.
  State.Position = {double(Points.back().X), double(Points.back().Y)};
}

void TEMFDeviceContext::AddLineTo(TEMFPath& Out, TPoint P) { AddPolylineTo(Out, std::span<const TPoint>(&P, 1)); }

// With FromPosition, the curves start at the current position (PolyBezierTo). Otherwise the first
// point is the start (PolyBezier).
void TEMFDeviceContext::AddPolyBezier(TEMFPath& Out, std::span<const TPoint> Points, bool FromPosition) {
  size_t I = 0;
  TPointF S;
  if (FromPosition) {
    S = LPtoDP(State.Position);
    if (!Out.FigureOpen() || Out.Nodes.back().P != S) Out.MoveTo(S);
  } else {
    if (Points.empty()) return;
    S = LPtoDP(Points[0]);
    Out.MoveTo(S);
    I = 1;
  }
  // Points left over beyond whole groups of three are dropped. With 8 points and no FromPosition,
  // curves use points 1 to 3 and 4 to 6, and point 7 is unused.
  for (; I + 3 <= Points.size(); I += 3) {
    Out.BezierTo(LPtoDP(Points[I]), LPtoDP(Points[I + 1]), LPtoDP(Points[I + 2]), S);
  }
  // The position moves to the end of the last whole curve. With 7 points that is index 7 / 3 * 3 -
  // 1 = 5. With fewer than 3 points it stays where it was.
  if (FromPosition && Points.size() >= 3) {
    const TPoint& Last = Points[(Points.size() / 3) * 3 - 1];
    State.Position = {double(Last.X), double(Last.Y)};
  }
}

void TEMFDeviceContext::AddRectangle(TEMFPath& Out, const TRect& R) { AddLogicalCorners(Out, R); }

void TEMFDeviceContext::ArcPoints(TEMFPath& Out, TPointF C, double RX, double RY, double A0, double Sweep,
                                  bool MoveFirst) {
  // Logical points on the ellipse, in Bezier pieces of at most a quarter turn.
  const auto At = [&](double A) { return TPointF{C.X + RX * std::cos(A), C.Y + RY * std::sin(A)}; };
  // A sweep of pi gives 2 pieces and 2 pi gives 4. The small epsilon keeps an exact quarter turn
  // at 1 piece, and a zero sweep still gets 1 piece.
  const int Pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(Sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double Step = Sweep / Pieces;
  // This is the handle length of a Bezier close to a circular arc of this step. A quarter turn
  // gives about 0.5523.
  const double K = 4.0 / 3.0 * std::tan(Step / 4);
  const TPointF First = LPtoDP(At(A0));
  if (MoveFirst) {
    Out.MoveTo(First);
  } else {
    // When the arc does not start a figure, it is joined to what precedes it by a straight line.
    Out.LineTo(First, LPtoDP(State.Position));
  }
  const TPointF S = Out.Nodes.back().P;
  for (int I = 0; I < Pieces; ++I) {
    const double T0 = A0 + Step * I, T1 = T0 + Step;
    const TPointF P0 = At(T0), P1 = At(T1);
    // The control points lie along the ellipse's tangent (-RX sin, RY cos), scaled by K. They go
    // forward from P0 and back from P1.
    const TPointF C1{P0.X - K * RX * std::sin(T0), P0.Y + K * RY * std::cos(T0)};
    const TPointF C2{P1.X + K * RX * std::sin(T1), P1.Y - K * RY * std::cos(T1)};
    Out.BezierTo(LPtoDP(C1), LPtoDP(C2), LPtoDP(P1), S);
  }
}

void TEMFDeviceContext::AddEllipse(TEMFPath& Out, const TRect& R) {
  const TPointF C{(R.Left + double(R.Right)) / 2, (R.Top + double(R.Bottom)) / 2};
  const double RX = std::fabs(R.Right - double(R.Left)) / 2, RY = std::fabs(R.Bottom - double(R.Top)) / 2;
  // Only a box of zero width and zero height is skipped. A flat box still yields a degenerate
  // ellipse.
  if (RX == 0 && RY == 0) return;
  ArcPoints(Out, C, RX, RY, 0, 2 * std::numbers::pi, true);
  Out.CloseFigure();
}

void TEMFDeviceContext::AddRoundRect(TEMFPath& Out, const TRect& R, int32_t CornerW, int32_t CornerH) {
  const double L = std::min(R.Left, R.Right), T = std::min(R.Top, R.Bottom);
  const double Rt = std::max(R.Left, R.Right), B = std::max(R.Top, R.Bottom);
  // Corner radii are limited to half the box. A box 100 x 40 with corners 60 x 60 gives RX =
  // min(30, 50) = 30 and RY = min(30, 20) = 20.
  const double RX = std::min(std::fabs(CornerW) / 2.0, (Rt - L) / 2), RY = std::min(std::fabs(CornerH) / 2.0, (B - T) / 2);
  // A zero corner size draws a plain rectangle.
  if (RX <= 0 || RY <= 0) return AddLogicalCorners(Out, R);
  const double Pi = std::numbers::pi;
  // Four quarter arcs run from top-right to bottom-right, bottom-left and top-left. The straight
  // edges come from the lines that ArcPoints draws to join each arc to the one before.
  ArcPoints(Out, {Rt - RX, T + RY}, RX, RY, -Pi / 2, Pi / 2, true);
  ArcPoints(Out, {Rt - RX, B - RY}, RX, RY, 0, Pi / 2, false);
  ArcPoints(Out, {L + RX, B - RY}, RX, RY, Pi / 2, Pi / 2, false);
  ArcPoints(Out, {L + RX, T + RY}, RX, RY, Pi, Pi / 2, false);
  Out.CloseFigure();
}

void TEMFDeviceContext::AddArc(TEMFPath& Out, uint32_t Kind, const TRect& Box, TPoint Start, TPoint End) {
  const TPointF C{(Box.Left + double(Box.Right)) / 2, (Box.Top + double(Box.Bottom)) / 2};
  const double RX = std::fabs(Box.Right - double(Box.Left)) / 2, RY = std::fabs(Box.Bottom - double(Box.Top)) / 2;
  if (RX == 0 || RY == 0) return;
  // Parameter angles of the points where the radials meet the ellipse.
  const double A0 = std::atan2((Start.Y - C.Y) / RY, (Start.X - C.X) / RX);
  const double A1 = std::atan2((End.Y - C.Y) / RY, (End.X - C.X) / RX);
  // Counter-clockwise on a y-down page is toward smaller angles. The
  // direction is seen on the device through the mapping mode; a mirroring
  // world transform mirrors the arc with everything else.
  double SX, SY;
  Factors(SX, SY);
  bool CounterClockwise = State.ArcDirection == gdi::AD_COUNTERCLOCKWISE;
  // When the mapping flips one axis, as the metric modes do, the direction seen on the device is
  // reversed.
  if (SX * SY < 0) CounterClockwise = !CounterClockwise;
  const double TwoPi = 2 * std::numbers::pi;
  double Sweep = A1 - A0;
  // Equal start and end angles give a full turn. From A0 = 0 to A1 = pi/2, clockwise sweeps pi/2
  // and counter-clockwise sweeps -3 pi/2.
  if (CounterClockwise) {
    while (Sweep >= 0) Sweep -= TwoPi;
  } else {
    while (Sweep <= 0) Sweep += TwoPi;
  }
  if (Sweep < -TwoPi) Sweep += TwoPi;
  if (Sweep > TwoPi) Sweep -= TwoPi;
  // Only ARCTO joins the arc to the current position with a line and moves that position to the
  // arc's end.
  const bool Joined = Kind == emr::ARCTO;
  ArcPoints(Out, C, RX, RY, A0, Sweep, !Joined);
  // A pie adds an edge to the centre. The close then returns to the arc's start.
  if (Kind == emr::PIE) Out.LineTo(LPtoDP(C), Out.Nodes.back().P);
  if (Kind == emr::CHORD || Kind == emr::PIE) Out.CloseFigure();
  if (Joined) State.Position = {C.X + RX * std::cos(A0 + Sweep), C.Y + RY * std::sin(A0 + Sweep)};
}

void TEMFDeviceContext::AddAngleArc(TEMFPath& Out, TPoint Centre, uint32_t Radius, float StartAngle, float Sweep) {
  if (!std::isfinite(StartAngle) || !std::isfinite(Sweep)) return;
  const double R = Radius;
  // The angles are in degrees and measured counter-clockwise. They are negated for the y-down
  // parameter space, so a start of 90 degrees is the point directly above the centre.
  const double A0 = -double(StartAngle) * std::numbers::pi / 180;
  // The sweep is limited to one full turn either way before it is negated.
  const double S = -std::clamp(double(Sweep), -360.0, 360.0) * std::numbers::pi / 180;
  const TPointF C{double(Centre.X), double(Centre.Y)};
  // AngleArc always joins its arc to the current position with a line.
  ArcPoints(Out, C, R, R, A0, S, false);
  State.Position = {C.X + R * std::cos(A0 + S), C.Y + R * std::sin(A0 + S)};
}

void TEMFDeviceContext::AddPolyDraw(TEMFPath& Out, std::span<const TPoint> Points, std::span<const uint8_t> Types) {
  for (size_t I = 0; I < Points.size() && I < Types.size(); ++I) {
    // The close flag is removed for the type test and applied only after the point is added.
    const uint8_t T = Types[I] & ~TEMFPath::PT_CLOSEFIGURE;
    if (T == TEMFPath::PT_MOVETO) {
      Out.MoveTo(LPtoDP(Points[I]));
    } else if (T == TEMFPath::PT_LINETO) {
      Out.LineTo(LPtoDP(Points[I]), LPtoDP(State.Position));
    } else if (T == TEMFPath::PT_BEZIERTO && I + 2 < Points.size()) {
      Out.BezierTo(LPtoDP(Points[I]), LPtoDP(Points[I + 1]), LPtoDP(Points[I + 2]), LPtoDP(State.Position));
      // The index skips to the curve's end point, so the position and the close flag are taken
      // from that point.
      I += 2;
    }
    State.Position = {double(Points[I].X), double(Points[I].Y)};
    if (Types[I] & TEMFPath::PT_CLOSEFIGURE) Out.CloseFigure();
  }
}

}  // namespace lumivox
