#pragma once
// The last steps over a finished action list: named function definitions move
// to the front (behind the constant pool), and a Push of one value followed by
// a Pop disappears.
namespace lumivox {

class TSWFActionList;

void HoistFunctions(TSWFActionList& List);
void RemovePushPop(TSWFActionList& List);
inline void RunPostPass(TSWFActionList& List) {
  HoistFunctions(List);
  RemovePushPop(List);
}

}  // namespace lumivox
