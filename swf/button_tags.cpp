/*
 * Reads and writes the four button tags between their binary bodies and XML; the two define-button
 * tags share record and action-list handling through TSWFBasedButton. Table-driven helpers
 * translate state and transition names and bits, so the order in memory and the order in the file
 * can differ. Where a size or offset word precedes its data, the writer first writes a zero word
 * and overwrites it with PatchWord once the data is written. Readers check each declared size and
 * offset against the tag body and throw ESWFReadError when they disagree. Field widths read from a
 * file are kept and handed back to the writers.
 */
#include "swf/button_tags.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "swf/errors.h"
#include "swf/kept_widths.h"
#include "swf/names.h"

namespace lumivox {

// ---------------------------------------------------------------------------
// State and transition names, and their places in the file

namespace {

// One button state: its bit in ButtonStates and its bit in a record's flag byte. The two differ
// for Down and Over.
struct TButtonStateRow {
  std::string_view Name;
  uint8_t State;    // in memory
  uint8_t FileBit;  // in a record's flag byte
};

// Both conversion directions walk this table. Down (2) maps to file bit 0x04 and Over (4) to file
// bit 0x02, and back.
constexpr TButtonStateRow ButtonStateRows[] = {
    {"Up", bsUp, 0x01},
    {"Down", bsDown, 0x04},
    {"Over", bsOver, 0x02},
    {"HitTest", bsHitTest, 0x08},
};

// Where bit i of a condition set lies in the two condition bytes (the first
// byte low): OutDownToOverDown and OverDownToOutDown swap places there.
constexpr uint8_t CondBytePositions[] = {0, 1, 2, 3, 5, 4, 6, 7, 8};

// Flag-byte bits that only DefineButton2 records use. In a DefineButton record they fall inside
// the reserved mask 0xF0 and are kept as reserved bits.
constexpr uint8_t ButtonFlagHasBlendMode = 0x20;
constexpr uint8_t ButtonFlagHasFilterList = 0x10;

// Spaces removed, split at commas.
std::vector<std::string> SplitNameList(const std::string& Text) {
  // Starts with one empty part, so empty text gives a single empty name. "Up,,Down" gives three
  // parts, the middle one empty.
  std::vector<std::string> Parts(1);
  for (char C : Text) {
    if (C == ' ') continue;
    if (C == ',') {
      Parts.emplace_back();
      continue;
    }
    Parts.back() += C;
  }
  return Parts;
}

// Joins names with a comma and a space, which SplitNameList reads back once it drops the spaces.
void AppendName(std::string& List, std::string_view Name) {
  if (!List.empty()) List += ", ";
  List += Name;
}

// A button record always stores the alpha terms; a transform set up without
// them must not turn the button transparent.
TSWFColorTransformRec WithAlphaTerms(const TSWFColorTransform* T) {
  // Starts from a default record when T is null. When the record has no alpha terms, it adds add 0
  // and multiply 256.
  TSWFColorTransformRec R;
  if (T) R = T->GetRec();
  if (!R.HasAlpha) {
    R.HasAlpha = true;
    R.AddA = 0;
    R.MultA = 256;
  }
  return R;
}

// Guards size and offset words. A 70000-byte condition action throws ELumivoxError instead of
// wrapping to 4464.
uint16_t CheckedWord(uint64_t Value, const char* What) {
  if (Value > 0xFFFF) throw ELumivoxError(std::string(What) + " does not fit in 16 bits");
  return static_cast<uint16_t>(Value);
}

// Overwrites a word written earlier in the same stream.
void PatchWord(TBitsEngine& BE, uint64_t At, uint16_t Value) {
  // Flushes pending bits first, so Here is the true end of the written data. The word is written
  // little-endian at At, and the position goes back to Here so later writes continue from there.
  BE.FlushBits(true);
  TStream& S = BE.BitsStream();
  const uint64_t Here = S.GetPosition();
  const uint8_t Bytes[2] = {static_cast<uint8_t>(Value), static_cast<uint8_t>(Value >> 8)};
  S.SetPosition(At);
  S.Write(Bytes, 2);
  S.SetPosition(Here);
}

// Plain truncating casts: an XML value of 70000 becomes 4464 with no error.
uint16_t ToWord(int64_t Value) { return static_cast<uint16_t>(Value); }
uint8_t ToByte(int64_t Value) { return static_cast<uint8_t>(Value); }

// Names the button in read error messages, as in "button 12".
std::string ButtonText(uint16_t ButtonId) { return "button " + std::to_string(ButtonId); }

}  // namespace

// Every part is compared with every state name, so unknown names add nothing and repeated names
// are harmless.
uint8_t ButtonStatesFromNames(const std::string& Names) {
  uint8_t States = 0;
  for (const auto& Part : SplitNameList(Names)) {
    for (const auto& Row : ButtonStateRows) {
      if (SameText(Part, Row.Name)) States |= Row.State;
    }
  }
  return States;
}

// Names come out in table order (Up, Down, Over, HitTest), whatever order the bits were set in.
std::string ButtonStatesToNames(uint8_t States) {
  std::string Names;
  for (const auto& Row : ButtonStateRows) {
    if (States & Row.State) AppendName(Names, Row.Name);
  }
  return Names;
}

// A name at index i of ButtonTransitionNames sets bit i. A name that IndexOfName does not find, a
// result below 0, adds nothing.
uint16_t ButtonCondNamesToFlags(const std::string& Names) {
  uint16_t Flags = 0;
  for (const auto& Part : SplitNameList(Names)) {
    int I = IndexOfName(Part, ButtonTransitionNames);
    if (I >= 0) Flags |= static_cast<uint16_t>(1u << I);
  }
  return Flags;
}

// Only as many bits as there are names are tested, so higher bits in Flags produce no text.
std::string ButtonCondFlagsToNames(uint16_t Flags) {
  std::string Names;
  for (size_t I = 0; I < ButtonTransitionNames.size(); ++I) {
    if (Flags & (1u << I)) AppendName(Names, ButtonTransitionNames[I]);
  }
  return Names;
}

// Bits outside the four state bits are ignored here; ReadFromStream keeps them separately.
uint8_t ButtonStatesFromFileBits(uint8_t Bits) {
  uint8_t States = 0;
  for (const auto& Row : ButtonStateRows) {
    if (Bits & Row.FileBit) States |= Row.State;
  }
  return States;
}

// Inverse of ButtonStatesFromFileBits. For example, bsUp|bsOver (5) gives file bits 0x01|0x02 =
// 0x03.
uint8_t ButtonStatesToFileBits(uint8_t States) {
  uint8_t Bits = 0;
  for (const auto& Row : ButtonStateRows) {
    if (States & Row.State) Bits |= Row.FileBit;
  }
  return Bits;
}

// The key code fills bits 9 to 15, and CondBytePositions places the nine transition bits. For
// example, OutDownToOverDown (flag bit 4) lands on bit 5, and KeyCode 13 adds 13 << 9 = 0x1A00.
uint16_t ButtonCondFlagsToBytes(uint16_t Flags, uint8_t KeyCode) {
  uint16_t Bytes = static_cast<uint16_t>((KeyCode & 0x7F) << 9);
  for (size_t I = 0; I < std::size(CondBytePositions); ++I) {
    if (Flags & (1u << I)) Bytes |= static_cast<uint16_t>(1u << CondBytePositions[I]);
  }
  return Bytes;
}

// Inverse of ButtonCondFlagsToBytes. The key code is the seven bits above bit 8, so it is at most
// 127.
void ButtonCondFlagsFromBytes(uint16_t Bytes, uint16_t& Flags, uint8_t& KeyCode) {
  Flags = 0;
  for (size_t I = 0; I < std::size(CondBytePositions); ++I) {
    if (Bytes & (1u << CondBytePositions[I])) Flags |= static_cast<uint16_t>(1u << I);
  }
  KeyCode = static_cast<uint8_t>(Bytes >> 9);
}

// ---------------------------------------------------------------------------
// TSWFButtonRecord

TSWFColorTransform& TSWFButtonRecord::GetColorTransform() {
  // Asking for the transform marks the record as having one even if it is never changed.
  // WriteToStream then writes this transform instead of a neutral one.
  if (!ColorTransform) ColorTransform = std::make_unique<TSWFColorTransform>();
  HasColorTransform = true;
  return *ColorTransform;
}

// Unlike the other two getters this sets no flag; HasMatrix tells whether the matrix exists.
TSWFMatrix& TSWFButtonRecord::GetMatrix() {
  if (!Matrix) Matrix = std::make_unique<TSWFMatrix>();
  return *Matrix;
}

// Marks the record as having a filter list, which makes a DefineButton2 record set the filter bit
// on writing.
TSWFFilterList& TSWFButtonRecord::GetFilterList() {
  if (!FilterList) FilterList = std::make_unique<TSWFFilterList>();
  ButtonHasFilterList = true;
  return *FilterList;
}

// Owned objects are dropped and, where the source has them, newly created here and filled from the
// source's.
void TSWFButtonRecord::Assign(const TSWFButtonRecord& Source) {
  if (&Source == this) return;
  BlendMode = Source.BlendMode;
  ButtonHasBlendMode = Source.ButtonHasBlendMode;
  ButtonStates = Source.ButtonStates;
  CharacterId = Source.CharacterId;
  PlaceDepth = Source.PlaceDepth;
  ReservedFlags = Source.ReservedFlags;
  MatrixBits = Source.MatrixBits;
  ColorTransformBits = Source.ColorTransformBits;
  Matrix.reset();
  if (Source.Matrix) GetMatrix().Assign(*Source.Matrix);
  // The colour transform is copied only when the source both flags and owns one; GetColorTransform
  // then sets the flag again.
  ColorTransform.reset();
  HasColorTransform = false;
  if (Source.HasColorTransform && Source.ColorTransform) {
    GetColorTransform() = *Source.ColorTransform;
  }
  FilterList.reset();
  ButtonHasFilterList = false;
  if (Source.FilterList) GetFilterList().Assign(*Source.FilterList);
  // Set after the copy, because GetFilterList sets the flag to true even when the source's flag is
  // false.
  ButtonHasFilterList = Source.ButtonHasFilterList;
}

void TSWFButtonRecord::ReadFromStream(TBitsEngine& BE, uint8_t Flags, bool Button2) {
  // ReadButtonRecords has already read Flags and stops at a zero byte, so Flags is non-zero here.
  ButtonStates = ButtonStatesFromFileBits(Flags);
  ButtonHasBlendMode = Button2 && (Flags & ButtonFlagHasBlendMode);
  ButtonHasFilterList = Button2 && (Flags & ButtonFlagHasFilterList);
  // Keeps the bits the layout leaves unused so WriteToStream can put them back: mask 0xC0 for
  // DefineButton2 and 0xF0 for DefineButton.
  ReservedFlags = Flags & (Button2 ? 0xC0 : 0xF0);
  CharacterId = BE.ReadWord();
  PlaceDepth = BE.ReadWord();
  // MatrixBits receives the field widths as read, for writing back later.
  GetMatrix().SetRec(ReadMatrixKeepingBits(BE, MatrixBits));
  if (!Button2) return;
  // A DefineButton2 record always carries a colour transform with alpha, read even when it is
  // neutral. A filter list, then a blend mode, follow only when flagged.
  GetColorTransform().SetRecAsRead(ReadColorTransformKeepingBits(BE, true, ColorTransformBits));
  if (ButtonHasFilterList) GetFilterList().ReadFromStream(BE);
  if (ButtonHasBlendMode) BlendMode = BE.ReadByte();
}

void TSWFButtonRecord::WriteToStream(TBitsEngine& BE, bool Button2) {
  const bool Blend = Button2 && ButtonHasBlendMode;
  const bool Filters = Button2 && ButtonHasFilterList;
  // The flag byte is rebuilt from the fields, so changes to ButtonStates or to the Has-flags take
  // effect on writing.
  uint8_t Flags = ButtonStatesToFileBits(ButtonStates) | (ReservedFlags & (Button2 ? 0xC0 : 0xF0));
  if (Blend) Flags |= ButtonFlagHasBlendMode;
  if (Filters) Flags |= ButtonFlagHasFilterList;
  // A zero flag byte ends the record list: a record shown in no state is left out.
  if (Flags == 0) return;
  BE.WriteByte(Flags);
  BE.WriteWord(CharacterId);
  BE.WriteWord(PlaceDepth);
  // A record without a matrix writes a default one, because the layout has no way to leave it out.
  WriteMatrixKeepingBits(BE, Matrix ? Matrix->GetRec() : TSWFMatrixRec{}, MatrixBits);
  if (!Button2) return;
  // Every DefineButton2 record carries a colour transform, a neutral one when none was set.
  WriteColorTransformKeepingBits(BE, WithAlphaTerms(HasColorTransform ? ColorTransform.get() : nullptr),
                                 ColorTransformBits);
  // When the filter flag is set but no list exists, a lone zero byte is written in the list's
  // place.
  if (Filters) {
    if (FilterList) {
      FilterList->WriteToStream(BE);
    } else {
      BE.WriteByte(0);
    }
  }
  if (Blend) BE.WriteByte(BlendMode);
}

void TSWFButtonRecord::ReadFromXML(const TXMLNode& Node) {
  // ID defaults to 0 but Depth is required. ToWord cuts both to 16 bits.
  CharacterId = ToWord(GetIntAttribute(Node, "ID", 0));
  PlaceDepth = ToWord(GetRequiredIntAttribute(Node, "Depth"));
  ButtonStates = ButtonStatesFromNames(GetAttributeText(Node, "State"));
  // The attribute's presence sets ButtonHasBlendMode. Filters are flagged through GetFilterList
  // when a Filters child exists.
  if (HasAttribute(Node, "BlendMode")) {
    ButtonHasBlendMode = true;
    BlendMode = ToByte(GetRequiredIntAttribute(Node, "BlendMode"));
  }
  if (Node.child("Matrix")) GetMatrix().SetRec(ReadXMLMatrixKeepingBits(Node, "Matrix", MatrixBits));
  // The transform's values and its width are read from the same node, so a width given in XML is
  // reused on writing.
  if (Node.child("ColorTransform")) {
    GetColorTransform().SetRecAsRead(ReadXMLColorTransform(Node));
    ColorTransformBits = ReadXMLColorTransformBits(Node);
  }
  if (TXMLNode F = Node.child("Filters")) GetFilterList().ReadFromXML(F);
}

void TSWFButtonRecord::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "ID", CharacterId);
  SetIntAttribute(Node, "Depth", PlaceDepth);
  SetAttribute(Node, "State", ButtonStatesToNames(ButtonStates));
  if (ButtonHasBlendMode) SetIntAttribute(Node, "BlendMode", BlendMode);
  // The matrix element is always written, a default one when the record has none, matching the
  // binary layout.
  WriteXMLMatrixKeepingBits(Node, Matrix ? Matrix->GetRec() : TSWFMatrixRec{}, MatrixBits, "Matrix");
  if (HasColorTransform && ColorTransform) {
    // As the record stores it; an empty one only when its width field has to come back.
    const TSWFColorTransformRec C = WithAlphaTerms(ColorTransform.get());
    // A transform with neither add nor multiply terms is left out, unless its kept width must be
    // recorded.
    if (C.HasAdd || C.HasMult || HasWideColorTransformBits(C, ColorTransformBits)) {
      WriteXMLColorTransformKeepingBits(Node, C, ColorTransformBits);
    }
  }
  // An empty filter list writes no Filters element, so reading the XML back leaves the filter flag
  // clear.
  if (ButtonHasFilterList && FilterList && FilterList->Count() > 0) {
    TXMLNode F = Node.append_child("Filters");
    FilterList->WriteToXML(F);
  }
}

