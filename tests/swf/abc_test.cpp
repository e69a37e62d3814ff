// DoABC and the decoded AS3 block: layout, version text, pools, the raw and
// decoded round trips of a whole file (binary and XML), and bad input.
#include "swf/abc_tags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "corpus.h"
#include "swf/errors.h"
#include "swf/stream_reader.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Reads B as the body of a tag with code 82 behind a long header. Parse chooses between decoding
// the AS3 block and keeping it as raw bytes.
TSWFObjectPtr ReadDoABC(const TBytes& B, bool Parse) {
  return ReadTag(82, B, TSWFReadContext{9, Parse, 0}, TReadHeader::Long);
}

// A block that uses every structure of the model. Big adds a string and a
// method body longer than 64 KiB.
void FillBlock(TSWFDoABC& Tag, bool Big) {
  Tag.Name = "frame1";
  Tag.LazyInitializeFlag = true;
  TSWFAS3ConstantPool& P = Tag.ConstantPool();
  // Index -1 appends to the list. Index 0 replaces the first entry, and an index past the end
  // throws, as the pool test below shows.
  P.SetInteger(-1, -5);
  P.SetInteger(-1, 0x7FFFFFFF);
  P.SetUInteger(-1, 0xFFFFFFFFu);
  P.SetDouble(-1, 1.5);
  // The second double is NaN and the third is negative zero. The XML test expects the second
  // Double element to read "NAN", and Doubles[1] to come back as NaN.
  P.SetDouble(-1, std::numeric_limits<double>::quiet_NaN());
  P.SetDouble(-1, -0.0);
  P.SetString(-1, "");
  P.SetString(-1, "Main");
  // The explicit length keeps the embedded NUL in the string. This is Strings[2], which the XML
  // round trip compares byte for byte.
  P.SetString(-1, std::string("a\0b%\r\x01", 6));
  if (Big) P.SetString(-1, std::string(70000, 'x'));
  P.SetNameSpace(-1, {0x16, 1});
  P.SetNameSpace(-1, {0x08, 2});
  P.SetNameSpaceSet(-1, {1, 2});
  // Each kind gets its object from CreateMultiName. Fields are set only when the object turns out
  // to be one of the three casted classes, so the other kinds keep their defaults.
  for (uint8_t Kind : {0x07, 0x0D, 0x0F, 0x10, 0x11, 0x12, 0x09, 0x0E, 0x1B, 0x1C, 0x1D}) {
    TSWFMultiNamePtr M = CreateMultiName(Kind);
    if (auto* Q = dynamic_cast<TSWFmnQName*>(M.get())) {
      Q->NameSpace = 1;
      Q->Name = 2;
    }
    if (auto* T = dynamic_cast<TSWFmnTypeName*>(M.get())) T->Params = {1};
    if (auto* N = dynamic_cast<TSWFmnMultiname*>(M.get())) N->NameSpaceSET = 1;
    P.SetMultiName(-1, std::move(M));
  }
  // An empty method comes first, so the filled one is index 1. The method body below refers to it
  // with Method = 1.
  Tag.Methods().Add();
  TSWFAS3Method& M = Tag.Methods().Add();
  M.ParamTypes = {1, 2};
  M.ParamNames = {3, 4};
  M.HasParamNames = true;
  M.NeedRest = true;
  M.SetDxns = true;
  M.ReturnType = 1;
  M.AddOption() = {3, 0x0C};
  M.AddOption() = {0, 0x0A};
  TSWFAS3MetadataInfo& Meta = Tag.Metadata().Add();
  Meta.Name = 2;
  Meta.AddItem() = {1, 2};
  Meta.AddItem() = {0, 3};
  TSWFAS3InstanceItem& I = Tag.Instances().Add();
  I.Name = 1;
  I.SuperName = 2;
  I.ClassSealed = true;
  I.ClassProtectedNs = true;
  // Zero is set on purpose; the XML test expects the attribute to be written as "0" rather than
  // left out.
  I.ProtectedNs = 0;
  I.Interfaces = {3};
  I.Iinit = 1;
  // A trait left at its defaults is a slot with VIndex 0. The constant below sets VIndex 1, so it
  // also carries a VKind in the file.
  TSWFAS3Trait& Slot = I.AddTrait();
  Slot.Name = 1;
  TSWFAS3Trait& Const = I.AddTrait();
  Const.TraitType = 6;
  Const.VIndex = 1;
  Const.VKind = 3;
  TSWFAS3Trait& Getter = I.AddTrait();
  Getter.TraitType = 2;
  Getter.IsFinal = Getter.IsOverride = true;
  Getter.GetMetadata() = {0};
  Getter.SpecID = 1;
  // One class matches the one instance. A mismatch makes writing throw, as
  // InstancesAndClassesMustPairUp shows.
  TSWFAS3ClassInfo& C = Tag.Classes().Add();
  C.Init = 0;
  C.AddTrait().TraitType = 4;
  Tag.Scripts().Add().AddTrait().TraitType = 4;
  TSWFAS3MethodBodyInfo& B = Tag.MethodBodies().Add();
  B.Method = 1;
  B.MaxStack = 2;
  B.LocalCount = 3;
  B.InitScopeDepth = 4;
  B.MaxScopeDepth = 5;
  B.Code = {0xD0, 0x30, 0x47};
  B.AddException() = {1, 0, 2, 0, 3};
  B.AddTrait().Name = 2;
  // The second body's 70000 code bytes are checked after the XML round trip.
  if (Big) Tag.MethodBodies().Add().Code.assign(70000, 0x02);
}

