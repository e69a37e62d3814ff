#pragma once
// A shape that morphs from its start edges to its end edges: a
// DefineMorphShape drawn with two edge builders that pair edge for edge.
#include <cstdint>
#include <memory>
#include <span>

#include "movie/flash_edges.h"
#include "movie/flash_object.h"
#include "swf/morph_shape_tags.h"

namespace lumivox {

class TFlashImage;

class TFlashMorphShape : public TFlashVisualObject {
public:
  explicit TFlashMorphShape(TFlashMovie* AMovie = nullptr);

  std::unique_ptr<TSWFDefineMorphShape> MorphTag;
  uint16_t FillId = 0, LineId = 0;  // the last style indexes set

  TFlashEdges& StartEdges() { return *Start; }
  TFlashEdges& EndEdges() { return *End; }

  // In the movie's units; stored in twips grown by 10 on every side.
  void SetStartBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void SetEndBounds(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  int32_t StartWidth() const { return MorphTag->StartBounds.XMax - MorphTag->StartBounds.XMin; }
  int32_t StartHeight() const { return MorphTag->StartBounds.YMax - MorphTag->StartBounds.YMin; }
  int32_t EndWidth() const { return MorphTag->EndBounds.XMax - MorphTag->EndBounds.XMin; }
  int32_t EndHeight() const { return MorphTag->EndBounds.YMax - MorphTag->EndBounds.YMin; }

  // Each answers the style's 1-based index and sets it on the start edges'
  // style change (fill 0 for fills).
  uint16_t AddFillStyle(std::unique_ptr<TSWFMorphFillStyle> Fill);
  uint16_t AddLineStyle(std::unique_ptr<TSWFMorphLineStyle> Style = nullptr);
  void SetFillId(uint16_t Id);
  void SetLineId(uint16_t Id);
  TSWFMorphColorFill* SetSolidColor(const TSWFRGBARec& StartColor, const TSWFRGBARec& EndColor);
  // Gradients span the start and end bounds as they stand; at most 8 stops.
  // Each list needs a colour; one colour fills the whole gradient, and the
  // shorter list repeats its last colour. Angles in degrees.
  TSWFMorphGradientFill* SetLinearGradient(const TSWFRGBARec& StartColor1, const TSWFRGBARec& StartColor2,
                                           const TSWFRGBARec& EndColor1, const TSWFRGBARec& EndColor2,
                                           float StartAngle, float EndAngle);
  TSWFMorphGradientFill* SetLinearGradientColors(std::span<const TSWFRGBARec> StartColors,
                                                 std::span<const TSWFRGBARec> EndColors, float StartAngle,
                                                 float EndAngle);
  // Centres in percent of the bounds' width and height.
  TSWFMorphGradientFill* SetRadialGradient(const TSWFRGBARec& StartColor1, const TSWFRGBARec& StartColor2,
                                           const TSWFRGBARec& EndColor1, const TSWFRGBARec& EndColor2,
                                           uint8_t StartCenterX, uint8_t StartCenterY, uint8_t EndCenterX,
                                           uint8_t EndCenterY);
  TSWFMorphGradientFill* SetRadialGradientColors(std::span<const TSWFRGBARec> StartColors,
                                                 std::span<const TSWFRGBARec> EndColors, uint8_t StartCenterX,
                                                 uint8_t StartCenterY, uint8_t EndCenterX, uint8_t EndCenterY);
  // Mode 0 clips, 2 tiles (scales per pixel), 1 stretches the image over
  // each bounds (raises for an image without width or height); other modes
  // add the fill with neither kind nor matrices set.
  TSWFMorphImageFill* SetImageFill(TFlashImage& Image, uint8_t Mode, float StartScaleX = 1, float StartScaleY = 1,
                                   float EndScaleX = 1, float EndScaleY = 1);
  // Widths in the movie's units.
  TSWFMorphLineStyle* SetLineStyle(uint16_t AStartWidth, uint16_t AEndWidth, const TSWFRGBARec& StartColor,
                                   const TSWFRGBARec& EndColor);

  void SetCharacterId(uint16_t Id) override;
  void OwnerChanged() override;
  void Assign(const TBasedSWFObject& Source) override;
  std::unique_ptr<TBasedSWFObject> Clone() const override;
  int MinVersion() const override { return 3; }
  // Raises when the start and end edges do not pair up.
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  // The style change a style goes to: the first record while Count is 1,
  // else the last style change of the start edges; null when there is none.
  TSWFStyleChangeRecord* StyleTarget(size_t Count);
  void SetBounds(TSWFRect& R, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;

  std::unique_ptr<TFlashEdges> Start, End;
};

// Straight and curved edges of a record list (style changes not counted).
size_t CountEdges(const TSWFShapeRecordList& Records);

}  // namespace lumivox
