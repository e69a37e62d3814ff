// The metafile canvas: texts of EXTTEXTOUTA, EXTTEXTOUTW and SMALLTEXTOUT,
// laid out with the font's metrics, aligned, rotated and clipped as the
// record asks.
#include <iconv.h>

#include <algorithm>
#include <cmath>

#include "movie/metafile/flash_canvas.h"
#include "movie/flash_font.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_text.h"
#include "movie/media/font_reader.h"

namespace lumivox {

namespace {

constexpr uint32_t ETO_OPAQUE = 2, ETO_CLIPPED = 4, ETO_GLYPH_INDEX = 0x10;
constexpr uint32_t TA_UPDATECP = 1, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24;
constexpr double MaxFontPixels = 4096;
// Glyph indexes of the fonts that came with the system sit 29 below the
// character; the fall-back when the font's map has no answer.
constexpr uint32_t GlyphIndexOffset = 29;

// The code page of a font's character set, for its 8-bit texts.
const char* CodePageOf(uint8_t CharSet) {
  switch (CharSet) {
    case 238: return "CP1250";  // EASTEUROPE_CHARSET
    case 204: return "CP1251";  // RUSSIAN_CHARSET
    case 161: return "CP1253";  // GREEK_CHARSET
    case 162: return "CP1254";  // TURKISH_CHARSET
    case 177: return "CP1255";  // HEBREW_CHARSET
    case 178: return "CP1256";  // ARABIC_CHARSET
    case 186: return "CP1257";  // BALTIC_CHARSET
    case 163: return "CP1258";  // VIETNAMESE_CHARSET
    case 222: return "CP874";   // THAI_CHARSET
    case 128: return "CP932";   // SHIFTJIS_CHARSET
    case 134: return "CP936";   // GB2312_CHARSET
    case 129: return "CP949";   // HANGUL_CHARSET
    case 136: return "CP950";   // CHINESEBIG5_CHARSET
    default: return "CP1252";
  }
}

// 8-bit text in the character set's code page as UTF-16; bytes the code
// page cannot convert stand for themselves.
std::u16string DecodeBytes(const std::vector<uint8_t>& Bytes, uint8_t CharSet) {
  std::u16string Out;
  if (CharSet == 2) {  // SYMBOL_CHARSET: the codes themselves
    Out.assign(Bytes.begin(), Bytes.end());
    return Out;
  }
  iconv_t CD = iconv_open("UTF-16LE", CodePageOf(CharSet));
  if (CD == reinterpret_cast<iconv_t>(-1)) {
    Out.assign(Bytes.begin(), Bytes.end());
    return Out;
  }
  std::vector<char> In(Bytes.begin(), Bytes.end());
  std::vector<char> Buffer(Bytes.size() * 4 + 4);
  char* InPtr = In.data();
  size_t InLeft = In.size();
  char* OutPtr = Buffer.data();
  size_t OutLeft = Buffer.size();
  while (InLeft > 0) {
    if (iconv(CD, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<size_t>(-1)) break;
    // A byte the code page does not know: kept as its own value.
    if (OutLeft < 2) break;
    *OutPtr++ = *InPtr;
    *OutPtr++ = 0;
    OutLeft -= 2;
    ++InPtr;
    --InLeft;
  }
  iconv_close(CD);
  const size_t Units = (Buffer.size() - OutLeft) / 2;
  for (size_t I = 0; I < Units; ++I) {
    Out.push_back(static_cast<char16_t>(uint8_t(Buffer[2 * I]) | uint8_t(Buffer[2 * I + 1]) << 8));
  }
  return Out;
}

bool Blank(const std::u16string& S) {
  return std::all_of(S.begin(), S.end(), [](char16_t C) { return C <= 32; });
}

}  // namespace

TFlashFont* TFlashCanvas::CurrentFont(const TLogFont& Font) {
  if (CachedFont && CachedFontSource == DC.State.Font.get()) return CachedFont;
  TFlashFont Probe(nullptr);
  Probe.Name = Font.FaceName;
  Probe.Bold = Font.Weight >= 600;
  Probe.Italic = Font.Italic != 0;
  TFlashFont* Found = FindFont(Movie->FontList(), Probe, false);
  if (!Found || Found->Device == EmbedFonts) {
    TLogFont Log = Font;
    Log.Weight = Probe.Bold ? 700 : 400;
    Found = Movie->AddLogFont(Log, !EmbedFonts);
  }
  CachedFont = Found;
  CachedFontSource = DC.State.Font.get();
  return Found;
}

// The opaque rectangle of a text that draws no characters: the background
// colour over the record's rectangle.
void TFlashCanvas::DrawOpaqueRectangle(const TEMRText& T) {
  if (!(T.Options & ETO_OPAQUE) || !T.HasRect) return;
  const TPointF A = DC.LPtoDP(TPoint{T.Rect.Left, T.Rect.Top}), B = DC.LPtoDP(TPoint{T.Rect.Right, T.Rect.Bottom});
  TEMFPath Box;
  Box.Nodes = {{{std::min(A.X, B.X), std::min(A.Y, B.Y)}, TEMFPath::PT_MOVETO},
               {{std::max(A.X, B.X), std::min(A.Y, B.Y)}, TEMFPath::PT_LINETO},
               {{std::max(A.X, B.X), std::max(A.Y, B.Y)}, TEMFPath::PT_LINETO},
               {{std::min(A.X, B.X), std::max(A.Y, B.Y)}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
  auto Solid = std::make_shared<TGDIHandleBrush>();
  Solid->Color = DC.State.BkColor;
  auto Kept = DC.State.Brush;
  DC.State.Brush = Solid;
  TFlashShape* S = AddPathShape(Box, true, false);
  DC.State.Brush = Kept;
  if (S) PlaceVisual(S);
}

void TFlashCanvas::ConvertText(const TEMFRecord& R) {
  if (!Movie) return;
  const TEMRText T = R.Type == emr::SMALLTEXTOUT ? ReadSmallTextOut(R) : ReadExtTextOut(R);
  const TGDIHandleFont* LogicalFont = DC.Font();
  if (!LogicalFont) return DrawOpaqueRectangle(T);
  const TLogFont& LF = LogicalFont->LogFont;
  const uint32_t Align = DC.State.TextAlign;

  // The font's size in pixels: a negative height is the em, a positive one
  // the cell (ascent and descent).
  TFlashFont* Font = CurrentFont(LF);
  Font->EnsureMetrics();
  const double Mapped = DC.MapHeight(std::fabs(double(LF.Height == 0 ? -16 : LF.Height)));
  const int32_t Cell = std::max(1, Font->Ascent + Font->Descent);
  const double Em = LF.Height > 0 ? Mapped * 1024 / Cell : Mapped;
  if (!(Em > 0) || Em >= MaxFontPixels) return DrawOpaqueRectangle(T);

  auto& Kept = FontReaders[Font];
  if (!Kept) Kept = std::make_unique<TFontReader>(Font->Face());
  TFontReader& Reader = *Kept;
  // Characters: glyph indexes through the font's map, bytes through its code page.
  std::u16string Text;
  if (T.Wide && (T.Options & ETO_GLYPH_INDEX)) {
    for (char16_t G : T.Chars) {
      char32_t C = Reader.CharOfGlyph(G);
      if (C == 0 || C > 0xFFFF) C = static_cast<char32_t>(G + GlyphIndexOffset);
      Text.push_back(static_cast<char16_t>(C));
    }
  } else if (T.Wide) {
    Text = T.Chars;
  } else {
    Text = DecodeBytes(T.Bytes, LF.CharSet);
  }
  const bool UpdatesPosition = (Align & TA_UPDATECP) != 0;
  if (Blank(Text) && !(T.Options & ETO_OPAQUE) && !UpdatesPosition) return;

  const TPointF Reference = UpdatesPosition ? DC.LPtoDP(DC.State.Position) : DC.LPtoDP(T.Reference);
  const int32_t HeightTwips = static_cast<int32_t>(std::nearbyint(Em * 20));
  Font->AddWideChars(Text);

  // Advances: the record's (mapped), else the font's own.
  std::vector<double> Advances(Text.size());
  const bool HasDx = T.Dx.size() == T.Chars.size() && !T.Dx.empty() && Text.size() == T.Dx.size();
  double Width = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    const double Own = Font->MeasureWideTextAt(Text.substr(I, 1), HeightTwips).X / 20.0;
    Advances[I] = HasDx ? DC.MapWidth(T.Dx[I]) : Own;
    Width += Advances[I];
  }
  const double Measured = Font->MeasureWideTextAt(Text, HeightTwips).X / 20.0;
  const bool PerCharacter = HasDx && std::fabs(Measured - Width) > 2;
  // A narrowed or widened font: its width against the average character width.
  double Narrow = 1;
  const TFontDecorations Deco = Reader.Decorations();
  if (LF.Width != 0 && Deco.AverageWidth > 0) {
    Narrow = DC.MapWidth(std::fabs(double(LF.Width))) / (Deco.AverageWidth * Em / 1024);
  }
  const TXForm& X = DC.WorldTransform();
  if (std::fabs(X.M22) > 0 && std::fabs(std::fabs(X.M11) - std::fabs(X.M22)) > 1e-6) {
    Narrow *= std::fabs(X.M11) / std::fabs(X.M22);
  }
  Width *= PerCharacter ? 1 : Narrow;

  // Alignment moves the text's top-left corner from the reference point.
  const double Ascent = Font->Ascent * Em / 1024, CellHeight = Cell * Em / 1024;
  double DX = 0, DY = 0;
  if ((Align & TA_BASELINE) == TA_BASELINE) {
    DY = -Ascent;
  } else if (Align & TA_BOTTOM) {
    DY = -CellHeight;
  }
  if ((Align & TA_CENTER) == TA_CENTER) {
    DX = -Width / 2;
  } else if (Align & TA_RIGHT) {
    DX = -Width;
  }
  if (UpdatesPosition) {
    // The position moves on by the text's width (in logical units).
    const double Logical = DC.MapWidth(1) > 0 ? Width / DC.MapWidth(1) : 0;
    if (!(Align & TA_RIGHT) || (Align & TA_CENTER) == TA_CENTER) DC.State.Position.X += Logical;
  }

  // Containers are placed as soon as they exist, so that everything they
  // place later is defined before them.
  const bool Wrapped = T.Options != 0 || LF.Escapement != 0;
  TFSpriteCanvas* Wrapper = NewContainer(TFSpriteCanvas::KindPlain);
  TFlashPlaceObject* Outer = PlaceVisual(Wrapper);
  const auto Twips = [](double Px) { return static_cast<int32_t>(std::nearbyint(std::clamp(Px, -1e7, 1e7) * 20)); };
  const auto RectPath = [](double L, double Tp, double Rt, double B) {
    TEMFPath P;
    P.Nodes = {{{L, Tp}, TEMFPath::PT_MOVETO},
               {{Rt, Tp}, TEMFPath::PT_LINETO},
               {{Rt, B}, TEMFPath::PT_LINETO},
               {{L, B}, TEMFPath::PT_LINETO | TEMFPath::PT_CLOSEFIGURE}};
    return P;
  };
  const auto FilledShape = [&](const TEMFPath& P, uint32_t Color) {
    auto Shape = std::make_unique<TFlashShape>(Movie);
    Shape->OwnUnits = true;
    Shape->Edges().SetUnitsFactor(1);
    DrawEdges(*Shape, P, true, false);
    Shape->SetSolidColor(Color);
    return Movie->AddShape(std::move(Shape));
  };
  // The record's rectangle, relative to the reference point: opaque and clipping.
  if (T.HasRect && T.Rect.Right > T.Rect.Left && T.Rect.Bottom > T.Rect.Top && (T.Options & (ETO_OPAQUE | ETO_CLIPPED))) {
    // Held inside the work box: a rectangle's part beyond it is never seen.
    const auto Held = [&](TPointF P) {
      return TPointF{std::clamp(P.X, WorkBox.Left, WorkBox.Right), std::clamp(P.Y, WorkBox.Top, WorkBox.Bottom)};
    };
    const TPointF A = Held(DC.LPtoDP(TPoint{T.Rect.Left, T.Rect.Top}));
    const TPointF B = Held(DC.LPtoDP(TPoint{T.Rect.Right, T.Rect.Bottom}));
    const TEMFPath Box = RectPath(std::min(A.X, B.X) - Reference.X, std::min(A.Y, B.Y) - Reference.Y,
                                  std::max(A.X, B.X) - Reference.X, std::max(A.Y, B.Y) - Reference.Y);
    if (T.Options & ETO_OPAQUE) Wrapper->PlaceObject(FilledShape(Box, DC.State.BkColor), 3);
    if (T.Options & ETO_CLIPPED) Wrapper->PlaceObject(FilledShape(Box, 0), 4)->SetClipDepth(5);
  }
  TFSpriteCanvas* TextSprite = Wrapper;
  if (Wrapped) {
    TextSprite = NewContainer(TFSpriteCanvas::KindPlain);
    TFlashPlaceObject* Inner = Wrapper->PlaceObject(TextSprite, 5);
    Wrapper->NextDepth = 6;
    if (LF.Escapement != 0) {
      // A positive angle turns counter-clockwise on the y-down page.
      Inner->PlaceTag->GetMatrix().SetRotate(static_cast<float>(LF.Escapement / 10.0));
    }
  }
  // The background behind the characters.
  if (DC.State.BkMode != 1 && !Blank(Text)) {
    PlaceIn(TextSprite, FilledShape(RectPath(DX, DY, DX + Width, DY + CellHeight), DC.State.BkColor));
  }
  // The characters: one text, or one a character at its own advance.
  const TSWFRGBARec Color = ColorToSWFRGBA(DC.State.TextColor, 255);
  const auto AddText = [&](const std::u16string& S, double Left, double Scale) {
    if (Blank(S)) return;
    TFlashText* Item = Movie->AddText(S, Color, Font, {0, 0}, 0);
    Item->OwnUnits = true;
    Item->X = 0;
    Item->Y = 0;
    Item->Height = static_cast<uint16_t>(std::clamp(HeightTwips, 1, 65535));
    if (Font->Device) {
      Item->SetDynamic(true);
      Item->NoSelect = true;
      Item->AutoSize = true;
    }
    TFlashPlaceObject* P = PlaceIn(TextSprite, Item);
    if (Scale != 1) P->SetScale(static_cast<float>(Scale), 1);
    P->PlaceTag->GetMatrix().SetTranslate(Twips(DX + Left), Twips(DY));
  };
  if (PerCharacter) {
    double Left = 0;
    for (size_t I = 0; I < Text.size(); ++I) {
      AddText(Text.substr(I, 1), Left, Narrow);
      Left += Advances[I];
    }
  } else {
    AddText(Text, 0, Narrow);
  }
  // Underline and strike-out as lines across the text.
  const auto Decoration = [&](int32_t Position, int32_t Thickness) {
    const double Y = DY + Ascent - Position * Em / 1024;
    const double H = std::max(1.0, Thickness * Em / 1024);
    PlaceIn(TextSprite, FilledShape(RectPath(DX, Y - H / 2, DX + Width, Y + H / 2), DC.State.TextColor));
  };
  if (LF.Underline) Decoration(Deco.UnderlinePosition, Deco.UnderlineThickness);
  if (LF.StrikeOut) Decoration(Deco.StrikeoutPosition, Deco.StrikeoutThickness);

  Outer->PlaceTag->GetMatrix().SetTranslate(Twips(Reference.X), Twips(Reference.Y));
}

}  // namespace lumivox
