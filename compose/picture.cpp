/*
 * Loads, scales, crops, rotates and encodes pictures for movies. Scaling is a separable Lanczos-3
 * filter on premultiplied ARGB32: MakeTaps computes weights for each axis, and ResampleCore
 * filters source rows horizontally into a ring, then combines ring rows vertically. The file
 * loaders ask TPictureFile for a reduced decode (in eighths of full size) covering only what the
 * filter reaches, and then resample. Pictures already in memory go through ResamplePicture. Encode
 * turns a picture into JPEG bytes plus a separate alpha plane, and PreparedPicture caches those
 * results by file, recipe and quality, checking the file's time and size.
 */
#include "compose/picture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <cmath>
#include <cstring>
#include <numbers>

#include <QPainter>
#include <QTransform>

#include "compose/picture_cut_short.h"
#include "compose/picture_file.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/media/image_errors.h"
#include "movie/media/jpeg_encoder.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

// Four bytes a pixel with alpha last in memory, premultiplied: every channel
// is filtered alike, so the byte order of the colours does not matter.
constexpr QImage::Format PictureFormat = QImage::Format_ARGB32_Premultiplied;
// At scale 1 the filter reaches three source pixels on each side of an output pixel's centre.
constexpr double LanczosSupport = 3.0;

double Sinc(double X) {
  // The limit at 0 is 1; the test avoids dividing zero by zero.
  if (X == 0.0) return 1.0;
  X *= std::numbers::pi;
  return std::sin(X) / X;
}

// The window is zero outside (-3, 3), so only taps within the support contribute.
double Lanczos3(double X) { return (X > -LanczosSupport && X < LanczosSupport) ? Sinc(X) * Sinc(X / 3.0) : 0.0; }

// The taps of one axis: for each output position the first source index and
// its normalised weights (all rows of weights the same length).
struct TFilterTaps {
  // First indexes the pixels actually held (Origin already subtracted), and Count holds the taps
  // that are really there, never more than Stride.
  std::vector<int> First;
  std::vector<int> Count;
  std::vector<float> Weights;  // Stride per output position
  int Stride = 0;
};

// Output positions [Begin, End) of an axis whose output pixel I is centred
// on (I + 0.5) x Scale in the source, the filter widened when shrinking so
// every source pixel counts. Only source pixels [AvailLo, AvailHi) are there
// (the picture, or the part of it decoded); First counts from Origin.
TFilterTaps MakeTaps(double Scale, int Begin, int End, int AvailLo, int AvailHi, int Origin) {
  // Enlarging (Scale < 1) keeps the kernel at three pixels. Shrinking stretches it; at Scale 2 it
  // reaches six source pixels each side.
  const double FilterScale = std::max(Scale, 1.0);
  const double Support = LanczosSupport * FilterScale;
  TFilterTaps Taps;
  // Room for the widest row of taps: at Scale 2 the support is 6, giving 13 weights per position.
  Taps.Stride = static_cast<int>(std::ceil(Support)) * 2 + 1;
  const int N = End - Begin;
  Taps.First.resize(static_cast<size_t>(N));
  Taps.Count.resize(static_cast<size_t>(N));
  Taps.Weights.assign(static_cast<size_t>(N) * static_cast<size_t>(Taps.Stride), 0.0f);
  for (int I = 0; I < N; ++I) {
    const double Centre = (Begin + I + 0.5) * Scale;
    // Tap bounds are rounded to whole pixels and clipped to what is available; near an edge, fewer
    // taps remain.
    const int Lo = std::max(AvailLo, static_cast<int>(Centre - Support + 0.5));
    const int Hi = std::min(AvailHi, static_cast<int>(Centre + Support + 0.5));
    const int Count = std::clamp(Hi - Lo, 0, Taps.Stride);
    float* W = &Taps.Weights[static_cast<size_t>(I) * static_cast<size_t>(Taps.Stride)];
    double Sum = 0.0;
    for (int K = 0; K < Count; ++K) {
      // Each tap's weight is read at the distance from its pixel's centre (Lo + K + 0.5) to
      // Centre, in units of the stretched kernel.
      const double Value = Lanczos3((Lo + K - Centre + 0.5) / FilterScale);
      W[K] = static_cast<float>(Value);
      Sum += Value;
    }
    // Normalising makes the weights sum to 1, so a flat colour stays the same even where edge
    // clipping removed taps.
    if (Sum != 0.0) {
      for (int K = 0; K < Count; ++K) W[K] = static_cast<float>(W[K] / Sum);
    }
    // Origin is subtracted so that First indexes the decoded part rather than the whole picture.
    Taps.First[static_cast<size_t>(I)] = std::max(Lo, AvailLo) - Origin;
    Taps.Count[static_cast<size_t>(I)] = Count;
  }
  return Taps;
}

