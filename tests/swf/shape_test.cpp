// Shapes: fill and line styles, shape records and the DefineShape tags.
#include <gtest/gtest.h>

#include <string>

#include "swf/errors.h"
#include "swf/shape_tags.h"
#include "swf/stream_reader.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// "0"/"1" characters to bytes, most significant bit first, zero padded; other characters are ignored.
TBytes Bits(const std::string& S) {
  TBytes Out;
  int N = 0;
  uint8_t Cur = 0;
  for (char C : S) {
    if (C != '0' && C != '1') continue;
    // Each accepted character shifts in at the low end, so the first character of a group of eight
    // ends up as the byte's top bit.
    Cur = static_cast<uint8_t>((Cur << 1) | (C == '1'));
    if (++N == 8) {
      Out.push_back(Cur);
      N = 0;
      Cur = 0;
    }
  }
  // A partial last byte is shifted so its bits sit at the top with zeros below: "101" becomes
  // 0xA0.
  if (N > 0) Out.push_back(static_cast<uint8_t>(Cur << (8 - N)));
  return Out;
}

// V in two's complement, N bits, as "0"/"1" text.
std::string B(int32_t V, int N) {
  std::string S;
  // The cast to unsigned keeps the shift defined for negatives: B(-1, 3) gives "111". Only the low
  // N bits are printed.
  for (int I = N - 1; I >= 0; --I) S += ((static_cast<uint32_t>(V) >> I) & 1) ? '1' : '0';
  return S;
}

TBytes Encode(TSWFShapeRecord& R) {
  // Runs the record's own writer into a bit engine and returns the collected bytes, so a whole
  // expected bit pattern can be compared at once.
  return WrittenBytes([&R](TBitsEngine& BE) { R.WriteToStream(BE); });
}

// ---------------------------------------------------------------------------
// Edge records

TEST(ShapeRecords, StraightEdgeForms) {
  struct Case {
    int32_t DX, DY;
    std::string Expected;
  };
  // Each pattern is "11" for a straight edge, four bits of NumBits - 2, the general-line flag, and
  // for a non-general line the vertical flag, then each delta in NumBits bits. For 100, NumBits is
  // 8, stored as 6 = 0110. A zero delta still takes the minimum NumBits of 2, stored as 0000.
  const Case Cases[] = {
      {0, 100, "11 0110 0 1 " + B(100, 8)},          // vertical, NumBits 8
      {50, 0, "11 0101 0 0 " + B(50, 7)},            // horizontal
      {30, 40, "11 0101 1 " + B(30, 7) + B(40, 7)},  // general, NumBits 7
      {-16, 0, "11 0100 0 0 " + B(-16, 6)},          // generous width for negatives
      {0, 0, "11 0000 0 1 00"},                      // zero length: NumBits 2
  };
  for (const auto& C : Cases) {
    TSWFStraightEdgeRecord R;
    R.DeltaX = C.DX;
    R.DeltaY = C.DY;
    EXPECT_EQ(Encode(R), Bits(C.Expected)) << C.DX << "," << C.DY;
  }
}

TEST(ShapeRecords, CurvedEdge) {
  TSWFCurvedEdgeRecord Empty;
  // A default curved record, with all four values zero, writes no bits at all.
  EXPECT_TRUE(Encode(Empty).empty());
  TSWFCurvedEdgeRecord C;
  C.ControlX = 1;
  C.ControlY = -1;
  C.AnchorX = 2;
  C.AnchorY = -2;
  // "10" marks a curve, and NumBits - 2 = 1 gives 3-bit fields: 1 = 001, -1 = 111, 2 = 010, -2 =
  // 110.
  EXPECT_EQ(Encode(C), Bits("10 0001 001 111 010 110"));
}

TEST(ShapeRecords, DeltasBeyondTheBitCountFieldRaise) {
  // NumBits - 2 has 4 bits: 17 bits at most, so |delta| < 65536.
  struct Case {
    int32_t V;
    bool Fits;
  };
  // INT32_MIN, whose negation overflows int32, must raise like any other value beyond ±65535.
  const Case Cases[] = {{65535, true}, {-65535, true}, {65536, false}, {-65536, false}, {INT32_MIN, false}};
  for (const auto& C : Cases) {
    TSWFStraightEdgeRecord L;
    L.DeltaX = C.V;
    TSWFCurvedEdgeRecord Q;
    Q.AnchorY = C.V;
    if (C.Fits) {
      EXPECT_NO_THROW(Encode(L)) << C.V;
      EXPECT_NO_THROW(Encode(Q)) << C.V;
    } else {
      // Both writers raise ELumivoxError with a message naming the edge kind instead of writing a
      // value cut to 17 bits.
      EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { Encode(L); }), "A straight edge needs")) << C.V;
      EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { Encode(Q); }), "A curved edge needs")) << C.V;
    }
  }
}

