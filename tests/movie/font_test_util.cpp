/*
 * Runs outside tools and parses their text output for the font and text tests. DumpTexts writes
 * the movie's bytes to a temporary folder and runs the node dump script over that file. Field and
 * IntList pick values out of the dump's lines. FontToolsMetrics runs the fontTools script and
 * scales its advances and Windows ascent and descent to 1024 units per em. Both tools go through
 * RunCommand, which collects the command's whole standard output.
 */
#include "font_test_util.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace lumivox::test {

namespace {

// Reads the pipe to its end before returning, so the whole output is in hand. Closing the pipe
// through pclose waits for the command to finish.
std::string RunCommand(const std::string& Command) {
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen(Command.c_str(), "r"), pclose);
  if (!Pipe) throw std::runtime_error("cannot run " + Command);
  std::string Text;
  char Buf[4096];
  size_t N;
  while ((N = fread(Buf, 1, sizeof Buf, Pipe.get())) > 0) Text.append(Buf, N);
  return Text;
}

}  // namespace

std::vector<std::string> DumpTexts(const TBytes& File) {
  // The temporary folder must stay alive while node reads the file, so it lives for the whole
  // call.
  TTempFolder Temp;
  const std::string Path = Temp.Path("movie.swf");
  WriteFile(Path, File);
  const std::string Root = LUMIVOX_SOURCE_DIR;
  // Standard error is merged into the output, so a failing node run shows its message in the
  // exception below.
  std::string Text = RunCommand("node '" + Root + "/tests/movie/swf_text_dump.mjs' '" + Root + "/node_modules' '" +
                                Path + "' 2>&1");
  std::vector<std::string> Lines;
  std::istringstream In(Text);
  std::string Line;
  while (std::getline(In, Line)) Lines.push_back(Line);
  // The first line of a successful dump starts with "header "; anything else is taken as a failed
  // run.
  if (Lines.empty() || Lines[0].compare(0, 7, "header ") != 0) {
    throw std::runtime_error("swf_text_dump.mjs failed (is node_modules set up?):\n" + Text);
  }
  return Lines;
}

std::string Field(const std::string& Line, const std::string& Key) {
  const std::string Pat = " " + Key + "=";
  size_t P = Line.find(Pat);
  if (P == std::string::npos) return {};
  P += Pat.size();
  // A quoted value is returned with both quotes. A backslash skips the character after it, so an
  // escaped quote does not end the value.
  if (P < Line.size() && Line[P] == '"') {
    // A JSON string: up to the closing quote that is not escaped.
    size_t E = P + 1;
    while (E < Line.size() && Line[E] != '"') E += Line[E] == '\\' ? 2 : 1;
    return Line.substr(P, E + 1 - P);
  }
  // An unquoted value runs to the next space, or to the end of the line.
  size_t E = Line.find(' ', P);
  return Line.substr(P, E == std::string::npos ? std::string::npos : E - P);
}

std::vector<int> IntList(const std::string& Value) {
  std::vector<int> Out;
  std::istringstream In(Value);
  std::string Item;
  while (std::getline(In, Item, ',')) {
    // Empty items are skipped, so "1,,2" gives {1, 2} and "" gives nothing. std::stoi throws on an
    // item that is not a number.
    if (!Item.empty()) Out.push_back(std::stoi(Item));
  }
  return Out;
}

TFontToolsMetrics FontToolsMetrics(const TFontFace& Face, const std::vector<char32_t>& Codes) {
  std::ostringstream Cmd;
  Cmd << LUMIVOX_PYTHON3 << " " << LUMIVOX_SOURCE_DIR << "/tests/movie/font_reference.py '" << Face.FileName << "' "
      << Face.Index;
  for (char32_t C : Codes) Cmd << " " << std::hex << static_cast<unsigned>(C);
  std::istringstream In(RunCommand(Cmd.str()));
  // Without a "win" line, ascent and descent stay 0. The reference reader in the font tests starts
  // them at -1 instead.
  int UnitsPerEm = 0, WinAscent = 0, WinDescent = 0;
  std::map<char32_t, int> Raw;
  std::string Line;
  while (std::getline(In, Line)) {
    std::istringstream L(Line);
    std::string Kind;
    L >> Kind;
    if (Kind == "upem") L >> UnitsPerEm;
    if (Kind == "win") L >> WinAscent >> WinDescent;
    if (Kind != "glyph") continue;
    unsigned Code = 0;
    int Advance = 0;
    L >> std::hex >> Code >> std::dec >> Advance;
    Raw[Code] = Advance;
  }
  if (UnitsPerEm == 0) throw std::runtime_error("fontTools gave nothing for " + Cmd.str());
  // Rounds to nearest with ties to even. For example, 1901 of 2048 units gives 950.5, which
  // becomes 950.
  auto ToEm = [&](int V) { return static_cast<int>(std::nearbyint(V * 1024.0 / UnitsPerEm)); };
  TFontToolsMetrics M;
  M.Ascent = ToEm(WinAscent);
  M.Descent = ToEm(WinDescent);
  for (auto [Code, A] : Raw) M.Advances[Code] = ToEm(A);
  return M;
}

}  // namespace lumivox::test
