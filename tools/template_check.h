#pragma once
// What a built effect template must hold before it goes beside the program.
#include <optional>
#include <string>

namespace lumivox {

// Reads the built file the way the catalogue does and answers what is wrong
// with it, or an empty text: the "ParamsDefine" block must be there, parse,
// and give every parameter the attributes its type needs, with a caption for
// every parameter the user sees.
std::string CheckTemplateFile(const std::string& FileName);

// The XML text of a template's "ParamsDefine" block; none when it has none.
std::optional<std::string> FindParamsDefineXml(const std::string& FileName);

}  // namespace lumivox