TEST(ShapeRecords, StyleChangeMoveToBit) {
  struct Case {
    const char* Name;
    void (*Setup)(TSWFStyleChangeRecord&);
    std::string Expected;
  };
  // After the "0" type bit come five state flags: new styles, line, fill 1, fill 0, move-to. A
  // move-to writes a 5-bit width and then both deltas, so in the third case 00100 = 4 bits gives 5
  // = 0101 and -3 = 1101. New styles are byte aligned: two pad bits, the fill and line counts,
  // then the two 4-bit index widths.
  const Case Cases[] = {
      // Without any flag the record would read as an end record: the move-to is forced.
      {"no states", [](TSWFStyleChangeRecord&) {}, "0 00001 00000"},
      {"fill 0 only", [](TSWFStyleChangeRecord& R) { R.SetFill0Id(1); }, "0 00010 1"},
      {"move to",
       [](TSWFStyleChangeRecord& R) {
         R.StateMoveTo = true;
         R.DeltaX = 5;
         R.DeltaY = -3;
       },
       "0 00001 00100 0101 1101"},
      // New styles alone are a valid record: no move-to that would send the pen to 0,0.
      {"new styles only", [](TSWFStyleChangeRecord& R) { R.GetNewFillStyles(); },
       "0 10000 00 00000000 00000000 0000 0000"},
  };
  for (const auto& C : Cases) {
    TSWFStyleChangeRecord R;
    // FillBits is set before Setup runs, so the fill index in the second case takes exactly one
    // bit.
    R.FillBits = 1;
    C.Setup(R);
    EXPECT_EQ(Encode(R), Bits(C.Expected)) << C.Name;
  }
}

TEST(ShapeRecords, StyleIndexMustFitItsWidth) {
  TSWFStyleChangeRecord R;
  R.FillBits = 2;
  R.SetFill1Id(4);
  // 4 is 100 in binary and needs 3 bits, so the writer raises rather than writing only the low
  // bits.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { Encode(R); }), "Style index 4 does not fit in 2 bits"));
  R.FillBits = 0;  // no bits at all: the index is not written
  // The expected bits keep the fill 1 flag (00100) set, with nothing after it.
  EXPECT_EQ(Encode(R), Bits("0 00100"));
}

// ---------------------------------------------------------------------------
// Shape tags

std::unique_ptr<TSWFColorFill> Solid(uint8_t R) {
  // Makes a solid fill with only the red byte set, so copies and originals can be told apart by
  // that byte.
  auto F = std::make_unique<TSWFColorFill>();
  F->Color.R = R;
  return F;
}

TEST(DefineShape, EmptyShapeWritesOneEndRecord) {
  TSWFDefineShape S;
  S.ShapeId = 7;
  // Reading the bytes: id 7 as a little-endian word, an empty rect whose 5-bit size field is 0
  // (one byte 0x00), fill and line counts of 0, and a byte holding fill and line widths of 0. Last
  // comes the 6-bit end record, padded to a zero byte.
  EXPECT_EQ(TagBody(S), (TBytes{7, 0, 0x00, 0, 0, 0x00, 0x00}));
}

TEST(DefineShape, StyleCountsShortAndExtended) {
  struct Case {
    size_t Count;
    TBytes CountBytes;
    uint8_t FillBits;
  };
  // Counts up to 254 take one byte. From 255 on, 0xFF is followed by the count as a little-endian
  // word (300 = 0x012C). The fill index width is the bits needed for the count: 254 needs 8, 300
  // needs 9.
  const Case Cases[] = {
      {0, {0x00}, 0}, {1, {0x01}, 1}, {254, {0xFE}, 8}, {255, {0xFF, 0xFF, 0x00}, 8}, {300, {0xFF, 0x2C, 0x01}, 9}};
  for (const auto& C : Cases) {
    TSWFDefineShape S;
    for (size_t I = 0; I < C.Count; ++I) S.FillStyles.push_back(Solid(1));
    TBytes Body = TagBody(S);
    // Offset 3 skips the two-byte id and the one-byte empty rect.
    TBytes Head(Body.begin() + 3, Body.begin() + 3 + static_cast<long>(C.CountBytes.size()));
    EXPECT_EQ(Head, C.CountBytes) << C.Count;
    // Each DefineShape solid fill is a type byte plus an RGB colour, 4 bytes. The +1 skips the
    // one-byte line count and lands on the byte whose top nibble is the fill width.
    size_t BitsAt = 3 + C.CountBytes.size() + 4 * C.Count + 1;  // after the fills and the line count
    EXPECT_EQ(Body[BitsAt] >> 4, C.FillBits) << C.Count;
    // Reading the body back as tag 2 and writing it again must give the very same bytes.
    auto Back = ReadTag(2, Body);
    auto* Shape = dynamic_cast<TSWFDefineShape*>(Back.get());
    ASSERT_NE(Shape, nullptr) << RawLabel(*Back);
    EXPECT_EQ(Shape->FillStyles.size(), C.Count);
    EXPECT_EQ(TagBody(*Shape), Body);
  }
}

