/*
 * Reads and writes the display-list tags in binary and XML form: placing a character at a depth
 * (three layouts), and removing one (two layouts). PlaceObject2 fixes the field order and calls
 * empty hooks at three points: extra flags, after the depth, and extra fields. PlaceObject3 fills
 * those hooks with its second flag byte, class name, filter list and blend mode. Each optional
 * part has a presence flag, and its accessor or setter creates the part on demand and raises that
 * flag. Clip actions are a list of event records ended by a zero event word, and the width of that
 * word depends on SWFVersion. SWFVersion must therefore be set, through SetReadContext or the
 * constructor, before a body is read.
 */
#include "swf/display_list_tags.h"

#include <algorithm>

#include "swf/errors.h"
#include "swf/names.h"
#include "swf/tag_classes.h"
#include "swf/tag_factory.h"

namespace lumivox {

namespace {

// Tag codes. Each constructor below sets its own code, and RegisterDisplayListTags maps the codes
// to their classes.
constexpr uint16_t PlaceObjectID = 4;
constexpr uint16_t RemoveObjectID = 5;
constexpr uint16_t PlaceObject2ID = 26;
constexpr uint16_t RemoveObject2ID = 28;
constexpr uint16_t PlaceObject3ID = 70;

// Bits of the first flags byte of PlaceObject2 and 3.
constexpr uint8_t pfHasClipActions = 0x80;
// The writer rebuilds this byte from the presence flags. The HasClipActions bit is the exception:
// it follows WritesClipActions, not the stored flag.
constexpr uint8_t pfHasClipDepth = 0x40;
constexpr uint8_t pfHasName = 0x20;
constexpr uint8_t pfHasRatio = 0x10;
constexpr uint8_t pfHasColorTransform = 0x08;
constexpr uint8_t pfHasMatrix = 0x04;
constexpr uint8_t pfHasCharacter = 0x02;
constexpr uint8_t pfMove = 0x01;

// Bits of the second flags byte of PlaceObject3.
constexpr uint8_t pf3HasImage = 0x10;
// The image and class-name bits are honoured on read only when SWFVersion is 9 or more.
constexpr uint8_t pf3HasClassName = 0x08;
constexpr uint8_t pf3HasCacheAsBitmap = 0x04;
constexpr uint8_t pf3HasBlendMode = 0x02;
constexpr uint8_t pf3HasFilterList = 0x01;

// Events 0 to 15 in the 16-bit form; 16 to 18 need the 32-bit form.
constexpr uint32_t ShortClipEvents = 0xFFFF;
// Covers bits 0 to 18. ClipEventFlagsForVersion(0x10001, 5) masks with 0xFFFF and gives 0x1.
constexpr uint32_t AllClipEvents = 0x7FFFF;


// PlaceObject2 and 3 always carry CXFORMWITHALPHA: a transform without alpha
// terms gets neutral ones, so the bits stay in the layout readers expect.
TSWFColorTransformRec WithAlphaTerms(TSWFColorTransformRec R) {
  if (R.HasAlpha) return R;
  R.HasAlpha = true;
  R.AddA = 0;
  R.MultA = 256;
  return R;
}

// Movie-builder XML reading sets SkipParts as a set of part numbers.
bool SkipPartsHolds(const TXMLReadWriteSettings& Settings, int Part) { return (Settings.SkipParts >> Part) & 1u; }

// No range check. The int attribute is cut to 16 bits, so 65537 becomes 1.
uint16_t WordAttribute(const TXMLNode& Node, const char* Name) {
  return static_cast<uint16_t>(GetRequiredIntAttribute(Node, Name));
}

// Whether a list ends with a raw block that already holds the end byte.
bool EndsWithRawEndByte(const TSWFActionList& List) {
  // Only the last action is inspected. An empty list, or a raw block whose last byte is not zero,
  // gives false.
  if (List.Empty()) return false;
  auto* Raw = dynamic_cast<const TSWFActionByteCode*>(List.GetAction(List.Count() - 1));
  return Raw && !Raw->Data.empty() && Raw->Data.back() == 0;
}

}  // namespace

// ---------------------------------------------------------------- clip events

uint32_t ReadClipEventFlags(TBitsEngine& BE, uint8_t SWFVersion) {
  // Bit order is reversed within each byte: the top bit of the first byte becomes flag 0. Bytes
  // 0x80, 0x01 give 0x8001. From version 6 two more bytes are read. The low three bits of the
  // third byte (0x04, 0x02, 0x01) become flags 16 to 18, and the fourth byte is consumed and
  // dropped.
  uint32_t Flags = 0;
  uint8_t B1 = BE.ReadByte();
  uint8_t B2 = BE.ReadByte();
  for (int I = 0; I < 8; ++I) {
    if (B1 & (0x80 >> I)) Flags |= 1u << I;
    if (B2 & (0x80 >> I)) Flags |= 1u << (8 + I);
  }
  if (SWFVersion < 6) return Flags;
  uint8_t B3 = BE.ReadByte();
  BE.ReadByte();
  for (int I = 0; I < 3; ++I) {
    if (B3 & (0x04 >> I)) Flags |= 1u << (16 + I);
  }
  return Flags;
}

// Mirror of ReadClipEventFlags, producing the same byte count for the same version. Flags above
// bit 18 are not encoded, and from version 6 the fourth byte is always zero.
void WriteClipEventFlags(TBitsEngine& BE, uint32_t Flags, uint8_t SWFVersion) {
  uint8_t B1 = 0, B2 = 0, B3 = 0;
  for (int I = 0; I < 8; ++I) {
    if (Flags & (1u << I)) B1 |= static_cast<uint8_t>(0x80 >> I);
    if (Flags & (1u << (8 + I))) B2 |= static_cast<uint8_t>(0x80 >> I);
  }
  BE.WriteByte(B1);
  BE.WriteByte(B2);
  if (SWFVersion < 6) return;
  for (int I = 0; I < 3; ++I) {
    if (Flags & (1u << (16 + I))) B3 |= static_cast<uint8_t>(0x04 >> I);
  }
  BE.WriteByte(B3);
  BE.WriteByte(0);
}

// Drops events a version cannot encode, so a record whose only events are 16 to 18 becomes 0 below
// version 6.
uint32_t ClipEventFlagsForVersion(uint32_t Flags, uint8_t SWFVersion) {
  return Flags & (SWFVersion < 6 ? ShortClipEvents : AllClipEvents);
}

// Joins the names of the set bits with ", ". Up to version 5 only the first 16 names are
// considered. Flags 0x5 give name 0, then name 2. The I < 32 bound keeps the shift defined.
std::string ClipEventFlagsToNames(uint32_t Flags, uint8_t SWFVersion) {
  std::string S;
  size_t Count = SWFVersion > 5 ? ClipEventNames.size() : 16;
  for (size_t I = 0; I < Count && I < 32; ++I) {
    if (!(Flags & (1u << I))) continue;
    if (!S.empty()) S += ", ";
    S += ClipEventNames[I];
  }
  return S;
}

// Removes every space, then looks up each comma-separated piece. Unknown pieces add nothing. The
// <= in the loop makes the text after the last comma get looked up too, and Start then passes the
// end.
uint32_t ClipEventNamesToFlags(const std::string& Text) {
  std::string T;
  for (char C : Text) {
    if (C != ' ') T += C;
  }
  uint32_t Flags = 0;
  size_t Start = 0;
  while (Start <= T.size()) {
    size_t Comma = T.find(',', Start);
    if (Comma == std::string::npos) Comma = T.size();
    int I = IndexOfName(std::string_view(T).substr(Start, Comma - Start), ClipEventNames);
    if (I >= 0) Flags |= 1u << I;
    Start = Comma + 1;
  }
  return Flags;
}

// Keeps the KeyPress event in step with the code: a nonzero code adds it, zero removes it.
void TSWFClipActionRecord::SetKeyCode(uint8_t Value) {
  KeyCode = Value;
  if (Value != 0) {
    EventFlags |= ceKeyPress;
  } else {
    EventFlags &= ~static_cast<uint32_t>(ceKeyPress);
  }
}

// The record is owned by the list; the returned pointer stays valid only while the record remains
// in ActionRecords.
TSWFClipActionRecord* TSWFClipActions::AddActionRecord(uint32_t EventFlags, uint8_t KeyCode) {
  auto Record = std::make_unique<TSWFClipActionRecord>();
  Record->EventFlags = EventFlags;
  Record->SetKeyCode(KeyCode);
  // The record's own set, so a key code's KeyPress event is in the union too.
  AllEventFlags |= Record->EventFlags;
  ActionRecords.push_back(std::move(Record));
  return ActionRecords.back().get();
}

// An out-of-range index gives nullptr, not an exception.
TSWFClipActionRecord* TSWFClipActions::GetActionRecord(size_t Index) const {
  return Index < ActionRecords.size() ? ActionRecords[Index].get() : nullptr;
}

// Deep copy: each record and its action list is rebuilt, so no record is shared with Source. The
// self check matters because clearing ActionRecords first would destroy the records being copied.
void TSWFClipActions::Assign(const TSWFClipActions& Source) {
  if (&Source == this) return;
  AllEventFlags = Source.AllEventFlags;
  KeptWithoutRecords = Source.KeptWithoutRecords;
  EndMarkerMissing = Source.EndMarkerMissing;
  ActionRecords.clear();
  for (const auto& Src : Source.ActionRecords) {
    auto Record = std::make_unique<TSWFClipActionRecord>();
    Record->EventFlags = Src->EventFlags;
    Record->KeyCode = Src->KeyCode;
    CopyActionList(*Src, *Record);
    ActionRecords.push_back(std::move(Record));
  }
}

// ---------------------------------------------------------------- base of the placements

void TSWFBasedPlaceObject::Assign(const TBasedSWFObject& Source) {
  // Only the shared placement fields are copied here; each subclass copies its own on top.
  TSWFObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFBasedPlaceObject*>(&Source)) {
    CharacterId = Src->CharacterId;
    Depth = Src->Depth;
  }
}