// The four channels of a pixel side by side: one vector operation filters
// them together (SSE on x86-64, with gcc and clang alike).
using TChannels = float __attribute__((vector_size(16)));
using TPixelBytes = uint8_t __attribute__((vector_size(4)));

// Converts the four bytes to four floats in memory order, whatever the channel meaning.
TChannels ChannelsOf(const uint8_t* Pixel) {
  TPixelBytes Bytes;
  std::memcpy(&Bytes, Pixel, sizeof Bytes);
  return __builtin_convertvector(Bytes, TChannels);
}

// Rounded (halves up) and held to 0..255.
uint8_t ToByte(float Value) {
  // For example, 127.5 stores 128, -3 stores 0 and 300 stores 255.
  return Value <= 0.0f ? 0 : (Value >= 255.0f ? 255 : static_cast<uint8_t>(Value + 0.5f));
}

// Stores the pixel; colour channels of a premultiplied pixel never exceed its alpha.
void StorePixel(const TChannels& Value, uint8_t* Pixel) {
  const uint8_t A = ToByte(Value[3]);
  // Lanczos ringing can push a colour above its alpha; capping the colour at alpha keeps the
  // stored pixel a valid premultiplied value.
  for (int C = 0; C < 3; ++C) Pixel[C] = std::min(ToByte(Value[C]), A);
  Pixel[3] = A;
}

// Uses the default rounding mode, so halves go to even.
int RoundToInt(double Value) { return static_cast<int>(std::nearbyint(Value)); }

QImage NewPicture(int Width, int Height) {
  QImage Result(Width, Height, PictureFormat);
  // QImage comes back null when the pixel buffer cannot be allocated; that is turned into an
  // exception here.
  if (Result.isNull()) {
    throw EPictureError("Not enough memory for a picture of " + std::to_string(Width) + " x " +
                        std::to_string(Height) + " pixels");
  }
  return Result;
}

// Opaque RGB32 pixels (alpha byte 0xFF) are premultiplied pixels already.
QImage InPictureFormat(const QImage& Source) {
  const QImage::Format F = Source.format();
  // The two accepted formats are returned as they are; any other format is converted.
  return F == PictureFormat || F == QImage::Format_RGB32 ? Source : Source.convertToFormat(PictureFormat);
}

// The whole picture is Full; its part Pixels begins at Origin. Output
// pixel (X, Y) of the scaled picture is centred on ((X + 0.5) x ScaleX,
// (Y + 0.5) x ScaleY) of the whole; only Region of the output is computed.
QImage ResampleCore(const QImage& Source, QPoint Origin, QSize Full, double ScaleX, double ScaleY, QRect Region);

// Scaled by XPercent and YPercent, each rounded; at least one pixel, at most
// MaxPictureSide (the ratio kept).
QSize PercentSize(QSize Size, int XPercent, int YPercent) {
  // Each side is rounded and kept at one pixel or more. For example, 640 x 480 at 50% gives 320 x
  // 240.
  double W = std::max(1.0, std::nearbyint(Size.width() * XPercent / 100.0));
  double H = std::max(1.0, std::nearbyint(Size.height() * YPercent / 100.0));
  const double Larger = std::max(W, H);
  // When the larger side exceeds the limit, both sides are multiplied by limit over larger side,
  // which keeps the ratio up to rounding.
  if (Larger > MaxPictureSide) {
    W = std::max(1.0, std::nearbyint(W * MaxPictureSide / Larger));
    H = std::max(1.0, std::nearbyint(H * MaxPictureSide / Larger));
  }
  return {static_cast<int>(W), static_cast<int>(H)};
}

