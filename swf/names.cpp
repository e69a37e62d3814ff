/*
 * Maps SWF tag IDs, action codes and fill-style types to their names and back, and exposes the
 * smaller name lists as spans whose positions serve as the numbers. Every lookup is a linear scan
 * over a constant table, so row order does not matter and the first matching row wins. Name
 * matching goes through SameText, which ignores ASCII case only. Number-to-name lookups give
 * "Unknown N" or an empty string on a miss; name-to-number lookups give -1, or 0 for fill and
 * filter names, so each caller must know its sentinel.
 */
#include "swf/names.h"

#include <array>
#include <charconv>

namespace lumivox {
namespace {

// Gaps in the IDs are codes with no name, which TagIdToName reports as "Unknown N". The 240 row
// names that code for display only, because NameToTagId turns 240 into -1.
constexpr TTagNameRow TagNames[] = {
    {0, "End"},
    {1, "ShowFrame"},
    {2, "DefineShape"},
    {4, "PlaceObject"},
    {5, "RemoveObject"},
    {6, "DefineBits"},
    {7, "DefineButton"},
    {8, "JPEGTables"},
    {9, "SetBackgroundColor"},
    {10, "DefineFont"},
    {11, "DefineText"},
    {12, "DoAction"},
    {13, "DefineFontInfo"},
    {14, "DefineSound"},
    {15, "StartSound"},
    {17, "DefineButtonSound"},
    {18, "SoundStreamHead"},
    {19, "SoundStreamBlock"},
    {20, "DefineBitsLossless"},
    {21, "DefineBitsJPEG2"},
    {22, "DefineShape2"},
    {23, "DefineButtonCxform"},
    {24, "Protect"},
    {26, "PlaceObject2"},
    {28, "RemoveObject2"},
    {32, "DefineShape3"},
    {33, "DefineText2"},
    {34, "DefineButton2"},
    {35, "DefineBitsJPEG3"},
    {36, "DefineBitsLossless2"},
    {37, "DefineEditText"},
    {39, "DefineSprite"},
    {40, "NameCharacter"},
    {41, "ProductInfo"},
    {43, "FrameLabel"},
    {45, "SoundStreamHead2"},
    {46, "DefineMorphShape"},
    {48, "DefineFont2"},
    {56, "ExportAssets"},
    {57, "ImportAssets"},
    {58, "EnableDebugger"},
    {59, "DoInitAction"},
    {60, "DefineVideoStream"},
    {61, "VideoFrame"},
    {62, "DefineFontInfo2"},
    {64, "EnableDebugger2"},
    {65, "ScriptLimits"},
    {66, "SetTabIndex"},
    {69, "FileAttributes"},
    {70, "PlaceObject3"},
    {71, "ImportAssets2"},
    {73, "DefineFontAlignZones"},
    {74, "CSMTextSettings"},
    {75, "DefineFont3"},
    {76, "SymbolClass"},
    {77, "Metadata"},
    {78, "DefineScalingGrid"},
    {82, "DoABC"},
    {83, "DefineShape4"},
    {84, "DefineMorphShape2"},
    {86, "DefineSceneAndFrameLabelData"},
    {87, "DefineBinaryData"},
    {88, "DefineFontName"},
    {89, "StartSound2"},
    {240, "Error Tag"},
};

// Written two rows per line in no numeric order, since both lookups scan it front to back. The
// 0xFF row is a marker rather than an action, so ActionCodeToName never prefixes it and
// NameToActionCode also accepts the short name "Offset" for it.
constexpr TActionNameRow ActionNames[] = {
    {0x06, "Play"},          {0x07, "Stop"},
    {0x04, "NextFrame"},     {0x05, "PreviousFrame"},
    {0x81, "GotoFrame"},     {0x8C, "GoToLabel"},
    {0x8A, "WaitForFrame"},  {0x83, "GetURL"},
    {0x09, "StopSounds"},    {0x08, "ToggleQuality"},
    {0x8B, "SetTarget"},     {0x0A, "Add"},
    {0x0D, "Divide"},        {0x0C, "Multiply"},
    {0x0B, "Subtract"},      {0x0E, "Equals"},
    {0x0F, "Less"},          {0x10, "And"},
    {0x12, "Not"},           {0x11, "Or"},
    {0x21, "StringAdd"},     {0x13, "StringEquals"},
    {0x15, "StringExtract"}, {0x14, "StringLength"},
    {0x35, "MBStringExtract"}, {0x31, "MBStringLength"},
    {0x29, "StringLess"},    {0x17, "Pop"},
    {0x96, "Push"},          {0x33, "AsciiToChar"},
    {0x32, "CharToAscii"},   {0x18, "ToInteger"},
    {0x37, "MBAsciiToChar"}, {0x36, "MBCharToAscii"},
    {0x9E, "Call"},          {0x9D, "If"},
    {0x99, "Jump"},          {0x1C, "GetVariable"},
    {0x1D, "SetVariable"},   {0x9A, "GetURL2"},
    {0x22, "GetProperty"},   {0x9F, "GotoFrame2"},
    {0x25, "RemoveSprite"},  {0x23, "SetProperty"},
    {0x20, "SetTarget2"},    {0x27, "StartDrag"},
    {0x8D, "WaitForFrame2"}, {0x24, "CloneSprite"},
    {0x28, "EndDrag"},       {0x34, "GetTime"},
    {0x30, "RandomNumber"},  {0x26, "Trace"},
    {0x2D, "FSCommand2"},    {0x3D, "CallFunction"},
    {0x52, "CallMethod"},    {0x88, "ConstantPool"},
    {0x9B, "DefineFunction"}, {0x3C, "DefineLocal"},
    {0x41, "DefineLocal2"},  {0x3A, "Delete"},
    {0x3B, "Delete2"},       {0x46, "Enumerate"},
    {0x49, "Equals2"},       {0x4E, "GetMember"},
    {0x42, "InitArray"},     {0x43, "InitObject"},
    {0x53, "NewMethod"},     {0x40, "NewObject"},
    {0x4F, "SetMember"},     {0x45, "TargetPath"},
    {0x94, "With"},          {0x4A, "ToNumber"},
    {0x4B, "ToString"},      {0x44, "TypeOf"},
    {0x47, "Add2"},          {0x48, "Less2"},
    {0x3F, "Modulo"},        {0x60, "BitAnd"},
    {0x63, "BitLShift"},     {0x61, "BitOr"},
    {0x64, "BitRShift"},     {0x65, "BitURShift"},
    {0x62, "BitXor"},        {0x51, "Decrement"},
    {0x50, "Increment"},     {0x4C, "PushDuplicate"},
    {0x3E, "Return"},        {0x4D, "StackSwap"},
    {0x87, "StoreRegister"}, {0x54, "InstanceOf"},
    {0x55, "Enumerate2"},    {0x66, "StrictEquals"},
    {0x67, "Greater"},       {0x68, "StringGreater"},
    {0x8E, "DefineFunction2"}, {0x69, "Extends"},
    {0x2B, "CastOp"},        {0x2C, "ImplementsOp"},
    {0x8F, "Try"},           {0x2A, "Throw"},
    {0xFE, "ByteCode"},      {0xFF, "Offset marker (only for work)"},
};

struct TFillNameRow {
  uint8_t Type;
  std::string_view Name;
};
// Type holds the value left after FillTypeToName masks off the top bit.
constexpr TFillNameRow FillNames[] = {
    {0x00, "Solid"},          {0x10, "LinearGradient"}, {0x12, "RadialGradient"},
    {0x13, "FocalGradient"},  {0x40, "TileBitmap"},     {0x41, "ClipBitmap"},
    {0x42, "NonSmoothTileBitmap"}, {0x43, "NonSmoothClipBitmap"},
};

// A string's position is its number: NameByIndex(1, PushValueTypeNames) gives "float" and
// IndexOfName("INT", PushValueTypeNames) gives 7.
constexpr std::array<std::string_view, 11> PushTypes = {"str",  "float",  "null", "undef",  "reg", "bool",
                                                        "double", "int", "const8", "const16", "def"};
constexpr std::array<std::string_view, 19> ClipEvents = {
    "KeyUp",    "KeyDown", "MouseUp",        "MouseDown", "MouseMove", "Unload",    "EnterFrame",
    "Load",     "DragOver", "RollOut",       "RollOver",  "ReleaseOutside", "Release", "Press",
    "Initialize", "Data",  "Construct",      "KeyPress",  "DragOut"};
constexpr std::array<std::string_view, 9> ButtonTransitions = {
    "IdleToOverUp",      "OverUpToIdle",      "OverUpToOverDown", "OverDownToOverUp", "OutDownToOverDown",
    "OverDownToOutDown", "OutDownToIdle",     "IdleToOverDown",   "OverDownToIdle"};
// The position is the filter number that NameToFilterType returns, so DropShadow is 0 and
// GradientBevel is 7.
constexpr std::array<std::string_view, 8> Filters = {"DropShadow",  "Blur",        "Glow",        "Bevel",
                                                     "GradientGlow", "Convolution", "ColorMatrix", "GradientBevel"};
constexpr std::array<std::string_view, 3> FilterQualities = {"Low", "Medium", "High"};
constexpr std::array<std::string_view, 20> FLVMetadata = {
    "duration",   "lasttimestamp", "lastkeyframetimestamp", "width",     "height",
    "videodatarate", "audiodatarate", "framerate",          "creationdate", "filesize",
    "videosize",  "audiosize",     "datasize",              "metadatacreator", "metadatadate",
    "videocodecid", "audiocodecid", "audiodelay",           "canseektoend", "keyframes"};

// Only ASCII A to Z are folded; every other byte, including UTF-8 bytes, is compared as it is.
char Lower(char C) { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

const std::span<const std::string_view> PushValueTypeNames{PushTypes};
const std::span<const std::string_view> ClipEventNames{ClipEvents};
const std::span<const std::string_view> ButtonTransitionNames{ButtonTransitions};
const std::span<const std::string_view> FilterNames{Filters};
const std::span<const std::string_view> FilterQualityNames{FilterQualities};
const std::span<const std::string_view> FLVMetadataNames{FLVMetadata};

std::span<const TTagNameRow> TagNameTable() { return TagNames; }
std::span<const TActionNameRow> ActionNameTable() { return ActionNames; }

// Unequal lengths fail before any byte is read, so "doaction" equals "DoAction" but "DoAction "
// does not.
bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    if (Lower(A[I]) != Lower(B[I])) return false;
  }
  return true;
}

// Out-of-range indices give an empty string rather than throwing: PushValueTypeNames has 11
// entries, so 11 or -1 gives "".
std::string NameByIndex(int Index, std::span<const std::string_view> Table) {
  if (Index < 0 || static_cast<size_t>(Index) >= Table.size()) return {};
  return std::string(Table[Index]);
}

// IndexOfName("blur", FilterNames) gives 1; no match gives -1.
int IndexOfName(std::string_view Text, std::span<const std::string_view> Table) {
  for (size_t I = 0; I < Table.size(); ++I) {
    if (SameText(Text, Table[I])) return static_cast<int>(I);
  }
  return -1;
}

// A miss keeps the number in the text, so 99 gives "Unknown 99".
std::string TagIdToName(int TagID) {
  for (const auto& Row : TagNames) {
    if (Row.Id == TagID) return std::string(Row.Name);
  }
  return "Unknown " + std::to_string(TagID);
}

// A table hit sets Found, which stops the "tag" fallback from replacing it.
int NameToTagId(std::string_view Name) {
  int Result = -1;
  bool Found = false;
  for (const auto& Row : TagNames) {
    if (SameText(Row.Name, Name)) {
      Result = Row.Id;
      Found = true;
      break;
    }
  }
  // Numeric fallback: "tag12" gives 12. The prefix check is case-sensitive and the digits must
  // fill the rest, so "Tag12" and "tag12x" give -1.
  if (!Found && Name.size() > 3 && Name.substr(0, 3) == "tag") {
    std::string_view Digits = Name.substr(3);
    int V = 0;
    auto [Ptr, Ec] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), V);
    Result = (Ec == std::errc() && Ptr == Digits.data() + Digits.size()) ? V : -1;
  }
  // Code 240 is never returned, whether reached as "Error Tag" or "tag240"; both give -1.
  return Result == 240 ? -1 : Result;
}