// Plain store in the base. PlaceObject2 overrides it to also raise PlaceFlagHasCharacter.
void TSWFBasedPlaceObject::SetCharacterId(uint16_t Id) { CharacterId = Id; }

// ---------------------------------------------------------------- PlaceObject

TSWFPlaceObject::TSWFPlaceObject() { TagID = PlaceObjectID; }

void TSWFPlaceObject::Assign(const TBasedSWFObject& Source) {
  TSWFBasedPlaceObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFPlaceObject*>(&Source)) {
    ColorTransform = Src->ColorTransform;
    HasColorTransform = Src->HasColorTransform;
    Matrix = Src->Matrix;
  }
}

// True when the transform was read or built from XML, or when add or multiply terms were set on it
// later. Either way, a transform given terms after reading is still written.
bool TSWFPlaceObject::ColorTransformPresent() const {
  return HasColorTransform || ColorTransform.HasAdd || ColorTransform.HasMult;
}

// PlaceObject has no flag byte. The colour transform is optional and is recognised only by bytes
// left in the tag after the matrix.
void TSWFPlaceObject::ReadFromStream(TBitsEngine& BE) {
  SetCharacterId(BE.ReadWord());
  Depth = BE.ReadWord();
  Matrix.SetRec(BE.ReadMatrix());
  HasColorTransform = BE.Remaining() > 0;
  if (!HasColorTransform) return;
  TSWFColorTransformRec R;
  BE.ReadColorTransform(false, R);
  ColorTransform.SetRecAsRead(R);
}

