// Morph shapes: DefineMorphShape and DefineMorphShape2 with their styles.
#include <gtest/gtest.h>

#include "swf/errors.h"
#include "swf/morph_shape_tags.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

// Checks DefineMorphShape and DefineMorphShape2: the byte layout of empty and rich bodies, stroke
// flags and gradient counts recomputed on write, end edges that reuse the start styles, copying
// between the two tag kinds and between fill kinds, character id visits, the XML forms of the
// styles and the raw-tag fallback for bad bodies. Most tests write a body with TagBody, read it
// back with ReadTag or ReadTagAs and require the same bytes, often again after ThroughXML. DWordAt
// reads a little-endian 32-bit value and is used to find the end edges from the offset field.
uint32_t DWordAt(const TBytes& B, size_t At) {
  return B[At] | (B[At + 1] << 8) | (B[At + 2] << 16) | (static_cast<uint32_t>(B[At + 3]) << 24);
}

TEST(DefineMorphShape, EmptyBodies) {
  TSWFDefineMorphShape One;
  One.CharacterId = 5;
  // Id, two empty one-byte rectangles, then the 4-byte offset 4. It skips the fill count, the line
  // count, the start edges' bit-count byte and their end record, and two bytes of end edges
  // follow.
  EXPECT_EQ(TagBody(One), (TBytes{5, 0, 0x00, 0x00, 4, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}));
  TSWFDefineMorphShape2 Two;
  Two.CharacterId = 5;
  // DefineMorphShape2 adds two more empty rectangles and a flags byte, which lands at index 6.
  EXPECT_EQ(TagBody(Two), (TBytes{5, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 4, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00}));
}

TEST(DefineMorphShape2, StrokeFlagsAreRecomputed) {
  struct Case {
    const char* Name;
    std::vector<std::pair<bool, bool>> Lines;  // NoHScaleFlag, NoVScaleFlag
    uint8_t Flags;
  };
  // The flags byte is rebuilt from the line styles. 0x01 is set when some stroke scales, and 0x02
  // when some stroke has either no-scale flag, so a vertical-only stroke also gives 0x02.
  const Case Cases[] = {
      {"none", {}, 0x00},
      {"non-scaling and scaling", {{true, false}, {false, false}}, 0x03},
      {"vertical only", {{false, true}}, 0x02},
      {"scaling only", {{false, false}}, 0x01},
  };
  for (const auto& C : Cases) {
    TSWFDefineMorphShape2 S;
    for (auto [H, V] : C.Lines) {
      auto L = std::make_unique<TSWFMorphLineStyle2>();
      L->NoHScaleFlag = H;
      L->NoVScaleFlag = V;
      S.MorphLineStyles.push_back(std::move(L));
    }
    EXPECT_EQ(TagBody(S)[6], C.Flags) << C.Name;
  }
}

// A DefineMorphShape body with one linear gradient whose count byte is given.
TBytes GradientMorphBody(uint8_t CountByte, int Records) {
  // One fill style of type 0x10 with two empty one-byte matrices, then the count byte. Each record
  // is a start ratio and RGBA followed by an end ratio and RGBA, 10 bytes in all.
  TBytes Styles = {1, 0x10, 0x00, 0x00, CountByte};
  for (int I = 0; I < Records; ++I) {
    TBytes R = {static_cast<uint8_t>(I), 1, 2, 3, 4, static_cast<uint8_t>(255 - I), 5, 6, 7, 8};
    Styles.insert(Styles.end(), R.begin(), R.end());
  }
  Styles.insert(Styles.end(), {0, 0x10, 0x00});  // no line styles, widths, end record
  // The offset covers the styles and start edges, all held in Styles, so it points straight at the
  // two end-edge bytes.
  uint32_t Offset = static_cast<uint32_t>(Styles.size());
  TBytes Body = {9, 0, 0x00, 0x00, static_cast<uint8_t>(Offset), 0, 0, 0};
  Body.insert(Body.end(), Styles.begin(), Styles.end());
  Body.insert(Body.end(), {0x00, 0x00});  // end edges
  return Body;
}

