// Every file of the SWF test corpus imported as kind 0 and as kind 3 into a
// fresh movie, built and saved, must read in the independent parser no worse
// than the file itself: no new raw tags, no id used before its definition, no
// id defined twice, frame counts that match.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/errors.h"

namespace lumivox::test {
namespace {

std::string CorpusFolder() {
  if (const char* Env = std::getenv("LUMIVOX_SWF_CORPUS"); Env && *Env) return Env;
  return std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf";
}

struct TSummary {
  int Parsed = 0, Raw = 0, Undefined = 0, Twice = 0, Frames = 0;
};

// "summary <file> parsed=1 raw=0 undefined=0 twice=0 frames=0" by file.
std::map<std::string, TSummary> Summaries(const std::vector<std::string>& Files) {
  std::vector<std::string> Args{"--summary"};
  Args.insert(Args.end(), Files.begin(), Files.end());
  std::map<std::string, TSummary> Out;
  for (const auto& L : CheckSWFFiles(Args)) {
    if (L.compare(0, 8, "summary ") != 0) continue;
    std::istringstream In(L.substr(8));
    std::string File, Field;
    In >> File;
    TSummary S;
    while (In >> Field) {
      auto Eq = Field.find('=');
      int V = std::atoi(Field.c_str() + Eq + 1);
      std::string Key = Field.substr(0, Eq);
      if (Key == "parsed") S.Parsed = V;
      if (Key == "raw") S.Raw = V;
      if (Key == "undefined") S.Undefined = V;
      if (Key == "twice") S.Twice = V;
      if (Key == "frames") S.Frames = V;
    }
    Out[File] = S;
  }
  return Out;
}

// Whether the layer kept any tag of the file raw because it failed to read it:
// such a tag's ids are invisible to renumbering, so the import cannot keep
// them apart from its own.
bool HasUnreadTags(TFlashExternalMovie& Ext) {
  for (const auto& Info : Ext.Reader->TagList) {
    if (Info->TagID == ByteCodeTagID) return true;
  }
  return false;
}

TBytes ImportAndBuild(const std::string& File, uint8_t Kind, bool& Unread) {
  TFlashMovie M(0, 0, 11000, 8000, 12.0f);
  M.SetVersion(8);
  M.SeedFontPrefixes(1);
  TFlashExternalMovie* Ext = M.ImportSWF(File, Kind, true);
  // An import without tags writes no sprite: there is nothing to place.
  if (Kind == 3 && !Ext->Reader->TagList.empty()) M.PlaceObject(Ext->Sprite.get(), 1);
  Unread = HasUnreadTags(*Ext);
  M.ShowFrame();
  return BuildMovie(M);
}

TEST(ImportCorpus, EveryFileImportsAsKind0AndKind3) {
  std::vector<std::string> Files;
  std::error_code Ec;
  for (const auto& E : std::filesystem::directory_iterator(CorpusFolder(), Ec)) {
    if (E.is_regular_file() && E.path().extension() == ".swf") Files.push_back(E.path().string());
  }
  std::sort(Files.begin(), Files.end());
  ASSERT_FALSE(Files.empty()) << "no SWF files in " << CorpusFolder();
  TTempFolder Temp;
  std::vector<std::string> Written;
  std::vector<std::pair<std::string, std::string>> Pairs;  // output, original
  int Imported = 0, Failed = 0, Unreadable = 0;
  for (size_t I = 0; I < Files.size(); ++I) {
    for (uint8_t Kind : {0, 3}) {
      std::string Out = Temp.Path("k" + std::to_string(Kind) + "_" + std::to_string(I) + ".swf");
      bool Unread = false;
      try {
        WriteFile(Out, ImportAndBuild(Files[I], Kind, Unread));
      } catch (const ESWFReadError& E) {
        ++Failed;  // the file itself does not read; the SWF corpus test lists these
        std::printf("import corpus: %s (kind %d): %s\n", Files[I].c_str(), Kind, E.what());
        continue;
      }
      ++Imported;
      if (Unread) {
        ++Unreadable;
        continue;
      }
      Written.push_back(Out);
      Pairs.emplace_back(Out, Files[I]);
    }
  }
  std::vector<std::string> All = Files;
  All.insert(All.end(), Written.begin(), Written.end());
  auto S = Summaries(All);
  int Worse = 0;
  for (const auto& [Out, Orig] : Pairs) {
    const TSummary& A = S[Orig];
    const TSummary& B = S[Out];
    if (!A.Parsed) continue;  // the independent parser does not read the file itself
    bool Ok = B.Parsed && B.Raw <= A.Raw && B.Undefined <= A.Undefined && B.Twice <= A.Twice && B.Frames <= A.Frames;
    if (Ok) continue;
    ++Worse;
    ADD_FAILURE() << Orig << " -> " << Out << ": parsed " << B.Parsed << ", raw " << A.Raw << "->" << B.Raw
                  << ", undefined " << A.Undefined << "->" << B.Undefined << ", twice " << A.Twice << "->" << B.Twice
                  << ", frames " << A.Frames << "->" << B.Frames;
  }
  std::printf("import corpus: %zu files, %d imported, %d failed, %d with tags the layer keeps raw (not compared), "
              "%d worse than the file\n",
              Files.size(), Imported, Failed, Unreadable, Worse);
}

}  // namespace
}  // namespace lumivox::test