// ---------------------------------------------------------------------------
// TSWFButtonCondAction

void TSWFButtonCondAction::Assign(const TSWFButtonCondAction& Source) {
  // Clears its own actions before copying, so assigning replaces them rather than appending.
  if (&Source == this) return;
  CondFlags = Source.CondFlags;
  KeyCode = Source.KeyCode;
  Clear();
  CopyActionList(Source, *this);
}

void TSWFButtonCondAction::WriteToStream(TBitsEngine& BE, bool IsLast) {
  // Flushes bits so Start is a byte position. The size word is written as 0 now and patched once
  // the actions are written.
  BE.FlushBits(true);
  const uint64_t Start = BE.Position();
  BE.WriteWord(0);
  const uint16_t Bytes = ButtonCondFlagsToBytes(CondFlags, KeyCode);
  BE.WriteByte(static_cast<uint8_t>(Bytes));
  BE.WriteByte(static_cast<uint8_t>(Bytes >> 8));
  WriteActionList(BE, *this, true);
  // The size counts from the start of the size word through the list's end. The last entry keeps
  // 0, which ReadCondActions takes as the end. Two condition bytes and a 7-byte list give 2 + 2 +
  // 7 = 11.
  if (!IsLast) PatchWord(BE, Start, CheckedWord(BE.Position() - Start, "Condition action size"));
}