// Source scaled to ScaledWidth x ScaledHeight covering Width x Height: the
// kept part centred, white where the scaled picture falls short.
QRect CoverKept(QSize Source, int Width, int Height, QSize& Scaled) {
  // The larger of the two ratios makes the picture cover both sides. For example, 800 x 600 to
  // cover 400 x 100 gives scale 0.5, size 400 x 300 and kept rect (0, 100, 400, 100).
  const double Scale = std::max(static_cast<double>(Width) / Source.width(), static_cast<double>(Height) / Source.height());
  Scaled = QSize(std::max(1, RoundToInt(Source.width() * Scale)), std::max(1, RoundToInt(Source.height() * Scale)));
  // If rounding leaves the scaled picture a pixel short, integer division gives offset 0 and the
  // strip left uncovered stays white in PlaceCovered.
  return {(Scaled.width() - Width) / 2, (Scaled.height() - Height) / 2, Width, Height};
}

QImage PlaceCovered(const QImage& Inner, QRect Kept, int Width, int Height) {
  // An exact fit is returned without a new picture.
  if (Inner.width() == Width && Inner.height() == Height) return Inner;
  QImage Result = NewPicture(Width, Height);
  Result.fill(Qt::white);
  QPainter Painter(&Result);
  // Source mode copies the inner pixels, alpha included, instead of blending them over the white
  // fill.
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(std::max(0, -Kept.left()), std::max(0, -Kept.top()), Inner);
  return Result;
}

// Region of the file's picture scaled to Scaled: decoded no larger than the
// scaling needs, and only as far as the filter reaches from Region.
QImage ResampleFile(const TPictureFile& File, QSize Scaled, QRect Region) {
  // An empty Region means the whole scaled picture; any other Region is clipped to it.
  Region = Region.isEmpty() ? QRect(QPoint(0, 0), Scaled) : Region.intersected(QRect(QPoint(0, 0), Scaled));
  if (Region.isEmpty()) throw EPictureError("A picture cannot be scaled to nothing");
  const QSize Full = File.Size();
  // Eighths is the decode size File chooses for Scaled. ScaleOf gives decoded pixels per output
  // pixel: full width 4000 at 2 eighths decodes 1000 wide, and scaled to 500 that gives SX = 2.
  const int Eighths = File.Reduction(Scaled);
  const auto ScaleOf = [&](int E, int FullSide, int ScaledSide) { return FullSide * (E / 8.0) / ScaledSide; };
  double SX = ScaleOf(Eighths, Full.width(), Scaled.width()), SY = ScaleOf(Eighths, Full.height(), Scaled.height());
  // The margin is the filter's reach plus one pixel, so that every tap of the region's edge pixels
  // is decoded.
  const double MX = LanczosSupport * std::max(SX, 1.0) + 1, MY = LanczosSupport * std::max(SY, 1.0) + 1;
  // The decode window can reach past the picture's edges; MakeTaps later keeps only the pixels
  // actually returned.
  const QPoint From(static_cast<int>(std::floor(Region.left() * SX - MX)),
                    static_cast<int>(std::floor(Region.top() * SY - MY)));
  const QPoint To(static_cast<int>(std::ceil((Region.right() + 1) * SX + MX)),
                  static_cast<int>(std::ceil((Region.bottom() + 1) * SY + MY)));
  const TPicturePart Part = File.Decode(Eighths, QRect(From, QSize(To.x() - From.x(), To.y() - From.y())));
  // The decoder may deliver another reduction; the scales are recomputed from the reduction it
  // delivered.
  if (Part.Eighths != Eighths) {
    SX = ScaleOf(Part.Eighths, Full.width(), Scaled.width());
    SY = ScaleOf(Part.Eighths, Full.height(), Scaled.height());
  }
  // When the decode is already the target size and holds the whole region, a plain copy replaces
  // filtering.
  if (Scaled == Part.Decoded && Part.Pixels.rect().translated(Part.Origin).contains(Region)) {
    return Part.Pixels.copy(Region.translated(-Part.Origin));  // no scaling to do
  }
  return ResampleCore(Part.Pixels, Part.Origin, Part.Decoded, SX, SY, Region);
}

}  // namespace

