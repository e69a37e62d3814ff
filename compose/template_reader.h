#pragma once
// Reading an effect template file with its tags and actions parsed.
#include <memory>
#include <string>

#include "swf/stream_reader.h"

namespace lumivox {

// Raises ELumivoxError naming the file when it cannot be read as an SWF file.
std::unique_ptr<TSWFStreamReader> ReadTemplateFile(const std::string& FileName);

}  // namespace lumivox
