#pragma once
// The metafile canvas: an enhanced metafile converted record by record into
// shapes, texts and bitmaps placed in sprites ("containers") of the movie.
// Clipping becomes nested clipping containers that follow the clipping area
// of the device context, level by level.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "movie/metafile/emf_device_context.h"
#include "movie/metafile/emf_reader.h"
#include "movie/flash_sprite.h"

namespace lumivox {

class TBMPReader;
class TFlashFont;
class TFlashImage;
class TFlashMovie;
class TFlashShape;
class TFlashText;
class TFontReader;

// A sprite that receives converted content.
class TFSpriteCanvas : public TFlashSprite {
 public:
  enum : uint8_t { KindPlain = 0, KindRoot = 1, KindClip = 2 };
  explicit TFSpriteCanvas(TFlashMovie* AMovie) : TFlashSprite(AMovie) {}
  uint8_t Kind = KindPlain;
  TFSpriteCanvas* Parent = nullptr;
  TFlashPlaceObject* Placement = nullptr;
  TXForm World;
  // The next free depth.
  uint32_t NextDepth = 1;
};

// The raster fall-back. When a record needs raster work (a raster operation
// that vectors cannot express, ROP2 other than copy), the canvas asks the
// fall-back for a picture: Begin once with the size of the reference bitmap
// in pixels, scaled by Scale (1, or below 1 for pictures too large to keep
// whole), and the background colour (0x00BBGGRR); then PlayRecord for every
// record in order, after the device context took the record in; Picture
// then holds what all records so far drew, PictureScale() of its pixels to
// a pixel of the reference bitmap (below 1 when the fall-back keeps a
// smaller picture). Records marked for raster work become rectangles filled
// with their area of that picture. Without a fall-back such records are
// converted as vectors.
class TMetafileRasterFallback {
 public:
  virtual ~TMetafileRasterFallback() = default;
  // The corner of the metafile's frame in device pixels, handed over before
  // Begin: the picture's origin.
  virtual void SetFrameOrigin(double X, double Y) {
    (void)X;
    (void)Y;
  }
  virtual void Begin(int32_t Width, int32_t Height, double Scale, uint32_t Background) = 0;
  virtual void PlayRecord(const TEMFRecord& Record, const TEMFDeviceContext& DC) = 0;
  virtual const TBMPReader& Picture() const = 0;
  virtual double PictureScale() const { return 1; }
};

class TFlashCanvas {
 public:
  explicit TFlashCanvas(TFlashMovie* AMovie);
  ~TFlashCanvas();

  TFlashMovie* Movie;
  // Fonts that texts add are embedded.
  bool EmbedFonts = true;
  // 1: the raster fall-back is used where records need it (and a fall-back is set).
  uint32_t Options = 1;
  std::unique_ptr<TMetafileRasterFallback> RasterFallback;
  // The last depth of a container; past it content goes on in a new
  // container placed there. Lowered by tests only.
  static inline uint32_t ContainerDepthLimit = 65535;

  // One buffered record.
  struct TObjMFRecord {
    uint32_t Index = 0;  // in the metafile
    bool IsDrawing = false;
    bool Enabled = true;
    bool UseRaster = false;
  };

  void Reset();
  // Converts the metafile into Rect (movie units): its frame lands on the
  // rectangle's top-left corner; with Stretch it fills the rectangle.
  void DrawMetafile(const TRect& Rect, const TEMFFile& Metafile, bool Stretch);
  // Places the converted content at Depth in Sprite (the movie without one)
  // and answers the placement; null when nothing was converted. With
  // Release the canvas forgets the content afterwards.
  TFlashPlaceObject* Place(uint16_t Depth, bool Release = false, TFlashSprite* Sprite = nullptr);
  // True when no record of the metafile draws; without a metafile, when no
  // buffered record is an enabled drawing record.
  bool IsEmpty(const TEMFFile* Metafile = nullptr) const;

  TFSpriteCanvas* Root() const { return RootContainer; }
  const std::vector<TObjMFRecord>& Records() const { return Buffered; }
  bool RasterNeeded() const { return NeedsRaster; }
  double StretchX() const { return ScaleX; }
  double StretchY() const { return ScaleY; }
  // Why records of the last conversion were skipped, one line each.
  const std::vector<std::string>& SkippedRecords() const { return Skipped; }

 private:
  struct TOpenClip {
    std::shared_ptr<const TClipMask> Mask;
    TFSpriteCanvas* Outer = nullptr;  // the container current when it opened
  };

