#pragma once
// Finds an effect template's "ParamsDefine" block: the XML text that the
// template's first frame script assigns to the variable ParamsDefine.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "swf/stream_reader.h"

namespace lumivox {

// Walks the DoAction tags of the main timeline (never sprites or
// DoInitAction) for the compiled form of ParamsDefine = "<xml>": a
// ConstantPool holding "ParamsDefine" (any case) and a Push whose first two
// values are constant-pool indexes, the first that of "ParamsDefine". Returns
// the pool string the second indexes (8-bit text in the user's code page).
// Raises ESWFReadError when that index lies outside the pool.
std::optional<std::string> FindParamsDefineText(const TSWFStreamReader& Reader);

// Reads an SWF file, or its bytes, far enough for the search: tags parsed,
// actions parsed, objects made only for DoAction tags. Raises the reader's
// errors, and ESWFReadError for a file without the SWF signature; a file is
// loaded as a template (LoadTemplateFile), so one cut short is an error too.
std::optional<std::string> ReadParamsDefineText(const std::string& FileName);
std::optional<std::string> ReadParamsDefineText(std::vector<uint8_t>&& Bytes);

}  // namespace lumivox
