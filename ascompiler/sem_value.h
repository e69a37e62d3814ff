#pragma once
// The value of a token or of a reduced grammar symbol. Plain data, so that the
// parser can grow its stacks by copying bytes.
#include "ascompiler/string_table.h"

namespace lumivox {

class TParseTreeNode;
class TIdentInfo;
class TIdentTable;
class TClassInfo;

struct TSemValue {
  TStrId Id;            // identifier or string
  double Number;        // numeric literal
  int Op;               // compound-assignment operator code (2 to 12)
  int Listing;          // index of a "//#" line's text in the scanner
  int Bits;             // modifier bits
  const std::string* PosFile;  // a recorded source position
  int PosLine;
  int PosColumn;
  TParseTreeNode* Node;
  TIdentInfo* Entry;    // a function name declared before its parameters
  TIdentTable* Scope;   // a scope opened before a function's parameters or a class body
  TClassInfo* Class;    // the class whose header was just read
};

}  // namespace lumivox
