// Bitmap, sound, video and binary-data tags: body layouts, the JPEG marker
// convention, the alpha plane, stream-sound context, XML form and bad input.
#include "swf/media_tags.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "corpus.h"
#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Exercises reading, writing and XML round trips of the bitmap, sound, video and binary-data tags
// through the shared helpers ReadTag, TagBody, TagBodyInFile and ThroughXML. Most tests build a
// body, read it back and compare the bytes the file would get, so every quirk kept on read must
// also be reproduced on write. Table-driven tests use SCOPED_TRACE so that a failure names its
// row. Id7 is character id 7 in little-endian order, the prefix of each image body here; PNG and
// GIF are short signature headers that must pass through the JPEG convention untouched.
const TBytes Id7 = {0x07, 0x00};
const TBytes PNG = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0x0D, 'I', 'H', 'D', 'R'};
const TBytes GIF = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};

// ---------------------------------------------------------------- JPEG data convention

struct TJPEGReadCase {
  const char* Name;
  TBytes Part;
  TBytes Data;  // expected Data after reading
  // Verbatim marks parts the convention cannot rebuild, so Data keeps the exact bytes that were
  // read; with Auto the writer puts the markers back itself.
  TJPEGDataForm Form;
};

// Each row is a JPEG part as stored after any character id. With Auto the reader strips the FF D8
// … FF D9 wrapper, so the 8-byte complete stream leaves the 4 bytes FF DB 1 2. A leading FF D9 FF
// D8 error header is dropped, and the stream after it is kept whole.
const TJPEGReadCase JPEGReadCases[] = {
    {"error header then stream", {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 0xFF, 0xDB, 1, 0xFF, 0xD9},
     {0xFF, 0xD8, 0xFF, 0xDB, 1, 0xFF, 0xD9}, TJPEGDataForm::Auto},
    {"complete stream", {0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 0xFF, 0xD9}, {0xFF, 0xDB, 1, 2}, TJPEGDataForm::Auto},
    {"empty", {}, {}, TJPEGDataForm::Auto},
    {"PNG", PNG, PNG, TJPEGDataForm::Auto},
    {"GIF", GIF, GIF, TJPEGDataForm::Auto},
    // The convention cannot give these back, so they are kept as they stand.
    {"no end marker", {0xFF, 0xD8, 0xFF, 0xDB, 1, 2}, {0xFF, 0xD8, 0xFF, 0xDB, 1, 2}, TJPEGDataForm::Verbatim},
    {"start marker twice", {0xFF, 0xD8, 0xFF, 0xD8, 1, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD8, 1, 0xFF, 0xD9},
     TJPEGDataForm::Verbatim},
    {"markers only", {0xFF, 0xD8, 0xFF, 0xD9}, {0xFF, 0xD8, 0xFF, 0xD9}, TJPEGDataForm::Verbatim},
    {"error header without stream", {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xDB, 1}, {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xDB, 1},
     TJPEGDataForm::Verbatim},
    {"no marker at all", {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, TJPEGDataForm::Verbatim},
};

TEST(JPEGData, ReadKeepsEveryPartAndWritesItBack) {
  for (const TJPEGReadCase& C : JPEGReadCases) {
    SCOPED_TRACE(C.Name);
    // Tags 6 and 21 prefix the part with the character id, while tag 8 has no id, so its body is
    // the part alone.
    for (uint16_t Id : {6, 21, 8}) {
      TBytes B = Id == 8 ? C.Part : Concat({Id7, C.Part});
      TSWFObjectPtr Tag = ReadTag(Id, B);
      auto& D = As<TSWFDataObject>(Tag);
      EXPECT_EQ(D.Data, C.Data) << "tag " << Id;
      // DefineBits and JPEGTables keep the form on different types, so the cast depends on the id.
      TJPEGDataForm Form = Id == 8 ? As<TSWFJPEGTables>(Tag).JPEGForm : As<TSWFDefineBits>(Tag).JPEGForm;
      EXPECT_EQ(Form, C.Form) << "tag " << Id;
      // Whatever the form, writing must give back the exact bytes read, both directly and after a
      // trip through XML with the data kept inline.
      EXPECT_EQ(TagBodyInFile(*Tag), B) << "tag " << Id;
      TSWFObjectPtr Back = ThroughXML(*Tag, {}, InlineDataSettings());
      EXPECT_EQ(TagBodyInFile(*Back), B) << "tag " << Id << " through XML";
    }
  }
}

struct TJPEGWriteCase {
  const char* Name;
  TBytes Data;
  TBytes Part;
};

// The reverse of reading: Data that already starts with FF D8 and ends with FF D9 gets the FF D9
// FF D8 header in front, so 5 bytes become 9. Bare content is wrapped in the two markers, and PNG
// and empty data are written as they are.
const TJPEGWriteCase JPEGWriteCases[] = {
    {"complete stream gets the error header",
     {0xFF, 0xD8, 1, 0xFF, 0xD9},
     {0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8, 1, 0xFF, 0xD9}},
    {"content gets its markers", {0xFF, 0xDB, 1}, {0xFF, 0xD8, 0xFF, 0xDB, 1, 0xFF, 0xD9}},
    {"PNG unchanged", PNG, PNG},
    {"nothing for no data", {}, {}},
};

TEST(JPEGData, WriteAppliesTheConvention) {
  for (const TJPEGWriteCase& C : JPEGWriteCases) {
    SCOPED_TRACE(C.Name);
    TSWFDefineBitsJPEG2 Tag;
    Tag.CharacterId = 7;
    Tag.Data = C.Data;
    EXPECT_EQ(TagBody(Tag), Concat({Id7, C.Part}));
  }
}

TEST(JPEGData, HandlerWritesTheWholePart) {
  TSWFDefineBits Tag;
  Tag.CharacterId = 7;
  // A write handler stands in for Data and gets no markers around its output; WriteWord stores
  // 0xD8FF low byte first, giving FF D8.
  Tag.OnDataWrite = [](TSWFDataObject&, TBitsEngine& BE) { BE.WriteWord(0xD8FF); };
  EXPECT_EQ(TagBody(Tag), (TBytes{7, 0, 0xFF, 0xD8}));
}

struct TBadBodyCase {
  const char* Name;
  uint16_t Id;
  TBytes Body;
  const char* Message;  // part of the raw tag's label
};

// Bodies too short or inconsistent to parse. In the JPEG3 rows the four bytes after the id are the
// alpha offset: 2 leaves only FF D8, 5 points one byte past the 4 bytes left, and FF FF FF FF lies
// far past them. The StartSound row sets flag 0x08, so its count byte of 200 promises more
// envelope points than remain.
const TBadBodyCase BadBodies[] = {
    {"DefineBits part of 2 bytes", 6, {7, 0, 0xFF, 0xD8}, "shorter than its markers"},
    {"DefineBitsJPEG2 part of 3 bytes", 21, {7, 0, 0xFF, 0xD8, 0xFF}, "shorter than its markers"},
    {"JPEGTables of 1 byte", 8, {0xFF}, "shorter than its markers"},
    {"JPEG3 part of 2 bytes", 35, {7, 0, 2, 0, 0, 0, 0xFF, 0xD8, 0xAA}, "shorter than its markers"},
    {"JPEG3 alpha offset one past the body", 35, {7, 0, 5, 0, 0, 0, 0xFF, 0xD8, 1, 0xFF}, "past the end"},
    {"JPEG3 huge alpha offset", 35, {7, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xD8, 0xFF, 0xD9}, "past the end"},
    {"JPEG3 cut inside the offset", 35, {7, 0, 5, 0}, "end of data"},
    {"StartSound envelope count past the body", 15, {1, 0, 0x08, 200, 0, 0, 0, 0}, "past the end"},
    {"lossless cut before the height", 20, {1, 0, 5, 16, 0}, "end of data"},
    {"StartSound2 name without terminator", 89, {'a', 'b'}, "Unterminated"},
};

// A body that fails to parse is kept as a raw tag whose label carries the reason, and writing it
// gives back the original bytes unchanged.
TEST(MediaBadInput, BecomesRawTagWithTheReason) {
  for (const TBadBodyCase& C : BadBodies) {
    SCOPED_TRACE(C.Name);
    TSWFObjectPtr Tag = ReadTag(C.Id, C.Body);
    EXPECT_NE(RawLabel(*Tag).find(C.Message), std::string::npos) << RawLabel(*Tag);
    EXPECT_EQ(TagBodyInFile(*Tag), C.Body);
  }
}

// ---------------------------------------------------------------- JPEG3 and its alpha plane

TEST(DefineBitsJPEG3, OffsetCountsTheJPEGPartAndAlphaIsTheRest) {
  TSWFDefineBitsJPEG3 Tag;
  Tag.CharacterId = 7;
  Tag.Data = {0xFF, 0xDB, 1, 2};  // written with markers: 8 bytes
  Tag.AlphaData = {0x78, 0x9C, 3};
  // The 8 in the body is the written length of the JPEG part, 4 bytes of Data plus FF D8 and FF
  // D9. The alpha bytes have no length of their own: they are whatever lies past that offset.
  TBytes B = TagBody(Tag);
  EXPECT_EQ(B, (TBytes{7, 0, 8, 0, 0, 0, 0xFF, 0xD8, 0xFF, 0xDB, 1, 2, 0xFF, 0xD9, 0x78, 0x9C, 3}));
  TSWFObjectPtr Back = ReadTag(35, B);
  auto& J = As<TSWFDefineBitsJPEG3>(Back);
  EXPECT_EQ(J.Data, Tag.Data);
  EXPECT_EQ(J.AlphaData, Tag.AlphaData);
  // Data read from a body is owned by the tag, unlike a freshly built VideoFrame further down.
  EXPECT_TRUE(J.OwnsData);
  EXPECT_TRUE(J.OwnsAlphaData);
}

TEST(DefineBitsJPEG3, HandlersWriteBothParts) {
  TSWFDefineBitsJPEG3 Tag;
  Tag.CharacterId = 1;
  Tag.OnDataWrite = [](TSWFDataObject&, TBitsEngine& BE) { BE.WriteBuffer("abcde", 5); };
  Tag.OnAlphaDataWrite = [](TSWFDataObject&, TBitsEngine& BE) { BE.WriteByte('Z'); };
  // The offset 5 counts what OnDataWrite produced rather than Data, and the alpha handler's byte
  // follows it directly.
  EXPECT_EQ(TagBody(Tag), (TBytes{1, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 'Z'}));
}

TEST(DefineBitsJPEG3, PNGWithoutAlphaSurvivesRewriteAndXML) {
  // The offset equals the PNG length, so no alpha remains; the PNG carries no JPEG markers and
  // must be stored and rewritten without gaining any.
  TBytes B = Concat({Id7, {static_cast<uint8_t>(PNG.size()), 0, 0, 0}, PNG});
  TSWFObjectPtr Tag = ReadTag(35, B);
  EXPECT_EQ(As<TSWFDefineBitsJPEG3>(Tag).Data, PNG);
  EXPECT_EQ(TagBodyInFile(*Tag), B);
  TSWFObjectPtr Back = ThroughXML(*Tag, {}, InlineDataSettings());
  EXPECT_EQ(As<TSWFDefineBitsJPEG3>(Back).Data, PNG);
  EXPECT_EQ(TagBodyInFile(*Back), B);
}

class MediaXMLFiles : public ::testing::Test {
protected:
  // Each test gets its own folder, named from the run's random seed and the test name, and both
  // the base and the data folder point there so that written files land inside it.
  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("lumivox-media-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
    Settings.BaseFolder = Dir.string();
    Settings.DataFolder = Dir.string();
  }
  // Removes the folder together with every data file the test wrote.
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::filesystem::path Dir;
  TXMLReadWriteSettings Settings;
};

TEST_F(MediaXMLFiles, JPEG3DataFileHoldsJPEGThenAlpha) {
  TSWFDefineBitsJPEG3 Tag;
  Tag.CharacterId = 3;
  Tag.Data = {1, 2, 3, 4, 5};
  Tag.AlphaData = {9, 8};
  pugi::xml_document Doc;
  TXMLNode Root = Doc.append_child("SWF");
  // With external data the bytes go to a file, and the Alpha attribute holds the alpha length, 2
  // here. That length is what lets the reader split the single 7-byte image0.dat back into 5 bytes
  // of Data and 2 of AlphaData.
  TXMLNode E = WriteTagToXML(Root, Tag, Settings);
  EXPECT_EQ(std::string(E.attribute("Alpha").value()), "2");
  EXPECT_EQ(ReadWholeFile((Dir / "image0.dat").string()), (TBytes{1, 2, 3, 4, 5, 9, 8}));
  TSWFObjectPtr Back = ReadTagFromXML(E, Settings, {});
  EXPECT_EQ(As<TSWFDefineBitsJPEG3>(Back).Data, Tag.Data);
  EXPECT_EQ(As<TSWFDefineBitsJPEG3>(Back).AlphaData, Tag.AlphaData);
}

TEST_F(MediaXMLFiles, MissingDataFileLeavesTheDataEmpty) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("DefineSound");
  // A DefineSound element whose File names a data file that does not exist; reading still
  // succeeds, leaving Data empty while the other attributes are taken.
  for (auto [Name, Value] : {std::pair{"ID", "1"}, {"SoundFormat", "1"}, {"SoundRate", "2"}, {"SoundSize", "true"},
                             {"SoundType", "false"}, {"SampleCount", "10"}, {"File", "nothere.dat"}}) {
    E.append_attribute(Name) = Value;
  }
  TSWFObjectPtr Tag = ReadTagFromXML(E, Settings, {});
  EXPECT_TRUE(As<TSWFDefineSound>(Tag).Data.empty());
  EXPECT_EQ(As<TSWFDefineSound>(Tag).SoundSampleCount, 10u);
}