TEST(DefineShape, FieldWidthsFollowNewStyles) {
  // One fill style (index width 1); a record with new styles of a given count
  // sets the width for the records after it.
  struct Case {
    size_t NewFills;
    uint8_t Width;
  };
  // The width is the bits for the highest new index, which equals the count: 3 needs 2 bits, 4
  // needs 3, 300 needs 9. With no new fills the width is 0.
  const Case Cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {300, 9}};
  for (const auto& C : Cases) {
    TSWFDefineShape2 S;
    S.FillStyles.push_back(Solid(1));
    auto New = std::make_unique<TSWFStyleChangeRecord>();
    for (size_t I = 0; I < C.NewFills; ++I) New->GetNewFillStyles().push_back(Solid(2));
    // As in the "new styles only" case, calling the getter alone is enough to mark the record as
    // carrying new styles, even with an empty list.
    New->GetNewLineStyles();
    auto After = std::make_unique<TSWFStyleChangeRecord>();
    After->SetFill1Id(static_cast<uint16_t>(C.NewFills));
    S.Edges.push_back(std::move(New));
    S.Edges.push_back(std::move(After));
    TBytes Body = TagBody(S);
    auto Back = ReadTag(22, Body);
    auto* Shape = dynamic_cast<TSWFDefineShape*>(Back.get());
    ASSERT_NE(Shape, nullptr) << RawLabel(*Back);
    // Three records come back: the two written here plus the end record the writer appends.
    ASSERT_EQ(Shape->Edges.size(), 3u);
    // Index 1 is the record after the new styles, whose fill index must use the width those styles
    // set.
    auto& Read = static_cast<TSWFStyleChangeRecord&>(*Shape->Edges[1]);
    EXPECT_EQ(Read.FillBits, C.Width) << C.NewFills;
    // With a width of 0 the writer drops the fill state: the record then only moves.
    EXPECT_EQ(Read.StateFillStyle1, C.Width > 0) << C.NewFills;
    EXPECT_EQ(Read.Fill1Id, C.Width > 0 ? C.NewFills : 0u) << C.NewFills;
  }
}

TEST(DefineShape, NoFillStylesDropsFillStates) {
  TSWFDefineShape S;
  auto R = std::make_unique<TSWFStyleChangeRecord>();
  R->SetFill0Id(1);
  R->StateMoveTo = true;
  S.Edges.push_back(std::move(R));
  // The fill 0 set above is not written because the tag has no fill style at all; only the move-to
  // flag, 00001, remains.
  TBytes Body = TagBody(S);
  // id, empty rect, no styles, widths 0; then the move-to alone and the end record
  EXPECT_EQ(Body, Concat({{0, 0, 0x00, 0, 0, 0x00}, Bits("0 00001 00000 000000")}));
}

// A DefineShape body with wider-than-needed fields everywhere: real files
// from other tools do this and must come back unchanged.
TBytes WideFieldsBody() {
  // The rect uses 15-bit fields (01111) where 8 would do, for 0..100 in x and y.
  TBytes Rect = Bits("01111" + B(0, 15) + B(100, 15) + B(0, 15) + B(100, 15));
  // A bitmap fill of type 0x41 for bitmap 5. Its matrix writes scale 1.0 = 65536 in 20-bit fields,
  // though 18 would hold it. The translate of 1, -1 is written in 5-bit fields.
  TBytes Bitmap =
      Concat({{0x41, 5, 0}, Bits("1 10100" + B(65536, 20) + B(65536, 20) + "0 00101" + B(1, 5) + B(-1, 5))});
  // Style change with fill 0 and move-to (00011). The move width is 10 where 5 would do. Fill
  // index 2 is written in 3 bits, the width the header below sets for two fills.
  TBytes Records = Bits("0 00011 01010" + B(5, 10) + B(5, 10) + "010" +  // move-to in 10 bits, fill 0 = 2 in 3 bits
                        "11 0100 1" + B(10, 6) + B(0, 6) +               // general line with a zero delta, 6 bits
                        "11 0000 0 0 00"                                 // zero-length horizontal line
                        "10 0001 000 000 000 000"                        // empty curve
                        "000000");
  // In order: id 1, the wide rect, and a fill count of 2. Then a solid fill (type 0, colour FF 00
  // 00), the bitmap fill, and a line count of 0. Last come the byte 0x30, giving a fill width of 3
  // and a line width of 0, and the records.
  return Concat({{1, 0}, Rect, {2, 0x00, 0xFF, 0x00, 0x00}, Bitmap, {0x00, 0x30}, Records});
}