// Eight eighths is full size, and an empty rect asks for the whole picture.
QImage LoadPicture(const std::string& FileName) { return TPictureFile(FileName).Decode(8, {}).Pixels; }

QImage LoadCoveringPicture(const std::string& FileName, int Width, int Height) {
  if (Width < 1 || Height < 1) throw EPictureError("A picture cannot cover an empty movie");
  const TPictureFile File(FileName);
  // Without a known size, the file cannot be decoded partially, so the whole picture is decoded
  // and covered in memory.
  if (File.Size().isEmpty()) return CoverPicture(File.Decode(8, {}).Pixels, Width, Height);
  QSize Scaled;
  const QRect Kept = CoverKept(File.Size(), Width, Height, Scaled);
  return PlaceCovered(ResampleFile(File, Scaled, Kept), Kept, Width, Height);
}

QImage LoadScaledPicture(const std::string& FileName, int XPercent, int YPercent) {
  const TPictureFile File(FileName);
  if (File.Size().isEmpty()) return ScalePicturePercent(File.Decode(8, {}).Pixels, XPercent, YPercent);
  const QSize Scaled = PercentSize(File.Size(), XPercent, YPercent);
  // At the unchanged size, the full decode is returned without resampling.
  if (Scaled == File.Size()) return File.Decode(8, {}).Pixels;
  return ResampleFile(File, Scaled, {});
}

QImage LoadCroppedPicture(const std::string& FileName, int Width, int Height, bool Centred) {
  const TPictureFile File(FileName);
  QSize Full = File.Size();
  TPicturePart Part;
  if (Full.isEmpty()) {
    Part = File.Decode(8, {});
    Full = Part.Pixels.size();
  }
  // The crop is no larger than the picture. Centred, 1000 x 800 cropped to 600 x 600 starts at
  // (200, 100).
  const int W = std::min(Width, Full.width()), H = std::min(Height, Full.height());
  const QRect Region = Centred ? QRect((Full.width() - W) / 2, (Full.height() - H) / 2, W, H) : QRect(0, 0, W, H);
  // When the size was known before decoding, only the cropped region is decoded; Origin maps it
  // back for the copy.
  if (Part.Pixels.isNull()) Part = File.Decode(8, Region);
  return Part.Pixels.copy(Region.translated(-Part.Origin));
}

QImage LoadPictureToFit(const std::string& FileName, QSize Box) {
  const TPictureFile File(FileName);
  QSize Fit = File.Size();
  // The picture is only ever shrunk to fit the box, with its ratio kept, and it is returned at the
  // decode's own size with no resampling.
  if (Fit.width() > Box.width() || Fit.height() > Box.height()) Fit = Fit.scaled(Box, Qt::KeepAspectRatio);
  return File.Decode(File.Reduction(Fit), {}).Pixels;
}

QImage ResamplePicture(const QImage& SourceIn, int ScaledWidth, int ScaledHeight, QRect Region) {
  if (ScaledWidth < 1 || ScaledHeight < 1) throw EPictureError("A picture cannot be scaled to nothing");
  // An empty Region means the whole output; any other Region is clipped to the output.
  if (Region.isEmpty()) Region = QRect(0, 0, ScaledWidth, ScaledHeight);
  Region = Region.intersected(QRect(0, 0, ScaledWidth, ScaledHeight));
  const QImage Source = InPictureFormat(SourceIn);
  if (Source.isNull() || Region.isEmpty()) throw EPictureError("An empty picture cannot be resampled");
  // The scale is source pixels per output pixel on each axis.
  return ResampleCore(Source, QPoint(0, 0), Source.size(), static_cast<double>(Source.width()) / ScaledWidth,
                      static_cast<double>(Source.height()) / ScaledHeight, Region);
}

