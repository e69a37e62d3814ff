// The device context of metafile playback: mapping modes, transforms, saved
// states, the current position, objects and clipping.
#include <gtest/gtest.h>

#include <cmath>

#include "emf_test_writer.h"
#include "movie/metafile/emf_device_context.h"

namespace lumivox::test {
namespace {

struct TPlayer {
  TEMFDeviceContext DC;
  std::vector<std::vector<uint8_t>> Kept;

  explicit TPlayer(TEMFHeader H = Header96()) { DC.Begin(H); }
  static TEMFHeader Header96() {
    TEMFHeader H;
    H.Handles = 8;
    H.DeviceWidth = H.DeviceHeight = 960;
    H.MillimetersWidth = H.MillimetersHeight = 254;
    return H;
  }
  TPlayer& Apply(TEMFRecordBuilder&& R) {
    Kept.push_back(R.Finish());
    const auto& B = Kept.back();
    DC.Apply({uint32_t(B[0] | B[1] << 8), B});
    return *this;
  }
  TPlayer& Words(uint32_t Type, std::vector<int32_t> Values) {
    TEMFRecordBuilder R(Type);
    for (int32_t V : Values) R.I32(V);
    return Apply(std::move(R));
  }
  TPlayer& XForm(uint32_t Type, TXForm X, int32_t Mode = -1) {
    TEMFRecordBuilder R(Type);
    R.F32(X.M11).F32(X.M12).F32(X.M21).F32(X.M22).F32(X.Dx).F32(X.Dy);
    if (Mode >= 0) R.I32(Mode);
    return Apply(std::move(R));
  }
};

constexpr double Px(double MM) { return MM * 96 / 25.4; }

TEST(EMFDeviceContext, MappingModes) {
  struct Case {
    std::string Name;
    std::vector<std::pair<uint32_t, std::vector<int32_t>>> Records;
    TEMFHeader Header;
    TPoint Logical;
    TPointF Device;
  };
  TEMFHeader NoMM = TPlayer::Header96();
  NoMM.MillimetersWidth = NoMM.MillimetersHeight = 0;
  const TEMFHeader H = TPlayer::Header96();
  const std::vector<Case> Cases = {
      {"text with origins", {{emr::SETWINDOWORGEX, {10, 20}}, {emr::SETVIEWPORTORGEX, {5, 5}}}, H, {30, 40}, {25, 25}},
      // y grows upward: a drawing at negative y stands upright on the page.
      {"himetric upright", {{emr::SETMAPMODE, {3}}}, H, {1000, -2000}, {Px(10), Px(20)}},
      {"himetric, no millimetre size: 96 dpi", {{emr::SETMAPMODE, {3}}}, NoMM, {2540, -2540}, {96, 96}},
      {"lometric", {{emr::SETMAPMODE, {2}}}, H, {254, -254}, {Px(25.4), Px(25.4)}},
      {"twips", {{emr::SETMAPMODE, {6}}}, H, {1440, 720}, {96, -48}},
      // The smaller of the two factors holds on both axes.
      {"isotropic",
       {{emr::SETMAPMODE, {7}}, {emr::SETWINDOWEXTEX, {100, 100}}, {emr::SETVIEWPORTEXTEX, {200, 400}}},
       H, {10, 10}, {20, 20}},
      {"isotropic flipped",
       {{emr::SETMAPMODE, {7}}, {emr::SETWINDOWEXTEX, {100, 100}}, {emr::SETVIEWPORTEXTEX, {300, -200}}},
       H, {10, 10}, {20, -20}},
      // As LibreOffice writes: window in hundredths of a millimetre, viewport in pixels.
      {"anisotropic as LibreOffice writes it",
       {{emr::SETMAPMODE, {8}}, {emr::SETWINDOWORGEX, {0, 0}}, {emr::SETWINDOWEXTEX, {2540, 5080}},
        {emr::SETVIEWPORTORGEX, {10, 0}}, {emr::SETVIEWPORTEXTEX, {96, 96}}},
       H, {2540, 2540}, {106, 48}},
      {"extents are ignored outside the scalable modes", {{emr::SETWINDOWEXTEX, {7, 7}}}, H, {3, 4}, {3, 4}},
      {"an empty extent is refused",
       {{emr::SETMAPMODE, {8}}, {emr::SETWINDOWEXTEX, {10, 10}}, {emr::SETVIEWPORTEXTEX, {20, 20}},
        {emr::SETWINDOWEXTEX, {0, 5}}},
       H, {1, 1}, {2, 2}},
  };
  for (const auto& C : Cases) {
    TPlayer P(C.Header);
    for (const auto& [Type, Values] : C.Records) P.Words(Type, Values);
    const TPointF D = P.DC.LPtoDP(C.Logical);
    EXPECT_NEAR(D.X, C.Device.X, 1e-6) << C.Name;
    EXPECT_NEAR(D.Y, C.Device.Y, 1e-6) << C.Name;
  }
}

TEST(EMFDeviceContext, WorldTransformLeftAndRightMultiplyDiffer) {
  const TXForm Translate{1, 0, 0, 1, 10, 0}, Scale{2, 0, 0, 2, 0, 0};
  struct Case {
    int32_t Mode;
    TPointF Expected;
  };
  // Left: the new transform applies first (scale, then translate); right: last.
  for (const Case C : {Case{2, {12, 2}}, Case{3, {22, 2}}, Case{1, {1, 1}}, Case{4, {2, 2}}}) {
    TPlayer P;
    P.XForm(emr::SETWORLDTRANSFORM, Translate).XForm(emr::MODIFYWORLDTRANSFORM, Scale, C.Mode);
    const TPointF D = P.DC.LPtoDP(TPoint{1, 1});
    EXPECT_NEAR(D.X, C.Expected.X, 1e-6) << C.Mode;
    EXPECT_NEAR(D.Y, C.Expected.Y, 1e-6) << C.Mode;
  }
  // A transform that is not finite is refused.
  TPlayer P;
  P.XForm(emr::SETWORLDTRANSFORM, {std::nanf(""), 0, 0, 1, 0, 0});
  EXPECT_EQ(P.DC.WorldTransform(), TXForm{});
}

TEST(EMFDeviceContext, SaveAndRestoreLevels) {
  TPlayer P;
  P.Words(emr::SETMAPMODE, {8}).Words(emr::SAVEDC, {});  // level 1: anisotropic
  P.Words(emr::SETVIEWPORTORGEX, {50, 0}).Words(emr::SAVEDC, {});  // level 2
  P.Words(emr::SETVIEWPORTORGEX, {70, 0}).Words(emr::INTERSECTCLIPRECT, {0, 0, 10, 10});
  ASSERT_EQ(P.DC.State.Clip.size(), 1u);
  P.Words(emr::RESTOREDC, {-1});
  EXPECT_EQ(P.DC.State.ViewportOrg.X, 50);
  EXPECT_TRUE(P.DC.State.Clip.empty());  // the clipping of that level is back
  EXPECT_EQ(P.DC.SavedLevels(), 1u);
  P.Words(emr::RESTOREDC, {5});  // no such level: ignored
  EXPECT_EQ(P.DC.State.ViewportOrg.X, 50);
  P.Words(emr::RESTOREDC, {1});
  EXPECT_EQ(P.DC.State.ViewportOrg.X, 0);
  EXPECT_EQ(P.DC.State.MapMode, 8);
  EXPECT_EQ(P.DC.SavedLevels(), 0u);
}

TEST(EMFDeviceContext, CurrentPositionAfterLinesAndArcs) {
  TPlayer P;
  TEMFPath Out;
  P.Words(emr::MOVETOEX, {5, 5});
  const std::vector<TPoint> Points = {{10, 0}, {20, 30}};
  P.DC.AddPolylineTo(Out, Points);
  EXPECT_EQ(P.DC.State.Position, (TPointF{20, 30}));
  ASSERT_EQ(Out.Nodes.size(), 3u);
  EXPECT_EQ(Out.Nodes[0].P, (TPointF{5, 5}));

  // ARCTO: a line to the arc's start, the arc counter-clockwise on the page
  // (the default) from 3 o'clock to 12 o'clock, the position at its end.
  TEMFPath Arc;
  P.DC.AddArc(Arc, emr::ARCTO, {0, 0, 100, 100}, {100, 50}, {50, 0});
  EXPECT_NEAR(P.DC.State.Position.X, 50, 1e-9);
  EXPECT_NEAR(P.DC.State.Position.Y, 0, 1e-9);
  EXPECT_EQ(Arc.Nodes[1].Type, TEMFPath::PT_LINETO);
  EXPECT_EQ(Arc.Nodes[1].P, (TPointF{100, 50}));
  // A quarter turn: one Bezier whose control points stay in the upper right.
  ASSERT_EQ(Arc.Nodes.size(), 5u);
  for (size_t I = 2; I < 5; ++I) {
    EXPECT_GE(Arc.Nodes[I].P.X, 50 - 1e-9);
    EXPECT_LE(Arc.Nodes[I].P.Y, 50 + 1e-9);
  }
  // Clockwise, the same arc goes the long way round through the bottom.
  P.Words(emr::SETARCDIRECTION, {2});
  TEMFPath Long;
  P.DC.AddArc(Long, emr::ARC, {0, 0, 100, 100}, {100, 50}, {50, 0});
  EXPECT_EQ(Long.Nodes.size(), 1u + 9u);
  EXPECT_GT(Long.Bounds().Bottom, 99);
}

TEST(EMFDeviceContext, ObjectTableAndStockObjects) {
  TPlayer P;  // 8 handles
  EXPECT_EQ(P.DC.Pen()->Color, 0u);  // black pen, white brush to start with
  EXPECT_EQ(P.DC.Brush()->Color, 0xFFFFFFu);
  P.Apply(std::move(TEMFRecordBuilder(emr::CREATEPEN).U32(0).U32(0).I32(3).I32(0).U32(0x0000FF)));
  P.Apply(std::move(TEMFRecordBuilder(emr::CREATEPEN).U32(99).U32(0).I32(3).I32(0).U32(0x0000FF)));
  EXPECT_EQ(P.DC.Object(0), nullptr);  // index 0 and past the table: ignored
  P.Apply(std::move(TEMFRecordBuilder(emr::CREATEPEN).U32(2).U32(0).I32(3).I32(0).U32(0x00FF00)));
  P.Words(emr::SELECTOBJECT, {2}).Words(emr::SELECTOBJECT, {99}).Words(emr::SELECTOBJECT, {0});
  EXPECT_EQ(P.DC.Pen()->Color, 0x00FF00u);
  EXPECT_EQ(P.DC.Pen()->Width, 3);
  // Deleting the selected pen keeps it drawing until another is selected.
  P.Words(emr::DELETEOBJECT, {2});
  EXPECT_EQ(P.DC.Object(2), nullptr);
  ASSERT_NE(P.DC.Pen(), nullptr);
  EXPECT_EQ(P.DC.Pen()->Color, 0x00FF00u);
  P.Words(emr::SELECTOBJECT, {int32_t(0x80000006)});  // WHITE_PEN
  EXPECT_EQ(P.DC.Pen()->Color, 0xFFFFFFu);
  P.Words(emr::SELECTOBJECT, {int32_t(0x80000003)});  // DKGRAY_BRUSH
  EXPECT_EQ(P.DC.Brush()->Color, 0x404040u);
  P.Words(emr::SELECTOBJECT, {int32_t(0x800000FF)});  // no such stock object
  EXPECT_EQ(P.DC.Brush()->Color, 0x404040u);
}

TEST(EMFDeviceContext, ClippingNestsAndRestores) {
  TPlayer P;
  P.Words(emr::INTERSECTCLIPRECT, {0, 0, 50, 50}).Words(emr::SAVEDC, {});
  P.Words(emr::EXCLUDECLIPRECT, {10, 10, 20, 20});
  ASSERT_EQ(P.DC.State.Clip.size(), 2u);
  EXPECT_FALSE(P.DC.State.Clip[0]->Inverse);
  EXPECT_TRUE(P.DC.State.Clip[1]->Inverse);
  const auto Outer = P.DC.State.Clip[0];
  P.Words(emr::RESTOREDC, {-1});
  ASSERT_EQ(P.DC.State.Clip.size(), 1u);
  EXPECT_EQ(P.DC.State.Clip[0], Outer);
  // A region copied in replaces everything; an empty copy ends clipping.
  P.Apply(std::move(TEMFRecordBuilder(emr::EXTSELECTCLIPRGN).U32(48).U32(5).U32(32).U32(1).U32(1).U32(16)
                        .Rect(0, 0, 5, 5).Rect(1, 2, 3, 4)));
  ASSERT_EQ(P.DC.State.Clip.size(), 1u);
  EXPECT_EQ(P.DC.State.Clip[0]->Parts[0].Bounds().Right, 3);
  P.Words(emr::EXTSELECTCLIPRGN, {0, 5});
  EXPECT_TRUE(P.DC.State.Clip.empty());
}

}  // namespace
}  // namespace lumivox::test