TEST(DefineShape, WideFieldsComeBackUnchanged) {
  TBytes Body = WideFieldsBody();
  auto Tag = ReadTag(2, Body);
  auto* Shape = dynamic_cast<TSWFDefineShape*>(Tag.get());
  ASSERT_NE(Shape, nullptr) << RawLabel(*Tag);
  // The shape parser consumed every byte; nothing was kept aside as trailing data.
  EXPECT_TRUE(Shape->TrailingBytes.empty());
  // Five records: the move, the general line, the zero-length line, the empty curve and the end
  // record.
  EXPECT_EQ(Shape->Edges.size(), 5u);
  EXPECT_EQ(TagBody(*Shape), Body);
  // Going through the XML form and back must also return the oversized widths byte for byte.
  auto Back = ThroughXML(*Shape);
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(TagBody(*Back), Body);
  // Once a value no longer fits, the smallest width that holds it is used.
  auto& Line = static_cast<TSWFStraightEdgeRecord&>(*Shape->Edges[1]);
  // 1000 does not fit the 6 bits read, so the writer picks the smallest width: 10 bits plus sign =
  // 11, stored as 11 - 2 = 9 = 1001. The delta 3 shares the same 11-bit width.
  Line.DeltaX = 1000;
  Line.DeltaY = 3;
  EXPECT_EQ(Encode(Line), Bits("11 1001 1" + B(1000, 11) + B(3, 11)));
}

TEST(DefineShape, BadInputBecomesRawTag) {
  struct Case {
    const char* Name;
    TBytes Body;
  };
  // Each body is malformed in one place. ReadTag must then return a raw byte-code tag with a
  // non-empty label that holds the exact input. The records case has four 10-bit straight edges
  // that fill five bytes exactly, leaving no room for the 6-bit end record.
  const Case Cases[] = {
      {"fill count larger than the bytes left", {1, 0, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
      {"line count larger than the bytes left", {1, 0, 0x00, 0x00, 200, 1, 0, 0, 0, 0}},
      {"unknown fill type", {1, 0, 0x00, 0x01, 0x20, 0, 0, 0, 0x00, 0x10, 0x00}},
      {"records without an end record",
       Concat({{1, 0, 0x00, 0x00, 0x00, 0x00}, Bits("1100000101 1100000101 1100000101 1100000101")})},
      {"gradient cut off", {1, 0, 0x00, 0x01, 0x10, 0x00, 0x0F, 0, 1, 2}},
  };
  for (const auto& C : Cases) {
    auto Tag = ReadTag(2, C.Body);
    EXPECT_FALSE(RawLabel(*Tag).empty()) << C.Name;
    // The raw tag keeps the body byte for byte, so writing it back loses nothing.
    EXPECT_EQ(dynamic_cast<TSWFByteCodeTag&>(*Tag).Data, C.Body) << C.Name;
  }
}

TEST(DefineShape, GradientRecordCountsAtTheirLimits) {
  // 0, 1 and 15 cover the empty list, a single record, and the largest count the 4-bit field
  // holds.
  for (int Count : {0, 1, 15}) {
    TSWFDefineShape3 S;
    auto G = std::make_unique<TSWFGradientFill>();
    G->FillStyleType = fsRadialGradient;
    G->SpreadMode = 1;
    G->InterpolationMode = 1;
    G->NumGradients = static_cast<uint8_t>(Count);
    for (int I = 1; I <= Count; ++I) {
      // Gradient records are numbered from 1; indices 0 and 16 raise, as checked after the loop.
      G->SetGradientRatio(I, static_cast<uint8_t>(I * 10));
      G->GetGradientColor(I).SetRGBA({1, 2, 3, static_cast<uint8_t>(I)});
    }
    S.FillStyles.push_back(std::move(G));
    TBytes Body = TagBody(S);
    // Spread mode 1 sits in bits 7-6 and interpolation mode 1 in bits 5-4 (0x50), with the count
    // in the low four bits. Offset 6 is id 2 + rect 1 + count 1 + type 1 + a one-byte empty
    // matrix.
    EXPECT_EQ(Body[6], 0x50 | Count) << Count;  // after id, rect, count, type and an empty matrix
    auto Back = ReadTag(32, Body);
    auto* Shape = dynamic_cast<TSWFDefineShape*>(Back.get());
    ASSERT_NE(Shape, nullptr) << RawLabel(*Back);
    auto& Read = dynamic_cast<TSWFGradientFill&>(*Shape->FillStyles[0]);
    EXPECT_EQ(Read.NumGradients, Count);
    if (Count > 0) {
      EXPECT_EQ(Read.GetGradientRecord(Count).Color.A, Count);
    }
    EXPECT_EQ(TagBody(*ThroughXML(*Shape)), Body) << Count;  // spread and interpolation survive the XML form
  }
  TSWFGradientFill G;
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { G.GetGradientColor(16); }), "Gradient record 16 out of range"));
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { G.SetGradientRatio(0, 1); }), "Gradient record 0 out of range"));
}

