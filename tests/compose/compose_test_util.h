#pragma once
// Helpers of the instantiation and composition tests: a project built in
// code (records owned here, a snapshot over them), and what the independent
// parsers (npm swf-parser, avm1-parser) make of the movies.
#include <memory>
#include <string>
#include <vector>

#include "compose/project_snapshot.h"
#include "movie/flash_movie.h"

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

// The report of tests/movie/swf_check.mjs over one file, one line each.
std::vector<std::string> CheckSWFFile(const std::string& File);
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

std::string SourceRoot();
std::string ReadText(const std::string& File);
void WriteText(const std::string& File, const std::string& Text);

}  // namespace lumivox::test
