#include "app/publish/gif_writer.h"

#include "compose/outputfiles/publish_files.h"
#include "swf/errors.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <gif_lib.h>

namespace lumivox {
namespace {

// The global colour table follows the 6-byte signature and the 7-byte
// logical screen descriptor.
constexpr qint64 GlobalTableOffset = 13;
constexpr int GlobalTableEntries = 256;

// giflib's output: the reason of a failed write is kept, since the file's
// error text does not always tell it.
int WriteBytes(GifFileType* Gif, const GifByteType* Data, int Length) {
  auto* Output = static_cast<TGifOutput*>(Gif->UserData);
  errno = 0;
  const qint64 Written = Output->File->write(reinterpret_cast<const char*>(Data), Length);
  if (Written != Length && Output->Reason.empty()) {
    Output->Reason = errno != 0 ? std::strerror(errno) : Output->File->errorString().toStdString();
  }
  return static_cast<int>(Written);
}

// giflib (5.2) frees neither colour table when it cannot write the trailer;
// freed here, it has none to free.
int CloseGif(GifFileType* Gif, int* Error) {
  GifFreeMapObject(Gif->Image.ColorMap);
  Gif->Image.ColorMap = nullptr;
  GifFreeMapObject(Gif->SColorMap);
  Gif->SColorMap = nullptr;
  return EGifCloseFile(Gif, Error);
}

int ColorTableSize(size_t Colors) {
  int Size = 2;
  while (static_cast<size_t>(Size) < Colors) Size *= 2;
  return Size;
}

struct TMapDeleter {
  void operator()(ColorMapObject* Map) const { GifFreeMapObject(Map); }
};
using TColorMap = std::unique_ptr<ColorMapObject, TMapDeleter>;

TColorMap MakeColorMap(const std::vector<uint32_t>& Palette) {
  std::vector<GifColorType> Colors(static_cast<size_t>(ColorTableSize(Palette.size())));
  for (size_t I = 0; I < Palette.size(); ++I) {
    Colors[I] = {GifByteType(Palette[I] >> 16), GifByteType(Palette[I] >> 8), GifByteType(Palette[I])};
  }
  TColorMap Map(GifMakeMapObject(static_cast<int>(Colors.size()), Colors.data()));
  if (!Map) throw ELumivoxError("Out of memory for a GIF colour table");
  return Map;
}

}  // namespace

TGifWriter::TGifWriter(const QString& Name, int Width, int Height, const TGifOptions& AOptions)
    : TGifWriter(std::make_unique<TPublishFiles>(), nullptr, Name, Width, Height, AOptions) {}

TGifWriter::TGifWriter(TPublishFiles& Files, const QString& Name, int Width, int Height, const TGifOptions& AOptions)
    : TGifWriter(nullptr, &Files, Name, Width, Height, AOptions) {}

TGifWriter::TGifWriter(std::unique_ptr<TPublishFiles> Own, TPublishFiles* Files, const QString& Name, int Width,
                       int Height, const TGifOptions& AOptions)
    : OwnFiles(std::move(Own)),
      FileName(Name),
      File(std::make_unique<QFile>()),
      Output{File.get(), {}},
      FWidth(Width),
      FHeight(Height),
      Options(AOptions),
      SeeThroughColor(AOptions.TransparentColor ? (*AOptions.TransparentColor & 0xFFFFFF) : 0),
      Timing(AOptions.FrameRate),
      Canvas(std::clamp(Width, 1, 65535), std::clamp(Height, 1, 65535)) {
  if (Width < 1 || Height < 1 || Width > 65535 || Height > 65535) {
    throw ELumivoxError("A GIF picture must be 1 to 65535 pixels wide and high");
  }
  // A work file of this writer's own: another writer of the same name never shares it.
  File->setFileName((Files ? Files : OwnFiles.get())->Add(Name, QStringLiteral("GIF file")));
  if (!File->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    throw ELumivoxError("Cannot write the GIF file " + Name.toStdString() + ": " + File->errorString().toStdString());
  }
  int Error = 0;
  Gif = EGifOpen(&Output, WriteBytes, &Error);
  if (!Gif) throw ELumivoxError(std::string("Cannot start the GIF file: ") + GifErrorString(Error));
  try {
    WriteHeader();
  } catch (...) {
    CloseGif(Gif, nullptr);
    Gif = nullptr;
    throw;
  }
  Worker = std::thread([this] { Work(); });
}

void TGifWriter::WriteHeader() {
  EGifSetGifVersion(Gif, true);
  // The global table's colours are given out as frames need them and
  // written over this one when the file is finished.
  TColorMap Placeholder = MakeColorMap(std::vector<uint32_t>(GlobalTableEntries, 0));
  Check(EGifPutScreenDesc(Gif, FWidth, FHeight, 8, 0, Placeholder.get()), "screen descriptor");
  if (Options.Loops != 0) {
    const int Count = Options.Loops < 0 ? 0 : std::min(Options.Loops, 65535);
    const GifByteType Netscape[] = "NETSCAPE2.0";
    const GifByteType Loop[] = {1, GifByteType(Count & 0xFF), GifByteType((Count >> 8) & 0xFF)};
    Check(EGifPutExtensionLeader(Gif, APPLICATION_EXT_FUNC_CODE), "loop extension");
    Check(EGifPutExtensionBlock(Gif, 11, Netscape), "loop extension");
    Check(EGifPutExtensionBlock(Gif, 3, Loop), "loop extension");
    Check(EGifPutExtensionTrailer(Gif), "loop extension");
  }
}

TGifWriter::~TGifWriter() {
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    Aborting = true;
  }
  Changed.notify_all();
  if (Worker.joinable()) Worker.join();
  if (Gif) CloseGif(Gif, nullptr);
  // An unfinished file is not committed: any earlier file stays.
}

