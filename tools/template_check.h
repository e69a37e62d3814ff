#pragma once
// What a built effect template must hold before it goes beside the program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumivox {

// Reads the built file the way the catalogue does and answers what is wrong
// with it, or an empty text: the "ParamsDefine" block must be there, parse,
// and give every parameter the attributes its type needs, with a caption for
// every parameter the user sees.
std::string CheckTemplateFile(const std::string& FileName);
// The same over the bytes of a template built in memory.
std::string CheckTemplateBytes(std::vector<uint8_t>&& Bytes);

// The XML text of a template's "ParamsDefine" block; none when it has none.
std::optional<std::string> FindParamsDefineXml(const std::string& FileName);

}  // namespace lumivox
