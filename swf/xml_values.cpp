/*
 * Converts SWF record values to and from their spelling in pugixml elements: numbers, booleans,
 * coordinates, rectangles, points, colours, matrices, colour transforms, byte blocks and escaped
 * strings. Readers parse attribute text and raise EConvertError on malformed input, and writers
 * emit forms that those readers accept again. Coordinates pass through one process-wide multiplier
 * that writers divide by and readers multiply by. Byte blocks go either inline as hex or to
 * external files whose folders and names come from TXMLReadWriteSettings, and file names read back
 * are resolved against BaseFolder. Load failures and warnings go to one replaceable reporter, or
 * to standard error when none is set.
 */
#include "swf/xml_values.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/stream.h"

namespace lumivox {
namespace {

// Starts at 1 and is only changed through SetXMLCoordMultiplier, which turns 0 into 1, so the
// divisions by it in WriteXMLRect and WriteXMLMatrix never divide by zero.
std::atomic<uint8_t> CoordMultiplier{1};
// Empty until SetXMLErrorReporter is called; while empty, reports go to std::cerr.
TXMLErrorReporter ErrorReporter;

// ASCII-only upper-casing, used so that path prefixes and drive markers compare without regard to
// case.
std::string Upper(std::string S) {
  for (char& C : S) {
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  }
  return S;
}

// Either separator counts as a terminator: "C:/data/" stays as it is and "data" becomes "data\".
// An empty string becomes a lone backslash.
std::string WithTrailingBackslash(const std::string& S) {
  if (!S.empty() && (S.back() == '\\' || S.back() == '/')) return S;
  return S + "\\";
}

// Removes every trailing separator, so "C:\doc\\" and "C:\doc" compare equal in
// GetRelativeKindFolder.
std::string WithoutTrailingBackslash(std::string S) {
  while (!S.empty() && (S.back() == '\\' || S.back() == '/')) S.pop_back();
  return S;
}

// A drive letter or a leading slash makes a path absolute.
bool IsAbsolutePath(const std::string& S) {
  // For example "C:\img", "/tmp" and "\share" count as absolute, while "img\a.dat" is relative.
  return Upper(S).find(":\\") != std::string::npos || (!S.empty() && (S[0] == '/' || S[0] == '\\'));
}

// Stored paths use backslashes; the file system wants slashes.
std::string ToNativePath(std::string S) {
  for (char& C : S) {
    if (C == '\\') C = '/';
  }
  return S;
}

// Returns -1 for a character that is not a hex digit; every caller checks for this before
// combining digits.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// A position past the end counts as an invalid digit, so a short text such as "#FF8" raises
// instead of reading beyond the string. For example, "#FF8000" at position 1 gives 255.
uint8_t HexPair(const std::string& Text, size_t At) {
  int Hi = At < Text.size() ? HexDigit(Text[At]) : -1;
  int Lo = At + 1 < Text.size() ? HexDigit(Text[At + 1]) : -1;
  if (Hi < 0 || Lo < 0) throw EConvertError("'" + Text + "' is not a valid colour value");
  return static_cast<uint8_t>(Hi * 16 + Lo);
}

// Written hex is upper case, while HexDigit accepts both cases when reading.
const char HexChars[] = "0123456789ABCDEF";

std::string Hex2(uint8_t B) { return {HexChars[B >> 4], HexChars[B & 15]}; }

// "$" text must be hex to its last character, e.g. "$00FF00" gives 0xFF00, and "$" alone or a
// value above 32 bits raises. Other text goes through XMLTextToInt, so decimal and "0x" forms work
// too.
uint32_t ColorTextToInt(const std::string& Text) {
  if (!Text.empty() && Text[0] == '$') {
    uint32_t V = 0;
    auto [P, Ec] = std::from_chars(Text.data() + 1, Text.data() + Text.size(), V, 16);
    if (Ec != std::errc() || P != Text.data() + Text.size()) {
      throw EConvertError("'" + Text + "' is not a valid colour value");
    }
    return V;
  }
  return static_cast<uint32_t>(XMLTextToInt(Text));
}

}  // namespace

// The index follows TDataKind; dkNone and any value outside 0..6 give an empty name.
std::string DataKindName(int Kind) {
  static const char* const Names[] = {"", "image", "sound", "video", "font", "actions", "notident"};
  return Kind >= 0 && Kind <= 6 ? Names[Kind] : "";
}

// For example, FilePrefix "movie_", kind dkSound, counter 3 and extension ".dat" give
// "movie_sound3.dat", and the counter becomes 4. FileCounter is 16 bits, so after 65535 it wraps
// to 0.
std::string TXMLReadWriteSettings::NextDataFileName(int Kind) {
  std::string Name = FilePrefix + DataKindName(Kind) + std::to_string(FileCounter) + FileExtension;
  ++FileCounter;
  return Name;
}

// With UseDataFolder, DataFolder is used as it stands, without BaseFolder in front. Otherwise
// kinds without their own folder (dkNone, dkNotIdent) get an empty folder, which then becomes
// BaseFolder itself.
std::string TXMLReadWriteSettings::GetKindFolder(int Kind) const {
  std::string Folder;
  if (UseDataFolder) {
    Folder = DataFolder;
  } else {
    switch (Kind) {
      case dkImage: Folder = ImageFolder; break;
      case dkSound: Folder = SoundFolder; break;
      case dkVideo: Folder = VideoFolder; break;
      case dkFont: Folder = FontFolder; break;
      case dkActions: Folder = ActionsFolder; break;
      default: break;
    }
    if (!IsAbsolutePath(Folder)) Folder = WithTrailingBackslash(BaseFolder) + Folder;
  }
  // A non-empty result always ends in a separator, so callers can append a file name directly.
  if (!Folder.empty()) Folder = WithTrailingBackslash(Folder);
  return Folder;
}

// Gives the folder as written into "File" attributes, relative to BaseFolder when both DataFolder
// and the kind folder start with it. Example: Base "C:\doc\", DataFolder "C:\doc\data",
// UseDataFolder gives folder "C:\doc\data\", and the rest after the base is "data\".
std::string TXMLReadWriteSettings::GetRelativeKindFolder(int Kind) const {
  std::string Folder = GetKindFolder(Kind);
  if (BaseFolder.empty()) return Folder;
  std::string Base = Upper(WithoutTrailingBackslash(BaseFolder));
  std::string Data = Upper(WithoutTrailingBackslash(DataFolder));
  if (Data.compare(0, Base.size(), Base) != 0) return Folder;
  if (Upper(Folder).compare(0, Base.size(), Base) != 0) return Folder;
  std::string Rest = Folder.substr(Base.size());
  while (!Rest.empty() && (Rest[0] == '\\' || Rest[0] == '/')) Rest.erase(0, 1);
  return Rest;
}

namespace {
// Splits on both separators and is true only for a segment that is exactly "..": "a\..\b" is true,
// while "a..b" and "..." are false.
bool HasParentStep(const std::string& Name) {
  size_t Start = 0;
  while (Start <= Name.size()) {
    size_t End = Name.find_first_of("\\/", Start);
    if (End == std::string::npos) End = Name.size();
    if (Name.compare(Start, End - Start, "..") == 0 && End - Start == 2) return true;
    // When End reaches the size, Start moves one past it and the loop ends after the last segment.
    Start = End + 1;
  }
  return false;
}
}  // namespace

std::string TXMLReadWriteSettings::ResolvePath(const std::string& FileName) const {
  if (FileName.empty()) return FileName;
  // Confinement refuses absolute names and ".." steps before any joining, so a name can only reach
  // files below BaseFolder through plain relative segments.
  if (ConfineToBaseFolder) {
    if (BaseFolder.empty()) throw EConvertError("The file \"" + FileName + "\" cannot be used: no base folder is set");
    if (IsAbsolutePath(FileName) || HasParentStep(FileName)) {
      throw EConvertError("The file \"" + FileName + "\" lies outside the document's folder");
    }
  }
  if (IsAbsolutePath(FileName)) return FileName;
  // Without a base folder a relative name stays relative, not under the root.
  if (BaseFolder.empty()) return FileName;
  // Example: base "C:\doc" and name "img\a.dat" give "C:\doc\img\a.dat".
  return WithTrailingBackslash(BaseFolder) + FileName;
}

uint8_t GetXMLCoordMultiplier() { return CoordMultiplier.load(); }
void SetXMLCoordMultiplier(uint8_t Value) { CoordMultiplier.store(Value == 0 ? 1 : Value); }

// Passing an empty function brings back the std::cerr fallback.
void SetXMLErrorReporter(TXMLErrorReporter Reporter) { ErrorReporter = std::move(Reporter); }

void ReportXMLNodeError(int Index, const TXMLNode& Node, const std::string& ErrorText) {
  // A failing element may hold megabytes of data: the message shows its start.
  const size_t MaxShown = 2000;
  std::string Text = NodeToXMLText(Node);
  // The cut happens at a byte count, after the element has been printed without formatting by
  // NodeToXMLText.
  if (Text.size() > MaxShown) Text = Text.substr(0, MaxShown) + "...";
  std::string Message = "Error reading node: " + std::to_string(Index) + "\r " + Text;
  if (!ErrorText.empty()) Message += "\n" + ErrorText;
  if (ErrorReporter) {
    ErrorReporter(Message);
  } else {
    std::cerr << Message << '\n';
  }
}

void ReportXMLWarning(const std::string& Message) {
  if (ErrorReporter) {
    ErrorReporter(Message);
  } else {
    std::cerr << Message << '\n';
  }
}

// std::to_chars writes the shortest text that parses back to the same double, always with ".",
// whatever the locale. On any error the text is "0".
std::string FloatToXMLText(double Value) {
  char Buf[64];
  auto [P, Ec] = std::to_chars(Buf, Buf + sizeof(Buf), Value);
  return Ec == std::errc() ? std::string(Buf, P) : "0";
}

namespace {
// Parses a float or double from text with "." or "," as the separator.
template <class T>
T ParseFloatText(const std::string& Text) {
  std::string S = Text;
  for (char& C : S) {
    // Every comma becomes a dot, so "1,5" reads as 1.5, but "1,000.5" raises because it then has
    // two dots.
    if (C == ',') C = '.';
  }
  size_t Start = S.find_first_not_of(" \t");
  size_t End = S.find_last_not_of(" \t");
  if (Start == std::string::npos) throw EConvertError("'" + Text + "' is not a valid floating point value");
  const char* B = S.data() + Start;
  const char* E = S.data() + End + 1;
  // std::from_chars refuses a leading "+", so it is skipped here. A text of only "+" then fails
  // the parse and raises.
  if (*B == '+') ++B;
  T V = 0;
  auto [P, Ec] = std::from_chars(B, E, V);
  // The whole trimmed text must be consumed: "1.5x" raises instead of giving 1.5.
  if (Ec != std::errc() || P != E) throw EConvertError("'" + Text + "' is not a valid floating point value");
  return V;
}
}  // namespace

double XMLTextToFloat(const std::string& Text) { return ParseFloatText<double>(Text); }

float XMLTextToSingle(const std::string& Text) { return ParseFloatText<float>(Text); }

std::string SingleToXMLText(float Value) {
  char Buf[64];
  auto [P, Ec] = std::to_chars(Buf, Buf + sizeof(Buf), Value);
  return Ec == std::errc() ? std::string(Buf, P) : "0";
}

// Trims spaces and tabs, then reads decimal, "$" hex or "0x" hex: "$1F" and "0x1F" both give 31.
// "-0x1F" raises because the decimal parse stops at the x. A value beyond 64 bits also raises.
int64_t XMLTextToInt(const std::string& Text) {
  size_t Start = Text.find_first_not_of(" \t");
  size_t End = Text.find_last_not_of(" \t");
  if (Start == std::string::npos) throw EConvertError("'" + Text + "' is not a valid integer value");
  const char* B = Text.data() + Start;
  const char* E = Text.data() + End + 1;
  if (*B == '+') ++B;
  int64_t V = 0;
  std::from_chars_result R{};
  if (*B == '$') {
    R = std::from_chars(B + 1, E, V, 16);
  } else if (E - B > 2 && B[0] == '0' && (B[1] == 'x' || B[1] == 'X')) {
    R = std::from_chars(B + 2, E, V, 16);
  } else {
    R = std::from_chars(B, E, V);
  }
  if (R.ec != std::errc() || R.ptr != E) throw EConvertError("'" + Text + "' is not a valid integer value");
  return V;
}

// After the two words, any integer form is accepted, with non-zero meaning true: "1" and "$10" are
// true, "0" is false. A failed parse is raised again with a boolean message.
bool XMLTextToBool(const std::string& Text) {
  if (SameText(Text, "true")) return true;
  if (SameText(Text, "false")) return false;
  try {
    return XMLTextToInt(Text) != 0;
  } catch (const EConvertError&) {
    throw EConvertError("'" + Text + "' is not a valid boolean value");
  }
}

// The optional getters below use Default only when the attribute is absent; a present but
// malformed value still raises.
bool HasAttribute(const TXMLNode& Node, const char* Name) { return static_cast<bool>(Node.attribute(Name)); }

std::string GetAttributeOrDefault(const TXMLNode& Node, const char* Name, const std::string& Default) {
  auto A = Node.attribute(Name);
  return A ? std::string(A.value()) : Default;
}

std::string GetAttributeText(const TXMLNode& Node, const char* Name) {
  auto A = Node.attribute(Name);
  if (!A) throw EConvertError(std::string("Missing attribute \"") + Name + "\" in <" + Node.name() + ">");
  return A.value();
}

int64_t GetIntAttribute(const TXMLNode& Node, const char* Name, int64_t Default) {
  auto A = Node.attribute(Name);
  return A ? XMLTextToInt(A.value()) : Default;
}

double GetFloatAttribute(const TXMLNode& Node, const char* Name, double Default) {
  auto A = Node.attribute(Name);
  return A ? XMLTextToFloat(A.value()) : Default;
}

bool GetBoolAttribute(const TXMLNode& Node, const char* Name, bool Default) {
  auto A = Node.attribute(Name);
  return A ? XMLTextToBool(A.value()) : Default;
}

int64_t GetRequiredIntAttribute(const TXMLNode& Node, const char* Name) {
  return XMLTextToInt(GetAttributeText(Node, Name));
}

namespace {
int32_t ScaleCoord(int64_t V, const char* Name) {
  // Values outside 32 bits are replaced by INT64_MAX to force the range error. Inside that range,
  // a product with a multiplier of at most 255 cannot overflow 64 bits. Example: multiplier 20 and
  // "X=5" give 100 twips, while 200000000 times 20 raises.
  const int64_t Scaled = (V >= INT32_MIN && V <= INT32_MAX) ? V * GetXMLCoordMultiplier() : INT64_MAX;
  if (Scaled < INT32_MIN || Scaled > INT32_MAX) {
    throw EConvertError(std::string("Coordinate \"") + Name + "\" is out of range");
  }
  return static_cast<int32_t>(Scaled);
}
}  // namespace

int32_t GetCoordAttribute(const TXMLNode& Node, const char* Name, int32_t Default) {
  auto A = Node.attribute(Name);
  return A ? ScaleCoord(XMLTextToInt(A.value()), Name) : Default;
}

int32_t GetRequiredCoordAttribute(const TXMLNode& Node, const char* Name) {
  return ScaleCoord(GetRequiredIntAttribute(Node, Name), Name);
}

void SetAttribute(TXMLNode& Node, const char* Name, const std::string& Value) {
  auto A = Node.attribute(Name);
  // An existing attribute is reused, so writing a name twice replaces the value instead of
  // duplicating it.
  if (!A) A = Node.append_attribute(Name);
  A.set_value(Value.c_str());
}

void SetIntAttribute(TXMLNode& Node, const char* Name, int64_t Value) {
  SetAttribute(Node, Name, std::to_string(Value));
}

void SetFloatAttribute(TXMLNode& Node, const char* Name, double Value) {
  SetAttribute(Node, Name, FloatToXMLText(Value));
}

void SetBoolAttribute(TXMLNode& Node, const char* Name, bool Value) {
  SetAttribute(Node, Name, Value ? "true" : "false");
}

void WriteXMLRect(TXMLNode& Node, const TRect& Rect, const std::string& Prefix) {
  int32_t M = GetXMLCoordMultiplier();
  // Integer division truncates toward zero: with multiplier 20, 35 twips is written as 1 and read
  // back as 20. Zero minima are left out, and ReadXMLRect defaults them to 0, while the maxima are
  // always written because the reader requires them.
  if (Rect.Left != 0) SetIntAttribute(Node, (Prefix + "XMin").c_str(), Rect.Left / M);
  if (Rect.Top != 0) SetIntAttribute(Node, (Prefix + "YMin").c_str(), Rect.Top / M);
  SetIntAttribute(Node, (Prefix + "XMax").c_str(), Rect.Right / M);
  SetIntAttribute(Node, (Prefix + "YMax").c_str(), Rect.Bottom / M);
}

TRect ReadXMLRect(const TXMLNode& Node, const std::string& Prefix) {
  TRect R;
  R.Left = GetCoordAttribute(Node, (Prefix + "XMin").c_str(), 0);
  R.Top = GetCoordAttribute(Node, (Prefix + "YMin").c_str(), 0);
  R.Right = GetRequiredCoordAttribute(Node, (Prefix + "XMax").c_str());
  R.Bottom = GetRequiredCoordAttribute(Node, (Prefix + "YMax").c_str());
  return R;
}

TPoint ReadXMLPoint(const TXMLNode& Node, const std::string& Prefix, const std::string& Suffix) {
  TPoint P;
  P.X = GetRequiredCoordAttribute(Node, (Prefix + "X" + Suffix).c_str());
  P.Y = GetRequiredCoordAttribute(Node, (Prefix + "Y" + Suffix).c_str());
  return P;
}

// With R=0x12, G=0x34 and B=0x56, style 0 gives "5649426" (R in the low byte), style 1 gives
// "$563412" and any other style gives "#123456". ReadXMLColor reads all three back to the same
// bytes.
std::string ColorToXMLText(int Style, const TSWFRGBRec& V) {
  switch (Style) {
    case 0: return std::to_string(V.R | (V.G << 8) | (V.B << 16));
    case 1: return "$" + Hex2(V.B) + Hex2(V.G) + Hex2(V.R);
    default: return "#" + Hex2(V.R) + Hex2(V.G) + Hex2(V.B);
  }
}

// Style 1 writes "$AABBGGRR" and the default writes "#AARRGGBB". A negative style-0 decimal is
// cast back to 32 bits in ColorTextToInt, which restores the same bit pattern.
std::string ColorRGBAToXMLText(const TSWFRGBARec& V, int Style) {
  switch (Style) {
    case 0: return std::to_string(static_cast<int32_t>(V.AsDWord()));
    case 1: return "$" + Hex2(V.A) + Hex2(V.B) + Hex2(V.G) + Hex2(V.R);
    default: return "#" + Hex2(V.A) + Hex2(V.R) + Hex2(V.G) + Hex2(V.B);
  }
}

void WriteXMLColor(TXMLNode& Node, int Style, const char* Name, const TSWFRGBRec& Value) {
  SetAttribute(Node, Name, ColorToXMLText(Style, Value));
}

void WriteXMLColorRGBA(TXMLNode& Node, const TSWFRGBARec& Value, int Style, const char* Name) {
  SetAttribute(Node, Name, ColorRGBAToXMLText(Value, Style));
}

TSWFRGBRec ReadXMLColor(const TXMLNode& Node, const char* Name) {
  std::string Text = GetAttributeOrDefault(Node, Name, "");
  if (Text.empty()) return {};
  // Only the six digits after "#" are read, and extra characters are ignored: "#FF8000" gives R
  // 255, G 128, B 0.
  if (Text[0] == '#') return {HexPair(Text, 1), HexPair(Text, 3), HexPair(Text, 5)};
  uint32_t V = ColorTextToInt(Text);
  return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16)};
}

