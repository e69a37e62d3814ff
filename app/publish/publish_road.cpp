#include "app/publish/publish_road.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <optional>

#include "app/publish/avi_writer.h"
#include "app/publish/gif_writer.h"
#include "compose/outputfiles/publish_files.h"
#include "compose/outputfiles/stop_signals.h"
#include "compose/outputfiles/work_file.h"
#include "compose/banner_project.h"
#include "compose/compose_movie.h"
#include "compose/file_paths.h"
#include "compose/params_value.h"
#include "compose/used_files.h"
#include "swf/errors.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

constexpr QRgb GifTransparentColor = 0xFFFFFFFF;  // white

// Runs CaptureFinished however the capture ends.
class TCaptureScope {
public:
  explicit TCaptureScope(TCaptureObserver& AObserver) : Observer(AObserver) {}
  ~TCaptureScope() { Observer.CaptureFinished(); }
  TCaptureScope(const TCaptureScope&) = delete;
  TCaptureScope& operator=(const TCaptureScope&) = delete;

private:
  TCaptureObserver& Observer;
};

void CheckRate(int Rate, const char* What) {
  if (Rate >= MinPublishRate && Rate <= MaxPublishRate) return;
  throw ELumivoxError(std::string("The ") + What + " must be from 1 to 100 frames per second, not " +
                      std::to_string(Rate));
}

void CheckCaptureSeconds(int Seconds) {
  if (Seconds >= 1 && Seconds <= MaxCaptureSecondsLimit) return;
  throw ELumivoxError("The longest capture must be from 1 to " + std::to_string(MaxCaptureSecondsLimit) +
                      " seconds, not " + std::to_string(Seconds));
}

// Each option is checked only where it is used: the GIF rate when a GIF is
// made, the video rate for a video, the longest capture for either.
void CheckRequest(const TPublishRequest& Request) {
  if (Request.OutFile.isEmpty()) throw ELumivoxError("No file to publish to");
  const bool MakesGif = Request.Kind == TPublishKind::Gif || (Request.Kind == TPublishKind::Swf && Request.Mobile);
  const bool MakesVideo = Request.Kind == TPublishKind::Avi;
  if (MakesGif) CheckRate(Request.GifRate, "GIF frame rate");
  if (MakesVideo) CheckRate(Request.VideoRate, "video frame rate");
  if (MakesGif || MakesVideo) CheckCaptureSeconds(Request.MaxCaptureSeconds);
}

bool HasDynamicItems(const TProjectSnapshot& Snapshot) {
  return std::any_of(Snapshot.Items.begin(), Snapshot.Items.end(),
                     [](const TStageItem* Item) { return Item && !Item->StaticText; });
}

QString WithSuffix(const QString& File, const QString& Suffix) {
  const QFileInfo Info(File);
  return Info.dir().filePath(Info.completeBaseName() + Suffix);
}

// The work movie of a capture: in the work folder, under a name no other
// file has, so neither the preview nor a published file is overwritten.
// The work movies of captures that ended without removing theirs go first.
std::unique_ptr<TWorkFile> NewWorkMovie() {
  const QString Folder = QString::fromStdU16String(GetDataFolder());
  int Error = 0;
  std::unique_ptr<TWorkFile> Movie;
  if (const std::shared_ptr<TFolder> Work = TFolder::Open(QFile::encodeName(Folder), Error)) {
    Movie = NewWorkFile(Work, "capture-", ".swf", Error);
  }
  if (!Movie) throw ELumivoxError("Cannot create a work file in " + Folder.toStdString() + ": " + std::strerror(Error));
  return Movie;
}

// The banner composed into File, a work file that takes its name later.
TCompositionNotes ComposeInto(const TProjectSnapshot& Snapshot, const QString& File, const std::string& FontPrefix,
                              const TComposeOptions& Options = {}) {
  TFileStream Out(QFile::encodeName(File).toStdString(), TFileStream::TMode::Create);
  TCompositionNotes Notes = ComposeMovie(Snapshot, Out, FontPrefix, Options);
  Out.Close(false);
  return Notes;
}

// Notes are said once, however many compositions of the banner made them.
void AddNotes(QStringList& Messages, const TCompositionNotes& Notes) {
  for (const std::string& Note : Notes) {
    const QString Message = QString::fromStdString(Note);
    if (!Messages.contains(Message)) Messages << Message;
  }
}

