/*
 * Builds banner projects, publishes them through the command-line tools and reads back the results
 * for tests. TPublishFolder owns three temporary folders: a program folder holding one fixture
 * text template, a work folder for projects and outputs, and a home folder that every tool gets as
 * HOME. WriteProject scans the program folder and saves a banner there. Publish, StartPublish,
 * PublishStatus and PublishBytes then run lumivox-publish on it, adding "--program-folder" after
 * the caller's two paths. PredictedFrames composes and steps the same project to foresee a
 * capture's length. The free functions read outputs through the SWF header, Pillow, ffprobe and
 * ffmpeg, and TOpenWatcher reopens files on a thread while publishes replace them.
 */
#include "tests/app/publish_projects.h"

#include "external_tools.h"

#include "compose/background_image.h"
#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/formatted_text.h"
#include "compose/project_file.h"
#include "compose/template_catalogue.h"
#include "tests/child_stop_signals.h"
#include "tests/compose/fixtures/fixture_templates.h"
#include "tests/remove_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace lumivox::test {
namespace {

// The folder of the publish tool's path; lumivox-compose and lumivox-testplay are run from that
// same folder.
QString ToolsFolder() { return QFileInfo(QStringLiteral(LUMIVOX_PUBLISH_TOOL)).path(); }

// Enter and Duration are in seconds, as FirstItemSeconds is. The catalogue must have scanned a
// folder that holds text/Basic/fade.swf, which the constructor below writes.
std::unique_ptr<TStageItem> TextItem(const TTemplateCatalogue& Catalogue, int Left, int Top, float Enter, float Duration) {
  auto Item = NewStageItem(0, false);
  Item->Effect = CloneTemplate(Catalogue.FindTemplate(TTemplateKind::Text, u"Basic", u"fade.swf"));
  Item->FormattedText = PlainLinesToFormattedText({u"Item"});
  Item->AlignRelative = false;
  Item->AlignLeft = Left;
  Item->AlignTop = Top;
  Item->StageEnter = Enter;
  Item->StageDuration = Duration;
  return Item;
}

// The tool starts with the stop signals' default actions, whatever the test
// program inherited. A test with a modifier of its own sets there what its
// row needs (SetChildStopSignals): QProcess runs the modifier after vfork on
// a small stack of its own, too small for one modifier wrapped in another.
void StartWithDefaultStopSignals(QProcess& Process) {
  if (!Process.childProcessModifier()) Process.setChildProcessModifier([] { SetChildStopSignals(); });
}

// The environment of a tool run here, and its stop signals as above.
void PrepareTool(QProcess& Process, const QString& Home) {
  StartWithDefaultStopSignals(Process);
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  // Tools run without a display, and the page engine runs without its sandbox.
  Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  Environment.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
  // The work folder lies under the documents folder: keep it out of the user's.
  if (!Home.isEmpty()) Environment.insert(QStringLiteral("HOME"), Home);
  // With no XDG override, the documents folder follows HOME, which is where WorkFolder looks.
  Environment.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
  Process.setProcessEnvironment(Environment);
}

// A timeout after 300000 ms (five minutes), a crash and a nonzero exit all throw, carrying the
// command line and standard error. Only standard output is returned.
QByteArray Run(const QString& Program, const QStringList& Arguments, const QString& Home) {
  QProcess Process;
  PrepareTool(Process, Home);
  Process.start(Program, Arguments);
  if (!Process.waitForFinished(300000) || Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0) {
    throw std::runtime_error((Program + " " + Arguments.join(' ') + " failed: ").toStdString() +
                             Process.readAllStandardError().toStdString());
  }
  return Process.readAllStandardOutput();
}

}  // namespace

// The folders must exist before WriteFixtureTemplate writes into them. This template is the only
// one the catalogue will find.
TPublishFolder::TPublishFolder() {
  const QDir Folder(Program.path());
  QDir().mkpath(Folder.filePath(QStringLiteral("text/Basic")));
  TFixtureTemplate Fixture;
  Fixture.Kind = TFixtureKind::Text;
  Fixture.Label = "fade";
  WriteFixtureTemplate(Folder.filePath(QStringLiteral("text/Basic/fade.swf")).toStdString(), Fixture);
}