// ---------------------------------------------------------------- lossless bitmaps

TEST(DefineBitsLossless, ColourTableSizeOnlyForFormat3) {
  TSWFDefineBitsLossless Tag;
  Tag.CharacterId = 2;
  Tag.BitmapWidth = 16;
  Tag.BitmapHeight = 8;
  Tag.BitmapColorTableSize = 0xAB;
  Tag.Data = {0x78, 0x9C};
  // The colour-table-size byte sits between the height and the data only when BitmapFormat is 3;
  // with format 5 the stored 0xAB is not written at all.
  Tag.BitmapFormat = 5;
  EXPECT_EQ(TagBody(Tag), (TBytes{2, 0, 5, 16, 0, 8, 0, 0x78, 0x9C}));
  Tag.BitmapFormat = 3;
  EXPECT_EQ(TagBody(Tag), (TBytes{2, 0, 3, 16, 0, 8, 0, 0xAB, 0x78, 0x9C}));
}

struct TFormatNameCase {
  uint16_t Id;
  uint8_t Format;
  const char* Name;
};

// Lossless2 names format 4 too, and an unnamed format is written as its
// number, so every format reads back as itself.
const TFormatNameCase FormatNames[] = {
    {20, 3, "8bit"}, {20, 4, "15bit"}, {20, 5, "24bit"}, {20, 7, "7"},
    {36, 3, "8bit"}, {36, 4, "15bit"}, {36, 5, "32bit"}, {36, 1, "1"},
};

