#pragma once
// The animated GIF file, written frame by frame as the capture delivers the
// pictures (never the whole animation in memory), through giflib, on a
// worker thread of its own so the capture goes on meanwhile. After the
// first frame, a frame draws only the rectangle where the picture differs
// from what the viewer shows, leaving the unchanged pixels in it
// see-through; frames share the file's global colour table while its
// colours serve them.
#include "app/publish/gif_canvas.h"
#include "app/publish/gif_frame.h"
#include "app/publish/gif_timing.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class QFile;
struct GifFileType;

namespace lumivox {

class TPublishFiles;

// Where giflib writes, and why a write failed.
struct TGifOutput {
  QFile* File = nullptr;
  std::string Reason;
};

struct TGifOptions {
  TGifOptions() = default;
  explicit TGifOptions(int Rate) : FrameRate(Rate) {}

  // Pictures per second handed to the writer (1 to 100): the movie's time
  // of each picture.
  int FrameRate = 24;
  // -1 loops forever, 0 plays once (no loop extension), n repeats n times.
  int Loops = -1;
  // Pixels of exactly this colour are transparent.
  std::optional<QRgb> TransparentColor;
};

class TGifWriter {
public:
  // Starts the file: header and logical screen of Width × Height, the loop
  // extension. The file replaces any file of that name only when Close
  // succeeds.
  TGifWriter(const QString& FileName, int Width, int Height, const TGifOptions& Options);
  // The same, as one of the files of a publish: FileName's work file in
  // Files, which puts it in place with the others once Close has finished it.
  TGifWriter(TPublishFiles& Files, const QString& FileName, int Width, int Height, const TGifOptions& Options);
  ~TGifWriter();
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;

  // Adds the movie's next picture, one capture interval after the last.
  // A frame is written when the pictures after it tell how long it lasts
  // and what it must clear. Waits while a few pictures are still to be
  // written; raises the first failure of the writing.
  void AddGifFrame(const QImage& Bitmap);
  // Writes the last frames and finishes the file; a writer of its own file
  // puts it in place.
  void Close();

  int PictureCount() const { return static_cast<int>(Pictures); }
  // Frames written so far.
  int FrameCount() const { return FFrameCount; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  TGifWriter(std::unique_ptr<TPublishFiles> Own, TPublishFiles* Files, const QString& FileName, int Width, int Height,
             const TGifOptions& Options);

  struct TPicture {
    int64_t Index = 0;
    std::vector<uint32_t> Pixels;  // colours, SeeThrough for the transparent colour
  };

  void WriteHeader();
  std::vector<uint32_t> PixelsOf(const QImage& Bitmap) const;
  void Work();
  void Take(TPicture Picture);
  void WriteLastFrames();
  void FlushPending();
  void WriteFrame(TPicture& Picture, int64_t NextIndex, const TPicture* Ahead, const TPicture* AheadTail);
  std::vector<uint8_t> Lasting(const TPicture& Picture, const TPicture* Ahead, const QRect& Rect) const;
  void WriteControl(int DelayCs, int Disposal, int TransparentIndex);
  void WriteImage(const TGifFrame& Frame);
  void Check(int Result, const char* What);
  [[noreturn]] void FailedWrite();

  std::unique_ptr<TPublishFiles> OwnFiles;  // a writer of its own file
  QString FileName;
  std::unique_ptr<QFile> File;
  TGifOutput Output;
  GifFileType* Gif = nullptr;
  int FWidth;
  int FHeight;
  TGifOptions Options;
  uint32_t SeeThroughColor;
  TGifTiming Timing;
  TGifCanvas Canvas;
  TGlobalPalette Global;
  int64_t Pictures = 0;  // handed in
  std::atomic<int> FFrameCount = 0;
  bool Closed = false;
  // The picture whose frame is written next, the next kept picture, and the
  // last picture taken when it is not a kept one (it stands in for the
  // frame before it when the capture ends there).
  std::optional<TPicture> Pending, Next, Tail;

  // Pictures on their way to the worker, at most QueueLength of them.
  static constexpr size_t QueueLength = 3;
  std::mutex Lock;
  std::condition_variable Changed;
  std::deque<TPicture> Queue;
  bool Ending = false;    // no more pictures: write the last frames
  bool Aborting = false;  // the writer goes away unfinished
  std::exception_ptr Failure;
  std::thread Worker;
};

}  // namespace lumivox