TSWFRGBARec XMLTextToColorRGBA(const std::string& Text) {
  if (Text.empty()) return {};
  if (Text[0] == '#') {
    // Only a nine-character "#" text carries alpha, as "#AARRGGBB"; any other "#" text is read as
    // "#RRGGBB" and made opaque with alpha 255.
    if (Text.size() == 9) return {HexPair(Text, 3), HexPair(Text, 5), HexPair(Text, 7), HexPair(Text, 1)};
    return {HexPair(Text, 1), HexPair(Text, 3), HexPair(Text, 5), 255};
  }
  // In numeric forms the top byte is alpha, so decimal "255" gives red 255 with alpha 0.
  uint32_t V = ColorTextToInt(Text);
  return {static_cast<uint8_t>(V), static_cast<uint8_t>(V >> 8), static_cast<uint8_t>(V >> 16),
          static_cast<uint8_t>(V >> 24)};
}

TSWFRGBARec ReadXMLColorRGBA(const TXMLNode& Node, const char* Name) {
  // The text is cut to nine characters, the length of "#AARRGGBB".
  return XMLTextToColorRGBA(GetAttributeOrDefault(Node, Name, "").substr(0, 9));
}

void WriteXMLMatrix(TXMLNode& Node, const TSWFMatrixRec& M, const char* Name) {
  TXMLNode E = Node.append_child(Name);
  int32_t K = GetXMLCoordMultiplier();
  if (M.TranslateX != 0) SetIntAttribute(E, "X", M.TranslateX / K);
  if (M.TranslateY != 0) SetIntAttribute(E, "Y", M.TranslateY / K);
  if (M.HasScale) {
    // Scale and skew are 16.16 fixed point: 98304 is written as 1.5.
    SetFloatAttribute(E, "ScaleX", M.ScaleX / 65536.0);
    SetFloatAttribute(E, "ScaleY", M.ScaleY / 65536.0);
  }
  if (M.HasSkew) {
    SetFloatAttribute(E, "SkewX", M.SkewX / 65536.0);
    SetFloatAttribute(E, "SkewY", M.SkewY / 65536.0);
  }
}

