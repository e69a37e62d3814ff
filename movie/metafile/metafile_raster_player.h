#pragma once
// The raster fall-back of the metafile canvas: plays every record onto a
// software-rasterised picture of the frame, as the system's own playback
// would paint it (raster operations included), so that records vectors
// cannot express are taken as pictures of their area.
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "movie/media/bmp_reader.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/metafile/raster_canvas.h"

namespace lumivox {

class TMetafileRasterPlayer : public TMetafileRasterFallback {
 public:
  // Device pixels of the metafile map to the picture as
  // ((X - OffsetX) * ScaleX, (Y - OffsetY) * ScaleY): the frame's corner and
  // the stretch factors.
  void SetMapping(double OffsetX, double OffsetY, double ScaleX, double ScaleY);
  void SetFrameOrigin(double X, double Y) override { SetMapping(X, Y, 1, 1); }
  void Begin(int32_t Width, int32_t Height, double Scale, uint32_t Background) override;
  void PlayRecord(const TEMFRecord& Record, const TEMFDeviceContext& DC) override;
  // The picture as rendered: smaller than requested when the request was
  // larger than the rasteriser keeps (PictureScale() below 1).
  const TBMPReader& Picture() const override;
  double PictureScale() const override;

  const TRasterCanvas* Canvas() const { return Raster.get(); }

 private:
  struct TFigure {
    TRasterContour Points;
    bool Closed = false;
  };
  std::unique_ptr<TRasterCanvas> Raster;
  double OffX = 0, OffY = 0, SX = 1, SY = 1;
  double BeginScale = 1;  // the scale Begin was asked for
  mutable TBMPReader Bitmap;
  mutable bool NeedFullCopy = true;
  TClipList ClipInForce;  // the clipping the canvas's mask was made for
  // Ascent and descent of a face as fractions of the em.
  std::map<std::tuple<std::string, bool, bool>, std::pair<double, double>> FaceMetrics;

  TRasterPoint Map(TPointF P) const { return {(P.X - OffX) * SX, (P.Y - OffY) * SY}; }
  std::vector<TFigure> Figures(const TEMFPath& Path) const;
  void UpdateClip(const TEMFDeviceContext& DC);
  bool FillBrush(const TEMFDeviceContext& DC, const TGDIHandleInfo* Object, TRasterBrush& Brush) const;
  void FillAndStroke(const TEMFDeviceContext& DC, const TEMFPath& Path, bool Fill, bool Stroke);
  void DrawShape(const TEMFRecord& R, const TEMFDeviceContext& DC);
  void DrawRegion(const TEMFRecord& R, const TEMFDeviceContext& DC);
  void DrawBlit(const TEMFRecord& R, const TEMFDeviceContext& DC);
  void DrawText(const TEMFRecord& R, const TEMFDeviceContext& DC);
};

}  // namespace lumivox
