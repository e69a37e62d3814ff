/*
 * Turns element attributes into checked values: the optional readers fall back to their default
 * for a missing attribute, the required ones go through the shared integer reader, and a value
 * that is out of range, not finite or outside the lookup list raises EConvertError naming
 * attribute and element.
 */
#include "movie/xml/movie_xml_values.h"

#include <cmath>

#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {
// The largest movie-unit value whose twips (20 per pixel) fit 32 bits.
constexpr int64_t MaxUnits = INT32_MAX / 20;
}  // namespace

bool IsElement(const TXMLNode& Node, std::string_view Name) {
  return Node.type() == pugi::node_element && SameText(Node.name(), Name);
}

int64_t XMLRangedInt(const TXMLNode& Node, const char* Name, int64_t Default, int64_t Min, int64_t Max) {
  // Only absence gives Default; a present but malformed or out-of-range value still raises.
  if (!HasAttribute(Node, Name)) return Default;
  return XMLRequiredRangedInt(Node, Name, Min, Max);
}

int64_t XMLRequiredRangedInt(const TXMLNode& Node, const char* Name, int64_t Min, int64_t Max) {
  const int64_t V = GetRequiredIntAttribute(Node, Name);
  if (V < Min || V > Max) {
    throw EConvertError(std::string("\"") + Name + "\" of <" + Node.name() + "> is " + std::to_string(V) +
                        ", outside " + std::to_string(Min) + ".." + std::to_string(Max));
  }
  return V;
}

uint16_t XMLWord(const TXMLNode& Node, const char* Name, uint16_t Default) {
  // The range check makes the narrowing cast exact, so 65536 raises instead of wrapping to 0.
  return static_cast<uint16_t>(XMLRangedInt(Node, Name, Default, 0, 0xFFFF));
}

uint16_t XMLRequiredWord(const TXMLNode& Node, const char* Name) {
  return static_cast<uint16_t>(XMLRequiredRangedInt(Node, Name, 0, 0xFFFF));
}

int32_t XMLUnits(const TXMLNode& Node, const char* Name, int32_t Default) {
  // MaxUnits is INT32_MAX / 20 = 107374182, and 107374182 units make 2147483640 twips, still
  // within int32.
  return static_cast<int32_t>(XMLRangedInt(Node, Name, Default, -MaxUnits, MaxUnits));
}

double XMLNumber(const TXMLNode& Node, const char* Name, double Default) {
  const double V = GetFloatAttribute(Node, Name, Default);
  if (!std::isfinite(V)) {
    throw EConvertError(std::string("\"") + Name + "\" of <" + Node.name() + "> is not a finite number");
  }
  return V;
}

int XMLLookup(const TXMLNode& Node, const char* Name, std::initializer_list<std::string_view> Names, int Default) {
  if (!HasAttribute(Node, Name)) return Default;
  const std::string Text = GetAttributeText(Node, Name);
  int I = 0;
  // The first matching name wins, so a duplicate in Names resolves to its earlier index.
  for (std::string_view N : Names) {
    if (SameText(Text, N)) return I;
    ++I;
  }
  throw EConvertError(std::string("\"") + Name + "\" of <" + Node.name() + "> is \"" + Text +
                      "\", which is none of the known values");
}

}  // namespace lumivox