TEST(DefineMorphShape, GradientCountByte) {
  struct Case {
    uint8_t CountByte;
    int Records;
    bool Reads;
  };
  // Only the low bits of the count byte give the number of records, so 0x32 reads as 2. Nine
  // records fail because a morph gradient may hold at most 8.
  const Case Cases[] = {{0x02, 2, true}, {0x32, 2, true}, {0x08, 8, true}, {0x00, 0, true}, {0x09, 9, false}};
  for (const auto& C : Cases) {
    TBytes Body = GradientMorphBody(C.CountByte, C.Records);
    auto Tag = ReadTag(46, Body);
    auto* S = dynamic_cast<TSWFDefineMorphShape*>(Tag.get());
    if (!C.Reads) {
      // A rejected body comes back as a raw tag, so the cast fails and the label names the limit.
      EXPECT_EQ(S, nullptr) << int(C.CountByte);
      EXPECT_NE(RawLabel(*Tag).find("at most 8"), std::string::npos);
      continue;
    }
    ASSERT_NE(S, nullptr) << RawLabel(*Tag);
    auto& G = dynamic_cast<TSWFMorphGradientFill&>(*S->MorphFillStyles[0]);
    EXPECT_EQ(G.NumGradients, C.Records);
    TBytes Expected = Body;
    Expected[12] = static_cast<uint8_t>(C.Records);  // the upper bits are not kept
    EXPECT_EQ(TagBody(*S), Expected) << int(C.CountByte);
    // The XML trip must also write the count byte without its upper bits.
    EXPECT_EQ(TagBody(*ThroughXML(*S)), Expected) << int(C.CountByte);
  }
}

TEST(DefineMorphShape, EndEdgeWidths) {
  // New tags write the end edges with widths 0; widths read from a file are kept.
  for (uint8_t Kept : {0, 1}) {
    TSWFDefineMorphShape S;
    S.KeptEndFillBits = Kept;
    auto F = std::make_unique<TSWFMorphColorFill>();
    S.MorphFillStyles.push_back(std::move(F));
    // Start and end edges each get one style-change record that chooses fill 1; the end edges are
    // written with the fill-bit width kept in KeptEndFillBits.
    for (auto* Edges : {&S.StartEdges, &S.EndEdges}) {
      auto R = std::make_unique<TSWFStyleChangeRecord>();
      R->SetFill0Id(1);
      Edges->push_back(std::move(R));
    }
    TBytes Body = TagBody(S);
    uint32_t Offset = DWordAt(Body, 4);
    // The end edges begin right after the offset field, byte 8, plus the offset; their first byte
    // holds the fill-bit count in its high four bits.
    size_t EndBitsAt = 8 + Offset;
    ASSERT_LT(EndBitsAt, Body.size());
    EXPECT_EQ(Body[EndBitsAt], Kept << 4);
    TSWFObjectPtr Holder;
    auto& Back = ReadTagAs<TSWFDefineMorphShape>(Holder, 46, Body);
    auto& End = static_cast<TSWFStyleChangeRecord&>(*Back.EndEdges[0]);
    EXPECT_TRUE(End.StateFillStyle0);
    // With 0 fill bits the end record still reads as changing fill 0, but the id has no room and
    // comes back 0; with 1 bit it comes back 1.
    EXPECT_EQ(End.Fill0Id, Kept);
    EXPECT_EQ(static_cast<TSWFStyleChangeRecord&>(*Back.StartEdges[0]).Fill0Id, 1);
    EXPECT_EQ(TagBody(Back), Body);
  }
}

TEST(DefineMorphShape, NoStylesDropStyleStates) {
  TSWFDefineMorphShape S;
  auto R = std::make_unique<TSWFStyleChangeRecord>();
  R->SetFill1Id(1);
  R->SetLineId(1);
  S.StartEdges.push_back(std::move(R));
  TSWFObjectPtr Holder;
  auto& Back = ReadTagAs<TSWFDefineMorphShape>(Holder, 46, TagBody(S));
  auto& Read = static_cast<TSWFStyleChangeRecord&>(*Back.StartEdges[0]);
  // Both style states are dropped on write, since the tag has no styles for them to point at.
  EXPECT_FALSE(Read.StateFillStyle1);
  EXPECT_FALSE(Read.StateLineStyle);
  EXPECT_TRUE(Read.StateMoveTo);  // the record must not read as an end record
}