void TSWFPlaceObject::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  BE.WriteWord(Depth);
  BE.WriteMatrix(Matrix.GetRec());
  // With no transform the body ends after the matrix, which is how a reader detects its absence.
  if (!ColorTransformPresent()) return;
  TSWFColorTransformRec R = ColorTransform.GetRec();
  R.HasAlpha = false;  // PlaceObject carries CXFORM without alpha
  BE.WriteColorTransform(R);
}

void TSWFPlaceObject::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  SetCharacterId(WordAttribute(Node, "ID"));
  Depth = WordAttribute(Node, "Depth");
  Matrix.SetRec(ReadXMLMatrix(Node, "Matrix"));
  // The presence of the child element alone decides the flag.
  HasColorTransform = static_cast<bool>(Node.child("ColorTransform"));
  if (HasColorTransform) ColorTransform.SetRecAsRead(ReadXMLColorTransform(Node));
}

void TSWFPlaceObject::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  SetIntAttribute(Node, "Depth", Depth);
  WriteXMLMatrix(Node, Matrix.GetRec(), "Matrix");
  if (ColorTransformPresent()) WriteXMLColorTransform(Node, ColorTransform.GetRec());
}

void TSWFPlaceObject::VisitReferencedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

// ---------------------------------------------------------------- PlaceObject2

TSWFPlaceObject2::TSWFPlaceObject2() { TagID = PlaceObject2ID; }

// Raising the flag here is what makes a character set in code appear in the written flags.
void TSWFPlaceObject2::SetCharacterId(uint16_t Id) {
  CharacterId = Id;
  PlaceFlagHasCharacter = true;
}

// Creating the list and raising the flag go together, so merely calling this makes clip actions
// eligible for writing.
TSWFClipActions& TSWFPlaceObject2::GetClipActions() {
  if (!ClipActions) ClipActions = std::make_unique<TSWFClipActions>();
  PlaceFlagHasClipActions = true;
  return *ClipActions;
}

TSWFColorTransform& TSWFPlaceObject2::GetColorTransform() {
  if (!ColorTransform) {
    ColorTransform = std::make_unique<TSWFColorTransform>();
    // A new transform starts with alpha, matching the with-alpha layout these tags use.
    ColorTransform->HasAlpha = true;
  }
  PlaceFlagHasColorTransform = true;
  return *ColorTransform;
}

TSWFMatrix& TSWFPlaceObject2::GetMatrix() {
  if (!Matrix) Matrix = std::make_unique<TSWFMatrix>();
  PlaceFlagHasMatrix = true;
  return *Matrix;
}

void TSWFPlaceObject2::SetRatio(uint16_t Value) {
  Ratio = Value;
  PlaceFlagHasRatio = true;
}

void TSWFPlaceObject2::SetClipDepth(uint16_t Value) {
  ClipDepth = Value;
  PlaceFlagHasClipDepth = true;
}

// An empty name clears the flag, so SetName never makes an empty name written. Reading sets Name
// directly instead, to keep a flagged empty name.
void TSWFPlaceObject2::SetName(const std::string& Value) {
  Name = Value;
  PlaceFlagHasName = !Value.empty();
}

// Clip actions need at least version 5. PlaceObject3 overrides this.
int TSWFPlaceObject2::ClipActionsMinVersion() const { return 5; }

// Version used for the event-word width, never below the minimum. SWFVersion 3 gives 5, and
// SWFVersion 7 gives 7.
uint8_t TSWFPlaceObject2::ClipActionsVersion() const {
  return static_cast<uint8_t>(std::max<int>(SWFVersion, ClipActionsMinVersion()));
}

// Write clip actions when a list kept without records exists, or when at least one record still
// has events in this version's form. At version 5, a record holding only event 17 masks to 0, and
// if it is the only record nothing is written.
bool TSWFPlaceObject2::WritesClipActions() const {
  if (!PlaceFlagHasClipActions || !ClipActions) return false;
  if (ClipActions->KeptWithoutRecords && ClipActions->ActionRecords.empty()) return true;
  uint8_t Version = ClipActionsVersion();
  return std::any_of(ClipActions->ActionRecords.begin(), ClipActions->ActionRecords.end(),
                     [&](const auto& R) { return ClipEventFlagsForVersion(R->EventFlags, Version) != 0; });
}

// From version 6 the current version is returned, because the clip event width written depends on
// it.
int TSWFPlaceObject2::MinVersion() const {
  if (!WritesClipActions()) return 3;
  return SWFVersion < 6 ? 5 : SWFVersion;
}

// A context version of 0 leaves the current SWFVersion unchanged.
void TSWFPlaceObject2::SetReadContext(const TSWFReadContext& Context) {
  if (Context.Version != 0) SWFVersion = Context.Version;
  ParseActions = Context.ParseActions;
}

