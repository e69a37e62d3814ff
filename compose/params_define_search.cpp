#include "compose/params_define_search.h"

#include <algorithm>

#include "compose/template_reader.h"
#include "swf/action_tags.h"
#include "swf/actions.h"
#include "swf/errors.h"

namespace lumivox {
namespace {

constexpr uint16_t DoActionTagId = 12;
const std::string ParamsDefineName = "ParamsDefine";

bool EqualsNoCase(const std::string& A, const std::string& B) {
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           auto Lower = [](char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; };
           return Lower(X) == Lower(Y);
         });
}

int IndexOfParamsDefine(const std::vector<std::string>& Pool) {
  for (size_t I = 0; I < Pool.size(); ++I) {
    if (EqualsNoCase(Pool[I], ParamsDefineName)) return static_cast<int>(I);
  }
  return -1;
}

// The pool index a Push value refers to, or -1 for any other kind of value:
// an ordinary number equal to the index is not a reference to the pool.
int64_t ConstantIndex(const TPushValueInfo& Value) {
  if (Value.ValueType != pvConstant8 && Value.ValueType != pvConstant16) return -1;
  const int64_t* Index = std::get_if<int64_t>(&Value.Value);
  return Index ? *Index : -1;
}

std::optional<std::string> ReadText(TSWFStreamReader& Reader) {
  // The reader loads nothing from a file without the signature; a template
  // folder's stray file should say why it was left out.
  if (!Reader.SignatureValid) throw ESWFReadError("Not an SWF file (it does not start with \"FWS\" or \"CWS\")");
  Reader.OnTagRead = [](TSWFTagInfo& Info, bool& CreateObject) { CreateObject = Info.TagID == DoActionTagId; };
  Reader.ParseTags(true, true);
  return FindParamsDefineText(Reader);
}

}  // namespace

std::optional<std::string> FindParamsDefineText(const TSWFStreamReader& Reader) {
  // The pool in force and the index of "ParamsDefine" in it; a later pool
  // replaces both, also across DoAction tags.
  const std::vector<std::string>* Pool = nullptr;
  int NameIndex = -1;
  for (const auto& Info : Reader.TagList) {
    if (Info->TagID != DoActionTagId) continue;
    const auto* Tag = dynamic_cast<const TSWFDoAction*>(Info->Obj);
    if (!Tag || !Tag->Actions) continue;
    for (const TSWFActionPtr& Action : Tag->Actions->Items) {
      if (const auto* NewPool = dynamic_cast<const TSWFActionConstantPool*>(Action.get())) {
        Pool = &NewPool->Constants;
        NameIndex = IndexOfParamsDefine(*Pool);
        continue;
      }
      const auto* Push = dynamic_cast<const TSWFActionPush*>(Action.get());
      if (!Push || NameIndex < 0 || Push->Values.size() < 2) continue;
      if (ConstantIndex(Push->Values[0]) != NameIndex) continue;
      const int64_t TextIndex = ConstantIndex(Push->Values[1]);
      if (TextIndex < 0) continue;
      if (static_cast<uint64_t>(TextIndex) >= Pool->size()) {
        throw ESWFReadError("The ParamsDefine text refers to constant " + std::to_string(TextIndex) +
                            " of a pool of " + std::to_string(Pool->size()));
      }
      return (*Pool)[static_cast<size_t>(TextIndex)];
    }
  }
  return std::nullopt;
}

std::optional<std::string> ReadParamsDefineText(const std::string& FileName) {
  // Loaded as composition loads it, so the catalogue keeps no template that
  // every banner would then fail on.
  TSWFStreamReader Reader;
  LoadTemplateFile(Reader, FileName);
  return ReadText(Reader);
}

std::optional<std::string> ReadParamsDefineText(std::vector<uint8_t>&& Bytes) {
  TSWFStreamReader Reader;
  Reader.LoadFromBytes(std::move(Bytes));
  return ReadText(Reader);
}

}  // namespace lumivox
