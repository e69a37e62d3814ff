// Importing SWF files into a movie: the four kinds, id numbering, unique font
// names, and the files that come out, read by the independent parser.
#include <gtest/gtest.h>

#include <set>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/action_tags.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/font_tags.h"
#include "swf/media_tags.h"
#include "swf/sprite_tags.h"
#include "swf/stream_reader.h"
#include "swf/text_tags.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Joins report lines with newlines, so a failed check prints the whole report.
std::string Join(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

// Takes the tag as an rvalue so temporaries such as TSWFShowFrame() can be written in one call.
void Put(TBitsEngine& BE, TSWFObject&& Tag) { Tag.WriteToStream(BE); }

// A version-5 file with six definitions (two fonts, an edit text, two binary
// data blocks, a sprite), a placement with clip actions, a label, a script
// and two frames; its header claims 7 frames.
TBytes TemplateFile(bool BadPlacement = false) {
  TMemoryStream Body;
  TBitsEngine BE(Body);
  TSWFDefineFont2 Arial;
  Arial.FontId = 1;
  Arial.FontName = "Arial";
  Arial.GlyphShapeTable.emplace_back();
  // One glyph and one code give Arial glyphs of its own; Device has none, which the tests treat as
  // a device font that keeps its name.
  Arial.CodeTable = {65};
  Put(BE, std::move(Arial));
  TSWFDefineFont2 Device;
  Device.FontId = 2;
  Device.FontName = "Device";
  Put(BE, std::move(Device));
  TSWFDefineEditText Edit;
  Edit.CharacterId = 3;
  Edit.HasFont = true;
  Edit.FontId = 1;
  Edit.FontHeight = 240;
  Edit.HasText = true;
  Edit.HTML = true;
  // Two face attributes, one double- and one single-quoted, in different case, so renaming has to
  // find both forms.
  Edit.InitialText = "<font face=\"Arial\">a</font><font FACE='Device'>b</font>";
  Put(BE, std::move(Edit));
  for (uint16_t Id : {4, 5}) {
    TSWFDefineBinaryData Data;
    Data.CharacterId = Id;
    Data.Data = {1, 2, 3};
    Put(BE, std::move(Data));
  }
  TSWFDefineSprite Sprite;
  Sprite.SpriteId = 6;
  Sprite.FrameCount = 1;
  auto Inner = std::make_unique<TSWFPlaceObject2>();
  Inner->SWFVersion = 5;
  Inner->Depth = 1;
  Inner->SetCharacterId(3);
  Inner->GetClipActions().AddActionRecord(ceEnterFrame, 0)->AddNew<TSWFActionPlay>();
  Sprite.ControlTags.push_back(std::move(Inner));
  Sprite.ControlTags.push_back(std::make_unique<TSWFShowFrame>());
  Put(BE, std::move(Sprite));
  if (BadPlacement) {
    const uint8_t Cut[] = {0x82, 0x06, 0x02, 0x01};  // PlaceObject2 of 2 bytes: cut off
    Body.Write(Cut, sizeof(Cut));
  } else {
    TSWFPlaceObject2 Place;
    Place.SWFVersion = 5;
    Place.Depth = 1;
    Place.SetCharacterId(6);
    Place.GetClipActions().AddActionRecord(ceLoad, 0)->AddNew<TSWFActionStop>();
    Put(BE, std::move(Place));
  }
  Put(BE, TSWFFrameLabel("tl"));
  TSWFDoAction Script;
  Script.Actions->AddNew<TSWFActionPlay>();
  Put(BE, std::move(Script));
  Put(BE, TSWFShowFrame());
  Put(BE, TSWFShowFrame());
  Put(BE, TSWFEnd());
  TSWFStreamReader W;
  W.SetVersion(5);
  W.SetFrameRectTwips({0, 0, 2000, 2000});
  // The header claims 7 frames while the body has only two top-level ShowFrames, so the tests can
  // tell which count the importer uses.
  W.SetFrameCount(7);
  W.GetBodyStream().Write(Body.Memory(), Body.GetSize());
  TMemoryStream Out;
  W.SaveToStream(Out);
  return Out.TakeBytes();
}

std::unique_ptr<TFlashMovie> NewMovie() {
  auto M = std::make_unique<TFlashMovie>(0, 0, 4000, 3000, 12.0f);
  M->SetVersion(8);
  // A fixed seed makes the font prefixes repeat from one movie to the next, which UniqueFontNames
  // relies on.
  M->SeedFontPrefixes(7);
  return M;
}

TFlashExternalMovie* Import(TFlashMovie& M, const TBytes& File, uint8_t Kind) {
  TMemoryStream S;
  S.Write(File.data(), File.size());
  return M.ImportSWFStream(S, Kind, true);
}

std::vector<uint16_t> DefinedIds(TFlashExternalMovie& Ext) {
  std::vector<uint16_t> Ids;
  // Tags that failed to parse have no Obj, so only parsed definitions contribute ids, in file
  // order.
  for (const auto& Info : Ext.Reader->TagList) {
    if (Info->Obj) Info->Obj->VisitDefinedIds([&](uint16_t& Id) { Ids.push_back(Id); });
  }
  return Ids;
}

// Tag names at the top level of a report, without positions.
std::vector<std::string> TopTags(const std::vector<std::string>& Report) {
  std::vector<std::string> Out;
  for (const auto& L : Report) {
    // Keeps "tag /N Name" lines only: a second '/' before the first space marks a tag inside a
    // sprite. For "tag /6/0 PlaceObject", the '/' at index 6 comes before the space at 8, so it is
    // skipped.
    if (L.compare(0, 5, "tag /") != 0 || L.find('/', 5) < L.find(' ', 5)) continue;
    Out.push_back(L.substr(L.find(' ', 5) + 1));
  }
  return Out;
}

// ---------------------------------------------------------------------------

TEST(ExternalMovie, IdsOfAKind3Import) {
  auto M = NewMovie();
  EXPECT_EQ(M->AddSprite()->CharacterId, 1);
  EXPECT_EQ(M->AddSprite()->CharacterId, 2);
  EXPECT_EQ(M->AddSprite()->CharacterId, 3);
  // Three sprites already hold ids 1 to 3, so the import's sprite takes 4 and its six definitions
  // are renumbered after it.
  TFlashExternalMovie* Ext = Import(*M, TemplateFile(), 3);
  EXPECT_EQ(Ext->CharacterId, 4);
  ASSERT_NE(Ext->Sprite, nullptr);
  EXPECT_EQ(Ext->Sprite->CharacterId, 4);
  EXPECT_EQ(Ext->Sprite->FrameCount(), 7);  // the header's count until it is written
  // Binary data counts like every other definition the renumbering numbers.
  EXPECT_EQ(Ext->CountDefinitions(), 6);
  EXPECT_EQ(DefinedIds(*Ext), (std::vector<uint16_t>{5, 6, 7, 8, 9, 10}));
  // Once the import has taken its ids, the next sprite gets 12, not 11.
  EXPECT_EQ(M->AddSprite()->CharacterId, 12);
  EXPECT_EQ(M->SpriteList().FindById(4), Ext->Sprite.get());
}

TEST(ExternalMovie, Kind0KeepsTheFramesAndCountsTheShowFramesWritten) {
  auto M = NewMovie();
  TFlashExternalMovie* Ext = Import(*M, TemplateFile(), 0);
  // With no sprite, the movie counter starts at 1, gains the six definitions, and gains one more.
  EXPECT_EQ(M->NextCharacterId, 1 + 6 + 1);
  M->ShowFrame();
  TBytes File = BuildMovie(*M);
  EXPECT_EQ(M->GetFrameCount(), 3);  // two imported ShowFrames and one own, not 7 + 1
  EXPECT_EQ(Ext->FramesWritten(), 2u);
  auto Report = CheckSWF(File);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  // The version-5 placement is written with the clip-action layout of version 8.
  EXPECT_EQ(LinesStartingWith(Report, "actions /6/clip0"), (std::vector<std::string>{"actions /6/clip0: Stop"}));
  // Also inside a sprite read from the file.
  EXPECT_EQ(LinesStartingWith(Report, "actions /5/0/clip0"), (std::vector<std::string>{"actions /5/0/clip0: Play"}));
  EXPECT_EQ(TopTags(Report),
            (std::vector<std::string>{"DefineFont id=1", "DefineFont id=2", "DefineDynamicText id=3", "DefineBinaryData id=4",
                                      "DefineBinaryData id=5", "DefineSprite id=6 frames=1", "PlaceObject depth=1 id=6",
                                      "FrameLabel \"tl\"", "DoAction", "ShowFrame", "ShowFrame", "ShowFrame"}));
}

TEST(ExternalMovie, Kinds1And2FilterTheTimeline) {
  struct TCase {
    uint8_t Kind;
    std::vector<std::string> Tail;  // top-level tags after the six definitions
  };
  const TCase Cases[] = {
      {1, {"FrameLabel \"tl\"", "DoAction", "ShowFrame"}},
      {2, {"PlaceObject depth=1 id=6", "FrameLabel \"tl\"", "DoAction", "ShowFrame"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Kind);
    auto M = NewMovie();
    Import(*M, TemplateFile(), C.Kind);
    M->ShowFrame();
    auto Report = CheckSWF(BuildMovie(*M));
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
    auto Tags = TopTags(Report);
    // Checked first so that Tags.begin() + 6 below stays inside the vector.
    ASSERT_GE(Tags.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(Tags.begin() + 6, Tags.end()), C.Tail);
    // With the movie's own ShowFrame and a frame count of 1, neither kind writes the file's two
    // ShowFrames.
    EXPECT_EQ(M->GetFrameCount(), 1);
  }
}

TEST(ExternalMovie, Kind3TurnsTheTimelineIntoASprite) {
  auto M = NewMovie();
  TFlashExternalMovie* Ext = Import(*M, TemplateFile(), 3);
  M->PlaceObject(Ext->Sprite.get(), 1);
  M->ShowFrame();
  TBytes First = BuildMovie(*M);
  auto Report = CheckSWF(First);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  EXPECT_EQ(LinesStartingWith(Report, "tag /6/"),
            (std::vector<std::string>{"tag /6/0 PlaceObject depth=1 id=7", "tag /6/1 FrameLabel \"tl\"", "tag /6/2 DoAction",
                                      "tag /6/3 ShowFrame", "tag /6/4 ShowFrame"}));
  // In the written file the sprite's id is 1 and its placement inside names 7, unlike the
  // in-memory ids in IdsOfAKind3Import.
  EXPECT_EQ(LinesStartingWith(Report, "tag /6 "), (std::vector<std::string>{"tag /6 DefineSprite id=1 frames=2"}));
  EXPECT_EQ(LinesStartingWith(Report, "actions /6/0/clip0"), (std::vector<std::string>{"actions /6/0/clip0: Stop"}));
  EXPECT_EQ(M->GetFrameCount(), 1);
  // Fonts are renamed once, however often the movie is built.
  EXPECT_EQ(BuildMovie(*M), First);
}

TEST(ExternalMovie, UniqueFontNames) {
  auto M = NewMovie();
  TFlashExternalMovie* A = Import(*M, TemplateFile(), 1);
  TFlashExternalMovie* B = Import(*M, TemplateFile(), 1);
  M->BuildBodyStream();
  // Built twice: if the renaming ran on each build, the prefix would be doubled and the name
  // checks below would fail.
  M->BuildBodyStream();
  ASSERT_FALSE(A->FontPrefix().empty());
  EXPECT_NE(A->FontPrefix(), B->FontPrefix());
  // The prefix is digits only.
  EXPECT_EQ(A->FontPrefix().find_first_not_of("0123456789"), std::string::npos);
  auto Tag = [&](TFlashExternalMovie* E, size_t I) { return E->Reader->TagList[I]->Obj; };
  EXPECT_EQ(dynamic_cast<TSWFDefineFont2*>(Tag(A, 0))->FontName, A->FontPrefix() + "Arial");
  EXPECT_EQ(dynamic_cast<TSWFDefineFont2*>(Tag(A, 1))->FontName, "Device");  // no glyphs: a device font
  EXPECT_EQ(dynamic_cast<TSWFDefineEditText*>(Tag(A, 2))->InitialText,
            "<font face=\"" + A->FontPrefix() + "Arial\">a</font><font FACE='Device'>b</font>");
  // The same seed gives the same prefixes.
  auto Again = NewMovie();
  TFlashExternalMovie* C = Import(*Again, TemplateFile(), 1);
  Again->BuildBodyStream();
  EXPECT_EQ(C->FontPrefix(), A->FontPrefix());
}

TEST(ExternalMovie, FaceValuesInHTML) {
  const std::set<std::string> Renamed{"Arial", "Times"};
  struct TCase {
    const char* Text;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"<font face=\"Arial\">x</font>", "<font face=\"12Arial\">x</font>"},
      {"<FONT FACE='Times'>x", "<FONT FACE='12Times'>x"},
      {"<font face=\"Other\">x", "<font face=\"Other\">x"},
      {"face=\"Arial", "face=\"12Arial"},  // no closing quote
      {"text ends in fac", "text ends in fac"},
      {"face", "face"},
      {"surface \"Arial\" face='Times'", "surface \"12Arial\" face='12Times'"},
      {"", ""},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    EXPECT_EQ(PrefixHTMLFaces(C.Text, "12", &Renamed), C.Expected);
  }
}

// A placement that failed to parse keeps its id for the filter: it goes into
// the sprite, not onto the main timeline.
TEST(ExternalMovie, RawTagsAreFilteredByTheirOwnId) {
  auto M = NewMovie();
  // Passing true makes the template's top-level placement a cut-off record that cannot be parsed.
  TFlashExternalMovie* Ext = Import(*M, TemplateFile(true), 3);
  M->BuildBodyStream();
  ASSERT_FALSE(Ext->Sprite->ControlTags().empty());
  auto* Raw = dynamic_cast<TSWFByteCodeTag*>(Ext->Sprite->ControlTags().front().get());
  ASSERT_NE(Raw, nullptr);
  // 26 is the SWF tag code of PlaceObject2. The raw tag keeps it, and the filter sends it into the
  // sprite like the parsed placement it stands for.
  EXPECT_EQ(Raw->OriginalTagID, 26);
}

TEST(ExternalMovie, FileWithoutSignatureTakesIdsAndWritesNothing) {
  for (uint8_t Kind : {0, 3}) {
    SCOPED_TRACE(Kind);
    auto M = NewMovie();
    TFlashExternalMovie* Ext = Import(*M, TBytes{'N', 'O', 'P', 'E', 1, 2, 3, 4}, Kind);
    EXPECT_TRUE(Ext->Reader->TagList.empty());
    // A file the reader rejects still takes ids: two for kind 3, one otherwise.
    EXPECT_EQ(M->NextCharacterId, Kind == 3 ? 3 : 2);
    M->BuildBodyStream();
    // Nothing from the file is written, and two bytes hold only the End tag.
    EXPECT_EQ(M->GetBodyStream().GetSize(), 2u);  // the End tag only
  }
}

TEST(ExternalMovie, WriteVetoAndMissingFile) {
  auto M = NewMovie();
  TFlashExternalMovie* Ext = Import(*M, TemplateFile(), 0);
  // The callback sets Write to false for tag code 12, DoAction; reading the saved file back shows
  // none is left.
  Ext->OnWriteTag = [](TSWFObject& Tag, bool& Write) { Write = Tag.FileTagID() != 12; };
  M->BuildBodyStream();
  TSWFStreamReader Back;
  TMemoryStream Out;
  M->SaveToStream(Out);
  Back.LoadFromBytes(Out.TakeBytes());
  Back.ParseTags(true, false);
  for (const auto& Info : Back.TagList) EXPECT_NE(Info->TagID, 12);
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { M->ImportSWF("/nonexistent/x.swf", 0, true); }), "Cannot open file \"/nonexistent/x.swf\""));
}

}  // namespace
}  // namespace lumivox::test