// ---------------------------------------------------------------------------
// TSWFBasedButton

TSWFButtonRecord* TSWFBasedButton::AddButtonRecord(uint16_t CharacterId) {
  // The vector owns the record; the returned pointer lasts while the record stays in it.
  ButtonRecords.push_back(std::make_unique<TSWFButtonRecord>(CharacterId));
  return ButtonRecords.back().get();
}

// Base fields are copied first. When Source is not a button, or is this object, nothing more is
// copied. Each record is rebuilt through its own Assign.
void TSWFBasedButton::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFBasedButton*>(&Source);
  if (!Src || Src == this) return;
  ButtonId = Src->ButtonId;
  ParseActions = Src->ParseActions;
  OnReadXMLActions = Src->OnReadXMLActions;
  ButtonRecords.clear();
  for (const auto& R : Src->ButtonRecords) AddButtonRecord(0)->Assign(*R);
}

// Every record is visited in order, including records whose character id is 0.
void TSWFBasedButton::VisitReferencedIds(const TIdVisitor& Visit) {
  for (const auto& R : ButtonRecords) Visit(R->CharacterId);
}

// Each record starts with its flag byte, and a zero byte ends the list. Running out of bytes first
// throws from ReadByte.
void TSWFBasedButton::ReadButtonRecords(TBitsEngine& BE, bool Button2) {
  ButtonRecords.clear();
  for (;;) {
    const uint8_t Flags = BE.ReadByte();
    if (Flags == 0) return;
    AddButtonRecord(0)->ReadFromStream(BE, Flags, Button2);
  }
}