TEST(DefineBitsLossless, FormatNamesInXML) {
  for (const TFormatNameCase& C : FormatNames) {
    SCOPED_TRACE(std::to_string(C.Id) + "/" + std::to_string(C.Format));
    TSWFObjectPtr Tag = CreateTagObject(C.Id);
    auto& L = As<TSWFDefineBitsLossless>(Tag);
    L.BitmapFormat = C.Format;
    L.BitmapColorTableSize = 15;
    L.Data = {1, 2, 3};
    pugi::xml_document Doc;
    TXMLReadWriteSettings S;
    // ExternalKinds 0 keeps the data inside the element, here as the hex text 010203.
    S.ExternalKinds = 0;
    TXMLNode E = WriteTagToXML(Doc, *Tag, S);
    EXPECT_STREQ(E.attribute("BitmapFormat").value(), C.Name);
    EXPECT_STREQ(E.child("Data").text().get(), "010203");
    TSWFObjectPtr Back = ReadTagFromXML(E, S, {});
    // Named and numbered formats must both read back as the same format, so the rewritten body
    // matches the original.
    EXPECT_EQ(TagBody(*Back), TagBody(*Tag));
  }
}

TEST(DefineBitsLossless, UnknownFormatTextReadsAsTwo) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("DefineBitsLossless");
  E.append_attribute("ID") = 1;
  E.append_attribute("Width") = 1;
  E.append_attribute("Height") = 1;
  // An unrecognised format name does not fail; BitmapFormat falls back to 2.
  E.append_attribute("BitmapFormat") = "deep";
  TXMLReadWriteSettings S;
  TSWFObjectPtr Tag = ReadTagFromXML(E, S, {});
  EXPECT_EQ(As<TSWFDefineBitsLossless>(Tag).BitmapFormat, 2);
}

