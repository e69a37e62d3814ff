#pragma once
// Publishing without windows: the banner composed into the chosen file, the
// GIF or AVI made by frame capture, the GIF beside an SWF for devices
// without a Flash player, the embedding code and the HTML page. The main
// window and the command-line tool run the same road; what a capture shows
// while it runs is the caller's.
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "compose/outputfiles/input_files.h"
#include "app/publish/embed_code.h"
#include "app/publish/frame_capture.h"

namespace lumivox {

class TFlashPlayerControl;
class TPublishFiles;
class TTemplateLookup;
struct TBannerProject;

inline constexpr int MinPublishRate = 1;
inline constexpr int MaxPublishRate = 100;
// The longest capture a request may ask for, in seconds.
inline constexpr int MaxCaptureSecondsLimit = 3600;

struct TPublishRequest {
  TPublishKind Kind = TPublishKind::Swf;
  QString OutFile;
  int GifRate = 24;    // frames per second of GIF captures
  int VideoRate = 24;  // frames per second of the AVI
  bool HtmlFile = true;
  bool Mobile = true;  // SWF: a GIF beside it, and the code that falls back to it
  int MaxCaptureSeconds = DefaultMaxCaptureSeconds;  // 1 to MaxCaptureSecondsLimit
  QString ProjectFile;  // the file the project was opened from, or empty
};

struct TPublishResult {
  QString FileList;   // the names of the files made (the page aside), ", " between them
  QString EmbedCode;  // empty for a video
  QString HtmlPage;   // the page written, or empty
  // What the banner leaves out (a missing sound file, a template that is not
  // installed, characters no font draws), one line each, each said once.
  QStringList Messages;
};

// The capture's side in a window (or none): the player it plays in, and
// what it shows before, during and after.
class TCaptureObserver {
public:
  virtual ~TCaptureObserver() = default;
  virtual TFlashPlayerControl& Player() = 0;
  virtual void CaptureStarted(TPublishKind Kind, bool ForMobile, int Width, int Height) = 0;
  // After every frame; answers true to stop the capture there.
  virtual bool FrameTaken(int Count) = 0;
  virtual void CaptureFinished() = 0;
};

// One capture of Job, shown by Observer (CaptureStarted, FrameTaken after
// every frame, CaptureFinished however it ends), its frames to Sink.
// Answers the frames taken.
int CaptureToSink(const TCaptureJob& Job, TPublishKind Kind, bool ForMobile, TCaptureObserver& Observer,
                  const TFrameSink& Sink);

// "Font" followed by a random number from 0 to 32767.
std::string RandomFontPrefix();

// What a capture made: its frames, and what the banner it played left out.
struct TCaptureOutcome {
  int Frames = 0;
  std::vector<std::string> Notes;
};

// A GIF (Kind Gif) or AVI (Kind Avi) of the project as OutFile, one of the
// publish's Files, captured from a work movie of its own that plays the
// items once. GIFs are taken at the GIF rate, videos at the video rate.
TCaptureOutcome PublishImageOrVideo(const TBannerProject& Project, const TTemplateLookup& Catalogue, TPublishKind Kind,
                                    TPublishFiles& Files, const QString& OutFile, bool ForMobile,
                                    const TPublishRequest& Request, TCaptureObserver& Observer);

// The files a publish of Project reads, which none of its files may be:
// ProjectFile (unless empty) and the media files and effect templates the
// project uses (see FilesTheProjectUses).
std::vector<TInputFile> PublishInputs(const TBannerProject& Project, const TTemplateLookup& Catalogue,
                                      const QString& ProjectFile);

// The whole road for a request whose file was chosen. Raises ELumivoxError
// (or a subclass) with the reason. The options the request uses are checked
// before anything is written: a rate outside 1..100 for a GIF (also the one
// beside an SWF) or a video, a longest capture outside 1..3600 seconds; so
// are the names of the files it makes (see TPublishFiles::Add; every
// refusal names the file), none of which may be the project file or a
// file the project uses. The files take their names only when all of
// them are whole, together: a publish that fails or is stopped leaves the
// files as they were. Project is read until the end: a caller whose project
// may change or go during a capture hands over a copy (CopyProject).
TPublishResult Publish(const TBannerProject& Project, const TTemplateLookup& Catalogue, const TPublishRequest& Request,
                       TCaptureObserver& Observer);

}  // namespace lumivox
