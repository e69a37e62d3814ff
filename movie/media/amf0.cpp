/*
 * Reads AMF0 values from an FLV script tag, chiefly the onMetaData array. CreateAMF0Value turns a
 * kind byte into a value object whose Read takes its own body from the bits engine. Containers
 * read their children through ReadNamedValues or a counted loop, passing Depth down so CheckDepth
 * can stop deep nesting. ReadOnMetaData checks that the tag starts with the string onMetaData and
 * an ECMA array, then keeps whatever values were read before any read error.
 */
#include "movie/media/amf0.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "swf/errors.h"

namespace lumivox {

namespace {

// Nesting deeper than this is not metadata: reading stops there.
constexpr int MaxDepth = 32;
// Values one container may hold.
constexpr size_t MaxValues = 10000;

// Big-endian: the first word read is the high half.
uint32_t ReadDWordBE(TBitsEngine& BE) {
  uint32_t Hi = BE.ReadWordBE();
  return (Hi << 16) | BE.ReadWordBE();
}

// The length is checked against the bytes left before any allocation, so an oversized length
// throws ESWFReadError instead of reserving memory.
void ReadBoundedString(TBitsEngine& BE, uint32_t Length, std::string& S) {
  if (Length > BE.Remaining()) throw ESWFReadError("An AMF0 string runs past the end of its tag");
  S.resize(Length);
  BE.ReadBytes(S.data(), Length);
}

std::string ReadShortString(TBitsEngine& BE) {
  std::string S;
  ReadBoundedString(BE, BE.ReadWordBE(), S);
  return S;
}

void CheckDepth(int Depth) {
  if (Depth > MaxDepth) throw ESWFReadError("AMF0 values are nested too deeply");
}

// Named values up to the end marker (an empty name and kind 9), the end of
// the data or a kind that cannot be read.
void ReadNamedValues(TBitsEngine& BE, int Depth, TFLVValueList& Values) {
  CheckDepth(Depth);
  // Stops at MaxValues; 3 bytes is the least a 2-byte name length and a kind byte need.
  while (Values.size() < MaxValues && BE.Remaining() >= 3) {
    std::string Name = ReadShortString(BE);
    uint8_t Kind = BE.ReadByte();
    if (Kind == AMF0ObjectEnd) return;
    std::unique_ptr<TFLVCustomData> Value = CreateAMF0Value(Kind, Name);
    // A kind with no reader cannot be skipped, since its length is unknown, so the rest of this
    // container is dropped.
    if (!Value) return;
    Value->Read(BE, Depth + 1);
    Values.push_back(std::move(Value));
  }
}

}  // namespace

const char* const MetaDataNames[20] = {"duration",        "lasttimestamp", "lastkeyframetimestamp",
                                       "width",           "height",        "videodatarate",
                                       "audiodatarate",   "framerate",     "creationdate",
                                       "filesize",        "videosize",     "audiosize",
                                       "datasize",        "metadatacreator", "metadatadate",
                                       "videocodecid",    "audiocodecid",  "audiodelay",
                                       "canseektoend",    "keyframes"};

int32_t TFLVDataNumber::AsInteger() const {
  if (!std::isfinite(Value)) return 0;
  return static_cast<int32_t>(std::clamp(std::nearbyint(Value), -2147483648.0, 2147483647.0));
}

void TFLVDataNumber::Read(TBitsEngine& BE, int) { Value = BE.ReadDoubleBE(); }

void TFLVDataBoolean::Read(TBitsEngine& BE, int) { Value = BE.ReadByte(); }

// Only a string that is entirely a decimal integer converts: "12" gives 12 and "12px" gives 0.
int32_t TFLVDataString::AsInteger() const {
  int32_t V = 0;
  auto [End, Error] = std::from_chars(Value.data(), Value.data() + Value.size(), V);
  if (Error != std::errc() || End != Value.data() + Value.size()) return 0;
  return V;
}

void TFLVDataString::Read(TBitsEngine& BE, int) {
  // AMF0String has a 16-bit length; long strings and XML documents have a 32-bit one.
  uint32_t Length = Kind == AMF0String ? BE.ReadWordBE() : ReadDWordBE(BE);
  ReadBoundedString(BE, Length, Value);
}

void TFLVDataWord::Read(TBitsEngine& BE, int) { Value = BE.ReadWordBE(); }

void TFLVDataDate::Read(TBitsEngine& BE, int) {
  Milliseconds = BE.ReadDoubleBE();
  TimeZone = static_cast<int16_t>(BE.ReadWordBE());
}

void TFLVDataObject::Read(TBitsEngine& BE, int Depth) {
  if (Kind == AMF0TypedObject) ClassName = ReadShortString(BE);
  ReadNamedValues(BE, Depth, Values);
}

// When a name repeats, the last value wins.
const TFLVCustomData* TFLVDataObject::Find(const std::string& ValueName) const {
  const TFLVCustomData* Found = nullptr;
  for (const auto& V : Values)
    if (V->Name == ValueName) Found = V.get();
  return Found;
}

void TFLVDataECMAArray::Read(TBitsEngine& BE, int Depth) {
  // Writers do not agree on the count: the end marker decides.
  DeclaredCount = ReadDWordBE(BE);
  ReadNamedValues(BE, Depth, Values);
}

void TFLVDataStrictArray::Read(TBitsEngine& BE, int Depth) {
  CheckDepth(Depth);
  uint32_t Count = ReadDWordBE(BE);
  // Every value takes at least its kind byte: the data bounds the count.
  for (uint32_t I = 0; I < Count && Values.size() < MaxValues && BE.Remaining() > 0; ++I) {
    std::unique_ptr<TFLVCustomData> Value = CreateAMF0Value(BE.ReadByte(), {});
    if (!Value) return;
    Value->Read(BE, Depth + 1);
    Values.push_back(std::move(Value));
  }
}

// After the object is read, the numbers in its filepositions and times arrays are copied out.
// Entries that are not numbers are skipped, and a missing array leaves its list empty.
void TFLVKeyFramesObjectData::Read(TBitsEngine& BE, int Depth) {
  TFLVDataObject::Read(BE, Depth);
  auto Numbers = [this](const char* ArrayName, std::vector<double>& Out) {
    auto* Array = dynamic_cast<const TFLVDataStrictArray*>(Find(ArrayName));
    if (!Array) return;
    for (const auto& V : Array->Values)
      if (auto* N = dynamic_cast<const TFLVDataNumber*>(V.get())) Out.push_back(N->Value);
  };
  Numbers("filepositions", FilePositions);
  Numbers("times", Times);
}

// Names match regardless of case, the last match wins, and an Index past the name table gives
// null.
const TFLVCustomData* TFLVonMetaData::FindValue(size_t Index) const {
  if (Index >= std::size(MetaDataNames)) return nullptr;
  const TFLVCustomData* Found = nullptr;
  for (const auto& V : Values) {
    std::string Lower = V->Name;
    for (char& C : Lower) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (Lower == MetaDataNames[Index]) Found = V.get();
  }
  return Found;
}

// An unknown kind returns null, which ends the container reading it. Only an untyped object named
// keyframes gets the key-frame reader.
std::unique_ptr<TFLVCustomData> CreateAMF0Value(uint8_t Kind, const std::string& Name) {
  std::unique_ptr<TFLVCustomData> V;
  switch (Kind) {
    case AMF0Number: V = std::make_unique<TFLVDataNumber>(); break;
    case AMF0Boolean: V = std::make_unique<TFLVDataBoolean>(); break;
    case AMF0String:
    case AMF0LongString:
    case AMF0XMLDocument: V = std::make_unique<TFLVDataString>(); break;
    case AMF0Object:
      if (Name == "keyframes") {
        V = std::make_unique<TFLVKeyFramesObjectData>();
      } else {
        V = std::make_unique<TFLVDataObject>();
      }
      break;
    case AMF0TypedObject: V = std::make_unique<TFLVDataObject>(); break;
    case AMF0Null:
    case AMF0Undefined:
    case AMF0Unsupported: V = std::make_unique<TFLVDataNull>(); break;
    case AMF0Reference: V = std::make_unique<TFLVDataWord>(); break;
    case AMF0ECMAArray: V = std::make_unique<TFLVDataECMAArray>(); break;
    case AMF0StrictArray: V = std::make_unique<TFLVDataStrictArray>(); break;
    case AMF0Date: V = std::make_unique<TFLVDataDate>(); break;
    default: return nullptr;
  }
  V->Name = Name;
  V->Kind = Kind;
  return V;
}

std::unique_ptr<TFLVonMetaData> ReadOnMetaData(const uint8_t* Body, size_t Size) {
  TMemoryStream View(Body, Size);
  TBitsEngine BE(View);
  auto Meta = std::make_unique<TFLVonMetaData>();
  Meta->Kind = AMF0ECMAArray;
  Meta->Name = "onMetaData";
  try {
    // A tag without this header gives null; faults after it still return the partial Meta below.
    if (BE.ReadByte() != AMF0String || ReadShortString(BE) != "onMetaData") return nullptr;
    if (BE.ReadByte() != AMF0ECMAArray) return nullptr;
  } catch (const ESWFReadError&) {
    return nullptr;
  }
  try {
    Meta->Read(BE, 0);
  } catch (const ESWFReadError&) {
    // Cut or malformed: the values read before the fault are kept.
  }
  return Meta;
}

}  // namespace lumivox
