#pragma once
// The AVI video: uncompressed 24-bit frames ("DIB ", rows bottom-up and
// padded to four bytes as a device-independent bitmap has them) at a fixed
// frame rate, through FFmpeg's AVI muxer.
#include <QImage>
#include <QString>
#include <memory>

struct AVFormatContext;
struct AVStream;

namespace lumivox {

class TPublishFiles;

class TAviWriter {
public:
  // Creates the file for frames of Width × Height at FrameRate frames per
  // second: a work file of this writer's own beside FileName, which takes
  // the name only when Close succeeds. A name that cannot be written is
  // refused here; every message names the file.
  TAviWriter(const QString& FileName, int Width, int Height, int FrameRate);
  // The same, as one of the files of a publish: FileName's work file in
  // Files, which puts it in place with the others once Close has finished it.
  TAviWriter(TPublishFiles& Files, const QString& FileName, int Width, int Height, int FrameRate);
  ~TAviWriter();
  TAviWriter(const TAviWriter&) = delete;
  TAviWriter& operator=(const TAviWriter&) = delete;

  // Adds one frame; it must have the video's size.
  void AddFrame(const QImage& Frame);
  void Close();
  int FrameCount() const { return FFrameCount; }

private:
  TAviWriter(std::unique_ptr<TPublishFiles> Own, TPublishFiles* Files, const QString& FileName, int Width, int Height,
             int FrameRate);
  void Abandon();

  std::unique_ptr<TPublishFiles> OwnFiles;  // a writer of its own file
  QString FileName;
  QString WorkName;
  AVFormatContext* Format = nullptr;
  AVStream* Stream = nullptr;
  int FWidth;
  int FHeight;
  int FFrameCount = 0;
  bool HeaderWritten = false;
};

}  // namespace lumivox