// The four bytes after the DoABC tag go into the same file. The round trip test expects three
// entries in the tag list when it reads this file back.
TBytes FixtureFile(bool Big) {
  TSWFDoABC Tag;
  FillBlock(Tag, Big);
  return MakeSWFFile(Concat({TagBytes(Tag), {0x40, 0x00, 0x00, 0x00}}));
}

// ---------------------------------------------------------------- body layout and version

TEST(DoABC, EmptyNameWritesVersionThenLeadingByte) {
  TSWFDoABC Tag;
  EXPECT_EQ(Tag.GetVersionText(), "46.0.16.0");
  TBytes B = TagBody(Tag);
  ASSERT_GE(B.size(), 9u);
  // After the four flag bytes come the name's terminator and then 0x10 0x00 0x2E. The terminator
  // is also the last number of the version text, which is why a name "ab" only pushes these bytes
  // two places right.
  EXPECT_EQ(TBytes(B.begin(), B.begin() + 9), (TBytes{0, 0, 0, 0, 0x00, 0x10, 0x00, 0x2E, 0x00}));
  Tag.LazyInitializeFlag = true;
  Tag.Name = "ab";
  B = TagBody(Tag);
  EXPECT_EQ(TBytes(B.begin(), B.begin() + 10), (TBytes{1, 0, 0, 0, 'a', 'b', 0x00, 0x10, 0x00, 0x2E}));
}

TEST(DoABC, VersionTextFromFile) {
  // The body is flags 1, name "n" with its terminator, and the version bytes. Next come eight zero
  // bytes for an empty pool and five zero counts for methods, metadata, classes, scripts and
  // method bodies.
  TBytes B = Concat({{1, 0, 0, 0, 'n', 0, 0x10, 0, 0x2E}, TBytes(8, 0), TBytes(5, 0)});
  TSWFObjectPtr Tag = ReadDoABC(B, true);
  EXPECT_EQ(As<TSWFDoABC>(Tag).GetVersionText(), "46.0.16.0");
  EXPECT_EQ(As<TSWFDoABC>(Tag).Name, "n");
  EXPECT_TRUE(As<TSWFDoABC>(Tag).LazyInitializeFlag);
  // The decoded tag writes back exactly the bytes it was read from.
  EXPECT_EQ(TagBody(*Tag), B);
}

