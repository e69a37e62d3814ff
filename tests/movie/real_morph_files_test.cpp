// The real morph shapes of the shared SWF test files, made by other tools:
// read by npm swf-parser, each holds as many start edges as end edges, and
// our reader finds the same tags with the same counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

#include "image_test_util.h"
#include "movie_test_util.h"
#include "swf/errors.h"
#include "swf/morph_shape_tags.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"

namespace lumivox::test {
namespace {

std::string SWFFolder() { return std::string(LUMIVOX_SOURCE_DIR) + "/../shared/testdata/swf"; }

bool IsMorphTag(uint16_t TagID) { return TagID == 46 || TagID == 84; }

// One morph tag: its code, id and edge counts, as a report line writes it.
struct TMorphCounts {
  int Code = 0, Id = 0, Start = 0, End = 0;
  std::string Paired;  // swf-parser's paired count, or "raw"
};

// The files of the folder whose top-level tags hold a morph shape.
std::vector<std::string> FilesWithMorphs() {
  std::vector<std::string> Out;
  std::error_code Ec;
  for (const auto& E : std::filesystem::directory_iterator(SWFFolder(), Ec)) {
    if (!E.is_regular_file() || E.path().extension() != ".swf") continue;
    TSWFStreamReader Reader;
    try {
      Reader.LoadFromBytes(ReadFile(E.path().string()));
      Reader.ParseTags(false, false);
    } catch (const ESWFReadError&) {
      continue;  // the SWF corpus test reports the files that do not read
    }
    if (std::any_of(Reader.TagList.begin(), Reader.TagList.end(),
                    [](const auto& Info) { return IsMorphTag(Info->TagID); })) {
      Out.push_back(E.path().filename().string());
    }
  }
  std::sort(Out.begin(), Out.end());
  return Out;
}

int CountEdges(const TSWFShapeRecordList& Records) {
  return static_cast<int>(std::count_if(Records.begin(), Records.end(), [](const auto& R) {
    return R->ShapeRecType() == rtStraightEdge || R->ShapeRecType() == rtCurvedEdge;
  }));
}

// Our reader's morph tags of the file, in file order.
std::vector<TMorphCounts> OurCounts(TBytes File) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(std::move(File));
  Reader.ParseTags(true, false);
  std::vector<TMorphCounts> Out;
  for (const auto& Info : Reader.TagList) {
    if (!IsMorphTag(Info->TagID)) continue;
    auto* Morph = dynamic_cast<TSWFDefineMorphShape*>(Info->Obj);
    if (!Morph) throw std::runtime_error("a morph tag without its object");
    Out.push_back({Info->TagID, Morph->CharacterId, CountEdges(Morph->StartEdges), CountEdges(Morph->EndEdges), ""});
  }
  return Out;
}

// tests/movie/morph_check.mjs over the files: their morph tags by file name,
// and any error line.
std::map<std::string, std::vector<TMorphCounts>> TheirCounts(const std::vector<std::string>& Paths,
                                                             std::vector<std::string>& Errors) {
  const std::string Root = LUMIVOX_SOURCE_DIR;
  std::string Command = "node '" + Root + "/tests/movie/morph_check.mjs' '" + Root + "/node_modules'";
  for (const auto& P : Paths) Command += " '" + P + "'";
  std::istringstream Report(RunCommand(Command + " 2>&1"));
  std::map<std::string, std::vector<TMorphCounts>> Out;
  std::string Line;
  while (std::getline(Report, Line)) {
    if (Line.empty()) continue;
    std::istringstream In(Line);
    std::string Kind, File, Field;
    In >> Kind >> File;
    if (Kind != "morph") {
      Errors.push_back(Line);
      continue;
    }
    TMorphCounts C;
    while (In >> Field) {
      auto Eq = Field.find('=');
      std::string Key = Field.substr(0, Eq), Value = Field.substr(Eq + 1);
      if (Key == "code") C.Code = std::stoi(Value);
      if (Key == "id") C.Id = std::stoi(Value);
      if (Key == "start") C.Start = std::stoi(Value);
      if (Key == "end") C.End = std::stoi(Value);
      if (Key == "paired") C.Paired = Value;
    }
    Out[File].push_back(C);
  }
  return Out;
}

std::string Describe(const TMorphCounts& C) {
  return "code " + std::to_string(C.Code) + " id " + std::to_string(C.Id) + ": start " + std::to_string(C.Start) +
         ", end " + std::to_string(C.End);
}

// Every disagreement for the files (by path): counts that differ between the
// start and end strings, a tag swf-parser did not pair, and any difference
// from our reader's tags and counts.
std::vector<std::string> MorphFaults(const std::vector<std::string>& Paths) {
  std::vector<std::string> Faults;
  auto Theirs = TheirCounts(Paths, Faults);
  for (const auto& P : Paths) {
    const std::string Name = std::filesystem::path(P).filename().string();
    const auto& T = Theirs[Name];
    const auto Ours = OurCounts(ReadFile(P));
    if (T.size() != Ours.size()) {
      Faults.push_back(Name + ": swf-parser finds " + std::to_string(T.size()) + " morph tags, we find " +
                       std::to_string(Ours.size()));
      continue;
    }
    for (size_t K = 0; K < T.size(); ++K) {
      if (T[K].Start != T[K].End) Faults.push_back(Name + ": " + Describe(T[K]) + " differ");
      if (T[K].Paired != std::to_string(T[K].Start)) Faults.push_back(Name + ": swf-parser paired " + T[K].Paired);
      if (Describe(T[K]) != Describe(Ours[K])) {
        Faults.push_back(Name + ": swf-parser reads " + Describe(T[K]) + ", we read " + Describe(Ours[K]));
      }
    }
  }
  return Faults;
}

TEST(RealMorphFiles, StartAndEndEdgeCountsAgree) {
  const std::vector<std::string> Files = FilesWithMorphs();
  const std::vector<std::string> Expected = {
      "image__morph-end-4.swf",      "image__morph-end-5.swf",      "image__morph-gradient-4.swf",
      "image__morph-gradient-5.swf", "image__morph-gradient-6.swf", "image__morph-gradient-7.swf",
      "image__morph-gradient-8.swf"};
  ASSERT_EQ(Files, Expected) << "morph files in " << SWFFolder();
  std::vector<std::string> Paths;
  for (const auto& F : Files) Paths.push_back(SWFFolder() + "/" + F);
  std::vector<std::string> Errors;
  auto Theirs = TheirCounts(Paths, Errors);
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // Each file holds one morph of a filled four-sided outline.
  for (const auto& F : Files) {
    ASSERT_EQ(Theirs[F].size(), 1u) << F;
    EXPECT_EQ(Theirs[F][0].Start, 4) << F;
  }
  const auto Faults = MorphFaults(Paths);
  EXPECT_TRUE(Faults.empty()) << Faults.size() << " faults, the first: " << Faults.front();
}

// A morph given an end edge more than it has start edges: the comparison
// must see it, in swf-parser's reading and in ours.
TEST(RealMorphFiles, AnExtraEndEdgeIsReported) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(ReadFile(SWFFolder() + "/image__morph-end-5.swf"));
  Reader.ParseTags(true, false);
  TSWFDefineMorphShape* Morph = nullptr;
  for (const auto& Info : Reader.TagList) {
    if (Info->TagID == 46) Morph = dynamic_cast<TSWFDefineMorphShape*>(Info->Obj);
  }
  ASSERT_NE(Morph, nullptr);
  ASSERT_EQ(Morph->EndEdges.back()->ShapeRecType(), rtEndShape);
  auto Extra = std::make_unique<TSWFStraightEdgeRecord>();
  Extra->DeltaX = 20;
  Morph->EndEdges.insert(Morph->EndEdges.end() - 1, std::move(Extra));
  Reader.SetCompressed(false);
  Reader.BuildBodyStream();
  TMemoryStream Out;
  Reader.SaveToStream(Out);
  TTempFolder Temp;
  const std::string Broken = Temp.Path("morph-extra-end-edge.swf");
  WriteFile(Broken, Out.TakeBytes());

  const auto Faults = MorphFaults({Broken});
  const std::vector<std::string> Expected = {
      "morph-extra-end-edge.swf: code 46 id 4: start 4, end 5 differ",
      "morph-extra-end-edge.swf: swf-parser paired raw"};
  EXPECT_EQ(Faults, Expected);
}

}  // namespace
}  // namespace lumivox::test