TPublishFolder::~TPublishFolder() {
  // The Home folder also holds the Documents work folder that the tools create.
  for (const QTemporaryDir* Folder : {&Program, &Work, &Home}) RemoveTree(Folder->path());
}

QString TPublishFolder::WriteProject(const QString& Name, const TPublishProject& Banner) const {
  TTemplateCatalogue Catalogue;
  // The catalogue is rescanned on every call, so it sees whatever the program folder holds now.
  Catalogue.Scan(Program.path().toStdString());
  TBannerProject Project;
  Project.Width = Banner.Width;
  Project.Height = Banner.Height;
  // PredictedFrames steps the player by K * 24 / Rate and relies on this rate of 24.
  Project.FrameRate = 24;
  Project.BgColorType = Banner.Transparent ? BgColorTransparent : BgColorSolid;
  Project.SolidColor = MakeColor(0x20, 0x40, 0xC0);
  Project.AddBgEffect = false;
  Project.Loop = Banner.Loop;
  Project.LoopCount = Banner.LoopCount;
  Project.DisplayOneByOne = Banner.OneByOne;
  // The ampersand and the quotes in the address let the page test check that they are escaped as
  // &amp; and &quot;.
  if (Banner.ClickLink) {
    Project.UrlOnClick = true;
    Project.UrlOnClickAddress = u"https://example.com/?a=1&b=\"2\"";
    Project.UrlOnClickTarget = u"_blank";
  }
  if (!Banner.BackgroundPicture.isEmpty()) {
    Project.BgImage = true;
    auto Picture = std::make_unique<TBackgroundImage>();
    Picture->FileName = ToStoredPath(Banner.BackgroundPicture.toStdU16String());
    Project.BgImages.push_back(std::move(Picture));
  }
  Project.Sound = !Banner.SoundFile.isEmpty();
  // The path is stored even when it is empty; only the Sound flag switches the sound off.
  Project.SoundFile = ToStoredPath(Banner.SoundFile.toStdU16String());
  // In the one-by-one case the second item follows the first after a 0.25 s delay. In the timed
  // case the items enter at 0, 0.25 and 0.5 s.
  if (Banner.OneByOne) {
    Project.Items.push_back(TextItem(Catalogue, 0, 0, 0, Banner.FirstItemSeconds));
    Project.Items.push_back(TextItem(Catalogue, 60, 40, 0, 0.5f));
    Project.Items.back()->StageDelay = 0.25f;
  } else {
    Project.Items.push_back(TextItem(Catalogue, 0, 0, 0, Banner.FirstItemSeconds));
    Project.Items.push_back(TextItem(Catalogue, 60, 40, 0.25f, 0.5f));
    Project.Items.push_back(TextItem(Catalogue, 120, 60, 0.5f, 0.5f));
  }
  // A Name used before overwrites that earlier project.
  const QString Path = Work.filePath(Name);
  SaveProject(Project, Catalogue, Path.toStdU16String(), false);
  return Path;
}

QByteArray TPublishFolder::Publish(const QString& ProjectFile, const QString& OutFile, const QStringList& Options) const {
  return Run(QStringLiteral(LUMIVOX_PUBLISH_TOOL),
             QStringList{ProjectFile, OutFile, QStringLiteral("--program-folder"), Program.path()} + Options, Home.path());
}

void TPublishFolder::StartPublish(QProcess& Process, const QString& ProjectFile, const QString& OutFile,
                                  const QStringList& Options, const QStringList& Environment) const {
  PrepareTool(Process, Home.path());
  QProcessEnvironment Added = Process.processEnvironment();
  // Each entry is split at its first '=', so "A=b=c" sets A to "b=c". An entry without '=' gives
  // an empty value.
  for (const QString& Entry : Environment) Added.insert(Entry.section(u'=', 0, 0), Entry.section(u'=', 1));
  Process.setProcessEnvironment(Added);
  Process.start(QStringLiteral(LUMIVOX_PUBLISH_TOOL),
                QStringList{ProjectFile, OutFile, QStringLiteral("--program-folder"), Program.path()} + Options);
}