void TSWFPlaceObject2::Assign(const TBasedSWFObject& Source) {
  TSWFBasedPlaceObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFPlaceObject2*>(&Source);
  if (!Src) return;
  PlaceFlagHasCharacter = Src->PlaceFlagHasCharacter;
  // Cleared first so only GetMatrix can raise it again. A flagged source without a matrix object
  // yields a default matrix.
  PlaceFlagHasMatrix = false;
  if (Src->PlaceFlagHasMatrix) {
    GetMatrix() = Src->Matrix ? *Src->Matrix : TSWFMatrix();
  }
  PlaceFlagHasColorTransform = false;
  if (Src->PlaceFlagHasColorTransform) {
    TSWFColorTransform& C = GetColorTransform();
    if (Src->ColorTransform) C = *Src->ColorTransform;
  }
  PlaceFlagHasRatio = Src->PlaceFlagHasRatio;
  Ratio = Src->Ratio;
  PlaceFlagHasName = Src->PlaceFlagHasName;
  Name = Src->Name;
  PlaceFlagHasClipDepth = Src->PlaceFlagHasClipDepth;
  ClipDepth = Src->ClipDepth;
  PlaceFlagMove = Src->PlaceFlagMove;
  SWFVersion = Src->SWFVersion;
  ParseActions = Src->ParseActions;
  // Cleared so the flag is raised again only through GetClipActions when the source really has a
  // list.
  PlaceFlagHasClipActions = false;
  if (Src->PlaceFlagHasClipActions && Src->ClipActions) GetClipActions().Assign(*Src->ClipActions);
}

// Empty hooks at the points in the PlaceObject2 order where PlaceObject3 inserts its own fields.
void TSWFPlaceObject2::ReadExtraFields(TBitsEngine&) {}
void TSWFPlaceObject2::ReadExtraFlags(TBitsEngine&) {}
void TSWFPlaceObject2::WriteExtraFlags(TBitsEngine&) {}
void TSWFPlaceObject2::WriteExtraFields(TBitsEngine&) {}
void TSWFPlaceObject2::ReadAfterDepth(TBitsEngine&) {}
void TSWFPlaceObject2::WriteAfterDepth(TBitsEngine&) {}

// Field order: flag byte, extra flags, depth, after-depth data, character, matrix, transform,
// ratio, name, clip depth, extra fields, clip actions. Presence flags are taken straight from the
// byte, before any setter runs.
void TSWFPlaceObject2::ReadFromStream(TBitsEngine& BE) {
  uint8_t F = BE.ReadByte();
  PlaceFlagHasClipActions = F & pfHasClipActions;
  PlaceFlagHasClipDepth = F & pfHasClipDepth;
  PlaceFlagHasName = F & pfHasName;
  PlaceFlagHasRatio = F & pfHasRatio;
  PlaceFlagHasColorTransform = F & pfHasColorTransform;
  PlaceFlagHasMatrix = F & pfHasMatrix;
  PlaceFlagHasCharacter = F & pfHasCharacter;
  PlaceFlagMove = F & pfMove;
  ReadExtraFlags(BE);
  Depth = BE.ReadWord();
  ReadAfterDepth(BE);
  if (PlaceFlagHasCharacter) SetCharacterId(BE.ReadWord());
  if (PlaceFlagHasMatrix) GetMatrix().SetRec(BE.ReadMatrix());
  if (PlaceFlagHasColorTransform) {
    TSWFColorTransformRec R;
    BE.ReadColorTransform(true, R);
    GetColorTransform().SetRecAsRead(R);
  }
  if (PlaceFlagHasRatio) SetRatio(BE.ReadWord());
  // Set directly: an empty name with its flag set must stay as it was.
  if (PlaceFlagHasName) Name = BE.ReadNullTerminatedString();
  if (PlaceFlagHasClipDepth) SetClipDepth(BE.ReadWord());
  ReadExtraFields(BE);
  // Clip actions come last and rely on SWFVersion already matching the file, because their event
  // words change width at version 6.
  if (PlaceFlagHasClipActions) ReadClipActions(BE);
}

// Layout: a reserved word, the all-events word, then records until a zero event word. If the tag
// ends first, EndMarkerMissing stays true and the writer later omits the marker too.
void TSWFPlaceObject2::ReadClipActions(TBitsEngine& BE) {
  BE.ReadWord();  // reserved
  TSWFClipActions& CA = GetClipActions();
  CA.AllEventFlags = ReadClipEventFlags(BE, SWFVersion);
  CA.EndMarkerMissing = true;
  while (BE.Remaining() > 0) {
    uint32_t Flags = ReadClipEventFlags(BE, SWFVersion);
    if (Flags == 0) {
      CA.EndMarkerMissing = false;
      break;
    }
    ReadClipActionRecord(BE, Flags);
  }
  // Marks a list that was present but empty, so WritesClipActions still writes it back.
  CA.KeptWithoutRecords = CA.Count() == 0;
}

