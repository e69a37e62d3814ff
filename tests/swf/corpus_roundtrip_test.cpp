// Every real SWF file of the corpus must read into tags and write back
// byte-identical (compared uncompressed), and survive the XML form.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "corpus.h"
#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox::test {
namespace {

// A tag whose class failed to read it: the file, the tag's name and the reason.
struct TFailedTag {
  std::string File;
  std::string Tag;
  std::string Reason;
  auto operator<=>(const TFailedTag&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TFailedTag& T) {
  return Out << T.File << ": " << T.Tag << " (" << T.Reason << ")";
}

struct TRawCounts {
  std::vector<TFailedTag> Failed;
  std::map<int, int> NoClass;  // tag id -> tags without a class
};

void CountRawTags(const TSWFObject& Obj, const std::string& File, TRawCounts& Counts) {
  if (auto* Raw = dynamic_cast<const TSWFByteCodeTag*>(&Obj)) {
    if (Raw->ByteCodeLabel == UnknownTagLabel) {
      ++Counts.NoClass[Raw->OriginalTagID];
    } else {
      Counts.Failed.push_back({File, TagIdToName(Raw->OriginalTagID), Raw->ByteCodeLabel});
    }
    return;
  }
  for (size_t I = 0; I < Obj.ChildTagCount(); ++I) CountRawTags(*Obj.ChildTag(I), File, Counts);
}

// The tags of the shared corpus that are malformed in their files (checked
// against an independent parser), sorted. Entries of files not in the corpus
// folder in use are left out.
std::vector<TFailedTag> KnownMalformedTags(const std::vector<std::string>& Files) {
  const std::vector<TFailedTag> Known = {
      {"gnash__misc-swfmill.all__pending__jump_after_end.swf", "DoAction",
       "List index out of bounds: a branch offset of 29 runs past the last action"},
  };
  std::set<std::string> Present;
  for (const auto& F : Files) Present.insert(std::filesystem::path(F).filename().string());
  std::vector<TFailedTag> Out;
  for (const auto& T : Known) {
    if (Present.count(T.File)) Out.push_back(T);
  }
  return Out;
}

void CountRawTags(const TSWFStreamReader& Reader, const std::string& File, TRawCounts& Counts) {
  for (const auto& Info : Reader.TagList) {
    if (Info->Obj) CountRawTags(*Info->Obj, std::filesystem::path(File).filename().string(), Counts);
  }
}

// A tag that fails to read is written back as raw bytes, so a round trip
// alone cannot notice a broken reader: only the known malformed tags of the
// corpus may fall back.
void ExpectOnlyKnownMalformedTags(TRawCounts& Counts, const std::vector<std::string>& Files) {
  std::sort(Counts.Failed.begin(), Counts.Failed.end());
  EXPECT_EQ(Counts.Failed, KnownMalformedTags(Files));
}

std::string FormatCounts(const std::map<int, int>& Counts) {
  std::string S;
  for (const auto& [Id, N] : Counts) S += " " + TagIdToName(Id) + "(" + std::to_string(Id) + ")=" + std::to_string(N);
  return S.empty() ? " none" : S;
}

// Names the tag of the rebuilt body that holds file offset At.
std::string TagAt(const TSWFStreamReader& Reader, size_t At) {
  uint64_t HeaderSize = Reader.GetHeaderSize();
  if (At < HeaderSize) return "the file header";
  for (const auto& Info : Reader.TagList) {
    uint64_t Start = HeaderSize + Info->Position;
    uint64_t End = Start + (Info->Obj ? Info->Obj->GetFullSize() : Info->GetFullSize());
    if (At >= Start && At < End) {
      return "tag " + TagIdToName(Info->TagID) + " at body offset " + std::to_string(Info->Position);
    }
  }
  return "the end of the body";
}

// The first offset at which two byte blocks differ.
size_t FirstDifference(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B) {
  size_t N = std::min(A.size(), B.size());
  for (size_t I = 0; I < N; ++I) {
    if (A[I] != B[I]) return I;
  }
  return N;
}

TEST(CorpusRoundTrip, EveryFileReadsAndWritesBackIdentical) {
  auto Files = CorpusFiles();
  ASSERT_FALSE(Files.empty()) << "no SWF files in " << CorpusFolder();
  int Identical = 0, Differing = 0, Failed = 0;
  TRawCounts Counts;
  for (const auto& File : Files) {
    try {
      auto Original = ReadWholeFile(File);
      auto Plain = PlainFileBytes(Original);
      TSWFStreamReader Reader;
      Reader.LoadFromBytes(std::vector<uint8_t>(Original));
      if (!Reader.SignatureValid) {
        ++Failed;
        ADD_FAILURE() << File << ": not recognised as an SWF file";
        continue;
      }
      Reader.ParseTags(true, true);
      CountRawTags(Reader, File, Counts);
      Reader.BuildBodyStream();
      auto Written = SaveUncompressed(Reader);
      if (Written == Plain) {
        ++Identical;
        continue;
      }
      ++Differing;
      size_t At = FirstDifference(Written, Plain);
      ADD_FAILURE() << File << ": differs at byte " << At << " in " << TagAt(Reader, At) << " (sizes "
                    << Written.size() << " and " << Plain.size() << ")";
    } catch (const std::exception& E) {
      ++Failed;
      ADD_FAILURE() << File << ": " << E.what();
    }
  }
  std::printf("corpus: %zu files, %d byte-identical, %d differing, %d failed\n", Files.size(), Identical, Differing,
              Failed);
  std::printf("corpus raw tags without a class:%s\n", FormatCounts(Counts.NoClass).c_str());
  ExpectOnlyKnownMalformedTags(Counts, Files);
}

TEST(CorpusRoundTrip, EveryFileSurvivesTheXMLForm) {
  auto Files = CorpusFiles();
  int Identical = 0, Differing = 0;
  TRawCounts Counts;
  for (const auto& File : Files) {
    TSWFStreamReader Reader;
    try {
      Reader.LoadFromBytes(ReadWholeFile(File));
      Reader.ParseTags(true, true);
      Reader.BuildBodyStream();
    } catch (const std::exception&) {
      continue;  // the binary round trip reports these
    }
    const uint8_t ReadVersion = Reader.GetVersion();
    const bool ReadCompressed = Reader.GetCompressed();
    CountRawTags(Reader, File, Counts);
    auto Binary = SaveUncompressed(Reader);
    pugi::xml_document Doc;
    Reader.XMLSettings.ExternalKinds = 0;
    Reader.SaveToXML(Doc);
    TSWFStreamReader Back;
    Back.XMLSettings.ExternalKinds = 0;
    bool Ok = Back.LoadFromXML(Doc, true);
    Back.SetFrameCount(Reader.GetFrameCount());
    Back.BuildBodyStream();
    auto FromXML = SaveUncompressed(Back);
    // Named case: a compressed file always carries version 6 at least, so a
    // compressed version-5 file comes back from XML as version 6.
    if (ReadCompressed && ReadVersion < 6 && FromXML.size() > 3 && FromXML[3] == 6) FromXML[3] = ReadVersion;
    if (Ok && FromXML == Binary) {
      ++Identical;
      continue;
    }
    ++Differing;
    size_t At = FirstDifference(FromXML, Binary);
    ADD_FAILURE() << File << ": the XML form " << (Ok ? "" : "failed to load and ") << "differs at byte " << At
                  << " in " << TagAt(Reader, At);
  }
  std::printf("corpus XML: %zu files, %d identical, %d differing\n", Files.size(), Identical, Differing);
  ExpectOnlyKnownMalformedTags(Counts, Files);
}

// The XML form as a user keeps it: saved as text, with bitmaps, sounds,
// video, fonts, actions and raw tags in external data files.
TEST(CorpusRoundTrip, EveryFileSurvivesXMLTextWithDataFiles) {
  auto Folder = std::filesystem::temp_directory_path() / ("lumivox_corpus_xml_" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder / "data");
  auto Files = CorpusFiles();
  int Identical = 0, Differing = 0;
  TRawCounts Counts;
  for (const auto& File : Files) {
    TSWFStreamReader Reader;
    try {
      Reader.LoadFromBytes(ReadWholeFile(File));
      Reader.ParseTags(true, true);
      Reader.BuildBodyStream();
    } catch (const std::exception&) {
      continue;
    }
    CountRawTags(Reader, File, Counts);
    Reader.SetCompressed(false);
    auto Binary = SaveUncompressed(Reader);
    Reader.XMLSettings.BaseFolder = Folder.string();
    Reader.XMLSettings.DataFolder = (Folder / "data").string();
    Reader.XMLSettings.ExternalKinds = 0x7E;  // every kind of data block
    pugi::xml_document Doc;
    Reader.SaveToXML(Doc);
    std::string Text = (Folder / "movie.xml").string();
    ASSERT_TRUE(Doc.save_file(Text.c_str()));
    pugi::xml_document Loaded;
    ASSERT_TRUE(Loaded.load_file(Text.c_str()));
    TSWFStreamReader Back;
    Back.XMLSettings = Reader.XMLSettings;
    bool Ok = Back.LoadFromXML(Loaded, true);
    Back.SetFrameCount(Reader.GetFrameCount());
    Back.BuildBodyStream();
    auto FromXML = SaveUncompressed(Back);
    if (Ok && FromXML == Binary) {
      ++Identical;
      continue;
    }
    ++Differing;
    size_t At = FirstDifference(FromXML, Binary);
    ADD_FAILURE() << File << ": the XML text " << (Ok ? "" : "failed to load and ") << "differs at byte " << At
                  << " in " << TagAt(Reader, At);
  }
  std::filesystem::remove_all(Folder);
  std::printf("corpus XML text with data files: %zu files, %d identical, %d differing\n", Files.size(), Identical,
              Differing);
  ExpectOnlyKnownMalformedTags(Counts, Files);
}

}  // namespace
}  // namespace lumivox::test
