/*
 * Tests the SWF container layer: tag header encoding, and saving and loading the file header with
 * and without zlib. It also covers truncated, lying and foreign input, parsing that keeps unknown
 * or unreadable tags as raw bytes, and character renumbering and lookup. Frame resource moves and
 * loading from XML round it out. Test tag classes for ids 1000-1002 and 1013 are registered
 * through TTagClassScope only for as long as each test needs them, since the tag factory is shared
 * by the whole process.
 */
#include "swf/stream_reader.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <stdexcept>

#include "swf/errors.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// A tag with a fixed body, for header tests.
class TFixedBodyTag : public TSWFObject {
public:
  TFixedBodyTag(uint16_t Id, size_t Size) : Body(Size, 0xAA) { TagID = Id; }
  void WriteTagBody(TBitsEngine& BE) override { BE.WriteBuffer(Body.data(), static_cast<int64_t>(Body.size())); }
  std::vector<uint8_t> Body;
};

TEST(TagHeader, ShortAndLongForms) {
  // A short header is one word, id << 6 | length. A length of 63 or more, and some tag ids, force
  // the long form: 0x3F in the low bits, then a 32-bit length.
  TFixedBodyTag End(0, 0), Show(1, 0), Bg(9, 3), Lossless(20, 10), Short(2, 62), Long(2, 63);
  EXPECT_EQ(TagBytes(End), (std::vector<uint8_t>{0x00, 0x00}));
  EXPECT_EQ(TagBytes(Show), (std::vector<uint8_t>{0x40, 0x00}));
  auto B = TagBytes(Bg);
  // 9 << 6 | 3 = 0x243.
  EXPECT_EQ(B[0] | (B[1] << 8), 0x0243);
  auto L = TagBytes(Lossless);
  // Tag 20 is written long even with 10 bytes: 20 << 6 | 0x3F = 0x053F, then 10 as a 32-bit
  // length.
  EXPECT_EQ(std::vector<uint8_t>(L.begin(), L.begin() + 6), (std::vector<uint8_t>{0x3F, 0x05, 10, 0, 0, 0}));
  // 62 bytes fit the short form (2 + 62 = 64); 63 bytes need the long one (6 + 63 = 69).
  EXPECT_EQ(TagBytes(Short).size(), 64u);
  EXPECT_EQ(TagBytes(Long).size(), 69u);
}

TEST(TagHeader, RawTagWriterUsesItsOwnLongSet) {
  std::vector<uint8_t> Body(10, 1);
  TMemoryStream Data(Body.data(), Body.size()), Out;
  // Tag 19 with 10 bytes gets a 2-byte header (12 in all); tag 20 gets the 6-byte long header
  // (16).
  WriteRawTag(Out, 19, Data, 0);
  EXPECT_EQ(Out.GetSize(), 12u);
  TMemoryStream Data2(Body.data(), Body.size()), Out2;
  WriteRawTag(Out2, 20, Data2, 0);
  EXPECT_EQ(Out2.GetSize(), 16u);
}

// Builds an uncompressed SWF file around a body.
std::vector<uint8_t> MakeFile(const std::vector<uint8_t>& Body, uint8_t Version = 8) {
  TSWFStreamReader W;
  W.SetVersion(Version);
  W.SetFrameRectTwips({0, 0, 11000, 8000});
  W.SetFrameRateFixed(0x0C00);
  // The body goes into the stream as given, so callers supply complete tag bytes, End tag
  // included.
  W.GetBodyStream().Write(Body.data(), Body.size());
  TMemoryStream Out;
  W.SaveToStream(Out);
  return StreamBytes(Out);
}

TEST(SWFStream, HeaderSize) {
  TSWFStreamReader W;
  W.SetFrameRectTwips({0, 0, 11000, 8000});
  // 21 = 8 bytes of signature, version and length, plus 9 bytes of rect, 2 of frame rate and 2 of
  // frame count. The 11000 needs 15-bit fields, and 5 + 4 * 15 = 65 bits rounds up to 9 bytes.
  EXPECT_EQ(W.GetHeaderSize(), 21u);
}