// WriteToStream skips any record whose flag byte would be zero, so every written record reads back
// before the closing zero.
void TSWFBasedButton::WriteButtonRecords(TBitsEngine& BE, bool Button2) {
  for (const auto& R : ButtonRecords) R->WriteToStream(BE, Button2);
  BE.WriteByte(0);
}

void TSWFBasedButton::WriteButtonRecordsXML(TXMLNode& Node) {
  for (const auto& R : ButtonRecords) {
    TXMLNode E = Node.append_child("ButtonRecord");
    R->WriteToXML(E);
  }
}

void TSWFBasedButton::ReadButtonActions(TBitsEngine& BE, TSWFActionList& List, uint64_t MaxBytes) {
  // The error is only built when a list turns out bad.
  auto NoEndByte = [&] { return ESWFReadError("The actions of " + ButtonText(ButtonId) + " have no end byte"); };
  // When ReadActionList reports failure, the list is rejected with the same error as a missing end
  // byte.
  if (ParseActions) {
    if (!ReadActionList(BE, List, MaxBytes)) throw NoEndByte();
    return;
  }
  // Unparsed: the bytes before the end byte become one raw block.
  const uint64_t Start = BE.Position();
  // End is taken as the position just past the end byte, so End - Start counts the end byte too.
  // Start 20 and End 25 give four raw bytes, and then the end byte is consumed.
  const uint64_t End = FindActionListEnd(BE);
  if (End <= Start || End - Start > MaxBytes) throw NoEndByte();
  // A list made only of its end byte adds no raw block and leaves List unchanged.
  if (End - Start > 1) {
    auto Raw = std::make_unique<TSWFActionByteCode>();
    Raw->Data.resize(static_cast<size_t>(End - Start - 1));
    BE.ReadBytes(Raw->Data.data(), Raw->Data.size());
    List.Add(std::move(Raw));
  }
  BE.ReadByte();
}