// The longest time an item on the timeline may hold the picture still.
double LongestItemSeconds(const TProjectSnapshot& Snapshot) {
  int Frames = 0;
  for (const TStageItem* Item : Snapshot.Items) {
    if (Item && !Item->StaticText) {
      Frames = std::max(Frames, ItemDelayFrames(Snapshot, *Item) + ItemDurationFrames(Snapshot, *Item));
    }
  }
  return Snapshot.FrameRate > 0 ? static_cast<double>(Frames) / Snapshot.FrameRate : 0;
}

}  // namespace

int CaptureToSink(const TCaptureJob& Job, TPublishKind Kind, bool ForMobile, TCaptureObserver& Observer,
                  const TFrameSink& Sink) {
  TCaptureScope Scope(Observer);
  Observer.CaptureStarted(Kind, ForMobile, Job.Width, Job.Height);
  TFrameCapture Capture(Observer.Player(), Job);
  // Until the first frame (the player starting, the movie loading) a stop
  // ends the publish at once; from then on the observer stops the capture
  // at its next frame.
  std::optional<TStopAtNextFrame> Stopping;
  const int Frames = Capture.Run(Sink, [&Observer, &Stopping](int Count) {
    if (!Stopping) Stopping.emplace();
    return Observer.FrameTaken(Count);
  });
  Stopping.reset();
  // A stop after the last frame.
  EndWhenStopped();
  return Frames;
}

std::string RandomFontPrefix() {
  return "Font" + std::to_string(QRandomGenerator::global()->bounded(32768));
}

TCaptureOutcome PublishImageOrVideo(const TBannerProject& Project, const TTemplateLookup& Catalogue, TPublishKind Kind,
                                    TPublishFiles& Files, const QString& OutFile, bool ForMobile,
                                    const TPublishRequest& Request, TCaptureObserver& Observer) {
  const bool Video = Kind == TPublishKind::Avi;
  const int Rate = Video ? Request.VideoRate : Request.GifRate;
  CheckRate(Rate, Video ? "video frame rate" : "GIF frame rate");
  CheckCaptureSeconds(Request.MaxCaptureSeconds);

  TProjectSnapshot Snapshot = BuildSnapshot(Project, Catalogue, u"");
  const int GifLoops = Snapshot.Loop ? Snapshot.LoopCount - 1 : -1;
  // The work movie plays its items once and stops at its end script.
  Snapshot.Loop = true;
  Snapshot.LoopCount = 1;
  Snapshot.Preloader = false;
  Snapshot.PreloaderTemplate = nullptr;
  const std::unique_ptr<TWorkFile> WorkMovie = NewWorkMovie();
  TCaptureOutcome Outcome;
  // A GIF or AVI carries no sound: a sound file that cannot be read is said,
  // never a reason to stop.
  Outcome.Notes = ComposeInto(Snapshot, WorkMovie->Path(), "", TComposeOptions{.WithSound = false});

  TCaptureJob Job;
  Job.MovieFile = WorkMovie->Path();
  Job.Width = Snapshot.Width;
  Job.Height = Snapshot.Height;
  Job.FrameRate = Rate;
  Job.DynamicItems = HasDynamicItems(Snapshot);
  Job.LongestItemSeconds = LongestItemSeconds(Snapshot);
  // The frames before it set the banner up and draw nothing.
  Job.StartLabel = QStringLiteral("loopstart");
  Job.MaxSeconds = Request.MaxCaptureSeconds;
  const bool Transparent = Snapshot.BgColorType == BgColorTransparent;

  if (Video) {
    TAviWriter Avi(Files, OutFile, Job.Width, Job.Height, Rate);
    Outcome.Frames =
        CaptureToSink(Job, Kind, ForMobile, Observer, [&Avi](const QImage& Frame, int) { Avi.AddFrame(Frame); });
    Avi.Close();
    return Outcome;
  }
  TGifOptions Options;
  Options.FrameRate = Rate;
  Options.Loops = GifLoops;
  if (Transparent) Options.TransparentColor = GifTransparentColor;
  TGifWriter Gif(Files, OutFile, Job.Width, Job.Height, Options);
  Outcome.Frames =
      CaptureToSink(Job, Kind, ForMobile, Observer, [&Gif](const QImage& Frame, int) { Gif.AddGifFrame(Frame); });
  Gif.Close();
  return Outcome;
}