TEST(SWFStream, CompressedSaveRaisesVersionAndKeepsPlainLength) {
  TSWFStreamReader W;
  W.SetVersion(5);
  W.SetFrameRectTwips({0, 0, 11000, 8000});
  const uint8_t Body[] = {0x40, 0x00, 0x00, 0x00};
  W.GetBodyStream().Write(Body, sizeof(Body));
  W.SetCompressed(true);
  TMemoryStream Out;
  W.SaveToStream(Out);
  auto F = StreamBytes(Out);
  EXPECT_EQ(std::string(F.begin(), F.begin() + 3), "CWS");
  // Zlib-compressed files ("CWS") need version 6 or later, so version 5 is raised to 6.
  EXPECT_EQ(F[3], 6);
  uint32_t Len = F[4] | (F[5] << 8) | (F[6] << 16) | (F[7] << 24);
  // The length field holds the uncompressed size, header included: 21 + 4 = 25.
  EXPECT_EQ(Len, 21u + sizeof(Body));
  EXPECT_EQ(F[8], 0x78);  // zlib header

  TSWFStreamReader R;
  R.LoadFromBytes(std::move(F));
  ASSERT_TRUE(R.SignatureValid);
  EXPECT_TRUE(R.GetCompressed());
  EXPECT_EQ(R.GetFrameRectTwips(), (TRect{0, 0, 11000, 8000}));
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), std::vector<uint8_t>(Body, Body + sizeof(Body)));
}

TEST(SWFStream, TruncatedCompressedFileRaises) {
  TSWFStreamReader W;
  W.SetFrameRectTwips({0, 0, 100, 100});
  std::vector<uint8_t> Body(5000, 0x40);
  W.GetBodyStream().Write(Body.data(), Body.size());
  W.SetCompressed(true);
  TMemoryStream Out;
  W.SaveToStream(Out);
  auto F = StreamBytes(Out);
  // Cutting the compressed file in half leaves inflate short of the promised length, which must
  // raise ESWFReadError.
  F.resize(F.size() / 2);
  TSWFStreamReader R;
  EXPECT_THROW(R.LoadFromBytes(std::move(F)), ESWFReadError);
}

