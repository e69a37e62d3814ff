/*
 * Builds one timeline placement around a PlaceObject3 tag it owns. It turns movie-unit coordinates
 * into twips and keeps clip-event records and their scripts for sprite visuals. At write time it
 * chooses between the PlaceObject2 and PlaceObject3 layouts. Script creates the script builder and
 * its action list together on first use, and ReleaseScript and CompileEvent both work through the
 * tag's clip actions. MinVersion and WriteToStream read the same flags, so a change to one test
 * must be made in both.
 */
#include "movie/flash_place_object.h"

#include "movie/flash_movie.h"
#include "swf/errors.h"
#include "swf/sprite_tags.h"

namespace lumivox {

namespace {
// FindClipEvent turns this event number into bit 12 (1u << 12) of a record's flag set.
constexpr uint8_t ReleaseEvent = 12;
// Stored in TagID by WriteToStream to match the layout it chose.
constexpr uint16_t PlaceObject2Id = 26;
constexpr uint16_t PlaceObject3Id = 70;
}  // namespace

TFlashPlaceObject::TFlashPlaceObject(TFlashMovie* AMovie, uint16_t ADepth, TFlashVisualObject* AVisual)
    : TFlashObject(AMovie), PlaceTag(std::make_unique<TSWFPlaceObject3>()), Visual(AVisual) {
  PlaceTag->Depth = ADepth;
  // Without a visual no character id is set here; the depth alone is stored.
  if (!Visual) return;
  PlaceTag->SetCharacterId(Visual->GetCharacterId());
}

TFlashActionScript* TFlashPlaceObject::Script() {
  if (ScriptBuilder) return ScriptBuilder.get();
  // Nothing is cached for other visuals, so every call on them answers null.
  if (!dynamic_cast<TFlashSprite*>(Visual)) return nullptr;
  // The builder writes into ScriptList, which this placement owns, so both are made together and
  // ScriptList is non-null whenever ScriptBuilder is.
  ScriptList = std::make_unique<TSWFActionList>();
  ScriptBuilder = std::make_unique<TFlashActionScript>(Movie, ScriptList.get());
  return ScriptBuilder.get();
}

int TFlashPlaceObject::MovieUnits() const { return Movie ? Movie->GetUnitFactor() : 1; }

void TFlashPlaceObject::SetBlendMode(uint8_t Mode) {
  PlaceTag->BlendMode = Mode;
  // Modes 0 and 1 both mean normal, so the flag is raised only above 1; MinVersion and
  // WriteToStream test the same condition.
  PlaceTag->PlaceFlagHasBlendMode = Mode > 1;
}

void TFlashPlaceObject::SetPosition(int32_t X, int32_t Y) {
  // Zero offsets on a placement that has no matrix and no move flag return early, so no matrix is
  // requested for them.
  if (X == 0 && Y == 0 && MatrixUntouched()) return;
  const int F = MovieUnits();
  int32_t OX = Visual ? Visual->OriginX : 0;
  int32_t OY = Visual ? Visual->OriginY : 0;
  // Example: origin (100, 0), factor 20, X 5, Y 2 gives a translate of (200, 40).
  PlaceTag->GetMatrix().SetTranslate(OX + X * F, OY + Y * F);
}

void TFlashPlaceObject::SetTranslate(int32_t X, int32_t Y) {
  if (X == 0 && Y == 0 && MatrixUntouched()) return;
  const int F = MovieUnits();
  PlaceTag->GetMatrix().SetTranslate(X * F, Y * F);
}

// Without a visual the movie's units apply.
void TFlashPlaceObject::SetTranslateX(int32_t X) {
  // Unlike SetTranslate, a visual with its own units makes the factor 1 here.
  const int F = Visual ? Visual->UnitsFactor() : MovieUnits();
  PlaceTag->GetMatrix().TranslateX = X * F;
}

void TFlashPlaceObject::SetTranslateY(int32_t Y) {
  const int F = Visual ? Visual->UnitsFactor() : MovieUnits();
  PlaceTag->GetMatrix().TranslateY = Y * F;
}

void TFlashPlaceObject::SetScale(float ScaleX, float ScaleY) { PlaceTag->GetMatrix().SetScale(ScaleX, ScaleY); }
void TFlashPlaceObject::SetRotate(float Angle) { PlaceTag->GetMatrix().SetRotate(Angle); }

TSWFClipActionRecord* TFlashPlaceObject::AddClipEvent(uint32_t Events) {
  return PlaceTag->GetClipActions().AddActionRecord(Events, 0);
}

TSWFClipActionRecord* TFlashPlaceObject::FindClipEvent(uint8_t Event, bool CreateIfMissing) {
  if (!dynamic_cast<TFlashSprite*>(Visual)) return nullptr;
  // The flag set has 32 bits, so higher events cannot be looked up; a plain lookup answers null
  // and a creation raises.
  if (Event > 31) {
    if (!CreateIfMissing) return nullptr;
    throw ELumivoxError("There is no clip event " + std::to_string(Event));
  }
  const uint32_t Bit = 1u << Event;
  // Records are searched only when the tag both flags clip actions and holds a list.
  if (PlaceTag->PlaceFlagHasClipActions && PlaceTag->ClipActions) {
    for (auto& R : PlaceTag->ClipActions->ActionRecords) {
      if (R->EventFlags & Bit) return R.get();
    }
  }
  // A new record carries exactly this one event bit.
  return CreateIfMissing ? AddClipEvent(Bit) : nullptr;
}

TFlashActionScript* TFlashPlaceObject::ReleaseScript() {
  TFlashActionScript* S = Script();
  if (!S) return nullptr;
  // Script is non-null only for sprites, so this call finds or creates a record rather than
  // answering null; the builder then writes into that record's actions instead of ScriptList.
  S->SetActionList(FindClipEvent(ReleaseEvent, true));
  return S;
}

bool TFlashPlaceObject::CompileEvent(TStream& Source) {
  if (!Movie) throw ELumivoxError("A placement without a movie cannot compile its events");
  const bool Compiled = CompileThroughMovie(
      *Movie, Source, [&](TBaseCompileContext& C) { C.CompileClipEventScript(Source, *this); });
  // Raising the flag makes the compiled records part of what is written and what MinVersion
  // counts.
  if (Compiled) PlaceTag->PlaceFlagHasClipActions = true;
  return Compiled;
}

bool TFlashPlaceObject::CompileEventString(const std::string& Source) {
  return CompileSourceText(Source, [this](TStream& S) { return CompileEvent(S); });
}

bool TFlashPlaceObject::CompileEventFile(const std::string& FileName) {
  return CompileSourceFile(FileName, [this](TStream& S) { return CompileEvent(S); });
}

void TFlashPlaceObject::Assign(const TBasedSWFObject& Source) {
  TFlashObject::Assign(Source);
  auto* Src = dynamic_cast<const TFlashPlaceObject*>(&Source);
  // Self-assignment would copy the tag onto itself.
  if (!Src || Src == this) return;
  PlaceTag->Assign(*Src->PlaceTag);
  Visual = Src->Visual;
  // Visual is copied first, so Script decides by the new visual; a non-empty source script is
  // copied only when that visual is a sprite.
  if (Src->ScriptBuilder && !Src->ScriptList->Empty() && Script()) CopyActionList(*Src->ScriptList, *ScriptList);
}

std::unique_ptr<TBasedSWFObject> TFlashPlaceObject::Clone() const {
  // The depth passed here is overwritten by Assign, which copies the tag, visual and script from
  // this placement.
  auto C = std::make_unique<TFlashPlaceObject>(Movie, Depth(), nullptr);
  C->Assign(*this);
  return C;
}

int TFlashPlaceObject::MinVersion() const {
  // The checks run from the highest version down, so a blend mode wins over clip actions.
  if (PlaceTag->PlaceFlagHasBlendMode && PlaceTag->BlendMode > 1) return 8;
  if (PlaceTag->PlaceFlagHasClipActions) return NeedsLongClipEvents() ? 6 : 5;
  return 3;
}

// SWF 5 writes 16 event bits: a record for Construct, KeyPress or DragOut
// would be left out of the file.
bool TFlashPlaceObject::NeedsLongClipEvents() const {
  const TSWFClipActions* Actions = PlaceTag->ClipActions.get();
  if (!Actions) return false;
  // The low 16 bits; any event above bit 15, e.g. bit 18, needs the longer layout.
  constexpr uint32_t ShortEvents = 0xFFFF;
  if (Actions->AllEventFlags & ~ShortEvents) return true;
  for (const auto& Record : Actions->ActionRecords) {
    if (Record->EventFlags & ~ShortEvents) return true;
  }
  return false;
}

void TFlashPlaceObject::WriteToStream(TBitsEngine& BE) {
  TSWFPlaceObject3& T = *PlaceTag;
  // Only these later fields require PlaceObject3; clip actions alone fit PlaceObject2.
  const bool Needs3 = (T.PlaceFlagHasBlendMode && T.BlendMode > 1) || T.PlaceFlagHasFilterList ||
                      T.PlaceFlagHasCacheAsBitmap;
  // The layout flag and the tag code both follow Needs3, so they always agree.
  T.SaveAsPlaceObject2 = !Needs3;
  T.TagID = Needs3 ? PlaceObject3Id : PlaceObject2Id;
  // Without an owner the tag keeps whatever version it already had.
  if (Movie) T.SWFVersion = Movie->GetVersion();
  T.WriteToStream(BE);
}

void TFlashPlaceObject::VisitReferencedIds(const TIdVisitor& Visit) {
  if (PlaceTag->PlaceFlagHasCharacter) Visit(PlaceTag->CharacterId);
}

// A plain placement writes nothing per frame.
void TFlashPlaceObject::WriteFrame(TBitsEngine&, uint32_t) {}

void SetPlacementsVersion(TBasedSWFObject& Obj, uint8_t Version) {
  if (auto* Place = dynamic_cast<TSWFPlaceObject2*>(&Obj)) {
    Place->SWFVersion = Version;
  } else if (auto* Sprite = dynamic_cast<TSWFDefineSprite*>(&Obj)) {
    // Recurses so that sprites nested inside sprites are reached too.
    for (auto& Child : Sprite->ControlTags) SetPlacementsVersion(*Child, Version);
  }
}

}  // namespace lumivox