// ---------------------------------------------------------------------------
// TSWFDefineButton

TSWFDefineButton::TSWFDefineButton() { TagID = 7; }

// Copies the shared button fields through the base class, then replaces the action list with a
// copy of the source's.
void TSWFDefineButton::Assign(const TBasedSWFObject& Source) {
  TSWFBasedButton::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineButton*>(&Source);
  if (!Src || Src == this) return;
  Actions.Clear();
  CopyActionList(Src->Actions, Actions);
}

// At least version 3, or higher when an action needs it.
int TSWFDefineButton::MinVersion() const { return std::max(3, Actions.MinVersion()); }

void TSWFDefineButton::ReadFromStream(TBitsEngine& BE) {
  ButtonId = BE.ReadWord();
  ReadButtonRecords(BE, false);
  Actions.Clear();
  // The actions may take the rest of the tag body, because a tag is read from a view of its own
  // bytes.
  ReadButtonActions(BE, Actions, BE.Remaining());
}

void TSWFDefineButton::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(ButtonId);
  WriteButtonRecords(BE, false);
  // The action list is always written, even when empty, unlike the condition actions of
  // DefineButton2.
  WriteActionList(BE, Actions, true);
}

void TSWFDefineButton::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", ButtonId);
  WriteButtonRecordsXML(Node);
  // An empty action list writes no EventActions element.
  if (Actions.Empty()) return;
  TXMLNode E = Node.append_child("EventActions");
  WriteActionListToXML(E, Actions, Settings);
}

