// The EMF reader: formats it refuses, records it frames, and fields that
// must stay inside their record whatever the counts and offsets say.
#include <gtest/gtest.h>

#include <functional>

#include "emf_test_writer.h"
#include "movie/metafile/emf_reader.h"

namespace lumivox::test {
namespace {

// Runs F and turns either reader exception into a string that starts with the exception type's
// name, so one EXPECT_EQ checks both the type and the message. A call that returns normally gives
// "no error", and any other exception type propagates out of the test.
std::string ErrorOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EEMFError& E) {
    return std::string("EEMFError: ") + E.what();
  } catch (const EEMFRecordError& E) {
    return std::string("EEMFRecordError: ") + E.what();
  }
  return "no error";
}

TEST(EMFReader, RefusesOtherFormatsNamingThem) {
  struct Case {
    std::string Name;
    std::vector<uint8_t> Bytes;
    std::string Expected;
  };
  std::vector<uint8_t> Placeable = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0};
  // The expected message shows that eight bytes are enough for the reader to name the placeable
  // variant, and eighteen for the plain one.
  std::vector<uint8_t> Plain = {1, 0, 9, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> Random(200);
  for (size_t I = 0; I < Random.size(); ++I) Random[I] = uint8_t(I * 37 + 11);
  // Starting from a valid file means only the header's size word differs, and that word sits at
  // bytes 4..7, where TEMFRecordBuilder::Finish writes every record size.
  auto BigHeader = TEMFWriter().Bytes();
  BigHeader[4] = 0xF0;  // header size 0x...F0 bytes: past the file
  BigHeader[5] = 0xFF;
  BigHeader[6] = 0xFF;
  // Little-endian 0x7FFFFFF0 is 2147483632, the number in the expected message; it is far beyond
  // the file's length.
  BigHeader[7] = 0x7F;
  const std::vector<Case> Cases = {
      {"placeable WMF", Placeable, "EEMFError: This is a Windows metafile (WMF); only enhanced metafiles (EMF) can be converted"},
      {"plain WMF", Plain, "EEMFError: This is a Windows metafile (WMF); only enhanced metafiles (EMF) can be converted"},
      {"random bytes", Random, "EEMFError: Not an enhanced metafile: the EMF header is missing"},
      {"empty", {}, "EEMFError: Not an enhanced metafile: the EMF header is missing"},
      {"huge header size", BigHeader, "EEMFError: The EMF header's size of 2147483632 bytes is invalid"},
  };
  for (const auto& C : Cases) {
    // The case name is streamed after the check, so a failure says which input produced the wrong
    // message.
    EXPECT_EQ(ErrorOf([&] { TEMFFile::FromBytes(C.Bytes); }), C.Expected) << C.Name;
  }
}

// A GDI comment holding an EMF+ header record with the given flags.
std::vector<uint8_t> PlusComment(uint16_t Flags) {
  TEMFRecordBuilder R(emr::GDICOMMENT);
  R.U32(28).U32(0x2B464D45);                   // data size, "EMF+"
  R.U16(0x4001).U16(Flags).U32(28).U32(16);    // EmfPlusHeader
  R.U32(0xDBC01002).U32(0).U32(96).U32(96);    // version, flags, dpi
  // Finish pads the record to 4 bytes and writes the total record size, 44 here, into bytes 4..7.
  return R.Finish();
}

TEST(EMFReader, EMFPlusOnlyIsRefusedDualIsRead) {
  TEMFWriter Only;
  // Flags 0 in the EMF+ header make the file EMF+ only, so the throw must come from File(), which
  // reads the writer's bytes through FromBytes.
  Only.Add(PlusComment(0));
  EXPECT_EQ(ErrorOf([&] { Only.File(); }),
            "EEMFError: This is an EMF+-only metafile; only files with EMF records (EMF or EMF+ dual) can be converted");
  TEMFWriter Dual;
  // Flags 1 make the file dual, and one EMF rectangle gives it an EMF record that draws, so it is
  // accepted.
  Dual.Add(PlusComment(1)).Rectangle(0, 0, 10, 10);
  const TEMFFile F = Dual.File();
  EXPECT_TRUE(F.EMFPlus);
  // The header, the comment, the rectangle and the EOF record that Bytes() appends make four, so
  // the rectangle is at index 2.
  ASSERT_EQ(F.RecordCount(), 4u);
  EXPECT_EQ(F.Record(2).Type, emr::RECTANGLE);
}

