#include "compose/picture.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <cmath>
#include <numbers>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTransform>

#include "compose/exif_orientation.h"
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
constexpr double LanczosSupport = 3.0;

double Sinc(double X) {
  if (X == 0.0) return 1.0;
  X *= std::numbers::pi;
  return std::sin(X) / X;
}

double Lanczos3(double X) { return (X > -LanczosSupport && X < LanczosSupport) ? Sinc(X) * Sinc(X / 3.0) : 0.0; }

// The taps of one axis: for each output position the first source index and
// its normalised weights (all rows of weights the same length).
struct TFilterTaps {
  std::vector<int> First;
  std::vector<int> Count;
  std::vector<float> Weights;  // Stride per output position
  int Stride = 0;
};

// Output positions [Begin, End) of an axis scaled from InSize to OutSize, the
// filter widened when shrinking so every source pixel counts.
TFilterTaps MakeTaps(int InSize, int OutSize, int Begin, int End) {
  const double Scale = static_cast<double>(InSize) / OutSize;
  const double FilterScale = std::max(Scale, 1.0);
  const double Support = LanczosSupport * FilterScale;
  TFilterTaps Taps;
  Taps.Stride = static_cast<int>(std::ceil(Support)) * 2 + 1;
  const int N = End - Begin;
  Taps.First.resize(static_cast<size_t>(N));
  Taps.Count.resize(static_cast<size_t>(N));
  Taps.Weights.assign(static_cast<size_t>(N) * static_cast<size_t>(Taps.Stride), 0.0f);
  for (int I = 0; I < N; ++I) {
    const double Centre = (Begin + I + 0.5) * Scale;
    const int Lo = std::max(0, static_cast<int>(Centre - Support + 0.5));
    const int Hi = std::min(InSize, static_cast<int>(Centre + Support + 0.5));
    const int Count = std::min(Hi - Lo, Taps.Stride);
    float* W = &Taps.Weights[static_cast<size_t>(I) * static_cast<size_t>(Taps.Stride)];
    double Sum = 0.0;
    for (int K = 0; K < Count; ++K) {
      const double Value = Lanczos3((Lo + K - Centre + 0.5) / FilterScale);
      W[K] = static_cast<float>(Value);
      Sum += Value;
    }
    if (Sum != 0.0) {
      for (int K = 0; K < Count; ++K) W[K] = static_cast<float>(W[K] / Sum);
    }
    Taps.First[static_cast<size_t>(I)] = Lo;
    Taps.Count[static_cast<size_t>(I)] = Count;
  }
  return Taps;
}

uint8_t ToByte(float Value) {
  const float R = std::nearbyint(Value);
  return static_cast<uint8_t>(R < 0.0f ? 0.0f : (R > 255.0f ? 255.0f : R));
}

// Colour channels of a premultiplied pixel never exceed its alpha.
void ClampToAlpha(uint8_t* Pixel) {
  const uint8_t A = Pixel[3];
  for (int C = 0; C < 3; ++C) Pixel[C] = std::min(Pixel[C], A);
}

int RoundToInt(double Value) { return static_cast<int>(std::nearbyint(Value)); }

QImage NewPicture(int Width, int Height) {
  QImage Result(Width, Height, PictureFormat);
  if (Result.isNull()) {
    throw EPictureError("Not enough memory for a picture of " + std::to_string(Width) + " x " +
                        std::to_string(Height) + " pixels");
  }
  return Result;
}

// Opaque RGB32 pixels (alpha byte 0xFF) are premultiplied pixels already.
QImage InPictureFormat(const QImage& Source) {
  const QImage::Format F = Source.format();
  return F == PictureFormat || F == QImage::Format_RGB32 ? Source : Source.convertToFormat(PictureFormat);
}

// The orientation from the head of a JPEG file, where the EXIF block stands.
int FileExifOrientation(const std::string& FileName) {
  QFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::ReadOnly)) return 1;
  const QByteArray Head = File.read(256 * 1024);
  return JpegExifOrientation(reinterpret_cast<const uint8_t*>(Head.constData()), static_cast<size_t>(Head.size()));
}

}  // namespace