TEST(FillStyles, FocalPointValue) {
  struct Case {
    float Set;
    int16_t Stored;
  };
  // The value is stored as 8.8 fixed point clamped to ±255: 1.0 would be 256 and becomes 255, -2.0
  // becomes -255, and 0.5 gives 128.
  const Case Cases[] = {{1.0f, 255}, {-2.0f, -255}, {0.5f, 128}, {0.0f, 0}};
  for (const auto& C : Cases) {
    TSWFFocalGradientFill F;
    F.SetFocalPointValue(C.Set);
    EXPECT_EQ(F.FocalPoint, C.Stored) << C.Set;
  }
  TSWFFocalGradientFill F;
  // Reading does no clamping: the raw 256 / 256 gives exactly 1.0.
  F.FocalPoint = 256;
  EXPECT_FLOAT_EQ(F.GetFocalPointValue(), 1.0f);
}

TEST(FillStyles, FitToRect) {
  TSWFGradientFill G;
  // The scale of 22000 / 65536 stretches the 32768-unit gradient square to 11000, and likewise
  // 16000 gives 8000. The translate puts the square's centre at the middle of the rectangle,
  // (5500, 4000).
  G.FitToRect({0, 0, 11000, 8000});
  EXPECT_EQ(G.GradientMatrix.ScaleX, 22000);
  EXPECT_EQ(G.GradientMatrix.ScaleY, 16000);
  EXPECT_TRUE(G.GradientMatrix.HasScale);
  EXPECT_EQ(G.GradientMatrix.TranslateX, 5500);
  EXPECT_EQ(G.GradientMatrix.TranslateY, 4000);
}

TEST(FillStyles, GradientElementWithOnlyItsMatrix) {
  pugi::xml_document Doc;
  Doc.load_string("<LinearGradient><Matrix ScaleX=\"1\" ScaleY=\"1\"/></LinearGradient>");
  auto F = ReadFillStyleElement(Doc.first_child(), false);
  auto& G = dynamic_cast<TSWFGradientFill&>(*F);
  EXPECT_EQ(G.NumGradients, 0);
  // The XML scale of 1 is stored as 16.16 fixed point, 65536, and no gradient records are made.
  EXPECT_EQ(G.GradientMatrix.ScaleX, 65536);
}

TEST(ShapeRecords, CopyShapeRecords) {
  TSWFShapeRecordList Source, Dest;
  Dest.push_back(std::make_unique<TSWFEndShapeRecord>());
  // With an empty source, the end record Dest held is gone.
  CopyShapeRecords(Source, Dest);
  EXPECT_TRUE(Dest.empty());
  auto SC = std::make_unique<TSWFStyleChangeRecord>();
  SC->GetNewFillStyles().push_back(Solid(9));
  Source.push_back(std::move(SC));
  Source.push_back(std::make_unique<TSWFCurvedEdgeRecord>());
  Source.push_back(std::make_unique<TSWFEndShapeRecord>());
  Dest.push_back(std::make_unique<TSWFStraightEdgeRecord>());
  Dest.push_back(std::make_unique<TSWFStraightEdgeRecord>());
  // The three source records land after Dest's two edges, so the copied style change is at index
  // 2.
  CopyShapeRecords(Source, Dest);
  ASSERT_EQ(Dest.size(), 5u);
  auto& Copy = dynamic_cast<TSWFStyleChangeRecord&>(*Dest[2]);
  // Changing the copy's fill leaves the source's red at 9, so nested fill styles are cloned rather
  // than shared.
  dynamic_cast<TSWFColorFill&>(*Copy.NewFillStyles[0]).Color.R = 1;  // a deep copy
  EXPECT_EQ(dynamic_cast<TSWFColorFill&>(*static_cast<TSWFStyleChangeRecord&>(*Source[0]).NewFillStyles[0]).Color.R, 9);
}

// ---------------------------------------------------------------------------
// DefineShape4, line style 2, XML

