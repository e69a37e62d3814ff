#pragma once
// A button character: a DefineButton, or a DefineButton2 with condition
// actions when it advances; its transition sounds go into a DefineButtonSound
// written after it. Event scripts compile through the movie's compile context.
#include <cstdint>
#include <memory>
#include <string>

#include "movie/flash_action_script.h"
#include "movie/flash_object.h"
#include "swf/button_tags.h"

namespace lumivox {

class TFlashButton : public TFlashVisualObject {
public:
  TFlashButton(TFlashMovie* AMovie, bool TrackAsMenu = false, bool AAdvance = false);

  std::unique_ptr<TSWFBasedButton> ButtonTag;
  bool Advance = false;
  std::unique_ptr<TSWFDefineButtonSound> ButtonSound;  // made on first use of a transition sound

  // Has no list of its own: the compiler points it at one condition-action
  // list at a time.
  TFlashActionScript& Script() { return *ScriptBuilder; }

  // A record showing Visual in the states (TSWFButtonState bits) at Depth.
  TSWFButtonRecord* AddRecord(TFlashVisualObject* Visual, uint8_t States, uint16_t Depth);

  // Condition actions exist only on an advancing button: others raise.
  // Events are the transition bits 0..8; higher bits are dropped.
  TSWFButtonCondAction* AddCondAction(uint16_t Events);
  // The first record holding transition Event; when none, a new one with only
  // it when CreateIfMissing. Events above 8 are no transition: none.
  TSWFButtonCondAction* FindCondAction(uint8_t Event, bool CreateIfMissing);

  // Compiles on() handlers into condition actions; false (with the message in
  // the movie's compile log) when they do not compile.
  bool CompileEvents(TStream& Source);
  bool CompileEventsString(const std::string& Source);
  bool CompileEventsFile(const std::string& FileName);

  // The transition sounds, made on first use; set their SoundId.
  TSWFStartSound& SoundOverUpToIdle() { return Sound().GetOverUpToIdle(); }
  TSWFStartSound& SoundIdleToOverUp() { return Sound().GetIdleToOverUp(); }
  TSWFStartSound& SoundOverUpToOverDown() { return Sound().GetOverUpToOverDown(); }
  TSWFStartSound& SoundOverDownToOverUp() { return Sound().GetOverDownToOverUp(); }

  void SetCharacterId(uint16_t Id) override;
  void Assign(const TBasedSWFObject& Source) override;
  std::unique_ptr<TBasedSWFObject> Clone() const override;
  // 3 when advancing (or what its actions need, if more), else 1.
  int MinVersion() const override;
  void WriteToStream(TBitsEngine& BE) override;
  void VisitReferencedIds(const TIdVisitor& Visit) override;
  void ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) override;

private:
  TSWFDefineButton2* Button2() const { return dynamic_cast<TSWFDefineButton2*>(ButtonTag.get()); }
  TSWFDefineButtonSound& Sound();
  bool HasSound() const;

  std::unique_ptr<TFlashActionScript> ScriptBuilder;
};

}  // namespace lumivox
