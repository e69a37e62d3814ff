// Feeds arbitrary bytes through the SWF reader and writer: load, parse with
// and without objects, rebuild, save. Errors are fine; crashes, reads past
// buffers, leaks and hangs are not. The XML form has its own target.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "swf/errors.h"
#include "swf/stream_reader.h"

namespace {
// Longer inputs mostly spend their time copying; the corpus files are smaller.
constexpr size_t MaxInputSize = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size > MaxInputSize) return 0;
  try {
    TSWFStreamReader Reader;
    Reader.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    Reader.ParseTags(true, true);
    Reader.BuildBodyStream();
    TMemoryStream Out;
    Reader.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  try {
    TSWFStreamReader Unparsed;
    Unparsed.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    Unparsed.ParseTags(true, false);
    Unparsed.BuildBodyStream();
    TSWFStreamReader NoObjects;
    NoObjects.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    NoObjects.ParseTags(false, false);
    NoObjects.BuildBodyStream();
  } catch (const ELumivoxError&) {
  }
  return 0;
}