std::unique_ptr<TSWFDefineShape4> RichShape4() {
  auto S = std::make_unique<TSWFDefineShape4>();
  S->ShapeId = 3;
  // Bounds are XMin, XMax, YMin, YMax. The shape bounds reach 20 beyond the edge bounds on each
  // side, half the width of the 40-wide line below.
  S->ShapeBounds = {-20, 400, -20, 300};
  S->EdgeBounds = {0, 380, 0, 280};
  S->FillStyles.push_back(Solid(200));
  auto Focal = std::make_unique<TSWFFocalGradientFill>();
  Focal->NumGradients = 2;
  // -0.5 is stored as -128 in 8.8 fixed point.
  Focal->SetFocalPointValue(-0.5f);
  Focal->GetGradientColor(2).SetRGBA({9, 8, 7, 6});
  Focal->FitToRect({0, 0, 400, 300});
  S->FillStyles.push_back(std::move(Focal));
  auto Bitmap = std::make_unique<TSWFImageFill>();
  Bitmap->FillStyleType = fsNonSmoothTileBitmap;
  Bitmap->BitmapId = 12;
  // As the 90-degree test shows, a rotation fills both the scale and skew parts, so this matrix is
  // written with both.
  Bitmap->BitmapMatrix.SetRotate(30);
  S->FillStyles.push_back(std::move(Bitmap));
  auto Mitered = std::make_unique<TSWFLineStyle2>();
  Mitered->Width = 40;
  // Join style 2 is the mitered join, the only one whose style carries MiterLimitFactor; 3.5 is
  // exact in 8.8 fixed point.
  Mitered->JoinStyle = 2;
  Mitered->MiterLimitFactor = 3.5f;
  // One stroke without horizontal scaling here and one ordinary stroke below are what make both
  // stroke flags true once the body is written.
  Mitered->NoHScaleFlag = true;
  Mitered->EndCapStyle = 2;
  Mitered->Color.SetRGBA({1, 2, 3, 128});
  S->LineStyles.push_back(std::move(Mitered));
  auto Filled = std::make_unique<TSWFLineStyle2>();
  Filled->Width = 20;
  Filled->HasFillFlag = true;
  // Asking for fsClipBitmap yields an image fill, whose bitmap id the renumber test expects to
  // visit.
  auto* LineFill = static_cast<TSWFImageFill*>(Filled->GetFillStyle(fsClipBitmap));
  LineFill->BitmapId = 12;
  S->LineStyles.push_back(std::move(Filled));
  auto Move = std::make_unique<TSWFStyleChangeRecord>();
  Move->StateMoveTo = true;
  Move->DeltaX = -20;
  // Style indices count from 1, so fill 0 = 2 picks the focal gradient, the second fill.
  Move->SetFill0Id(2);
  Move->SetLineId(1);
  S->Edges.push_back(std::move(Move));
  auto Line = std::make_unique<TSWFStraightEdgeRecord>();
  Line->DeltaX = 400;
  S->Edges.push_back(std::move(Line));
  auto New = std::make_unique<TSWFStyleChangeRecord>();
  auto NewBitmap = std::make_unique<TSWFImageFill>();
  NewBitmap->BitmapId = 12;
  // New styles in mid-shape start fresh style lists, so line id 1 below refers to NewLine, not to
  // Mitered.
  New->GetNewFillStyles().push_back(std::move(NewBitmap));
  auto NewLine = std::make_unique<TSWFLineStyle2>();
  NewLine->Width = 60;
  New->GetNewLineStyles().push_back(std::move(NewLine));
  New->SetLineId(1);
  S->Edges.push_back(std::move(New));
  auto Curve = std::make_unique<TSWFCurvedEdgeRecord>();
  Curve->ControlX = 100;
  Curve->ControlY = 100;
  Curve->AnchorX = -100;
  Curve->AnchorY = 100;
  S->Edges.push_back(std::move(Curve));
  return S;
}

TEST(DefineShape4, ReadsBackAndSurvivesXML) {
  auto S = RichShape4();
  TBytes Body = TagBody(*S);
  // The two stroke flags were never set by hand; writing the body set them from the line styles.
  EXPECT_TRUE(S->UsesNonScalingStrokes);
  EXPECT_TRUE(S->UsesScalingStrokes);
  auto Back = ReadTag(83, Body);
  auto* Read = dynamic_cast<TSWFDefineShape4*>(Back.get());
  ASSERT_NE(Read, nullptr) << RawLabel(*Back);
  EXPECT_TRUE(Read->TrailingBytes.empty());
  EXPECT_EQ(Read->EdgeBounds.XMax, 380);
  auto& L2 = dynamic_cast<TSWFLineStyle2&>(*Read->LineStyles[0]);
  EXPECT_FLOAT_EQ(L2.MiterLimitFactor, 3.5f);
  EXPECT_EQ(L2.Color.A, 128);
  EXPECT_EQ(TagBody(*Read), Body);
  auto FromXML = ThroughXML(*Read);
  EXPECT_EQ(TagBody(*FromXML), Body);  // edge bounds included
  auto Copy = CloneTag(*Read);
  EXPECT_EQ(TagBody(*Copy), Body);
}

TEST(DefineShape4, BitmapReferencesAreRenumbered) {
  auto S = RichShape4();
  std::vector<uint16_t> Refs;
  // Ids are passed by reference, so assigning 40 rewrites each one in place.
  S->VisitReferencedIds([&](uint16_t& Id) {
    Refs.push_back(Id);
    Id = 40;
  });
  EXPECT_EQ(Refs, (std::vector<uint16_t>{12, 12, 12}));  // the fill, the line's fill, the new fill
  EXPECT_EQ(static_cast<TSWFImageFill&>(*S->FillStyles[2]).BitmapId, 40);
  std::vector<uint16_t> Defined;
  S->VisitDefinedIds([&](uint16_t& Id) { Defined.push_back(Id); });
  // Only the shape's own id counts as defined; the bitmap ids are references.
  EXPECT_EQ(Defined, (std::vector<uint16_t>{3}));
}

