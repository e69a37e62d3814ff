#include "app/publish/gif_writer.h"

#include "swf/errors.h"

#include <QSaveFile>
#include <gif_lib.h>

namespace lumivox {
namespace {

int WriteBytes(GifFileType* Gif, const GifByteType* Data, int Length) {
  auto* File = static_cast<QSaveFile*>(Gif->UserData);
  return static_cast<int>(File->write(reinterpret_cast<const char*>(Data), Length));
}

int ColorTableSize(size_t Colors) {
  int Size = 2;
  while (static_cast<size_t>(Size) < Colors) Size *= 2;
  return Size;
}

struct TMapDeleter {
  void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};

}  // namespace

TGifWriter::TGifWriter(const QString& FileName, int Width, int Height)
    : File(std::make_unique<QSaveFile>(FileName)), FWidth(Width), FHeight(Height) {
  if (Width < 1 || Height < 1 || Width > 65535 || Height > 65535) {
    throw ELumivoxError("A GIF picture must be 1 to 65535 pixels wide and high");
  }
  if (!File->open(QIODevice::WriteOnly)) {
    throw ELumivoxError("Cannot write the GIF file " + FileName.toStdString() + ": " +
                        File->errorString().toStdString());
  }
  int Error = 0;
  Gif = EGifOpen(File.get(), WriteBytes, &Error);
  if (!Gif) throw ELumivoxError(std::string("Cannot start the GIF file: ") + GifErrorString(Error));
  EGifSetGifVersion(Gif, true);
  Check(EGifPutScreenDesc(Gif, Width, Height, 8, 0, nullptr), "screen descriptor");
}

TGifWriter::~TGifWriter() {
  if (Gif) EGifCloseFile(Gif, nullptr);
  // An unfinished file is not committed: any earlier file stays.
}

void TGifWriter::Check(int Result, const char* What) {
  if (Result == GIF_OK) return;
  throw ELumivoxError(std::string("Cannot write the GIF ") + What + ": " + GifErrorString(Gif->Error) +
                      (File->error() != QFileDevice::NoError ? " (" + File->errorString().toStdString() + ")" : ""));
}

void TGifWriter::WriteFrame(const TGifFrame& Frame, int DelayCs, int TransparentIndex, std::optional<int> LoopCount) {
  if (!Gif) throw ELumivoxError("The GIF file is closed");
  if (Frame.Width != FWidth || Frame.Height != FHeight) {
    throw ELumivoxError("A GIF frame must have the size of the picture");
  }
  if (Frame.Palette.empty() || Frame.Palette.size() > 256) throw ELumivoxError("A GIF frame needs 1 to 256 colours");

  if (LoopCount) {
    const GifByteType Netscape[] = "NETSCAPE2.0";
    const GifByteType Loop[] = {1, GifByteType(*LoopCount & 0xFF), GifByteType((*LoopCount >> 8) & 0xFF)};
    Check(EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE), "loop extension");
    Check(EGifPutExtensionBlock(Gif, 11, Netscape), "loop extension");
    Check(EGifPutExtensionBlock(Gif, 3, Loop), "loop extension");
    Check(EGifPutExtensionTrailer(Gif), "loop extension");
  }

  GraphicsControlBlock Control{};
  bool Transparent = TransparentIndex >= 0 && TransparentIndex < 256;
  Control.DisposalMode = Transparent ? DISPOSE_BACKGROUND : DISPOSAL_UNSPECIFIED;
  Control.UserInputFlag = false;
  Control.DelayTime = std::clamp(DelayCs, 0, 65535);
  Control.TransparentColor = Transparent ? TransparentIndex : NO_TRANSPARENT_COLOR;
  GifByteType Extension[4];
  size_t Length = EGifGCBToExtension(&Control, Extension);
  Check(EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(Length), Extension), "frame delay");

  std::vector<GifColorType> Colors(static_cast<size_t>(ColorTableSize(Frame.Palette.size())));
  for (size_t I = 0; I < Frame.Palette.size(); ++I) {
    Colors[I] = {GifByteType(Frame.Palette[I] >> 16), GifByteType(Frame.Palette[I] >> 8), GifByteType(Frame.Palette[I])};
  }
  std::unique_ptr<ColorMapObject, TMapDeleter> Map(GifMakeMapObject(static_cast<int>(Colors.size()), Colors.data()));
  if (!Map) throw ELumivoxError("Out of memory for a GIF colour table");
  Check(EGifPutImageDesc(Gif, 0, 0, FWidth, FHeight, false, Map.get()), "frame");
  std::vector<GifPixelType> Line(static_cast<size_t>(FWidth));
  for (int Y = 0; Y < FHeight; ++Y) {
    const uint8_t* Row = Frame.Indices.data() + size_t(Y) * size_t(FWidth);
    std::copy(Row, Row + FWidth, Line.begin());
    Check(EGifPutLine(Gif, Line.data(), FWidth), "frame");
  }
  ++FFrameCount;
}

void TGifWriter::Close() {
  if (!Gif) return;
  int Error = 0;
  int Result = EGifCloseFile(Gif, &Error);
  Gif = nullptr;
  if (Result != GIF_OK) throw ELumivoxError(std::string("Cannot finish the GIF file: ") + GifErrorString(Error));
  if (!File->commit()) {
    throw ELumivoxError("Cannot write the GIF file " + File->fileName().toStdString() + ": " +
                        File->errorString().toStdString());
  }
}

int AddGifFrame(TGifWriter& Gif, const QImage& Picture, std::optional<QRgb> TransparentColor, int Loops,
                int DelayMs) {
  TGifFrame Frame = QuantizeFrame(Picture, TransparentColor);
  const int Index = Gif.FrameCount();
  std::optional<int> LoopCount;
  if (Index == 0 && Loops != 0) LoopCount = Loops < 0 ? 0 : Loops;
  const int Transparent = TransparentColor ? FindTransparentIndex(Frame, *TransparentColor) : -1;
  Gif.WriteFrame(Frame, DelayMs / 10, Transparent, LoopCount);
  return Index;
}

}  // namespace lumivox
