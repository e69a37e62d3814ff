// Feeds arbitrary text to the XML form of SWF files: parse, load, rebuild.
// Inputs that start with an SWF signature go the other way: SWF file to XML
// form and back.
// With LUMIVOX_XML_SEED_OUT set, the first run turns the SWF files named on
// the command line into XML seeds in that folder and exits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "swf/errors.h"
#include "swf/stream_reader.h"

namespace {

void WriteSeeds(const char* OutFolder, int Argc, char** Argv) {
  using namespace lumivox;
  int N = 0;
  for (int I = 1; I < Argc; ++I) {
    std::error_code Ec;
    for (const auto& E : std::filesystem::directory_iterator(Argv[I], Ec)) {
      try {
        TSWFStreamReader Reader;
        Reader.LoadFromFile(E.path().string());
        Reader.ParseTags(true, true);
        Reader.XMLSettings.ExternalKinds = 0;
        pugi::xml_document Doc;
        Reader.SaveToXML(Doc);
        std::string Out = std::string(OutFolder) + "/seed" + std::to_string(N++) + ".xml";
        Doc.save_file(Out.c_str(), "", pugi::format_raw);
      } catch (const ELumivoxError&) {
      }
    }
  }
}

constexpr size_t MaxInputSize = 64 * 1024;

bool IsSWF(const uint8_t* Data, size_t Size) {
  return Size >= 3 && (Data[0] == 'F' || Data[0] == 'C') && Data[1] == 'W' && Data[2] == 'S';
}

void SWFThroughXML(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  try {
    TSWFStreamReader Reader;
    Reader.LoadFromBytes(std::vector<uint8_t>(Data, Data + Size));
    Reader.ParseTags(true, true);
    pugi::xml_document Doc;
    Reader.XMLSettings.ExternalKinds = 0;
    Reader.SaveToXML(Doc);
    TSWFStreamReader Back;
    Back.XMLSettings.ExternalKinds = 0;
    Back.LoadFromXML(Doc, true);
    Back.BuildBodyStream();
  } catch (const ELumivoxError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* Argc, char*** Argv) {
  if (const char* Out = std::getenv("LUMIVOX_XML_SEED_OUT")) {
    WriteSeeds(Out, *Argc, *Argv);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  SetXMLErrorReporter([](const std::string&) {});
  if (Size > MaxInputSize) return 0;
  if (IsSWF(Data, Size)) {
    SWFThroughXML(Data, Size);
    return 0;
  }
  pugi::xml_document Doc;
  if (!Doc.load_buffer(Data, Size)) return 0;
  try {
    TSWFStreamReader Reader;
    // Data files stay off: the fuzzer must not read or write files by name.
    Reader.XMLSettings.ExternalKinds = 0;
    Reader.XMLSettings.BaseFolder = "/nonexistent";
    Reader.LoadFromXML(Doc, true);
    Reader.BuildBodyStream();
    TMemoryStream Out;
    Reader.SaveToStream(Out);
  } catch (const ELumivoxError&) {
  }
  return 0;
}