// A test tag that defines one character id (a stand-in for a bitmap).
class TBitmapStandIn : public TSWFObject {
 public:
  uint16_t Id = 0;
  TBitmapStandIn() { TagID = 1013; }
  void ReadFromStream(TBitsEngine& BE) override { Id = BE.ReadWord(); }
  void WriteTagBody(TBitsEngine& BE) override { BE.WriteWord(Id); }
  // Reporting the id as defined lets renumbering give this tag a new id and remap the fills that
  // point at it.
  void VisitDefinedIds(const TIdVisitor& Visit) override { Visit(Id); }
};

TEST(DefineShape, RenumberFollowsBitmapFills) {
  // Registers a class for tag 1013 for this test only; the scope takes it away again.
  TTagClassScope StandIn(1013, &MakeTag<TBitmapStandIn>);
  TSWFDefineShape Shape;
  Shape.ShapeId = 4;
  auto Fill = std::make_unique<TSWFImageFill>();
  Fill->BitmapId = 9;
  Shape.FillStyles.push_back(std::move(Fill));
  TMemoryStream Tags;
  TBitsEngine BE(Tags);
  // 0xFD42 = 1013 << 6 | 2: a short header for tag 1013 with a 2-byte body holding id 9.
  const uint8_t Bitmap[] = {0x42, 0xFD, 9, 0};  // tag 1013, body: id 9
  BE.WriteBuffer(Bitmap, 4);
  Shape.WriteToStream(BE);
  // A zero word is the End tag.
  BE.WriteWord(0);
  // The header holds "FWS", version 8, and a length left at 0. Then come a one-byte empty rect,
  // frame rate 12.0 (0x0C00 in 8.8) and one frame.
  TBytes File = {'F', 'W', 'S', 8, 0, 0, 0, 0, 0x00, 0, 12, 1, 0};
  File.insert(File.end(), Tags.Memory(), Tags.Memory() + Tags.GetSize());
  TSWFStreamReader R;
  R.LoadFromBytes(std::move(File));
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 3u);
  // Ids 100 and 101 go to the bitmap and the shape in tag order, and the return value is the next
  // free id, 102.
  EXPECT_EQ(R.RenumberCharacterIds(100), 102);
  auto* Read = dynamic_cast<TSWFDefineShape*>(R.TagList[1]->Obj);
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->ShapeId, 101);
  // The fill followed its bitmap from 9 to 100.
  EXPECT_EQ(static_cast<TSWFImageFill&>(*Read->FillStyles[0]).BitmapId, 100);
}

TEST(DefineShape, CopyBetweenClassesKeepsTheBodyWellFormed) {
  // Line styles take the class of the receiving tag; colours follow its alpha.
  TSWFDefineShape3 Three;
  auto L = std::make_unique<TSWFLineStyle>();
  L->Width = 30;
  L->Color.SetRGBA({5, 6, 7, 100});
  Three.LineStyles.push_back(std::move(L));
  TSWFDefineShape4 Four;
  Four.Assign(Three);
  // The plain line style becomes a line style 2 in DefineShape4, the form the tag 83 reader
  // expects.
  ASSERT_NE(dynamic_cast<TSWFLineStyle2*>(Four.LineStyles[0].get()), nullptr);
  auto Back = ReadTag(83, TagBody(Four));
  auto* Read = dynamic_cast<TSWFDefineShape4*>(Back.get());
  ASSERT_NE(Read, nullptr) << RawLabel(*Back);
  EXPECT_EQ(Read->LineStyles[0]->Width, 30);
  EXPECT_EQ(Read->LineStyles[0]->Color.A, 100);
  TSWFDefineShape3 Again;
  Again.Assign(*Read);
  // Copying back into DefineShape3 sets HasAlpha and turns the style back into a plain one, so tag
  // 32 reads the body.
  EXPECT_TRUE(Again.HasAlpha);
  EXPECT_EQ(dynamic_cast<TSWFLineStyle2*>(Again.LineStyles[0].get()), nullptr);
  auto Back3 = ReadTag(32, TagBody(Again));
  EXPECT_NE(dynamic_cast<TSWFDefineShape3*>(Back3.get()), nullptr) << RawLabel(*Back3);
}

TEST(LineStyle2, FillFlagWithoutFillWritesTheColour) {
  TSWFLineStyle2 L;
  L.Width = 20;
  L.HasFillFlag = true;
  L.Color.SetRGBA({1, 2, 3, 4});
  TMemoryStream M;
  TBitsEngine BE(M);
  L.WriteToStream(BE);
  // Width 20 as a word comes first. Next are two flag bytes with every flag clear, the fill flag
  // included because no fill exists. Then comes the RGBA colour.
  EXPECT_EQ(M.TakeBytes(), (TBytes{20, 0, 0x00, 0x00, 1, 2, 3, 4}));
}

