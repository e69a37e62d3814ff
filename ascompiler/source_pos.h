#pragma once
// A place in the source: the include file's name as written (none at the top
// level), the line from 1 and the characters read so far on that line.
#include <string>

namespace lumivox {

struct TSourcePos {
  const std::string* File = nullptr;
  int Line = 0;
  int Column = 0;

  bool InIncludeFile() const { return File && !File->empty(); }
};

// " in line: L pos: P", or " in file: "F" line: L pos: P" inside an include file.
std::string PlaceText(const TSourcePos& Pos);
// " in line L", or " in file: "F" line L" inside an include file.
std::string LineText(const TSourcePos& Pos);

}  // namespace lumivox
