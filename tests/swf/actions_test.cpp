// Single actions: record encodings, Push values, raw bytes and their XML.
#include <gtest/gtest.h>

#include "swf/action_factory.h"
#include "swf/action_list.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "tag_test_util.h"
#include "tests/thrown_message.h"

namespace lumivox::test {
namespace {

// Writes one action through the bit engine and returns all the bytes it wrote.
TBytes Written(TSWFAction& A) {
  TMemoryStream S;
  TBitsEngine BE(S);
  A.WriteToStream(BE);
  return S.TakeBytes();
}

TEST(Actions, RecordsReadAndWriteBackByteForByte) {
  struct TCase {
    const char* Name;
    TBytes Record;
    uint8_t Code;
  };
  // The last case declares 4 bytes where GotoFrame needs 2, and the two extra bytes must survive
  // the round trip.
  const TCase Cases[] = {
      {"Stop", {0x07}, 0x07},
      {"GotoFrame", {0x81, 2, 0, 0x34, 0x12}, 0x81},
      {"GetURL", {0x83, 4, 0, 'u', 0, 't', 0}, 0x83},
      {"StoreRegister", {0x87, 1, 0, 3}, 0x87},
      {"ConstantPool", {0x88, 6, 0, 2, 0, 'a', 0, 'b', 0}, 0x88},
      {"WaitForFrame", {0x8A, 3, 0, 5, 0, 2}, 0x8A},
      {"SetTarget", {0x8B, 2, 0, 'x', 0}, 0x8B},
      {"GoToLabel", {0x8C, 2, 0, 'L', 0}, 0x8C},
      {"WaitForFrame2 with its skip count", {0x8D, 1, 0, 4}, 0x8D},
      {"DefineFunction2",
       {0x8E, 12, 0, 'f', 0, 1, 0, 3, 0xA5, 0x01, 2, 'p', 0, 0, 0}, 0x8E},
      {"Try in register", {0x8F, 8, 0, 0x04, 0, 0, 0, 0, 0, 0, 1}, 0x8F},
      {"GetURL2", {0x9A, 1, 0, 0xC2}, 0x9A},
      {"DefineFunction", {0x9B, 8, 0, 'f', 0, 1, 0, 'a', 0, 0, 0}, 0x9B},
      {"GotoFrame2 with scene bias", {0x9F, 3, 0, 0x03, 0x10, 0x00}, 0x9F},
      {"Call", {0x9E, 0, 0}, 0x9E},
      {"record longer than its fields", {0x81, 4, 0, 1, 0, 0xAA, 0xBB}, 0x81},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFActionList List;
    ReadActions(C.Record, List);
    ASSERT_EQ(List.Count(), 1u);
    EXPECT_EQ(List.GetAction(0)->ActionCode, C.Code);
    // Each record must be written back byte for byte, both directly and after the XML form.
    EXPECT_EQ(ActionBytes(List), C.Record);
    TSWFActionList Back;
    ActionsThroughXML(List, Back, true);
    EXPECT_EQ(ActionBytes(Back), C.Record);
  }
}

TEST(Actions, EmptyBodiesKeepTheirLengthWord) {
  TSWFActionCall Call;
  // A long action with an empty body still writes a length word of 0, 0.
  EXPECT_EQ(Written(Call), (TBytes{0x9E, 0, 0}));
  TSWFActionWaitForFrame2 Wait;
  EXPECT_EQ(Written(Wait), (TBytes{0x8D, 0, 0}));
}

TEST(Actions, UnknownCodesAndMalformedBodiesStayRawBytes) {
  struct TCase {
    const char* Name;
    TBytes Record;
  };
  // 0xFE and 0xFF are the codes these classes use for raw bytes and markers, so when read from a
  // file they stay raw. The other malformed cases hold a pool count larger than its strings, a
  // string with no null, a double with 2 of its 8 bytes, and reserved GetURL2 bits.
  const TCase Cases[] = {
      {"unknown short code", {0x01}},
      {"unknown long code", {0xC0, 2, 0, 9, 9}},
      {"our own raw code in a file", {0xFE, 1, 0, 5}},
      {"our own marker code in a file", {0xFF, 0, 0}},
      {"ConstantPool count larger than its body", {0x88, 4, 0, 0xFF, 0xFF, 'a', 0}},
      {"Push string running past its record", {0x96, 3, 0, 0, 'a', 'b'}},
      {"Push double cut short", {0x96, 3, 0, 6, 0, 0}},
      {"GetURL2 reserved bits set", {0x9A, 1, 0, 0x3C}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TSWFActionList List;
    ReadActions(C.Record, List);
    ASSERT_EQ(List.Count(), 1u);
    auto* Raw = dynamic_cast<TSWFActionByteCode*>(List.GetAction(0));
    ASSERT_NE(Raw, nullptr);
    // The raw action holds the whole record, code and length included.
    EXPECT_EQ(Raw->Data, C.Record);
    EXPECT_EQ(ActionBytes(List), C.Record);
  }
}

TEST(Actions, PushTypesAndMinVersion) {
  TSWFActionPush Push;
  Push.AddValue(int64_t{1});
  Push.AddValue(std::string("abc"));
  Push.AddValue(true);
  // The length 12 is 5 bytes for the integer (type 7), 5 for the null-terminated string (type 0)
  // and 2 for the boolean (type 5).
  EXPECT_EQ(Written(Push), (TBytes{0x96, 12, 0, 7, 1, 0, 0, 0, 0, 'a', 'b', 'c', 0, 5, 1}));
  EXPECT_EQ(Push.MinVersion(), 5);

  TSWFActionPush Text, Single, Empty;
  Text.AddValue(std::string("x"));
  Single.AddValue(1.5f);
  // A string, a float or no value at all need only version 4. Push reports 5 for its integer and
  // boolean.
  EXPECT_EQ(Text.MinVersion(), 4);
  EXPECT_EQ(Single.MinVersion(), 4);
  EXPECT_EQ(Empty.MinVersion(), 4);

  TSWFActionPush Double;
  Double.AddValue(1.0);
  // A double is stored as two little-endian 32-bit halves, high half first. 1.0 is
  // 0x3FF0000000000000, so 00 00 F0 3F comes before four zero bytes.
  EXPECT_EQ(Written(Double), (TBytes{0x96, 9, 0, 6, 0x00, 0x00, 0xF0, 0x3F, 0x00, 0x00, 0x00, 0x00}));
}

TEST(Actions, PushValueTypesDerivedFromTheValue) {
  struct TCase {
    TPushVariant Value;
    uint8_t Type;
    TPushVariant Held;
  };
  // The special strings FlashVar_undefined and FlashVar_null pick the undefined and null types and
  // hold the plain words. A null value holds an empty string.
  const TCase Cases[] = {
      {std::monostate{}, pvUndefined, std::monostate{}},
      {TPushNull{}, pvNull, std::string()},
      {int64_t{-3}, pvInteger, int64_t{-3}},
      {2.5f, pvFloat, 2.5f},
      {2.5, pvDouble, 2.5},
      {false, pvBoolean, false},
      {std::string("FlashVar_undefined"), pvUndefined, std::string("undefined")},
      {std::string("FlashVar_null"), pvNull, std::string("null")},
      {std::string("hi"), pvString, std::string("hi")},
  };
  for (const auto& C : Cases) {
    TPushValueInfo Info;
    Info.SetValue(C.Value);
    EXPECT_EQ(Info.ValueType, C.Type);
    EXPECT_EQ(Info.Value, C.Held);
    EXPECT_TRUE(Info.IsValid);
  }
  TPushValueInfo Info;
  Info.SetValue(int64_t{4});
  // pvDefault derives the type again from the held value, here the integer 4.
  Info.SetValueType(pvDefault);
  EXPECT_EQ(Info.ValueType, pvInteger);
}

TEST(Actions, PushReadKeepsTheFileTypes) {
  // null, undefined, register 2, bool 1, const16 0x0102, then type 11 with no payload
  TBytes Record{0x96, 10, 0, 2, 3, 4, 2, 5, 1, 9, 2, 1, 11};
  TSWFActionList List;
  ReadActions(Record, List);
  auto* Push = dynamic_cast<TSWFActionPush*>(List.GetAction(0));
  ASSERT_NE(Push, nullptr);
  ASSERT_EQ(Push->GetValueCount(), 6u);
  EXPECT_EQ(Push->GetValue(0), TPushVariant(std::string("null")));
  EXPECT_EQ(Push->GetValue(1), TPushVariant(std::string("undefined")));
  EXPECT_EQ(Push->GetValueInfo(2).ValueType, pvRegister);
  EXPECT_EQ(Push->GetValue(4), TPushVariant(int64_t{0x0102}));
  // An unknown type byte is kept as it is, so the record still writes back unchanged.
  EXPECT_EQ(Push->GetValueInfo(5).ValueType, 11);
  EXPECT_EQ(ActionBytes(List), Record);
  TSWFActionList Back;
  ActionsThroughXML(List, Back, true);
  EXPECT_EQ(ActionBytes(Back), Record);
}

TEST(Actions, PushValuesSurviveTheXMLForm) {
  TSWFActionPush Push;
  // These are values where a text round trip could go wrong: a float, negative zero, a huge
  // double, the lowest 32-bit integer, a lone space, line breaks beside the literal text #$A, and
  // the FlashVar_null marker string.
  Push.AddValue(0.1f);
  Push.AddValue(-0.0);
  Push.AddValue(1e300);
  Push.AddValue(int64_t{-2147483647 - 1});
  Push.AddValue(std::string(" "));
  Push.AddValue(std::string("two\r\nlines\n#$A"));
  Push.AddValue(std::string("FlashVar_null"));
  size_t Bool = Push.AddValue(int64_t{2});
  Push.GetValueInfo(Bool).ValueType = pvBoolean;  // a file may hold 2 there
  TSWFActionList List;
  List.Add(std::make_unique<TSWFActionPush>())->Assign(Push);
  TBytes Expected = ActionBytes(List);
  TSWFActionList Back;
  ActionsThroughXML(List, Back, true);
  EXPECT_EQ(ActionBytes(Back), Expected);
}

// Type names and boolean words ignore case. Untyped text becomes a double, an integer, a boolean
// or a string by its form.
TEST(Actions, PushXMLTypesByName) {
  pugi::xml_document Doc;
  ASSERT_TRUE(Doc.load_string(
      "<Push><Variable Type='INT'>5</Variable><Variable Type='bool'>TRUE</Variable>"
      "<Variable>2.5</Variable><Variable>7</Variable><Variable>false</Variable><Variable>txt</Variable>"
      "<Variable Type='const16'>300</Variable></Push>"));
  TSWFActionPush Push;
  Push.ReadFromXML(Doc.document_element());
  const uint8_t Types[] = {pvInteger, pvBoolean, pvDouble, pvInteger, pvBoolean, pvString, pvConstant16};
  ASSERT_EQ(Push.GetValueCount(), std::size(Types));
  for (size_t I = 0; I < std::size(Types); ++I) EXPECT_EQ(Push.GetValueInfo(I).ValueType, Types[I]) << I;

  pugi::xml_document Bad;
  ASSERT_TRUE(Bad.load_string("<Push><Variable Type='word'>1</Variable></Push>"));
  TSWFActionPush Failed;
  // An unknown type name throws EConvertError rather than falling back to a string.
  EXPECT_THROW(Failed.ReadFromXML(Bad.document_element()), EConvertError);
}

TEST(Actions, ConstantsWithLineBreaksInXML) {
  TSWFActionConstantPool Pool;
  Pool.Constants = {"a\r\nb", "one\ntwo\nthree", "#$A literal\n", "plain"};
  pugi::xml_document Doc;
  TXMLNode Root = Doc.append_child("Root");
  TXMLNode E = Pool.WriteXMLElement(Root);
  TXMLNode First = E.first_child();
  // CR and LF are written as #$D and #$A, and the sp attribute marks the value as escaped. A value
  // without line breaks gets no sp attribute, so the literal #$A in the third constant still reads
  // back as itself.
  EXPECT_STREQ(First.child_value(), "a#$D#$Ab");
  EXPECT_TRUE(First.attribute("sp").as_bool());
  EXPECT_FALSE(E.last_child().attribute("sp"));

  TSWFActionList List, Back;
  List.Add(std::make_unique<TSWFActionConstantPool>())->Assign(Pool);
  ActionsThroughXML(List, Back, true);
  auto* Read = dynamic_cast<TSWFActionConstantPool*>(Back.GetAction(0));
  ASSERT_NE(Read, nullptr);
  EXPECT_EQ(Read->Constants, Pool.Constants);
}

TEST(Actions, ConstantWrittenByTheOldFormReadsBack) {
  pugi::xml_document Doc;
  ASSERT_TRUE(Doc.load_string("<ConstantPool><Variable sp='true'>a#$D#$Ab</Variable><Variable><x/></Variable>"
                              "</ConstantPool>"));
  TSWFActionConstantPool Pool;
  Pool.ReadFromXML(Doc.document_element());
  // The escaped value is decoded, and a Variable holding an element instead of text reads as an
  // empty string.
  EXPECT_EQ(Pool.Constants, (std::vector<std::string>{"a\r\nb", ""}));
}

TEST(Actions, GetURLBytesAreNotEncodedTwice) {
  TCodePageScope Latin(TCodePage::Windows1252);
  // The length 6 covers 'a', the two UTF-8 bytes and a null for the URL, plus 't' and a null for
  // the target.
  TBytes Record{0x83, 6, 0, 'a', 0xC3, 0xA9, 0, 't', 0};  // "aé" in UTF-8, as a version 6 file holds it
  TSWFActionList List;
  ReadActions(Record, List);
  // The bytes must come back unchanged even under the Windows-1252 code page.
  EXPECT_EQ(ActionBytes(List), Record);
}

TEST(Actions, GetURL2Methods) {
  struct TCase {
    const char* Text;
    uint8_t Method;
  };
  // Method names ignore case, an empty value means 0, and a plain number is taken as it stands.
  const TCase Cases[] = {{"", 0}, {"get", 1}, {"POST", 2}, {"3", 3}};
  for (const auto& C : Cases) {
    pugi::xml_document Doc;
    TXMLNode E = Doc.append_child("GetURL2");
    E.append_attribute("Method") = C.Text;
    TSWFActionGetURL2 A;
    A.ReadFromXML(E);
    EXPECT_EQ(A.SendVarsMethod, C.Method) << C.Text;
  }
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("GetURL2");
  E.append_attribute("Method") = "PUT";
  TSWFActionGetURL2 A;
  EXPECT_THROW(A.ReadFromXML(E), EConvertError);
}

TEST(Actions, MissingRequiredAttributeFailsTheElement) {
  pugi::xml_document Doc;
  TXMLNode E = Doc.append_child("GotoFrame");
  TSWFActionGotoFrame A(0);
  // GotoFrame given an element with no attributes throws rather than using a default frame.
  EXPECT_THROW(A.ReadFromXML(E), EConvertError);
}

TEST(Actions, ByteCodeHexText) {
  TSWFActionByteCode B;
  B.SetHexText("0aFF7");  // the odd last digit is ignored
  EXPECT_EQ(B.Data, (TBytes{0x0A, 0xFF}));
  // Hex text is read two digits at a time and written back in upper case.
  EXPECT_EQ(B.GetHexText(), "0AFF");
  EXPECT_THROW(B.SetHexText("0G"), EConvertError);
  B.SetHexText("");
  EXPECT_EQ(B.DataSize(), 0);
  B.SetDataSize(3);
  B.SetByte(2, 9);
  EXPECT_EQ(B.GetByte(2), 9);
  // Written data is the bytes alone, with no code byte or length word added.
  EXPECT_EQ(Written(B), (TBytes{0, 0, 9}));  // no code byte, no length
}

TEST(Actions, BodyOverSixtyFourKilobytesIsAnError) {
  TSWFActionPush Push;
  Push.AddValue(std::string(70000, 'x'));
  TMemoryStream S;
  TBitsEngine BE(S);
  // The body is 70002 bytes: the string, its type byte and its null. That exceeds the 65535 a
  // length word holds, so writing throws.
  EXPECT_TRUE(test::MessageHas(test::ThrownMessage<ELumivoxError>([&] { Push.WriteToStream(BE); }), "Action Push body of 70002 bytes exceeds 65535"));
}

TEST(Actions, FactoryKnowsEveryNamedCode) {
  int Known = 0;
  for (int Code = 0; Code < 256; ++Code) {
    TSWFActionPtr A = internal::CreateActionObject(Code);
    if (!A) continue;
    ++Known;
    EXPECT_EQ(A->ActionCode, Code);
    // Each known code has a named element, never one starting with "Unknown".
    EXPECT_NE(A->XMLElementName().rfind("Unknown", 0), 0u) << Code;
  }
  EXPECT_EQ(Known, 102);
  EXPECT_EQ(internal::CreateActionObject(0x16), nullptr);
  EXPECT_EQ(internal::CreateActionObject(0x8F)->MinVersion(), 7);
  EXPECT_EQ(internal::CreateActionObject(0x55)->MinVersion(), 6);
  EXPECT_EQ(internal::CreateActionObject(0x3A)->MinVersion(), 5);
  EXPECT_EQ(internal::CreateActionObject(0x8D)->MinVersion(), 4);
  EXPECT_EQ(internal::CreateActionObject(0x83)->MinVersion(), 3);
  // The If code 0x9D creates a TSWFActionJump subclass, so it shares the Jump's handling of its
  // target marker.
  EXPECT_NE(dynamic_cast<TSWFActionJump*>(internal::CreateActionObject(0x9D).get()), nullptr);
}

}  // namespace
}  // namespace lumivox::test