// Records and actions are cleared first, so reading replaces earlier content. Child elements other
// than ButtonRecord and EventActions are skipped.
void TSWFDefineButton::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  ButtonId = ToWord(GetIntAttribute(Node, "ID", 0));
  ButtonRecords.clear();
  Actions.Clear();
  for (TXMLNode Child : Node.children()) {
    const std::string_view Name = Child.name();
    if (Name == "ButtonRecord") {
      AddButtonRecord(0)->ReadFromXML(Child);
    } else if (Name == "EventActions") {
      // When a handler is set it fills the actions itself, and the built-in reader is not called.
      if (OnReadXMLActions) {
        OnReadXMLActions(*this, Child);
      } else {
        ReadActionListFromXML(Child, Actions, Settings);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// TSWFDefineButton2

TSWFDefineButton2::TSWFDefineButton2() { TagID = 34; }

// The vector owns the entry; the returned pointer lasts while the entry stays in it.
TSWFButtonCondAction* TSWFDefineButton2::AddCondAction() {
  Actions.push_back(std::make_unique<TSWFButtonCondAction>());
  return Actions.back().get();
}

void TSWFDefineButton2::Assign(const TBasedSWFObject& Source) {
  TSWFBasedButton::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineButton2*>(&Source);
  if (!Src || Src == this) return;
  TrackAsMenu = Src->TrackAsMenu;
  ReservedFlags = Src->ReservedFlags;
  Actions.clear();
  for (const auto& Cond : Src->Actions) AddCondAction()->Assign(*Cond);
}

void TSWFDefineButton2::ReadFromStream(TBitsEngine& BE) {
  ButtonId = BE.ReadWord();
  // Bit 0 is TrackAsMenu; the other seven bits are kept so they can be written back.
  const uint8_t Flags = BE.ReadByte();
  TrackAsMenu = Flags & 1;
  ReservedFlags = Flags & 0xFE;
  // The action offset counts from this word's own position.
  const uint64_t OffsetField = BE.Position();
  const uint16_t ActionOffset = BE.ReadWord();
  ReadButtonRecords(BE, true);
  Actions.clear();
  // Offset 0 means there are no condition actions. A body that ends right after the records is
  // also taken as none.
  if (ActionOffset == 0 || BE.Remaining() == 0) return;
  // With the offset word at 3 and the records ending at 40, the offset must be 37; any other value
  // throws.
  if (OffsetField + ActionOffset != BE.Position()) {
    throw ESWFReadError("The action offset of " + ButtonText(ButtonId) + " does not point after its records");
  }
  ReadCondActions(BE);
}

// Reads entries until one has a size word of 0, which marks the last. If the body runs out first,
// this throws.
void TSWFDefineButton2::ReadCondActions(TBitsEngine& BE) {
  for (;;) {
    if (BE.Remaining() == 0) {
      throw ESWFReadError("The condition actions of " + ButtonText(ButtonId) + " end without a last entry");
    }
    const uint64_t Start = BE.Position();
    const uint16_t Size = BE.ReadWord();
    ReadCondAction(BE, Size, Start);
    // The last entry is read before the loop ends, because its size of 0 only says that nothing
    // follows it.
    if (Size == 0) return;
  }
}

void TSWFDefineButton2::ReadCondAction(TBitsEngine& BE, uint16_t Size, uint64_t Start) {
  auto Fault = [&](const char* What) {
    return ESWFReadError("A condition action of " + ButtonText(ButtonId) + " " + What);
  };
  // Size word, two condition bytes and the end byte at least.
  if (Size != 0 && Size < 5) throw Fault("is too small");
  // The size counts from the size word at Start, so Start + Size must not pass the end of the
  // body, which is Position plus Remaining.
  if (Size != 0 && Start + Size > BE.Position() + BE.Remaining()) throw Fault("runs past the tag");
  auto* Cond = AddCondAction();
  const uint8_t First = BE.ReadByte();
  const uint8_t Second = BE.ReadByte();
  ButtonCondFlagsFromBytes(static_cast<uint16_t>(First | (Second << 8)), Cond->CondFlags, Cond->KeyCode);
  // The last entry, with size 0, may use every byte left in the body.
  const uint64_t Limit = Size != 0 ? Start + Size : BE.Position() + BE.Remaining();
  ReadButtonActions(BE, *Cond, Limit - BE.Position());
  // An entry with a size must end exactly at Start + Size, with nothing left over after its end
  // byte.
  if (Size != 0 && BE.Position() != Limit) throw Fault("is not as long as its size says");
}

void TSWFDefineButton2::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(ButtonId);
  BE.WriteByte(static_cast<uint8_t>(ReservedFlags | (TrackAsMenu ? 1 : 0)));
  const uint64_t OffsetField = BE.Position();
  // Placeholder offset. It stays 0 when there are no condition actions, which the reader takes as
  // none.
  BE.WriteWord(0);
  WriteButtonRecords(BE, true);
  if (Actions.empty()) return;
  // Patched to the distance from the offset word to the first condition action: 37 when the word
  // is at 3 and the records end at 40.
  PatchWord(BE, OffsetField, CheckedWord(BE.Position() - OffsetField, "Button action offset"));
  // Only the final entry gets IsLast, so only it keeps size 0.
  for (size_t I = 0; I < Actions.size(); ++I) Actions[I]->WriteToStream(BE, I + 1 == Actions.size());
}

void TSWFDefineButton2::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", ButtonId);
  // Written only when set, because reading defaults it to false.
  if (TrackAsMenu) SetBoolAttribute(Node, "TrackAsMenu", true);
  WriteButtonRecordsXML(Node);
  if (Actions.empty()) return;
  TXMLNode E = Node.append_child("EventActions");
  for (const auto& Cond : Actions) {
    TXMLNode A = E.append_child("Actions");
    SetAttribute(A, "Event", ButtonCondFlagsToNames(Cond->CondFlags));
    // A key code of 0 is left out; reading leaves KeyCode at 0 when the attribute is missing.
    if (Cond->KeyCode != 0) SetIntAttribute(A, "KeyCode", Cond->KeyCode);
    if (!Cond->Empty()) WriteActionListToXML(A, *Cond, Settings);
  }
}

void TSWFDefineButton2::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  ButtonId = ToWord(GetIntAttribute(Node, "ID", 0));
  TrackAsMenu = GetBoolAttribute(Node, "TrackAsMenu", false);
  ButtonRecords.clear();
  Actions.clear();
  for (TXMLNode Child : Node.children()) {
    const std::string_view Name = Child.name();
    if (Name == "ButtonRecord") {
      AddButtonRecord(0)->ReadFromXML(Child);
    } else if (Name == "EventActions") {
      // Only an element that names a code type or file goes whole to the handler. Otherwise each
      // Actions child is read, and the handler may still receive them one at a time.
      const bool External = HasAttribute(Child, "CodeType") || HasAttribute(Child, "File");
      if (External && OnReadXMLActions) {
        OnReadXMLActions(*this, Child);
      } else {
        ReadCondActionsFromXML(Child, Settings);
      }
    }
  }
}

