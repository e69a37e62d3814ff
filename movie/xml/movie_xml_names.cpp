/*
 * Keeps each name's character id and, per timeline, the depth a placement last gave it; both
 * tables key on the name with only A-Z lowered, so lookups ignore ASCII case.
 */
#include "movie/xml/movie_xml_names.h"

namespace lumivox {

namespace {
std::string Key(const std::string& Name) {
  std::string K = Name;
  for (char& C : K) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return K;
}
}  // namespace

bool TMovieXMLNames::Add(const std::string& Name, uint16_t Id) { return Ids.try_emplace(Key(Name), Id).second; }

int TMovieXMLNames::FindId(const std::string& Name) const {
  auto It = Ids.find(Key(Name));
  return It == Ids.end() ? -1 : It->second;
}

void TMovieXMLNames::SetDepth(const void* Timeline, const std::string& Name, uint16_t Depth) {
  Depths[{Timeline, Key(Name)}] = Depth;
}

int TMovieXMLNames::FindDepth(const void* Timeline, const std::string& Name) const {
  std::string K = Key(Name);
  // A depth set for a name that was never added still reads as -1.
  if (Ids.find(K) == Ids.end()) return -1;
  auto It = Depths.find({Timeline, K});
  return It == Depths.end() ? 0 : It->second;
}

}  // namespace lumivox