namespace {

// Decodes the file; a JPEG that will be shrunk to at most MaxScale of its
// size is decoded at 1/2, 1/4 or 1/8 by the decoder itself as long as the
// resampling that follows still halves it (the quality Pillow's reducing gap
// of 2 keeps), which spares most of the decoding and filtering.
QImage DecodePicture(const std::string& FileName, double MaxScale) {
  QImageReader Reader(QString::fromStdString(FileName));
  Reader.setAutoTransform(true);  // EXIF orientation
  const bool Jpeg = Reader.format() == "jpeg";
  if (Jpeg && MaxScale > 0) {
    const QSize Full = Reader.size();
    int Reduction = 1;
    while (Reduction < 8 && MaxScale * Reduction * 2 <= 0.5) Reduction *= 2;
    if (Reduction > 1 && Full.isValid()) {
      Reader.setScaledSize(QSize((Full.width() + Reduction - 1) / Reduction, (Full.height() + Reduction - 1) / Reduction));
    }
  }
  const bool Turned = Reader.transformation() != QImageIOHandler::TransformationNone;
  QImage Picture = Reader.read();
  if (Picture.isNull()) {
    throw EPictureError("Cannot read the picture \"" + FileName + "\": " + Reader.errorString().toStdString());
  }
  // The decoder misses the orientation of some cameras' EXIF blocks.
  if (Jpeg && !Turned) Picture = ApplyExifOrientation(Picture, FileExifOrientation(FileName));
  return InPictureFormat(Picture);
}

}  // namespace

QImage LoadPicture(const std::string& FileName) { return DecodePicture(FileName, 0); }

QImage LoadCoveringPicture(const std::string& FileName, int Width, int Height) {
  QImageReader Probe(QString::fromStdString(FileName));
  Probe.setAutoTransform(true);
  const QSize Size = Probe.size();
  double Scale = 0;
  if (Size.isValid() && Size.width() > 0 && Size.height() > 0) {
    // Either way round, whatever the orientation turns out to be.
    const double A = std::max(static_cast<double>(Width) / Size.width(), static_cast<double>(Height) / Size.height());
    const double B = std::max(static_cast<double>(Width) / Size.height(), static_cast<double>(Height) / Size.width());
    Scale = std::max(A, B);
  }
  return CoverPicture(DecodePicture(FileName, Scale), Width, Height);
}

QImage ResamplePicture(const QImage& SourceIn, int ScaledWidth, int ScaledHeight, QRect Region) {
  if (ScaledWidth < 1 || ScaledHeight < 1) throw EPictureError("A picture cannot be scaled to nothing");
  if (Region.isEmpty()) Region = QRect(0, 0, ScaledWidth, ScaledHeight);
  Region = Region.intersected(QRect(0, 0, ScaledWidth, ScaledHeight));
  const QImage Source = InPictureFormat(SourceIn);
  if (Source.isNull() || Region.isEmpty()) throw EPictureError("An empty picture cannot be resampled");
  const int SW = Source.width(), SH = Source.height();
  const TFilterTaps XTaps = MakeTaps(SW, ScaledWidth, Region.left(), Region.right() + 1);
  const TFilterTaps YTaps = MakeTaps(SH, ScaledHeight, Region.top(), Region.bottom() + 1);
  const int OutW = Region.width(), OutH = Region.height();

  // Horizontal pass over only the source rows the output rows reach.
  const int RowLo = YTaps.First.front();
  int RowHi = RowLo;
  for (int I = 0; I < OutH; ++I) RowHi = std::max(RowHi, YTaps.First[static_cast<size_t>(I)] + YTaps.Count[static_cast<size_t>(I)]);
  const int MidH = RowHi - RowLo;
  std::vector<uint8_t> Mid(static_cast<size_t>(OutW) * 4 * static_cast<size_t>(MidH));
  for (int Y = 0; Y < MidH; ++Y) {
    const uint8_t* In = Source.constScanLine(RowLo + Y);
    uint8_t* Out = &Mid[static_cast<size_t>(Y) * static_cast<size_t>(OutW) * 4];
    for (int X = 0; X < OutW; ++X) {
      const float* W = &XTaps.Weights[static_cast<size_t>(X) * static_cast<size_t>(XTaps.Stride)];
      const uint8_t* P = In + static_cast<size_t>(XTaps.First[static_cast<size_t>(X)]) * 4;
      float R = 0, G = 0, B = 0, A = 0;
      for (int K = 0, N = XTaps.Count[static_cast<size_t>(X)]; K < N; ++K, P += 4) {
        R += W[K] * P[0];
        G += W[K] * P[1];
        B += W[K] * P[2];
        A += W[K] * P[3];
      }
      uint8_t* O = Out + static_cast<size_t>(X) * 4;
      O[0] = ToByte(R);
      O[1] = ToByte(G);
      O[2] = ToByte(B);
      O[3] = ToByte(A);
      ClampToAlpha(O);
    }
  }

  // Vertical pass.
  QImage Result = NewPicture(OutW, OutH);
  const size_t MidStride = static_cast<size_t>(OutW) * 4;
  std::vector<float> Acc(MidStride);
  for (int Y = 0; Y < OutH; ++Y) {
    const float* W = &YTaps.Weights[static_cast<size_t>(Y) * static_cast<size_t>(YTaps.Stride)];
    const int First = YTaps.First[static_cast<size_t>(Y)] - RowLo;
    std::fill(Acc.begin(), Acc.end(), 0.0f);
    for (int K = 0, N = YTaps.Count[static_cast<size_t>(Y)]; K < N; ++K) {
      const uint8_t* In = &Mid[static_cast<size_t>(First + K) * MidStride];
      const float Weight = W[K];
      for (size_t I = 0; I < MidStride; ++I) Acc[I] += Weight * In[I];
    }
    uint8_t* Out = Result.scanLine(Y);
    for (size_t I = 0; I < MidStride; ++I) Out[I] = ToByte(Acc[I]);
    for (int X = 0; X < OutW; ++X) ClampToAlpha(Out + static_cast<size_t>(X) * 4);
  }
  return Result;
}

