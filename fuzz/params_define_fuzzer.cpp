// Reads arbitrary bytes as an effect template: the SWF reader, the search for
// the "ParamsDefine" block and the parameter XML must end in a template, no
// template, or the project's error.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "compose/params_define.h"
#include "swf/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace lumivox;
  if (Size > 262144) return 0;
  std::unique_ptr<TEffectTemplate> Template;
  try {
    ReadParamsDefine(std::vector<uint8_t>(Data, Data + Size), Template);
  } catch (const ELumivoxError&) {
  }
  return 0;
}