// A GDI comment holding one EMF+ FillRects record: a solid rectangle.
std::vector<uint8_t> PlusFillRects() {
  TEMFRecordBuilder R(emr::GDICOMMENT);
  // The comment's data size is 40: 4 bytes of signature plus the 36-byte EMF+ record.
  R.U32(40).U32(0x2B464D45);
  R.U16(0x400A).U16(0x8000).U32(36).U32(24);  // EmfPlusFillRects, solid colour
  // The 24 bytes of record data are the colour, a count of 1, and one rectangle of four floats.
  R.U32(0xFFFF0000).U32(1).F32(0).F32(0).F32(10).F32(10);
  return R.Finish();
}

// A dual file that draws only in its EMF+ records would convert to nothing
// at all: it is refused with a message saying why.
TEST(EMFReader, DualFileDrawingOnlyInEMFPlusIsRefused) {
  const std::string Refused =
      "EEMFError: This metafile draws only in EMF+ records, which cannot be converted; only its EMF records can, "
      "and it has none that draw";
  struct Case {
    std::string Name;
    TEMFWriter W;
    std::string Expected;
  };
  std::vector<Case> Cases;
  // Each writer is filled after its case is pushed, through back(), because TEMFWriter is built by
  // chained calls and the case holds it by value.
  Cases.push_back({"EMF+ drawing only", TEMFWriter(), Refused});
  Cases.back().W.Add(PlusComment(1)).Add(PlusFillRects());
  Cases.push_back({"EMF+ drawing in the header's comment", TEMFWriter(), Refused});
  auto Joined = PlusComment(1);
  const auto Fill = PlusFillRects();
  // Skipping the first 16 bytes of Fill drops its EMF record type, record size, data size and
  // signature. What remains is the bare 36-byte EMF+ record, now placed in the same comment as the
  // EMF+ header.
  Joined.insert(Joined.end(), Fill.begin() + 16, Fill.end());
  // Writing only the low byte works because the joined record is 44 + 36 = 80 bytes. The data size
  // leaves out the type, size and data-size words: 80 - 12 = 68.
  Joined[4] = uint8_t(Joined.size());  // record size
  Joined[8] = uint8_t(Joined.size() - 12);  // data size
  Cases.back().W.Add(Joined);
  // The same EMF+ drawing is accepted once an EMF rectangle follows it.
  Cases.push_back({"EMF+ and EMF drawing", TEMFWriter(), "no error"});
  Cases.back().W.Add(PlusComment(1)).Add(PlusFillRects()).Rectangle(0, 0, 10, 10);
  // A dual file that draws nothing at all is also accepted, so the refusal needs EMF+ drawing, not
  // merely the absence of EMF drawing.
  Cases.push_back({"no drawing at all", TEMFWriter(), "no error"});
  Cases.back().W.Add(PlusComment(1));
  for (const auto& C : Cases) EXPECT_EQ(ErrorOf([&] { C.W.File(); }), C.Expected) << C.Name;
}

TEST(EMFReader, HeaderFieldsAndRecordFraming) {
  // 200 x 100 pixels with a handle count of 7, against the writer's default 960 x 960 pixel, 254 x
  // 254 mm reference device.
  TEMFWriter W(200, 100, 7);
  W.Rectangle(1, 2, 3, 4);
  auto Bytes = W.Bytes();
  const TEMFFile F = TEMFFile::FromBytes(Bytes);
  EXPECT_EQ(F.Header.Handles, 7);
  // Integer division: 200 * 2540 = 508000, and 508000 / 96 is 5291.
  EXPECT_EQ(F.Header.Frame.Right, 200 * 2540 / 96);
  EXPECT_EQ(F.Header.DeviceWidth, 960);
  EXPECT_EQ(F.Header.MillimetersHeight, 254);
  ASSERT_EQ(F.RecordCount(), 3u);
  // Rect(8) reads a rectangle at offset 8, straight after the rectangle record's type and size
  // words.
  EXPECT_EQ(F.Record(1).Rect(8), (TRect{1, 2, 3, 4}));

  // A record whose size runs past the file ends the list: nothing after it
  // can be found, what came before stays.
  const size_t RectAt = 88;
  // The rectangle's size was 24, so its upper bytes are zero and the size becomes 65535, far past
  // the 132-byte file. Only the header is left.
  Bytes[RectAt + 4] = 0xFF;
  Bytes[RectAt + 5] = 0xFF;
  const TEMFFile Cut = TEMFFile::FromBytes(Bytes);
  EXPECT_EQ(Cut.RecordCount(), 1u);
  // So does a size that is no multiple of 4.
  Bytes[RectAt + 4] = 30;
  Bytes[RectAt + 5] = 0;
  EXPECT_EQ(TEMFFile::FromBytes(Bytes).RecordCount(), 1u);
}