// Each record stores its byte size after the event word. The size is checked against the tag's
// remaining bytes before anything is read. With Size 10 and KeyPress, one key byte is read and
// Rest is 9.
void TSWFPlaceObject2::ReadClipActionRecord(TBitsEngine& BE, uint32_t Flags) {
  auto Record = std::make_unique<TSWFClipActionRecord>();
  Record->EventFlags = Flags;
  uint32_t Size = BE.ReadDWord();
  if (Size > BE.Remaining()) throw ESWFReadError("Clip action record runs past the end of the tag");
  uint64_t End = BE.Position() + Size;
  if (Flags & ceKeyPress) {
    // A KeyPress record needs at least the key byte, so Size 0 is rejected.
    if (Size == 0) throw ESWFReadError("Clip action record too short for its key code");
    Record->KeyCode = BE.ReadByte();  // kept with the flags as read, also a code of 0
  }
  uint64_t Rest = End - BE.Position();
  if (ParseActions) {
    ReadActionList(BE, *Record, Rest);
    // Repositions to the size-declared end, so the next record starts there whatever the action
    // parser consumed.
    BE.BitsStream().SetPosition(End);
  } else if (Rest > 0) {
    auto Raw = std::make_unique<TSWFActionByteCode>();
    Raw->Data.resize(Rest);
    BE.ReadBytes(Raw->Data.data(), Raw->Data.size());
    Record->Add(std::move(Raw));
  }
  // ClipActions exists here because ReadClipActions created it through GetClipActions before any
  // record is read.
  ClipActions->ActionRecords.push_back(std::move(Record));
}

// Rebuilds the flag byte from current state. When clip actions are written, SWFVersion is raised
// to their version first. That change stays on the object and sets the event-word width in the
// writers below.
void TSWFPlaceObject2::WriteTagBody(TBitsEngine& BE) {
  bool Clip = WritesClipActions();
  if (Clip) SWFVersion = ClipActionsVersion();
  uint8_t F = 0;
  if (Clip) F |= pfHasClipActions;
  if (PlaceFlagHasClipDepth) F |= pfHasClipDepth;
  if (PlaceFlagHasName) F |= pfHasName;
  if (PlaceFlagHasRatio) F |= pfHasRatio;
  if (PlaceFlagHasColorTransform) F |= pfHasColorTransform;
  if (PlaceFlagHasMatrix) F |= pfHasMatrix;
  if (PlaceFlagHasCharacter) F |= pfHasCharacter;
  if (PlaceFlagMove) F |= pfMove;
  BE.WriteByte(F);
  WriteExtraFlags(BE);
  BE.WriteWord(Depth);
  WriteAfterDepth(BE);
  if (PlaceFlagHasCharacter) BE.WriteWord(CharacterId);
  // A flagged but absent matrix or transform is written as a default record, keeping the byte
  // layout consistent with the flags.
  if (PlaceFlagHasMatrix) BE.WriteMatrix(Matrix ? Matrix->GetRec() : TSWFMatrixRec());
  if (PlaceFlagHasColorTransform) {
    TSWFColorTransformRec R = ColorTransform ? ColorTransform->GetRec() : TSWFColorTransformRec();
    BE.WriteColorTransform(WithAlphaTerms(R));
  }
  if (PlaceFlagHasRatio) BE.WriteWord(Ratio);
  if (PlaceFlagHasName) BE.WriteString(Name, true, false);
  if (PlaceFlagHasClipDepth) BE.WriteWord(ClipDepth);
  WriteExtraFields(BE);
  if (Clip) WriteClipActions(BE);
}

// Writes a zero reserved word, the all-events word, each record, then an end marker as wide as an
// event word: two bytes below version 6, four from 6.
void TSWFPlaceObject2::WriteClipActions(TBitsEngine& BE) {
  BE.WriteWord(0);
  WriteClipEventFlags(BE, ClipActions->AllEventFlags, SWFVersion);
  for (auto& Record : ClipActions->ActionRecords) {
    // A record without events in this form would read as the end of the list.
    if (ClipEventFlagsForVersion(Record->EventFlags, SWFVersion) == 0) continue;
    WriteClipActionRecord(BE, *Record);
  }
  // Omitted when the file read had no marker, so such a tag is written back as it was.
  if (ClipActions->EndMarkerMissing) return;
  if (SWFVersion < 6) {
    BE.WriteWord(0);
  } else {
    BE.WriteDWord(0);
  }
}

// A zero size is written as a placeholder, the record body follows, then the real size is patched
// in and the stream returns to the end. Size counts the bytes after the size field: End 120 with
// SizeAt 100 gives 16.
void TSWFPlaceObject2::WriteClipActionRecord(TBitsEngine& BE, TSWFClipActionRecord& Record) {
  WriteClipEventFlags(BE, Record.EventFlags, SWFVersion);
  BE.FlushBits(true);
  TStream& S = BE.BitsStream();
  uint64_t SizeAt = S.GetPosition();
  BE.WriteDWord(0);
  // The key byte is written only from version 6, and it is counted in the patched size.
  if (SWFVersion >= 6 && (Record.EventFlags & ceKeyPress)) BE.WriteByte(Record.KeyCode);
  // The end action is added unless the last raw block already ends in zero, so a raw block copied
  // from a file does not get a second end byte.
  WriteActionList(BE, Record, !EndsWithRawEndByte(Record));
  BE.FlushBits(true);
  uint64_t End = S.GetPosition();
  uint64_t Size = End - SizeAt - 4;
  if (Size > 0xFFFFFFFFull) throw ELumivoxError("Clip action record too large");
  S.SetPosition(SizeAt);
  BE.WriteDWord(static_cast<uint32_t>(Size));
  S.SetPosition(End);
}

