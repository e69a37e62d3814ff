#include "tools/template_check.h"

#include <optional>
#include <pugixml.hpp>

#include "swf/action_tags.h"
#include "swf/actions.h"
#include "swf/stream_reader.h"

namespace lumivox {

namespace {

bool SameText(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    if (std::tolower(static_cast<unsigned char>(A[I])) != std::tolower(static_cast<unsigned char>(B[I]))) return false;
  }
  return true;
}

// A push value that indexes the constant pool; -1 for any other value.
int64_t PoolIndex(const TPushVariant& V) {
  const auto* I = std::get_if<int64_t>(&V);
  return I && *I >= 0 ? *I : -1;
}

}  // namespace

std::optional<std::string> FindParamsDefineXml(const std::string& FileName) {
  TSWFStreamReader Reader(FileName);
  Reader.ParseTags(true, true);
  for (size_t T = 0; T < Reader.TagList.size(); ++T) {
    auto* DoAction = dynamic_cast<TSWFDoAction*>(Reader.GetTagInfo(T)->Obj);
    if (!DoAction || !DoAction->Actions) continue;
    const TSWFActionConstantPool* Pool = nullptr;
    int64_t NameIndex = -1;
    for (const auto& Action : DoAction->Actions->Items) {
      if (auto* P = dynamic_cast<const TSWFActionConstantPool*>(Action.get())) {
        Pool = P;
        NameIndex = -1;
        for (size_t I = 0; I < P->Constants.size(); ++I) {
          if (SameText(P->Constants[I], "ParamsDefine")) NameIndex = static_cast<int64_t>(I);
        }
      } else if (auto* Push = dynamic_cast<const TSWFActionPush*>(Action.get()); Push && NameIndex >= 0) {
        if (Push->GetValueCount() < 2 || PoolIndex(Push->GetValue(0)) != NameIndex) continue;
        const int64_t Text = PoolIndex(Push->GetValue(1));
        if (Text >= 0 && static_cast<size_t>(Text) < Pool->Constants.size()) return Pool->Constants[static_cast<size_t>(Text)];
      }
    }
  }
  return std::nullopt;
}

namespace {

std::string CheckParameter(const pugi::xml_node& P) {
  const std::string Name = P.name();
  for (const char* A : {"default", "type", "caption"}) {
    if (!P.attribute(A)) return "parameter " + Name + " has no " + A;
  }
  const std::string Type = P.attribute("type").value();
  if (SameText(Type, "integer") && (!P.attribute("min") || !P.attribute("max"))) {
    return "integer parameter " + Name + " needs min and max";
  }
  if (SameText(Type, "selection") && !P.attribute("selection")) return "selection parameter " + Name + " has no selection";
  if (!SameText(Type, "const") && std::string(P.attribute("caption").value()).empty()) {
    return "parameter " + Name + " has an empty caption";
  }
  return {};
}

}  // namespace

std::string CheckTemplateFile(const std::string& FileName) {
  const auto Text = FindParamsDefineXml(FileName);
  if (!Text) return "no ParamsDefine block in " + FileName;
  pugi::xml_document Doc;
  if (const auto Parsed = Doc.load_string(Text->c_str()); !Parsed) {
    return std::string("the ParamsDefine block does not parse: ") + Parsed.description();
  }
  const pugi::xml_node Root = Doc.document_element();
  if (std::string(Root.name()) != "ParamsDefine") return "the ParamsDefine block's root is " + std::string(Root.name());
  for (const pugi::xml_node& P : Root.children()) {
    if (P.type() != pugi::node_element) return "the ParamsDefine block holds something that is not a parameter";
    if (std::string Problem = CheckParameter(P); !Problem.empty()) return Problem;
  }
  return {};
}

}  // namespace lumivox