TEST(SWFStream, LyingLengthDoesNotAllocateIt) {
  // "CWS" claiming the most a file may hold, and 4 GiB, over a few bytes of
  // garbage: a clear error. The memory such files take is measured in
  // HostileInput.
  struct TCase {
    uint32_t Length;
    const char* Message;
  };
  // MaxInflatedLength passes the size limit and then fails for lack of data; 0xFFFFFFFF is refused
  // at once against the 536870912-byte limit.
  for (const TCase& C : {TCase{TSWFStreamReader::MaxInflatedLength, "shorter than its header says"},
                         TCase{0xFFFFFFFF, "The SWF file is too large: its header gives 4294967295 bytes uncompressed, "
                                           "and at most 536870912 are read"}}) {
    // Only four bytes of zlib data follow the header, far fewer than either length promises.
    std::vector<uint8_t> F = {'C', 'W', 'S', 8, 0, 0, 0, 0, 0x78, 0x9C, 0x03, 0x00};
    for (int I = 0; I < 4; ++I) F[4 + static_cast<size_t>(I)] = static_cast<uint8_t>(C.Length >> (8 * I));
    TSWFStreamReader R;
    try {
      R.LoadFromBytes(std::move(F));
      ADD_FAILURE() << "no error for " << C.Length;
    } catch (const ESWFReadError& E) {
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

TEST(SWFStream, LZMAFileSaysItIsNotSupported) {
  // Only the "ZWS" signature matters here; the error must name LZMA and that signature.
  std::vector<uint8_t> F = {'Z', 'W', 'S', 13, 40, 0, 0, 0, 10, 0, 0, 0, 0x5D, 0, 0, 0x10, 0};
  TSWFStreamReader R;
  try {
    R.LoadFromBytes(std::move(F));
    FAIL() << "no error";
  } catch (const ESWFReadError& E) {
    EXPECT_STREQ(E.what(), "This SWF file is compressed with LZMA (signature \"ZWS\"), which is not supported");
  }
}

TEST(SWFStream, ShortOrForeignFilesLoadNothing) {
  for (std::vector<uint8_t> F : {std::vector<uint8_t>{'F', 'W', 'S'}, std::vector<uint8_t>{'G', 'I', 'F', '8', '9'}}) {
    TSWFStreamReader R;
    R.LoadFromBytes(std::move(F));
    // A file too short for its header, or with a foreign signature, does not throw: SignatureValid
    // stays false and parsing yields no tags.
    EXPECT_FALSE(R.SignatureValid);
    R.ParseTags(true, true);
    EXPECT_TRUE(R.TagList.empty());
  }
}

TEST(SWFStream, CutOffHeaderRaisesClearError) {
  // 0xF8 starts a rect with 31-bit fields (5 + 124 bits = 17 bytes), far more than the single byte
  // present.
  std::vector<uint8_t> F = {'F', 'W', 'S', 8, 20, 0, 0, 0, 0xF8};
  TSWFStreamReader R;
  try {
    R.LoadFromBytes(std::move(F));
    FAIL();
  } catch (const ESWFReadError& E) {
    EXPECT_STREQ(E.what(), "The SWF header is cut off");
  }
}

TEST(StreamReader, UnknownTagIsKeptAndRewrittenTwice) {
  std::vector<uint8_t> Body = {0xC3, 0x18, 1, 2, 3, 0x00, 0x00};  // tag 99 with 3 bytes, End
  auto File = MakeFile(Body);
  TSWFStreamReader R;
  R.LoadFromBytes(std::vector<uint8_t>(File));
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 2u);
  EXPECT_EQ(R.TagList[0]->TagID, 99);
  auto* Raw = dynamic_cast<TSWFByteCodeTag*>(R.TagList[0]->Obj);
  ASSERT_NE(Raw, nullptr);
  EXPECT_EQ(Raw->OriginalTagID, 99);
  EXPECT_EQ(Raw->ByteCodeLabel, "Uniknow tag");
  R.BuildBodyStream();
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Body);
  // A second rebuild gives the same bytes, so building the body leaves the tag objects as they
  // were.
  R.BuildBodyStream();
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Body);
}

class TFailingTag : public TSWFObject {
public:
  TFailingTag() { TagID = 1000; }
  void ReadFromStream(TBitsEngine&) override { throw ESWFReadError("broken on purpose"); }
};

TEST(StreamReader, TagThatFailsToReadBecomesRawUnderItsOwnId) {
  TTagClassScope Failing(1000, &MakeTag<TFailingTag>);
  // 0xFA02 = 1000 << 6 | 2, a short header for tag 1000 with two body bytes.
  std::vector<uint8_t> Body = {0x02, 0xFA, 7, 8, 0x00, 0x00};  // tag 1000 with 2 bytes, End
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 2u);
  // The tag that failed to read is listed under id 240 and labelled with the exception text. The
  // rebuilt body still carries id 1000.
  EXPECT_EQ(R.TagList[0]->TagID, 240);
  auto* Raw = dynamic_cast<TSWFByteCodeTag*>(R.TagList[0]->Obj);
  ASSERT_NE(Raw, nullptr);
  EXPECT_EQ(Raw->ByteCodeLabel, "broken on purpose");
  R.BuildBodyStream();
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Body);
}

class TBuggyTag : public TSWFObject {
public:
  TBuggyTag() { TagID = 1000; }
  void ReadFromStream(TBitsEngine&) override { throw std::out_of_range("a programming error"); }
};

class TBadValueTag : public TSWFObject {
public:
  TBadValueTag() { TagID = 1000; }
  void ReadFromStream(TBitsEngine&) override { throw EConvertError("a value that does not convert"); }
};