QImage CoverPicture(const QImage& Source, int Width, int Height) {
  if (Source.isNull() || Width < 1 || Height < 1) throw EPictureError("A picture cannot cover an empty movie");
  const double Scale = std::max(static_cast<double>(Width) / Source.width(), static_cast<double>(Height) / Source.height());
  const int SW = std::max(1, RoundToInt(Source.width() * Scale));
  const int SH = std::max(1, RoundToInt(Source.height() * Scale));
  // The part of the scaled picture that stays, centred; white where it falls short.
  const QRect Kept((SW - Width) / 2, (SH - Height) / 2, Width, Height);
  const QImage Inner = ResamplePicture(Source, SW, SH, Kept);
  if (Inner.width() == Width && Inner.height() == Height) return Inner;
  QImage Result = NewPicture(Width, Height);
  Result.fill(Qt::white);
  QPainter Painter(&Result);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(std::max(0, -Kept.left()), std::max(0, -Kept.top()), Inner);
  return Result;
}

QImage ScalePicturePercent(const QImage& Source, int XPercent, int YPercent) {
  if (Source.isNull()) throw EPictureError("An empty picture cannot be scaled");
  double W = std::max(1.0, std::nearbyint(Source.width() * XPercent / 100.0));
  double H = std::max(1.0, std::nearbyint(Source.height() * YPercent / 100.0));
  const double Larger = std::max(W, H);
  if (Larger > MaxPictureSide) {
    W = std::max(1.0, std::nearbyint(W * MaxPictureSide / Larger));
    H = std::max(1.0, std::nearbyint(H * MaxPictureSide / Larger));
  }
  const int IW = static_cast<int>(W), IH = static_cast<int>(H);
  if (IW == Source.width() && IH == Source.height()) return InPictureFormat(Source);
  return ResamplePicture(Source, IW, IH);
}

QImage RotatePicture(const QImage& Source, int Degrees) {
  if (Degrees % 360 == 0) return InPictureFormat(Source);
  // Qt turns clockwise on screen for positive angles.
  const QTransform Turn = QTransform().rotate(-Degrees);
  const QRect Box = Turn.mapRect(QRectF(0, 0, Source.width(), Source.height())).toAlignedRect();
  QImage Result = NewPicture(Box.width(), Box.height());
  Result.fill(Qt::transparent);
  QPainter Painter(&Result);
  Painter.setRenderHint(QPainter::SmoothPixmapTransform);
  Painter.setRenderHint(QPainter::Antialiasing);
  Painter.setTransform(Turn * QTransform::fromTranslate(-Box.left(), -Box.top()));
  Painter.drawImage(0, 0, InPictureFormat(Source));
  return Result;
}

