/*
 * Exercises the small value records of the SWF model: colour-transform setters that clamp, RGBA
 * alpha handling, matrix rotation, 8.8 fixed-point conversion, rectangle setters that keep the
 * minimum below the maximum, and the bit counts used to size packed fields.
 */
#include "swf/records.h"

#include <gtest/gtest.h>

namespace lumivox {
namespace {

TEST(Records, ColorTransformSettersClamp) {
  TSWFColorTransform C;
  C.SetMultR(300);
  C.SetAddG(-400);
  EXPECT_EQ(C.MultR, 256);
  EXPECT_EQ(C.AddG, -255);
  EXPECT_TRUE(C.HasMult);
  EXPECT_TRUE(C.HasAdd);
  EXPECT_FALSE(C.HasAlpha);
  C.SetAddA(10);
  EXPECT_TRUE(C.HasAlpha);
}

TEST(Records, RGBAAlphaFlag) {
  TSWFRGBA C(true);
  EXPECT_EQ(C.A, 0);
  C.SetA(255);
  EXPECT_TRUE(C.HasAlpha);
  C.SetHasAlpha(false);
  EXPECT_EQ(C.A, 255);
  TSWFRGB Plain;
  Plain.SetRGB({1, 2, 3});
  TSWFRGBA D(true);
  D.Assign(Plain);
  EXPECT_EQ(D.GetRGBA(), (TSWFRGBARec{1, 2, 3, 255}));
}

TEST(Records, RotateNinetyDegrees) {
  TSWFMatrix M;
  M.SetRotate(90);
  // Cosine of 90 degrees comes out near zero rather than exactly zero, hence the tolerance of 2 in
  // 16.16 units; the skews are exactly ±1.0 = 65536.
  EXPECT_NEAR(M.ScaleX, 0, 2);
  EXPECT_NEAR(M.ScaleY, 0, 2);
  EXPECT_EQ(M.SkewX, 65536);
  EXPECT_EQ(M.SkewY, -65536);
  EXPECT_TRUE(M.HasScale);
  EXPECT_TRUE(M.HasSkew);
}

TEST(Records, Fixed8) {
  EXPECT_EQ(SingleToFixed8(12.5f), 0x0C80);
  EXPECT_FLOAT_EQ(Fixed8ToSingle(0x0C80), 12.5f);
  // A negative value is stored as its 16-bit two's complement pattern: -0.5 * 256 = -128 = 0xFF80.
  EXPECT_EQ(SingleToFixed8(-0.5f), 0xFF80);
}

TEST(Records, RectSettersKeepOrder) {
  TSWFRect R;
  R.SetRect({0, 0, 100, 50});
  // Setting XMax below XMin swaps the ends: -10 becomes XMin and the old XMin, 0, becomes XMax.
  R.SetXMax(-10);
  EXPECT_EQ(R.XMin, -10);
  EXPECT_EQ(R.XMax, 0);
}

TEST(Records, BitCounts) {
  EXPECT_EQ(UnsignedBitCount(0), 0u);
  EXPECT_EQ(UnsignedBitCount(0x80000000u), 32u);
  // The count is the bits of the magnitude plus a sign bit: 11000 needs 14 + 1 = 15, and -16 is
  // counted by its magnitude 16, 5 + 1 = 6, one more than two's complement strictly needs.
  EXPECT_EQ(SignedBitCount(-16, 1), 6u);
  EXPECT_EQ(SignedBitCount(0, 1), 0u);
  EXPECT_EQ(SignedBitCount(11000, 1), 15u);
}

}  // namespace
}  // namespace lumivox