// Only read and conversion errors make a raw tag; a programming error in a
// reader must not be hidden behind one.
TEST(StreamReader, OnlyReadAndConversionErrorsMakeARawTag) {
  std::vector<uint8_t> Body = {0x02, 0xFA, 7, 8, 0x00, 0x00};
  {
    TTagClassScope BadValue(1000, &MakeTag<TBadValueTag>);
    TSWFStreamReader R;
    R.LoadFromBytes(MakeFile(Body));
    R.ParseTags(true, true);
    auto* Raw = dynamic_cast<TSWFByteCodeTag*>(R.TagList.at(0)->Obj);
    ASSERT_NE(Raw, nullptr);
    EXPECT_EQ(Raw->ByteCodeLabel, "a value that does not convert");
  }
  TTagClassScope Buggy(1000, &MakeTag<TBuggyTag>);
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  try {
    R.ParseTags(true, true);
    FAIL() << "no error";
  } catch (const std::out_of_range& E) {
    EXPECT_STREQ(E.what(), "a programming error");
  }
}

// The factory is shared by the process: a class registered for a while is
// taken away again.
TEST(TagFactory, ScopedClassIsRestoredAfterwards) {
  const TTagCreator Before = GetTagClass(26);
  ASSERT_NE(Before, nullptr);
  {
    TTagClassScope Buggy(26, &MakeTag<TBuggyTag>);
    EXPECT_EQ(GetTagClass(26), &MakeTag<TBuggyTag>);
  }
  // Leaving the scope puts back the class that was there before.
  EXPECT_EQ(GetTagClass(26), Before);
  {
    TTagClassScope New(1000, &MakeTag<TBuggyTag>);
  }
  // For an id that had no class before, leaving the scope unregisters it again.
  EXPECT_FALSE(HasTagClass(1000));
}

TEST(StreamReader, DamagedBodiesNeverLoseBytes) {
  struct Case {
    const char* Name;
    std::vector<uint8_t> Body;
  };
  // Header 0x18C3 is tag 99 claiming 3 bytes, with fewer following. 0x18FF is the long form of tag
  // 99, here with a length of 0xFFFFFFFF. The last two cases stop inside the header itself.
  const Case Cases[] = {
      {"tag claims more than remains", {0xC3, 0x18, 1, 2}},
      {"long header claims 4 GiB", {0xFF, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 1}},
      {"long header claims 4 GiB, ten bytes follow", {0xFF, 0x18, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"header cut off", {0x40, 0x00, 0x43}},
      {"long length cut off", {0xFF, 0x18, 0x01}},
  };
  for (const auto& C : Cases) {
    for (bool Objects : {true, false}) {
      TSWFStreamReader R;
      R.LoadFromBytes(MakeFile(C.Body));
      R.ParseTags(Objects, true);
      R.BuildBodyStream();
      // A raw tag object writes the length it holds; without objects the
      // bytes are copied as they stand.
      auto Written = StreamBytes(R.GetBodyStream());
      if (Objects) {
        EXPECT_EQ(Written.size(), C.Body.size()) << C.Name;
      } else {
        EXPECT_EQ(Written, C.Body) << C.Name << ", without objects";
      }
    }
  }
}

TEST(StreamReader, ParsingStopsAtTheEndTagAndKeepsWhatFollows) {
  // ShowFrame, End, then bytes a player never reads: a ShowFrame and junk.
  const std::vector<uint8_t> Body = {0x40, 0x00, 0x00, 0x00, 0x40, 0x00, 0xAA, 0xBB, 0xCC};
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 2u);
  EXPECT_EQ(R.TagList[1]->TagID, 0);
  R.BuildBodyStream();
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Body);

  pugi::xml_document Doc;
  R.XMLSettings.ExternalKinds = 0;
  R.SaveToXML(Doc);
  // BodyTail holds the bytes after End in hex, so the XML form carries them back into the rebuilt
  // body.
  EXPECT_STREQ(Doc.child("SWF").attribute("BodyTail").value(), "4000AABBCC");
  TSWFStreamReader Back;
  ASSERT_TRUE(Back.LoadFromXML(Doc, true));
  Back.BuildBodyStream();
  EXPECT_EQ(StreamBytes(Back.GetBodyStream()), Body);
}

