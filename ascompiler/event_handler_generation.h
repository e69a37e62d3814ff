#pragma once
// on() and onClipEvent() handlers of a button or clip script. Each handler
// compiles into an action list of its own; the lists become condition actions
// of the button or clip-action records of the placement only once the whole
// script has compiled, so a failed compile leaves the target as it was.
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/action_list.h"

namespace lumivox {

class TCompileContext;
class TFlashButton;
class TFlashMovie;
class TFlashPlaceObject;
class TProgramNode;

struct TCompiledHandler {
  std::uint16_t ButtonEvents = 0;  // transitions of a button handler
  std::uint32_t ClipEvents = 0;    // events of a clip handler
  std::uint8_t KeyCode = 0;        // key-press handlers only
  std::unique_ptr<TSWFActionList> Actions;
};

// The button or the placement a script compiles for, and its handlers so far.
struct THandlerTarget {
  TFlashMovie& Movie;
  TFlashButton* Button = nullptr;
  TFlashPlaceObject* Place = nullptr;
  std::vector<TCompiledHandler> Handlers;

  // Adds every handler as a condition action or a clip-action record, in
  // source order.
  void Attach();
};

// Generates one handler (a program with an event list) into a new list of
// the context's handler target.
void GenerateEventHandler(TProgramNode& Handler, TCompileContext& Context);

// A button or clip script holds nothing but handlers (besides imports and
// empty statements): anything else has no action list to go to and fails
// with its line.
void CheckOnlyHandlers(const TProgramNode& Root);

}  // namespace lumivox
