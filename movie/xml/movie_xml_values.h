#pragma once
// Attribute readers of the XML movie description: range-checked numbers,
// case-insensitive names and lookups in the description's small vocabularies.
// Every value that does not convert raises EConvertError naming it.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "swf/xml_values.h"

namespace lumivox {

// Element names compare without regard to case.
bool IsElement(const TXMLNode& Node, std::string_view Name);

// A whole number in [Min, Max]; Default when the attribute is absent.
int64_t XMLRangedInt(const TXMLNode& Node, const char* Name, int64_t Default, int64_t Min, int64_t Max);
int64_t XMLRequiredRangedInt(const TXMLNode& Node, const char* Name, int64_t Min, int64_t Max);
uint16_t XMLWord(const TXMLNode& Node, const char* Name, uint16_t Default);
uint16_t XMLRequiredWord(const TXMLNode& Node, const char* Name);
// A coordinate or length in movie units, small enough to stay within 32 bits
// once the builder turns it into twips.
int32_t XMLUnits(const TXMLNode& Node, const char* Name, int32_t Default = 0);
// A finite number.
double XMLNumber(const TXMLNode& Node, const char* Name, double Default);

// The index of the attribute's text in Names (any case); Default when the
// attribute is absent; a text outside the list raises.
int XMLLookup(const TXMLNode& Node, const char* Name, std::initializer_list<std::string_view> Names, int Default);

}  // namespace lumivox
