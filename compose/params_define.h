#pragma once
// An effect template's parameter definitions: the "ParamsDefine" block read
// from the template file into a TEffectTemplate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/effect_template.h"

namespace lumivox {

// Reads the file with the SWF reader and looks for its "ParamsDefine" block.
// Found: Template becomes a new template holding the block's parameters
// (Theme and Template left empty for the caller) and the result is true. No
// block: false, Template untouched. An unreadable file, an XML text that does
// not parse and a parameter without an attribute it needs raise
// ELumivoxError (or a descendant) with the reason.
bool ReadParamsDefine(const std::string& FileName, std::unique_ptr<TEffectTemplate>& Template);
// The same over the bytes of a file.
bool ReadParamsDefine(std::vector<uint8_t>&& Bytes, std::unique_ptr<TEffectTemplate>& Template);

// Fills Template's parameters from a "ParamsDefine" XML text (8-bit text in
// the user's code page): one parameter per child element of a document
// element named exactly "ParamsDefine", none for another name.
void ParseParamsDefine(const std::string& Text, TEffectTemplate& Template);

}  // namespace lumivox
