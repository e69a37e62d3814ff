/*
 * Wraps one button character in either a DefineButton tag or, when it advances, a DefineButton2
 * tag, chosen at construction and again whenever Assign copies another button. Records and
 * condition actions are added to that tag, and event scripts are compiled through the movie's
 * compile context into condition actions. The sound tag is created on first use. It is written
 * after the button tag only when at least one of its four transition flags is set. SetCharacterId
 * and WriteToStream copy CharacterId into the tags so their ids always match the character.
 */
#include "movie/flash_button.h"

#include <algorithm>

#include "movie/compile_context.h"
#include "movie/flash_movie.h"
#include "swf/errors.h"

namespace lumivox {

namespace {
constexpr uint8_t LastTransition = 8;
// Mask of transition bits 0 through 8: (1 << 9) - 1 = 0x1FF.
constexpr uint16_t TransitionBits = (1u << (LastTransition + 1)) - 1;
}  // namespace

TFlashButton::TFlashButton(TFlashMovie* AMovie, bool TrackAsMenu, bool AAdvance)
    : TFlashVisualObject(AMovie), Advance(AAdvance),
      ScriptBuilder(std::make_unique<TFlashActionScript>(AMovie)) {
  if (Advance) {
    auto Tag = std::make_unique<TSWFDefineButton2>();
    Tag->TrackAsMenu = TrackAsMenu;
    ButtonTag = std::move(Tag);
  } else {
    ButtonTag = std::make_unique<TSWFDefineButton>();
  }
}

TSWFButtonRecord* TFlashButton::AddRecord(TFlashVisualObject* Visual, uint8_t States, uint16_t Depth) {
  TSWFButtonRecord* R = ButtonTag->AddButtonRecord(Visual ? Visual->GetCharacterId() : 0);
  R->ButtonStates = States;
  R->PlaceDepth = Depth;
  return R;
}

TSWFButtonCondAction* TFlashButton::AddCondAction(uint16_t Events) {
  TSWFDefineButton2* Tag = Button2();
  // Only a DefineButton2 has condition actions, so a non-advancing button raises here instead of
  // returning null.
  if (!Tag) throw ELumivoxError("Button " + std::to_string(CharacterId) + " has no condition actions: it does not advance");
  TSWFButtonCondAction* C = Tag->AddCondAction();
  // Bits above the transitions are cleared. For example, Events 0x0601 stores 0x0001.
  C->CondFlags = Events & TransitionBits;
  return C;
}

TSWFButtonCondAction* TFlashButton::FindCondAction(uint8_t Event, bool CreateIfMissing) {
  // Checking the event first keeps the shift below within the nine transition bits. Event 9
  // returns null even when CreateIfMissing is set.
  if (Event > LastTransition) return nullptr;
  const uint16_t Bit = static_cast<uint16_t>(1u << Event);
  if (TSWFDefineButton2* Tag = Button2()) {
    for (auto& C : Tag->Actions) {
      // Records are searched in order, so a record that holds several transitions is found for any
      // one of them, and the earliest such record wins.
      if (C->CondFlags & Bit) return C.get();
    }
  }
  // On a non-advancing button there is no list to search, so CreateIfMissing goes to
  // AddCondAction, which raises.
  return CreateIfMissing ? AddCondAction(Bit) : nullptr;
}

bool TFlashButton::CompileEvents(TStream& Source) {
  if (!Movie) throw ELumivoxError("A button without a movie cannot compile its events");
  return CompileThroughMovie(*Movie, Source, [&](TBaseCompileContext& C) { C.CompileButtonScript(Source, *this); });
}

bool TFlashButton::CompileEventsString(const std::string& Source) {
  return CompileSourceText(Source, [this](TStream& S) { return CompileEvents(S); });
}

bool TFlashButton::CompileEventsFile(const std::string& FileName) {
  return CompileSourceFile(FileName, [this](TStream& S) { return CompileEvents(S); });
}

TSWFDefineButtonSound& TFlashButton::Sound() {
  if (!ButtonSound) ButtonSound = std::make_unique<TSWFDefineButtonSound>();
  return *ButtonSound;
}

bool TFlashButton::HasSound() const {
  const TSWFDefineButtonSound* S = ButtonSound.get();
  // A sound tag that exists but has none of the four flags set counts as no sound, so it is
  // neither written nor visited.
  return S && (S->HasOverUpToIdle || S->HasIdleToOverUp || S->HasOverUpToOverDown || S->HasOverDownToOverUp);
}

void TFlashButton::SetCharacterId(uint16_t Id) {
  TFlashVisualObject::SetCharacterId(Id);
  ButtonTag->ButtonId = Id;
}

void TFlashButton::Assign(const TBasedSWFObject& Source) {
  TFlashVisualObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashButton*>(&Source);
  // The base part is still assigned for a non-button source or a self-assignment. Only the button
  // fields are skipped.
  if (!Src || Src == this) return;
  Advance = Src->Advance;
  if (Src->Advance) {
    // The tag is rebuilt with the source's kind before copying, because the two tag kinds differ
    // and the old one may not match.
    ButtonTag = std::make_unique<TSWFDefineButton2>();
  } else {
    ButtonTag = std::make_unique<TSWFDefineButton>();
  }
  ButtonTag->Assign(*Src->ButtonTag);
  // Cleared first so that a source without sound leaves this button without one.
  ButtonSound.reset();
  if (Src->ButtonSound) Sound().Assign(*Src->ButtonSound);
}

std::unique_ptr<TBasedSWFObject> TFlashButton::Clone() const {
  // The tag built by this constructor is replaced by Assign with one of the source's kind.
  auto C = std::make_unique<TFlashButton>(Movie, false, Advance);
  C->Assign(*this);
  return C;
}

int TFlashButton::MinVersion() const {
  if (!Advance) return 1;
  int V = 3;
  if (TSWFDefineButton2* Tag = Button2()) {
    for (const auto& C : Tag->Actions) V = std::max(V, C->MinVersion());
  }
  return V;
}

void TFlashButton::WriteToStream(TBitsEngine& BE) {
  // The id is set again at write time in case CharacterId changed without going through
  // SetCharacterId.
  ButtonTag->ButtonId = CharacterId;
  ButtonTag->WriteToStream(BE);
  if (!HasSound()) return;
  ButtonSound->ButtonId = CharacterId;
  ButtonSound->WriteToStream(BE);
}

void TFlashButton::VisitReferencedIds(const TIdVisitor& Visit) {
  for (auto& R : ButtonTag->ButtonRecords) Visit(R->CharacterId);
  if (!HasSound()) return;
  // The sound tag names the button too: that id is this button's own.
  const uint16_t* Own = &ButtonSound->ButtonId;
  ButtonSound->VisitReferencedIds([&](uint16_t& Id) {
    if (&Id != Own) Visit(Id);
  });
}

}  // namespace lumivox