void TGifWriter::Check(int Result, const char* What) {
  if (Result == GIF_OK) return;
  if (!Output.Reason.empty()) FailedWrite();
  throw ELumivoxError(std::string("Cannot write the GIF ") + What + ": " + GifErrorString(Gif->Error));
}

void TGifWriter::FailedWrite() {
  const std::string Reason = !Output.Reason.empty() ? Output.Reason : File->errorString().toStdString();
  throw ELumivoxError("Cannot write the GIF file " + FileName.toStdString() + ": " + Reason);
}

std::vector<uint32_t> TGifWriter::PixelsOf(const QImage& Bitmap) const {
  const QImage Image = Bitmap.format() == QImage::Format_RGB32 ? Bitmap : Bitmap.convertToFormat(QImage::Format_RGB32);
  const uint32_t Transparent = Options.TransparentColor ? SeeThroughColor : SeeThrough;
  std::vector<uint32_t> Pixels(size_t(FWidth) * size_t(FHeight));
  for (int Y = 0; Y < FHeight; ++Y) {
    const auto* Row = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    uint32_t* Out = Pixels.data() + size_t(Y) * size_t(FWidth);
    for (int X = 0; X < FWidth; ++X) {
      const uint32_t Rgb = Row[X] & 0xFFFFFF;
      Out[X] = Rgb == Transparent ? SeeThrough : Rgb;
    }
  }
  return Pixels;
}

void TGifWriter::AddGifFrame(const QImage& Bitmap) {
  if (Closed) throw ELumivoxError("The GIF file is closed");
  if (Bitmap.width() != FWidth || Bitmap.height() != FHeight) {
    throw ELumivoxError("A GIF frame must have the size of the picture");
  }
  TPicture Picture{Pictures++, PixelsOf(Bitmap)};
  std::unique_lock<std::mutex> Guard(Lock);
  Changed.wait(Guard, [this] { return Queue.size() < QueueLength || Failure; });
  if (Failure) std::rethrow_exception(Failure);
  Queue.push_back(std::move(Picture));
  Changed.notify_all();
}

// The worker: takes the pictures in order, then writes the last frames once
// Close asks for them; the first failure stops it and goes to the caller.
void TGifWriter::Work() {
  try {
    for (;;) {
      TPicture Picture;
      {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait(Guard, [this] { return !Queue.empty() || Ending || Aborting; });
        if (Aborting) return;
        if (Queue.empty()) break;
        Picture = std::move(Queue.front());
        Queue.pop_front();
      }
      Changed.notify_all();
      Take(std::move(Picture));
    }
    WriteLastFrames();
  } catch (...) {
    const std::lock_guard<std::mutex> Guard(Lock);
    Failure = std::current_exception();
    Changed.notify_all();
  }
}

void TGifWriter::Take(TPicture Picture) {
  if (!Timing.Kept(Picture.Index)) {
    Tail = std::move(Picture);
    if (Next) FlushPending();
    return;
  }
  Tail.reset();
  if (!Pending) {
    Pending = std::move(Picture);
    return;
  }
  Next = std::move(Picture);
  // Without skipped pictures nothing can stand in for the next frame.
  if (Timing.Step() == 1) FlushPending();
}

// Writes the pending frame, knowing every picture that may follow it: the
// next kept one and, when the capture ends on it, the one after.
void TGifWriter::FlushPending() {
  WriteFrame(*Pending, Next->Index, &*Next, Tail ? &*Tail : nullptr);
  Pending = std::move(Next);
  Next.reset();
}