// Builds a DefineMorphShape2 with one fill of each kind, a plain and a filled stroke, and start
// and end edges that differ only in their values, so that most parts of the layout are written.
std::unique_ptr<TSWFDefineMorphShape2> RichMorph2() {
  auto S = std::make_unique<TSWFDefineMorphShape2>();
  S->CharacterId = 11;
  S->StartBounds = {0, 100, 0, 100};
  S->EndBounds = {-50, 200, -50, 200};
  S->StartEdgeBounds = {5, 95, 5, 95};
  S->EndEdgeBounds = {-45, 195, -45, 195};
  auto Color = std::make_unique<TSWFMorphColorFill>();
  Color->StartColor.SetRGBA({1, 2, 3, 4});
  Color->EndColor.SetRGBA({5, 6, 7, 8});
  S->MorphFillStyles.push_back(std::move(Color));
  auto Focal = std::make_unique<TSWFMorphFocalGradientFill>();
  Focal->NumGradients = 8;
  Focal->SetStartRatio(8, 255);
  Focal->GetEndColor(8).SetRGBA({10, 20, 30, 40});
  Focal->SetStartFocalPointValue(0.25f);
  Focal->EndFocalPoint = 300;  // outside what the number form carries
  Focal->EndMatrix.SetScale(2, 0.5f);
  S->MorphFillStyles.push_back(std::move(Focal));
  auto Bitmap = std::make_unique<TSWFMorphImageFill>();
  Bitmap->FillStyleType = fsNonSmoothTileBitmap;
  Bitmap->BitmapId = 21;
  Bitmap->EndMatrix.SetTranslate(-300, 70);
  S->MorphFillStyles.push_back(std::move(Bitmap));
  auto Plain = std::make_unique<TSWFMorphLineStyle2>();
  Plain->StartWidth = 20;
  Plain->EndWidth = 80;
  Plain->JoinStyle = 2;
  Plain->MiterLimitFactor = 1.25f;
  Plain->NoVScaleFlag = true;
  Plain->EndColor.SetRGBA({9, 9, 9, 9});
  S->MorphLineStyles.push_back(std::move(Plain));
  auto Filled = std::make_unique<TSWFMorphLineStyle2>();
  Filled->StartWidth = 40;
  Filled->HasFillFlag = true;
  // GetFillStyle(fsClipBitmap) gives the stroke's fill of that type, cast to a bitmap fill so that
  // it refers to id 21 like the fill above.
  auto* LineFill = static_cast<TSWFMorphImageFill*>(Filled->GetFillStyle(fsClipBitmap));
  LineFill->BitmapId = 21;
  S->MorphLineStyles.push_back(std::move(Filled));
  for (auto* Edges : {&S->StartEdges, &S->EndEdges}) {
    auto Move = std::make_unique<TSWFStyleChangeRecord>();
    Move->StateMoveTo = true;
    Move->DeltaX = Edges == &S->StartEdges ? 10 : -30;
    Move->SetFill0Id(3);
    Move->SetLineId(2);
    Edges->push_back(std::move(Move));
    auto Curve = std::make_unique<TSWFCurvedEdgeRecord>();
    Curve->ControlX = 40;
    Curve->AnchorY = Edges == &S->StartEdges ? 40 : 400;
    Edges->push_back(std::move(Curve));
  }
  return S;
}