void TSWFDefineButton2::ReadCondActionsFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // Only children named Actions count. Each condition action is appended before its actions are
  // read, so a handler finds it last in Actions.
  for (TXMLNode Child : Node.children("Actions")) {
    auto* Cond = AddCondAction();
    Cond->CondFlags = ButtonCondNamesToFlags(GetAttributeText(Child, "Event"));
    if (HasAttribute(Child, "KeyCode")) Cond->KeyCode = ToByte(GetRequiredIntAttribute(Child, "KeyCode"));
    if (OnReadXMLActions) {
      OnReadXMLActions(*this, Child);
    } else {
      ReadActionListFromXML(Child, *Cond, Settings);
    }
  }
}

// ---------------------------------------------------------------------------
// TSWFDefineButtonSound

namespace {

// The transitions in the order of the body.
constexpr std::string_view SoundTransitionNames[] = {"OverUpToIdle", "IdleToOverUp", "OverUpToOverDown",
                                                     "OverDownToOverUp"};
// Member pointers to each slot's Has-flag, in the same order as SoundTransitionNames and Sounds,
// so one index reaches all three.
constexpr bool TSWFDefineButtonSound::*SoundTransitionFlags[] = {
    &TSWFDefineButtonSound::HasOverUpToIdle, &TSWFDefineButtonSound::HasIdleToOverUp,
    &TSWFDefineButtonSound::HasOverUpToOverDown, &TSWFDefineButtonSound::HasOverDownToOverUp};

}  // namespace

TSWFDefineButtonSound::TSWFDefineButtonSound() { TagID = 17; }

// Index is not checked and must be below SoundCount.
TSWFStartSound& TSWFDefineButtonSound::GetSound(size_t Index) {
  if (!Sounds[Index]) Sounds[Index] = std::make_unique<TSWFStartSound>();
  this->*SoundTransitionFlags[Index] = true;
  return *Sounds[Index];
}

// A sound counts only when its object exists, its flag is set and its id is not 0. The writers,
// Assign and the visitor use only such sounds.
TSWFStartSound* TSWFDefineButtonSound::ActiveSound(size_t Index) const {
  TSWFStartSound* S = Sounds[Index].get();
  return S && this->*SoundTransitionFlags[Index] && S->SoundId != 0 ? S : nullptr;
}