TEST(DoABC, SetVersionText) {
  struct TCase {
    const char* Text;
    uint16_t High, Low;
  };
  // Text with other than four parts, a part that is not a number, or a part over 255 is rejected.
  // A text whose last number is not 0 is rejected too.
  const TCase Cases[] = {
      {"46.0.16.0", 0x2E00, 0x1000}, {"47.1.17.0", 0x2F01, 0x1100},
      {"abc", 0x2E00, 0x1000},       {"1.2.3", 0x2E00, 0x1000},
      {"300.0.0.0", 0x2E00, 0x1000}, {"1.2.3.0.5", 0x2E00, 0x1000},
      // The last number is the name's terminator in the file.
      {"1.2.3.4", 0x2E00, 0x1000},
  };
  // Each case first zeroes both words. A rejected text therefore shows up as the defaults
  // 0x2E00/0x1000, not as the zeros.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TSWFDoABC Tag;
    Tag.VersionHigh = Tag.VersionLow = 0;
    Tag.SetVersionText(C.Text);
    EXPECT_EQ(Tag.VersionHigh, C.High);
    EXPECT_EQ(Tag.VersionLow, C.Low);
  }
}

TEST(ABCPool, EmptyAndOneEntryPools) {
  TSWFAS3ConstantPool P;
  auto Encoded = [&] {
    TMemoryStream S;
    TBitsEngine BE(S);
    P.WriteToStream(BE);
    return S.TakeBytes();
  };
  // An empty pool is one leading byte plus seven zero counts.
  EXPECT_EQ(Encoded(), TBytes(8, 0));
  P.SetInteger(-1, 5);
  // One integer makes its count 2, not 1, followed by the value 5.
  EXPECT_EQ(Encoded(), (TBytes{0, 2, 5, 0, 0, 0, 0, 0, 0}));
  P.SetInteger(0, 6);
  EXPECT_EQ(P.Integers, (TSWFIntegerList{6}));
  // With one entry, index 3 is past the end and throws instead of growing the list.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { P.SetInteger(3, 1); }), "Constant pool index out of range"));
}

// The bytes of a DoABC with an empty name around Block.
TBytes DoABCBody(const TBytes& Block) { return Concat({{0, 0, 0, 0, 0x00, 0x10, 0x00, 0x2E}, Block}); }

// A leading byte and seven zero counts, the same bytes an empty pool writes.
const TBytes EmptyPool(8, 0);

TEST(ABCBlock, MultinameLKeepsOnlyItsSet) {
  // The multiname count 2 means one entry: kind 0x1B with namespace set 5. Five zero counts for
  // the rest of the block follow.
  TBytes B = DoABCBody(Concat({{0, 0, 0, 0, 0, 0, 0, 2, 0x1B, 5}, TBytes(5, 0)}));
  TSWFObjectPtr Tag = ReadDoABC(B, true);
  auto& Names = As<TSWFDoABC>(Tag).ConstantPool().MultiNames;
  ASSERT_EQ(Names.size(), 1u);
  auto* L = dynamic_cast<TSWFmnMultinameL*>(Names[0].get());
  ASSERT_NE(L, nullptr);
  EXPECT_EQ(L->NameSpaceSET, 5u);
  EXPECT_EQ(TagBody(*Tag), B);
}

TEST(ABCBlock, OptionsAndSlotLayout) {
  TSWFDoABC Tag;
  TSWFAS3Method& M = Tag.Methods().Add();
  M.AddOption() = {7, 0x03};
  M.AddOption() = {8, 0x06};
  Tag.Scripts().Add().AddTrait();  // a slot with VIndex 0
  TBytes B = TagBody(Tag);
  // The flags byte 0x08 appears although no flag was set, because the method has options. The
  // script's slot ends after its VIndex 0, with no VKind byte.
  TBytes Expected = DoABCBody(Concat({EmptyPool,
                                      {1, 0, 0, 0, 0x08, 2, 7, 0x03, 8, 0x06},  // one method, two options
                                      {0, 0},                                   // metadata, classes
                                      {1, 0, 1, 0, 0x00, 0, 0, 0},              // a script: slot, no VKind
                                      {0}}));
  EXPECT_EQ(B, Expected);
  // Reading the expected bytes and writing them again must give the same layout.
  EXPECT_EQ(TagBody(*ReadDoABC(B, true)), B);
}

