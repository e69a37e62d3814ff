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

// Parses Plain (an uncompressed file) as asked, rebuilds the body and saves it.
void ParseAndSave(const std::vector<uint8_t>& Plain, bool CreateObjects, bool ParseActions) {
  using namespace lumivox;
  try {
    TSWFStreamReader Reader;
    Reader.LoadFromBytes(std::vector<uint8_t>(Plain));
    Reader.ParseTags(CreateObjects, ParseActions);
    Reader.BuildBodyStream();
    TMemoryStream Out;
    Reader.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size > MaxInputSize) return 0;
  // Inflated once; the three parses start from the uncompressed file.
  std::vector<uint8_t> Plain;
  try {
    TSWFStreamReader Loaded;
    Loaded.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    if (!Loaded.SignatureValid) return 0;
    Loaded.SetCompressed(false);
    TMemoryStream Out;
    Loaded.SaveToStream(Out);
    Plain = Out.TakeBytes();
  } catch (const ELumivoxError&) {
    return 0;
  }
  ParseAndSave(Plain, true, true);
  ParseAndSave(Plain, true, false);
  ParseAndSave(Plain, false, false);
  return 0;
}
