#pragma once
// Projects to publish in tests: a program folder with fixture templates and
// two banners saved as project files, and the tools that run them.
#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

namespace lumivox::test {

struct TPublishProject {
  int Width = 201;  // odd on purpose
  int Height = 100;
  bool OneByOne = false;
  bool Transparent = false;
  bool Loop = true;
  int LoopCount = 1;
  bool ClickLink = false;
  QString SoundFile;  // not empty: background sound on, from this file
  float FirstItemSeconds = 0.5f;  // how long the first item shows
  QString BackgroundPicture;  // not empty: this picture behind the items, at its own size
};

// Frames 0 and 1 of a banner without a preloader set it up and draw nothing;
// frame 2, labelled "loopstart", is the first that shows it.
constexpr int FirstBannerFrame = 2;

class TPublishFolder {
public:
  TPublishFolder();
  // Its folders go by the bytes of their names: a test may make a name
  // that is not UTF-8.
  ~TPublishFolder();
  TPublishFolder(const TPublishFolder&) = delete;
  TPublishFolder& operator=(const TPublishFolder&) = delete;
  QString ProgramFolder() const { return Program.path(); }
  QString Path(const QString& Name) const { return Work.filePath(Name); }

  // A 3-item timed banner on a solid blue background (OneByOne false), or a
  // 2-item one-by-one banner (OneByOne true); items show a red square at
  // their place, the first at the top left corner.
  QString WriteProject(const QString& Name, const TPublishProject& Project) const;

  // lumivox-publish with the program folder; its standard output. Raises
  // std::runtime_error with its standard error when it fails.
  QByteArray Publish(const QString& ProjectFile, const QString& OutFile, const QStringList& Options) const;
  // Starts it without waiting (Process then runs it), with Environment
  // ("NAME=VALUE") added to its environment.
  void StartPublish(QProcess& Process, const QString& ProjectFile, const QString& OutFile, const QStringList& Options,
                    const QStringList& Environment = {}) const;
  // The same, answering the exit status and standard error instead.
  int PublishStatus(const QString& ProjectFile, const QString& OutFile, const QStringList& Options,
                    QByteArray& Errors) const;
  // lumivox-publish with arguments given as bytes (a name that is not
  // UTF-8, which QProcess cannot pass): its exit status (-1 when it did
  // not end normally) and standard error; standard output is dropped.
  int PublishBytes(const std::vector<QByteArray>& Arguments, QByteArray& Errors) const;
  // The work folder of the tools run here (under their home folder).
  QString WorkFolder() const;
  // lumivox-compose of the project into OutFile.
  void Compose(const QString& ProjectFile, const QString& OutFile) const;
  // lumivox-testplay's main-timeline frame after each of Steps steps.
  std::vector<int> PlayedFrames(const QString& Movie, int Steps) const;
  // lumivox-testplay's picture of frame Frame (0-based).
  QImage PlayedPicture(const QString& Movie, int Frame) const;
  // The frames a capture at Rate takes of the project, by the capture rule:
  // the work movie (the project played once, composed as Path("once.swf"))
  // stepped in the test player from its first frame that shows the banner;
  // the capture ends with the first frame that shows the timeline's last
  // frame. -1 when Steps steps do not reach it.
  int PredictedFrames(TPublishProject Banner, int Rate, int Steps = 400) const;

private:
  QTemporaryDir Program;
  QTemporaryDir Work;
  QTemporaryDir Home;
};

// The frame count in an uncompressed SWF file's header, -1 for another file.
int SwfFrameCount(const QString& File);

// Pillow's reading of a GIF: size, frames, loop, and per frame its duration,
// transparency index and disposal, as JSON.
QByteArray PillowGifInfo(const QString& Gif);
// ffprobe's reading of the first video stream, as JSON.
QByteArray FfprobeVideo(const QString& File);
// Frame Index of a video decoded by FFmpeg, as RGB.
QImage FfmpegFrame(const QString& File, int Index, int Width, int Height);

// Opens Files in a loop on a thread of its own, as a web server serving their
// folder does, until stopped: counts the opens, the names found missing and,
// when WholeSize is given, the reads of another size (a file seen half made).
class TOpenWatcher {
public:
  explicit TOpenWatcher(const QStringList& Files, qint64 WholeSize = -1);
  ~TOpenWatcher() { Stop(); }
  TOpenWatcher(const TOpenWatcher&) = delete;
  TOpenWatcher& operator=(const TOpenWatcher&) = delete;

  void WaitForFirstOpen() const;
  void Stop();
  int Opens() const { return OpenCount; }
  int Missing() const { return MissingCount; }
  int Parts() const { return PartCount; }

private:
  std::atomic<bool> Done{false};
  std::atomic<int> OpenCount{0}, MissingCount{0}, PartCount{0};
  std::thread Watcher;
};

}  // namespace lumivox::test