namespace {

QImage ResampleCore(const QImage& Source, QPoint Origin, QSize Full, double ScaleX, double ScaleY, QRect Region) {
  const TFilterTaps XTaps = MakeTaps(ScaleX, Region.left(), Region.right() + 1, std::max(0, Origin.x()),
                                     std::min(Full.width(), Origin.x() + Source.width()), Origin.x());
  const TFilterTaps YTaps = MakeTaps(ScaleY, Region.top(), Region.bottom() + 1, std::max(0, Origin.y()),
                                     std::min(Full.height(), Origin.y() + Source.height()), Origin.y());
  const int OutW = Region.width(), OutH = Region.height();

  // The source columns the output columns reach, converted once a row.
  int ColLo = XTaps.First.front(), ColHi = ColLo;
  // First never decreases along an axis, so the first position holds the lowest column. The
  // highest end is searched for because counts differ near edges.
  for (int I = 0; I < OutW; ++I)
    ColHi = std::max(ColHi, XTaps.First[static_cast<size_t>(I)] + XTaps.Count[static_cast<size_t>(I)]);
  std::vector<TChannels> SourceRow(static_cast<size_t>(std::max(0, ColHi - ColLo)));

  // Horizontal pass, a source row at a time as the output rows first reach
  // it; a ring of as many rows as one output row uses keeps those still
  // needed (the rows reached only move down), so each is filtered once.
  const size_t RingRows = static_cast<size_t>(YTaps.Stride);
  // Slot Row mod RingRows holds one filtered row, and RingRow records which source row that is (-1
  // for none). One output row uses at most Stride consecutive rows, so they never share a slot.
  std::vector<TChannels> Ring(RingRows * static_cast<size_t>(OutW));
  std::vector<int> RingRow(RingRows, -1);
  const auto FilteredRow = [&](int Row) -> const TChannels* {
    TChannels* Out = &Ring[static_cast<size_t>(Row) % RingRows * static_cast<size_t>(OutW)];
    // A row already filtered is reused instead of being filtered again.
    if (RingRow[static_cast<size_t>(Row) % RingRows] == Row) return Out;
    RingRow[static_cast<size_t>(Row) % RingRows] = Row;
    // Row counts within the decoded part, so it indexes Source's scanlines directly.
    const uint8_t* In = Source.constScanLine(Row) + static_cast<size_t>(ColLo) * 4;
    for (size_t X = 0; X < SourceRow.size(); ++X) SourceRow[X] = ChannelsOf(In + X * 4);
    for (int X = 0; X < OutW; ++X) {
      const float* W = &XTaps.Weights[static_cast<size_t>(X) * static_cast<size_t>(XTaps.Stride)];
      const TChannels* P = &SourceRow[static_cast<size_t>(XTaps.First[static_cast<size_t>(X)] - ColLo)];
      TChannels Sum = {0, 0, 0, 0};
      // Each multiply-add weighs all four channels of a pixel at once.
      for (int K = 0, N = XTaps.Count[static_cast<size_t>(X)]; K < N; ++K) Sum += W[K] * P[K];
      Out[X] = Sum;
    }
    return Out;
  };

  // Vertical pass.
  QImage Result = NewPicture(OutW, OutH);
  // One row of vertical sums, reset for each output row.
  std::vector<TChannels> Acc(static_cast<size_t>(OutW));
  for (int Y = 0; Y < OutH; ++Y) {
    const float* W = &YTaps.Weights[static_cast<size_t>(Y) * static_cast<size_t>(YTaps.Stride)];
    const int First = YTaps.First[static_cast<size_t>(Y)];
    std::fill(Acc.begin(), Acc.end(), TChannels{0, 0, 0, 0});
    for (int K = 0, N = YTaps.Count[static_cast<size_t>(Y)]; K < N; ++K) {
      // Rows are requested in increasing order, which keeps the ring's contents valid.
      const TChannels* In = FilteredRow(First + K);
      const float Weight = W[K];
      for (int X = 0; X < OutW; ++X) Acc[static_cast<size_t>(X)] += Weight * In[X];
    }
    uint8_t* Out = Result.scanLine(Y);
    for (int X = 0; X < OutW; ++X) StorePixel(Acc[static_cast<size_t>(X)], Out + static_cast<size_t>(X) * 4);
  }
  return Result;
}

}  // namespace

QImage CoverPicture(const QImage& Source, int Width, int Height) {
  // A null source or a size below one pixel is refused before any scaling.
  if (Source.isNull() || Width < 1 || Height < 1) throw EPictureError("A picture cannot cover an empty movie");
  QSize Scaled;
  const QRect Kept = CoverKept(Source.size(), Width, Height, Scaled);
  return PlaceCovered(ResamplePicture(Source, Scaled.width(), Scaled.height(), Kept), Kept, Width, Height);
}