// Each slot is cleared, then refilled only from an active source sound, so an inactive one arrives
// as absent.
void TSWFDefineButtonSound::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineButtonSound*>(&Source);
  if (!Src || Src == this) return;
  ButtonId = Src->ButtonId;
  for (size_t I = 0; I < SoundCount; ++I) {
    Sounds[I].reset();
    this->*SoundTransitionFlags[I] = false;
    if (TSWFStartSound* S = Src->ActiveSound(I)) GetSound(I).Assign(*S);
  }
}

// A zero sound id means no sound for that transition, and no sound info follows it.
void TSWFDefineButtonSound::ReadFromStream(TBitsEngine& BE) {
  ButtonId = BE.ReadWord();
  for (size_t I = 0; I < SoundCount; ++I) {
    Sounds[I].reset();
    this->*SoundTransitionFlags[I] = false;
    const uint16_t SoundId = BE.ReadWord();
    if (SoundId == 0) continue;
    TSWFStartSound& S = GetSound(I);
    S.SoundId = SoundId;
    S.ReadSoundInfo(BE);
  }
}

// An inactive slot writes id 0 with no sound info, the form ReadFromStream skips.
void TSWFDefineButtonSound::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(ButtonId);
  for (size_t I = 0; I < SoundCount; ++I) {
    TSWFStartSound* S = ActiveSound(I);
    if (!S) {
      BE.WriteWord(0);
      continue;
    }
    BE.WriteWord(S->SoundId);
    S->WriteSoundInfo(BE);
  }
}

// Each active sound becomes a child element named after its transition.
void TSWFDefineButtonSound::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", ButtonId);
  for (size_t I = 0; I < SoundCount; ++I) {
    TSWFStartSound* S = ActiveSound(I);
    if (!S) continue;
    TXMLNode E = Node.append_child(std::string(SoundTransitionNames[I]).c_str());
    S->WriteToXML(E, Settings);
  }
}

// ID is required here. A missing transition element leaves its slot cleared and its flag false.
void TSWFDefineButtonSound::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  ButtonId = ToWord(GetRequiredIntAttribute(Node, "ID"));
  for (size_t I = 0; I < SoundCount; ++I) {
    Sounds[I].reset();
    this->*SoundTransitionFlags[I] = false;
    TXMLNode E = Node.child(std::string(SoundTransitionNames[I]).c_str());
    if (E) GetSound(I).ReadFromXML(E, Settings);
  }
}

// The button id is reported as a referenced id rather than a defined one, together with each
// active sound's id.
void TSWFDefineButtonSound::VisitReferencedIds(const TIdVisitor& Visit) {
  Visit(ButtonId);
  for (size_t I = 0; I < SoundCount; ++I) {
    if (TSWFStartSound* S = ActiveSound(I)) Visit(S->SoundId);
  }
}

// ---------------------------------------------------------------------------
// TSWFDefineButtonCxform

TSWFDefineButtonCxform::TSWFDefineButtonCxform() { TagID = 23; }

// Copies the transform by value along with its kept width.
void TSWFDefineButtonCxform::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineButtonCxform*>(&Source);
  if (!Src) return;
  ButtonId = Src->ButtonId;
  ButtonColorTransform = Src->ButtonColorTransform;
  ColorTransformBits = Src->ColorTransformBits;
}

void TSWFDefineButtonCxform::ReadFromStream(TBitsEngine& BE) {
  ButtonId = BE.ReadWord();
  // This tag's transform is read without alpha terms.
  ButtonColorTransform.SetRecAsRead(ReadColorTransformKeepingBits(BE, false, ColorTransformBits));
}

void TSWFDefineButtonCxform::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(ButtonId);
  // Alpha is cleared before writing, because this tag's layout has no alpha terms, whatever the
  // transform holds.
  TSWFColorTransformRec C = ButtonColorTransform.GetRec();
  C.HasAlpha = false;
  WriteColorTransformKeepingBits(BE, C, ColorTransformBits);
}

void TSWFDefineButtonCxform::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  SetIntAttribute(Node, "ID", ButtonId);
  TSWFColorTransformRec C = ButtonColorTransform.GetRec();
  C.HasAlpha = false;
  WriteXMLColorTransformKeepingBits(Node, C, ColorTransformBits);
}

// The XML width is kept as for button records, and alpha is dropped to match the binary layout.
void TSWFDefineButtonCxform::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  ButtonId = ToWord(GetRequiredIntAttribute(Node, "ID"));
  TSWFColorTransformRec C = ReadXMLColorTransform(Node);
  C.HasAlpha = false;
  ButtonColorTransform.SetRecAsRead(C);
  ColorTransformBits = ReadXMLColorTransformBits(Node);
}

}  // namespace lumivox