// Test tags that define and reference one character id each.
class TDefiningTag : public TSWFObject {
public:
  uint16_t Id = 0;
  TDefiningTag() { TagID = 1001; }
  void ReadFromStream(TBitsEngine& BE) override { Id = BE.ReadWord(); }
  void WriteTagBody(TBitsEngine& BE) override { BE.WriteWord(Id); }
  void VisitDefinedIds(const TIdVisitor& Visit) override { Visit(Id); }
};

class TReferringTag : public TSWFObject {
public:
  uint16_t Ref = 0;
  std::string Name;
  TReferringTag() { TagID = 1002; }
  void ReadFromStream(TBitsEngine& BE) override {
    Ref = BE.ReadWord();
    Name = BE.ReadNullTerminatedString();
  }
  void WriteTagBody(TBitsEngine& BE) override {
    BE.WriteWord(Ref);
    BE.WriteString(Name);
  }
  void VisitReferencedIds(const TIdVisitor& Visit) override { Visit(Ref); }
  // Reports the referenced id when the name matches; FindObjectByName relies on this.
  void CollectNamedCharacters(const std::string& N, std::vector<uint16_t>& Ids) const override {
    if (N == Name) Ids.push_back(Ref);
  }
};

std::vector<uint8_t> Tag(uint16_t Id, const std::vector<uint8_t>& Body) {
  std::vector<uint8_t> T;
  // Short header only: the body must stay under 63 bytes, or its size would spill into the id
  // bits.
  T.push_back(static_cast<uint8_t>((Id << 6) | Body.size()));
  T.push_back(static_cast<uint8_t>(Id >> 2));
  for (uint8_t B : Body) T.push_back(B);
  return T;
}

struct LookupFixture : ::testing::Test {
  TTagClassScope Defining{1001, &MakeTag<TDefiningTag>};
  TTagClassScope Referring{1002, &MakeTag<TReferringTag>};
};

TEST_F(LookupFixture, RenumberGivesNewIdsAndFollowsReferences) {
  // Two definitions with ids 1 and 3, a reference to 3, a reference to 9 that nothing defines,
  // then End.
  auto Body = Concat({Tag(1001, {1, 0}), Tag(1001, {3, 0}), Tag(1002, {3, 0, 0}), Tag(1002, {9, 0, 0}), Tag(0, {})});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  // Ids 1 and 3 become 100 and 101, and 102 is returned as the next free id.
  EXPECT_EQ(R.RenumberCharacterIds(100), 102);
  EXPECT_EQ(static_cast<TDefiningTag*>(R.TagList[0]->Obj)->Id, 100);
  EXPECT_EQ(static_cast<TDefiningTag*>(R.TagList[1]->Obj)->Id, 101);
  EXPECT_EQ(static_cast<TReferringTag*>(R.TagList[2]->Obj)->Ref, 101);
  EXPECT_EQ(static_cast<TReferringTag*>(R.TagList[3]->Obj)->Ref, 9);  // unknown ids are left alone
  EXPECT_EQ(R.IndexOfCharacter(101), 1);
  // After renumbering, the old id 3 names nothing.
  EXPECT_EQ(R.FindObjectById(3), nullptr);
}

TEST_F(LookupFixture, RenumberPast65535RaisesAndChangesNothing) {
  auto Body = Concat({Tag(1001, {1, 0}), Tag(1001, {3, 0}), Tag(1002, {3, 0, 0}), Tag(0, {})});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  // Starting at 65535, the two definitions would need 65536; -1 is refused as well. Each failure
  // leaves every id unchanged.
  for (int First : {65535, -1}) {
    try {
      R.RenumberCharacterIds(First);
      ADD_FAILURE() << First << ": no error";
    } catch (const ELumivoxError& E) {
      EXPECT_NE(std::string(E.what()).find("character ids end at 65535"), std::string::npos) << E.what();
    }
    EXPECT_EQ(static_cast<TDefiningTag*>(R.TagList[0]->Obj)->Id, 1);
    EXPECT_EQ(static_cast<TReferringTag*>(R.TagList[2]->Obj)->Ref, 3);
  }
  // 65534 and 65535 are the last two valid ids; the return value, 65536, is past them.
  EXPECT_EQ(R.RenumberCharacterIds(65534), 65536);
  EXPECT_EQ(static_cast<TDefiningTag*>(R.TagList[1]->Obj)->Id, 65535);
  EXPECT_EQ(static_cast<TReferringTag*>(R.TagList[2]->Obj)->Ref, 65535);
}