// Optional attributes go through the setters, so each one present raises its flag; Depth is
// required. RemoveDepth maps to the move flag.
void TSWFPlaceObject2::ReadPlacementXML(const TXMLNode& Node) {
  if (HasAttribute(Node, "ID")) SetCharacterId(WordAttribute(Node, "ID"));
  if (HasAttribute(Node, "Name")) SetName(GetAttributeText(Node, "Name"));
  Depth = WordAttribute(Node, "Depth");
  if (Node.child("Matrix")) GetMatrix().SetRec(ReadXMLMatrix(Node, "Matrix"));
  if (Node.child("ColorTransform")) GetColorTransform().SetRecAsRead(ReadXMLColorTransform(Node));
  if (HasAttribute(Node, "Ratio")) SetRatio(WordAttribute(Node, "Ratio"));
  if (HasAttribute(Node, "ClipDepth")) SetClipDepth(WordAttribute(Node, "ClipDepth"));
  PlaceFlagMove = GetBoolAttribute(Node, "RemoveDepth", false);
}

// SkipParts bit 2 skips the placement attributes and bit 1 skips the event actions. SkipParts 4
// reads only the events.
void TSWFPlaceObject2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (!SkipPartsHolds(Settings, 2)) ReadPlacementXML(Node);
  TXMLNode Events = Node.child("EventActions");
  // With events skipped or absent, the flag is cleared, although an existing list object is kept.
  if (SkipPartsHolds(Settings, 1) || !Events) {
    PlaceFlagHasClipActions = false;
    return;
  }
  ReadEventActionsXML(Events, Settings);
}

// The all-events word is rebuilt from the records. A handler takes the whole node when it names a
// code type or file. An explicit stored value read afterwards then overrides the rebuilt one.
void TSWFPlaceObject2::ReadEventActionsXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  GetClipActions().AllEventFlags = 0;
  if (OnReadXMLActions && (HasAttribute(Node, "CodeType") || HasAttribute(Node, "File"))) {
    OnReadXMLActions(*this, Node);
  } else {
    ReadClipActionsFromXML(Node, Settings);
  }
  ReadStoredBlockFormXML(Node);
}

// Acts only when an AllEventFlags attribute or a true EndMarkerMissing is present. The value must
// fit 32 bits, or EConvertError is thrown.
void TSWFPlaceObject2::ReadStoredBlockFormXML(const TXMLNode& Node) {
  const bool HasAll = HasAttribute(Node, "AllEventFlags");
  const bool NoEnd = GetBoolAttribute(Node, "EndMarkerMissing", false);
  if (!HasAll && !NoEnd) return;
  TSWFClipActions& CA = GetClipActions();
  if (HasAll) {
    int64_t All = GetRequiredIntAttribute(Node, "AllEventFlags");
    if (All < 0 || All > 0xFFFFFFFFll) throw EConvertError("AllEventFlags out of range: " + std::to_string(All));
    CA.AllEventFlags = static_cast<uint32_t>(All);
  }
  CA.EndMarkerMissing = NoEnd;
  // An empty list read this way is kept, so WritesClipActions still writes it.
  CA.KeptWithoutRecords = CA.ActionRecords.empty();
}

// With no element children the flag is cleared, and no list is created here.
void TSWFPlaceObject2::ReadClipActionsFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (!Node.find_child([](const TXMLNode& C) { return C.type() == pugi::node_element; })) {
    PlaceFlagHasClipActions = false;
    return;
  }
  TSWFClipActions& CA = GetClipActions();
  for (TXMLNode Child = Node.first_child(); Child; Child = Child.next_sibling()) {
    if (Child.type() != pugi::node_element) continue;
    // Appended first, so a handler finds the record it fills as the last one.
    CA.ActionRecords.push_back(std::make_unique<TSWFClipActionRecord>());
    TSWFClipActionRecord& Record = *CA.ActionRecords.back();
    if (HasAttribute(Child, "KeyCode")) {
      Record.SetKeyCode(static_cast<uint8_t>(GetRequiredIntAttribute(Child, "KeyCode")));
    }
    if (OnReadXMLActions) {
      OnReadXMLActions(*this, Child);
    } else {
      ReadActionListFromXML(Child, Record, Settings);
    }
    // Event names are ORed in after the handler runs, so flags it set and the KeyPress added by
    // SetKeyCode are kept.
    Record.EventFlags |= ClipEventNamesToFlags(GetAttributeOrDefault(Child, "Event", ""));
    CA.AllEventFlags |= Record.EventFlags;
  }
}

// Attributes appear only for parts whose flags are set. Clip records follow the binary rules:
// events are masked to the clip version, and records left with none are skipped.
void TSWFPlaceObject2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  if (PlaceFlagHasCharacter) SetIntAttribute(Node, "ID", CharacterId);
  if (PlaceFlagHasName) SetAttribute(Node, "Name", Name);
  SetIntAttribute(Node, "Depth", Depth);
  if (PlaceFlagHasMatrix) WriteXMLMatrix(Node, Matrix ? Matrix->GetRec() : TSWFMatrixRec(), "Matrix");
  if (PlaceFlagHasColorTransform) {
    WriteXMLColorTransform(Node, ColorTransform ? ColorTransform->GetRec() : TSWFColorTransformRec());
  }
  if (PlaceFlagHasRatio) SetIntAttribute(Node, "Ratio", Ratio);
  if (PlaceFlagHasClipDepth) SetIntAttribute(Node, "ClipDepth", ClipDepth);
  if (PlaceFlagMove) SetBoolAttribute(Node, "RemoveDepth", true);
  if (!WritesClipActions()) return;
  uint8_t Version = ClipActionsVersion();
  TXMLNode Events = Node.append_child("EventActions");
  uint32_t Union = 0;  // what reading the records back makes of the all-events value
  for (auto& Record : ClipActions->ActionRecords) {
    uint32_t Flags = ClipEventFlagsForVersion(Record->EventFlags, Version);
    if (Flags == 0) continue;
    TXMLNode E = Events.append_child("Actions");
    std::string Names = ClipEventFlagsToNames(Flags, Version);
    SetAttribute(E, "Event", Names);
    Union |= ClipEventNamesToFlags(Names) | (Flags & ceKeyPress);
    if (Flags & ceKeyPress) SetIntAttribute(E, "KeyCode", Record->KeyCode);
    if (!Record->Empty()) WriteActionListToXML(E, *Record, Settings);
  }
  // A file may store more events than its records hold, or no record at all.
  if (ClipActions->AllEventFlags != Union || ClipActions->ActionRecords.empty()) {
    // The stored value is written only when reading back would not rebuild it from the records.
    SetIntAttribute(Events, "AllEventFlags", ClipActions->AllEventFlags);
  }
  if (ClipActions->EndMarkerMissing) SetBoolAttribute(Events, "EndMarkerMissing", true);
}