// Pairs a record type with raw record bytes, so each decoder can be called on one record without a
// file. Every vector passed in is a local that outlives the call.
TEMFRecord View(uint32_t Type, const std::vector<uint8_t>& Bytes) { return {Type, Bytes}; }

TEST(EMFReader, CountsAndOffsetsStayInsideTheRecord) {
  // Each record claims more than it holds; every decoder must refuse it
  // with the record's own size in the message.
  const auto Poly = TEMFRecordBuilder(emr::POLYLINE16).Rect(0, 0, 0, 0).U32(0x40000000).U32(0).Finish();
  const auto PolyPoly =
      TEMFRecordBuilder(emr::POLYPOLYGON16).Rect(0, 0, 0, 0).U32(0xFFFFFFFF).U32(0xFFFFFFFF).U32(3).Finish();
  const auto PolyPolyMismatch =
      TEMFRecordBuilder(emr::POLYPOLYGON16).Rect(0, 0, 0, 0).U32(1).U32(1).U32(3).U32(0).Finish();
  auto Text = TEMFRecordBuilder(emr::EXTTEXTOUTW).Rect(0, 0, 0, 0).U32(1).F32(0).F32(0);
  // EXTTEXTOUTW of 76 bytes whose string offset is 0xFFFFFFF0. Two UTF-16 characters need 4 bytes
  // there, so the offset plus the length must not wrap back into the record.
  const auto TextBytes = Text.I32(0).I32(0).U32(2).U32(0xFFFFFFF0).U32(0).Rect(0, 0, 0, 0).U32(0).Finish();
  auto Dx = TEMFRecordBuilder(emr::EXTTEXTOUTW).Rect(0, 0, 0, 0).U32(1).F32(0).F32(0);
  // The single character sits at offset 76, right after the fixed fields, and padding makes the
  // record 80 bytes. The advance offset 0x7FFFFFFF is far past the end for its one 4-byte advance.
  const auto DxBytes = Dx.I32(0).I32(0).U32(1).U32(76).U32(0).Rect(0, 0, 0, 0).U32(0x7FFFFFFF).U16('A').Finish();
  auto Blit = TEMFRecordBuilder(emr::BITBLT);
  for (int I = 0; I < 23; ++I) Blit.U32(0);
  // 23 zero words after type and size make a 100-byte BITBLT, and the call below passes 0xFFFFFFFF
  // for both the bitmap header's offset and size.
  const auto BlitBytes = Blit.Finish();
  const auto Region = TEMFRecordBuilder(emr::EXTSELECTCLIPRGN).U32(48).U32(5).U32(32).U32(1).U32(0x10000000)
                          .U32(0).Rect(0, 0, 0, 0).Rect(0, 0, 1, 1).Finish();
  const auto Gradient =
      TEMFRecordBuilder(emr::GRADIENTFILL).Rect(0, 0, 0, 0).U32(0x10000000).U32(1).U32(0).Finish();
  const auto GradientIndex = TEMFRecordBuilder(emr::GRADIENTFILL).Rect(0, 0, 0, 0).U32(1).U32(1).U32(0)
                                 .I32(0).I32(0).U16(0).U16(0).U16(0).U16(0).U32(0).U32(5).Finish();
  // STRETCHDIBITS of 232 bytes whose header claims 8192 x 8192 pixels of 32
  // bits (256 MiB) and of run-length bits (4 bytes for 64 million pixels).
  const auto BigDib = [](uint32_t Compression, uint16_t BitCount, uint32_t Colors, uint32_t BitsSize) {
    TEMFRecordBuilder R(emr::STRETCHDIBITS);
    const uint32_t CbBmi = 40 + 4 * Colors;
    // The bitmap header lands at offset 80: 8 + 16 bounds + 16 for the four positions + 8 for the
    // source size + 12 for the three offset and size words + 12 for size, usage and raster
    // operation + 8 for the destination size.
    R.Rect(0, 0, 0, 0).I32(0).I32(0).I32(0).I32(0).I32(8192).I32(8192).U32(80).U32(CbBmi).U32(80 + CbBmi);
    R.U32(BitsSize).U32(0).U32(0xCC0020).I32(8192).I32(8192);
    R.U32(40).I32(8192).I32(8192).U16(1).U16(BitCount).U32(Compression).U32(0).U32(0).U32(0).U32(Colors).U32(0);
    // The palette and the pixel bytes are written as zeros, so the record really holds exactly
    // cbBmi + BitsSize bytes after offset 80.
    for (uint32_t I = 0; I < 4 * Colors + BitsSize; ++I) R.U8(0);
    return R.Finish();
  };
  // Dib32 has a 40-byte header with no palette and 112 bytes of bits, 232 bytes in all. DibRle has
  // one palette entry, so its header is 44 bytes and its bits start at 124.
  const auto Dib32 = BigDib(0, 32, 0, 112), DibRle = BigDib(1, 8, 1, 4);
  const auto Pen = TEMFRecordBuilder(emr::EXTCREATEPEN).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0).U32(1).U32(0)
                       .U32(0).U32(0).U32(0xFFFFFFFF).Finish();

  struct Case {
    std::string Name;
    std::function<void()> Read;
    std::string Expected;
  };
  // ReadCreatePen writes the pen's object index here; the lambda captures it by reference.
  uint32_t Index = 0;
  const std::vector<Case> Cases = {
      {"points", [&] { ReadPolyPoints(View(emr::POLYLINE16, Poly), true); },
       "EEMFRecordError: Record 87 of 32 bytes has no room for 4294967296 bytes at offset 28"},
      {"polygon counts", [&] { std::vector<uint32_t> C; ReadPolyPolyPoints(View(emr::POLYPOLYGON16, PolyPoly), true, C); },
       "EEMFRecordError: Record 91 of 36 bytes has no room for 17179869180 bytes at offset 32"},
      {"polygon sums", [&] { std::vector<uint32_t> C; ReadPolyPolyPoints(View(emr::POLYPOLYGON16, PolyPolyMismatch), true, C); },
       "EEMFRecordError: Record 91 counts 3 points in its polygons but holds 1"},
      {"string offset", [&] { ReadExtTextOut(View(emr::EXTTEXTOUTW, TextBytes)); },
       "EEMFRecordError: Record 84 of 76 bytes has no room for 4 bytes at offset 4294967280"},
      {"advances", [&] { ReadExtTextOut(View(emr::EXTTEXTOUTW, DxBytes)); },
       "EEMFRecordError: Record 84 of 80 bytes has no room for 4 bytes at offset 2147483647"},
      {"bitmap", [&] { ReadDib(View(emr::BITBLT, BlitBytes), 0xFFFFFFFF, 0xFFFFFFFF, 0, 0); },
       "EEMFRecordError: Record 76 of 100 bytes has no room for 4294967295 bytes at offset 4294967295"},
      {"region", [&] { ReadRegion(View(emr::EXTSELECTCLIPRGN, Region), 16, 48); },
       "EEMFRecordError: A region of 268435456 rectangles does not fit its 48 bytes"},
      {"gradient", [&] { ReadGradientFill(View(emr::GRADIENTFILL, Gradient)); },
       "EEMFRecordError: Record 118 of 36 bytes has no room for 4294967296 bytes at offset 36"},
      {"gradient index", [&] { ReadGradientFill(View(emr::GRADIENTFILL, GradientIndex)); },
       "EEMFRecordError: A gradient names vertex 5 of 1"},
      {"bitmap bigger than its bits", [&] { ReadDib(View(emr::STRETCHDIBITS, Dib32), 80, 40, 120, 112); },
       "EEMFRecordError: A bitmap in record 81 cannot be read: BMP size 8192 x 8192 needs 268435456 bytes of "
       "pixels, more than its 112 bytes of data can hold"},
      {"run lengths too short", [&] { ReadDib(View(emr::STRETCHDIBITS, DibRle), 80, 44, 124, 4); },
       "EEMFRecordError: A bitmap in record 81 cannot be read: BMP size 8192 x 8192 needs 67108864 bytes of "
       "pixels, more than its 4 bytes of data can hold"},
      {"pen dashes", [&] { ReadCreatePen(View(emr::EXTCREATEPEN, Pen), Index); },
       "EEMFRecordError: Record 95 of 52 bytes has no room for 17179869180 bytes at offset 52"},
  };
  for (const auto& C : Cases) EXPECT_EQ(ErrorOf(C.Read), C.Expected) << C.Name;
}