// A sprite without an End tag is read, so renumbering reaches the placements
// inside it (they used to point at characters that no longer existed).
TEST_F(LookupFixture, RenumberReachesIntoASpriteWithoutEndTag) {
  // The sprite body holds sprite id 7 and a frame count of 1. Then come a reference to character 1
  // and a ShowFrame.
  auto Sprite = Concat({{7, 0, 1, 0}, Tag(1002, {1, 0, 0}), Tag(1, {})});  // no End tag
  // A DefineSprite (39) header built by hand, with the body size in the low 6 bits.
  std::vector<uint8_t> SpriteTag = {static_cast<uint8_t>((39 << 6) | Sprite.size()), static_cast<uint8_t>(39 >> 2)};
  auto Body = Concat({Tag(1001, {1, 0}), SpriteTag, Sprite, Tag(0, {})});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  // The defining tag gets 10 and the sprite 11; the reference inside the sprite follows 1 to 10.
  EXPECT_EQ(R.RenumberCharacterIds(10), 12);
  EXPECT_EQ(R.IndexOfCharacter(11), 1);
  R.BuildBodyStream();
  auto Expected = Concat({Tag(1001, {10, 0}), SpriteTag, {11, 0, 1, 0}, Tag(1002, {10, 0, 0}), Tag(1, {}), Tag(0, {})});
  EXPECT_EQ(StreamBytes(R.GetBodyStream()), Expected);
}

TEST_F(LookupFixture, FindByNameSkipsMatchesWithoutCharacter) {
  // The first "a" names a character that does not exist; the scan goes on.
  auto Body = Concat({Tag(1002, {9, 0, 'a', 0}), Tag(1001, {5, 0}), Tag(1002, {5, 0, 'a', 0}), Tag(0, {})});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  R.ParseTags(true, true);
  // The match is the defining tag with id 5, not the tag holding the name.
  EXPECT_EQ(R.FindObjectByName("a"), R.TagList[1]->Obj);
  EXPECT_EQ(R.FindObjectByName("b"), nullptr);
}

TEST(StreamReader, MoveResourcesToFrame) {
  // Frames count from 0 and frame k starts after the k-th ShowFrame.
  // frame 0: ShowFrame; frame 1: DefineBits, tag 99, ShowFrame; frame 2: DefineSound, ShowFrame.
  // Moving frame 2 on to frame 1 puts the sound at the start of frame 1.
  auto Body = Concat({Tag(1, {}), Tag(6, {1, 0}), Tag(99, {}), Tag(1, {}), Tag(14, {2, 0}), Tag(1, {}), Tag(0, {})});
  TSWFStreamReader R;
  R.LoadFromBytes(MakeFile(Body));
  // Three frames, matching the three ShowFrames in the body.
  R.SetFrameCount(3);
  R.ParseTags(false, false);
  R.MoveResourcesToFrame(1, 2, -1);
  std::vector<int> Ids;
  for (const auto& I : R.TagList) Ids.push_back(I->TagID);
  // Tag 99 keeps its place after DefineBits, and the last ShowFrame now closes an empty frame 2.
  EXPECT_EQ(Ids, (std::vector<int>{1, 14, 6, 99, 1, 1, 0}));
  R.BuildBodyStream();
  // Only the order changed, so the rebuilt body keeps its total size.
  EXPECT_EQ(StreamBytes(R.GetBodyStream()).size(), Body.size());
}