void TGifWriter::WriteFrame(TPicture& Picture, int64_t NextIndex, const TPicture* Ahead, const TPicture* AheadTail) {
  // Pixels a following picture makes transparent where this one shows a
  // colour are cleared by disposing of this frame; its rectangle covers them.
  QRect Clear;
  for (const TPicture* Following : {Ahead, AheadTail}) {
    if (Following) Clear |= TGifCanvas::ToClear(Picture.Pixels, Following->Pixels, FWidth, FHeight);
  }
  QRect Rect = Canvas.Changes(Picture.Pixels) | Clear;
  if (Rect.isEmpty()) Rect = QRect(0, 0, 1, 1);  // nothing changed: one see-through pixel

  const std::vector<uint8_t> Weights = Lasting(Picture, Ahead, Rect);
  TGifFrame Frame = QuantizeBlock(Canvas.Block(Picture.Pixels, Rect), Rect.width(), Rect.height(), &Global,
                                  SeeThroughColor, &Weights);
  Frame.Left = Rect.left();
  Frame.Top = Rect.top();
  WriteControl(Timing.Delay(Picture.Index, NextIndex), Clear.isEmpty() ? DISPOSE_DO_NOT : DISPOSE_BACKGROUND,
               Frame.TransparentIndex);
  WriteImage(Frame);
  ++FFrameCount;

  Canvas.Show(std::move(Picture.Pixels));
  if (!Clear.isEmpty()) Canvas.Clear(Rect);
}

// How much each pixel of Rect counts in the frame's colours: a pixel the
// next picture changes again shows for one frame, one it keeps may show for
// many, so its colour weighs more.
std::vector<uint8_t> TGifWriter::Lasting(const TPicture& Picture, const TPicture* Ahead, const QRect& Rect) const {
  constexpr uint8_t Lasts = 64;
  std::vector<uint8_t> Weights;
  Weights.reserve(size_t(Rect.width()) * size_t(Rect.height()));
  for (int Y = Rect.top(); Y <= Rect.bottom(); ++Y) {
    const size_t Row = size_t(Y) * size_t(FWidth);
    for (int X = Rect.left(); X <= Rect.right(); ++X) {
      const size_t At = Row + size_t(X);
      Weights.push_back(Ahead && Ahead->Pixels[At] != Picture.Pixels[At] ? 1 : Lasts);
    }
  }
  return Weights;
}

void TGifWriter::WriteControl(int DelayCs, int Disposal, int TransparentIndex) {
  GraphicsControlBlock Control{};
  Control.DisposalMode = Disposal;
  Control.UserInputFlag = false;
  Control.DelayTime = DelayCs;
  Control.TransparentColor = TransparentIndex >= 0 ? TransparentIndex : NO_TRANSPARENT_COLOR;
  GifByteType Extension[4];
  const size_t Length = EGifGCBToExtension(&Control, Extension);
  Check(EGifPutExtension(Gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(Length), Extension), "frame delay");
}

void TGifWriter::WriteImage(const TGifFrame& Frame) {
  TColorMap Local;
  if (!Frame.Palette.empty()) Local = MakeColorMap(Frame.Palette);
  // giflib (5.2) drops the previous frame's colour table unfreed when this
  // frame has none.
  GifFreeMapObject(Gif->Image.ColorMap);
  Gif->Image.ColorMap = nullptr;
  Check(EGifPutImageDesc(Gif, Frame.Left, Frame.Top, Frame.Width, Frame.Height, false, Local.get()), "frame");
  // giflib masks the pixels it is given in place; they are ours to change.
  auto* Pixels = const_cast<GifPixelType*>(Frame.Indices.data());
  Check(EGifPutLine(Gif, Pixels, static_cast<int>(Frame.Indices.size())), "frame");
}

void TGifWriter::WriteLastFrames() {
  if (Next) FlushPending();
  if (!Pending) return;
  // The capture ended on a skipped picture: it is the last thing shown.
  if (Tail) Pending->Pixels = std::move(Tail->Pixels);
  WriteFrame(*Pending, Pictures, nullptr, nullptr);
  Pending.reset();
  Tail.reset();
}

void TGifWriter::Close() {
  if (Closed) return;
  Closed = true;
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    Ending = true;
  }
  Changed.notify_all();
  Worker.join();
  if (Failure) std::rethrow_exception(Failure);
  int Error = 0;
  const int Result = CloseGif(Gif, &Error);
  Gif = nullptr;
  if (!Output.Reason.empty()) FailedWrite();
  if (Result != GIF_OK) throw ELumivoxError(std::string("Cannot finish the GIF file: ") + GifErrorString(Error));

  QByteArray Table;
  for (uint32_t Rgb : Global.Table(SeeThroughColor)) {
    Table.append(char(Rgb >> 16)).append(char(Rgb >> 8)).append(char(Rgb));
  }
  errno = 0;
  if (!File->seek(GlobalTableOffset) || File->write(Table) != Table.size() || !File->flush()) {
    if (errno != 0) Output.Reason = std::strerror(errno);
    FailedWrite();
  }
  File->close();
  if (OwnFiles) OwnFiles->Commit();
}

}  // namespace lumivox