// With WithPrefix, 0x06 gives "ActionPlay", without it "Play". Any value above 255 can never equal
// a uint8_t row and gives "Unknown N".
std::string ActionCodeToName(int Code, bool WithPrefix) {
  for (const auto& Row : ActionNames) {
    if (Row.Code == Code) {
      if (WithPrefix && Code != 0xFF) return "Action" + std::string(Row.Name);
      return std::string(Row.Name);
    }
  }
  return "Unknown " + std::to_string(Code);
}

// Checked before the table so the short name reaches the marker code.
int NameToActionCode(std::string_view Name) {
  if (SameText(Name, "Offset")) return 0xFF;
  for (const auto& Row : ActionNames) {
    if (SameText(Row.Name, Name)) return Row.Code;
  }
  return -1;
}

// Only the low seven bits choose the row: 0x90 and 0x10 both give "LinearGradient", or
// "SWFFillLinearGradient" with the prefix. An unknown type gives an empty string.
std::string FillTypeToName(int FillType, bool WithPrefix) {
  int Type = FillType & 0x7F;
  for (const auto& Row : FillNames) {
    if (Row.Type == Type) return WithPrefix ? "SWFFill" + std::string(Row.Name) : std::string(Row.Name);
  }
  return {};
}

// An unknown name gives 0, the same value as "Solid", so the result alone does not show a miss.
int NameToFillType(std::string_view Name) {
  for (const auto& Row : FillNames) {
    if (SameText(Row.Name, Name)) return Row.Type;
  }
  return 0;
}

// As in NameToFillType, a miss gives 0, which is DropShadow's position.
int NameToFilterType(std::string_view Name) {
  int I = IndexOfName(Name, FilterNames);
  return I < 0 ? 0 : I;
}

}  // namespace lumivox
