// Feeds arbitrary text to the movie's XML description: parse, load, build.
// File access is confined to a small folder made at start, which holds an
// action file, a byte code file and a tiny SWF file for the "File" attributes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace {

constexpr size_t MaxInputSize = 16 * 1024;

std::string& Folder() {
  static std::string F;
  return F;
}

void MakeFolder() {
  std::string Template = std::filesystem::temp_directory_path().string() + "/lumivox-movie-xml-fuzz-XXXXXX";
  if (!mkdtemp(Template.data())) std::abort();
  Folder() = Template;
  std::ofstream(Folder() + "/stop.xml") << "<Actions><Stop/></Actions>";
  std::ofstream(Folder() + "/self.xml") << "<Actions File=\"self.xml\"/>";
  std::ofstream(Folder() + "/play.bin", std::ios::binary) << std::string("\x06\x00", 2);
  std::filesystem::create_directories(Folder() + "/sub");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  MakeFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  SetXMLErrorReporter([](const std::string&) {});
  if (Size > MaxInputSize) return 0;
  pugi::xml_document Doc;
  if (!Doc.load_buffer(Data, Size)) return 0;
  try {
    TFlashMovie Movie(0, 0, 400, 300, 12.0f, true);
    Movie.XMLSettings.BaseFolder = Folder();
    Movie.XMLSettings.DataFolder = Folder();
    Movie.XMLSettings.ConfineToBaseFolder = true;
    Movie.XMLSettings.ExternalKinds = 0;
    Movie.LoadFromXML(Doc, false);
    Movie.BuildBodyStream();
  } catch (const ELumivoxError&) {
  }
  return 0;
}
