#pragma once
// Helpers the SWF tests share: the bytes a tag or action list writes, a tag
// read from body bytes the way the file reader does it, and the round trips
// through XML.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf/action_list.h"
#include "swf/stream.h"
#include "swf/swf_object.h"

namespace lumivox::test {

using TBytes = std::vector<uint8_t>;

// The parts one after another.
TBytes Concat(std::initializer_list<TBytes> Parts);

// Everything the stream holds.
TBytes StreamBytes(const TMemoryStream& S);

// What Write puts through a bits engine, last bits flushed.
TBytes WrittenBytes(const std::function<void(TBitsEngine&)>& Write);

// What WriteTagBody writes, last bits flushed; kept trailing bytes are not part of it.
TBytes TagBody(TSWFObject& Tag);
// The whole tag as it goes into a file: header, body and kept trailing bytes.
TBytes TagBytes(TSWFObject& Tag);
// TagBytes without the header (short or long): what a read tag writes back as its body.
TBytes TagBodyInFile(TSWFObject& Tag);

// An uncompressed version-9 file (one frame, 100 x 100 px) whose body is Tags.
TBytes MakeSWFFile(const TBytes& Tags);

// The context of a tag read from a file of Version; no sound stream head seen before it.
TSWFReadContext ReadContext(uint8_t Version, bool ParseActions = true);

// The header a tag read by ReadTag believes it came with. The form is kept and
// used again when the tag writes itself whole.
enum class TReadHeader { BySize, Short, Long };  // BySize: long from 63 bytes on

// Reads Body as a tag of id Id through the factory, as the file reader does: a
// failed read comes back as a raw tag carrying the reason.
TSWFObjectPtr ReadTag(uint16_t Id, const TBytes& Body, const TSWFReadContext& Context = {},
                      TReadHeader Header = TReadHeader::BySize);

// A raw tag's reason for being raw; empty for any other tag.
std::string RawLabel(const TSWFObject& Tag);

// The tag as class T; otherwise throws (naming the raw tag's reason), which fails the test.
template <class T>
T& As(const TSWFObjectPtr& P) {
  auto* Tag = dynamic_cast<T*>(P.get());
  if (Tag) return *Tag;
  if (!P) throw std::runtime_error("no tag");
  const std::string Label = RawLabel(*P);
  throw std::runtime_error(Label.empty() ? std::string("not the expected class") : "read as a raw tag: " + Label);
}

// ReadTag that must give class T: a failed read surfaces as an exception. Holder keeps the tag.
template <class T>
T& ReadTagAs(TSWFObjectPtr& Holder, uint16_t Id, const TBytes& Body, const TSWFReadContext& Context = {},
             TReadHeader Header = TReadHeader::BySize) {
  Holder = ReadTag(Id, Body, Context, Header);
  return As<T>(Holder);
}

// Settings that keep every data block inside the XML, so no data file is written.
TXMLReadWriteSettings InlineDataSettings();

// Writes the tag as an element under a new "SWF" root of Doc and reads that
// element back into a new tag, as the document writer and loader do.
TSWFObjectPtr ThroughXML(TSWFObject& Tag, pugi::xml_document& Doc, const TSWFReadContext& Context = {},
                         TXMLReadWriteSettings Settings = {});
// The same in a document of its own.
TSWFObjectPtr ThroughXML(TSWFObject& Tag, const TSWFReadContext& Context = {}, TXMLReadWriteSettings Settings = {});

// Reads the action records of Bytes (the end byte is not needed) into List;
// whether the end byte was met.
bool ReadActions(const TBytes& Bytes, TSWFActionList& List);
// The records of List, and the end byte when EndByte is set.
TBytes ActionBytes(TSWFActionList& List, bool EndByte = false);
// Writes List as XML and reads it back into Back, from the document itself or,
// AsText, from its saved text parsed again.
void ActionsThroughXML(TSWFActionList& List, TSWFActionList& Back, bool AsText);

}  // namespace lumivox::test