int TPublishFolder::PublishStatus(const QString& ProjectFile, const QString& OutFile, const QStringList& Options,
                                  QByteArray& Errors) const {
  QProcess Process;
  PrepareTool(Process, Home.path());
  Process.start(QStringLiteral(LUMIVOX_PUBLISH_TOOL),
                QStringList{ProjectFile, OutFile, QStringLiteral("--program-folder"), Program.path()} + Options);
  // On a timeout or a crash, -1 is returned and Errors is left untouched. Any exit code, including
  // a nonzero one, comes back with standard error.
  if (!Process.waitForFinished(300000) || Process.exitStatus() != QProcess::NormalExit) return -1;
  Errors = Process.readAllStandardError();
  return Process.exitCode();
}

int TPublishFolder::PublishBytes(const std::vector<QByteArray>& Arguments, QByteArray& Errors) const {
  // This QProcess is never started: it only yields the same environment that PrepareTool gives a
  // started tool.
  QProcess Settings;
  PrepareTool(Settings, Home.path());
  std::vector<QByteArray> Environment;
  for (const QString& Entry : Settings.processEnvironment().toStringList()) Environment.push_back(QFile::encodeName(Entry));
  std::vector<QByteArray> Argv = {QByteArrayLiteral(LUMIVOX_PUBLISH_TOOL)};
  Argv.insert(Argv.end(), Arguments.begin(), Arguments.end());
  Argv.push_back("--program-folder");
  Argv.push_back(QFile::encodeName(Program.path()));
  std::vector<char*> ArgvPointers, EnvironmentPointers;
  // The pointers point into Argv's and Environment's arrays, so neither vector may change after
  // this point.
  for (QByteArray& Argument : Argv) ArgvPointers.push_back(Argument.data());
  for (QByteArray& Entry : Environment) EnvironmentPointers.push_back(Entry.data());
  ArgvPointers.push_back(nullptr);
  EnvironmentPointers.push_back(nullptr);

  int Pipe[2];
  // Both ends close on exec. The child keeps only its duplicated stderr, because dup2 clears the
  // flag on the new descriptor.
  if (::pipe2(Pipe, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDERR_FILENO);
  // Standard output goes to /dev/null, so only the pipe needs draining.
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The stop signals' default actions, as for the tools started above.
  posix_spawnattr_t Attributes;
  posix_spawnattr_init(&Attributes);
  sigset_t Stops;
  sigemptyset(&Stops);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Stops, Signal);
  posix_spawnattr_setsigdefault(&Attributes, &Stops);
  sigset_t Mask;
  // The child's mask is the caller's current mask with the three stop signals removed, so they
  // reach the tool.
  pthread_sigmask(SIG_SETMASK, nullptr, &Mask);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&Mask, Signal);
  posix_spawnattr_setsigmask(&Attributes, &Mask);
  posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t Child = -1;
  // posix_spawn does no PATH search: ArgvPointers[0] must be a full path.
  const int Spawned =
      ::posix_spawn(&Child, ArgvPointers[0], &Actions, &Attributes, ArgvPointers.data(), EnvironmentPointers.data());
  posix_spawnattr_destroy(&Attributes);
  posix_spawn_file_actions_destroy(&Actions);
  ::close(Pipe[1]);
  char Buffer[4096];
  // The pipe is drained before waitpid, so the child cannot block on a full pipe. If the spawn
  // failed, end of file comes at once. EINTR is retried, and any other error stops reading.
  for (ssize_t Read; (Read = ::read(Pipe[0], Buffer, sizeof Buffer)) != 0;) {
    if (Read > 0) Errors.append(Buffer, Read);
    else if (errno != EINTR) break;
  }
  ::close(Pipe[0]);
  int Status = 0;
  // -1 is returned when the spawn failed, waitpid failed, or the child ended by a signal.
  if (Spawned != 0 || ::waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status)) return -1;
  return WEXITSTATUS(Status);
}

