// The metafile canvas: vector records converted into shapes placed in
// containers, with the structure of the written movie read back by
// swf-parser.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "emf_test_writer.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "swf/stream_reader.h"
#include "movie_test_util.h"
#include "path_test_util.h"

namespace lumivox::test {
namespace {

struct TConverted {
  std::unique_ptr<TFlashMovie> Movie = std::make_unique<TFlashMovie>(0, 0, 400, 400, 12, true);
  std::unique_ptr<TFlashCanvas> Canvas = std::make_unique<TFlashCanvas>(Movie.get());
  TFlashPlaceObject* Placement = nullptr;
  TFSpriteCanvas* Root = nullptr;
  std::vector<std::string> Skipped;

  TConverted(const TEMFWriter& W, TRect Rect = {0, 0, 100, 100}, bool Stretch = false) {
    const TEMFFile File = W.File();
    Canvas->DrawMetafile(Rect, File, Stretch);
    Root = Canvas->Root();
    Skipped = Canvas->SkippedRecords();
    Placement = Canvas->Place(1);
  }
  // The visuals a container places, by depth.
  static std::map<uint16_t, TFlashVisualObject*> Placed(TFlashSprite* S) {
    std::map<uint16_t, TFlashVisualObject*> Out;
    for (const auto& O : S->ControlTags()) {
      if (auto* P = dynamic_cast<TFlashPlaceObject*>(O.get())) Out[P->Depth()] = P->Visual;
    }
    return Out;
  }
  static TFlashPlaceObject* PlacementAt(TFlashSprite* S, uint16_t Depth) {
    for (const auto& O : S->ControlTags()) {
      if (auto* P = dynamic_cast<TFlashPlaceObject*>(O.get()); P && P->Depth() == Depth) return P;
    }
    return nullptr;
  }
};

// Checks what swf-parser reads: no errors, depths rising within each
// timeline, clipping layers that clip something placed after them.
void ExpectSoundStructure(TFlashMovie& Movie) {
  const auto Report = CheckSWF(BuildMovie(Movie));
  EXPECT_EQ(ErrorLines(Report), std::vector<std::string>{});
  const std::regex Place(R"(^tag (\S*)/(\d+) PlaceObject depth=(\d+)(?: id=\d+)?(?: clip=(\d+))?)");
  std::map<std::string, std::vector<std::pair<int, int>>> Timelines;
  for (const auto& L : Report) {
    std::smatch M;
    if (std::regex_search(L, M, Place)) {
      Timelines[M[1]].push_back({std::stoi(M[3]), M[4].matched ? std::stoi(M[4]) : 0});
    }
  }
  ASSERT_FALSE(Timelines.empty());
  for (const auto& [Where, Places] : Timelines) {
    for (size_t I = 1; I < Places.size(); ++I) EXPECT_LT(Places[I - 1].first, Places[I].first) << Where;
    for (size_t I = 0; I < Places.size(); ++I) {
      if (Places[I].second == 0) continue;
      EXPECT_GT(Places[I].second, Places[I].first) << Where;
      EXPECT_TRUE(I + 1 < Places.size() && Places[I + 1].first <= Places[I].second) << Where << " clips nothing";
    }
  }
}

TFlashShape* ShapeAt(TFlashSprite* S, uint16_t Depth) {
  return dynamic_cast<TFlashShape*>(TConverted::Placed(S)[Depth]);
}

uint32_t SolidColor(const TFlashShape& S, size_t I = 0) {
  const auto* F = dynamic_cast<const TSWFColorFill*>(S.FillStyles.at(I).get());
  if (!F) return 0xFFFFFFFF;
  return F->Color.R | F->Color.G << 8 | F->Color.B << 16;
}

TEST(FlashCanvas, RectangleWithRedBrushAndBlackPen) {
  TEMFWriter W;
  W.CreateBrush(1, 0, 0x0000FF).Select(1).CreatePen(2, 0, 1, 0).Select(2).Rectangle(10, 20, 60, 80);
  TConverted C(W, {30, 40, 130, 140});
  ASSERT_NE(C.Root, nullptr);
  const auto Placed = TConverted::Placed(C.Root);
  ASSERT_EQ(Placed.size(), 1u);
  TFlashShape* S = ShapeAt(C.Root, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(SolidColor(*S), 0x0000FFu);
  ASSERT_EQ(S->LineStyles.size(), 1u);
  EXPECT_EQ(S->LineStyles[0]->Width, 20);
  EXPECT_EQ(S->LineStyles[0]->Color.R, 0);
  // The outline reaches half a pixel past the path.
  EXPECT_EQ(S->Bounds().XMin, 10 * 20 - 10);
  EXPECT_EQ(S->Bounds().YMax, 80 * 20 + 10);
  // The root lands on the rectangle's corner.
  ASSERT_NE(C.Placement, nullptr);
  EXPECT_EQ(C.Placement->PlaceTag->GetMatrix().TranslateX, 30 * 20);
  EXPECT_EQ(C.Placement->PlaceTag->GetMatrix().TranslateY, 40 * 20);
  ExpectSoundStructure(*C.Movie);
}

TEST(FlashCanvas, SinglePointPolylineOnlyMovesThePen) {
  TEMFWriter W;
  W.Poly16(emr::POLYLINE16, {{7, 9}}).Simple(emr::LINETO, {20, 9});
  TConverted C(W);
  const auto Placed = TConverted::Placed(C.Root);
  ASSERT_EQ(Placed.size(), 1u);
  TFlashShape* S = ShapeAt(C.Root, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Bounds().XMin, 7 * 20 - 10);
  EXPECT_EQ(S->Bounds().XMax, 20 * 20 + 10);
  EXPECT_TRUE(S->FillStyles.empty());
}

TEST(FlashCanvas, LineChainIsOneShapeBeforeTheRectangle) {
  TEMFWriter W;
  W.Simple(emr::MOVETOEX, {0, 0}).Simple(emr::LINETO, {10, 0}).Simple(emr::LINETO, {10, 10});
  W.Simple(emr::MOVETOEX, {30, 30}).Simple(emr::LINETO, {40, 30});
  W.Rectangle(50, 50, 60, 60);
  TConverted C(W);
  const auto Placed = TConverted::Placed(C.Root);
  ASSERT_EQ(Placed.size(), 2u);
  TFlashShape* Lines = ShapeAt(C.Root, 1);
  ASSERT_NE(Lines, nullptr);
  EXPECT_TRUE(Lines->FillStyles.empty());
  EXPECT_EQ(Lines->Bounds().XMax, 40 * 20 + 10);
  TFlashShape* Rect = ShapeAt(C.Root, 2);
  ASSERT_NE(Rect, nullptr);
  EXPECT_EQ(SolidColor(*Rect), 0xFFFFFFu);  // the white stock brush of a fresh device
}

TEST(FlashCanvas, WorldTransformScalesThePoints) {
  TEMFWriter W;
  W.XForm(emr::MODIFYWORLDTRANSFORM, 2, 0, 0, 2, 0, 0, 2).Rectangle(10, 10, 20, 30);
  TConverted C(W);
  TFlashShape* S = ShapeAt(C.Root, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Bounds().XMin, 20 * 20 - 10);
  EXPECT_EQ(S->Bounds().YMax, 60 * 20 + 10);
}

TEST(FlashCanvas, StretchedIntoTwiceTheSizeScalesTheRoot) {
  TEMFWriter W(96, 48);  // a frame of whole millimetres
  W.Rectangle(0, 0, 10, 10);
  TConverted Stretched(W, {0, 0, 192, 96}, true);
  ASSERT_NE(Stretched.Placement, nullptr);
  const TSWFMatrix& M = Stretched.Placement->PlaceTag->GetMatrix();
  EXPECT_EQ(M.ScaleX, 2 << 16);
  EXPECT_EQ(M.ScaleY, 2 << 16);
  TConverted Plain(W, {0, 0, 192, 96}, false);
  EXPECT_FALSE(Plain.Placement->PlaceTag->GetMatrix().HasScale);
}

TEST(FlashCanvas, NestedClippingFollowsSavedLevels) {
  TEMFWriter W;
  W.Simple(emr::INTERSECTCLIPRECT, {0, 0, 50, 50}).Simple(emr::SAVEDC, {});
  W.Simple(emr::INTERSECTCLIPRECT, {10, 10, 40, 40}).Rectangle(0, 0, 100, 100);
  W.Simple(emr::RESTOREDC, {-1}).Rectangle(5, 5, 95, 95);
  W.Simple(emr::EXCLUDECLIPRECT, {20, 20, 30, 30}).Rectangle(1, 1, 99, 99);
  TConverted C(W);
  // root: one clipping container (the outer rectangle)
  const auto RootPlaced = TConverted::Placed(C.Root);
  ASSERT_EQ(RootPlaced.size(), 1u);
  auto* Outer = dynamic_cast<TFSpriteCanvas*>(RootPlaced.at(1));
  ASSERT_NE(Outer, nullptr);
  EXPECT_EQ(Outer->Kind, TFSpriteCanvas::KindClip);
  ASSERT_NE(TConverted::PlacementAt(Outer, 1), nullptr);
  EXPECT_EQ(TConverted::PlacementAt(Outer, 1)->PlaceTag->ClipDepth, 2);
  auto* OuterInner = dynamic_cast<TFSpriteCanvas*>(TConverted::Placed(Outer).at(2));
  ASSERT_NE(OuterInner, nullptr);
  // inside it: the inner clip (first rectangle), the second rectangle after
  // the restore, then the exclusion's clip with the third.
  const auto Inside = TConverted::Placed(OuterInner);
  ASSERT_EQ(Inside.size(), 3u);
  auto* InnerClip = dynamic_cast<TFSpriteCanvas*>(Inside.at(1));
  ASSERT_NE(InnerClip, nullptr);
  EXPECT_EQ(InnerClip->Kind, TFSpriteCanvas::KindClip);
  EXPECT_NE(dynamic_cast<TFlashShape*>(Inside.at(2)), nullptr);
  auto* Exclude = dynamic_cast<TFSpriteCanvas*>(Inside.at(3));
  ASSERT_NE(Exclude, nullptr);
  // The exclusion's mask: the area around with the rectangle as a hole.
  auto* Mask = dynamic_cast<TFSpriteCanvas*>(TConverted::Placed(Exclude).at(1));
  ASSERT_NE(Mask, nullptr);
  TFlashShape* Hole = ShapeAt(Mask, 1);
  ASSERT_NE(Hole, nullptr);
  EXPECT_LT(Hole->Bounds().XMin, -100000);
  int Moves = 0;
  for (const auto& R : Hole->Records()) {
    if (auto* SC = dynamic_cast<TSWFStyleChangeRecord*>(R.get()); SC && StyleChangeMoves(*SC)) ++Moves;
  }
  EXPECT_EQ(Moves, 2);
  ExpectSoundStructure(*C.Movie);
}

TEST(FlashCanvas, FillModes) {
  // Two squares drawn the same way round, one inside the other.
  const auto Squares = [](int Mode) {
    TEMFWriter W;
    W.Simple(emr::SETPOLYFILLMODE, {Mode});
    TEMFRecordBuilder R(emr::POLYPOLYGON16);
    R.Rect(0, 0, 0, 0).U32(2).U32(8).U32(4).U32(4);
    for (auto [X, Y] : std::vector<std::pair<int16_t, int16_t>>{
             {0, 0}, {90, 0}, {90, 90}, {0, 90}, {30, 30}, {60, 30}, {60, 60}, {30, 60}}) {
      R.U16(uint16_t(X)).U16(uint16_t(Y));
    }
    W.Add(R);
    return W;
  };
  TConverted Alternate(Squares(1));
  TFlashShape* A = ShapeAt(Alternate.Root, 1);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(A->FillStyles.size(), 1u);
  TConverted Winding(Squares(2));
  TFlashShape* B = ShapeAt(Winding.Root, 1);
  ASSERT_NE(B, nullptr);
  // Winding: the inner square is filled on its own style, so it is no hole.
  ASSERT_EQ(B->FillStyles.size(), 2u);
  EXPECT_EQ(SolidColor(*B, 1), SolidColor(*B, 0));
  std::vector<uint16_t> Fills;
  for (const auto& R : B->Records()) {
    if (auto* SC = dynamic_cast<TSWFStyleChangeRecord*>(R.get()); SC && SC->StateFillStyle1) {
      Fills.push_back(SC->Fill1Id);
    }
  }
  EXPECT_EQ(Fills, (std::vector<uint16_t>{1, 2}));
  ExpectSoundStructure(*Winding.Movie);
}

TEST(FlashCanvas, PathsFillAndClip) {
  TEMFWriter W;
  W.Simple(emr::BEGINPATH, {}).Simple(emr::MOVETOEX, {10, 10}).Simple(emr::LINETO, {50, 10});
  W.Poly16(emr::POLYLINETO16, {{50, 50}, {10, 50}}).Simple(emr::CLOSEFIGURE, {});
  W.Rectangle(60, 60, 70, 70).Simple(emr::ENDPATH, {});
  W.Simple(emr::FILLPATH, {0, 0, 0, 0});
  // Used up: a second fill draws nothing.
  W.Simple(emr::STROKEPATH, {0, 0, 0, 0});
  W.Simple(emr::BEGINPATH, {}).Add(TEMFRecordBuilder(emr::ELLIPSE).Rect(0, 0, 40, 40)).Simple(emr::ENDPATH, {});
  W.Simple(emr::SELECTCLIPPATH, {5}).Rectangle(0, 0, 90, 90);
  TConverted C(W);
  const auto Placed = TConverted::Placed(C.Root);
  ASSERT_EQ(Placed.size(), 2u);
  TFlashShape* Fill = ShapeAt(C.Root, 1);
  ASSERT_NE(Fill, nullptr);
  EXPECT_EQ(Fill->FillStyles.size(), 1u);
  EXPECT_TRUE(Fill->LineStyles.empty());  // filling does not stroke
  EXPECT_EQ(Fill->Bounds().XMin, 10 * 20);
  EXPECT_EQ(Fill->Bounds().XMax, 70 * 20);
  auto* Clip = dynamic_cast<TFSpriteCanvas*>(Placed.at(2));
  ASSERT_NE(Clip, nullptr);
  EXPECT_EQ(Clip->Kind, TFSpriteCanvas::KindClip);
  auto* Mask = dynamic_cast<TFSpriteCanvas*>(TConverted::Placed(Clip).at(1));
  ASSERT_NE(Mask, nullptr);
  TFlashShape* Ellipse = ShapeAt(Mask, 1);
  ASSERT_NE(Ellipse, nullptr);
  EXPECT_EQ(Ellipse->Bounds().XMax, 40 * 20);
  ExpectSoundStructure(*C.Movie);
}

TEST(FlashCanvas, DashedPens) {
  struct Case {
    uint32_t Style;
    int32_t Size;
    bool Dashed;
  };
  // Only the part of an outline near the picture is kept, and dashed.
  for (const Case C : {Case{1, 50, true}, Case{2, 50, true}, Case{0, 50, false}, Case{1, 1 << 30, true}}) {
    TEMFWriter W;
    W.CreatePen(1, C.Style, 1, 0xFF).Select(1).Rectangle(0, 0, C.Size, C.Size);
    TConverted Run(W);
    TFlashShape* S = ShapeAt(Run.Root, 1);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(S->HasDashes(), C.Dashed) << C.Style << " " << C.Size;
    EXPECT_EQ(S->LineStyles.size(), 1u);
  }
  // A dashed outline far too long for its pattern is drawn solid: 4,000
  // diagonals of the frame, 560,000 pixels of 24-pixel dashes.
  std::vector<std::pair<int16_t, int16_t>> Zigzag;
  for (int I = 0; I < 4000; ++I) Zigzag.push_back({int16_t(I % 2 ? 100 : 0), int16_t(I % 2 ? 100 : 0)});
  TEMFWriter W;
  W.CreatePen(1, 1, 1, 0xFF).Select(1).Poly16(emr::POLYLINE16, Zigzag);
  TConverted Run(W);
  TFlashShape* S = ShapeAt(Run.Root, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_FALSE(S->HasDashes());
}

// Each edge record holds at most 65,535 twips, so a line between points a
// billion pixels apart would take thousands: only what lies near the picture
// is kept, a few records a point however far apart they are, and what shows
// inside the frame is unchanged.
TEST(FlashCanvas, FarApartPointsCostEdgesByTheInputNotTheDistance) {
  const int32_t Far = 2000000000;
  std::vector<std::pair<int32_t, int32_t>> Zigzag;
  for (int I = 0; I < 400; ++I) Zigzag.push_back(I % 2 ? std::make_pair(Far, Far) : std::make_pair(-Far, -Far));
  TEMFWriter W;
  W.Poly32(emr::POLYLINE, Zigzag);
  W.CreateBrush(1, 0, 0x0000FF).Select(1).Simple(emr::SELECTOBJECT, {int32_t(0x80000008)});  // no pen
  W.Poly32(emr::POLYGON, {{-Far, -Far}, {Far, Far}, {-Far, Far}});  // below the diagonal
  TConverted Run(W);
  TFlashShape* Line = ShapeAt(Run.Root, 1);
  TFlashShape* Fill = ShapeAt(Run.Root, 2);
  ASSERT_NE(Line, nullptr);
  ASSERT_NE(Fill, nullptr);
  EXPECT_LT(Line->Edges().Records.size(), 10 * Zigzag.size());
  EXPECT_LT(Fill->Edges().Records.size(), 100u);
  // The line still crosses the frame corner to corner, and the fill covers
  // the half below its diagonal.
  EXPECT_LT(Line->Bounds().XMin, 0);
  EXPECT_GT(Line->Bounds().XMax, 100 * 20);
  const auto Edges = AbsoluteEdges(Fill->Edges().Records);
  const auto Inside = [&](double X, double Y) {
    int Crossings = 0;
    for (const TAbsEdge& E : Edges) {
      if ((E.From.Y > Y) != (E.To.Y > Y) &&
          X < E.From.X + (E.To.X - E.From.X) * (Y - E.From.Y) / (E.To.Y - E.From.Y)) {
        ++Crossings;
      }
    }
    return Crossings % 2 == 1;
  };
  EXPECT_TRUE(Inside(20 * 20, 80 * 20));
  EXPECT_TRUE(Inside(1 * 20, 99 * 20));
  EXPECT_FALSE(Inside(80 * 20, 20 * 20));
  EXPECT_FALSE(Inside(99 * 20, 1 * 20));
  ExpectSoundStructure(*Run.Movie);
}

TEST(FlashCanvas, DeletedBrushKeepsFillingWhileSelected) {
  TEMFWriter W;
  W.CreateBrush(1, 0, 0x00FF00).Select(1).Simple(emr::DELETEOBJECT, {1}).Rectangle(0, 0, 10, 10);
  W.Select(0x80000005).Rectangle(0, 0, 10, 10);  // NULL_BRUSH: outline only
  TConverted C(W);
  TFlashShape* S = ShapeAt(C.Root, 1);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(SolidColor(*S), 0x00FF00u);
  TFlashShape* T = ShapeAt(C.Root, 2);
  ASSERT_NE(T, nullptr);
  EXPECT_TRUE(T->FillStyles.empty());
}

TEST(FlashCanvas, EmptyMetafileMakesNothing) {
  TEMFWriter W;
  W.Simple(emr::SETMAPMODE, {1}).CreateBrush(1, 0, 0);
  TFlashMovie Movie(0, 0, 100, 100, 12, true);
  TFlashCanvas Canvas(&Movie);
  const TEMFFile File = W.File();
  EXPECT_TRUE(Canvas.IsEmpty(&File));
  Canvas.DrawMetafile({0, 0, 10, 10}, File, false);
  EXPECT_EQ(Canvas.Root(), nullptr);
  EXPECT_EQ(Canvas.Place(1), nullptr);
  EXPECT_TRUE(Movie.SpriteList().Count() == 0);
}

TEST(FlashCanvas, BadRecordIsSkippedTheRestDrawn) {
  TEMFWriter W;
  W.Rectangle(0, 0, 10, 10);
  W.Add(TEMFRecordBuilder(emr::POLYLINE16).Rect(0, 0, 0, 0).U32(0xFFFFFFFF).U32(0));
  W.Rectangle(20, 20, 30, 30);
  TConverted C(W);
  EXPECT_EQ(TConverted::Placed(C.Root).size(), 2u);
  EXPECT_EQ(C.Skipped, (std::vector<std::string>{
                           "Record 87 of 32 bytes has no room for 17179869180 bytes at offset 28"}));
}

TEST(FlashCanvas, RunningOutOfCharacterIdsIsAnError) {
  TEMFWriter W;
  for (int I = 0; I < 10; ++I) W.Rectangle(I, I, I + 5, I + 5);
  TFlashMovie Movie(0, 0, 100, 100, 12, true);
  Movie.NextCharacterId = 65530;
  TFlashCanvas Canvas(&Movie);
  const TEMFFile File = W.File();
  try {
    Canvas.DrawMetafile({0, 0, 10, 10}, File, false);
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "The movie has used all 65535 character ids");
  }
}

TEST(FlashCanvas, DepthsPastTheLastGoOnInANewContainer) {
  // Every placement takes a character id, so the limit is lowered to reach it.
  const uint32_t Saved = TFlashCanvas::ContainerDepthLimit;
  TFlashCanvas::ContainerDepthLimit = 5;
  TEMFWriter W;
  for (int I = 0; I < 10; ++I) W.Poly16(emr::POLYLINE16, {{0, 0}, {1, 1}});
  TConverted C(W);
  TFlashCanvas::ContainerDepthLimit = Saved;
  const auto Placed = TConverted::Placed(C.Root);
  ASSERT_EQ(Placed.size(), 5u);
  auto* More = dynamic_cast<TFSpriteCanvas*>(Placed.rbegin()->second);
  ASSERT_NE(More, nullptr);
  EXPECT_EQ(Placed.rbegin()->first, 5);
  const auto Next = TConverted::Placed(More);
  ASSERT_EQ(Next.size(), 5u);  // 4 shapes, then the next container
  EXPECT_NE(dynamic_cast<TFSpriteCanvas*>(Next.rbegin()->second), nullptr);
  EXPECT_EQ(TConverted::Placed(dynamic_cast<TFSpriteCanvas*>(Next.rbegin()->second)).size(), 2u);
  ExpectSoundStructure(*C.Movie);
}

// Each small drawing under a clip of its own becomes three sprites: 6,000 of
// them make a movie of about 96,000 tags in 850 KB, nearly all of them small
// and inside sprites. Our reader reads every one back, and so does swf-parser.
TEST(FlashCanvas, AMovieOfManySmallClippedDrawingsReadsBackWhole) {
  constexpr int Drawings = 6000;
  TEMFWriter W(1000, 1000);
  W.CreateBrush(1, 0, 0x0000FF).Select(1);
  for (int I = 0; I < Drawings; ++I) {
    const int32_t X = (I * 7) % 990, Y = (I * 13) % 990;
    W.Simple(emr::SAVEDC, {}).Simple(emr::INTERSECTCLIPRECT, {X, Y, X + 4, Y + 4});
    W.Rectangle(X - 2, Y - 2, X + 6, Y + 6).Simple(emr::RESTOREDC, {-1});
  }
  TConverted C(W, {0, 0, 500, 500});
  C.Movie->ShowFrame();
  const TBytes File = BuildMovie(*C.Movie);

  TSWFStreamReader Reader;
  Reader.LoadFromBytes(TBytes(File));
  ASSERT_NO_THROW(Reader.ParseTags(true, false));
  size_t Tags = 0, EndTags = 0, Raw = 0;
  for (const auto& Info : Reader.TagList) {
    const bool Sprite = Info->TagID == 39;
    Tags += 1 + Info->Children.size();
    EndTags += (Info->TagID == 0) + (Sprite ? 1 : 0);
    Raw += dynamic_cast<const TSWFByteCodeTag*>(Info->Obj) != nullptr;
  }
  EXPECT_EQ(Raw, 0u);
  EXPECT_GT(Tags, 95000u);
  EXPECT_LT(Reader.GetBodyStream().GetSize(), Tags * 10);  // under 10 bytes a tag

  // swf-parser leaves the End tags out of its lists.
  TTempFolder Temp;
  WriteWholeFile(Temp.Path("many.swf"), File.data(), File.size());
  const auto Report = CheckSWFFiles({"--summary", Temp.Path("many.swf")});
  ASSERT_EQ(Report.size(), 1u);
  EXPECT_EQ(Report[0], "summary " + Temp.Path("many.swf") + " tags=" + std::to_string(Tags - EndTags) +
                           " parsed=1 raw=0 undefined=0 twice=0 frames=0");
}

}  // namespace
}  // namespace lumivox::test