bool PictureHasAlpha(const QImage& PictureIn) {
  if (!PictureIn.hasAlphaChannel()) return false;
  const QImage Picture = InPictureFormat(PictureIn);
  for (int Y = 0; Y < Picture.height(); ++Y) {
    const uint8_t* Row = Picture.constScanLine(Y);
    for (int X = 0; X < Picture.width(); ++X) {
      if (Row[static_cast<size_t>(X) * 4 + 3] != 255) return true;
    }
  }
  return false;
}

std::shared_ptr<const TEncodedPicture> EncodePicture(const QImage& PictureIn, int Quality) {
  const QImage Picture = PictureIn.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
  if (Picture.isNull()) throw EPictureError("An empty picture cannot go into a movie");
  const int W = Picture.width(), H = Picture.height();
  if (W > static_cast<int>(MaxImageSide) || H > static_cast<int>(MaxImageSide)) {
    throw EPictureError("A picture of " + std::to_string(W) + " x " + std::to_string(H) + " pixels is too large");
  }
  auto Out = std::make_shared<TEncodedPicture>();
  Out->Width = W;
  Out->Height = H;
  TJPEGEncoder Encoder(Out->Jpeg, static_cast<uint32_t>(W), static_cast<uint32_t>(H), 3, std::clamp(Quality, 1, 100));
  std::vector<uint8_t> Row(static_cast<size_t>(W) * 3);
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
  if (PictureHasAlpha(Picture)) {
    Out->Alpha.resize(static_cast<size_t>(W) * static_cast<size_t>(H));
    for (int Y = 0; Y < H; ++Y) {
      const uint8_t* In = Picture.constScanLine(Y);
      for (int X = 0; X < W; ++X) Out->Alpha[static_cast<size_t>(Y) * W + X] = In[static_cast<size_t>(X) * 4 + 3];
    }
  }
  return Out;
}

TFlashImage* AddEncodedPicture(TFlashMovie& Movie, const TEncodedPicture& Picture) {
  TFlashImage* Image = Movie.AddImage();
  TMemoryStream Stream(Picture.Jpeg.data(), Picture.Jpeg.size());
  Image->LoadDataFromStream(Stream, true, static_cast<uint16_t>(Picture.Width), static_cast<uint16_t>(Picture.Height));
  if (!Picture.Alpha.empty()) {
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
  uint64_t LastUse = 0;
  std::shared_ptr<const TEncodedPicture> Picture;
};

// Enough for every picture of a large banner.
constexpr size_t CachedPictures = 64;

}  // namespace

std::shared_ptr<const TEncodedPicture> PreparedPicture(const std::string& File, const std::string& Recipe,
                                                       int Quality, const std::function<QImage()>& Prepare) {
  static std::mutex Lock;
  static std::map<std::string, TCachedPicture> Cache;
  static uint64_t Uses = 0;
  std::error_code Error;
  const std::filesystem::path Path = std::filesystem::u8path(File);
  const auto Time = std::filesystem::last_write_time(Path, Error);
  const auto Size = Error ? 0 : std::filesystem::file_size(Path, Error);
  if (Error) return EncodePicture(Prepare(), Quality);  // Prepare reports the file
  const std::string Key = File + '\n' + Recipe + '\n' + std::to_string(Quality);
  {
    std::lock_guard<std::mutex> Guard(Lock);
    auto Found = Cache.find(Key);
    if (Found != Cache.end() && Found->second.Time == Time && Found->second.Size == Size) {
      Found->second.LastUse = ++Uses;
      return Found->second.Picture;
    }
  }
  auto Made = EncodePicture(Prepare(), Quality);
  std::lock_guard<std::mutex> Guard(Lock);
  if (Cache.size() >= CachedPictures && !Cache.count(Key)) {
    auto Oldest = std::min_element(Cache.begin(), Cache.end(),
                                   [](const auto& A, const auto& B) { return A.second.LastUse < B.second.LastUse; });
    Cache.erase(Oldest);
  }
  Cache[Key] = {Time, Size, ++Uses, Made};
  return Made;
}

}  // namespace lumivox