QString TPublishFolder::WorkFolder() const {
  // The tools keep their capture-* work movies here.
  return QDir(Home.path()).filePath(QStringLiteral("Documents/Zarn Software/Lumivox"));
}

void TPublishFolder::Compose(const QString& ProjectFile, const QString& OutFile) const {
  Run(ToolsFolder() + QStringLiteral("/lumivox-compose"),
      {ProjectFile, OutFile, QStringLiteral("--program-folder"), Program.path()}, Home.path());
}

std::vector<int> TPublishFolder::PlayedFrames(const QString& Movie, int Steps) const {
  const QByteArray Output = Run(ToolsFolder() + QStringLiteral("/lumivox-testplay"),
                                {Movie, QStringLiteral("--print-frames"), QStringLiteral("--frames"),
                                 QString::number(Steps), QStringLiteral("--timeout"), QStringLiteral("300")},
                                Home.path());
  std::vector<int> Frames;
  for (const QByteArray& Line : Output.split('\n')) {
    // Only lines of the form "frame N" count. mid(6) drops "frame ", and a value that is not a
    // number reads as 0.
    if (Line.startsWith("frame ")) Frames.push_back(Line.mid(6).toInt());
  }
  return Frames;
}

QImage TPublishFolder::PlayedPicture(const QString& Movie, int Frame) const {
  const QString Folder = Work.filePath(QStringLiteral("played"));
  // Frame + 1 frames are played so that 0-based Frame is reached.
  Run(ToolsFolder() + QStringLiteral("/lumivox-testplay"),
      {Movie, QStringLiteral("--frames"), QString::number(Frame + 1), QStringLiteral("--png-dir"), Folder,
       QStringLiteral("--png-frames"), QString::number(Frame)},
      Home.path());
  // For example, once.swf at frame 10 gives played/once-10.png. The QImage is null if no such file
  // was written.
  return QImage(QDir(Folder).filePath(QFileInfo(Movie).completeBaseName() + QStringLiteral("-%1.png").arg(Frame)));
}

int TPublishFolder::PredictedFrames(TPublishProject Banner, int Rate, int Steps) const {
  // The project is played once, and once.ini and once.swf in Work are overwritten on every call.
  Banner.Loop = true;
  Banner.LoopCount = 1;
  const QString Project = WriteProject(QStringLiteral("once.ini"), Banner);
  const QString Movie = Path(QStringLiteral("once.swf"));
  Compose(Project, Movie);
  const int Total = SwfFrameCount(Movie);
  const std::vector<int> Frames = PlayedFrames(Movie, Steps);
  for (int K = 0;; ++K) {
    // Capture frame K samples player step 2 + K * 24 / Rate, in integer division. At Rate 12, K =
    // 0, 1, 2 sample steps 2, 4, 6.
    const size_t Step = static_cast<size_t>(FirstBannerFrame) + static_cast<size_t>(K) * 24 / static_cast<size_t>(Rate);
    if (Step >= Frames.size()) return -1;
    // Total - 1 is the last 0-based frame index, so the count includes the frame that first shows
    // it.
    if (Frames[Step] >= Total - 1) return K + 1;
  }
}

int SwfFrameCount(const QString& File) {
  QFile In(File);
  if (!In.open(QIODevice::ReadOnly)) return -1;
  const QByteArray Bytes = In.read(64);
  // The header is three signature bytes, a version byte and a 4-byte length. The frame rectangle
  // starts at byte 8.
  if (Bytes.size() < 9 || Bytes[0] != 'F') return -1;  // uncompressed only
  const QByteArray Body = Bytes.mid(8);
  const int Bits = static_cast<uint8_t>(Body[0]) >> 3;
  // The rectangle takes 5 + 4 * Bits bits, rounded up to whole bytes; with Bits 15 that is 65
  // bits, or 9 bytes. After it come the 2-byte frame rate and the 2-byte little-endian frame
  // count, at Byte(2) and Byte(3).
  const int RectBytes = (5 + 4 * Bits + 7) / 8;
  if (Body.size() < RectBytes + 4) return -1;
  const auto Byte = [&](int I) { return static_cast<uint8_t>(Body[RectBytes + I]); };
  return Byte(2) | (Byte(3) << 8);
}

