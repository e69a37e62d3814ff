// Feeds arbitrary bytes through the SWF reader, the writer and the XML form.
// Errors are fine; crashes, reads past buffers, leaks and hangs are not.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/errors.h"
#include "swf/stream_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  SetXMLErrorReporter([](const std::string&) {});
  try {
    TSWFStreamReader Reader;
    Reader.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    Reader.ParseTags(true, true);
    Reader.BuildBodyStream();
    TMemoryStream Out;
    Reader.SetCompressed(false);
    Reader.SaveToStream(Out);

    pugi::xml_document Doc;
    Reader.XMLSettings.ExternalKinds = 0;
    Reader.SaveToXML(Doc);
    TSWFStreamReader Back;
    Back.XMLSettings.ExternalKinds = 0;
    Back.LoadFromXML(Doc, true);
    Back.BuildBodyStream();

    TSWFStreamReader Unparsed;
    Unparsed.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    Unparsed.ParseTags(true, false);
    Unparsed.BuildBodyStream();
  } catch (const ELumivoxError&) {
  }
  return 0;
}