namespace {

// The files of the request, each written to its work file in Files.
TPublishResult WriteFiles(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                          const TPublishRequest& Request, TCaptureObserver& Observer, TPublishFiles& Files) {
  TPublishResult Result;
  const QString Name = QFileInfo(Request.OutFile).fileName();
  const bool MobileGif = Request.Kind == TPublishKind::Swf && Request.Mobile;
  const QString Gif = WithSuffix(Request.OutFile, QStringLiteral(".gif"));
  const QString PageFile = WithSuffix(Request.OutFile, QStringLiteral(".html"));
  // Every name is claimed before any work, so one that cannot be written
  // costs no composition and no capture; the window asks about the same names.
  Files.KeepInputs(PublishInputs(Project, Catalogue, Request.ProjectFile));
  QString Out, PageWork;
  for (const TPublishName& File : PublishNames(Request.Kind, Request.OutFile, Request.Mobile, Request.HtmlFile)) {
    const QString Work = Files.Add(File.File, File.What);
    if (File.File == Request.OutFile) Out = Work;
    if (File.File == PageFile) PageWork = Work;
  }

  Result.FileList = Name;
  if (Request.Kind != TPublishKind::Swf) {
    const TCaptureOutcome Capture =
        PublishImageOrVideo(Project, Catalogue, Request.Kind, Files, Request.OutFile, false, Request, Observer);
    AddNotes(Result.Messages, Capture.Notes);
    if (Request.Kind == TPublishKind::Avi) return Result;
  } else {
    const std::string FontPrefix = RandomFontPrefix();
    const TProjectSnapshot Snapshot = BuildSnapshot(Project, Catalogue, QString::fromStdString(FontPrefix).toStdU16String());
    AddNotes(Result.Messages, ComposeInto(Snapshot, Out, FontPrefix));
    if (MobileGif) {
      const TCaptureOutcome Capture =
          PublishImageOrVideo(Project, Catalogue, TPublishKind::Gif, Files, Gif, true, Request, Observer);
      AddNotes(Result.Messages, Capture.Notes);
      Result.FileList += QStringLiteral(", ") + QFileInfo(Gif).fileName();
    }
  }

  const QString Url = Project.UrlOnClick ? QString::fromStdU16String(Project.UrlOnClickAddress) : QString();
  const QString Target = Project.UrlOnClick ? QString::fromStdU16String(Project.UrlOnClickTarget) : QString();
  Result.EmbedCode = BuildEmbedCode(Name, true, Project.Width, Project.Height, Request.Mobile, Request.Kind, Url, Target);
  if (!PageWork.isEmpty()) {
    WriteHtmlPage(PageWork, Result.EmbedCode);
    Result.HtmlPage = PageFile;
  }
  return Result;
}

}  // namespace

std::vector<TInputFile> PublishInputs(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                                      const QString& ProjectFile) {
  std::vector<TInputFile> Inputs;
  if (!ProjectFile.isEmpty()) Inputs.push_back({QFile::encodeName(ProjectFile).toStdString(), "the project file"});
  for (const TUsedFile& File : FilesTheProjectUses(BuildSnapshot(Project, Catalogue, u""))) {
    Inputs.push_back({QFile::encodeName(QString::fromStdU16String(File.Path)).toStdString(), "the project's " + File.What});
  }
  return Inputs;
}

TPublishResult Publish(const TBannerProject& Project, const TTemplateLookup& Catalogue, const TPublishRequest& Request,
                       TCaptureObserver& Observer) {
  CheckRequest(Request);
  TPublishFiles Files;
  try {
    TPublishResult Result = WriteFiles(Project, Catalogue, Request, Observer, Files);
    Files.Commit();
    return Result;
  } catch (const ELumivoxError& Error) {
    // A message about a work file names the file the user chose.
    const std::string Shown = Files.Shown(Error.what());
    if (Shown == Error.what()) throw;
    throw ELumivoxError(Shown);
  }
}

}  // namespace lumivox