// ---------------------------------------------------------------- sound

TEST(StartSound, EnvelopeFlagFollowsTheList) {
  TSWFStartSound Tag;
  Tag.SoundId = 4;
  Tag.HasEnvelope = true;
  // Writing clears a HasEnvelope that was set on an empty point list, so the flags byte is 0x00
  // and the body is just the id and the flags.
  EXPECT_EQ(TagBody(Tag), (TBytes{4, 0, 0x00}));
  EXPECT_FALSE(Tag.HasEnvelope);
  TSWFObjectPtr Back = ReadTag(15, TagBody(Tag));
  EXPECT_FALSE(As<TSWFStartSound>(Back).HasEnvelope);
  Tag.SetLoopCount(3);
  // A loop count of 0 clears HasLoops again, so the loop field is dropped and the body stays 3
  // bytes.
  Tag.SetLoopCount(0);
  EXPECT_FALSE(Tag.HasLoops);
  EXPECT_EQ(TagBody(Tag).size(), 3u);
}

TEST(StartSound, FullSoundInfoRoundTrips) {
  TSWFStartSound Tag;
  Tag.SoundId = 0x0102;
  Tag.SyncStop = true;
  Tag.SetInPoint(0x11223344);
  Tag.SetOutPoint(5);
  Tag.SetLoopCount(2);
  Tag.SoundEnvelopes = {{1, 100, 2}, {0x8000, 0xFFFFFFFF, 0}};
  TBytes B = TagBody(Tag);
  // Flags 0x2F combine SyncStop 0x20, envelope 0x08, loops 0x04, out point 0x02 and in point 0x01.
  // Each envelope point writes its second initializer as four bytes, then its first and third as
  // two bytes each: {1, 100, 2} gives 100,0,0,0, 1,0, 2,0.
  EXPECT_EQ(B, (TBytes{0x02, 0x01, 0x2F, 0x44, 0x33, 0x22, 0x11, 5, 0, 0, 0, 2, 0, 2,
                       100, 0, 0, 0, 1, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x80, 0, 0}));
  TSWFObjectPtr Back = ReadTag(15, B);
  auto& S = As<TSWFStartSound>(Back);
  EXPECT_EQ(S.SoundEnvelopes, Tag.SoundEnvelopes);
  EXPECT_EQ(S.InPoint, 0x11223344u);
  EXPECT_EQ(TagBody(*ThroughXML(S, {}, InlineDataSettings())), B);
  // A clone must write the same body as the tag it was copied from.
  TSWFObjectPtr Copy = CloneTag(S);
  EXPECT_EQ(TagBody(*Copy), B);
}