TEST(EMFReader, ShortFontRecordReadsWithTheRestZero) {
  // Height, width, escapement, then a face name cut after "Ar".
  const auto Bytes = TEMFRecordBuilder(emr::EXTCREATEFONTINDIRECTW).U32(3).I32(-20).I32(7).I32(900).I32(0)
                         .I32(700).U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U16('A').U16('r').Finish();
  uint32_t Index = 0;
  std::u16string Face;
  const TLogFont F = ReadCreateFont(View(emr::EXTCREATEFONTINDIRECTW, Bytes), Index, Face);
  EXPECT_EQ(Index, 3u);
  EXPECT_EQ(F.Height, -20);
  EXPECT_EQ(F.Width, 7);
  EXPECT_EQ(F.Escapement, 900);
  EXPECT_EQ(F.Weight, 700);
  EXPECT_EQ(F.Italic, 1);
  EXPECT_EQ(Face, u"Ar");
  // The face name comes back twice: as UTF-16 in Face and as a narrow string in the font.
  EXPECT_EQ(F.FaceName, "Ar");

  // Only the object index and the height. G must equal a default TLogFont apart from the height,
  // and Face, which held "Ar", must be empty afterwards, so the call replaces Face rather than
  // appending to it.
  const auto HeightOnly = TEMFRecordBuilder(emr::EXTCREATEFONTINDIRECTW).U32(2).I32(-12).Finish();
  const TLogFont G = ReadCreateFont(View(emr::EXTCREATEFONTINDIRECTW, HeightOnly), Index, Face);
  TLogFont Expected;
  Expected.Height = -12;
  EXPECT_EQ(G, Expected);
  EXPECT_EQ(Face, u"");
}