TEST(DefineMorphShape2, ReadsBackAndSurvivesXML) {
  auto S = RichMorph2();
  TBytes Body = TagBody(*S);
  TSWFObjectPtr Holder;
  auto& Back = ReadTagAs<TSWFDefineMorphShape2>(Holder, 84, Body);
  // No bytes may be left over after the end edges.
  EXPECT_TRUE(Back.TrailingBytes.empty());
  // Both flags come from the line styles: Plain sets NoVScaleFlag, while Filled scales.
  EXPECT_TRUE(Back.UsesNonScalingStrokes);
  EXPECT_TRUE(Back.UsesScalingStrokes);
  EXPECT_EQ(Back.EndEdgeBounds.XMin, -45);
  // The stroke's fill is a morph fill with start and end matrices.
  auto& L2 = dynamic_cast<TSWFMorphLineStyle2&>(*Back.MorphLineStyles[1]);
  EXPECT_EQ(dynamic_cast<TSWFMorphImageFill&>(*L2.GetFillStyle(-1)).BitmapId, 21);
  auto& Focal = dynamic_cast<TSWFMorphFocalGradientFill&>(*Back.MorphFillStyles[1]);
  EXPECT_EQ(Focal.GetGradientRecord(8).EndColor, (TSWFRGBARec{10, 20, 30, 40}));
  EXPECT_EQ(TagBody(Back), Body);
  EXPECT_EQ(TagBody(*ThroughXML(Back)), Body);
}

TEST(DefineMorphShape2, AssignKeepsEveryLineStyleField) {
  auto S = RichMorph2();
  TSWFDefineMorphShape2 Copy;
  // Assign must copy the join style, miter limit, no-scale flags and the stroke's fill, so that
  // the copy writes the same body.
  Copy.Assign(*S);
  TBytes Body = TagBody(*S);
  EXPECT_EQ(TagBody(Copy), Body);
  auto& L = dynamic_cast<TSWFMorphLineStyle2&>(*Copy.MorphLineStyles[0]);
  EXPECT_EQ(L.JoinStyle, 2);
  EXPECT_FLOAT_EQ(L.MiterLimitFactor, 1.25f);
  EXPECT_TRUE(L.NoVScaleFlag);
  EXPECT_NE(dynamic_cast<TSWFMorphLineStyle2&>(*Copy.MorphLineStyles[1]).GetFillStyle(-1), nullptr);
}

TEST(DefineMorphShape2, CopiedFromDefineMorphShape) {
  TSWFDefineMorphShape One;
  One.StartBounds = {1, 2, 3, 4};
  One.EndBounds = {5, 6, 7, 8};
  auto L = std::make_unique<TSWFMorphLineStyle>();
  L->StartWidth = 20;
  L->EndWidth = 60;
  L->EndColor.SetRGBA({1, 2, 3, 4});
  One.MorphLineStyles.push_back(std::move(L));
  TSWFDefineMorphShape2 Two;
  // A plain tag has no edge bounds, so Assign takes them from the shape bounds: YMin 3 comes from
  // StartBounds and XMax 6 from EndBounds. Its plain line style becomes a TSWFMorphLineStyle2 that
  // keeps the widths and the end colour.
  Two.Assign(One);
  auto* L2 = dynamic_cast<TSWFMorphLineStyle2*>(Two.MorphLineStyles[0].get());
  ASSERT_NE(L2, nullptr);
  EXPECT_EQ(L2->StartWidth, 20);
  EXPECT_EQ(L2->EndWidth, 60);
  EXPECT_EQ(L2->EndColor.GetRGBA(), (TSWFRGBARec{1, 2, 3, 4}));
  EXPECT_EQ(Two.StartEdgeBounds.YMin, 3);
  EXPECT_EQ(Two.EndEdgeBounds.XMax, 6);
  // And back: the plain tag takes plain line styles, so its body stays readable.
  TSWFDefineMorphShape Again;
  Again.Assign(Two);
  EXPECT_EQ(dynamic_cast<TSWFMorphLineStyle2*>(Again.MorphLineStyles[0].get()), nullptr);
  TSWFObjectPtr Holder;
  // The end width must survive writing and reading the plain tag.
  EXPECT_EQ(ReadTagAs<TSWFDefineMorphShape>(Holder, 46, TagBody(Again)).MorphLineStyles[0]->EndWidth, 60);
}