TEST(StartSound, InPointZeroInFileClearsItsFlag) {
  // Flag 0x01 announces an in point, but a value of 0 is treated as absent: HasInPoint is cleared
  // and the rewritten body drops both the flag and the field.
  TSWFObjectPtr Tag = ReadTag(15, {1, 0, 0x01, 0, 0, 0, 0});
  EXPECT_FALSE(As<TSWFStartSound>(Tag).HasInPoint);
  EXPECT_EQ(TagBodyInFile(*Tag), (TBytes{1, 0, 0x00}));
}

TEST(StartSound, MoreThan255EnvelopePointsCannotBeWritten) {
  TSWFStartSound Tag;
  Tag.SoundEnvelopes.resize(256);
  // The envelope count is a single byte, so 256 points make TagBody throw ELumivoxError with this
  // message.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(Tag); }), "A sound envelope holds at most 255 points"));
}

TEST(StartSound2, ClassNameInsteadOfId) {
  TSWFStartSound2 Tag;
  Tag.SoundClassName = "Beep";
  Tag.SyncNoMultiple = true;
  TBytes B = TagBody(Tag);
  // The class name is written zero-terminated in place of the 2-byte sound id, and SyncNoMultiple
  // alone gives flags 0x10.
  EXPECT_EQ(B, (TBytes{'B', 'e', 'e', 'p', 0, 0x10}));
  TSWFObjectPtr Back = ThroughXML(*ReadTag(89, B), {}, InlineDataSettings());
  EXPECT_EQ(As<TSWFStartSound2>(Back).SoundClassName, "Beep");
  EXPECT_EQ(TagBody(*Back), B);
}

struct TStreamHeadCase {
  const char* Name;
  TBytes Body;
  uint8_t PlaybackRate, Compression, StreamRate;
  bool StreamSize, StreamType;
  uint16_t SampleCount;
  bool HasLatency;
  int32_t Latency;
};

// A body is the playback byte, the stream byte and a two-byte sample count, plus a two-byte
// latency for MP3. The playback rate is the byte shifted right by two, so 0x5A gives 0x16 and 0x0F
// gives 3. In the stream byte the top four bits are the compression: 0x2A gives compression 2,
// rate 2 and the 16-bit size bit.
const TStreamHeadCase StreamHeads[] = {
    {"ADPCM 5.5 kHz mono", {0x00, 0x10, 0x10, 0x00}, 0, 1, 0, false, false, 16, false, 0},
    {"raw 44 kHz 16-bit stereo", {0x0F, 0x0F, 0x00, 0x10}, 3, 0, 3, true, true, 0x1000, false, 0},
    {"MP3 22 kHz with latency", {0x0A, 0x2A, 0x40, 0x02, 0xFF, 0xFF}, 2, 2, 2, true, false, 0x240, true, 0xFFFF},
    // An MP3 head without its latency field comes back without it.
    {"MP3 without latency", {0x0A, 0x2A, 0x40, 0x02}, 2, 2, 2, true, false, 0x240, false, 0},
    // Reserved bits set in the playback byte are kept as part of the rate.
    {"reserved playback bits", {0x5A, 0x66, 0x01, 0x00}, 0x16, 6, 1, true, false, 1, false, 0},
};