// Only a flagged character counts as a reference. A move without a character references nothing.
void TSWFPlaceObject2::VisitReferencedIds(const TIdVisitor& Visit) {
  if (PlaceFlagHasCharacter) Visit(CharacterId);
}

// Matches only when the tag carries both a name and a character.
void TSWFPlaceObject2::CollectNamedCharacters(const std::string& AName, std::vector<uint16_t>& Ids) const {
  if (PlaceFlagHasName && PlaceFlagHasCharacter && Name == AName) Ids.push_back(CharacterId);
}

// ---------------------------------------------------------------- PlaceObject3

TSWFPlaceObject3::TSWFPlaceObject3() {
  TagID = PlaceObject3ID;
  // PlaceObject3 itself needs version 8, so reading starts from that width and from the version-8
  // rules for the second flag byte.
  SWFVersion = 8;
}

// As with SetName, an empty class name clears the flag.
void TSWFPlaceObject3::SetClassName(const std::string& Value) {
  ClassName = Value;
  PlaceFlagHasClassName = !Value.empty();
}

TSWFFilterList& TSWFPlaceObject3::GetFilterList() {
  if (!FilterList) FilterList = std::make_unique<TSWFFilterList>();
  PlaceFlagHasFilterList = true;
  return *FilterList;
}

bool TSWFPlaceObject3::ClassNamePresent() const {
  // The class name is also present when the image and character flags are both set, even without
  // its own flag.
  return PlaceFlagHasClassName || (PlaceFlagHasImage && PlaceFlagHasCharacter);
}

bool TSWFPlaceObject3::FilterListWritten() const {
  // An empty or missing filter list is not written, and its flag bit is left clear.
  return PlaceFlagHasFilterList && FilterList && FilterList->Count() > 0;
}

// Image or class name need version 9; otherwise 8.
int TSWFPlaceObject3::MinVersion() const { return PlaceFlagHasImage || PlaceFlagHasClassName ? 9 : 8; }

// Written in the PlaceObject2 layout, the clip actions follow the file's version.
int TSWFPlaceObject3::ClipActionsMinVersion() const {
  // In the PlaceObject3 layout this gives 8 or 9, so clip events always use the wide form.
  return SaveAsPlaceObject2 ? TSWFPlaceObject2::ClipActionsMinVersion() : MinVersion();
}

// The filter list is dropped first and rebuilt only if the source flags one. The blend mode is
// copied only when flagged.
void TSWFPlaceObject3::Assign(const TBasedSWFObject& Source) {
  TSWFPlaceObject2::Assign(Source);
  auto* Src = dynamic_cast<const TSWFPlaceObject3*>(&Source);
  if (!Src) return;
  PlaceFlagHasImage = Src->PlaceFlagHasImage;
  PlaceFlagHasClassName = Src->PlaceFlagHasClassName;
  ClassName = Src->ClassName;
  PlaceFlagHasCacheAsBitmap = Src->PlaceFlagHasCacheAsBitmap;
  PlaceFlagHasBlendMode = Src->PlaceFlagHasBlendMode;
  if (PlaceFlagHasBlendMode) BlendMode = Src->BlendMode;
  SaveAsPlaceObject2 = Src->SaveAsPlaceObject2;
  PlaceFlagHasFilterList = false;
  FilterList.reset();
  if (Src->PlaceFlagHasFilterList) {
    TSWFFilterList& L = GetFilterList();
    if (Src->FilterList) L.Assign(*Src->FilterList);
  }
}

// The image and class-name bits are ignored below version 9, so SWFVersion must be set before this
// byte is read.
void TSWFPlaceObject3::ReadExtraFlags(TBitsEngine& BE) {
  uint8_t F = BE.ReadByte();
  PlaceFlagHasCacheAsBitmap = F & pf3HasCacheAsBitmap;
  PlaceFlagHasBlendMode = F & pf3HasBlendMode;
  PlaceFlagHasFilterList = F & pf3HasFilterList;
  PlaceFlagHasImage = SWFVersion >= 9 && (F & pf3HasImage);
  PlaceFlagHasClassName = SWFVersion >= 9 && (F & pf3HasClassName);
}

// Set directly, so the flags stay as the file has them.
void TSWFPlaceObject3::ReadAfterDepth(TBitsEngine& BE) {
  if (ClassNamePresent()) ClassName = BE.ReadNullTerminatedString();
}

// Filters come before the blend mode, in the extra-fields slot after the clip depth.
void TSWFPlaceObject3::ReadExtraFields(TBitsEngine& BE) {
  if (PlaceFlagHasFilterList) GetFilterList().ReadFromStream(BE);
  if (PlaceFlagHasBlendMode) BlendMode = BE.ReadByte();
}