TEST(MorphFillStyles, CopiesKeepTheirKind) {
  TSWFMorphGradientFill Radial;
  Radial.FillStyleType = fsRadialGradient;
  Radial.NumGradients = 1;
  Radial.SetEndRatio(1, 77);
  // Clone returns the base type, yet each copy must keep its concrete class, its FillStyleType and
  // fields such as ratios, focal points, bitmap id and both matrices.
  auto RadialCopy = Radial.Clone();
  EXPECT_EQ(RadialCopy->FillStyleType, fsRadialGradient);
  EXPECT_EQ(dynamic_cast<TSWFMorphGradientFill&>(*RadialCopy).GetEndRatio(1), 77);
  TSWFMorphFocalGradientFill Focal;
  Focal.StartFocalPoint = -100;
  Focal.EndFocalPoint = 100;
  auto FocalCopy = Focal.Clone();
  auto& F = dynamic_cast<TSWFMorphFocalGradientFill&>(*FocalCopy);
  EXPECT_EQ(F.FillStyleType, fsFocalGradient);
  EXPECT_EQ(F.StartFocalPoint, -100);
  EXPECT_EQ(F.EndFocalPoint, 100);
  TSWFMorphImageFill Bitmap;
  Bitmap.FillStyleType = fsNonSmoothTileBitmap;
  Bitmap.BitmapId = 3;
  Bitmap.StartMatrix.SetScale(2, 2);
  Bitmap.EndMatrix.SetTranslate(10, 10);
  auto BitmapCopy = Bitmap.Clone();
  auto& B = dynamic_cast<TSWFMorphImageFill&>(*BitmapCopy);
  EXPECT_EQ(B.FillStyleType, fsNonSmoothTileBitmap);
  EXPECT_EQ(B.BitmapId, 3);
  EXPECT_EQ(B.StartMatrix.GetRec(), Bitmap.StartMatrix.GetRec());
  EXPECT_EQ(B.EndMatrix.GetRec(), Bitmap.EndMatrix.GetRec());
}

