// Placements: positions in movie units, the tag they are written as, and
// clip events.
#include <gtest/gtest.h>

#include "movie/flash_movie.h"
#include "movie_test_util.h"
#include "swf/errors.h"

namespace lumivox::test {
namespace {

// The sprite's origin of 7,9 is added unscaled to the scaled position. SetPosition(3,4) in pixels
// gives 3*20+7 = 67 and 4*20+9 = 89, and in twips gives 10 and 13. SetTranslate and placements
// without a visual leave the origin out.
TEST(FlashPlaceObject, PositionsInMovieUnits) {
  struct TCase {
    const char* Name;
    bool Pixels;
    bool WithVisual;
    std::function<void(TFlashPlaceObject&)> Move;
    bool HasMatrix;
    int32_t X, Y;
  };
  const TCase Cases[] = {
      {"position adds the origin", true, true, [](TFlashPlaceObject& P) { P.SetPosition(3, 4); }, true, 60 + 7, 80 + 9},
      {"translate leaves it out", true, true, [](TFlashPlaceObject& P) { P.SetTranslate(3, 4); }, true, 60, 80},
      {"twips", false, true, [](TFlashPlaceObject& P) { P.SetPosition(3, 4); }, true, 3 + 7, 4 + 9},
      {"no visual", true, false, [](TFlashPlaceObject& P) { P.SetPosition(3, 4); }, true, 60, 80},
      {"0, 0 on an untouched tag does nothing", true, true, [](TFlashPlaceObject& P) { P.SetPosition(0, 0); }, false, 0, 0},
      {"0, 0 after a move is written", true, true,
       [](TFlashPlaceObject& P) {
         P.SetMove(true);
         P.SetTranslate(0, 0);
       },
       true, 0, 0},
      {"one coordinate without a visual uses the movie's units", true, false,
       [](TFlashPlaceObject& P) {
         // With no visual, each coordinate is scaled on its own: 2 and 5 pixels become 40 and 100
         // twips.
         P.SetTranslateX(2);
         P.SetTranslateY(5);
       },
       true, 40, 100},
      {"one coordinate of an own-units visual", true, true,
       [](TFlashPlaceObject& P) {
         // An own-units visual takes 2 as given, unscaled, and the untouched Y stays 0.
         P.Visual->OwnUnits = true;
         P.SetTranslateX(2);
       },
       true, 2, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFlashMovie M(0, 0, 2000, 2000, 12.0f);
    M.SetUsePixels(C.Pixels);
    TFlashSprite* S = M.AddSprite();
    S->OriginX = 7;
    S->OriginY = 9;
    TFlashPlaceObject* P = C.WithVisual ? M.PlaceObject(S, 1) : M.ModifyObject(1);
    C.Move(*P);
    ASSERT_EQ(P->PlaceTag->PlaceFlagHasMatrix, C.HasMatrix);
    // An untouched tag set to 0,0 writes no matrix, so there is no translation to check. After
    // SetMove the same 0,0 is written.
    if (!C.HasMatrix) continue;
    EXPECT_EQ(P->PlaceTag->Matrix->TranslateX, C.X);
    EXPECT_EQ(P->PlaceTag->Matrix->TranslateY, C.Y);
  }
}

TEST(FlashPlaceObject, WrittenAsPlaceObject2UnlessItNeedsTheLaterFields) {
  struct TCase {
    const char* Name;
    std::function<void(TFlashPlaceObject&)> Set;
    uint16_t TagId;
    int MinVersion;
  };
  const TCase Cases[] = {
      {"plain", [](TFlashPlaceObject&) {}, 26, 3},
      {"blend mode 1 is normal", [](TFlashPlaceObject& P) { P.SetBlendMode(1); }, 26, 3},
      {"blend mode 3", [](TFlashPlaceObject& P) { P.SetBlendMode(3); }, 70, 8},
      {"bitmap caching", [](TFlashPlaceObject& P) { P.SetCacheAsBitmap(true); }, 70, 3},
      {"clip events", [](TFlashPlaceObject& P) { P.AddClipEvent(ceLoad); }, 26, 5},
      // SWF 5 holds 16 event bits only.
      {"construct event", [](TFlashPlaceObject& P) { P.AddClipEvent(ceLoad | ceConstruct); }, 26, 6},
      {"key press", [](TFlashPlaceObject& P) { P.AddClipEvent(0)->SetKeyCode(13); }, 26, 6},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TFlashMovie M(0, 0, 2000, 2000, 12.0f);
    M.SetVersion(8);
    TFlashPlaceObject* P = M.PlaceObject(M.AddSprite(), 1);
    C.Set(*P);
    EXPECT_EQ(P->MinVersion(), C.MinVersion);
    TMemoryStream Out;
    TBitsEngine BE(Out);
    P->WriteToStream(BE);
    // Flushing the pending bits puts the whole tag in Out before its header is read.
    BE.FlushBits(true);
    const uint16_t Header = static_cast<uint16_t>(Out.Memory()[0] | (Out.Memory()[1] << 8));
    // The header is two little-endian bytes whose upper 10 bits are the tag code: 26 is
    // PlaceObject2 and 70 is PlaceObject3. Bitmap caching needs PlaceObject3 yet still reports
    // version 3.
    EXPECT_EQ(Header >> 6, C.TagId);
  }
}

TEST(FlashPlaceObject, ClipEvents) {
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  TFlashSprite* S = M.AddSprite();
  TFlashPlaceObject* OfSprite = M.PlaceObject(S, 1);
  TFlashPlaceObject* OfNothing = M.ModifyObject(2);
  // FindClipEvent takes an event number and whether to create a missing record. A placement from
  // ModifyObject has no sprite, so it gives null even when asked to create.
  EXPECT_EQ(OfNothing->FindClipEvent(7, true), nullptr);  // not a sprite
  EXPECT_EQ(OfNothing->ReleaseScript(), nullptr);
  EXPECT_EQ(OfSprite->FindClipEvent(7, false), nullptr);  // no records yet
  TSWFClipActionRecord* Both = OfSprite->AddClipEvent(ceLoad | ceEnterFrame);
  // Numbers 6 and 7 both find the one record made for the two flags. Without create, number 40
  // gives null; asked to create, number 32 throws.
  EXPECT_EQ(OfSprite->FindClipEvent(6, false), Both);
  EXPECT_EQ(OfSprite->FindClipEvent(7, true), Both);
  EXPECT_EQ(OfSprite->FindClipEvent(40, false), nullptr);
  try {
    OfSprite->FindClipEvent(32, true);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "There is no clip event 32");
  }
  // The Release script writes into the Release record.
  TFlashActionScript* Release = OfSprite->ReleaseScript();
  ASSERT_NE(Release, nullptr);
  Release->Stop();
  // Record 12 holds ceRelease alone in its flags, and the one Stop written through ReleaseScript.
  TSWFClipActionRecord* Record = OfSprite->FindClipEvent(12, false);
  ASSERT_NE(Record, nullptr);
  EXPECT_EQ(Record->EventFlags, static_cast<uint32_t>(ceRelease));
  EXPECT_EQ(Record->Count(), 1u);
}

TEST(FlashPlaceObject, CopiesKeepTheScript) {
  TFlashMovie M(0, 0, 2000, 2000, 12.0f);
  TFlashPlaceObject* P = M.PlaceObject(M.AddSprite(), 1);
  P->Script()->Stop();
  P->SetName("clip");
  auto Copy = P->Clone();
  auto* C = dynamic_cast<TFlashPlaceObject*>(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetName(), "clip");
  // Clone copies the name and the script's actions but shares the same Visual pointer as the
  // original.
  EXPECT_EQ(C->Visual, P->Visual);
  ASSERT_NE(C->Script(), nullptr);
  EXPECT_EQ(C->Script()->GetActionList().Count(), 1u);
}

}  // namespace
}  // namespace lumivox::test
