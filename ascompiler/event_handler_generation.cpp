/*
 * Compiles the on() and onClipEvent() handlers of a button or clip script, then hangs them on
 * their target. GenerateEventHandler first checks the handler kind against the context's
 * THandlerTarget, and refuses handlers nested in handlers and handlers on buttons that do not
 * advance. It then generates the body into a fresh action list, made current by a
 * TCurrentScriptScope, and appends the result to Target->Handlers. Attach runs once the whole
 * script has compiled: it moves each list into a new condition action or clip-action record and
 * empties Handlers. CheckOnlyHandlers rejects anything at the top level other than handlers,
 * imports and empty statements.
 */
#include "ascompiler/event_handler_generation.h"

#include <string>

#include "ascompiler/button_key_codes.h"
#include "ascompiler/compile_context.h"
#include "ascompiler/compile_errors.h"
#include "ascompiler/declaration_nodes.h"
#include "ascompiler/statement_nodes.h"
#include "movie/flash_action_script.h"
#include "movie/flash_button.h"
#include "movie/flash_place_object.h"
#include "swf/button_tags.h"
#include "swf/display_list_tags.h"

namespace lumivox {

namespace {

// A null target fits no kind. Button handlers need a button and clip handlers need a placement.
bool HandlerFitsTarget(int Kind, const THandlerTarget* Target) {
  if (!Target) return false;
  switch (Kind) {
    case ekButton: return Target->Button != nullptr;
    case ekClip: return Target->Place != nullptr;
    default: return true;  // key presses: buttons and clips alike
  }
}

// The handler's list is current while its body generates, and no longer
// afterwards, also when generation fails.
class TCurrentScriptScope {
public:
  TCurrentScriptScope(TCompileContext& AContext, TFlashActionScript& Script) : Context(AContext) {
    Context.CurrentScript = &Script;
  }
  // Also runs when a Generate call throws, so the context never keeps a pointer to the local
  // Script after the block ends.
  ~TCurrentScriptScope() { Context.CurrentScript = nullptr; }
  TCurrentScriptScope(const TCurrentScriptScope&) = delete;
  TCurrentScriptScope& operator=(const TCurrentScriptScope&) = delete;

private:
  TCompileContext& Context;
};

const char* WhatStandsOutside(const TParseTreeNode& Item) {
  if (dynamic_cast<const TFuncDefNode*>(&Item)) return "Function";
  if (dynamic_cast<const TClassDefNode*>(&Item)) return "Class";
  return "Statement";
}

}  // namespace

// Precondition: Button or Place is set, and without Button the placement is used. Actions are
// moved rather than copied, and Handlers is cleared afterwards, so a second call adds nothing.
void THandlerTarget::Attach() {
  for (auto& Handler : Handlers) {
    TSWFActionList* List;
    if (Button) {
      TSWFButtonCondAction* Cond = Button->AddCondAction(Handler.ButtonEvents);
      Cond->KeyCode = Handler.KeyCode;
      List = Cond;
    } else {
      TSWFClipActionRecord* Record = Place->AddClipEvent(Handler.ClipEvents);
      // A zero key code means the handler has no key press.
      if (Handler.KeyCode) {
        Record->SetKeyCode(Handler.KeyCode);
        // The union of all records' events must hold the KeyPress it brings.
        Place->PlaceTag->GetClipActions().AllEventFlags |= Record->EventFlags;
      }
      List = Record;
    }
    for (auto& Action : Handler.Actions->Items) List->Items.push_back(std::move(Action));
    Handler.Actions->Items.clear();
  }
  Handlers.clear();
}

void GenerateEventHandler(TProgramNode& Handler, TCompileContext& Context) {
  const TEventListNode& Events = *Handler.Events;
  THandlerTarget* Target = Context.HandlerTarget;
  // A frame script has no target (null), so any handler there fails here.
  if (!HandlerFitsTarget(Events.Kind, Target))
    throw EActionCompileError("Invalid event handler type" + LineText(Events.Pos));
  // Only a handler's own body has a current list; after the inner handler
  // there would be none for the rest of the outer one.
  if (Context.HasScript()) throw EActionCompileError("Event handler inside an event handler" + LineText(Events.Pos));
  if (Target->Button && !Target->Button->Advance)
    throw EActionCompileError("A button that does not advance has no event handlers" + LineText(Events.Pos));

  TCompiledHandler Compiled;
  switch (Events.Kind) {
    case ekButton: Compiled.ButtonEvents = Events.ButtonEvents; break;
    case ekClip: Compiled.ClipEvents = Events.ClipEvents; break;
    // A key-press handler keeps only the key code taken from its key text, with no button or clip
    // event bits.
    default: Compiled.KeyCode = ButtonKeyCode(Context.Strings().GetText(Events.KeyText), Events.Pos); break;
  }
  Compiled.Actions = std::make_unique<TSWFActionList>();
  // Script writes into the list owned by Compiled, which lives until it is moved into Handlers.
  TFlashActionScript Script(&Target->Movie, Compiled.Actions.get());
  {
    TCurrentScriptScope Current(Context, Script);
    for (auto* Item : Handler.Items) {
      if (Item) Item->Generate(Context);
    }
    // Emitted before Current goes out of scope, while Script is still the current script.
    Context.EmitConstantPool(*Context.CurrentUnit);
  }
  // A handler reaches Handlers only if its whole body generated without throwing.
  Target->Handlers.push_back(std::move(Compiled));
}

void CheckOnlyHandlers(const TProgramNode& Root) {
  for (const auto* Item : Root.Items) {
    // A stray ";" after a handler is harmless.
    if (!Item || dynamic_cast<const TImportNode*>(Item) || dynamic_cast<const TNullStmtNode*>(Item)) continue;
    // A nested program without an event list is a plain block, so it falls through to the error as
    // a Statement.
    if (const auto* Program = dynamic_cast<const TProgramNode*>(Item); Program && Program->Events) continue;
    throw EActionCompileError(std::string(WhatStandsOutside(*Item)) + " outside an event handler" + LineText(Item->Pos));
  }
}

}  // namespace lumivox
