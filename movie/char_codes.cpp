#include "movie/char_codes.h"

namespace lumivox {

char16_t TCharCodes::CodeOf(std::u32string_view Cluster) {
  if (Cluster.empty()) return 0;
  const char32_t First = Cluster.front();
  if (Cluster.size() == 1) {
    if (IsSurrogate(First)) return 0;
    if (First <= 0xFFFF) {
      const auto Unit = static_cast<char16_t>(First);
      if (!IsPrivateUse(Unit)) return Unit;
      if (!Clusters.count(Unit)) {
        Own.insert(Unit);
        return Unit;
      }
    }
  }
  auto It = Codes.find(Cluster);
  if (It != Codes.end()) return It->second;
  while (Next <= LastPrivate && Own.count(Next)) ++Next;
  if (Next > LastPrivate) return 0;
  const char16_t Code = Next++;
  Codes.emplace(std::u32string(Cluster), Code);
  Clusters.emplace(Code, std::u32string(Cluster));
  return Code;
}

std::u32string_view TCharCodes::ClusterOf(char16_t Code) const {
  auto It = Clusters.find(Code);
  return It == Clusters.end() ? std::u32string_view() : std::u32string_view(It->second);
}

std::u16string TCharCodes::MapText(std::u16string_view Text) {
  bool Plain = true;
  for (char16_t U : Text) {
    if (IsSurrogate(U) || IsPrivateUse(U)) {
      Plain = false;
      break;
    }
  }
  if (Plain) return std::u16string(Text);
  std::u16string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    char32_t C = Text[I];
    const bool High = C >= 0xD800 && C < 0xDC00;
    if (High && I + 1 < Text.size() && Text[I + 1] >= 0xDC00 && Text[I + 1] <= 0xDFFF) {
      C = 0x10000 + ((C - 0xD800) << 10) + (Text[++I] - 0xDC00);
    }
    const char32_t One[1] = {C};
    const char16_t Code = CodeOf(std::u32string_view(One, 1));
    if (Code != 0) Out.push_back(Code);
  }
  return Out;
}

}  // namespace lumivox