  const TEMFFile* File = nullptr;
  TEMFDeviceContext DC;
  std::vector<TObjMFRecord> Buffered;
  bool NeedsRaster = false;
  bool RasterActive = false;
  double ScaleX = 1, ScaleY = 1;
  TRectF FramePx;
  // Geometry is cut to this box (device pixels) around the frame.
  TRectF WorkBox;
  // The record being converted is taken from the raster picture.
  bool RasterRecord = false;
  int32_t RootX = 0, RootY = 0;  // twips of the root's placement
  uint16_t WindingStyles = 1;     // fill styles the shape being drawn names
  TFSpriteCanvas* RootContainer = nullptr;
  TFSpriteCanvas* Current = nullptr;
  std::vector<TOpenClip> OpenClips;
  TEMFPath Chain;  // pending LINETO / MOVETOEX chain
  bool ChainOpen = false;
  uint32_t LastType = 0;
  std::vector<std::string> Skipped;
  // The font of the last text and what it was made from.
  // Pattern pictures made so far, by pattern (kept alive here), hatch and
  // colours, background, text colour and mode.
  std::map<std::tuple<const void*, uint32_t, uint32_t, uint32_t, uint32_t, bool>, TFlashImage*> Patterns;
  std::vector<std::shared_ptr<TBMPReader>> PatternsKept;
  // Readers of the faces texts used, for glyph maps and decorations.
  std::map<const TFlashFont*, std::unique_ptr<TFontReader>> FontReaders;
  TFlashFont* CachedFont = nullptr;
  const TGDIHandleInfo* CachedFontSource = nullptr;

  void BufferRecords(const TEMFFile& Metafile);
  void PreScan();
  void PlayMetafile();
  void PlayRecord(const TEMFRecord& R, const TObjMFRecord& Info);
  void Convert(const TEMFRecord& R, const TObjMFRecord& Info);
  void FlushChain();

  // --- Containers
  TFSpriteCanvas* NewContainer(uint8_t Kind);
  // Places a visual in the current container at its next free depth, after
  // the clipping containers caught up with the device context.
  TFlashPlaceObject* PlaceVisual(TFlashVisualObject* Visual);
  TFlashPlaceObject* PlaceIn(TFSpriteCanvas* Container, TFlashVisualObject* Visual);
  void SyncClipping();
  void OpenClip(std::shared_ptr<const TClipMask> Mask);
  void CloseClip();

  // --- Shapes
  // A shape of the path in device pixels with the current styles; null when
  // there is nothing to draw.
  TFlashShape* AddPathShape(const TEMFPath& Path, bool Fill, bool Stroke, bool ForceClose = false);
  void DrawEdges(TFlashShape& Shape, const TEMFPath& Path, bool Fill, bool Winding);
  bool ApplyFill(TFlashShape& Shape);
  bool ApplyStroke(TFlashShape& Shape, const TEMFPath& Path);
  void DrawPath(const TEMFPath& Path, bool Fill, bool Stroke);
  // The path, or its part inside the work box (kept in Scratch).
  const TEMFPath& Bounded(const TEMFPath& Path, bool Fill, TEMFPath& Scratch) const;
  // The device pixels a path covers, stroked with the current pen or not.
  TRectF PathArea(const TEMFPath& Path, bool Stroke) const;
  // The device pixels a record without geometry of its own covers, from its
  // bounds; empty for records that give none.
  TRectF RecordArea(const TEMFRecord& R) const;
  // Area (device pixels) cut from the raster picture and placed.
  void DrawRasterArea(const TRectF& Area);

  // --- Bitmaps and regions (flash_canvas_bitmaps.cpp)
  void ConvertBlit(const TEMFRecord& R, const TObjMFRecord& Info);
  void ConvertFillRegion(const TEMFRecord& R);
  void ConvertGradient(const TEMFRecord& R);
  void ConvertSetPixel(const TEMFRecord& R);
  TFlashImage* PatternImage(const TGDIHandleBrush& Brush);
  TFlashPlaceObject* PlacePicture(const TBMPReader& Picture, const TRectF& Dest, bool Smooth);

  // --- Text (flash_canvas_text.cpp)
  void ConvertText(const TEMFRecord& R);
  void DrawOpaqueRectangle(const TEMRText& T);
  TFlashFont* CurrentFont(const TLogFont& Font);
};

}  // namespace lumivox
