#pragma once
// The shape character: its own records drawn through TFlashEdges, fill and
// line styles, bounds, and an optional dash pattern for its outline. It is
// written as DefineShape2, or DefineShape3 when some colour is translucent.
#include <cstdint>
#include <memory>
#include <span>

#include "movie/flash_edges.h"
#include "movie/flash_line_style.h"
#include "movie/flash_object.h"
#include "swf/records.h"
#include "swf/shape_records.h"

namespace lumivox {

class TFlashImage;

class TFlashShape : public TFlashVisualObject {
 public:
  explicit TFlashShape(TFlashMovie* AMovie = nullptr);
  ~TFlashShape() override;

  TSWFFillStyleList FillStyles;
  TSWFLineStyleList LineStyles;
  // Style indexes (1-based, 0 none) of the first style change.
  uint16_t Fill0Id = 0, Fill1Id = 0, LineId = 0;
  // Some colour has alpha below 255: written as DefineShape3.
  bool HasAlpha = false;

  TSWFShapeRecordList& Records() { return ShapeRecords; }
  const TSWFShapeRecordList& Records() const { return ShapeRecords; }
  TFlashEdges& Edges() { return *PathEdges; }
  TSWFRect& Bounds() { return ShapeBounds; }
  const TSWFRect& Bounds() const { return ShapeBounds; }
  // Made on first use; a pattern switches dashed output on.
  TFlashLineStyle& Dashes();
  bool HasDashes() const { return DashPattern != nullptr; }
  // Made on first use (opaque black); the gaps of a dashed outline are then
  // drawn in this colour.
  TSWFRGBA& GapColor();
  bool HasGapColor() const { return Gap != nullptr; }

  // Everything: records, styles, bounds, indexes, dashes and gap colour.
  void Assign(const TBasedSWFObject& Source) override;
  int MinVersion() const override;
  void WriteToStream(TBitsEngine& BE) override;
  void OwnerChanged() override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

  // In the owner's units.
  void SetBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The bounds of the path as drawn.
  void CalcBounds();
  int32_t XMin() const { return ShapeBounds.XMin / UnitsFactor(); }
  int32_t XMax() const { return ShapeBounds.XMax / UnitsFactor(); }
  int32_t YMin() const { return ShapeBounds.YMin / UnitsFactor(); }
  int32_t YMax() const { return ShapeBounds.YMax / UnitsFactor(); }
  int32_t Width(bool InTwips = false) const;
  int32_t Height(bool InTwips = false) const;

  // Adds the style (an owned one is only selected) and makes it fill 1 of
  // the first style change; answers it.
  TSWFFillStyle* AddFillStyle(std::unique_ptr<TSWFFillStyle> Fill);
  TSWFFillStyle* AddFillStyle(TSWFFillStyle& Fill);
  // A new style when Style is null; it becomes the line of the first style change.
  TSWFLineStyle* AddLineStyle(std::unique_ptr<TSWFLineStyle> Style = nullptr);
  TSWFLineStyle* AddLineStyle(TSWFLineStyle& Style);
  void SetFill0Id(uint16_t Id);
  void SetFill1Id(uint16_t Id);
  void SetLineId(uint16_t Id);

  TSWFColorFill* SetSolidColor(const TSWFRGBARec& Color);
  // A Windows colour value 0x00BBGGRR, opaque.
  TSWFColorFill* SetSolidColor(uint32_t Color);
  // Width in the owner's units; wider than a line style holds raises ELumivoxError.
  TSWFLineStyle* SetLineStyle(uint16_t Width, const TSWFRGBARec& Color);
  TSWFLineStyle* SetLineStyle(uint16_t Width, uint32_t Color);

  // Gradients span the bounds as they stand. Angle in degrees, positive
  // counter-clockwise on screen. At most 15 colours are used; one colour
  // fills evenly; none raises ELumivoxError.
  TSWFGradientFill* SetLinearGradient(const TSWFRGBARec& StartColor, const TSWFRGBARec& EndColor, float Angle);
  TSWFGradientFill* SetLinearGradientColors(std::span<const TSWFRGBARec> Colors, float Angle);
  // Centre in percent of the width and height; at most 8 colours are used.
  TSWFGradientFill* SetRadialGradient(const TSWFRGBARec& InnerColor, const TSWFRGBARec& OuterColor, uint8_t CenterX,
                                      uint8_t CenterY);
  TSWFGradientFill* SetRadialGradientColors(std::span<const TSWFRGBARec> Colors, uint8_t CenterX, uint8_t CenterY);
  // Mode 0 clipped at ScaleX, ScaleY screen pixels per bitmap pixel, 1
  // clipped and stretched over the bounds, 2 repeated at ScaleX, ScaleY;
  // other modes add the fill without a matrix. The image is moved before the
  // shape in the movie when it stands after it.
  TSWFImageFill* SetImageFill(TFlashImage& Image, uint8_t Mode, float ScaleX = 1, float ScaleY = 1);

 private:
  TSWFShapeRecordList ShapeRecords;
  std::unique_ptr<TFlashEdges> PathEdges;
  TSWFRect ShapeBounds;
  std::unique_ptr<TFlashLineStyle> DashPattern;
  std::unique_ptr<TSWFRGBA> Gap;

  TSWFStyleChangeRecord* FirstStyleChange();
  std::unique_ptr<TSWFGradientFill> NewGradient(uint8_t Type, std::span<const TSWFRGBARec> Colors, size_t MaxStops);
  bool DrawsDashes() const;
  bool WritesAlpha() const;
  int32_t WidestLine() const;
};

}  // namespace lumivox