namespace {
int32_t FixedFromText(const std::string& Text) {
  // Truncates toward zero: "1.5" gives 98304 and "-0.00001" gives 0. NaN fails both comparisons
  // and raises.
  double V = std::trunc(XMLTextToFloat(Text) * 65536.0);
  if (!(V >= INT32_MIN && V <= INT32_MAX)) throw EConvertError("'" + Text + "' is out of range");
  return static_cast<int32_t>(V);
}
}  // namespace

TSWFMatrixRec ReadXMLMatrix(const TXMLNode& Node, const char* Name) {
  TSWFMatrixRec M;
  TXMLNode E = Node.child(Name);
  if (!E) return M;
  // ScaleX alone decides HasScale, and ScaleY is then required; the same holds for the skew pair.
  if (HasAttribute(E, "ScaleX")) {
    M.HasScale = true;
    M.ScaleX = FixedFromText(GetAttributeText(E, "ScaleX"));
    M.ScaleY = FixedFromText(GetAttributeText(E, "ScaleY"));
  }
  if (HasAttribute(E, "SkewX")) {
    M.HasSkew = true;
    M.SkewX = FixedFromText(GetAttributeText(E, "SkewX"));
    M.SkewY = FixedFromText(GetAttributeText(E, "SkewY"));
  }
  M.TranslateX = GetCoordAttribute(E, "X", 0);
  M.TranslateY = GetCoordAttribute(E, "Y", 0);
  return M;
}

