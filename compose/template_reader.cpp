#include "compose/template_reader.h"

#include <filesystem>

#include "swf/errors.h"

namespace lumivox {
namespace {

void ReadOrRaise(TSWFStreamReader& Reader, const std::string& FileName) {
  std::error_code Error;
  // A failed copy or download leaves 0 bytes: say so rather than "not an SWF file".
  if (std::filesystem::file_size(std::filesystem::u8path(FileName), Error) == 0 && !Error)
    throw ESWFReadError("the file is empty");
  LoadTemplateFile(Reader, FileName);
  if (!Reader.SignatureValid) throw ESWFReadError("not an SWF file");
  Reader.ParseTags(true, true);
}

}  // namespace

void LoadTemplateFile(TSWFStreamReader& Reader, const std::string& FileName) {
  Reader.LoadFromFile(FileName);
  if (!Reader.SignatureValid) return;
  // An uncompressed file shorter than its header says was cut off; the
  // reader would keep what is there and go on.
  std::error_code Error;
  const auto Size = std::filesystem::file_size(std::filesystem::u8path(FileName), Error);
  if (!Reader.GetCompressed() && !Error && Size < Reader.GetFileLength()) {
    throw ESWFReadError("the file is cut short (" + std::to_string(Size) + " of " +
                        std::to_string(Reader.GetFileLength()) + " bytes)");
  }
}

std::unique_ptr<TSWFStreamReader> ReadTemplateFile(const std::string& FileName) {
  auto Reader = std::make_unique<TSWFStreamReader>();
  try {
    ReadOrRaise(*Reader, FileName);
  } catch (const std::exception& E) {
    throw ETemplateReadError("Cannot read the template \"" + FileName + "\": " + E.what(), E.what());
  }
  return Reader;
}

}  // namespace lumivox