TEST(LineStyles, XMLNamesChooseTheClass) {
  pugi::xml_document Doc;
  // The element name picks the class: "Style" makes a plain style, while lowercase "style" and
  // "Style2" make a line style 2. A colour without alpha gets 255, and "#80FF0000" puts alpha
  // first.
  Doc.load_string(
      "<L><Style Width=\"20\" Color=\"#102030\"/><style Width=\"1\"/>"
      "<Style2 Width=\"3\" CapStyle=\"2\" HasFillFlag=\"true\"><Solid Color=\"#80FF0000\"/></Style2></L>");
  TSWFLineStyleList List;
  ReadLineStylesFromXML(Doc.first_child(), List, false);
  ASSERT_EQ(List.size(), 3u);
  EXPECT_EQ(dynamic_cast<TSWFLineStyle2*>(List[0].get()), nullptr);
  EXPECT_EQ(List[0]->Color.GetRGBA(), (TSWFRGBARec{0x10, 0x20, 0x30, 255}));
  EXPECT_NE(dynamic_cast<TSWFLineStyle2*>(List[1].get()), nullptr);
  auto& L2 = dynamic_cast<TSWFLineStyle2&>(*List[2]);
  // The single CapStyle attribute sets both the start and end caps.
  EXPECT_EQ(L2.StartCapStyle, 2);
  EXPECT_EQ(L2.EndCapStyle, 2);
  // GetFillStyle(-1) returns the fill read from the nested Solid element.
  auto& Fill = dynamic_cast<TSWFColorFill&>(*L2.GetFillStyle(-1));
  EXPECT_EQ(Fill.Color.GetRGBA(), (TSWFRGBARec{0xFF, 0, 0, 0x80}));
}

TEST(DefineShape, XMLMissingRequiredValuesRaise) {
  // Each document leaves out a value the reader needs: the shape id, a Line's Y, every attribute
  // of a line style, and every attribute of a bitmap fill. Each must raise EConvertError.
  const char* Cases[] = {
      "<DefineShape XMax=\"1\" YMax=\"1\"/>",
      "<DefineShape ID=\"1\" XMax=\"1\" YMax=\"1\"><Edges><Line X=\"1\"/></Edges></DefineShape>",
      "<DefineShape ID=\"1\" XMax=\"1\" YMax=\"1\"><LineStyles><Style/></LineStyles></DefineShape>",
      "<DefineShape ID=\"1\" XMax=\"1\" YMax=\"1\"><FillStyles><ClipBitmap/></FillStyles></DefineShape>",
  };
  for (const char* Text : Cases) {
    pugi::xml_document Doc;
    Doc.load_string(Text);
    TXMLReadWriteSettings Settings;
    EXPECT_THROW(ReadTagFromXML(Doc.first_child(), Settings, {}), EConvertError) << Text;
  }
}

TEST(DefineShape, XMLRecordsGetAClosingEndRecordAndPixelScaling) {
  pugi::xml_document Doc;
  Doc.load_string(
      "<DefineShape ID=\"1\" XMax=\"10\" YMax=\"10\"><Edges><MoveTo X=\"1\" Y=\"2\" Fill1=\"1\"/>"
      "<Bogus/><line X=\"3\" Y=\"0\"/></Edges></DefineShape>");
  TXMLReadWriteSettings Settings;
  // With a multiplier of 20, every XML coordinate is read as pixels: XMax 10 becomes 200 twips, Y
  // 2 becomes 40 and X 3 becomes 60.
  TXMLCoordMultiplierScope Pixels(20);
  auto Tag = ReadTagFromXML(Doc.first_child(), Settings, {});
  auto& S = dynamic_cast<TSWFDefineShape&>(*Tag);
  // The unknown Bogus element is skipped, lowercase "line" is accepted, and an end record is
  // appended, giving three records.
  ASSERT_EQ(S.Edges.size(), 3u);
  EXPECT_EQ(S.ShapeBounds.XMax, 200);
  auto& Move = static_cast<TSWFStyleChangeRecord&>(*S.Edges[0]);
  EXPECT_TRUE(Move.StateMoveTo);
  EXPECT_TRUE(Move.StateFillStyle1);
  EXPECT_FALSE(Move.StateFillStyle0);
  EXPECT_EQ(Move.DeltaY, 40);
  EXPECT_EQ(static_cast<TSWFStraightEdgeRecord&>(*S.Edges[1]).DeltaX, 60);
  EXPECT_EQ(S.Edges[2]->ShapeRecType(), rtEndShape);
}

}  // namespace
}  // namespace lumivox::test