TEST(ABCBlock, InstancesAndClassesMustPairUp) {
  TSWFDoABC Tag;
  Tag.Instances().Add();
  // Writing checks the pairing, so TagBody throws here rather than writing a block with mismatched
  // counts.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { TagBody(Tag); }), "AS3 block: 1 instances but 0 classes"));
}

// ---------------------------------------------------------------- whole-file round trips

struct TXMLVariant {
  const char* Name;
  int ActionsFileType;
  bool External;
};

// Each variant pairs an ActionsFileType with inline or external storage.
const TXMLVariant XMLVariants[] = {
    {"AC inline", 0, false},
    {"bytecode inline", 1, false},
    {"AC file", 0, true},
    {"bytecode file", 1, true},
};

class ABCFile : public ::testing::Test {
protected:
  void SetUp() override {
    // The random seed and the test name make the folder differ between runs and between tests.
    Dir = std::filesystem::temp_directory_path() /
          ("lumivox-abc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  void UseSettings(TXMLReadWriteSettings& S, const TXMLVariant& V) const {
    S.ActionsFileType = V.ActionsFileType;
    // The external variants set the dkActions bit. Both the base and data folders point at Dir, so
    // the reader finds the files the writer made.
    S.ExternalKinds = V.External ? 1u << dkActions : 0;
    S.BaseFolder = S.DataFolder = Dir.string();
  }

  std::filesystem::path Dir;
};

TEST_F(ABCFile, RoundTripsRawAndDecodedThroughBinaryAndXML) {
  const TBytes File = FixtureFile(true);
  // The same file is read once kept raw and once decoded. Both must save back to identical bytes.
  for (bool Parse : {false, true}) {
    SCOPED_TRACE(Parse ? "decoded" : "raw");
    TSWFStreamReader R;
    R.LoadFromBytes(TBytes(File));
    R.ParseTags(true, Parse);
    ASSERT_EQ(R.TagList.size(), 3u);
    auto& Tag = *dynamic_cast<TSWFDoABC*>(R.TagList[0]->Obj);
    // A raw tag owns its bytes and has no decoded method bodies. The decoded one has the two
    // bodies that FillBlock(…, true) builds.
    EXPECT_EQ(Tag.OwnsRawData, !Parse);
    EXPECT_EQ(Tag.MethodBodies().Count(), Parse ? 2u : 0u);
    // The body stream is rebuilt from the tags before saving and compared with the file.
    R.BuildBodyStream();
    EXPECT_EQ(test::SaveUncompressed(R), File);
    for (const TXMLVariant& V : XMLVariants) {
      SCOPED_TRACE(V.Name);
      pugi::xml_document Doc;
      UseSettings(R.XMLSettings, V);
      // The file counter is reset before each variant's save.
      R.XMLSettings.FileCounter = 0;
      R.SaveToXML(Doc);
      TSWFStreamReader Back;
      // Back gets the same settings and folder, so the external variants load from the files just
      // written.
      UseSettings(Back.XMLSettings, V);
      ASSERT_TRUE(Back.LoadFromXML(Doc, true));
      Back.BuildBodyStream();
      EXPECT_EQ(test::SaveUncompressed(Back), File);
    }
  }
}

TEST_F(ABCFile, DecodedXMLKeepsLongCodeAndEveryPart) {
  TSWFDoABC Tag;
  FillBlock(Tag, true);
  pugi::xml_document Doc;
  TXMLReadWriteSettings S;
  // Zero external kinds keep every part inside the element, so the children can be checked
  // directly.
  S.ExternalKinds = 0;
  TXMLNode E = WriteTagToXML(Doc, Tag, S);
  for (const char* Part : {"ConstantPool", "Methods", "Metadata", "Instances", "Classes", "Scripts", "MethodBodies"}) {
    EXPECT_TRUE(E.child(Part)) << Part;
  }
  EXPECT_STREQ(E.child("ConstantPool").child("Double").next_sibling("Double").text().get(), "NAN");
  EXPECT_STREQ(E.child("Instances").child("Instance").attribute("ProtectedNs").value(), "0");
  // Reading back must restore the long code, the NaN and the string with the NUL. It must also
  // write the same body as the source tag.
  TSWFObjectPtr Back = ReadTagFromXML(E, S, {});
  auto& B = As<TSWFDoABC>(Back);
  EXPECT_EQ(B.MethodBodies()[1].Code.size(), 70000u);
  EXPECT_TRUE(std::isnan(B.ConstantPool().Doubles[1]));
  EXPECT_EQ(B.ConstantPool().Strings[2], std::string("a\0b%\r\x01", 6));
  EXPECT_EQ(TagBody(B), TagBody(Tag));
}

TEST(DoABC, CopyCarriesTheBlock) {
  TSWFDoABC Tag;
  FillBlock(Tag, false);
  // The copy of a decoded tag writes the same body. So does the copy of a tag read raw from those
  // bytes.
  TSWFObjectPtr Copy = CloneTag(Tag);
  EXPECT_EQ(TagBody(*Copy), TagBody(Tag));
  TSWFObjectPtr Raw = ReadDoABC(TagBody(Tag), false);
  EXPECT_EQ(TagBody(*CloneTag(*Raw)), TagBody(Tag));
}

// ---------------------------------------------------------------- bad input

struct TBadBlockCase {
  const char* Name;
  TBytes Block;
  const char* Message;
};

// Huge is a count far larger than any bytes left in the block.
const TBytes Huge = {0xFF, 0xFF, 0xFF, 0xFF, 0x0F};

// Each case places Huge, or too few bytes, at the count its name says. Message is the text the raw
// label must contain.
const TBadBlockCase BadBlocks[] = {
    {"integers", Concat({{0}, Huge}), "integers"},
    {"unsigned integers", Concat({{0, 0}, Huge}), "unsigned integers"},
    {"doubles", Concat({{0, 0, 0, 3}, TBytes(8, 0)}), "doubles"},
    {"strings", Concat({{0, 0, 0, 0}, Huge}), "strings"},
    {"string length", Concat({{0, 0, 0, 0, 2}, Huge}), "string bytes"},
    {"namespaces", Concat({{0, 0, 0, 0, 0}, Huge}), "namespaces"},
    {"namespace sets", Concat({{0, 0, 0, 0, 0, 0}, Huge}), "namespace sets"},
    {"namespace set entries", Concat({{0, 0, 0, 0, 0, 0, 2}, Huge}), "list entries"},
    {"multinames", Concat({{0, 0, 0, 0, 0, 0, 0}, Huge}), "multinames"},
    {"unknown multiname kind", {0, 0, 0, 0, 0, 0, 0, 2, 0x42, 0}, "unknown multiname kind 0x42"},
    {"type name parameters", Concat({{0, 0, 0, 0, 0, 0, 0, 2, 0x1D, 1}, Huge}), "list entries"},
    {"methods", Concat({EmptyPool, Huge}), "methods"},
    {"parameters", Concat({EmptyPool, {1}, Huge}), "parameters"},
    {"options", Concat({EmptyPool, {1, 0, 0, 0, 0x08}, Huge}), "optional parameters"},
    {"parameter names", Concat({EmptyPool, {1, 2, 0, 1, 1, 0, 0x80}}), "parameter names"},
    {"metadata", Concat({EmptyPool, {0}, Huge}), "metadata entries"},
    {"metadata items", Concat({EmptyPool, {0, 1, 0}, Huge}), "metadata items"},
    {"classes", Concat({EmptyPool, {0, 0}, Huge}), "classes"},
    {"interfaces", Concat({EmptyPool, {0, 0, 1, 0, 0, 0}, Huge}), "list entries"},
    {"instance traits", Concat({EmptyPool, {0, 0, 1, 0, 0, 0, 0, 0}, Huge, TBytes(4, 0)}), "traits"},
    {"trait metadata", Concat({EmptyPool, {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0x41, 0, 0}, Huge, TBytes(4, 0)}),
     "list entries"},
    {"scripts", Concat({EmptyPool, {0, 0, 0}, Huge}), "scripts"},
    {"method bodies", Concat({EmptyPool, {0, 0, 0, 0}, Huge}), "method bodies"},
    {"code length", Concat({EmptyPool, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, Huge}), "code bytes"},
    {"exceptions", Concat({EmptyPool, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, Huge}), "exceptions"},
    {"body traits", Concat({EmptyPool, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, Huge}), "traits"},
};

// A decoding failure does not throw; the tag stays raw, and its label names the part that failed.
TEST(ABCBadInput, CountsPastTheBodyGiveARawTag) {
  for (const TBadBlockCase& C : BadBlocks) {
    SCOPED_TRACE(C.Name);
    TBytes B = DoABCBody(C.Block);
    TSWFObjectPtr Tag = ReadDoABC(B, true);
    // The label is printed when the text is missing, to show what was reported instead.
    EXPECT_NE(RawLabel(*Tag).find(C.Message), std::string::npos) << RawLabel(*Tag);
    // A raw tag writes back its input unchanged.
    EXPECT_EQ(TagBody(*Tag), B);
    // Kept raw, the same bytes are not decoded at all.
    EXPECT_EQ(TagBody(*ReadDoABC(B, false)), B);
  }
}

// Read from XML, an unknown kind throws instead of falling back to raw bytes.
TEST(ABCBadInput, UnknownMultinameKindInXML) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("DoABC");
  E.append_attribute("Name") = "";
  E.append_attribute("LazyInitializeFlag") = "false";
  E.append_attribute("Version") = "46.0.16.0";
  // The kind is written as the integer 0x42, which the reader must reject.
  E.append_child("ConstantPool").append_child("Multiname").append_attribute("Kind") = 0x42;
  TXMLReadWriteSettings S;
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { ReadTagFromXML(E, S, {}); }), "AS3 block: unknown multiname kind 0x42"));
}

// Every prefix of a valid block, and the block with any byte set to 0xFF,
// reads into a tag (decoded or raw) and writes back its own bytes.
TEST(ABCBadInput, CutAndDamagedBlocksNeverReadPastTheBody) {
  TSWFDoABC Source;
  FillBlock(Source, false);
  const TBytes Full = TagBody(Source);
  // Every prefix is tried, from the empty body to the full one, and each must write back exactly
  // its own bytes.
  for (size_t Len = 0; Len <= Full.size(); ++Len) {
    TBytes B(Full.begin(), Full.begin() + static_cast<std::ptrdiff_t>(Len));
    EXPECT_EQ(TagBody(*ReadDoABC(B, true)), B) << "cut at " << Len;
  }
  // Each byte is set to 0xFF in turn. Only blocks that fall back to raw are compared, since a
  // block that still decodes is not required to write the same bytes.
  for (size_t At = 0; At < Full.size(); ++At) {
    TBytes B = Full;
    B[At] = 0xFF;
    TSWFObjectPtr Tag = ReadDoABC(B, true);
    if (!RawLabel(*Tag).empty()) {
      EXPECT_EQ(TagBody(*Tag), B) << "damaged at " << At;
    }
  }
}

}  // namespace
}  // namespace lumivox::test