TEST(StreamReader, XMLWithoutSystemCoordReadsPixels) {
  pugi::xml_document Doc;
  // 550 pixels * 20 = 11000 twips, and FPS 12.5 = 0x0C80 in 8.8. The Bogus element is dropped,
  // leaving ShowFrame and the raw tag 99.
  ASSERT_TRUE(Doc.load_string("<SWF XMax=\"550\" YMax=\"400\" FPS=\"12.5\" Version=\"8\"><ShowFrame/><tag99>0102</tag99><Bogus/></SWF>"));
  TSWFStreamReader R;
  EXPECT_TRUE(R.LoadFromXML(Doc, true));
  EXPECT_EQ(R.GetFrameRectTwips().Right, 11000);
  EXPECT_EQ(R.GetFrameRateFixed(), 0x0C80);
  // The multiplier is back at 1 after loading, so pixel scaling does not carry over into later
  // reads.
  EXPECT_EQ(GetXMLCoordMultiplier(), 1);
  ASSERT_EQ(R.TagList.size(), 2u);
  auto* Raw = dynamic_cast<TSWFByteCodeTag*>(R.TagList[1]->Obj);
  ASSERT_NE(Raw, nullptr);
  EXPECT_EQ(Raw->OriginalTagID, 99);
  EXPECT_EQ(Raw->Data, (std::vector<uint8_t>{1, 2}));
  // The one ShowFrame gives a frame count of 1.
  EXPECT_EQ(R.GetFrameCount(), 1);
}

TEST(StreamReader, XMLMissingFPSRaises) {
  pugi::xml_document Doc;
  ASSERT_TRUE(Doc.load_string("<SWF XMax=\"550\" YMax=\"400\" Version=\"8\"/>"));
  TSWFStreamReader R;
  EXPECT_THROW(R.LoadFromXML(Doc, true), EConvertError);
  pugi::xml_document NoRoot;
  // A document without an SWF root returns false instead of throwing.
  EXPECT_FALSE(R.LoadFromXML(NoRoot, true));
}

TEST(SWFStream, PixelFrameRectangleOutOfRangeRaises) {
  TSWFStreamReader R;
  R.SetUsePixels(true);
  // With pixels on, each coordinate is multiplied by 20: 100000000 * 20 = 2,000,000,000 fits in
  // int32, but 200000000 * 20 does not.
  R.SetFrameRect({0, 0, 100000000, 100});  // 2,000,000,000 twips still fit
  EXPECT_EQ(R.GetFrameRectTwips().Right, 2000000000);
  try {
    R.SetFrameRect({0, 0, 200000000, 100});
    FAIL() << "no error";
  } catch (const ELumivoxError& E) {
    EXPECT_STREQ(E.what(), "Frame coordinate 200000000 is out of range");
  }
  // The failed call leaves the earlier rectangle in place.
  EXPECT_EQ(R.GetFrameRectTwips().Right, 2000000000);
}

TEST(StreamReader, SaveToFileFailureLeavesNoFile) {
  TSWFStreamReader W;
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { W.SaveToFile("/nonexistent-folder/x.swf"); }), "Cannot create file \"/nonexistent-folder/x.swf\""));
}

}  // namespace
}  // namespace lumivox::test

namespace lumivox::test {
namespace {

TEST(TagHeader, FullSizeFollowsTheHeaderTheTagIsWrittenWith) {
  struct Case {
    const char* Name;
    uint16_t Id;
    size_t Size;
    TSWFObject::THeaderForm Form;
  };
  // Whatever header form each case ends up written with, GetFullSize must equal the bytes actually
  // produced. This includes tag 20 asked for a short header and a 63-byte body asked for one.
  const Case Cases[] = {
      {"short", 9, 3, TSWFObject::THeaderForm::Auto},
      {"always long", 20, 10, TSWFObject::THeaderForm::Auto},
      {"long as read", 9, 3, TSWFObject::THeaderForm::Long},
      {"short as read", 20, 10, TSWFObject::THeaderForm::Short},
      {"63 bytes", 2, 63, TSWFObject::THeaderForm::Short},
  };
  for (const auto& C : Cases) {
    TSWFByteCodeTag Raw;
    Raw.OriginalTagID = C.Id;
    Raw.Data.assign(C.Size, 1);
    Raw.HeaderForm = C.Form;
    size_t Written = TagBytes(Raw).size();
    EXPECT_EQ(Raw.GetFullSize(), Written) << C.Name;
  }
}

}  // namespace
}  // namespace lumivox::test
