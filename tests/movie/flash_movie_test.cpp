// The movie: ids, frames, placements, versions, insert modes, resources,
// clearing, and what independent parsers read in the files it writes.
#include <gtest/gtest.h>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/action_tags.h"
#include "swf/control_tags.h"
#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/font_tags.h"
#include "swf/media_tags.h"
#include "swf/stream_reader.h"

namespace lumivox::test {
namespace {

// Unlike the pixel movies of the shape tests, this movie has no pixel flag and defaults to version
// 8.
std::unique_ptr<TFlashMovie> NewMovie(uint8_t Version = 8) {
  auto M = std::make_unique<TFlashMovie>(0, 0, 4000, 3000, 12.0f);
  M->SetVersion(Version);
  return M;
}

// Tag ids of the movie's objects, -1 for built objects.
std::vector<int> ObjectIds(const TFlashMovie& M) {
  std::vector<int> Ids;
  for (const auto& O : M.Objects) {
    // SWF objects report their file tag code: 1 ShowFrame, 5 RemoveObject, 9 SetBackgroundColor,
    // 14 DefineSound, 15 StartSound, 28 RemoveObject2, 43 FrameLabel, 48 DefineFont2, 56
    // ExportAssets. Objects the movie builds itself, such as sprites and placements, fail the cast
    // and give -1.
    auto* T = dynamic_cast<const TSWFObject*>(O.get());
    Ids.push_back(T ? T->FileTagID() : -1);
  }
  return Ids;
}

// Puts each report line on its own line, so a failing check prints the parser's whole report.
std::string Join(const std::vector<std::string>& Lines) {
  std::string S;
  for (const auto& L : Lines) S += L + "\n";
  return S;
}

// A small DefineSound whose role here is to be a movable resource. Its SoundId is read back after
// a move to show where it went.
std::unique_ptr<TSWFDefineSound> Sound(uint16_t Id) {
  auto S = std::make_unique<TSWFDefineSound>();
  S->SoundId = Id;
  S->SoundFormat = 3;
  S->Data = {0, 0};
  S->SoundSampleCount = 1;
  return S;
}

// ---------------------------------------------------------------------------

TEST(FlashMovie, FramesAndTheEndTag) {
  struct TCase {
    const char* Name;
    std::function<void(TFlashMovie&)> Build;
    uint16_t Frames;
    std::vector<uint8_t> BodyEnd;  // the last bytes of the body
  };
  const TCase Cases[] = {
      {"ShowFrame(0) ends one frame", [](TFlashMovie& M) { M.ShowFrame(0); }, 1, {0x40, 0, 0, 0}},
      {"ShowFrame(3) appends three",
       [](TFlashMovie& M) {
         M.ShowFrame(3);
         EXPECT_EQ(ObjectIds(M), (std::vector<int>{1, 1, 1}));
         // Three frames leave CurrentFrame at 2, so it counts from 0.
         EXPECT_EQ(M.CurrentFrame, 2);
       },
       3, {0x40, 0, 0x40, 0, 0x40, 0, 0, 0}},
      {"placements without ShowFrame get one", [](TFlashMovie& M) { M.PlaceObject(M.AddSprite(), 1); }, 1,
       {0x40, 0, 0, 0}},
      {"an End tag at the end is not doubled",
       [](TFlashMovie& M) {
         M.ShowFrame();
         M.Objects.push_back(std::make_unique<TSWFEnd>());
       },
       1, {0x40, 0, 0, 0}},
      {"nothing at all", [](TFlashMovie&) {}, 0, {0, 0}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto M = NewMovie();
    C.Build(*M);
    M->BuildBodyStream();
    EXPECT_EQ(M->GetFrameCount(), C.Frames);
    // The body is copied out of its memory stream so its tail can be compared. The ASSERT above
    // the compare keeps the subtraction inside the buffer.
    TBytes Body(M->GetBodyStream().Memory(), M->GetBodyStream().Memory() + M->GetBodyStream().GetSize());
    ASSERT_GE(Body.size(), C.BodyEnd.size());
    EXPECT_EQ(TBytes(Body.end() - static_cast<std::ptrdiff_t>(C.BodyEnd.size()), Body.end()), C.BodyEnd);
    // CheckSWF parses the whole built file on its own. Any error line it reports fails the case.
    auto Report = CheckSWF(BuildMovie(*M));
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  }
}

// On the main timeline the label is written before the frame's script, and both come before the
// ShowFrame that ends the frame. Inside a sprite, a later test expects the script first.
TEST(FlashMovie, LabelBeforeScriptOnTheMainTimeline) {
  auto M = NewMovie();
  M->FrameLabel = "start";
  M->FrameScript().Stop();
  M->ShowFrame();
  M->FrameScript().Play();  // pending at build: not written
  auto Report = CheckSWF(BuildMovie(*M));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  EXPECT_EQ(LinesStartingWith(Report, "tag "),
            (std::vector<std::string>{"tag /0 FrameLabel \"start\"", "tag /1 DoAction", "tag /2 ShowFrame"}));
  EXPECT_EQ(LinesStartingWith(Report, "actions "), (std::vector<std::string>{"actions /1: Stop"}));
}

// Byte 3 of the file is the SWF version. Blend mode 3 raises version 5 to 8, version 9 stays 9,
// and blend modes 1 and 0 leave versions 5 and 7 alone.
TEST(FlashMovie, VersionIsRaisedToWhatObjectsNeedAndNeverLowered) {
  struct TCase {
    uint8_t Set;
    uint8_t Blend;
    uint8_t Expected;
  };
  for (const TCase& C : {TCase{5, 3, 8}, TCase{9, 3, 9}, TCase{5, 1, 5}, TCase{7, 0, 7}}) {
    // The trace reads the set version times 100 plus the blend mode; for example, 503.
    SCOPED_TRACE(C.Set * 100 + C.Blend);
    auto M = NewMovie(C.Set);
    M->PlaceObject(M->AddSprite(), 1)->SetBlendMode(C.Blend);
    M->ShowFrame();
    TBytes File = BuildMovie(*M);
    EXPECT_EQ(File[3], C.Expected);
    auto Report = CheckSWF(File);
    EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  }
}

// A clip-action placement written while the version still was 5, before an
// object that needs 8, had 16-bit event flags in a version-8 file.
TEST(FlashMovie, PlacementsAreWrittenForTheFinalVersion) {
  auto M = NewMovie(5);
  TFlashSprite* S = M->AddSprite();
  TFlashPlaceObject* P = M->PlaceObject(S, 1);
  // This placement and its clip events are made while the movie is still version 5.
  P->AddClipEvent(ceLoad | ceEnterFrame)->AddNew<TSWFActionStop>();
  // A copied PlaceObject2 of a version-5 file with clip actions.
  auto Copied = std::make_unique<TSWFPlaceObject2>();
  Copied->Depth = 2;
  Copied->SetCharacterId(S->CharacterId);
  Copied->SWFVersion = 5;
  Copied->GetClipActions().AddActionRecord(ceMouseDown, 0)->AddNew<TSWFActionPlay>();
  M->Objects.push_back(std::move(Copied));
  // Blend mode 2 needs version 8 and is added last. Both earlier placements must therefore be
  // written with the event-flag width of the raised version.
  M->PlaceObject(M->AddSprite(), 3)->SetBlendMode(2);
  M->ShowFrame();
  TBytes First = BuildMovie(*M);
  EXPECT_EQ(First[3], 8);
  auto Report = CheckSWF(First);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  // Event sets of the wrong width would throw the records' sizes off.
  EXPECT_EQ(LinesStartingWith(Report, "actions /1/clip0"), (std::vector<std::string>{"actions /1/clip0: Stop"}));
  EXPECT_EQ(LinesStartingWith(Report, "actions /2/clip0"), (std::vector<std::string>{"actions /2/clip0: Play"}));
  EXPECT_EQ(BuildMovie(*M), First);  // building again gives the same bytes
}

// With nothing needing more, version 5 is kept and the load event parses back from a 16-bit flag
// set.
TEST(FlashMovie, Version5ClipEventsStaySixteenBits) {
  auto M = NewMovie(5);
  TFlashPlaceObject* P = M->PlaceObject(M->AddSprite(), 1);
  P->AddClipEvent(ceLoad)->AddNew<TSWFActionStop>();
  M->ShowFrame();
  TBytes File = BuildMovie(*M);
  EXPECT_EQ(File[3], 5);
  auto Report = CheckSWF(File);
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  EXPECT_EQ(LinesStartingWith(Report, "clip "), (std::vector<std::string>{"clip /1/0 events=load"}));
}

// Before each insert the objects are label a, ShowFrame, label b and ShowFrame, at positions 0 to
// 3. Mode 0 appends whatever the position, and mode 1 inserts at the position. Mode 2 goes back to
// the ShowFrame at or before the position and inserts there, so positions 1 and 2 both land at
// index 1. Position -1 appends.
TEST(FlashMovie, InsertModes) {
  struct TCase {
    uint8_t Mode;
    int32_t Position;
    std::vector<int> Expected;  // 1 ShowFrame, 43 label, 9 the inserted SetBackgroundColor
  };
  const TCase Cases[] = {
      {0, 1, {43, 1, 43, 1, 9}},
      {1, 1, {43, 9, 1, 43, 1}},
      {2, 2, {43, 9, 1, 43, 1}},  // back from the label to the ShowFrame before it
      {2, 1, {43, 9, 1, 43, 1}},  // a ShowFrame at the position itself
      {1, 3, {43, 1, 43, 1, 9}},  // at the last object: appended
      {1, -1, {43, 1, 43, 1, 9}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::to_string(C.Mode) + "/" + std::to_string(C.Position));
    auto M = NewMovie();
    M->FrameLabel = "a";
    M->ShowFrame();
    M->FrameLabel = "b";
    M->ShowFrame();
    M->InsertMode = C.Mode;
    M->InsertPosition = C.Position;
    M->AddObject(std::make_unique<TSWFSetBackgroundColor>());
    EXPECT_EQ(ObjectIds(*M), C.Expected);
  }
}

TEST(FlashMovie, SpriteInsertPositionMinusOneKeepsTheObject) {
  auto M = NewMovie();
  TFlashSprite* S = M->AddSprite();
  S->ShowFrame();
  S->InsertPosition = -1;
  // With InsertPosition -1 the StartSound is still added, as the last of the sprite's two control
  // tags.
  S->StartSound(5);
  ASSERT_EQ(S->ControlTags().size(), 2u);
  EXPECT_NE(dynamic_cast<TSWFStartSound*>(S->ControlTags().back().get()), nullptr);
}

TEST(FlashMovie, MoveResourcesToTheStart) {
  auto M = NewMovie();
  M->ShowFrame();                                   // 0: frame 0 ends
  M->Add(Sound(1));                                 // 1
  M->Add(std::make_unique<TSWFSetBackgroundColor>());  // 2
  M->ShowFrame();                                   // 3: frame 1 ends
  M->Add(Sound(2));                                 // 4
  M->ShowFrame();                                   // 5: frame 2 ends
  auto Font = std::make_unique<TSWFDefineFont2>();
  Font->FontId = 3;
  M->Add(std::move(Font));                          // 6
  M->Add(Sound(4));                                 // 7
  M->ShowFrame();                                   // 8
  // Before the move the objects are ShowFrame, sound 1, background, ShowFrame, sound 2, ShowFrame,
  // font, sound 4 and ShowFrame. The resources of frames 2 and 3 are lifted out in their order and
  // placed after the first ShowFrame, ahead of sound 1. The background colour is not a resource
  // and stays where it was. All four ShowFrames remain, so the frame count is unchanged.
  M->MoveResourcesToFrame(0, 2, -1);
  EXPECT_EQ(ObjectIds(*M), (std::vector<int>{1, 14, 48, 14, 14, 9, 1, 1, 1}));
  auto* First = dynamic_cast<TSWFDefineSound*>(M->Objects[1].get());
  ASSERT_NE(First, nullptr);
  EXPECT_EQ(First->SoundId, 2);  // frames 2 on, in their order, before frame 1's own
}

// A stand-in for a built resource (an image, a sound, a font).
class TBuiltResource : public TFlashIDObject {
public:
  using TFlashIDObject::TFlashIDObject;
  // Reporting itself as movable is what MoveResourcesToFrame looks at. Writing nothing is enough,
  // since only the object's place in Objects is checked.
  bool IsMovableResource() const override { return true; }
  void WriteToStream(TBitsEngine&) override {}
};

TEST(FlashMovie, MoveResourcesTakesBuiltResourcesToo) {
  auto M = NewMovie();
  M->ShowFrame();
  M->Add(std::make_unique<TSWFSetBackgroundColor>());
  auto* R = static_cast<TBuiltResource*>(M->AddIDObject(std::make_unique<TBuiltResource>(), true));
  M->ShowFrame();
  // The built resource moves ahead of the background colour tag, just as a file-read sound does in
  // the test above.
  M->MoveResourcesToFrame(0, 1, -1);
  ASSERT_EQ(M->Objects.size(), 4u);
  EXPECT_EQ(M->Objects[1].get(), R);
}

// Both sprites are added before the ShowFrame, S first. Placing V inside S moves V's definition
// ahead of S. A second placement finds V already earlier and moves nothing.
TEST(FlashMovie, SpritePlacementMovesALaterDefinitionBeforeTheSprite) {
  auto M = NewMovie();
  TFlashSprite* S = M->AddSprite();
  TFlashSprite* V = M->AddSprite();
  M->ShowFrame();
  S->PlaceObject(V, 1);
  ASSERT_EQ(M->Objects.size(), 3u);
  EXPECT_EQ(M->Objects[0].get(), V);
  EXPECT_EQ(M->Objects[1].get(), S);
  S->PlaceObject(V, 2);  // already before: nothing moves
  EXPECT_EQ(M->Objects[0].get(), V);
}

// ShowFrameIndex(n) gives the index in Objects of the n-th ShowFrame, counting from 1. With
// background, ShowFrame, background, ShowFrame that is 1 for frame 1 and 3 for frame 2. Frame 0
// gives 0, a frame past the last gives the last ShowFrame's index, and an empty movie gives 0.
TEST(FlashMovie, ShowFrameIndex) {
  auto M = NewMovie();
  EXPECT_EQ(M->ShowFrameIndex(1), 0u);
  M->Add(std::make_unique<TSWFSetBackgroundColor>());
  M->ShowFrame();
  M->Add(std::make_unique<TSWFSetBackgroundColor>());
  M->ShowFrame();
  EXPECT_EQ(M->ShowFrameIndex(0), 0u);
  EXPECT_EQ(M->ShowFrameIndex(1), 1u);
  EXPECT_EQ(M->ShowFrameIndex(2), 3u);
  EXPECT_EQ(M->ShowFrameIndex(7), 3u);
}

// A stand-in for a placed video: counts the frames it is asked to write.
class TCountingPlacement : public TFlashPlaceObject {
public:
  using TFlashPlaceObject::TFlashPlaceObject;
  // This must be set before the body is built, because WriteFrame pushes through it.
  std::vector<uint32_t>* Frames = nullptr;
  void WriteFrame(TBitsEngine&, uint32_t FrameNo) override { Frames->push_back(FrameNo); }
};

TEST(FlashMovie, PlacedVideosWriteAtEveryFrameAndGoWithClear) {
  auto M = NewMovie();
  std::vector<uint32_t> Frames;
  TFlashSprite* S = M->AddSprite();
  auto V = std::make_unique<TCountingPlacement>(M.get(), 4, S);
  V->Frames = &Frames;
  M->AddPlacedVideo(std::move(V));
  M->ShowFrame(3);
  M->BuildBodyStream();
  // The video placement is asked to write once per frame: frame numbers 0, 1 and 2 for three
  // frames. Its depth of 4 raises MaxDepth to 4.
  EXPECT_EQ(Frames, (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(M->MaxDepth, 4);
  M->BackgroundColor().R = 9;
  M->Protect = true;
  // Clear must also reset the background colour flag and Protect, empty the sprite list, and
  // restart character ids at 1.
  M->Clear();
  EXPECT_EQ(M->PlacedVideoCount(), 0u);  // its video went with the objects
  EXPECT_TRUE(M->Objects.empty());
  EXPECT_EQ(M->SpriteList().Count(), 0);
  EXPECT_FALSE(M->HasBackgroundColor);
  EXPECT_FALSE(M->Protect);
  EXPECT_EQ(M->AddSprite()->CharacterId, 1);
}

// The correction is on below version 8. Raising the version to 8 turns it off, and lowering it
// again to 6 does not turn it back on. Compressing a version-5 movie leaves the correction on.
TEST(FlashMovie, HeaderChangeSwitchesBitmapFillCorrectionOffFrom8) {
  auto M = NewMovie(5);
  EXPECT_TRUE(M->BitmapFillCorrection);
  M->SetVersion(8);
  EXPECT_FALSE(M->BitmapFillCorrection);
  M->SetVersion(6);
  EXPECT_FALSE(M->BitmapFillCorrection);
  auto C = NewMovie(5);
  C->SetCompressed(true);  // version 6 only
  EXPECT_TRUE(C->BitmapFillCorrection);
}

TEST(FlashMovie, OptionalHeaderTagsComeFirst) {
  auto M = NewMovie(8);
  M->UseFileAttributes = true;
  M->FileAttributes().HasMetadata = true;
  M->Metadata = "<rdf/>";
  M->BackgroundColor().G = 255;
  M->Protect = true;
  M->Password = "secret";
  M->ShowFrame();
  auto Report = CheckSWF(BuildMovie(*M));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  // The four header tags are written before the first frame's ShowFrame, in the order
  // FileAttributes, Metadata, SetBackgroundColor, Protect.
  EXPECT_EQ(LinesStartingWith(Report, "tag "),
            (std::vector<std::string>{"tag /0 FileAttributes", "tag /1 Metadata", "tag /2 SetBackgroundColor",
                                      "tag /3 Protect", "tag /4 ShowFrame"}));
}

// The local move of a sprite's PlaceObject and the ordering at build time:
// every definition is written before its first user.
TEST(FlashMovie, DefinitionsPrecedeTheirUsers) {
  auto M = NewMovie();
  TFlashSprite* Outer = M->AddSprite();  // id 1, defined first
  M->PlaceObject(Outer, 1);
  TFlashSprite* Shape = M->AddSprite();  // id 2
  TFlashSprite* Mask = M->AddSprite();   // id 3
  Outer->PlaceMasked(Shape, Mask, 1);    // inner sprite 4 is made after Outer
  Outer->ShowFrame();
  M->ShowFrame();
  auto Report = CheckSWF(BuildMovie(*M));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  std::vector<std::string> Sprites;
  // Keeps only the report lines for sprite definitions, in the order the parser met them.
  for (const auto& L : Report) {
    if (L.find(" DefineSprite ") != std::string::npos) Sprites.push_back(L);
  }
  // Sprite 1 uses sprite 4, and sprite 4 uses 3 as its mask and 2 as its content. The build
  // therefore writes 2, 3 and 4 before 1, even though 1 was added first.
  EXPECT_EQ(Sprites, (std::vector<std::string>{"tag /0 DefineSprite id=2 frames=1", "tag /1 DefineSprite id=3 frames=1",
                                               "tag /2 DefineSprite id=4 frames=1", "tag /3 DefineSprite id=1 frames=1"}));
  auto Inner = LinesStartingWith(Report, "tag /2/");
  // Inside sprite 4 the mask goes first, at depth 1 with clip=2, so it clips the content placed at
  // depth 2.
  EXPECT_EQ(Inner, (std::vector<std::string>{"tag /2/0 PlaceObject depth=1 id=3 clip=2", "tag /2/1 PlaceObject depth=2 id=2",
                                             "tag /2/2 ShowFrame"}));
}

TEST(FlashMovie, SpritesWriteFramesScriptsAndInitScripts) {
  auto M = NewMovie(6);
  TFlashSprite* S = M->AddSprite();
  S->FrameScript().Stop();
  S->FrameLabel = "inner";
  S->ShowFrame();
  S->InitScript().Push({std::string("init")});
  S->InitScript().Pop();
  TFlashSprite* Empty = M->AddSprite();  // no frames: written with one
  M->PlaceObject(S, 1);
  M->PlaceObject(Empty, 2);
  M->ShowFrame();
  auto Report = CheckSWF(BuildMovie(*M));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{}) << Join(Report);
  // Inside a sprite the script comes before the label, the reverse of the main timeline. The
  // report lists the DefineSprite line after its child tags.
  EXPECT_EQ(LinesStartingWith(Report, "tag /0"), (std::vector<std::string>{"tag /0/0 DoAction", "tag /0/1 FrameLabel \"inner\"",
                                                                          "tag /0/2 ShowFrame", "tag /0 DefineSprite id=1 frames=1"}));
  // The init script is written as its own tag at index 1, right after the sprite it belongs to.
  EXPECT_EQ(LinesStartingWith(Report, "actions /1:"), (std::vector<std::string>{"actions /1: Push(string:\"init\") Pop"}));
  // A sprite with no frames is written with one frame, and FrameCount also reports 1.
  EXPECT_EQ(LinesStartingWith(Report, "tag /2 "), (std::vector<std::string>{"tag /2 DefineSprite id=2 frames=1"}));
  EXPECT_EQ(Empty->FrameCount(), 1);
}

TEST(FlashMovie, SpriteVersionCountsItsInitScript) {
  auto M = NewMovie(3);
  TFlashSprite* S = M->AddSprite();
  // A sprite alone needs version 3. An init script raises it to 6, and a Try action in that script
  // raises it to 7, though the movie itself is version 3.
  EXPECT_EQ(S->MinVersion(), 3);
  S->InitScript().Stop();
  EXPECT_EQ(S->MinVersion(), 6);
  S->InitScript().Try();
  EXPECT_EQ(S->MinVersion(), 7);
}

TEST(FlashMovie, SpriteCopiesCarryTheirScriptsAndPlacements) {
  auto M = NewMovie();
  TFlashSprite* S = M->AddSprite();
  S->PlaceObject(M->AddSprite(), 1)->SetName("inner");
  S->FrameScript().Stop();
  S->ShowFrame();
  TFlashSprite Copy(M.get());
  // Assign copies the three control tags: placement, script and ShowFrame. The script is a new
  // object holding the same one action, and the placement keeps its name.
  Copy.Assign(*S);
  ASSERT_EQ(Copy.ControlTags().size(), 3u);
  auto* Place = dynamic_cast<TFlashPlaceObject*>(Copy.ControlTags()[0].get());
  ASSERT_NE(Place, nullptr);
  EXPECT_EQ(Place->GetName(), "inner");
  auto* Script = dynamic_cast<TFlashActionScript*>(Copy.ControlTags()[1].get());
  ASSERT_NE(Script, nullptr);
  EXPECT_NE(Script, S->ControlTags()[1].get());
  EXPECT_EQ(Script->GetActionList().Count(), 1u);
}

TEST(FlashMovie, XMLDescriptionWithoutRootChangesNothing) {
  auto M = NewMovie();
  pugi::xml_document Doc;
  // A document with no root element is refused with false and leaves the movie empty.
  EXPECT_FALSE(M->LoadFromXML(Doc, true));
  EXPECT_TRUE(M->Objects.empty());
  // Outside a load there are no names, and objects still read their elements.
  TXMLReadWriteSettings Settings;
  TXMLNode Sprite = Doc.append_child("Sprite");
  Sprite.append_child("Frame");
  TFlashSprite* S = M->AddSprite();
  // ReadFromXML works outside LoadFromXML: one Frame child gives one frame. With no load running,
  // FindCharacterId knows no names and returns -1.
  S->ReadFromXML(Sprite, Settings);
  EXPECT_EQ(S->FrameCount(), 1);
  EXPECT_EQ(M->FindCharacterId("x"), -1);
}

TEST(FlashMovie, CharacterIdsRunOutWithAnError) {
  auto M = NewMovie();
  M->NextCharacterId = 65535;
  // 65535 is the last id that can be handed out. The next request throws and adds no object.
  EXPECT_EQ(M->AddSprite()->CharacterId, 65535);
  const size_t Before = M->Objects.size();
  try {
    M->AddSprite();
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "The movie has used all 65535 character ids");
  }
  EXPECT_EQ(M->Objects.size(), Before);
}

TEST(FlashMovie, ExportsAndRemovals) {
  auto M = NewMovie();
  TFlashSprite* S = M->AddSprite();
  M->ExportAsset("clip", S->CharacterId);
  M->PlaceObject(S, 3);
  M->StartSound(S->CharacterId);
  M->ShowFrame();
  M->RemoveObject(3, S);
  M->RemoveObject(4);
  M->ShowFrame();
  // In order: the sprite (-1), the export written right after it, the placement (-1), StartSound
  // and ShowFrame. Then come RemoveObject for the removal that names its character, RemoveObject2
  // for the one that gives only a depth, and the last ShowFrame.
  EXPECT_EQ(ObjectIds(*M), (std::vector<int>{-1, 56, -1, 15, 1, 5, 28, 1}));
  auto* Remove = dynamic_cast<TSWFRemoveObject*>(M->Objects[5].get());
  ASSERT_NE(Remove, nullptr);
  EXPECT_EQ(Remove->CharacterId, S->CharacterId);
}

}  // namespace
}  // namespace lumivox::test
