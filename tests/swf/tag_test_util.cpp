/*
 * Shared SWF test helpers: each byte helper runs a write through a bits engine over a memory
 * stream and returns the stream's bytes. The read helpers build a tag header around body bytes and
 * hand it to the tag factory. The XML helpers write a tag or action list under a fresh root and
 * read it back with the same settings, so a test can compare what went in with what came out.
 */
#include "tag_test_util.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <utility>

#include "swf/bits_engine.h"
#include "swf/stream_reader.h"

namespace lumivox::test {

TBytes Concat(std::initializer_list<TBytes> Parts) {
  TBytes Out;
  for (const TBytes& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

TBytes StreamBytes(const TMemoryStream& S) { return TBytes(S.Memory(), S.Memory() + S.GetSize()); }

TBytes WrittenBytes(const std::function<void(TBitsEngine&)>& Write) {
  TMemoryStream S;
  TBitsEngine BE(S);
  Write(BE);
  // Pushes out any bits still pending, so a body that ends partway through a byte is complete
  // before the bytes are taken.
  BE.FlushBits(true);
  return S.TakeBytes();
}

TBytes TagBody(TSWFObject& Tag) {
  return WrittenBytes([&Tag](TBitsEngine& BE) { Tag.WriteTagBody(BE); });
}

// WriteToStream leaves no bits pending, so the flush adds nothing.
TBytes TagBytes(TSWFObject& Tag) {
  return WrittenBytes([&Tag](TBitsEngine& BE) { Tag.WriteToStream(BE); });
}

TBytes TagBodyInFile(TSWFObject& Tag) {
  TBytes All = TagBytes(Tag);
  // The low six bits of the first byte hold a short length; 63 there marks a long header, which
  // adds a 32-bit length after the 2-byte code. For example, a 10-byte body has a 2-byte header,
  // and a 100-byte body has a 6-byte one.
  size_t HeaderSize = (All[0] & 63) == 63 ? 6 : 2;
  return TBytes(All.begin() + static_cast<std::ptrdiff_t>(HeaderSize), All.end());
}

TBytes MakeSWFFile(const TBytes& Tags) {
  TSWFStreamReader W;
  W.SetVersion(9);
  // 2000 twips is 100 pixels at 20 twips a pixel; the tags become the body written after the file
  // header.
  W.SetFrameRectTwips({0, 0, 2000, 2000});
  W.SetFrameCount(1);
  W.GetBodyStream().Write(Tags.data(), Tags.size());
  TMemoryStream Out;
  W.SaveToStream(Out);
  return Out.TakeBytes();
}

TSWFReadContext ReadContext(uint8_t Version, bool ParseActions) {
  TSWFReadContext Context;
  Context.Version = Version;
  Context.ParseActions = ParseActions;
  return Context;
}

TSWFObjectPtr ReadTag(uint16_t Id, const TBytes& Body, const TSWFReadContext& Context, TReadHeader Header) {
  TTagHeader H;
  H.TagID = Id;
  H.BodySize = static_cast<uint32_t>(Body.size());
  // BySize applies the rule that a body of 63 bytes or more needs the long form, so 62 bytes read
  // as short and 63 as long. Long forces the long form even for a tiny body, and the tag keeps it
  // for writing back.
  H.LongHeader = Header == TReadHeader::Long || (Header == TReadHeader::BySize && Body.size() >= 63);
  return ReadTagObject(H, Body.data(), Body.size(), Context);
}

std::string RawLabel(const TSWFObject& Tag) {
  auto* Raw = dynamic_cast<const TSWFByteCodeTag*>(&Tag);
  return Raw ? Raw->ByteCodeLabel : std::string();
}

TXMLReadWriteSettings InlineDataSettings() {
  TXMLReadWriteSettings Settings;
  // No kind is marked external, so every data block stays inline in the XML.
  Settings.ExternalKinds = 0;
  return Settings;
}

TSWFObjectPtr ThroughXML(TSWFObject& Tag, pugi::xml_document& Doc, const TSWFReadContext& Context,
                         TXMLReadWriteSettings Settings) {
  TXMLNode Root = Doc.append_child("SWF");
  TXMLNode E = WriteTagToXML(Root, Tag, Settings);
  return ReadTagFromXML(E, Settings, Context);
}

TSWFObjectPtr ThroughXML(TSWFObject& Tag, const TSWFReadContext& Context, TXMLReadWriteSettings Settings) {
  pugi::xml_document Doc;
  return ThroughXML(Tag, Doc, Context, std::move(Settings));
}

bool ReadActions(const TBytes& Bytes, TSWFActionList& List) {
  TMemoryStream View(Bytes.data(), Bytes.size());
  TBitsEngine BE(View);
  // The byte count bounds the read, so it stops at the end of Bytes even when no end byte is
  // present.
  return ReadActionList(BE, List, Bytes.size());
}

TBytes ActionBytes(TSWFActionList& List, bool EndByte) {
  return WrittenBytes([&](TBitsEngine& BE) { WriteActionList(BE, List, EndByte); });
}

void ActionsThroughXML(TSWFActionList& List, TSWFActionList& Back, bool AsText) {
  TXMLReadWriteSettings Settings = InlineDataSettings();
  pugi::xml_document Doc;
  TXMLNode Root = Doc.append_child("DoAction");
  WriteActionListToXML(Root, List, Settings);
  // Reading straight from the written document skips the save and parse steps that the text path
  // tests.
  if (!AsText) {
    ReadActionListFromXML(Root, Back, Settings);
    return;
  }
  std::ostringstream Text;
  Doc.save(Text);
  pugi::xml_document Parsed;
  // ASSERT_TRUE returns from this void function when it fails, so Back is left untouched if the
  // saved text does not parse.
  ASSERT_TRUE(Parsed.load_string(Text.str().c_str()));
  // The parsed document's root element is the DoAction element written above.
  ReadActionListFromXML(Parsed.document_element(), Back, Settings);
}

}  // namespace lumivox::test