QByteArray PillowGifInfo(const QString& Gif) {
  const QString Script = QStringLiteral(R"(
import json, sys
from PIL import Image
im = Image.open(sys.argv[1])
frames = []
for i in range(im.n_frames):
    im.seek(i)
    frames.append({"duration": im.info.get("duration"), "transparency": im.info.get("transparency"),
                   "disposal": getattr(im, "disposal_method", None)})
im.seek(0)
print(json.dumps({"size": list(im.size), "n_frames": im.n_frames, "loop": im.info.get("loop", "none"),
                  "frames": frames}))
)");
  // A GIF without a loop extension reports "none" as its loop. A nonzero exit throws with Python's
  // standard error.
  TToolResult Result = RunTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), Script, Gif});
  if (Result.ExitCode != 0) throw std::runtime_error("Pillow: " + Result.Errors.toStdString());
  return Result.Output;
}

QByteArray FfprobeVideo(const QString& File) {
  // -count_frames makes ffprobe decode the stream, so nb_read_frames is counted rather than taken
  // from the header.
  TToolResult Result = RunTool(QStringLiteral("ffprobe"),
                               {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                "stream=codec_name,codec_tag_string,pix_fmt,width,height,r_frame_rate,nb_read_frames",
                                "-of", "json", File});
  if (Result.ExitCode != 0) throw std::runtime_error("ffprobe: " + Result.Errors.toStdString());
  return Result.Output;
}

QImage FfmpegFrame(const QString& File, int Index, int Width, int Height) {
  // The comma in eq(n,Index) is escaped because commas separate filters.
  TToolResult Result = RunTool(QStringLiteral("ffmpeg"),
                               {"-v", "error", "-i", File, "-vf", QStringLiteral("select=eq(n\\,%1)").arg(Index),
                                "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  // An Index past the last frame yields no bytes and also throws.
  if (Result.ExitCode != 0 || Result.Output.size() != Width * Height * 3) {
    throw std::runtime_error("ffmpeg: " + Result.Errors.toStdString());
  }
  QImage Image(Width, Height, QImage::Format_RGB888);
  // Rows are copied one at a time because QImage pads each row to 4 bytes: a width of 201 holds
  // 603 bytes of pixels in a 604-byte row.
  for (int Y = 0; Y < Height; ++Y) memcpy(Image.scanLine(Y), Result.Output.constData() + Y * Width * 3, size_t(Width) * 3);
  return Image;
}

TOpenWatcher::TOpenWatcher(const QStringList& Files, qint64 WholeSize) {
  std::vector<QByteArray> Paths;
  // The paths are encoded before the thread starts, and the lambda keeps its own copy.
  for (const QString& File : Files) Paths.push_back(QFile::encodeName(File));
  Watcher = std::thread([this, Paths, WholeSize] {
    // The buffer has one byte more than WholeSize, so a file that is too long also reads short or
    // long and counts as a part. When WholeSize is -1, nothing is read and only opens and misses
    // are counted.
    std::vector<char> Buffer(static_cast<size_t>(std::max<qint64>(WholeSize, 0)) + 1);
    while (!Done) {
      for (const QByteArray& Path : Paths) {
        const int Fd = ::open(Path.constData(), O_RDONLY | O_CLOEXEC);
        if (Fd < 0) {
          ++MissingCount;
          continue;
        }
        const ssize_t Read = WholeSize >= 0 ? ::read(Fd, Buffer.data(), Buffer.size()) : 0;
        ::close(Fd);
        ++OpenCount;
        if (WholeSize >= 0 && Read != WholeSize) ++PartCount;
      }
    }
  });
}

void TOpenWatcher::WaitForFirstOpen() const {
  while (OpenCount == 0) std::this_thread::yield();
}

void TOpenWatcher::Stop() {
  Done = true;
  // The joinable check lets the destructor call Stop again after an explicit Stop.
  if (Watcher.joinable()) Watcher.join();
}

}  // namespace lumivox::test