QImage ScalePicturePercent(const QImage& Source, int XPercent, int YPercent) {
  if (Source.isNull()) throw EPictureError("An empty picture cannot be scaled");
  const QSize Scaled = PercentSize(Source.size(), XPercent, YPercent);
  if (Scaled == Source.size()) return InPictureFormat(Source);
  return ResamplePicture(Source, Scaled.width(), Scaled.height());
}

QImage RotatePicture(const QImage& Source, int Degrees) {
  // Any multiple of 360, negative ones included, leaves the picture unturned, only converted.
  if (Degrees % 360 == 0) return InPictureFormat(Source);
  // Qt turns clockwise on screen for positive angles.
  const QTransform Turn = QTransform().rotate(-Degrees);
  // The box is the turned rectangle's bounds widened to whole pixels; translating by its top-left
  // corner brings all of the picture into the result.
  const QRect Box = Turn.mapRect(QRectF(0, 0, Source.width(), Source.height())).toAlignedRect();
  QImage Result = NewPicture(Box.width(), Box.height());
  // Corners that the turned picture does not cover stay transparent.
  Result.fill(Qt::transparent);
  QPainter Painter(&Result);
  Painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setTransform(Turn * QTransform::fromTranslate(-Box.left(), -Box.top()));
  Painter.drawImage(0, 0, InPictureFormat(Source));
  return Result;
}

bool PictureHasAlpha(const QImage& PictureIn) {
  // A format without an alpha channel answers false without a scan.
  if (!PictureIn.hasAlphaChannel()) return false;
  const QImage Picture = InPictureFormat(PictureIn);
  for (int Y = 0; Y < Picture.height(); ++Y) {
    const uint8_t* Row = Picture.constScanLine(Y);
    for (int X = 0; X < Picture.width(); ++X) {
      // A single pixel that is not fully opaque is enough.
      if (Row[static_cast<size_t>(X) * 4 + 3] != 255) return true;
    }
  }
  return false;
}

namespace {

std::shared_ptr<TEncodedPicture> Encode(const QImage& PictureIn, int Quality) {
  // RGBA8888 stores R, G, B, A in memory order on any machine, so the first three bytes of each
  // pixel are the JPEG's colour, taken as premultiplied values.
  const QImage Picture = PictureIn.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  if (Picture.isNull()) throw EPictureError("An empty picture cannot go into a movie");
  const int W = Picture.width(), H = Picture.height();
  // MaxImageSide bounds both sides before any encoding.
  if (W > static_cast<int>(MaxImageSide) || H > static_cast<int>(MaxImageSide)) {
    throw EPictureError("A picture of " + std::to_string(W) + " x " + std::to_string(H) + " pixels is too large");
  }
  auto Out = std::make_shared<TEncodedPicture>();
  Out->Width = W;
  Out->Height = H;
  // Three components, with quality held to 1..100.
  TJPEGEncoder Encoder(Out->Jpeg, static_cast<uint32_t>(W), static_cast<uint32_t>(H), 3, std::clamp(Quality, 1, 100));
  std::vector<uint8_t> Row(static_cast<size_t>(W) * 3);
  // Rows are converted to RGB one at a time and handed to the encoder one at a time.
  uint8_t* Rows[1] = {Row.data()};
  for (int Y = 0; Y < H; ++Y) {
    const uint8_t* In = Picture.constScanLine(Y);
    for (int X = 0; X < W; ++X) {
      Row[static_cast<size_t>(X) * 3] = In[static_cast<size_t>(X) * 4];
      Row[static_cast<size_t>(X) * 3 + 1] = In[static_cast<size_t>(X) * 4 + 1];
      Row[static_cast<size_t>(X) * 3 + 2] = In[static_cast<size_t>(X) * 4 + 2];
    }
    Encoder.WriteRows(Rows, 1);
  }
  Encoder.Finish();
  // An alpha plane is stored only when some pixel is not opaque: W x H bytes, row by row.
  if (PictureHasAlpha(Picture)) {
    Out->Alpha.resize(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int Y = 0; Y < H; ++Y) {
      const uint8_t* In = Picture.constScanLine(Y);
      for (int X = 0; X < W; ++X) Out->Alpha[static_cast<size_t>(Y) * W + X] = In[static_cast<size_t>(X) * 4 + 3];
    }
  }
  return Out;
}

std::shared_ptr<const TEncodedPicture> EncodeFile(const std::string& File, int Quality,
                                                  const std::function<QImage()>& Prepare) {
  auto Out = Encode(Prepare(), Quality);
  // The cut-short mark is taken from the file after the picture has been encoded.
  Out->CutShort = PictureFileCutShort(File);
  return Out;
}

}  // namespace

