/*
 * Resolves files named by the XML movie description and parses the description with pugixml.
 * ResolveMovieXMLFile turns a name into a checked path: it must exist, be a regular file, be at
 * most MaxSize bytes and, when confinement is on, resolve inside the base folder. ReadMovieXMLFile
 * reads a file only after these checks. ParseMovieXML leaves UTF-16 to pugixml's detection,
 * converts text declared as Windows-1252 or ISO-8859-1 to UTF-8 first, and refuses any other
 * declared encoding except UTF-8 and US-ASCII.
 */
#include "movie/xml/movie_xml_files.h"

#include <algorithm>
#include <filesystem>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

namespace fs = std::filesystem;

std::string NativePath(std::string S) {
  // Backslashes become forward slashes, so img\a.png becomes img/a.png.
  std::replace(S.begin(), S.end(), '\\', '/');
  return S;
}

// Compares path components from the front. "/doc/a.png" lies under "/doc" or "/doc/", but
// "/docs/a.png" does not, because "docs" differs from "doc".
bool IsUnder(const fs::path& Path, const fs::path& Folder) {
  auto P = Path.begin();
  for (auto F = Folder.begin(); F != Folder.end(); ++F, ++P) {
    if (F->empty()) continue;  // a trailing separator
    if (P == Path.end() || *P != *F) return false;
  }
  return true;
}

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is ISO-8859-1.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& Out, char16_t C) {
  // Encodes one 16-bit unit as one to three UTF-8 bytes; 0xE9 becomes C3 A9.
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

std::string SingleByteToUtf8(const std::vector<uint8_t>& Bytes, bool Windows1252) {
  std::string Out;
  Out.reserve(Bytes.size() + Bytes.size() / 8);
  for (uint8_t B : Bytes) {
    char16_t C = B;
    // Each byte maps straight to its own code point, except that bytes 0x80..0x9F go through the
    // table when Windows1252 is set.
    if (Windows1252 && B >= 0x80 && B < 0xA0) C = Cp1252High[B - 0x80];
    AppendUtf8(Out, C);
  }
  return Out;
}

// The encoding named by an XML declaration at the very start of 8-bit text;
// empty when there is none.
std::string DeclaredEncoding(const std::vector<uint8_t>& Bytes) {
  // Only the first 512 bytes are searched, and the declaration must start at byte 0, so a byte
  // order mark or leading space yields no encoding. The value runs from the first quote after
  // "encoding" to the next matching quote: <?xml encoding='latin1'?> gives latin1.
  const size_t Limit = std::min<size_t>(Bytes.size(), 512);
  std::string Head(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Limit));
  if (Head.compare(0, 5, "<?xml") != 0) return {};
  size_t End = Head.find("?>");
  if (End == std::string::npos) return {};
  Head.resize(End);
  size_t At = Head.find("encoding");
  if (At == std::string::npos) return {};
  At = Head.find_first_of("\"'", At);
  if (At == std::string::npos) return {};
  size_t Close = Head.find(Head[At], At + 1);
  if (Close == std::string::npos) return {};
  return Head.substr(At + 1, Close - At - 1);
}

bool IsUtf16(const std::vector<uint8_t>& Bytes) {
  if (Bytes.size() < 2) return false;
  // A byte order mark in either order, or a '<' beside a zero byte, counts as UTF-16.
  return (Bytes[0] == 0xFF && Bytes[1] == 0xFE) || (Bytes[0] == 0xFE && Bytes[1] == 0xFF) ||
         (Bytes[0] == 0 && Bytes[1] == '<') || (Bytes[0] == '<' && Bytes[1] == 0);
}

}  // namespace

std::string ResolveMovieXMLFile(const TXMLReadWriteSettings& Settings, const std::string& FileName, uint64_t MaxSize) {
  if (FileName.empty()) throw EConvertError("A \"File\" attribute names no file");
  const std::string Path = NativePath(Settings.ResolvePath(FileName));
  std::error_code Ec;
  const fs::file_status Status = fs::status(Path, Ec);
  // An error while reading the status is reported as a missing file.
  if (Ec || !fs::exists(Status)) throw EConvertError("The file \"" + Path + "\" does not exist");
  if (!fs::is_regular_file(Status)) throw EConvertError("\"" + Path + "\" is not a regular file");
  const uint64_t Size = fs::file_size(Path, Ec);
  if (Ec) throw EConvertError("The size of \"" + Path + "\" cannot be read");
  if (Size > MaxSize) {
    throw EConvertError("The file \"" + Path + "\" is larger than " + std::to_string(MaxSize) + " bytes");
  }
  if (Settings.ConfineToBaseFolder) {
    // A link inside the folder may still lead out of it.
    const fs::path Real = fs::weakly_canonical(Path, Ec);
    const fs::path Base = fs::weakly_canonical(NativePath(Settings.BaseFolder), Ec);
    // Both paths are made canonical, resolving links where they exist, before comparing
    // components; any error also refuses the file.
    if (Ec || !IsUnder(Real, Base)) throw EConvertError("The file \"" + FileName + "\" lies outside the document's folder");
  }
  return Path;
}

std::vector<uint8_t> ReadMovieXMLFile(const TXMLReadWriteSettings& Settings, const std::string& FileName) {
  return ReadWholeFile(ResolveMovieXMLFile(Settings, FileName));
}

void ParseMovieXML(std::vector<uint8_t> Bytes, pugi::xml_document& Document, const std::string& Where) {
  pugi::xml_encoding Encoding = pugi::encoding_auto;
  if (!IsUtf16(Bytes)) {
    const std::string Declared = DeclaredEncoding(Bytes);
    if (SameText(Declared, "windows-1252") || SameText(Declared, "cp1252") || SameText(Declared, "iso-8859-1") ||
        SameText(Declared, "latin1")) {
      // Only the Windows-1252 names use the table. The converted bytes replace the input and are
      // parsed as UTF-8.
      std::string Text = SingleByteToUtf8(Bytes, !SameText(Declared, "iso-8859-1") && !SameText(Declared, "latin1"));
      Bytes.assign(Text.begin(), Text.end());
      Encoding = pugi::encoding_utf8;
    } else if (!Declared.empty() && !SameText(Declared, "utf-8") && !SameText(Declared, "utf8") &&
               !SameText(Declared, "us-ascii")) {
      throw EConvertError(Where + ": the encoding \"" + Declared + "\" is not supported");
    } else {
      // No declared encoding, or UTF-8 or US-ASCII, is parsed as UTF-8.
      Encoding = pugi::encoding_utf8;
    }
  }
  pugi::xml_parse_result R =
      Document.load_buffer(Bytes.data(), Bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, Encoding);
  if (!R) {
    // The offset counts bytes in the buffer given to the parser, which for converted text is the
    // UTF-8 copy.
    throw EConvertError(Where + ": " + R.description() + " at byte " + std::to_string(R.offset));
  }
}

}  // namespace lumivox
