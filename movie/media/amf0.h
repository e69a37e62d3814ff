#pragma once
// AMF0 values of an FLV script tag, as far as the video import needs them:
// the onMetaData array with its width and height.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "swf/bits_engine.h"

namespace lumivox {

// The AMF0 type markers.
enum TAMF0Kind : uint8_t {
  AMF0Number = 0,
  AMF0Boolean = 1,
  AMF0String = 2,
  AMF0Object = 3,
  AMF0MovieClip = 4,
  AMF0Null = 5,
  AMF0Undefined = 6,
  AMF0Reference = 7,
  AMF0ECMAArray = 8,
  AMF0ObjectEnd = 9,
  AMF0StrictArray = 10,
  AMF0Date = 11,
  AMF0LongString = 12,
  AMF0Unsupported = 13,
  AMF0XMLDocument = 15,
  AMF0TypedObject = 16,
};

class TFLVCustomData {
public:
  std::string Name;
  uint8_t Kind = 0;

  virtual ~TFLVCustomData() = default;
  virtual int32_t AsInteger() const { return 0; }
  // Reads the value's payload (after its kind byte). Depth counts the
  // containers it stands in.
  virtual void Read(TBitsEngine& BE, int Depth) = 0;
};

using TFLVValueList = std::vector<std::unique_ptr<TFLVCustomData>>;

class TFLVDataNumber : public TFLVCustomData {
public:
  double Value = 0;
  int32_t AsInteger() const override;
  void Read(TBitsEngine& BE, int Depth) override;
};

class TFLVDataBoolean : public TFLVCustomData {
public:
  uint8_t Value = 0;
  int32_t AsInteger() const override { return Value; }
  void Read(TBitsEngine& BE, int Depth) override;
};

// Strings, long strings and XML documents.
class TFLVDataString : public TFLVCustomData {
public:
  std::string Value;
  int32_t AsInteger() const override;
  void Read(TBitsEngine& BE, int Depth) override;
};

// Null, undefined and unsupported: no payload.
class TFLVDataNull : public TFLVCustomData {
public:
  void Read(TBitsEngine&, int) override {}
};

// A reference to an earlier object.
class TFLVDataWord : public TFLVCustomData {
public:
  uint16_t Value = 0;
  int32_t AsInteger() const override { return Value; }
  void Read(TBitsEngine& BE, int Depth) override;
};

class TFLVDataDate : public TFLVCustomData {
public:
  double Milliseconds = 0;
  int16_t TimeZone = 0;
  void Read(TBitsEngine& BE, int Depth) override;
};

// Named values up to the end marker: objects, typed objects and ECMA arrays.
class TFLVDataObject : public TFLVCustomData {
public:
  std::string ClassName;  // typed objects only
  TFLVValueList Values;
  void Read(TBitsEngine& BE, int Depth) override;
  // The last value of this name (exactly as written), or null.
  const TFLVCustomData* Find(const std::string& ValueName) const;
};

class TFLVDataECMAArray : public TFLVDataObject {
public:
  uint32_t DeclaredCount = 0;
  void Read(TBitsEngine& BE, int Depth) override;
};

// Values without names.
class TFLVDataStrictArray : public TFLVCustomData {
public:
  TFLVValueList Values;
  void Read(TBitsEngine& BE, int Depth) override;
};

// The "keyframes" object: file positions and times of the key frames.
class TFLVKeyFramesObjectData : public TFLVDataObject {
public:
  std::vector<double> FilePositions;
  std::vector<double> Times;
  void Read(TBitsEngine& BE, int Depth) override;
};

// The ECMA array of an "onMetaData" script tag.
class TFLVonMetaData : public TFLVDataECMAArray {
public:
  // The value whose lower-cased name is entry Index of MetaDataNames; the
  // last one when several match; null when none.
  const TFLVCustomData* FindValue(size_t Index) const;
};

// "duration", "lasttimestamp", ... "keyframes": 20 names; width is 3, height 4.
extern const char* const MetaDataNames[20];
inline constexpr size_t MetaDataWidth = 3;
inline constexpr size_t MetaDataHeight = 4;

// A value of Kind with Name; null for a kind that cannot be read (which ends
// the container it stands in).
std::unique_ptr<TFLVCustomData> CreateAMF0Value(uint8_t Kind, const std::string& Name);

// Reads the body of a script tag; the metadata when it is "onMetaData"
// followed by an ECMA array, else null. Malformed data ends the reading:
// what was read so far is kept.
std::unique_ptr<TFLVonMetaData> ReadOnMetaData(const uint8_t* Body, size_t Size);

}  // namespace lumivox