TEST(SoundStreamHead, RatesAndFormats) {
  for (const TStreamHeadCase& C : StreamHeads) {
    SCOPED_TRACE(C.Name);
    // Ids 18 and 45 share one layout, and both are read as TSWFSoundStreamHead.
    for (uint16_t Id : {18, 45}) {
      TSWFObjectPtr Tag = ReadTag(Id, C.Body);
      auto& H = As<TSWFSoundStreamHead>(Tag);
      EXPECT_EQ(H.PlaybackSoundRate, C.PlaybackRate);
      EXPECT_EQ(H.StreamSoundCompression, C.Compression);
      EXPECT_EQ(H.StreamSoundRate, C.StreamRate);
      EXPECT_EQ(H.StreamSoundSize, C.StreamSize);
      EXPECT_EQ(H.StreamSoundType, C.StreamType);
      EXPECT_EQ(H.StreamSoundSampleCount, C.SampleCount);
      EXPECT_EQ(H.HasLatencySeek, C.HasLatency);
      EXPECT_EQ(H.LatencySeek, C.Latency);
      EXPECT_EQ(TagBodyInFile(H), C.Body);
      EXPECT_EQ(TagBodyInFile(*ThroughXML(H, {}, InlineDataSettings())), C.Body);
    }
  }
}

TEST(SoundStreamHead, NewMP3HeadWritesLatency) {
  TSWFSoundStreamHead2 Tag;
  Tag.StreamSoundCompression = 2;
  Tag.LatencySeek = 1152;
  // A new head with compression 2 writes the latency without HasLatencySeek being set. 1152 is
  // 0x0480, stored as 80 04 after the stream byte 0x20, which is compression 2 in the top four
  // bits.
  EXPECT_EQ(TagBody(Tag), (TBytes{0x00, 0x20, 0x00, 0x00, 0x80, 0x04}));
}

struct TMinVersionCase {
  const char* Name;
  uint16_t Id;
  uint8_t Code;  // sound format, stream compression or video codec
  int Version;
};

// Each row sets one code on a fresh tag and names the version MinVersion must report. Code 2 needs
// 4 for DefineSound and for both heads, and Head2 needs 3 even with code 0.
const TMinVersionCase MinVersions[] = {
    {"DefineSound ADPCM", 14, 1, 1}, {"DefineSound MP3", 14, 2, 4},    {"DefineSound LE", 14, 3, 4},
    {"DefineSound 4", 14, 4, 1},     {"DefineSound Nelly", 14, 6, 6},  {"Head ADPCM", 18, 1, 1},
    {"Head MP3", 18, 2, 4},          {"Head2 raw", 45, 0, 3},          {"Head2 MP3", 45, 2, 4},
    {"Head2 Nelly", 45, 6, 6},       {"Video H.263", 60, 2, 6},        {"Video screen", 60, 3, 7},
};

TEST(MediaTags, MinVersionByCode) {
  for (const TMinVersionCase& C : MinVersions) {
    SCOPED_TRACE(C.Name);
    TSWFObjectPtr Tag = CreateTagObject(C.Id);
    // Only the cast that matches the created tag succeeds, so exactly one field is set per row.
    if (auto* S = dynamic_cast<TSWFDefineSound*>(Tag.get())) S->SoundFormat = C.Code;
    if (auto* H = dynamic_cast<TSWFSoundStreamHead*>(Tag.get())) H->StreamSoundCompression = C.Code;
    if (auto* V = dynamic_cast<TSWFDefineVideoStream*>(Tag.get())) V->CodecId = C.Code;
    EXPECT_EQ(Tag->MinVersion(), C.Version);
  }
}

TEST(DefineSound, SeekSamplesOnlyForMP3) {
  TSWFDefineSound Tag;
  Tag.SoundId = 1;
  Tag.SoundFormat = 2;
  Tag.SoundRate = 3;
  Tag.SoundSize = true;
  Tag.SoundSampleCount = 1000;
  Tag.SeekSamples = 0x0102;
  Tag.Data = {0xAA};
  TBytes B = TagBody(Tag);
  // 0x2E packs format 2 << 4, rate 3 << 2 and size 1 << 1. Then comes the sample count 1000 as E8
  // 03 00 00 and, for format 2 only, SeekSamples 0x0102 as 02 01 before the data.
  EXPECT_EQ(B, (TBytes{1, 0, 0x2E, 0xE8, 0x03, 0, 0, 0x02, 0x01, 0xAA}));
  EXPECT_EQ(TagBodyInFile(*ReadTag(14, B)), B);
  EXPECT_EQ(TagBody(*ThroughXML(Tag, {}, InlineDataSettings())), B);
  Tag.SoundFormat = 1;
  // Format 1 drops the 2-byte seek field: 2 + 1 + 4 + 1 = 8 bytes.
  EXPECT_EQ(TagBody(Tag).size(), 8u);
}