std::shared_ptr<const TEncodedPicture> EncodePicture(const QImage& Picture, int Quality) { return Encode(Picture, Quality); }

TFlashImage* AddEncodedPicture(TFlashMovie& Movie, const TEncodedPicture& Picture) {
  TFlashImage* Image = Movie.AddImage();
  // The stream reads the JPEG bytes held by Picture.
  TMemoryStream Stream(Picture.Jpeg.data(), Picture.Jpeg.size());
  Image->LoadDataFromStream(Stream, true, static_cast<uint16_t>(Picture.Width), static_cast<uint16_t>(Picture.Height));
  if (!Picture.Alpha.empty()) {
    // The alpha plane is copied into the image's data next to the JPEG.
    Image->Data().HasAlpha = true;
    Image->Data().AlphaData = Picture.Alpha;
  }
  return Image;
}

TFlashImage* AddPictureImage(TFlashMovie& Movie, const QImage& Picture, int Quality) {
  return AddEncodedPicture(Movie, *EncodePicture(Picture, Quality));
}

namespace {

struct TCachedPicture {
  std::filesystem::file_time_type Time;
  uintmax_t Size = 0;
  // LastUse holds the Uses counter value at the entry's last hit or store; the lowest value is
  // evicted first.
  uint64_t LastUse = 0;
  std::shared_ptr<const TEncodedPicture> Picture;
};

// Enough for every picture of a large banner.
constexpr size_t CachedPictures = 64;

}  // namespace

std::shared_ptr<const TEncodedPicture> PreparedPicture(const std::string& File, const std::string& Recipe,
                                                       int Quality, const std::function<QImage()>& Prepare) {
  // These statics are shared by all calls; Lock guards both Cache and Uses.
  static std::mutex Lock;
  static std::map<std::string, TCachedPicture> Cache;
  static uint64_t Uses = 0;
  std::error_code Error;
  const std::filesystem::path Path = std::filesystem::u8path(File);
  const auto Time = std::filesystem::last_write_time(Path, Error);
  // The size is not read when reading the time failed.
  const auto Size = Error ? 0 : std::filesystem::file_size(Path, Error);
  // A file whose time or size cannot be read bypasses the cache entirely.
  if (Error) return EncodeFile(File, Quality, Prepare);  // Prepare reports the file
  // The key joins file, recipe and quality with newlines; the same file under another recipe or
  // quality gets its own entry.
  const std::string Key = File + '\n' + Recipe + '\n' + std::to_string(Quality);
  {
    std::lock_guard<std::mutex> Guard(Lock);
    auto Found = Cache.find(Key);
    // An entry counts as a hit only while the file's time and size are unchanged; a stale entry is
    // overwritten below.
    if (Found != Cache.end() && Found->second.Time == Time && Found->second.Size == Size) {
      Found->second.LastUse = ++Uses;
      return Found->second.Picture;
    }
  }
  // Encoding runs outside the lock, so two threads may encode the same key at once; the later
  // store wins.
  auto Made = EncodeFile(File, Quality, Prepare);
  std::lock_guard<std::mutex> Guard(Lock);
  // The least recently used entry is evicted only when a new key would push the cache beyond its
  // limit.
  if (Cache.size() >= CachedPictures && !Cache.count(Key)) {
    auto Oldest = std::min_element(Cache.begin(), Cache.end(),
                                   [](const auto& A, const auto& B) { return A.second.LastUse < B.second.LastUse; });
    Cache.erase(Oldest);
  }
  // The counter is advanced under the lock, so every store and hit gets a distinct order.
  Cache[Key] = {Time, Size, ++Uses, Made};
  return Made;
}

}  // namespace lumivox
