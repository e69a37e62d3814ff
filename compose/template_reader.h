#pragma once
// Reading an effect template file with its tags and actions parsed.
#include <memory>
#include <string>

#include "swf/stream_reader.h"

namespace lumivox {

// Raises ELumivoxError naming the file when it cannot be read as an SWF file.
std::unique_ptr<TSWFStreamReader> ReadTemplateFile(const std::string& FileName);

// Loads the file into Reader as every template is loaded, unparsed; raises
// the reader's errors, and ESWFReadError for an uncompressed file shorter
// than its header says. A file without the SWF signature loads nothing.
void LoadTemplateFile(TSWFStreamReader& Reader, const std::string& FileName);

}  // namespace lumivox