// With SaveAsPlaceObject2 the second flag byte, class name, filters and blend mode are all left
// out, giving the PlaceObject2 body.
void TSWFPlaceObject3::WriteExtraFlags(TBitsEngine& BE) {
  if (SaveAsPlaceObject2) return;
  uint8_t F = 0;
  if (PlaceFlagHasImage) F |= pf3HasImage;
  if (PlaceFlagHasClassName) F |= pf3HasClassName;
  if (PlaceFlagHasCacheAsBitmap) F |= pf3HasCacheAsBitmap;
  if (PlaceFlagHasBlendMode) F |= pf3HasBlendMode;
  if (FilterListWritten()) F |= pf3HasFilterList;
  BE.WriteByte(F);
}

void TSWFPlaceObject3::WriteAfterDepth(TBitsEngine& BE) {
  if (!SaveAsPlaceObject2 && ClassNamePresent()) BE.WriteString(ClassName, true, false);
}

void TSWFPlaceObject3::WriteExtraFields(TBitsEngine& BE) {
  if (SaveAsPlaceObject2) return;
  if (FilterListWritten()) FilterList->WriteToStream(BE);
  if (PlaceFlagHasBlendMode) BE.WriteByte(BlendMode);
}

// The class name is read even when SkipParts bit 2 skips the other placement data. A missing
// attribute clears its flag.
void TSWFPlaceObject3::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TSWFPlaceObject2::ReadFromXML(Node, Settings);
  SetClassName(GetAttributeOrDefault(Node, "ClassName", ""));
  if (SkipPartsHolds(Settings, 2)) return;
  if (HasAttribute(Node, "BlendMode")) {
    PlaceFlagHasBlendMode = true;
    BlendMode = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "BlendMode"));
  }
  PlaceFlagHasCacheAsBitmap = GetBoolAttribute(Node, "CacheAsBitmap", false);
  if (TXMLNode Filters = Node.child("Filters")) GetFilterList().ReadFromXML(Filters);
  PlaceFlagHasImage = GetBoolAttribute(Node, "HasImage", false);
}

// The class name is written whenever ClassNamePresent holds, matching when the binary form carries
// it.
void TSWFPlaceObject3::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TSWFPlaceObject2::WriteToXML(Node, Settings);
  if (PlaceFlagHasBlendMode) SetIntAttribute(Node, "BlendMode", BlendMode);
  if (PlaceFlagHasCacheAsBitmap) SetBoolAttribute(Node, "CacheAsBitmap", true);
  if (FilterListWritten()) {
    TXMLNode Filters = Node.append_child("Filters");
    FilterList->WriteToXML(Filters);
  }
  if (PlaceFlagHasImage) SetBoolAttribute(Node, "HasImage", true);
  if (PlaceFlagHasClassName) SetBoolAttribute(Node, "HasClassName", true);
  if (ClassNamePresent()) SetAttribute(Node, "ClassName", ClassName);
}

// ---------------------------------------------------------------- RemoveObject, RemoveObject2

TSWFRemoveObject::TSWFRemoveObject() { TagID = RemoveObjectID; }

// RemoveObject carries a character id and a depth, both words.
void TSWFRemoveObject::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFRemoveObject*>(&Source)) {
    CharacterId = Src->CharacterId;
    Depth = Src->Depth;
  }
}

void TSWFRemoveObject::ReadFromStream(TBitsEngine& BE) {
  CharacterId = BE.ReadWord();
  Depth = BE.ReadWord();
}

void TSWFRemoveObject::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(CharacterId);
  BE.WriteWord(Depth);
}

void TSWFRemoveObject::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  CharacterId = WordAttribute(Node, "ID");
  Depth = WordAttribute(Node, "Depth");
}

void TSWFRemoveObject::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", CharacterId);
  SetIntAttribute(Node, "Depth", Depth);
}

// The id is reported so renumbering reaches it.
void TSWFRemoveObject::VisitReferencedIds(const TIdVisitor& Visit) { Visit(CharacterId); }

TSWFRemoveObject2::TSWFRemoveObject2() { TagID = RemoveObject2ID; }

// RemoveObject2 carries only the depth.
void TSWFRemoveObject2::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  if (auto* Src = dynamic_cast<const TSWFRemoveObject2*>(&Source)) Depth = Src->Depth;
}

void TSWFRemoveObject2::ReadFromStream(TBitsEngine& BE) { Depth = BE.ReadWord(); }
void TSWFRemoveObject2::WriteTagBody(TBitsEngine& BE) { BE.WriteWord(Depth); }

void TSWFRemoveObject2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Depth = WordAttribute(Node, "Depth");
}

void TSWFRemoveObject2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) { SetIntAttribute(Node, "Depth", Depth); }

// Maps each tag code to its class factory, so a tag read by code becomes the matching object.
void RegisterDisplayListTags() {
  RegisterTagClass(PlaceObjectID, &MakeTag<TSWFPlaceObject>);
  RegisterTagClass(RemoveObjectID, &MakeTag<TSWFRemoveObject>);
  RegisterTagClass(PlaceObject2ID, &MakeTag<TSWFPlaceObject2>);
  RegisterTagClass(RemoveObject2ID, &MakeTag<TSWFRemoveObject2>);
  RegisterTagClass(PlaceObject3ID, &MakeTag<TSWFPlaceObject3>);
}

}  // namespace lumivox
