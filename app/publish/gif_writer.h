#pragma once
// The animated GIF file, written frame by frame as the capture delivers them
// (never the whole animation in memory), through giflib.
#include "app/publish/gif_frame.h"

#include <QString>
#include <memory>
#include <optional>

class QSaveFile;
struct GifFileType;

namespace lumivox {

class TGifWriter {
public:
  // Starts the file: header and logical screen of Width × Height. The file
  // replaces any file of that name only when Close succeeds.
  TGifWriter(const QString& FileName, int Width, int Height);
  ~TGifWriter();
  TGifWriter(const TGifWriter&) = delete;
  TGifWriter& operator=(const TGifWriter&) = delete;

  // Adds one frame with its own colour table: the NETSCAPE loop extension
  // first when LoopCount is given (0 = forever), then a graphic control
  // extension with the delay in hundredths of a second, and when
  // TransparentIndex is 0..255 that index transparent with disposal 2.
  void WriteFrame(const TGifFrame& Frame, int DelayCs, int TransparentIndex, std::optional<int> LoopCount);
  // Finishes the file and puts it in place.
  void Close();
  int FrameCount() const { return FFrameCount; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

private:
  void Check(int Result, const char* What);

  std::unique_ptr<QSaveFile> File;
  GifFileType* Gif = nullptr;
  int FWidth;
  int FHeight;
  int FFrameCount = 0;
};

// Adds Picture as the next frame; returns its index. On the first frame the
// loop extension goes in: count 0 (forever) when Loops is below 0, Loops when
// above 0, none when 0. The delay is DelayMs div 10 hundredths; a
// TransparentColor found in the frame is marked transparent.
int AddGifFrame(TGifWriter& Gif, const QImage& Picture, std::optional<QRgb> TransparentColor, int Loops,
                int DelayMs);

}  // namespace lumivox
