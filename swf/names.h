#pragma once
// Names of tags, actions, fill kinds and the small vocabularies of the XML form.
// Each table is data, written once and read in both directions.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace lumivox {

struct TTagNameRow {
  uint16_t Id;
  std::string_view Name;
};
struct TActionNameRow {
  uint8_t Code;
  std::string_view Name;
};

std::span<const TTagNameRow> TagNameTable();
std::span<const TActionNameRow> ActionNameTable();

extern const std::span<const std::string_view> PushValueTypeNames;
extern const std::span<const std::string_view> ClipEventNames;
extern const std::span<const std::string_view> ButtonTransitionNames;
extern const std::span<const std::string_view> FilterNames;
extern const std::span<const std::string_view> FilterQualityNames;
extern const std::span<const std::string_view> FLVMetadataNames;

// The reserved strings that stand for the null and undefined push values.
inline constexpr std::string_view FlashVarNull = "FlashVar_null";
inline constexpr std::string_view FlashVarUndefined = "FlashVar_undefined";

bool SameText(std::string_view A, std::string_view B);  // ASCII case-insensitive

std::string NameByIndex(int Index, std::span<const std::string_view> Table);
int IndexOfName(std::string_view Text, std::span<const std::string_view> Table);
inline int IndexOfNamePChar(std::string_view Text, std::span<const std::string_view> Table) {
  return IndexOfName(Text, Table);
}

std::string TagIdToName(int TagID);
int NameToTagId(std::string_view Name);
std::string ActionCodeToName(int Code, bool WithPrefix);
int NameToActionCode(std::string_view Name);
std::string FillTypeToName(int FillType, bool WithPrefix);
int NameToFillType(std::string_view Name);
int NameToFilterType(std::string_view Name);

}  // namespace lumivox