TEST(EMFReader, SmallTextOutLayout) {
  // Options decide whether a clipping rectangle comes first (not with
  // ETO_NO_RECT 0x100) and whether characters are bytes (ETO_SMALL_CHARS 0x200).
  struct Case {
    uint32_t Options;
    bool Rect, Wide;
  };
  for (const Case C : {Case{0, true, true}, Case{0x100, false, true}, Case{0x200, true, false},
                       Case{0x300, false, false}, Case{0x204, true, false}}) {
    TEMFRecordBuilder R(emr::SMALLTEXTOUT);
    // Reference 5,6, two characters, the options, graphics mode 1, and two scale floats.
    R.I32(5).I32(6).U32(2).U32(C.Options).U32(1).F32(0).F32(0);
    if (C.Rect) R.Rect(1, 2, 3, 4);
    if (C.Wide) {
      // 0x20AC is outside ASCII, so the wide case shows each 16-bit unit is kept whole and not
      // narrowed.
      R.U16(0x41).U16(0x20AC);
    } else {
      R.U8('h').U8('i');
    }
    const TEMRText T = ReadSmallTextOut(View(emr::SMALLTEXTOUT, R.Finish()));
    EXPECT_EQ(T.Reference, (TPoint{5, 6}));
    EXPECT_EQ(T.HasRect, C.Rect) << C.Options;
    if (C.Rect) {
      EXPECT_EQ(T.Rect, (TRect{1, 2, 3, 4}));
    }
    EXPECT_EQ(T.Chars, C.Wide ? std::u16string(u"A\u20AC") : std::u16string(u"hi")) << C.Options;
  }
}

TEST(EMFReader, ExtTextOutAdvancesWithAndWithoutVerticalOnes) {
  for (uint32_t Pdy : {0u, 0x2000u}) {
    TEMFRecordBuilder R(emr::EXTTEXTOUTW);
    // String at offset 76, right after the fixed fields, and advances at 80, after the two 2-byte
    // characters.
    R.Rect(0, 0, 0, 0).U32(1).F32(0).F32(0).I32(10).I32(20).U32(2).U32(76).U32(Pdy).Rect(0, 0, 9, 9).U32(80);
    R.U16('o').U16('k');
    if (Pdy) {
      // With 0x2000 set, the advances come in pairs, and the reader must keep every other value, 7
      // and 8, as Dx.
      R.I32(7).I32(100).I32(8).I32(100);
    } else {
      R.I32(7).I32(8);
    }
    const TEMRText T = ReadExtTextOut(View(emr::EXTTEXTOUTW, R.Finish()));
    EXPECT_EQ(T.Chars, u"ok");
    EXPECT_EQ(T.Dx, (std::vector<int32_t>{7, 8})) << Pdy;
    EXPECT_EQ(T.Reference, (TPoint{10, 20}));
  }
}

TEST(EMFReader, DrawingRecordTypes) {
  // Type numbers that must count as drawing records.
  for (uint32_t T : {2u, 8u, 15u, 41u, 54u, 62u, 71u, 76u, 81u, 83u, 84u, 108u, 114u, 118u}) {
    EXPECT_TRUE(IsDrawingRecordType(T)) << T;
  }
  // Type numbers on either side of those above, including 0 and 119, which is beyond the highest
  // one accepted; none may count as drawing.
  for (uint32_t T : {0u, 1u, 9u, 14u, 27u, 37u, 70u, 75u, 80u, 82u, 119u}) EXPECT_FALSE(IsDrawingRecordType(T)) << T;
}

}  // namespace
}  // namespace lumivox::test