void WriteXMLColorTransform(TXMLNode& Node, const TSWFColorTransformRec& C) {
  TXMLNode E = Node.append_child("ColorTransform");
  // Alpha is always written, so ReadXMLColorTransform never falls back to its default of true for
  // a written transform.
  SetBoolAttribute(E, "Alpha", C.HasAlpha);
  if (C.HasAdd) {
    SetIntAttribute(E, "AddR", C.AddR);
    SetIntAttribute(E, "AddG", C.AddG);
    SetIntAttribute(E, "AddB", C.AddB);
    if (C.HasAlpha) SetIntAttribute(E, "AddA", C.AddA);
  }
  if (C.HasMult) {
    SetIntAttribute(E, "MultR", C.MultR);
    SetIntAttribute(E, "MultG", C.MultG);
    SetIntAttribute(E, "MultB", C.MultB);
    if (C.HasAlpha) SetIntAttribute(E, "MultA", C.MultA);
  }
}

TSWFColorTransformRec ReadXMLColorTransform(const TXMLNode& Node) {
  TSWFColorTransformRec C;
  TXMLNode E = Node.child("ColorTransform");
  if (!E) return C;
  C.HasAlpha = GetBoolAttribute(E, "Alpha", true);
  auto Has = [&](const char* Name) { return HasAttribute(E, Name); };
  // The cast to int16_t keeps only the low 16 bits of the parsed value.
  auto Get = [&](const char* Name, int Default) { return static_cast<int16_t>(GetIntAttribute(E, Name, Default)); };
  C.HasAdd = Has("AddR") || Has("AddG") || Has("AddB") || (C.HasAlpha && Has("AddA"));
  if (C.HasAdd) {
    C.AddR = Get("AddR", 0);
    C.AddG = Get("AddG", 0);
    C.AddB = Get("AddB", 0);
    if (C.HasAlpha && Has("AddA")) C.AddA = Get("AddA", 0);
  }
  // Missing components of a present multiply group default to 256, e.g. only MultR="128" leaves
  // MultG and MultB at 256. Missing add components default to 0, and AddA and MultA stay at the
  // record's own values when absent.
  C.HasMult = Has("MultR") || Has("MultG") || Has("MultB") || (C.HasAlpha && Has("MultA"));
  if (C.HasMult) {
    C.MultR = Get("MultR", 256);
    C.MultG = Get("MultG", 256);
    C.MultB = Get("MultB", 256);
    if (C.HasAlpha && Has("MultA")) C.MultA = Get("MultA", 256);
  }
  return C;
}

