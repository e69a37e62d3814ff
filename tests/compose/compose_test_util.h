#pragma once
// Helpers of the instantiation and composition tests: a project built in
// code (records owned here, a snapshot over them), and what the independent
// parsers (npm swf-parser, avm1-parser) make of the movies.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "compose/project_snapshot.h"
#include "movie/flash_movie.h"

namespace lumivox {
class TTemplateLookup;
}

namespace lumivox::test {

// Owns the records a snapshot borrows.
struct TTestProject {
  TProjectSnapshot Snapshot;
  std::vector<std::unique_ptr<TStageItem>> Items;
  std::vector<std::unique_ptr<TEffectTemplate>> Templates;
  std::vector<std::unique_ptr<TFontFormat>> Styles;
  std::vector<std::unique_ptr<TBackgroundImage>> BgImages;

  // A 400 x 300 banner at 10 frames per second, JPEG quality 90, one "default" style.
  TTestProject();
  // A template of Theme/File with the parameters (name, type, value).
  TEffectTemplate* AddTemplate(const std::u16string& Theme, const std::u16string& File,
                               const std::vector<std::vector<std::u16string>>& Params = {});
  // A text item with one run per line in style "default", using Effect (a copy).
  TStageItem* AddText(const std::u16string& Text, const TEffectTemplate* Effect);
  // An image or SWF item of File (stored path) using Effect (a copy; may be null).
  TStageItem* AddImage(const std::u16string& File, const TEffectTemplate* Effect);
  TBackgroundImage* AddBgImage(const std::u16string& File, int Position);
};

// Formatted text of the lines, each one "default" run.
std::u16string FormattedText(const std::vector<std::u16string>& Lines);
// A text item "Hello" with a copy of the catalogue's first text effect.
std::unique_ptr<TStageItem> HelloTextItem(const TTemplateLookup& Catalogue);

// The report of tests/movie/swf_check.mjs over one file, one line each.
std::vector<std::string> CheckSWFFile(const std::string& File);
// The report of another script of tests/movie (swf_text_dump.mjs) over one file.
std::vector<std::string> RunSWFScript(const std::string& Script, const std::string& File);
// The report for a movie (body built, saved to a temporary file).
std::vector<std::string> CheckMovie(TFlashMovie& Movie);
std::vector<std::string> ErrorLines(const std::vector<std::string>& Report);
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& Report, const std::string& Prefix);
// The "actions" lines without their "actions <path>: " head.
std::vector<std::string> ActionLines(const std::vector<std::string>& Report);

// A fresh folder under the system's temporary folder, removed with the object.
class TTempFolder {
public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string Path(const std::string& Name) const { return Folder + "/" + Name; }
  const std::string& Root() const { return Folder; }

private:
  std::string Folder;
};

// A program folder with empty template folders (and "media"), set as the
// program folder while it lives.
class TProgramFolder {
public:
  TProgramFolder();
  ~TProgramFolder();
  TProgramFolder(const TProgramFolder&) = delete;
  TProgramFolder& operator=(const TProgramFolder&) = delete;
  std::string Path(const std::string& Name) const { return Temp.Path(Name); }

private:
  TTempFolder Temp;
  std::u16string Saved;
};

// A picture of one colour.
QImage Filled(int W, int H, QColor Colour);

// A mono 16-bit PCM WAV file of a 440 Hz tone.
void WriteToneWav(const std::string& File, double Seconds, int Rate = 22050);

// A template of 100 x 80 pixels at 12 frames per second: frame 1 holds a
// script ("own = 1") and, for each placeholder set, a 16 x 16 green bitmap
// named Placeholder + BitmapSuffix and a sprite named Placeholder +
// SpriteSuffix showing it (exported names when Export is set, else the
// bitmap exported and the sprite placed under the name); frame 2 stops.
struct TPlaceholderSet {
  std::string Placeholder;
  std::string BitmapSuffix = "_Image";
  std::string SpriteSuffix;
  bool Export = false;
  bool WithSprite = true;
};
void WriteTemplate(const std::string& File, const std::vector<TPlaceholderSet>& Placeholders, int Width = 100, int Height = 80);

// The names in Folder, sorted.
std::vector<std::string> Entries(const std::string& Folder);

// Runs Make in a forked child and answers the message it made there, so
// that what Make changes for the process (a file size limit, the user's
// ids) ends with the child.
std::string MessageFromChild(const std::function<std::string()>& Make);

std::string SourceRoot();
std::string ReadText(const std::string& File);
void WriteText(const std::string& File, const std::string& Text);

}  // namespace lumivox::test
