#pragma once
// Interning table: every identifier and string of a compilation becomes a small
// integer id. Ids are handed out in order of first use, so they are stable for
// the life of the table (ids decide the order of accessor properties).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumivox {

using TStrId = std::int32_t;

class TStringTable {
public:
  TStringTable();

  TStrId Intern(std::string_view Text);
  // Throws EActionCompileError for an id the table never gave out.
  const std::string& GetText(TStrId Id) const;
  std::size_t Count() const { return Texts.size(); }

  static constexpr TStrId EmptyId = 0;
  static constexpr TStrId ThisId = 1;
  static constexpr TStrId PrototypeId = 2;
  static constexpr TStrId SuperId = 3;
  static constexpr TStrId ArgumentsId = 4;
  static constexpr TStrId GlobalId = 5;
  static constexpr TStrId ObjectId = 6;

private:
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::string_view S) const { return std::hash<std::string_view>{}(S); }
  };
  std::vector<std::string> Texts;
  std::unordered_map<std::string, TStrId, THash, std::equal_to<>> Ids;
};

}  // namespace lumivox