// Null or empty input gives an empty string; otherwise each byte becomes two upper-case digits.
std::string BytesToHex(const uint8_t* P, size_t Len) {
  if (!P || Len == 0) return {};
  std::string S(Len * 2, '0');
  for (size_t I = 0; I < Len; ++I) {
    S[2 * I] = HexChars[P[I] >> 4];
    S[2 * I + 1] = HexChars[P[I] & 15];
  }
  return S;
}

std::vector<uint8_t> HexToBytes(const std::string& Text) {
  // The output has Text.size()/2 bytes, so "0A1" yields one byte, 0x0A. Any non-hex character in a
  // pair, whitespace included, raises.
  std::vector<uint8_t> Out(Text.size() / 2);
  for (size_t I = 0; I < Out.size(); ++I) {
    int Hi = HexDigit(Text[2 * I]), Lo = HexDigit(Text[2 * I + 1]);
    if (Hi < 0 || Lo < 0) throw EConvertError("'" + Text.substr(2 * I, 2) + "' is not a valid hexadecimal byte");
    Out[I] = static_cast<uint8_t>(Hi * 16 + Lo);
  }
  return Out;
}

std::string EscapeControlChars(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    auto B = static_cast<uint8_t>(C);
    // Bytes below 32 and "%" become %XX, e.g. a newline becomes "%0A" and "%" becomes "%25". Bytes
    // from 128 upward pass through because the test uses the unsigned value.
    if (B < 32 || C == '%') {
      Out += '%';
      Out += Hex2(B);
    } else {
      Out += C;
    }
  }
  return Out;
}

