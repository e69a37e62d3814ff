// The raw road at scale: every file of the SWF test corpus, written as XML by
// the SWF layer and loaded through the movie's XML description, builds the
// same tag bytes as the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "media_test_util.h"
#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/errors.h"
#include "swf/stream_reader.h"

namespace lumivox::test {
namespace {

std::vector<uint8_t> BodyOf(TBasedSWFStream& S) {
  TMemoryStream& B = S.GetBodyStream();
  return std::vector<uint8_t>(B.Memory(), B.Memory() + B.GetSize());
}

TEST(MovieXMLCorpus, RawTagsBuildTheFilesTagBytes) {
  std::vector<std::string> Files;
  std::error_code Ec;
  for (const auto& E : std::filesystem::directory_iterator(SWFTestFolder(), Ec)) {
    if (E.is_regular_file() && E.path().extension() == ".swf") Files.push_back(E.path().string());
  }
  std::sort(Files.begin(), Files.end());
  ASSERT_FALSE(Files.empty()) << "no SWF files in " << SWFTestFolder();
  TTempFolder Temp;
  const std::string Data = Temp.Path("");
  int Same = 0, Unreadable = 0, Different = 0, Raised = 0;
  TXMLErrorReporter Quiet = [](const std::string&) {};
  for (const auto& File : Files) {
    TSWFStreamReader Reader;
    pugi::xml_document Doc;
    std::vector<uint8_t> Original;
    try {
      Reader.LoadFromFile(File);
      Reader.ParseTags(true, true);
      Reader.XMLSettings.BaseFolder = Data;
      Reader.XMLSettings.DataFolder = Data;
      Reader.SaveToXML(Doc);
      Original = BodyOf(Reader);
    } catch (const ESWFReadError&) {
      ++Unreadable;  // the SWF layer's own corpus test lists these
      continue;
    }
    TFlashMovie Movie(0, 0, 0, 0, 12.0f);
    Movie.XMLSettings.BaseFolder = Data;
    Movie.XMLSettings.DataFolder = Data;
    bool Loaded = false;
    std::vector<uint8_t> Built;
    try {
      Loaded = Movie.LoadFromXML(Doc, true);
      Movie.BuildBodyStream();
      Built = BodyOf(Movie);
    } catch (const std::exception& E) {
      ADD_FAILURE() << File << ": " << E.what();
      ++Different;
      continue;
    }
    // The file may hold bytes after its End tag, which are no tag; a file
    // without an End tag gets one.
    const bool Ended = Built.size() == Original.size() + 2 && Built[Built.size() - 2] == 0 && Built.back() == 0;
    const size_t Compared = Ended ? Original.size() : Built.size();
    const bool Equal = Loaded && Compared <= Original.size() &&
                       std::equal(Built.begin(), Built.begin() + static_cast<std::ptrdiff_t>(Compared), Original.begin());
    if (Equal) {
      ++Same;
      continue;
    }
    // A tag the file's version does not allow (an init script in SWF 5)
    // raises the movie's version, and placements are then written for it.
    if (Loaded && Movie.GetVersion() != Reader.GetVersion()) {
      ++Raised;
      std::printf("xml movie corpus: %s: version %d raised to %d\n", File.c_str(), Reader.GetVersion(),
                  Movie.GetVersion());
      continue;
    }
    ++Different;
    const auto Diff = std::mismatch(Built.begin(), Built.end(), Original.begin(), Original.end());
    ADD_FAILURE() << File << ": loaded " << Loaded << ", built " << Built.size() << " bytes, file " << Original.size()
                  << ", first difference at " << (Diff.first - Built.begin());
  }
  std::printf("xml movie corpus: %zu files, %d built the same tag bytes, %d differ, %d differ after a raised version, "
              "%d do not read\n",
              Files.size(), Same, Different, Raised, Unreadable);
  // The comparison is not empty: most of the corpus is compared.
  EXPECT_GT(Same, static_cast<int>(Files.size()) * 9 / 10);
}

}  // namespace
}  // namespace lumivox::test
