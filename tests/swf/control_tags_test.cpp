/*
 * Tests the control tags of the SWF library: frame labels, protection and debugger hashes, asset
 * export and import, symbol classes, limits, file attributes, metadata, product info and scaling
 * grids. Each test builds a tag or a raw body and passes it through the shared helpers that write
 * a body, read a tag by id, clone through the factory or convert through XML. It then compares the
 * bytes or fields that come back. Other tests cover how passwords get hashed, how asset ids are
 * visited and renumbered through a whole file, and how malformed bodies or XML are handled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <set>

#include "swf/codepage.h"
#include "swf/control_tags.h"
#include "swf/errors.h"
#include "swf/md5_crypt.h"
#include "swf/stream_reader.h"
#include "swf/tag_factory.h"
#include "tag_test_util.h"

namespace lumivox::test {
namespace {

// The string's bytes, with the terminating zero unless Zero is false.
TBytes StringBytes(const std::string& S, bool Zero = true) {
  TBytes B(S.begin(), S.end());
  // SWF strings end in a zero byte; passing Zero as false builds the cut-off strings the
  // malformed-body cases need.
  if (Zero) B.push_back(0);
  return B;
}

// Each value is cast to its low 8 bits, so entries are meant to lie in 0..255.
TBytes Bytes(std::initializer_list<int> L) {
  TBytes B;
  for (int V : L) B.push_back(static_cast<uint8_t>(V));
  return B;
}

// A body the reader cannot parse comes back as a TSWFByteCodeTag, so this tells a parsed tag from
// the raw fallback.
bool IsRaw(const TSWFObject& Obj) { return dynamic_cast<const TSWFByteCodeTag*>(&Obj) != nullptr; }

// ---------------------------------------------------------------- bodies of new tags

struct TBodyCase {
  // Name labels failures through SCOPED_TRACE, Make builds a fresh tag on each call, Body is the
  // expected body without the tag header, and MinVersion is the version the tag must report both
  // when built and when read back.
  const char* Name;
  std::function<TSWFObjectPtr()> Make;
  TBytes Body;
  int MinVersion;
};

std::vector<TBodyCase> BodyCases() {
  std::vector<TBodyCase> Cases;
  // End and ShowFrame have empty bodies and work from version 1.
  Cases.push_back({"End", [] { return std::make_unique<TSWFEnd>(); }, {}, 1});
  Cases.push_back({"ShowFrame", [] { return std::make_unique<TSWFShowFrame>(); }, {}, 1});
  Cases.push_back({"SetBackgroundColor",
                   [] {
                     auto T = std::make_unique<TSWFSetBackgroundColor>();
                     // The colour is written as its three bytes in R, G, B order, with no alpha.
                     T->Color.SetRGB({0xFF, 0x80, 0x01});
                     return T;
                   },
                   Bytes({0xFF, 0x80, 0x01}), 1});
  Cases.push_back({"FrameLabel", [] { return std::make_unique<TSWFFrameLabel>("intro"); },
                   StringBytes("intro"), 3});
  Cases.push_back({"FrameLabel anchor",
                   [] {
                     auto T = std::make_unique<TSWFFrameLabel>("intro");
                     // Setting the anchor appends one byte 1 after the name and raises the minimum
                     // version from 3 to 6.
                     T->NamedAnchor = true;
                     return T;
                   },
                   Concat({StringBytes("intro"), Bytes({1})}), 6});
  // With no hash, Protect writes nothing and needs version 2; with a hash it writes two zero
  // bytes, the hash and a terminator, and needs version 5.
  Cases.push_back({"Protect empty", [] { return std::make_unique<TSWFProtect>(); }, {}, 2});
  Cases.push_back({"Protect hash",
                   [] {
                     auto T = std::make_unique<TSWFProtect>();
                     T->Hash = "$1$ab$dslkcXxVH.x8LwW1W/oAB/";
                     return T;
                   },
                   Concat({Bytes({0, 0}), StringBytes("$1$ab$dslkcXxVH.x8LwW1W/oAB/")}), 5});
  Cases.push_back({"EnableDebugger empty", [] { return std::make_unique<TSWFEnableDebugger>(); }, {}, 5});
  Cases.push_back({"EnableDebugger2 empty", [] { return std::make_unique<TSWFEnableDebugger2>(); }, {}, 6});
  Cases.push_back({"ExportAssets",
                   [] {
                     auto T = std::make_unique<TSWFExportAssets>();
                     // Layout is a 16-bit count, then per asset a 16-bit id and the name: count 2
                     // gives 2,0; id 3 gives 3,0 and "a\0"; id 0x102 gives 2,1 and "bc\0".
                     T->AddAsset("a", 3);
                     T->AddAsset("bc", 0x102);
                     return T;
                   },
                   Concat({Bytes({2, 0, 3, 0}), StringBytes("a"), Bytes({2, 1}), StringBytes("bc")}), 5});
  Cases.push_back({"ImportAssets",
                   [] {
                     auto T = std::make_unique<TSWFImportAssets>();
                     // ImportAssets writes the URL first, then the same count, id and name list as
                     // ExportAssets.
                     T->URL = "lib.swf";
                     T->AddAsset("x", 7);
                     return T;
                   },
                   Concat({StringBytes("lib.swf"), Bytes({1, 0, 7, 0}), StringBytes("x")}), 5});
  Cases.push_back({"ImportAssets2",
                   [] {
                     auto T = std::make_unique<TSWFImportAssets2>();
                     // ImportAssets2 puts two reserved bytes (1,0) between the URL and the count,
                     // so the body reads URL, 1,0, count 1, id 7, "x".
                     T->URL = "lib.swf";
                     T->AddAsset("x", 7);
                     return T;
                   },
                   Concat({StringBytes("lib.swf"), Bytes({1, 0, 1, 0, 7, 0}), StringBytes("x")}), 5});
  Cases.push_back({"SymbolClass",
                   [] {
                     auto T = std::make_unique<TSWFSymbolClass>();
                     // SymbolClass shares the export layout and accepts id 0.
                     T->AddAsset("Main", 0);
                     return T;
                   },
                   Concat({Bytes({1, 0, 0, 0}), StringBytes("Main")}), 9});
  Cases.push_back({"ScriptLimits",
                   [] {
                     auto T = std::make_unique<TSWFScriptLimits>();
                     // Both values are 16-bit little-endian: 1000 is 0x03E8, written E8 03; 60 is
                     // written 60 0.
                     T->MaxRecursionDepth = 1000;
                     T->ScriptTimeoutSeconds = 60;
                     return T;
                   },
                   Bytes({0xE8, 0x03, 60, 0}), 7});
  Cases.push_back({"SetTabIndex",
                   [] {
                     auto T = std::make_unique<TSWFSetTabIndex>();
                     // Depth and TabIndex are 16-bit little-endian, so 0x0105 becomes 5,1.
                     T->Depth = 2;
                     T->TabIndex = 0x0105;
                     return T;
                   },
                   Bytes({2, 0, 5, 1}), 7});
  Cases.push_back({"FileAttributes metadata",
                   [] {
                     auto T = std::make_unique<TSWFFileAttributes>();
                     // Each flag sets one bit of the first byte (metadata 0x10, network 0x01, AS3
                     // 0x08), and the field is always four bytes long.
                     T->HasMetadata = true;
                     return T;
                   },
                   Bytes({0x10, 0, 0, 0}), 8});
  Cases.push_back({"FileAttributes network",
                   [] {
                     auto T = std::make_unique<TSWFFileAttributes>();
                     T->UseNetwork = true;
                     return T;
                   },
                   Bytes({0x01, 0, 0, 0}), 8});
  Cases.push_back({"FileAttributes AS3",
                   [] {
                     auto T = std::make_unique<TSWFFileAttributes>();
                     T->ActionScript3 = true;
                     return T;
                   },
                   Bytes({0x08, 0, 0, 0}), 8});
  Cases.push_back({"Metadata",
                   [] {
                     auto T = std::make_unique<TSWFMetadata>();
                     T->Metadata = "<rdf/>";
                     return T;
                   },
                   StringBytes("<rdf/>"), 8});
  Cases.push_back({"ProductInfo",
                   [] {
                     auto T = std::make_unique<TSWFProductInfo>();
                     T->ProductId = 3;
                     T->Edition = 6;
                     T->MajorVersion = 9;
                     T->MinorVersion = 2;
                     // ProductId and Edition are 32-bit, major and minor versions are single
                     // bytes, then BuildHigh (0x00010002 gives 2,0,1,0), BuildLow (4,0,3,0) and
                     // the eight CompileDate bytes as stored.
                     T->BuildHigh = 0x00010002;
                     T->BuildLow = 0x00030004;
                     for (int I = 0; I < 8; ++I) T->CompileDate[I] = static_cast<uint8_t>(0xA0 + I);
                     return T;
                   },
                   Bytes({3, 0, 0, 0, 6, 0, 0, 0, 9, 2, 2, 0, 1, 0, 4, 0, 3, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                          0xA6, 0xA7}),
                   9});
  Cases.push_back({"DefineScalingGrid",
                   [] {
                     auto T = std::make_unique<TSWFDefineScalingGrid>();
                     T->CharacterId = 5;
                     // TRect is given as XMin, YMin, XMax, YMax, while the file rect is written
                     // XMin -1, XMax 1, YMin 0, YMax 2, each in three bits.
                     T->Splitter.SetRect({-1, 0, 1, 2});
                     return T;
                   },
                   // NBits 3: 00011 111 001 000 010 -> 0x1F 0x21 0x00
                   Bytes({5, 0, 0x1F, 0x21, 0x00}), 8});
  return Cases;
}

TEST(ControlTags, NewTagsWriteTheirBodiesAndReadThemBack) {
  for (const auto& C : BodyCases()) {
    SCOPED_TRACE(C.Name);
    TSWFObjectPtr Tag = C.Make();
    EXPECT_EQ(TagBodyInFile(*Tag), C.Body);
    EXPECT_EQ(Tag->MinVersion(), C.MinVersion);
    // The tag is read back from its body alone, chosen by the id of the tag that wrote it.
    TSWFObjectPtr Back = ReadTag(Tag->TagID, C.Body);
    // On failure the raw tag's label is printed, which tells why parsing fell back.
    ASSERT_FALSE(IsRaw(*Back)) << As<TSWFByteCodeTag>(Back).ByteCodeLabel;
    // No trailing bytes means the reader consumed exactly the body it was given.
    EXPECT_TRUE(Back->TrailingBytes.empty());
    EXPECT_EQ(Back->MinVersion(), C.MinVersion);
    EXPECT_EQ(TagBodyInFile(*Back), C.Body);
    // A copy through the factory writes the same bytes.
    EXPECT_EQ(TagBodyInFile(*CloneTag(*Back)), C.Body);
    // And so does the XML form.
    pugi::xml_document Doc;
    TSWFObjectPtr FromXML = ThroughXML(*Back, Doc);
    ASSERT_TRUE(FromXML);
    // Full tag bytes are compared here, so the header written after the XML round trip must match
    // too.
    EXPECT_EQ(TagBytes(*FromXML), TagBytes(*Back));
  }
}

TEST(ControlTags, EndAndShowFrameHeaders) {
  TSWFEnd End;
  TSWFShowFrame Show;
  // The header is a little-endian word of id shifted left 6 plus length: ShowFrame is 1<<6 = 0x40,
  // giving 40 00.
  EXPECT_EQ(TagBytes(End), Bytes({0x00, 0x00}));
  EXPECT_EQ(TagBytes(Show), Bytes({0x40, 0x00}));
  TSWFSetBackgroundColor Bg;
  // SetBackgroundColor is id 9 with length 3: 9<<6 | 3 = 0x243, giving 43 02, then a black colour
  // as three zero bytes.
  EXPECT_EQ(TagBytes(Bg), Bytes({0x43, 0x02, 0, 0, 0}));
}

// Forms a file may use that the writer would not produce itself.
TEST(ControlTags, UnusualFileFormsComeBackUnchanged) {
  struct TCase {
    const char* Name;
    uint16_t Id;
    TBytes Body;
  };
  // Each body is valid but not minimal or canonical (extra anchor bytes, reserved words that are
  // not zero, unknown attribute bits, an NBits of 8 where 0 would do), so the reader must keep
  // enough to write it back byte for byte.
  const TCase Cases[] = {
      {"label with zero anchor byte", 43, Concat({StringBytes("a"), Bytes({0})})},
      {"label with two extra bytes", 43, Concat({StringBytes("a"), Bytes({1, 1})})},
      {"protect with bare reserved word", 24, Bytes({0, 0})},
      {"protect with empty hash", 24, Bytes({0, 0, 0})},
      {"debugger with odd reserved word", 64, Concat({Bytes({0x34, 0x12}), StringBytes("$1$ab$x")})},
      {"import2 with odd reserved bytes", 71, Concat({StringBytes("u"), Bytes({2, 3, 0, 0})})},
      {"file attributes with later flags", 69, Bytes({0x68, 0, 0, 0x80})},
      {"scaling grid with wide field", 78, Bytes({1, 0, 0x40, 0, 0, 0, 0})},  // NBits 8, all zero
      {"export with duplicate names", 56, Concat({Bytes({2, 0, 1, 0}), StringBytes("n"), Bytes({2, 0}), StringBytes("n")})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    // Reading must still yield a parsed tag and not the raw fallback, or the byte checks would
    // pass trivially.
    TSWFObjectPtr Tag = ReadTag(C.Id, C.Body);
    ASSERT_FALSE(IsRaw(*Tag)) << As<TSWFByteCodeTag>(Tag).ByteCodeLabel;
    EXPECT_EQ(TagBodyInFile(*Tag), C.Body);
    EXPECT_EQ(TagBodyInFile(*CloneTag(*Tag)), C.Body);
    if (C.Id == 56) continue;  // the XML reader merges duplicate names by design
    pugi::xml_document Doc;
    TSWFObjectPtr FromXML = ThroughXML(*Tag, Doc);
    ASSERT_TRUE(FromXML);
    EXPECT_EQ(TagBodyInFile(*FromXML), C.Body);
  }
}

TEST(ControlTags, ReadFieldsFromFileBodies) {
  // An anchor byte of 2 still counts as set: any nonzero value is read as true.
  auto Label = ReadTag(43, Concat({StringBytes("intro"), Bytes({2})}));
  EXPECT_EQ(As<TSWFFrameLabel>(Label).Name, "intro");
  EXPECT_TRUE(As<TSWFFrameLabel>(Label).NamedAnchor);

  // Id 58 reads as TSWFEnableDebugger; only the hash is in the file, so Password stays empty.
  auto Protect = ReadTag(58, Concat({Bytes({0, 0}), StringBytes("$1$ab$xyz")}));
  EXPECT_EQ(As<TSWFEnableDebugger>(Protect).Hash, "$1$ab$xyz");
  EXPECT_TRUE(As<TSWFEnableDebugger>(Protect).Password.empty());

  // 0x19 is 0x10 | 0x08 | 0x01, every known bit, so nothing is left over for OtherFlags.
  auto Attr = ReadTag(69, Bytes({0x19, 0, 0, 0}));
  auto& A = As<TSWFFileAttributes>(Attr);
  EXPECT_TRUE(A.HasMetadata && A.ActionScript3 && A.UseNetwork);
  EXPECT_EQ(A.OtherFlags, 0u);

  // The binary reader keeps both entries named "n" in file order, each with its own id.
  auto Export = ReadTag(56, Concat({Bytes({2, 0, 1, 0}), StringBytes("n"), Bytes({2, 0}), StringBytes("n")}));
  EXPECT_EQ(As<TSWFExportAssets>(Export).Assets, (std::vector<TSWFAsset>{{"n", 1}, {"n", 2}}));

  auto Grid = ReadTag(78, Bytes({5, 0, 0x1F, 0x21, 0x00}));
  auto& G = As<TSWFDefineScalingGrid>(Grid);
  EXPECT_EQ(G.CharacterId, 5);
  // The same five bytes as the body case decode back to the rectangle -1, 0, 1, 2.
  EXPECT_EQ(G.Splitter.GetRect(), (TRect{-1, 0, 1, 2}));
}

TEST(ControlTags, MetadataIsUtf8InTheFile) {
  // Under code page 1252 the in-memory string is single-byte, so 0xE9 must be re-encoded as the
  // UTF-8 pair C3 A9 on write and decoded back on read.
  TCodePageScope Cp(TCodePage::Windows1252);
  TSWFMetadata M;
  M.Metadata = "caf\xE9";
  EXPECT_EQ(TagBodyInFile(M), StringBytes("caf\xC3\xA9"));
  auto Back = ReadTag(77, StringBytes("caf\xC3\xA9"));
  EXPECT_EQ(As<TSWFMetadata>(Back).Metadata, "caf\xE9");
}

// ---------------------------------------------------------------- passwords

TEST(ControlTags, PasswordIsHashedFreshOnEveryWrite) {
  // Only a plain password is set; the hash is made when the body is written.
  TSWFProtect P;
  P.Password = "secret";
  EXPECT_EQ(P.MinVersion(), 5);
  std::set<std::string> Hashes;
  for (int I = 0; I < 5; ++I) {
    TBytes Body = TagBodyInFile(P);
    // Two reserved bytes, a 28-character hash and a terminator: 2 + 28 + 1 = 31.
    ASSERT_EQ(Body.size(), 31u);
    EXPECT_EQ(Body[0], 0);
    EXPECT_EQ(Body[1], 0);
    EXPECT_EQ(Body[30], 0);
    std::string Hash(Body.begin() + 2, Body.end() - 1);
    // Writing also stores the hash it made back into P.Hash.
    EXPECT_EQ(Hash, P.Hash);
    // The salt is the two characters after the three-character prefix, so re-hashing with it must
    // give the same string.
    EXPECT_EQ(Md5Crypt("secret", Hash.substr(3, 2)), Hash);
    // The plain password must not appear anywhere in the written body.
    EXPECT_EQ(std::string(Body.begin(), Body.end()).find("secret"), std::string::npos);
    Hashes.insert(Hash);
  }
  // Each write picks a fresh salt, so five writes must give more than one distinct hash.
  EXPECT_GT(Hashes.size(), 1u);
}

TEST(ControlTags, PasswordXMLCarriesOnlyTheHash) {
  TSWFEnableDebugger2 P;
  P.Password = "secret";
  pugi::xml_document Doc;
  TSWFObjectPtr Back = ThroughXML(P, Doc);
  TXMLNode E = Doc.child("SWF").first_child();
  // Only the hash reaches the XML; no Password attribute is written.
  EXPECT_FALSE(E.attribute("Password"));
  std::string Hash = E.attribute("Hash").value();
  EXPECT_EQ(Md5Crypt("secret", Hash.substr(3, 2)), Hash);
  EXPECT_EQ(As<TSWFEnableDebugger2>(Back).Hash, Hash);
  // Reading the XML back gives a hash and no password, so the next write reuses that hash and
  // makes no new salt.
  EXPECT_TRUE(As<TSWFEnableDebugger2>(Back).Password.empty());
}

TEST(ControlTags, PasswordXMLEscapesControlCharacters) {
  TSWFProtect P;
  P.Hash = "a%b\r";
  pugi::xml_document Doc;
  TSWFObjectPtr Back = ThroughXML(P, Doc);
  // The hash attribute percent-escapes '%' as %25 and the carriage return as %0D, and reading
  // undoes both.
  EXPECT_STREQ(Doc.child("SWF").first_child().attribute("Hash").value(), "a%25b%0D");
  EXPECT_EQ(As<TSWFProtect>(Back).Hash, "a%b\r");
}

TEST(ControlTags, PasswordXMLReadsAPlainPasswordWhenThereIsNoHash) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("Protect");
  E.append_attribute("Password") = "pw";
  TXMLReadWriteSettings S;
  // With a Password attribute and no Hash, the plain password is kept and hashed only when the
  // body is written.
  auto Tag = ReadTagFromXML(E, S, TSWFReadContext{});
  EXPECT_EQ(As<TSWFProtect>(Tag).Password, "pw");
  TBytes Body = TagBodyInFile(*Tag);
  ASSERT_EQ(Body.size(), 31u);
  // In the body the salt sits at bytes 5 and 6: two reserved bytes plus the three-character
  // prefix.
  EXPECT_EQ(Md5Crypt("pw", std::string(Body.begin() + 5, Body.begin() + 7)),
            std::string(Body.begin() + 2, Body.end() - 1));
}

// ---------------------------------------------------------------- assets and ids

TEST(ControlTags, AddAssetReplacesTheIdOfAnExistingName) {
  TSWFExportAssets E;
  E.AddAsset("sym", 1);
  E.AddAsset("other", 4);
  // Adding an existing name replaces its id in place and keeps the original order.
  E.AddAsset("sym", 2);
  // The id is cut to 16 bits, so 0x10005 is stored as 5.
  E.SetAssetId("other", 0x10005);
  EXPECT_EQ(E.Assets, (std::vector<TSWFAsset>{{"sym", 2}, {"other", 5}}));
}

TEST(ControlTags, CharacterIdHooks) {
  // Collects, in visit order, each id the walk hands to the visitor.
  auto Ids = [](const std::function<void(const TIdVisitor&)>& Walk) {
    std::vector<uint16_t> V;
    Walk([&](uint16_t& Id) { V.push_back(Id); });
    return V;
  };
  using V = std::vector<uint16_t>;

  TSWFExportAssets Ex;
  Ex.AddAsset("a", 3);
  Ex.AddAsset("b", 4);
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Ex.VisitReferencedIds(F); }), (V{3, 4}));
  // Export only refers to characters, so it defines none.
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Ex.VisitDefinedIds(F); }), V{});
  V Named;
  // Gives the ids of the assets whose name matches, here 4 for "b".
  Ex.CollectNamedCharacters("b", Named);
  EXPECT_EQ(Named, V{4});
  // The visitor gets each id by reference, so writing to it changes the stored asset id: 4 + 100 =
  // 104.
  Ex.VisitReferencedIds([](uint16_t& Id) { Id = static_cast<uint16_t>(Id + 100); });
  EXPECT_EQ(Ex.Assets[1].Id, 104);

  TSWFImportAssets2 Im;
  Im.AddAsset("a", 7);
  // Import defines the ids it lists rather than referring to them.
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Im.VisitDefinedIds(F); }), V{7});
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Im.VisitReferencedIds(F); }), V{});
  EXPECT_TRUE(Im.DefinesCharacter(7));
  Named.clear();
  Im.CollectNamedCharacters("a", Named);
  // Imported names yield no named characters, nor do symbol class names below.
  EXPECT_TRUE(Named.empty());

  TSWFSymbolClass Sc;
  Sc.AddAsset("Main", 9);
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Sc.VisitReferencedIds(F); }), V{9});
  Sc.CollectNamedCharacters("Main", Named);
  EXPECT_TRUE(Named.empty());

  TSWFDefineScalingGrid Grid;
  Grid.CharacterId = 12;
  EXPECT_EQ(Ids([&](const TIdVisitor& F) { Grid.VisitReferencedIds(F); }), V{12});
}

// Imported, exported, gridded and class-bound character 3 in one file.
TEST(ControlTags, RenumberingAndLookupThroughTheReader) {
  TSWFImportAssets2 Im;
  Im.URL = "lib.swf";
  Im.AddAsset("sym", 3);
  TSWFExportAssets Ex;
  Ex.AddAsset("sym", 3);
  TSWFDefineScalingGrid Grid;
  Grid.CharacterId = 3;
  Grid.Splitter.SetRect({20, 20, 100, 100});
  TSWFSymbolClass Sc;
  Sc.AddAsset("Cls", 3);
  TSWFShowFrame Show;
  TSWFEnd End;
  TMemoryStream Body;
  TBitsEngine BE(Body);
  // Each tag writes its own header and body to the same bit stream, in file order.
  for (TSWFObject* T : std::initializer_list<TSWFObject*>{&Im, &Ex, &Grid, &Sc, &Show, &End}) T->WriteToStream(BE);

  TSWFStreamReader W;
  W.SetVersion(8);
  W.SetFrameRectTwips({0, 0, 2000, 2000});
  W.GetBodyStream().Write(Body.Memory(), Body.GetSize());
  TMemoryStream File;
  // The body is wrapped in a version 8 file with the given frame rect, then loaded and parsed
  // again like any file.
  W.SaveToStream(File);

  TSWFStreamReader R;
  R.LoadFromBytes(File.TakeBytes());
  R.ParseTags(true, true);
  ASSERT_EQ(R.TagList.size(), 6u);
  // Character 3 is defined by the import at index 0; the export, grid and symbol class only refer
  // to it.
  EXPECT_EQ(R.IndexOfCharacter(3), 0);
  EXPECT_EQ(R.FindObjectByName("sym"), R.TagList[0]->Obj);
  // Symbol class names are not used for lookup by name.
  EXPECT_EQ(R.FindObjectByName("Cls"), nullptr);

  // The one character gets id 100, and the call returns 101, the next id after those assigned.
  EXPECT_EQ(R.RenumberCharacterIds(100), 101);
  EXPECT_EQ(dynamic_cast<TSWFImportAssets2&>(*R.TagList[0]->Obj).Assets[0].Id, 100);
  EXPECT_EQ(dynamic_cast<TSWFExportAssets&>(*R.TagList[1]->Obj).Assets[0].Id, 100);
  EXPECT_EQ(dynamic_cast<TSWFDefineScalingGrid&>(*R.TagList[2]->Obj).CharacterId, 100);
  EXPECT_EQ(dynamic_cast<TSWFSymbolClass&>(*R.TagList[3]->Obj).Assets[0].Id, 100);
  // Every reference across the four tags moves with the definition, so lookup by the new id still
  // finds the import.
  EXPECT_EQ(R.IndexOfCharacter(100), 0);
}

// ---------------------------------------------------------------- bad input

TEST(ControlTags, MalformedBodiesBecomeRawTags) {
  struct TCase {
    const char* Name;
    uint16_t Id;
    TBytes Body;
  };
  const TCase Cases[] = {
      {"background cut off", 9, Bytes({1, 2})},
      {"label without terminator", 43, StringBytes("intro", false)},
      {"hash without terminator", 24, Concat({Bytes({0, 0}), StringBytes("$1$ab", false)})},
      {"export count lies", 56, Concat({Bytes({0xFF, 0xFF, 1, 0}), StringBytes("a")})},
      {"export name cut off", 56, Concat({Bytes({1, 0, 1, 0}), StringBytes("ab", false)})},
      {"import url cut off", 57, StringBytes("lib", false)},
      {"import2 missing reserved bytes", 71, StringBytes("lib")},
      {"script limits cut off", 65, Bytes({1, 0, 2})},
      {"tab index cut off", 66, Bytes({1})},
      {"file attributes cut off", 69, Bytes({0x10})},
      {"metadata without terminator", 77, StringBytes("<x/>", false)},
      {"product info cut off", 41, TBytes(25, 0)},
      {"scaling grid rect cut off", 78, Bytes({1, 0, 0xF8, 0})},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFObjectPtr Tag = ReadTag(C.Id, C.Body);
    ASSERT_TRUE(IsRaw(*Tag));
    // The raw tag keeps the id it was read under and writes the body back unchanged.
    EXPECT_EQ(As<TSWFByteCodeTag>(Tag).OriginalTagID, C.Id);
    EXPECT_EQ(TagBodyInFile(*Tag), C.Body);
  }
}

TEST(ControlTags, MissingRequiredXMLAttributesRaiseConversionErrors) {
  struct TCase {
    const char* Element;
    std::vector<std::pair<const char*, const char*>> Attributes;
  };
  // Each element lacks an attribute the reader requires, or has one that is not a number ("x" as
  // Depth); each must throw rather than pick a default.
  const TCase Cases[] = {
      {"FrameLabel", {{"isAnchor", "true"}}},
      {"ImportAssets", {}},
      {"ImportAssets2", {}},
      {"ScriptLimits", {{"MaxRecursionDepth", "10"}}},
      {"SetTabIndex", {{"Depth", "x"}, {"TabIndex", "1"}}},
      {"FileAttributes", {{"HasMetadata", "true"}}},
      {"ProductInfo", {{"Edition", "1"}}},
      {"DefineScalingGrid", {{"XMax", "1"}, {"YMax", "1"}}},
      {"DefineScalingGrid", {{"ID", "1"}, {"XMax", "1"}}},
      {"ExportAssets", {}},  // the child below lacks its ID
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Element);
    pugi::xml_document Doc;
    TXMLNode E = Doc.append_child(C.Element);
    for (const auto& [Name, Value] : C.Attributes) E.append_attribute(Name) = Value;
    // The Object child has a Name but no ID, which has to throw for ExportAssets.
    if (std::string(C.Element) == "ExportAssets") E.append_child("Object").append_attribute("Name") = "n";
    TXMLReadWriteSettings S;
    EXPECT_THROW(ReadTagFromXML(E, S, TSWFReadContext{}), EConvertError);
  }
}

// ---------------------------------------------------------------- XML forms

TEST(ControlTags, XMLAttributesAsWritten) {
  TSWFSetBackgroundColor Bg;
  Bg.Color.SetRGB({0xFF, 0x80, 0x00});
  TSWFDefineScalingGrid Grid;
  Grid.CharacterId = 4;
  Grid.Splitter.SetRect({0, 0, 200, 100});
  TSWFImportAssets Im;
  Im.URL = "lib.swf";
  Im.AddAsset("x", 7);
  pugi::xml_document Doc;
  ThroughXML(Bg, Doc);
  ThroughXML(Grid, Doc);
  ThroughXML(Im, Doc);
  std::string Text = NodeToXMLText(Doc);
  // The colour is written as '#' and six hex digits in R, G, B order.
  EXPECT_NE(Text.find("<SetBackgroundColor Color=\"#FF8000\""), std::string::npos) << Text;
  // Only XMax and YMax are expected here after ID, the minimums being 0 in this case.
  EXPECT_NE(Text.find("<DefineScalingGrid ID=\"4\" XMax=\"200\" YMax=\"100\""), std::string::npos) << Text;
  EXPECT_NE(Text.find("<ImportAssets URL=\"lib.swf\"><Object ID=\"7\" Name=\"x\""), std::string::npos) << Text;
}

TEST(ControlTags, XMLDefaultsWhenOptionalAttributesAreAbsent) {
  pugi::xml_document Doc;
  TXMLReadWriteSettings S;
  TXMLNode Bg = Doc.append_child("SetBackgroundColor");
  auto BgTag = ReadTagFromXML(Bg, S, TSWFReadContext{});
  // With no Color attribute the colour reads as black.
  EXPECT_EQ(As<TSWFSetBackgroundColor>(BgTag).Color.GetRGB(), (TSWFRGBRec{0, 0, 0}));
  TXMLNode L = Doc.append_child("FrameLabel");
  L.append_attribute("Name") = "go";
  auto LTag = ReadTagFromXML(L, S, TSWFReadContext{});
  // With no isAnchor attribute the label reads as not an anchor.
  EXPECT_FALSE(As<TSWFFrameLabel>(LTag).NamedAnchor);
}

TEST(ControlTags, MetadataXMLIsACDataValue) {
  TSWFMetadata M;
  // The value holds "]]>", which cannot appear inside a single CDATA section.
  M.Metadata = "<rdf:RDF a=\"1\">]]>&</rdf:RDF>";
  pugi::xml_document Doc;
  TSWFObjectPtr Back = ThroughXML(M, Doc);
  TXMLNode Value = Doc.child("SWF").first_child().child("Value");
  ASSERT_TRUE(Value);
  EXPECT_EQ(Value.first_child().type(), pugi::node_cdata);
  EXPECT_EQ(As<TSWFMetadata>(Back).Metadata, M.Metadata);

  // Through serialised text, where the CDATA section has to be split.
  std::string Text = NodeToXMLText(Doc);
  pugi::xml_document Parsed;
  ASSERT_TRUE(Parsed.load_string(Text.c_str()));
  TXMLReadWriteSettings S;
  auto FromText = ReadTagFromXML(Parsed.child("SWF").first_child(), S, TSWFReadContext{});
  EXPECT_EQ(As<TSWFMetadata>(FromText).Metadata, M.Metadata);

  // A plain text element is read too.
  pugi::xml_document Plain;
  ASSERT_TRUE(Plain.load_string("<Metadata><Value>just text</Value></Metadata>"));
  auto FromPlain = ReadTagFromXML(Plain.first_child(), S, TSWFReadContext{});
  EXPECT_EQ(As<TSWFMetadata>(FromPlain).Metadata, "just text");
}

TEST(ControlTags, ProductInfoXML) {
  TSWFProductInfo P;
  P.ProductId = 3;
  P.Edition = 6;
  P.MajorVersion = 10;
  P.MinorVersion = 123;
  P.BuildHigh = 65538;
  P.BuildLow = 196612;
  for (int I = 0; I < 8; ++I) P.CompileDate[I] = static_cast<uint8_t>(0x10 * I + 1);
  pugi::xml_document Doc;
  TSWFObjectPtr Back = ThroughXML(P, Doc);
  TXMLNode E = Doc.child("SWF").first_child();
  // Version is major.minor and BuildNumber is four 16-bit parts, high words first: 65538 is
  // 0x00010002, giving 1.2, and 196612 is 0x00030004, giving 3.4.
  EXPECT_STREQ(E.attribute("Version").value(), "10.123");
  EXPECT_STREQ(E.attribute("BuildNumber").value(), "1.2.3.4");
  // Date shows bytes 7 to 4 in hex, a colon, then bytes 3 to 0, so byte 7 (0x71) comes first and
  // byte 0 (0x01) last.
  EXPECT_STREQ(E.attribute("Date").value(), "71615141:31211101");
  EXPECT_EQ(TagBodyInFile(*Back), TagBodyInFile(P));
}

TEST(ControlTags, ProductInfoXMLFallbacks) {
  struct TCase {
    const char* Version;
    const char* Build;
    uint8_t Major, Minor;
    uint32_t High, Low;
  };
  // Minor digits past the third are dropped and each build part may reach 65535; in the last four
  // cases both version and build are malformed, and the expected result is 1.0 with zero build
  // numbers.
  const TCase Cases[] = {
      {"8.0", "1.2.3.4", 8, 0, 65538, 196612},
      {"9.1234", "65535.0.0.65535", 9, 123, 0xFFFF0000u, 0xFFFFu},  // only three minor digits count
      {"x.1", "1.2.3", 1, 0, 0, 0},
      {"8", "1.2.3.4.5", 1, 0, 0, 0},
      {"8.", "1..3.4", 1, 0, 0, 0},
      {"8.a", "1.2.3.65536", 1, 0, 0, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Version);
    pugi::xml_document Doc;
    TXMLNode E = Doc.append_child("ProductInfo");
    E.append_attribute("ProductId") = "1";
    E.append_attribute("Edition") = "2";
    E.append_attribute("Version") = C.Version;
    E.append_attribute("BuildNumber") = C.Build;
    E.append_attribute("Date") = "00000001:00000002";
    TXMLReadWriteSettings S;
    auto Tag = ReadTagFromXML(E, S, TSWFReadContext{});
    auto& P = As<TSWFProductInfo>(Tag);
    EXPECT_EQ(P.MajorVersion, C.Major);
    EXPECT_EQ(P.MinorVersion, C.Minor);
    EXPECT_EQ(P.BuildHigh, C.High);
    EXPECT_EQ(P.BuildLow, C.Low);
    // "00000001:00000002" puts 2 in the low byte of the second group (byte 0) and 1 in the low
    // byte of the first (byte 4).
    EXPECT_EQ(P.CompileDate[0], 2);
    EXPECT_EQ(P.CompileDate[4], 1);
  }
}

TEST(ControlTags, ProductInfoBadDateTakesTheCurrentTime) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("ProductInfo");
  E.append_attribute("ProductId") = "1";
  E.append_attribute("Edition") = "2";
  E.append_attribute("Date") = "nonsense";
  TXMLReadWriteSettings S;
  auto Tag = ReadTagFromXML(E, S, TSWFReadContext{});
  double Days = 0;
  // The eight date bytes are read as a double day count, the form checked against the clock below.
  std::memcpy(&Days, As<TSWFProductInfo>(Tag).CompileDate, sizeof(Days));
  // Seconds since the Unix epoch divided by 86400 give days, and 25569 days are added to match
  // that day count.
  double UtcDays = 25569.0 + static_cast<double>(std::time(nullptr)) / 86400.0;
  EXPECT_NEAR(Days, UtcDays, 1.0);  // within a day of now, whatever the time zone
}

}  // namespace
}  // namespace lumivox::test