std::string UnescapeControlChars(const std::string& Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%') {
      int Hi = I + 1 < Text.size() ? HexDigit(Text[I + 1]) : -1;
      int Lo = I + 2 < Text.size() ? HexDigit(Text[I + 2]) : -1;
      // Only "%" followed by two hex digits is decoded; a lone "%" or "%G1" is kept literally.
      // Since Escape turns every "%" into "%25", the pair round-trips.
      if (Hi >= 0 && Lo >= 0) {
        Out += static_cast<char>(Hi * 16 + Lo);
        I += 2;
        continue;
      }
    }
    Out += Text[I];
  }
  return Out;
}

void WriteXMLData(TXMLNode& Node, TXMLReadWriteSettings& Settings, int Kind, const uint8_t* Data, size_t Size,
                  const std::string& FileType, const std::string& FileName) {
  // Nothing is written for empty data, and ReadXMLData then finds neither a "File" attribute nor
  // text, so it returns no bytes.
  if (Size == 0) return;
  if (!Settings.IsExternal(Kind)) {
    SetNodeText(Node, BytesToHex(Data, Size));
    return;
  }
  // A caller-given FileName is used as it is; the counter advances only when a name is generated.
  std::string Name = FileName.empty() ? Settings.NextDataFileName(Kind) : FileName;
  // The attribute holds the document-relative folder, while the file itself is written to the full
  // folder path with slashes.
  SetAttribute(Node, "File", Settings.GetRelativeKindFolder(Kind) + Name);
  if (!FileType.empty()) SetAttribute(Node, "FileType", FileType);
  WriteWholeFile(ToNativePath(Settings.GetKindFolder(Kind) + Name), Data, Size);
}