// A block carries no compression of its own; the reader takes it from the head parsed before it in
// the same file.
TEST(SoundStreamBlock, TakesCompressionFromTheHeadBeforeIt) {
  for (uint8_t Compression : {2, 1}) {
    SCOPED_TRACE(int(Compression));
    TSWFSoundStreamHead2 Head;
    Head.StreamSoundCompression = Compression;
    TSWFSoundStreamBlock Block;
    Block.Data = {1, 2, 3, 4, 5};  // written without the MP3 fields
    // The trailing 0x40 0x00 is a tag header with code 1 and length 0, and 0x00 0x00 ends the tag
    // list, which makes four tags in all.
    TBytes File = MakeSWFFile(Concat({TagBytes(Head), TagBytes(Block), {0x40, 0x00, 0x00, 0x00}}));
    TSWFStreamReader R;
    R.LoadFromBytes(TBytes(File));
    R.ParseTags(true, false);
    ASSERT_EQ(R.TagList.size(), 4u);
    auto* B = dynamic_cast<TSWFSoundStreamBlock*>(R.TagList[1]->Obj);
    ASSERT_NE(B, nullptr);
    EXPECT_EQ(B->StreamSoundCompression, Compression);
    // With compression 2 the first four data bytes are read as SampleCount 0x0201 and SeekSamples
    // 0x0403, leaving only byte 5 as Data; with other compressions all five bytes stay in Data.
    if (Compression == 2) {
      EXPECT_EQ(B->SampleCount, 0x0201);
      EXPECT_EQ(B->SeekSamples, 0x0403);
      EXPECT_EQ(B->Data, (TBytes{5}));
    } else {
      EXPECT_EQ(B->Data, Block.Data);
    }
    // The whole file must come back byte for byte, both after rebuilding the body and after a trip
    // through XML with inline data, so the split fields must be put back where they were.
    R.BuildBodyStream();
    EXPECT_EQ(test::SaveUncompressed(R), File);
    pugi::xml_document Doc;
    R.XMLSettings.ExternalKinds = 0;
    R.SaveToXML(Doc);
    TSWFStreamReader Back;
    ASSERT_TRUE(Back.LoadFromXML(Doc, true));
    Back.BuildBodyStream();
    EXPECT_EQ(test::SaveUncompressed(Back), File);
  }
}

// ---------------------------------------------------------------- video and binary data

TEST(DefineVideoStream, FlagByteKeepsAllDeblockingBits) {
  // Stream id 5, 100 frames, width 0x140, height 240, flag byte 0x19 and codec 3. The flag byte
  // splits into reserved 0x19 >> 4 = 1, deblocking (0x19 >> 1) & 7 = 4 and smoothing bit 1, and
  // all three must be written back.
  TBytes B = {5, 0, 100, 0, 0x40, 1, 0xF0, 0, 0x19, 3};
  TSWFObjectPtr Tag = ReadTag(60, B);
  auto& V = As<TSWFDefineVideoStream>(Tag);
  EXPECT_EQ(V.VideoFlagsDeblocking, 4);
  EXPECT_TRUE(V.VideoFlagsSmoothing);
  EXPECT_EQ(V.VideoFlagsReserved, 1);
  EXPECT_EQ(V.Width, 0x140);
  EXPECT_EQ(TagBodyInFile(V), B);
  EXPECT_EQ(TagBodyInFile(*ThroughXML(V, {}, InlineDataSettings())), B);
  TSWFDefineVideoStream New;
  New.VideoFlagsDeblocking = 2;
  // Deblocking 2 is shifted left by one into the flag byte at offset 8, giving 0x04.
  EXPECT_EQ(TagBody(New)[8], 0x04);
}

TEST(VideoFrame, StartsWithoutOwningAndReadsItsData) {
  TSWFVideoFrame Frame;
  // A new frame owns no data; reading a body sets OwnsData.
  EXPECT_FALSE(Frame.OwnsData);
  TBytes B = {5, 0, 9, 0, 0xDE, 0xAD};
  TSWFObjectPtr Tag = ReadTag(61, B);
  auto& F = As<TSWFVideoFrame>(Tag);
  EXPECT_EQ(F.StreamId, 5);
  EXPECT_EQ(F.FrameNum, 9);
  EXPECT_TRUE(F.OwnsData);
  EXPECT_EQ(TagBodyInFile(*ThroughXML(F, {}, InlineDataSettings())), B);
}

