#pragma once
// How SWF values are spelled in the XML form: attributes for rectangles,
// points, colours, matrices, colour transforms, byte blocks and escaped texts,
// the XML coordinate multiplier and the settings for external data files.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "swf/records.h"

namespace lumivox {

using TXMLNode = pugi::xml_node;

// Kinds of byte blocks; the names become part of data file names.
enum TDataKind : int {
  dkNone = 0,
  dkImage = 1,
  dkSound = 2,
  dkVideo = 3,
  dkFont = 4,
  dkActions = 5,
  dkNotIdent = 6,
};

class TXMLReadWriteSettings {
public:
  int ActionsFileType = 0;  // 0 "AC", 1 "bytecode"
  int FontFileType = 0;
  uint32_t SkipParts = 0;
  uint16_t FileCounter = 0;
  uint32_t ExternalKinds = (1u << dkImage) | (1u << dkSound) | (1u << dkVideo);
  std::string BaseFolder, DataFolder;
  std::string ImageFolder, SoundFolder, VideoFolder, FontFolder, ActionsFolder;
  std::string FilePrefix;
  std::string FileExtension = ".dat";
  bool UseDataFolder = true;
  // For documents the user did not write: every file must lie under
  // BaseFolder (no absolute names, no ".." steps); ResolvePath raises otherwise.
  bool ConfineToBaseFolder = false;

  bool IsExternal(int Kind) const { return Kind >= 0 && Kind < 32 && (ExternalKinds >> Kind) & 1; }
  std::string NextDataFileName(int Kind);
  std::string GetKindFolder(int Kind) const;
  std::string GetRelativeKindFolder(int Kind) const;
  // Relative names against BaseFolder (as written when there is none);
  // absolute names kept. Raises EConvertError for a name that confinement refuses.
  std::string ResolvePath(const std::string& FileName) const;
};

std::string DataKindName(int Kind);

// The process-wide factor between XML coordinates and twips (1 at start).
uint8_t GetXMLCoordMultiplier();
void SetXMLCoordMultiplier(uint8_t Value);
class TXMLCoordMultiplierScope {
public:
  explicit TXMLCoordMultiplierScope(uint8_t Value) : Saved(GetXMLCoordMultiplier()) { SetXMLCoordMultiplier(Value); }
  ~TXMLCoordMultiplierScope() { SetXMLCoordMultiplier(Saved); }
  TXMLCoordMultiplierScope(const TXMLCoordMultiplierScope&) = delete;
  TXMLCoordMultiplierScope& operator=(const TXMLCoordMultiplierScope&) = delete;

private:
  uint8_t Saved;
};

// Reports an XML element that failed to load; the program shows it in a
// message box, headless code prints it to standard error.
using TXMLErrorReporter = std::function<void(const std::string& Message)>;
void SetXMLErrorReporter(TXMLErrorReporter Reporter);
void ReportXMLNodeError(int Index, const TXMLNode& Node, const std::string& ErrorText);
// A note about a document that loads nonetheless, through the same reporter.
void ReportXMLWarning(const std::string& Message);

// Numbers: always "." when writing; "." or "," accepted when reading.
std::string FloatToXMLText(double Value);
double XMLTextToFloat(const std::string& Text);
// Singles are parsed as singles, so their shortest text gives them back exactly.
float XMLTextToSingle(const std::string& Text);
std::string SingleToXMLText(float Value);
int64_t XMLTextToInt(const std::string& Text);
bool XMLTextToBool(const std::string& Text);

bool HasAttribute(const TXMLNode& Node, const char* Name);
std::string GetAttributeOrDefault(const TXMLNode& Node, const char* Name, const std::string& Default);
// Required attribute; raises EConvertError when absent.
std::string GetAttributeText(const TXMLNode& Node, const char* Name);
int64_t GetIntAttribute(const TXMLNode& Node, const char* Name, int64_t Default);
double GetFloatAttribute(const TXMLNode& Node, const char* Name, double Default);
bool GetBoolAttribute(const TXMLNode& Node, const char* Name, bool Default);
int64_t GetRequiredIntAttribute(const TXMLNode& Node, const char* Name);
// Coordinates: the attribute times the XML coordinate multiplier, in twips;
// a value that does not fit 32 bits raises EConvertError.
int32_t GetCoordAttribute(const TXMLNode& Node, const char* Name, int32_t Default);
int32_t GetRequiredCoordAttribute(const TXMLNode& Node, const char* Name);
void SetAttribute(TXMLNode& Node, const char* Name, const std::string& Value);
void SetIntAttribute(TXMLNode& Node, const char* Name, int64_t Value);
void SetFloatAttribute(TXMLNode& Node, const char* Name, double Value);
void SetBoolAttribute(TXMLNode& Node, const char* Name, bool Value);

void WriteXMLRect(TXMLNode& Node, const TRect& Rect, const std::string& Prefix = "");
TRect ReadXMLRect(const TXMLNode& Node, const std::string& Prefix = "");
TPoint ReadXMLPoint(const TXMLNode& Node, const std::string& Prefix, const std::string& Suffix);
void WriteXMLColor(TXMLNode& Node, int Style, const char* Name, const TSWFRGBRec& Value);
void WriteXMLColorRGBA(TXMLNode& Node, const TSWFRGBARec& Value, int Style, const char* Name);
TSWFRGBRec ReadXMLColor(const TXMLNode& Node, const char* Name);
TSWFRGBARec ReadXMLColorRGBA(const TXMLNode& Node, const char* Name);
TSWFRGBARec XMLTextToColorRGBA(const std::string& Text);
std::string ColorToXMLText(int Style, const TSWFRGBRec& Value);
std::string ColorRGBAToXMLText(const TSWFRGBARec& Value, int Style);
void WriteXMLMatrix(TXMLNode& Node, const TSWFMatrixRec& Matrix, const char* Name);
TSWFMatrixRec ReadXMLMatrix(const TXMLNode& Node, const char* Name);
void WriteXMLColorTransform(TXMLNode& Node, const TSWFColorTransformRec& Value);
TSWFColorTransformRec ReadXMLColorTransform(const TXMLNode& Node);

std::string BytesToHex(const uint8_t* P, size_t Len);
std::vector<uint8_t> HexToBytes(const std::string& Text);
std::string EscapeControlChars(const std::string& Text);
std::string UnescapeControlChars(const std::string& Text);

// Byte blocks: to an external data file when the kind is external, else hex text.
// FileType, when not empty, is written into a "FileType" attribute beside "File".
void WriteXMLData(TXMLNode& Node, TXMLReadWriteSettings& Settings, int Kind, const uint8_t* Data, size_t Size,
                  const std::string& FileType = "", const std::string& FileName = "");
// A missing file reads as no bytes; a file that is not a regular file, or
// is larger than MaxXMLDataFileSize, raises EConvertError.
inline constexpr uint64_t MaxXMLDataFileSize = uint64_t{1} << 30;
std::vector<uint8_t> ReadXMLData(const TXMLNode& Node, const TXMLReadWriteSettings& Settings);

// The text of an element (its PCDATA/CDATA children).
std::string GetNodeText(const TXMLNode& Node);
void SetNodeText(TXMLNode& Node, const std::string& Text);
std::string NodeToXMLText(const TXMLNode& Node);

}  // namespace lumivox