std::vector<uint8_t> ReadXMLData(const TXMLNode& Node, const TXMLReadWriteSettings& Settings) {
  // A "File" attribute wins over any text content of the element.
  if (auto File = Node.attribute("File")) {
    std::string Path = ToNativePath(Settings.ResolvePath(File.value()));
    if (!FileExists(Path)) return {};
    // A device or folder would be read without end.
    std::error_code Ec;
    if (!std::filesystem::is_regular_file(Path, Ec)) throw EConvertError("\"" + Path + "\" is not a regular file");
    // With an error code, file_size returns the all-ones value on failure, which exceeds the
    // limit, so an unreadable size also raises.
    if (std::filesystem::file_size(Path, Ec) > MaxXMLDataFileSize) {
      throw EConvertError("The file \"" + Path + "\" is larger than " + std::to_string(MaxXMLDataFileSize) + " bytes");
    }
    return ReadWholeFile(Path);
  }
  std::string Text = GetNodeText(Node);
  if (Text.empty()) return {};
  return HexToBytes(Text);
}

std::string GetNodeText(const TXMLNode& Node) {
  std::string Text;
  for (TXMLNode C : Node.children()) {
    // PCDATA and CDATA children are joined in order, and elements and comments are skipped:
    // "<D>AB<![CDATA[CD]]></D>" gives "ABCD".
    if (C.type() == pugi::node_pcdata || C.type() == pugi::node_cdata) Text += C.value();
  }
  return Text;
}

void SetNodeText(TXMLNode& Node, const std::string& Text) {
  // Appends a new text child, so two calls read back through GetNodeText as the two texts joined.
  TXMLNode T = Node.append_child(pugi::node_pcdata);
  T.set_value(Text.c_str());
}

std::string NodeToXMLText(const TXMLNode& Node) {
  std::ostringstream Out;
  // format_raw prints without indentation or line breaks, which keeps error messages compact.
  Node.print(Out, "", pugi::format_raw);
  return Out.str();
}

}  // namespace lumivox
