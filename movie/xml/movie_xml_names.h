#pragma once
// The "IDStr" names of an XML movie description: the character id of each
// name, and per timeline the depth at which a placement last named it.
// Names compare without regard to ASCII case.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace lumivox {

class TMovieXMLNames {
public:
  // False when the name is there already: its first entry is kept.
  bool Add(const std::string& Name, uint16_t Id);
  // The id of the name, or -1.
  int FindId(const std::string& Name) const;
  // Timeline: the movie or a sprite (any distinct key).
  void SetDepth(const void* Timeline, const std::string& Name, uint16_t Depth);
  // The depth a placement on the timeline last gave the name; -1 when the name
  // is unknown, 0 when no placement on that timeline named it.
  int FindDepth(const void* Timeline, const std::string& Name) const;
  size_t Count() const { return Ids.size(); }

private:
  struct TKeyHash {
    size_t operator()(const std::pair<const void*, std::string>& K) const {
      return std::hash<const void*>()(K.first) ^ (std::hash<std::string>()(K.second) * 31);
    }
  };
  std::unordered_map<std::string, uint16_t> Ids;
  std::unordered_map<std::pair<const void*, std::string>, uint16_t, TKeyHash> Depths;
};

}  // namespace lumivox