TEST(DefineMorphShape, BadInputBecomesRawTag) {
  struct Case {
    const char* Name;
    uint16_t Id;
    TBytes Body;
  };
  // Each body fails in a different part. Fills give 0xFF and then an extended count of 0xFFFF, and
  // lines give a count of 9. Other rows have fill type 0x07, a DefineMorphShape2 line style whose
  // fill type is 0x05, and an offset of 3 that ends at the last byte, leaving no end edges.
  const Case Cases[] = {
      {"fill count larger than the bytes left", 46, {1, 0, 0x00, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0}},
      {"line count larger than the bytes left", 46, {1, 0, 0x00, 0x00, 0, 0, 0, 0, 0x00, 9, 0, 0, 0, 0, 0, 0}},
      {"unknown fill type", 46, {1, 0, 0x00, 0x00, 0, 0, 0, 0, 0x01, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"unknown fill type in a line style", 84, {1, 0,  0, 0,    0,    0,    0, 0, 0, 0, 0, 0x00, 0x01, 20,
                                                 0, 20, 0, 0x08, 0x00, 0x05, 0, 0, 0, 0, 0, 0,    0,    0}},
      {"end edges missing", 46, {1, 0, 0x00, 0x00, 3, 0, 0, 0, 0x00, 0x00, 0x00}},
  };
  for (const auto& C : Cases) {
    auto Tag = ReadTag(C.Id, C.Body);
    // A non-empty raw label marks the fallback for every row.
    EXPECT_FALSE(RawLabel(*Tag).empty()) << C.Name;
  }
}

TEST(DefineMorphShape, BitmapReferences) {
  auto S = RichMorph2();
  std::vector<uint16_t> Refs;
  // Referenced ids are visited by reference, fill styles first and then the stroke's fill; setting
  // 99 rewrites the bitmap fill itself.
  S->VisitReferencedIds([&](uint16_t& Id) {
    Refs.push_back(Id);
    Id = 99;
  });
  EXPECT_EQ(Refs, (std::vector<uint16_t>{21, 21}));  // the bitmap fill and the stroke's fill
  EXPECT_EQ(static_cast<TSWFMorphImageFill&>(*S->MorphFillStyles[2]).BitmapId, 99);
  std::vector<uint16_t> Defined;
  // Only the tag's own character id 11 is defined.
  S->VisitDefinedIds([&](uint16_t& Id) { Defined.push_back(Id); });
  EXPECT_EQ(Defined, (std::vector<uint16_t>{11}));
}

TEST(MorphStylesXML, Forms) {
  pugi::xml_document Doc;
  // Loose XML forms: a gradient without records, a bitmap with only an end matrix, an unknown
  // element name, and line styles under a lower-case and an upper-case element name.
  Doc.load_string(
      "<S><LinearGradient><Start><Matrix/></Start><End><Matrix X=\"5\"/></End></LinearGradient>"
      "<ClipBitmap ID=\"4\"><EndMatrix ScaleX=\"2\" ScaleY=\"2\"/></ClipBitmap>"
      "<Unknown StartColor=\"#01020304\"/></S>"
      "<L><style StartWidth=\"1\" EndWidth=\"2\"/><Style StartWidth=\"3\" EndWidth=\"4\"/></L>");
  TSWFMorphFillStyleList Fills;
  ReadMorphFillStylesFromXML(Doc.child("S"), Fills);
  ASSERT_EQ(Fills.size(), 3u);
  auto& G = dynamic_cast<TSWFMorphGradientFill&>(*Fills[0]);
  // No Gradient children gives zero records, and the X of the End matrix becomes its translation.
  EXPECT_EQ(G.NumGradients, 0);
  EXPECT_EQ(G.EndMatrix.TranslateX, 5);
  auto& Bitmap = dynamic_cast<TSWFMorphImageFill&>(*Fills[1]);
  EXPECT_EQ(Bitmap.StartMatrix.GetRec(), TSWFMatrixRec{});
  EXPECT_TRUE(Bitmap.EndMatrix.HasScale);
  // An unknown element still yields a colour fill; #01020304 comes back as RGBA {2, 3, 4, 1}, so
  // the first hex pair lands in the alpha.
  EXPECT_EQ(dynamic_cast<TSWFMorphColorFill&>(*Fills[2]).StartColor.GetRGBA(), (TSWFRGBARec{2, 3, 4, 1}));
  TSWFMorphLineStyleList Lines;
  ReadMorphLineStylesFromXML(Doc.child("L"), Lines);
  ASSERT_EQ(Lines.size(), 2u);
  // Only the lower-case style element gives a TSWFMorphLineStyle2.
  EXPECT_NE(dynamic_cast<TSWFMorphLineStyle2*>(Lines[0].get()), nullptr);
  EXPECT_EQ(dynamic_cast<TSWFMorphLineStyle2*>(Lines[1].get()), nullptr);
}

TEST(MorphStylesXML, ErrorsRaise) {
  std::string Nine;
  // Nine records exceed the limit of 8.
  for (int I = 0; I < 9; ++I) Nine += "<Gradient Ratio=\"1\"/>";
  // Each text must raise EConvertError: too many records, a focal point only on End, a Start
  // record with no End one, and a bitmap fill without an ID.
  const std::string Cases[] = {
      "<S><LinearGradient><Start><Matrix/></Start><End><Matrix/>" + Nine + "</End></LinearGradient></S>",
      "<S><FocalGradient><Start><Matrix/></Start><End FocalPoint=\"0\"><Matrix/></End></FocalGradient></S>",
      "<S><LinearGradient><Start><Matrix/><Gradient/></Start><End/></LinearGradient></S>",
      "<S><TileBitmap/></S>",
  };
  for (const auto& Text : Cases) {
    pugi::xml_document Doc;
    Doc.load_string(Text.c_str());
    TSWFMorphFillStyleList Fills;
    EXPECT_THROW(ReadMorphFillStylesFromXML(Doc.child("S"), Fills), EConvertError) << Text;
  }
}

}  // namespace
}  // namespace lumivox::test