TEST(DefineBinaryData, XMLCarriesIdAndEmptyData) {
  TSWFDefineBinaryData Tag;
  Tag.CharacterId = 12;
  TBytes B = TagBody(Tag);
  EXPECT_EQ(B, (TBytes{12, 0, 0, 0, 0, 0}));
  TXMLReadWriteSettings S;
  S.ExternalKinds = 0;
  pugi::xml_document Doc;
  TXMLNode E = WriteTagToXML(Doc, Tag, S);
  EXPECT_STREQ(E.attribute("ID").value(), "12");
  TSWFObjectPtr Back = ReadTagFromXML(E, S, {});
  EXPECT_EQ(As<TSWFDefineBinaryData>(Back).CharacterId, 12);
  // A new tag writes the four bytes after the id as 0, but a nonzero value read from a file, 1
  // here, must survive the XML trip.
  TBytes WithData = {12, 0, 1, 0, 0, 0, 'x', 'y'};
  EXPECT_EQ(TagBodyInFile(*ThroughXML(*ReadTag(87, WithData), {}, InlineDataSettings())), WithData);
}

// ---------------------------------------------------------------- character ids and copies

TEST(MediaTags, DefinedAndReferencedIds) {
  struct TCase {
    uint16_t Id;
    TBytes Body;
    std::vector<uint16_t> Defined, Referenced;
  };
  // Each body is just long enough to parse. The image, sound, video and binary-data tags define id
  // 7, StartSound and VideoFrame only reference it, and StartSound2 and tag 19 carry no id.
  const TCase Cases[] = {
      {6, {7, 0}, {7}, {}},
      {21, {7, 0}, {7}, {}},
      {35, {7, 0, 0, 0, 0, 0}, {7}, {}},
      {20, {7, 0, 5, 1, 0, 1, 0}, {7}, {}},
      {36, {7, 0, 5, 1, 0, 1, 0}, {7}, {}},
      {14, {7, 0, 0x10, 0, 0, 0, 0}, {7}, {}},
      {60, {7, 0, 0, 0, 0, 0, 0, 0, 0, 2}, {7}, {}},
      {87, {7, 0, 0, 0, 0, 0}, {7}, {}},
      {15, {7, 0, 0}, {}, {7}},
      {61, {7, 0, 1, 0}, {}, {7}},
      {89, {'s', 0, 0}, {}, {}},
      {19, {1}, {}, {}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Id);
    TSWFObjectPtr Tag = ReadTag(C.Id, C.Body);
    // A raw label would mean the body failed to parse, which would make the id lists meaningless.
    ASSERT_TRUE(RawLabel(*Tag).empty()) << RawLabel(*Tag);
    std::vector<uint16_t> Defined, Referenced;
    Tag->VisitDefinedIds([&](uint16_t& V) { Defined.push_back(V); });
    // Referenced ids are handed out by reference, so assigning 99 changes the field inside the tag
    // itself.
    Tag->VisitReferencedIds([&](uint16_t& V) {
      Referenced.push_back(V);
      V = 99;
    });
    EXPECT_EQ(Defined, C.Defined);
    EXPECT_EQ(Referenced, C.Referenced);
    if (!C.Referenced.empty()) {
      EXPECT_EQ(TagBodyInFile(*Tag)[0], 99);  // the visitor can renumber
    }
  }
}

TEST(MediaTags, CloneCopiesDataOrHandler) {
  TSWFDefineBitsJPEG3 Tag;
  Tag.CharacterId = 3;
  Tag.Data = {0xFF, 0xDB};
  Tag.AlphaData = {1, 2};
  TSWFObjectPtr Copy = CloneTag(Tag);
  // A clone holding data must write the same body as its source.
  EXPECT_EQ(TagBody(*Copy), TagBody(Tag));
  TSWFDefineSound Sound;
  int Calls = 0;
  Sound.OnDataWrite = [&](TSWFDataObject&, TBitsEngine& BE) {
    ++Calls;
    BE.WriteByte(1);
  };
  // The clone keeps the write handler; only the copy is written, so Calls counts exactly that one
  // write.
  TSWFObjectPtr SoundCopy = CloneTag(Sound);
  TagBody(*SoundCopy);
  EXPECT_EQ(Calls, 1);
}

}  // namespace
}  // namespace lumivox::test
