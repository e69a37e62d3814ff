/*
 * Implements the action records that fill an action list. Each action class reads its body from a
 * stream bounded by the record, writes it, copies itself with Assign, and maps itself to one XML
 * element. TSWFAction::WriteToStream writes the code byte and, for codes 0x80 and above, a length
 * word that is patched once the body is out. Branching actions (DefineFunction, DefineFunction2,
 * With, Try, Jump) reach their targets through marker slots. A marker records its own output
 * position and back-patches offset fields written before it, and Try markers chain so each block
 * size counts from the previous block's end. Push values move between a variant, the typed wire
 * form and XML text, and a table indexed by code builds the object for each action code.
 */
#include "swf/actions.h"

#include "swf/action_factory.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// Every string field of an action is written through this one call, so all of them go out the same
// way.
void WriteStr(TBitsEngine& BE, const std::string& S) { BE.WriteString(S, true, false); }

// BoolBit(true, 7) gives 0x80; false gives 0 whatever the bit.
uint8_t BoolBit(bool B, int Bit) { return B ? static_cast<uint8_t>(1u << Bit) : 0; }
bool HasBit(uint8_t V, int Bit) { return (V >> Bit) & 1; }

template <class T>
const T* SameClass(const TSWFAction& Source) {
  // Gives null when Source is another class, so each Assign copies its own fields only from the
  // same kind of action and keeps them otherwise.
  return dynamic_cast<const T*>(&Source);
}

// ---- "Variable" element texts
// XML parsers fold line breaks, and drop texts made only of blanks; such texts
// are written with "#$" escapes and the element is marked with "sp".

bool IsBlank(const std::string& S) { return !S.empty() && S.find_first_not_of(" \t") == std::string::npos; }

// An empty text is not blank and holds no line break, so it needs no escape and is written as an
// element without text.
bool NeedsEscape(const std::string& S) {
  return S.find_first_of("\r\n") != std::string::npos || IsBlank(S);
}

// Example: "a\nb" becomes "a#$Ab", "  " becomes "#$20#$20", and "x#$" becomes "x#$23$".
std::string EscapeText(const std::string& S) {
  bool Blank = IsBlank(S);
  std::string Out;
  Out.reserve(S.size() + 8);
  for (size_t I = 0; I < S.size(); ++I) {
    char C = S[I];
    if (C == '\n') {
      Out += "#$A";
    } else if (C == '\r') {
      Out += "#$D";
    } else if (C == '#' && I + 1 < S.size() && S[I + 1] == '$') {
      Out += "#$23";
    } else if (Blank && C == ' ') {
      Out += "#$20";
    } else if (Blank && C == '\t') {
      Out += "#$9";
    } else {
      Out += C;
    }
  }
  return Out;
}

struct TEscape {
  std::string_view Code;
  char Value;
};
// The reader takes the first code here that the text after "#$" starts with. Codes carry no
// terminator, so "#$9x" reads as a tab followed by 'x', and only upper-case "A" and "D" are codes.
constexpr TEscape Escapes[] = {{"23", '#'}, {"20", ' '}, {"9", '\t'}, {"A", '\n'}, {"D", '\r'}};

std::string UnescapeText(const std::string& S) {
  std::string Out;
  Out.reserve(S.size());
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == '#' && I + 1 < S.size() && S[I + 1] == '$') {
      std::string_view Rest(S.data() + I + 2, S.size() - I - 2);
      const TEscape* Hit = nullptr;
      for (const auto& E : Escapes) {
        if (Rest.starts_with(E.Code)) {
          Hit = &E;
          break;
        }
      }
      // An unknown code is kept literally: "#$Z" stays "#$Z".
      if (Hit) {
        Out += Hit->Value;
        I += 1 + Hit->Code.size();
        continue;
      }
    }
    Out += S[I];
  }
  return Out;
}

// Text that needs no escape is written as it is, even when it holds "#$", because only an element
// marked "sp" is unescaped on reading.
TXMLNode AddVariable(TXMLNode& Node, const std::string& Text) {
  TXMLNode V = Node.append_child("Variable");
  if (NeedsEscape(Text)) {
    SetBoolAttribute(V, "sp", true);
    SetNodeText(V, EscapeText(Text));
  } else if (!Text.empty()) {
    SetNodeText(V, Text);
  }
  return V;
}

// An element with no children counts as holding only text, so VariableText gives "" for it.
bool HoldsOnlyText(const TXMLNode& Node) {
  for (TXMLNode C : Node.children()) {
    if (C.type() != pugi::node_pcdata && C.type() != pugi::node_cdata) return false;
  }
  return true;
}

// The text of a "Variable" element; an element holding more than text gives "".
std::string VariableText(const TXMLNode& V) {
  if (!HoldsOnlyText(V)) return {};
  std::string Text = GetNodeText(V);
  return GetBoolAttribute(V, "sp", false) ? UnescapeText(Text) : Text;
}

// Empty when the slot has no marker, so XML writes an empty label for such a branch.
std::string MarkerLabel(const TSWFMarkerSlot& Slot) { return Slot.Get() ? Slot.Get()->Label : std::string(); }

template <class TMarker>
TMarker* MarkerOf(TSWFMarkerSlot& Slot) {
  if (!Slot.Get()) Slot.Own(std::make_unique<TMarker>());
  return dynamic_cast<TMarker*>(Slot.Get());
}

// A branch field: its number when static or when no marker computes it,
// else resolved through the marker.
void WriteBranchField(TBitsEngine& BE, TSWFOffsetMarker* Marker, bool Static, uint16_t Number, bool Signed) {
  // A static branch, or one without a marker that computes offsets, keeps the number read or set.
  // Otherwise the marker writes the field, either at once for a backward offset or as a
  // placeholder patched later.
  if (Static || !Marker || !Marker->ComputeOffset) {
    BE.WriteWord(Number);
    return;
  }
  Marker->WriteOffsetField(BE, Signed);
}

void WriteFieldValue(TBitsEngine& BE, int64_t Value, uint8_t Size, bool Signed) {
  // Ranges: a signed 2-byte field takes -32768..32767 and an unsigned one takes 0..65535. A 4-byte
  // field takes the 32-bit ranges. So an offset of 40000 in a signed word raises.
  int64_t Lo = 0, Hi = 0;
  if (Size == 4) {
    Lo = Signed ? std::numeric_limits<int32_t>::min() : 0;
    Hi = Signed ? std::numeric_limits<int32_t>::max() : std::numeric_limits<uint32_t>::max();
  } else {
    Lo = Signed ? -32768 : 0;
    Hi = Signed ? 32767 : 65535;
  }
  if (Value < Lo || Value > Hi) {
    throw ELumivoxError("Branch offset " + std::to_string(Value) + " does not fit its " + std::to_string(Size) +
                        "-byte field");
  }
  // Any size other than 4 writes a word.
  if (Size == 4) {
    BE.WriteDWord(static_cast<uint32_t>(Value));
  } else {
    BE.WriteWord(static_cast<uint16_t>(Value));
  }
}

// Records the output position of a branch's code byte and writes the record.
template <class T>
void WriteBranchRecord(T& Action, TBitsEngine& BE) {
  // Pending bits are flushed so the recorded position is the byte that receives the code. The base
  // WriteToStream is called by its qualified name because the caller is the overriding
  // WriteToStream, and a virtual call would recurse.
  BE.FlushBits(true);
  Action.WritePosition = static_cast<int64_t>(BE.Position());
  Action.TSWFAction::WriteToStream(BE);
}

// ---- Push value conversions

// Whether the value goes into a Push integer field unchanged.
bool FitsPushInteger(const TPushVariant& V) {
  // Examples: the integer 3000000000 does not fit, the float 2.6 rounds to 3 and fits, a NaN fails
  // the finiteness test, and an empty string fits. A bool, or a variant holding none of these,
  // fits.
  double D = 0;
  if (auto* I = std::get_if<int64_t>(&V)) {
    return *I >= std::numeric_limits<int32_t>::min() && *I <= std::numeric_limits<int32_t>::max();
  } else if (auto* F = std::get_if<float>(&V)) {
    D = std::nearbyint(*F);
  } else if (auto* Dbl = std::get_if<double>(&V)) {
    D = std::nearbyint(*Dbl);
  } else if (auto* S = std::get_if<std::string>(&V)) {
    if (S->empty()) return true;
    try {
      D = static_cast<double>(XMLTextToInt(*S));
    } catch (const EConvertError&) {
      D = XMLTextToFloat(*S);
    }
    D = std::nearbyint(D);
  } else {
    return true;
  }
  return std::isfinite(D) && D >= std::numeric_limits<int32_t>::min() && D <= std::numeric_limits<int32_t>::max();
}

// Floats round with nearbyint under the current rounding mode, a bool gives 1 or 0, and an empty
// string gives 0.
int64_t VariantToInt(const TPushVariant& V) {
  if (auto* I = std::get_if<int64_t>(&V)) return *I;
  if (auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  if (auto* F = std::get_if<float>(&V)) return static_cast<int64_t>(std::nearbyint(*F));
  if (auto* D = std::get_if<double>(&V)) return static_cast<int64_t>(std::nearbyint(*D));
  if (auto* S = std::get_if<std::string>(&V)) return S->empty() ? 0 : XMLTextToInt(*S);
  return 0;
}

double VariantToDouble(const TPushVariant& V) {
  if (auto* F = std::get_if<float>(&V)) return *F;
  if (auto* D = std::get_if<double>(&V)) return *D;
  if (auto* S = std::get_if<std::string>(&V)) return S->empty() ? 0 : XMLTextToFloat(*S);
  // Bools and integers go through VariantToInt, so true gives 1.0.
  return static_cast<double>(VariantToInt(V));
}

float VariantToSingle(const TPushVariant& V) {
  if (auto* F = std::get_if<float>(&V)) return *F;
  return static_cast<float>(VariantToDouble(V));
}

// A variant holding none of these kinds gives "".
std::string VariantToText(const TPushVariant& V) {
  if (auto* S = std::get_if<std::string>(&V)) return *S;
  if (auto* I = std::get_if<int64_t>(&V)) return std::to_string(*I);
  if (auto* B = std::get_if<bool>(&V)) return *B ? "true" : "false";
  if (auto* F = std::get_if<float>(&V)) return FloatToXMLText(*F);
  if (auto* D = std::get_if<double>(&V)) return FloatToXMLText(*D);
  return {};
}


// Only a conversion error means "not an integer"; any other exception from XMLTextToInt passes to
// the caller.
bool IsIntegerText(const std::string& T) {
  try {
    XMLTextToInt(T);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

// Empty text and text with a sign are not digits.
bool IsDigits(std::string_view T) {
  if (T.empty()) return false;
  for (char C : T) {
    if (C < '0' || C > '9') return false;
  }
  return true;
}

// Push types 0..9 are written by name; other codes a file may carry by number.
std::string PushTypeToName(uint8_t Code) {
  // Codes below pvDefault index the name table; pvDefault and higher codes become decimal text, so
  // 12 gives "12".
  if (Code < pvDefault) return std::string(PushValueTypeNames[Code]);
  return std::to_string(Code);
}

int NameToPushType(const std::string& Name) {
  // Only the first ten characters are compared with the names.
  std::string_view Head(Name.data(), std::min<size_t>(Name.size(), 10));
  int Index = IndexOfName(Head, PushValueTypeNames);
  if (Index >= 0) return Index;
  if (IsDigits(Head)) {
    int V = 0;
    std::from_chars(Head.data(), Head.data() + Head.size(), V);
    // Adding 256 sets a numeric code apart from a name's index, so "200" gives 456 and
    // PushValueFromXML keeps code 200 as it is. A number above 255 falls through to the error.
    if (V <= 255) return V + 256;  // a number names the code itself
  }
  throw EConvertError("Unknown push value type \"" + Name + "\"");
}

// Derives the value and type for an untyped ("def") text.
TPushVariant DefaultTextValue(const std::string& Text) {
  // Tried in order: integer, then float, then true or false, else the text stays a string. So "12"
  // gives an integer and "1.5" a double.
  if (IsIntegerText(Text)) return XMLTextToInt(Text);
  try {
    return XMLTextToFloat(Text);
  } catch (const EConvertError&) {
  }
  if (SameText(Text, "true")) return true;
  if (SameText(Text, "false")) return false;
  return Text;
}

}  // namespace

// ---------------------------------------------------------------------------
// TSWFAction

void TSWFAction::Assign(const TSWFAction& Source) {
  // The base copies only the record length and trailing bytes; each subclass copies its own fields
  // after calling this.
  BodyLength = Source.BodyLength;
  TrailingBytes = Source.TrailingBytes;
}

// The record reader bounds the body; bytes left unread become TrailingBytes.
void TSWFAction::ReadFromStream(TBitsEngine&) {}
// The base writes no body, so an action with none writes only what WriteToStream adds.
void TSWFAction::WriteActionBody(TBitsEngine&) {}
void TSWFAction::ReadFromXML(const TXMLNode&) {}
void TSWFAction::WriteToXML(TXMLNode&) {}

void TSWFAction::WriteToStream(TBitsEngine& BE) {
  BE.FlushBits(true);
  BE.WriteByte(ActionCode);
  // Codes below 0x80 are a single byte with no length field.
  if (ActionCode < 0x80) return;
  TStream& S = BE.BitsStream();
  uint64_t LengthAt = S.GetPosition();
  // A zero placeholder holds the length word until the body size is known.
  BE.WriteWord(0);
  WriteActionBody(BE);
  BE.FlushBits(true);
  // Trailing bytes kept from reading are written after the body and counted in its length.
  if (!TrailingBytes.empty()) BE.WriteBuffer(TrailingBytes.data(), static_cast<int64_t>(TrailingBytes.size()));
  uint64_t End = S.GetPosition();
  // Example: length word at p, 5 body bytes, so End = p + 7 and Length = 7 - 2 = 5.
  uint64_t Length = End - LengthAt - 2;
  if (Length > 0xFFFF) {
    throw ELumivoxError("Action " + ActionCodeToName(ActionCode, false) + " body of " + std::to_string(Length) +
                        " bytes exceeds 65535");
  }
  BodyLength = static_cast<uint16_t>(Length);
  // Seek back to patch the length, then return to the end so the next action follows this one.
  S.SetPosition(LengthAt);
  BE.WriteWord(BodyLength);
  S.SetPosition(End);
}

std::string TSWFAction::XMLElementName() const {
  // Markers (code 0xFF) become "Offset" elements, the elements that branches link to by label.
  if (ActionCode == 0xFF) return "Offset";
  return ActionCodeToName(ActionCode, false);
}

TXMLNode TSWFAction::WriteXMLElement(TXMLNode& Parent) {
  TXMLNode E = Parent.append_child(XMLElementName().c_str());
  WriteToXML(E);
  // Trailing bytes go out as a hex attribute, which ReadXMLElement restores after the class's own
  // fields.
  if (!TrailingBytes.empty()) SetAttribute(E, "TrailingData", BytesToHex(TrailingBytes.data(), TrailingBytes.size()));
  return E;
}

void TSWFAction::ReadXMLElement(const TXMLNode& Node) {
  ReadFromXML(Node);
  if (auto T = Node.attribute("TrailingData")) TrailingBytes = HexToBytes(T.value());
}

// ---------------------------------------------------------------------------
// Markers

TSWFMarkerSlot::~TSWFMarkerSlot() {
  // Unreferring first means that when the owned marker is destroyed along with this slot, its
  // destructor no longer finds this slot among its referrers.
  Unrefer();
  if (Owned) Owned->OwnerSlot = nullptr;
}

void TSWFMarkerSlot::Refer(TSWFOffsetMarker* Marker) {
  // Referring again to the same marker changes nothing, so a slot appears in a marker's referrers
  // at most once.
  if (Marker == Ptr) return;
  Unrefer();
  Ptr = Marker;
  // The slot now refers on purpose, or to nothing, so it no longer counts as having lost its
  // marker.
  WasDetached = false;
  if (Ptr) Ptr->Referrers.push_back(this);
}

void TSWFMarkerSlot::Unrefer() {
  if (!Ptr) return;
  auto& R = Ptr->Referrers;
  // The newest reference is the likeliest to go first.
  for (size_t I = R.size(); I-- > 0;) {
    if (R[I] == this) {
      R.erase(R.begin() + static_cast<std::ptrdiff_t>(I));
      break;
    }
  }
  Ptr = nullptr;
}

void TSWFMarkerSlot::Set(TSWFOffsetMarker* Marker) {
  // The new reference is taken before any owned marker is dropped, so the freed marker no longer
  // lists this slot. The owned marker is kept when it is the one being set.
  Refer(Marker);
  if (Owned && Owned.get() != Marker) Owned.reset();
}

void TSWFMarkerSlot::Own(std::unique_ptr<TSWFOffsetMarker> Marker) {
  // Any earlier owned marker is unreferred, then freed by the assignment; the new one learns which
  // slot owns it.
  Refer(Marker.get());
  Owned = std::move(Marker);
  if (Ptr) Ptr->OwnerSlot = this;
}

std::unique_ptr<TSWFOffsetMarker> TSWFMarkerSlot::Release() {
  // The slot hands over ownership but keeps referring to the marker, so the branch keeps its
  // target while a list takes the marker to place it.
  if (Owned) Owned->OwnerSlot = nullptr;
  return std::move(Owned);
}

TSWFOffsetMarker::TSWFOffsetMarker() : TSWFAction(0xFF) {}

TSWFOffsetMarker::~TSWFOffsetMarker() {
  // Branches that still refer to this marker lose it; writing them raises.
  for (TSWFMarkerSlot* Slot : Referrers) {
    Slot->Ptr = nullptr;
    // WasDetached tells a branch whose marker was destroyed apart from one that never had a
    // marker.
    Slot->WasDetached = true;
  }
}

// Referrers, Written and the pending fields are not copied, so a copy starts with no referring
// branches and no write-pass state.
void TSWFOffsetMarker::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  auto* Src = SameClass<TSWFOffsetMarker>(Source);
  if (!Src) return;
  Placed = Src->Placed;
  JumpBack = Src->JumpBack;
  ComputeOffset = Src->ComputeOffset;
  Label = Src->Label;
  FieldPosition = Src->FieldPosition;
  OffsetSize = Src->OffsetSize;
  Position = Src->Position;
}

void TSWFOffsetMarker::ResetWriteState() {
  // Cleared before a new write pass, so positions from an earlier pass are not taken as already
  // written.
  Written = false;
  Pending.clear();
}

void TSWFOffsetMarker::WriteOffsetField(TBitsEngine& BE, bool Signed) {
  BE.FlushBits(true);
  FieldPosition = static_cast<int64_t>(BE.Position());
  if (Written) {
    // The marker lies before the field: a backward offset.
    if (!Signed) throw ELumivoxError("The end marker \"" + Label + "\" lies before its action");
    // The offset counts from the end of the field. Example: marker at 100 and field at 120 with
    // size 2 give 100 - 122 = -22.
    WriteFieldValue(BE, Position - (FieldPosition + OffsetSize), OffsetSize, true);
    return;
  }
  // The marker comes later: its field is remembered and filled with a zero placeholder until
  // PatchPendingFields knows the distance.
  Pending.push_back({FieldPosition, OffsetSize, Signed});
  WriteFieldValue(BE, 0, OffsetSize, false);
}

void TSWFOffsetMarker::WriteActionBody(TBitsEngine& BE) {
  // A marker writes no body bytes of its own. It records the current output position and then
  // fills every field that was waiting for it.
  Placed = true;
  BE.FlushBits(true);
  Position = static_cast<int64_t>(BE.Position());
  Written = true;
  PatchPendingFields(BE);
}

void TSWFOffsetMarker::PatchPendingFields(TBitsEngine& BE) {
  if (Pending.empty()) return;
  BE.FlushBits(true);
  TStream& S = BE.BitsStream();
  uint64_t Back = S.GetPosition();
  for (const auto& F : Pending) {
    S.SetPosition(static_cast<uint64_t>(F.FieldPosition));
    // Each waiting field gets the distance from its CountBase to this marker, checked against the
    // field's size and signedness.
    WriteFieldValue(BE, Position - CountBase(F), F.OffsetSize, F.Signed);
  }
  Pending.clear();
  // The stream returns to where writing had reached, so the following actions are not written over
  // patched fields.
  S.SetPosition(Back);
}

void TSWFOffsetMarker::ReadFromXML(const TXMLNode& Node) { Label = GetAttributeText(Node, "Label"); }
void TSWFOffsetMarker::WriteToXML(TXMLNode& Node) { SetAttribute(Node, "Label", Label); }

int64_t TSWFTryOffsetMarker::CountBase(const TPendingField&) const {
  // A block size counts from the end of the previous block once that marker is written, else from
  // the end of the Try record. Example: record ending at 200, try end at 260, catch end at 300
  // give sizes 60 and 40.
  if (PrevMarker && PrevMarker->WrittenInThisPass()) return PrevMarker->Position;
  return BlockStart;
}

void TSWFTryOffsetMarker::ResetWriteState() {
  TSWFOffsetMarker::ResetWriteState();
  // Also forgets any marker that was waiting on this one during an earlier pass.
  Waiting = nullptr;
}

void TSWFTryOffsetMarker::WriteActionBody(TBitsEngine& BE) {
  if (PrevMarker && !PrevMarker->WrittenInThisPass() && PrevMarker->HasPendingFields()) {
    // The preceding block's end comes later at the same place or after it:
    // this size is known only once that marker is written.
    Placed = true;
    BE.FlushBits(true);
    Position = static_cast<int64_t>(BE.Position());
    MarkWritten();
    // This marker's fields stay pending; the previous marker patches them right after its own once
    // its position is known.
    PrevMarker->Waiting = this;
    return;
  }
  TSWFOffsetMarker::WriteActionBody(BE);
  // Now that this marker's position is set, the next block's marker that waited on it can compute
  // its sizes.
  if (Waiting) {
    Waiting->PatchPendingFields(BE);
    Waiting = nullptr;
  }
}

// ---------------------------------------------------------------------------
// Simple bodies

void TSWFActionGotoFrame::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionGotoFrame>(Source)) Frame = Src->Frame;
}
void TSWFActionGotoFrame::ReadFromStream(TBitsEngine& BE) { Frame = BE.ReadWord(); }
void TSWFActionGotoFrame::WriteActionBody(TBitsEngine& BE) { BE.WriteWord(Frame); }
void TSWFActionGotoFrame::ReadFromXML(const TXMLNode& Node) {
  // The attribute is required, and values beyond 16 bits are truncated by the cast: 70000 becomes
  // 4464.
  Frame = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Frame"));
}
void TSWFActionGotoFrame::WriteToXML(TXMLNode& Node) { SetIntAttribute(Node, "Frame", Frame); }

void TSWFActionGetUrl::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionGetUrl>(Source)) {
    Target = Src->Target;
    URL = Src->URL;
  }
}
void TSWFActionGetUrl::ReadFromStream(TBitsEngine& BE) {
  // The URL comes before the target, and WriteActionBody keeps the same order.
  URL = BE.ReadNullTerminatedString();
  Target = BE.ReadNullTerminatedString();
}
// The URL is held as the bytes that were read, like every other string;
// converting it again on writing would encode it twice.
void TSWFActionGetUrl::WriteActionBody(TBitsEngine& BE) {
  WriteStr(BE, URL);
  WriteStr(BE, Target);
}
void TSWFActionGetUrl::ReadFromXML(const TXMLNode& Node) {
  URL = GetAttributeText(Node, "URL");
  Target = GetAttributeText(Node, "Target");
}
void TSWFActionGetUrl::WriteToXML(TXMLNode& Node) {
  SetAttribute(Node, "URL", URL);
  SetAttribute(Node, "Target", Target);
}

void TSWFActionStoreRegister::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionStoreRegister>(Source)) RegisterNumber = Src->RegisterNumber;
}
void TSWFActionStoreRegister::ReadFromStream(TBitsEngine& BE) { RegisterNumber = BE.ReadByte(); }
void TSWFActionStoreRegister::WriteActionBody(TBitsEngine& BE) { BE.WriteByte(RegisterNumber); }
void TSWFActionStoreRegister::ReadFromXML(const TXMLNode& Node) {
  RegisterNumber = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "RegisterNumber"));
}
void TSWFActionStoreRegister::WriteToXML(TXMLNode& Node) { SetIntAttribute(Node, "RegisterNumber", RegisterNumber); }

void TSWFActionConstantPool::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionConstantPool>(Source)) Constants = Src->Constants;
}
void TSWFActionConstantPool::ReadFromStream(TBitsEngine& BE) {
  uint16_t Count = BE.ReadWord();
  // Each constant takes at least its end byte.
  if (Count > BE.Remaining()) throw ESWFReadError("ConstantPool count " + std::to_string(Count) + " exceeds its body");
  // The count is checked before anything is reserved, so a bad count cannot cause a large
  // allocation.
  Constants.clear();
  Constants.reserve(Count);
  for (uint16_t I = 0; I < Count; ++I) Constants.push_back(BE.ReadNullTerminatedString());
}
void TSWFActionConstantPool::WriteActionBody(TBitsEngine& BE) {
  // More constants than the count word holds raises rather than writing a count that disagrees
  // with the strings.
  if (Constants.size() > 0xFFFF) throw ELumivoxError("ConstantPool holds more than 65535 constants");
  BE.WriteWord(static_cast<uint16_t>(Constants.size()));
  for (const auto& C : Constants) WriteStr(BE, C);
}
void TSWFActionConstantPool::ReadFromXML(const TXMLNode& Node) {
  Constants.clear();
  for (TXMLNode C : Node.children()) {
    // Only element children count; text and comments between them are skipped.
    if (C.type() == pugi::node_element) Constants.push_back(VariableText(C));
  }
}
void TSWFActionConstantPool::WriteToXML(TXMLNode& Node) {
  for (const auto& C : Constants) AddVariable(Node, C);
}

void TSWFActionWaitForFrame::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionWaitForFrame>(Source)) {
    Frame = Src->Frame;
    SkipCount = Src->SkipCount;
  }
}
void TSWFActionWaitForFrame::ReadFromStream(TBitsEngine& BE) {
  Frame = BE.ReadWord();
  SkipCount = BE.ReadByte();
}
void TSWFActionWaitForFrame::WriteActionBody(TBitsEngine& BE) {
  BE.WriteWord(Frame);
  BE.WriteByte(SkipCount);
}
void TSWFActionWaitForFrame::ReadFromXML(const TXMLNode& Node) {
  Frame = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "Frame"));
  SkipCount = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "SkipCount"));
}
void TSWFActionWaitForFrame::WriteToXML(TXMLNode& Node) {
  SetIntAttribute(Node, "Frame", Frame);
  SetIntAttribute(Node, "SkipCount", SkipCount);
}

void TSWFActionSetTarget::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionSetTarget>(Source)) TargetName = Src->TargetName;
}
void TSWFActionSetTarget::ReadFromStream(TBitsEngine& BE) { TargetName = BE.ReadNullTerminatedString(); }
void TSWFActionSetTarget::WriteActionBody(TBitsEngine& BE) { WriteStr(BE, TargetName); }
void TSWFActionSetTarget::ReadFromXML(const TXMLNode& Node) { TargetName = GetAttributeText(Node, "TargetName"); }
void TSWFActionSetTarget::WriteToXML(TXMLNode& Node) { SetAttribute(Node, "TargetName", TargetName); }

void TSWFActionGoToLabel::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionGoToLabel>(Source)) Label = Src->Label;
}
void TSWFActionGoToLabel::ReadFromStream(TBitsEngine& BE) { Label = BE.ReadNullTerminatedString(); }
void TSWFActionGoToLabel::WriteActionBody(TBitsEngine& BE) { WriteStr(BE, Label); }
void TSWFActionGoToLabel::ReadFromXML(const TXMLNode& Node) { Label = GetAttributeText(Node, "Label"); }
void TSWFActionGoToLabel::WriteToXML(TXMLNode& Node) { SetAttribute(Node, "Label", Label); }

void TSWFActionWaitForFrame2::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionWaitForFrame2>(Source)) {
    HasSkipCount = Src->HasSkipCount;
    SkipCount = Src->SkipCount;
  }
}
void TSWFActionWaitForFrame2::ReadFromStream(TBitsEngine& BE) {
  // An empty body means no skip count, and that is kept so the action is written back without the
  // byte.
  HasSkipCount = BE.Remaining() > 0;
  if (HasSkipCount) SkipCount = BE.ReadByte();
}
void TSWFActionWaitForFrame2::WriteActionBody(TBitsEngine& BE) {
  if (HasSkipCount) BE.WriteByte(SkipCount);
}
void TSWFActionWaitForFrame2::ReadFromXML(const TXMLNode& Node) {
  HasSkipCount = HasAttribute(Node, "SkipCount");
  // When the attribute is absent, the skip count is 0 and HasSkipCount is false.
  SkipCount = static_cast<uint8_t>(GetIntAttribute(Node, "SkipCount", 0));
}
void TSWFActionWaitForFrame2::WriteToXML(TXMLNode& Node) {
  if (HasSkipCount) SetIntAttribute(Node, "SkipCount", SkipCount);
}

// ---------------------------------------------------------------------------
// Functions, With, Try, Jump

TSWFOffsetMarker* TSWFActionDefineFunction::GetBodyEndMarker() { return MarkerOf<TSWFOffsetMarker>(BodyEndMarker); }

// The marker slot is not copied: re-linking copied branches to copied markers is left to
// CopyActionList.
void TSWFActionDefineFunction::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  auto* Src = SameClass<TSWFActionDefineFunction>(Source);
  if (!Src) return;
  CodeSize = Src->CodeSize;
  FunctionName = Src->FunctionName;
  Params = Src->Params;
  StaticCodeSize = Src->StaticCodeSize;
  WritePosition = Src->WritePosition;
}

void TSWFActionDefineFunction::ReadFromStream(TBitsEngine& BE) {
  FunctionName = BE.ReadNullTerminatedString();
  uint16_t Count = BE.ReadWord();
  // Each parameter takes at least its end byte, so a larger count cannot fit in the body.
  if (Count > BE.Remaining()) throw ESWFReadError("DefineFunction parameter count exceeds its body");
  Params.clear();
  Params.reserve(Count);
  for (uint16_t I = 0; I < Count; ++I) Params.push_back(BE.ReadNullTerminatedString());
  SetCodeSize(BE.ReadWord());
}

void TSWFActionDefineFunction::WriteActionBody(TBitsEngine& BE) {
  WriteStr(BE, FunctionName);
  if (Params.size() > 0xFFFF) throw ELumivoxError("DefineFunction has more than 65535 parameters");
  BE.WriteWord(static_cast<uint16_t>(Params.size()));
  for (const auto& P : Params) WriteStr(BE, P);
  // The code size is an unsigned field, so a body end marker that lies before this action raises.
  WriteBranchField(BE, BodyEndMarker.Get(), StaticCodeSize, CodeSize, false);
}

// Records WritePosition, then writes the record through the base.
void TSWFActionDefineFunction::WriteToStream(TBitsEngine& BE) { WriteBranchRecord(*this, BE); }

void TSWFActionDefineFunction::ReadFromXML(const TXMLNode& Node) {
  FunctionName = GetAttributeText(Node, "Name");
  // Creates the body end marker if needed, so the list can later link it to the "Offset" element
  // with this label.
  GetBodyEndMarker()->Label = GetAttributeText(Node, "Label");
  Params.clear();
  for (TXMLNode C : Node.children()) {
    if (C.type() == pugi::node_element) Params.push_back(VariableText(C));
  }
}

void TSWFActionDefineFunction::WriteToXML(TXMLNode& Node) {
  SetAttribute(Node, "Name", FunctionName);
  SetAttribute(Node, "Label", MarkerLabel(BodyEndMarker));
  for (const auto& P : Params) AddVariable(Node, P);
}

TSWFOffsetMarker* TSWFActionDefineFunction2::GetBodyEndMarker() { return MarkerOf<TSWFOffsetMarker>(BodyEndMarker); }

size_t TSWFActionDefineFunction2::AddParam(const std::string& Name, uint8_t Register) {
  Params.push_back({Name, Register});
  // Returns the new parameter's index.
  return Params.size() - 1;
}

void TSWFActionDefineFunction2::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  auto* Src = SameClass<TSWFActionDefineFunction2>(Source);
  if (!Src) return;
  CodeSize = Src->CodeSize;
  FunctionName = Src->FunctionName;
  Params = Src->Params;
  PreloadArguments = Src->PreloadArguments;
  PreloadGlobal = Src->PreloadGlobal;
  PreloadParent = Src->PreloadParent;
  PreloadRoot = Src->PreloadRoot;
  PreloadSuper = Src->PreloadSuper;
  PreloadThis = Src->PreloadThis;
  RegisterCount = Src->RegisterCount;
  StaticCodeSize = Src->StaticCodeSize;
  SuppressArguments = Src->SuppressArguments;
  SuppressSuper = Src->SuppressSuper;
  SuppressThis = Src->SuppressThis;
  WritePosition = Src->WritePosition;
}

void TSWFActionDefineFunction2::ReadFromStream(TBitsEngine& BE) {
  FunctionName = BE.ReadNullTerminatedString();
  uint16_t Count = BE.ReadWord();
  RegisterCount = BE.ReadByte();
  uint8_t F = BE.ReadByte();
  PreloadParent = HasBit(F, 7);
  PreloadRoot = HasBit(F, 6);
  SuppressSuper = HasBit(F, 5);
  PreloadSuper = HasBit(F, 4);
  SuppressArguments = HasBit(F, 3);
  PreloadArguments = HasBit(F, 2);
  SuppressThis = HasBit(F, 1);
  PreloadThis = HasBit(F, 0);
  // Only bit 0 of the third flag byte is kept; its other bits are dropped.
  PreloadGlobal = HasBit(BE.ReadByte(), 0);
  // Each parameter takes a register byte and an end byte at least.
  if (Count > BE.Remaining() / 2) throw ESWFReadError("DefineFunction2 parameter count exceeds its body");
  Params.clear();
  Params.reserve(Count);
  for (uint16_t I = 0; I < Count; ++I) {
    TSWFFunctionParam P;
    P.Register = BE.ReadByte();
    P.Name = BE.ReadNullTerminatedString();
    Params.push_back(std::move(P));
  }
  SetCodeSize(BE.ReadWord());
}

void TSWFActionDefineFunction2::WriteActionBody(TBitsEngine& BE) {
  WriteStr(BE, FunctionName);
  if (Params.size() > 0xFFFF) throw ELumivoxError("DefineFunction2 has more than 65535 parameters");
  BE.WriteWord(static_cast<uint16_t>(Params.size()));
  BE.WriteByte(RegisterCount);
  // The bit layout mirrors ReadFromStream, so flags read from a file are written back in the same
  // places.
  BE.WriteByte(BoolBit(PreloadParent, 7) | BoolBit(PreloadRoot, 6) | BoolBit(SuppressSuper, 5) |
               BoolBit(PreloadSuper, 4) | BoolBit(SuppressArguments, 3) | BoolBit(PreloadArguments, 2) |
               BoolBit(SuppressThis, 1) | BoolBit(PreloadThis, 0));
  BE.WriteByte(BoolBit(PreloadGlobal, 0));
  for (const auto& P : Params) {
    BE.WriteByte(P.Register);
    WriteStr(BE, P.Name);
  }
  WriteBranchField(BE, BodyEndMarker.Get(), StaticCodeSize, CodeSize, false);
}

void TSWFActionDefineFunction2::WriteToStream(TBitsEngine& BE) { WriteBranchRecord(*this, BE); }

namespace {
struct TFunction2Flag {
  const char* Name;
  bool TSWFActionDefineFunction2::*Field;
};
// One table drives both XML directions, so names match. An absent attribute reads as false, and
// only true flags are written.
constexpr TFunction2Flag Function2Flags[] = {
    {"PreloadParent", &TSWFActionDefineFunction2::PreloadParent},
    {"PreloadRoot", &TSWFActionDefineFunction2::PreloadRoot},
    {"SuppressSuper", &TSWFActionDefineFunction2::SuppressSuper},
    {"PreloadSuper", &TSWFActionDefineFunction2::PreloadSuper},
    {"SuppressArguments", &TSWFActionDefineFunction2::SuppressArguments},
    {"PreloadArguments", &TSWFActionDefineFunction2::PreloadArguments},
    {"SuppressThis", &TSWFActionDefineFunction2::SuppressThis},
    {"PreloadThis", &TSWFActionDefineFunction2::PreloadThis},
    {"PreloadGlobal", &TSWFActionDefineFunction2::PreloadGlobal},
};
}  // namespace

void TSWFActionDefineFunction2::ReadFromXML(const TXMLNode& Node) {
  FunctionName = GetAttributeText(Node, "Name");
  RegisterCount = static_cast<uint8_t>(GetRequiredIntAttribute(Node, "RegisterCount"));
  GetBodyEndMarker()->Label = GetAttributeText(Node, "Label");
  for (const auto& F : Function2Flags) this->*F.Field = GetBoolAttribute(Node, F.Name, false);
  Params.clear();
  for (TXMLNode C : Node.children()) {
    if (C.type() != pugi::node_element) continue;
    // A parameter element without a Register attribute gets register 0.
    Params.push_back({VariableText(C), static_cast<uint8_t>(GetIntAttribute(C, "Register", 0))});
  }
}

void TSWFActionDefineFunction2::WriteToXML(TXMLNode& Node) {
  SetAttribute(Node, "Name", FunctionName);
  SetIntAttribute(Node, "RegisterCount", RegisterCount);
  SetAttribute(Node, "Label", MarkerLabel(BodyEndMarker));
  for (const auto& F : Function2Flags) {
    if (this->*F.Field) SetBoolAttribute(Node, F.Name, true);
  }
  for (const auto& P : Params) {
    TXMLNode V = AddVariable(Node, P.Name);
    SetIntAttribute(V, "Register", P.Register);
  }
}

// Try blocks use Try markers, so their sizes count from the previous block's end through
// CountBase.
TSWFTryOffsetMarker* TSWFActionTry::GetTryEndMarker() { return MarkerOf<TSWFTryOffsetMarker>(TryEndMarker); }
TSWFTryOffsetMarker* TSWFActionTry::GetCatchEndMarker() { return MarkerOf<TSWFTryOffsetMarker>(CatchEndMarker); }
TSWFTryOffsetMarker* TSWFActionTry::GetFinallyEndMarker() { return MarkerOf<TSWFTryOffsetMarker>(FinallyEndMarker); }

void TSWFActionTry::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  auto* Src = SameClass<TSWFActionTry>(Source);
  if (!Src) return;
  CatchBlockFlag = Src->CatchBlockFlag;
  CatchInRegisterFlag = Src->CatchInRegisterFlag;
  CatchName = Src->CatchName;
  CatchRegister = Src->CatchRegister;
  CatchSize = Src->CatchSize;
  FinallyBlockFlag = Src->FinallyBlockFlag;
  FinallySize = Src->FinallySize;
  StaticSizes = Src->StaticSizes;
  TrySize = Src->TrySize;
  WritePosition = Src->WritePosition;
}

void TSWFActionTry::ReadFromStream(TBitsEngine& BE) {
  uint8_t F = BE.ReadByte();
  CatchInRegisterFlag = HasBit(F, 2);
  FinallyBlockFlag = HasBit(F, 1);
  CatchBlockFlag = HasBit(F, 0);
  SetTrySize(BE.ReadWord());
  SetCatchSize(BE.ReadWord());
  SetFinallySize(BE.ReadWord());
  // Either a register byte or a name string follows the sizes, chosen by bit 2 of the flags.
  if (CatchInRegisterFlag) {
    CatchRegister = BE.ReadByte();
  } else {
    CatchName = BE.ReadNullTerminatedString();
  }
}

void TSWFActionTry::WriteActionBody(TBitsEngine& BE) {
  BE.WriteByte(BoolBit(CatchInRegisterFlag, 2) | BoolBit(FinallyBlockFlag, 1) | BoolBit(CatchBlockFlag, 0));
  // A marker of another class casts to null, and the field then falls back to the stored size.
  auto* TryM = dynamic_cast<TSWFTryOffsetMarker*>(TryEndMarker.Get());
  auto* CatchM = CatchBlockFlag ? dynamic_cast<TSWFTryOffsetMarker*>(CatchEndMarker.Get()) : nullptr;
  auto* FinallyM = FinallyBlockFlag ? dynamic_cast<TSWFTryOffsetMarker*>(FinallyEndMarker.Get()) : nullptr;
  // Markers are chained before any field is written: the catch size counts from the try end, and
  // the finally size from the catch end, or from the try end when there is no catch block.
  if (CatchM) CatchM->PrevMarker = TryM;
  if (FinallyM) FinallyM->PrevMarker = CatchBlockFlag ? CatchM : TryM;
  WriteBranchField(BE, TryM, StaticSizes, TrySize, false);
  // The size of an absent block goes out as 0 unless static sizes keep the numbers read.
  if (StaticSizes || CatchBlockFlag) {
    WriteBranchField(BE, CatchM, StaticSizes, CatchSize, false);
  } else {
    BE.WriteWord(0);
  }
  if (StaticSizes || FinallyBlockFlag) {
    WriteBranchField(BE, FinallyM, StaticSizes, FinallySize, false);
  } else {
    BE.WriteWord(0);
  }
  if (CatchInRegisterFlag) {
    BE.WriteByte(CatchRegister);
  } else {
    WriteStr(BE, CatchName);
  }
}

void TSWFActionTry::WriteToStream(TBitsEngine& BE) {
  WriteBranchRecord(*this, BE);
  // Block sizes count from the end of this record.
  int64_t End = static_cast<int64_t>(BE.Position());
  // BlockStart is set only after the record is out, since forward fields are placeholders that are
  // patched later, when the markers are written.
  for (TSWFMarkerSlot* Slot : {&TryEndMarker, &CatchEndMarker, &FinallyEndMarker}) {
    if (auto* M = dynamic_cast<TSWFTryOffsetMarker*>(Slot->Get())) M->BlockStart = End;
  }
}

void TSWFActionTry::ReadFromXML(const TXMLNode& Node) {
  std::string Catch = GetAttributeText(Node, "Catch");
  // An integer text selects a register: "3" gives register 3, while "e" gives a catch name.
  CatchInRegisterFlag = IsIntegerText(Catch);
  if (CatchInRegisterFlag) {
    CatchRegister = static_cast<uint8_t>(XMLTextToInt(Catch));
  } else {
    CatchName = Catch;
  }
  GetTryEndMarker()->Label = GetAttributeText(Node, "TryLabel");
  // The catch and finally blocks exist only when their label attributes are present.
  CatchBlockFlag = HasAttribute(Node, "CatchLabel");
  if (CatchBlockFlag) GetCatchEndMarker()->Label = GetAttributeText(Node, "CatchLabel");
  FinallyBlockFlag = HasAttribute(Node, "FinallyLabel");
  if (FinallyBlockFlag) GetFinallyEndMarker()->Label = GetAttributeText(Node, "FinallyLabel");
}

void TSWFActionTry::WriteToXML(TXMLNode& Node) {
  SetAttribute(Node, "Catch", CatchInRegisterFlag ? std::to_string(CatchRegister) : CatchName);
  SetAttribute(Node, "TryLabel", MarkerLabel(TryEndMarker));
  if (CatchBlockFlag) SetAttribute(Node, "CatchLabel", MarkerLabel(CatchEndMarker));
  if (FinallyBlockFlag) SetAttribute(Node, "FinallyLabel", MarkerLabel(FinallyEndMarker));
}

TSWFOffsetMarker* TSWFActionWith::GetBlockEndMarker() { return MarkerOf<TSWFOffsetMarker>(BlockEndMarker); }

void TSWFActionWith::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionWith>(Source)) {
    Size = Src->Size;
    StaticSize = Src->StaticSize;
    WritePosition = Src->WritePosition;
  }
}
void TSWFActionWith::ReadFromStream(TBitsEngine& BE) { SetSize(BE.ReadWord()); }
void TSWFActionWith::WriteActionBody(TBitsEngine& BE) {
  WriteBranchField(BE, BlockEndMarker.Get(), StaticSize, Size, false);
}
void TSWFActionWith::WriteToStream(TBitsEngine& BE) { WriteBranchRecord(*this, BE); }
void TSWFActionWith::ReadFromXML(const TXMLNode& Node) {
  GetBlockEndMarker()->Label = GetAttributeText(Node, "Label");
}
void TSWFActionWith::WriteToXML(TXMLNode& Node) { SetAttribute(Node, "Label", MarkerLabel(BlockEndMarker)); }

TSWFOffsetMarker* TSWFActionJump::GetTargetMarker() { return MarkerOf<TSWFOffsetMarker>(TargetMarker); }

void TSWFActionJump::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionJump>(Source)) {
    BranchOffset = Src->BranchOffset;
    StaticOffset = Src->StaticOffset;
    WritePosition = Src->WritePosition;
  }
}
// The offset word is signed: 0xFFF6 gives -10.
void TSWFActionJump::ReadFromStream(TBitsEngine& BE) { SetBranchOffset(static_cast<int16_t>(BE.ReadWord())); }
void TSWFActionJump::WriteActionBody(TBitsEngine& BE) {
  WriteBranchField(BE, TargetMarker.Get(), StaticOffset, static_cast<uint16_t>(BranchOffset), true);
}
void TSWFActionJump::WriteToStream(TBitsEngine& BE) { WriteBranchRecord(*this, BE); }
void TSWFActionJump::ReadFromXML(const TXMLNode& Node) {
  std::string Label = GetAttributeText(Node, "Label");
  // An empty label creates no marker, so the jump keeps writing its stored offset.
  if (!Label.empty()) GetTargetMarker()->Label = Label;
}
void TSWFActionJump::WriteToXML(TXMLNode& Node) { SetAttribute(Node, "Label", MarkerLabel(TargetMarker)); }

// ---------------------------------------------------------------------------
// GetURL2, GotoFrame2

namespace {
struct TMethodName {
  uint8_t Method;
  const char* Name;
};
// Method 0 is named "", so an absent or empty Method attribute gives 0.
constexpr TMethodName MethodNames[] = {{0, ""}, {1, "GET"}, {2, "POST"}};
}  // namespace

void TSWFActionGetURL2::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionGetURL2>(Source)) {
    LoadTargetFlag = Src->LoadTargetFlag;
    LoadVariablesFlag = Src->LoadVariablesFlag;
    SendVarsMethod = Src->SendVarsMethod;
  }
}
void TSWFActionGetURL2::ReadFromStream(TBitsEngine& BE) {
  uint8_t F = BE.ReadByte();
  LoadVariablesFlag = HasBit(F, 7);
  LoadTargetFlag = HasBit(F, 6);
  // Only the low two bits hold the method; bits 2 to 5 are dropped on reading.
  SendVarsMethod = F & 3;
}
void TSWFActionGetURL2::WriteActionBody(TBitsEngine& BE) {
  BE.WriteByte(BoolBit(LoadVariablesFlag, 7) | BoolBit(LoadTargetFlag, 6) | (SendVarsMethod & 3));
}
// A method the names do not cover (3 in a file) is written as its number.
void TSWFActionGetURL2::ReadFromXML(const TXMLNode& Node) {
  std::string Method = GetAttributeOrDefault(Node, "Method", "");
  bool Found = false;
  // The loop does not stop at a match; the names are distinct, so at most one row applies.
  for (const auto& M : MethodNames) {
    if (SameText(Method, M.Name)) {
      SendVarsMethod = M.Method;
      Found = true;
    }
  }
  if (!Found) {
    // Only a single digit up to 3 is accepted, so "3" passes while "4" and "12" raise.
    if (!IsDigits(Method) || Method.size() > 1 || Method[0] > '3') {
      throw EConvertError("Unknown GetURL2 method \"" + Method + "\"");
    }
    SendVarsMethod = static_cast<uint8_t>(Method[0] - '0');
  }
  LoadTargetFlag = GetBoolAttribute(Node, "LoadTargetFlag", false);
  LoadVariablesFlag = GetBoolAttribute(Node, "LoadVariablesFlag", false);
}
void TSWFActionGetURL2::WriteToXML(TXMLNode& Node) {
  std::string Method = std::to_string(SendVarsMethod);
  for (const auto& M : MethodNames) {
    // Method 3 has no name and is written as "3".
    if (M.Method == SendVarsMethod) Method = M.Name;
  }
  SetAttribute(Node, "Method", Method);
  SetBoolAttribute(Node, "LoadTargetFlag", LoadTargetFlag);
  SetBoolAttribute(Node, "LoadVariablesFlag", LoadVariablesFlag);
}

void TSWFActionGotoFrame2::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionGotoFrame2>(Source)) {
    PlayFlag = Src->PlayFlag;
    SceneBias = Src->SceneBias;
    SceneBiasFlag = Src->SceneBiasFlag;
  }
}
void TSWFActionGotoFrame2::ReadFromStream(TBitsEngine& BE) {
  uint8_t F = BE.ReadByte();
  SceneBiasFlag = HasBit(F, 1);
  PlayFlag = HasBit(F, 0);
  // The scene bias word is present only when its flag bit is set.
  if (SceneBiasFlag) SceneBias = BE.ReadWord();
}
void TSWFActionGotoFrame2::WriteActionBody(TBitsEngine& BE) {
  BE.WriteByte(BoolBit(SceneBiasFlag, 1) | BoolBit(PlayFlag, 0));
  if (SceneBiasFlag) BE.WriteWord(SceneBias);
}
void TSWFActionGotoFrame2::ReadFromXML(const TXMLNode& Node) {
  PlayFlag = XMLTextToBool(GetAttributeText(Node, "PlayFlag"));
  SceneBiasFlag = HasAttribute(Node, "SceneBias");
  if (SceneBiasFlag) SceneBias = static_cast<uint16_t>(GetRequiredIntAttribute(Node, "SceneBias"));
}
void TSWFActionGotoFrame2::WriteToXML(TXMLNode& Node) {
  SetBoolAttribute(Node, "PlayFlag", PlayFlag);
  if (SceneBiasFlag) SetIntAttribute(Node, "SceneBias", SceneBias);
}

// ---------------------------------------------------------------------------
// Push

void TPushValueInfo::SetValue(const TPushVariant& V) {
  IsValid = true;
  Value = V;
  switch (V.index()) {
    // The case numbers follow the order of the kinds in TPushVariant.
    case 0: ValueType = pvUndefined; return;
    case 1:
      ValueType = pvNull;
      // A null value is held as an empty string.
      Value = std::string();
      return;
    case 2: ValueType = pvBoolean; return;
    // Integers outside the 32-bit range are typed as double.
    case 3: ValueType = FitsPushInteger(V) ? pvInteger : pvDouble; return;
    case 4: ValueType = pvFloat; return;
    case 5: ValueType = pvDouble; return;
    default: break;
  }
  const auto& S = std::get<std::string>(V);
  constexpr size_t Prefix = 9;  // "FlashVar_"
  // A read null or undefined value arrives as its sentinel string: it gets that type and keeps
  // only the text after the prefix.
  if (S == FlashVarUndefined) {
    ValueType = pvUndefined;
    Value = S.substr(Prefix);
  } else if (S == FlashVarNull) {
    ValueType = pvNull;
    Value = S.substr(Prefix);
  } else {
    ValueType = pvString;
  }
}

TSWFActionPush::TSWFActionPush(std::initializer_list<TPushVariant> AValues) : TSWFActionPush() {
  Values.reserve(AValues.size());
  for (const auto& V : AValues) AddValue(V);
}

size_t TSWFActionPush::AddValue(const TPushVariant& Value) {
  TPushValueInfo Info;
  Info.SetValue(Value);
  Values.push_back(std::move(Info));
  return Values.size() - 1;
}

int TSWFActionPush::MinVersion() const {
  for (const auto& V : Values) {
    // Any type code above pvFloat needs version 5; otherwise 4 is enough.
    if (V.ValueType > pvFloat) return 5;
  }
  return 4;
}

void TSWFActionPush::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionPush>(Source)) Values = Src->Values;
}

void TSWFActionPush::ReadFromStream(TBitsEngine& BE) {
  Values.clear();
  // Every value takes at least its type byte, so the loop ends with the body.
  while (BE.Remaining() > 0) {
    uint8_t Type = BE.ReadByte();
    TPushVariant V;
    switch (Type) {
      case pvString: V = BE.ReadNullTerminatedString(); break;
      case pvFloat: V = std::bit_cast<float>(BE.ReadDWord()); break;
      // Null and undefined carry no payload; they become sentinel strings so that SetValue gives
      // them their types.
      case pvNull: V = std::string(FlashVarNull); break;
      case pvUndefined: V = std::string(FlashVarUndefined); break;
      case pvRegister:
      case pvBoolean:
      case pvConstant8: V = static_cast<int64_t>(BE.ReadByte()); break;
      case pvDouble: {
        // The double comes as its high 32 bits, then its low 32 bits, and is written back in the
        // same order.
        uint64_t Hi = BE.ReadDWord();
        uint64_t Lo = BE.ReadDWord();
        V = std::bit_cast<double>((Hi << 32) | Lo);
        break;
      }
      case pvInteger: V = static_cast<int64_t>(BE.ReadInteger()); break;
      case pvConstant16: V = static_cast<int64_t>(BE.ReadWord()); break;
      // Codes without a payload leave the variant empty; the line after AddValue then puts the
      // file's code back.
      default: break;  // no payload
    }
    AddValue(V);
    // The file's code wins, also 10 and above.
    Values.back().ValueType = Type;
  }
}

void TSWFActionPush::WriteActionBody(TBitsEngine& BE) {
  for (const auto& V : Values) {
    // Values never set are not written.
    if (!V.IsValid) continue;
    // The integer field holds 32 bits; a wider value goes out as a double.
    uint8_t Type = V.ValueType == pvInteger && !FitsPushInteger(V.Value) ? uint8_t{pvDouble} : V.ValueType;
    BE.WriteByte(Type);
    switch (Type) {
      case pvString: WriteStr(BE, VariantToText(V.Value)); break;
      case pvFloat: BE.WriteDWord(std::bit_cast<uint32_t>(VariantToSingle(V.Value))); break;
      case pvRegister:
      case pvBoolean:
      // The value is truncated to one byte; 300 goes out as 44.
      case pvConstant8: BE.WriteByte(static_cast<uint8_t>(VariantToInt(V.Value))); break;
      case pvDouble: {
        uint64_t Bits = std::bit_cast<uint64_t>(VariantToDouble(V.Value));
        BE.WriteDWord(static_cast<uint32_t>(Bits >> 32));
        BE.WriteDWord(static_cast<uint32_t>(Bits));
        break;
      }
      case pvInteger: BE.WriteDWord(static_cast<uint32_t>(VariantToInt(V.Value))); break;
      case pvConstant16: BE.WriteWord(static_cast<uint16_t>(VariantToInt(V.Value))); break;
      default: break;
    }
  }
}

namespace {

std::string PushValueText(const TPushValueInfo& V) {
  switch (V.ValueType) {
    case pvFloat: return SingleToXMLText(VariantToSingle(V.Value));
    case pvDouble: return FloatToXMLText(VariantToDouble(V.Value));
    case pvBoolean: {
      // A file may hold other bytes than 0 and 1; those stay numbers.
      int64_t I = VariantToInt(V.Value);
      if (I == 0 || I == 1) return I ? "true" : "false";
      return std::to_string(I);
    }
    case pvRegister:
    case pvInteger:
    case pvConstant8:
    case pvConstant16: return std::to_string(VariantToInt(V.Value));
    default: return VariantToText(V.Value);
  }
}

// An element without a Type attribute is treated as "def", so its type comes from the text.
TPushValueInfo PushValueFromXML(const TXMLNode& Node) {
  std::string TypeName = GetAttributeOrDefault(Node, "Type", "def");
  int Type = NameToPushType(TypeName);
  std::string Text = VariableText(Node);
  TPushValueInfo Info;
  // A numeric code is kept as it is, with its text as the value unless the text is empty; nothing
  // is converted.
  if (Type >= 256) {
    Info.ValueType = static_cast<uint8_t>(Type - 256);
    if (!Text.empty()) Info.Value = Text;
    return Info;
  }
  switch (Type) {
    case pvFloat: Info.SetValue(XMLTextToSingle(Text)); break;
    case pvDouble: Info.SetValue(XMLTextToFloat(Text)); break;
    case pvBoolean:
      if (IsIntegerText(Text)) {
        Info.SetValue(XMLTextToInt(Text));
      } else {
        Info.SetValue(XMLTextToBool(Text));
      }
      break;
    case pvRegister:
    case pvInteger:
    case pvConstant8:
    case pvConstant16: Info.SetValue(XMLTextToInt(Text)); break;
    case pvDefault: Info.SetValue(DefaultTextValue(Text)); break;
    default: Info.SetValue(Text); break;
  }
  // The declared type replaces the one SetValue derived, so a Register text "7" stays a register
  // rather than becoming an integer.
  Info.SetValueType(static_cast<uint8_t>(Type));
  return Info;
}

}  // namespace

void TSWFActionPush::ReadFromXML(const TXMLNode& Node) {
  Values.clear();
  for (TXMLNode C : Node.children()) {
    if (C.type() == pugi::node_element) Values.push_back(PushValueFromXML(C));
  }
}

void TSWFActionPush::WriteToXML(TXMLNode& Node) {
  for (const auto& V : Values) {
    if (!V.IsValid) continue;
    TXMLNode E = AddVariable(Node, PushValueText(V));
    // Type is prepended so it comes before any "sp" attribute that AddVariable set.
    E.prepend_attribute("Type").set_value(PushTypeToName(V.ValueType).c_str());
  }
}

// ---------------------------------------------------------------------------
// ByteCode

void TSWFActionByteCode::SetDataSize(uint16_t Size) {
  // The new data is zero-filled.
  Data.assign(Size, 0);
  OwnsData = true;
}

std::string TSWFActionByteCode::GetHexText() const { return BytesToHex(Data.data(), Data.size()); }

void TSWFActionByteCode::SetHexText(const std::string& Text) {
  // An odd trailing character is ignored: "0A1" gives {0x0A}. Both upper-case and lower-case
  // digits parse.
  size_t Count = Text.size() / 2;
  std::vector<uint8_t> Bytes(Count);
  for (size_t I = 0; I < Count; ++I) {
    char Pair[2] = {Text[2 * I], Text[2 * I + 1]};
    unsigned V = 0;
    auto [P, Ec] = std::from_chars(Pair, Pair + 2, V, 16);
    if (Ec != std::errc() || P != Pair + 2) {
      throw EConvertError("'$" + std::string(Pair, 2) + "' is not a valid integer value");
    }
    Bytes[I] = static_cast<uint8_t>(V);
  }
  Data = std::move(Bytes);
  OwnsData = true;
}

void TSWFActionByteCode::Assign(const TSWFAction& Source) {
  TSWFAction::Assign(Source);
  if (auto* Src = SameClass<TSWFActionByteCode>(Source)) {
    Data = Src->Data;
    OwnsData = true;
  }
}

void TSWFActionByteCode::ReadFromStream(TBitsEngine& BE) {
  // The data is bounded by both the declared body length and what the record still holds.
  Data.resize(static_cast<size_t>(std::min<uint64_t>(BodyLength, BE.Remaining())));
  BE.ReadBytes(Data.data(), Data.size());
  OwnsData = true;
}

void TSWFActionByteCode::WriteActionBody(TBitsEngine& BE) {
  if (!Data.empty()) BE.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
}

void TSWFActionByteCode::ReadFromXML(const TXMLNode& Node) {
  // An element holding child elements leaves the data unchanged.
  if (HoldsOnlyText(Node)) SetHexText(GetNodeText(Node));
}

void TSWFActionByteCode::WriteToXML(TXMLNode& Node) {
  if (!Data.empty()) SetNodeText(Node, GetHexText());
}

// ---------------------------------------------------------------------------
// Factory

namespace {

template <class T>
TSWFActionPtr Make() {
  return std::make_unique<T>();
}

// Classes whose constructor asks for their fields get them empty: the
// reader fills them next.
template <>
TSWFActionPtr Make<TSWFActionGotoFrame>() {
  return std::make_unique<TSWFActionGotoFrame>(0);
}
template <>
TSWFActionPtr Make<TSWFActionGetUrl>() {
  return std::make_unique<TSWFActionGetUrl>("", "");
}
template <>
TSWFActionPtr Make<TSWFActionStoreRegister>() {
  return std::make_unique<TSWFActionStoreRegister>(0);
}
template <>
TSWFActionPtr Make<TSWFActionWaitForFrame>() {
  return std::make_unique<TSWFActionWaitForFrame>(0, 0);
}
template <>
TSWFActionPtr Make<TSWFActionSetTarget>() {
  return std::make_unique<TSWFActionSetTarget>("");
}
template <>
TSWFActionPtr Make<TSWFActionGoToLabel>() {
  return std::make_unique<TSWFActionGoToLabel>("");
}

using TActionCreator = TSWFActionPtr (*)();

struct TActionClassRow {
  uint8_t Code;
  TActionCreator Create;
};

// Maps each code to its creator. 0xFE builds the raw byte-code action and 0xFF a marker.
constexpr TActionClassRow ActionClasses[] = {
    {0x04, &Make<TSWFActionNextFrame>},      {0x05, &Make<TSWFActionPreviousFrame>},
    {0x06, &Make<TSWFActionPlay>},           {0x07, &Make<TSWFActionStop>},
    {0x08, &Make<TSWFActionToggleQuality>},  {0x09, &Make<TSWFActionStopSounds>},
    {0x0A, &Make<TSWFActionAdd>},            {0x0B, &Make<TSWFActionSubtract>},
    {0x0C, &Make<TSWFActionMultiply>},       {0x0D, &Make<TSWFActionDivide>},
    {0x0E, &Make<TSWFActionEquals>},         {0x0F, &Make<TSWFActionLess>},
    {0x10, &Make<TSWFActionAnd>},            {0x11, &Make<TSWFActionOr>},
    {0x12, &Make<TSWFActionNot>},            {0x13, &Make<TSWFActionStringEquals>},
    {0x14, &Make<TSWFActionStringLength>},   {0x15, &Make<TSWFActionStringExtract>},
    {0x17, &Make<TSWFActionPop>},            {0x18, &Make<TSWFActionToInteger>},
    {0x1C, &Make<TSWFActionGetVariable>},    {0x1D, &Make<TSWFActionSetVariable>},
    {0x20, &Make<TSWFActionSetTarget2>},     {0x21, &Make<TSWFActionStringAdd>},
    {0x22, &Make<TSWFActionGetProperty>},    {0x23, &Make<TSWFActionSetProperty>},
    {0x24, &Make<TSWFActionCloneSprite>},    {0x25, &Make<TSWFActionRemoveSprite>},
    {0x26, &Make<TSWFActionTrace>},          {0x27, &Make<TSWFActionStartDrag>},
    {0x28, &Make<TSWFActionEndDrag>},        {0x29, &Make<TSWFActionStringLess>},
    {0x2A, &Make<TSWFActionThrow>},          {0x2B, &Make<TSWFActionCastOp>},
    {0x2C, &Make<TSWFActionImplementsOp>},   {0x2D, &Make<TSWFActionFSCommand2>},
    {0x30, &Make<TSWFActionRandomNumber>},   {0x31, &Make<TSWFActionMBStringLength>},
    {0x32, &Make<TSWFActionCharToAscii>},    {0x33, &Make<TSWFActionAsciiToChar>},
    {0x34, &Make<TSWFActionGetTime>},        {0x35, &Make<TSWFActionMBStringExtract>},
    {0x36, &Make<TSWFActionMBCharToAscii>},  {0x37, &Make<TSWFActionMBAsciiToChar>},
    {0x3A, &Make<TSWFActionDelete>},         {0x3B, &Make<TSWFActionDelete2>},
    {0x3C, &Make<TSWFActionDefineLocal>},    {0x3D, &Make<TSWFActionCallFunction>},
    {0x3E, &Make<TSWFActionReturn>},         {0x3F, &Make<TSWFActionModulo>},
    {0x40, &Make<TSWFActionNewObject>},      {0x41, &Make<TSWFActionDefineLocal2>},
    {0x42, &Make<TSWFActionInitArray>},      {0x43, &Make<TSWFActionInitObject>},
    {0x44, &Make<TSWFActionTypeOf>},         {0x45, &Make<TSWFActionTargetPath>},
    {0x46, &Make<TSWFActionEnumerate>},      {0x47, &Make<TSWFActionAdd2>},
    {0x48, &Make<TSWFActionLess2>},          {0x49, &Make<TSWFActionEquals2>},
    {0x4A, &Make<TSWFActionToNumber>},       {0x4B, &Make<TSWFActionToString>},
    {0x4C, &Make<TSWFActionPushDuplicate>},  {0x4D, &Make<TSWFActionStackSwap>},
    {0x4E, &Make<TSWFActionGetMember>},      {0x4F, &Make<TSWFActionSetMember>},
    {0x50, &Make<TSWFActionIncrement>},      {0x51, &Make<TSWFActionDecrement>},
    {0x52, &Make<TSWFActionCallMethod>},     {0x53, &Make<TSWFActionNewMethod>},
    {0x54, &Make<TSWFActionInstanceOf>},     {0x55, &Make<TSWFActionEnumerate2>},
    {0x60, &Make<TSWFActionBitAnd>},         {0x61, &Make<TSWFActionBitOr>},
    {0x62, &Make<TSWFActionBitXor>},         {0x63, &Make<TSWFActionBitLShift>},
    {0x64, &Make<TSWFActionBitRShift>},      {0x65, &Make<TSWFActionBitURShift>},
    {0x66, &Make<TSWFActionStrictEquals>},   {0x67, &Make<TSWFActionGreater>},
    {0x68, &Make<TSWFActionStringGreater>},  {0x69, &Make<TSWFActionExtends>},
    {0x81, &Make<TSWFActionGotoFrame>},      {0x83, &Make<TSWFActionGetUrl>},
    {0x87, &Make<TSWFActionStoreRegister>},  {0x88, &Make<TSWFActionConstantPool>},
    {0x8A, &Make<TSWFActionWaitForFrame>},   {0x8B, &Make<TSWFActionSetTarget>},
    {0x8C, &Make<TSWFActionGoToLabel>},      {0x8D, &Make<TSWFActionWaitForFrame2>},
    {0x8E, &Make<TSWFActionDefineFunction2>}, {0x8F, &Make<TSWFActionTry>},
    {0x94, &Make<TSWFActionWith>},           {0x96, &Make<TSWFActionPush>},
    {0x99, &Make<TSWFActionJump>},           {0x9A, &Make<TSWFActionGetURL2>},
    {0x9B, &Make<TSWFActionDefineFunction>}, {0x9D, &Make<TSWFActionIf>},
    {0x9E, &Make<TSWFActionCall>},           {0x9F, &Make<TSWFActionGotoFrame2>},
    {0xFE, &Make<TSWFActionByteCode>},       {0xFF, &Make<TSWFOffsetMarker>},
};

struct TCreatorIndex {
  std::array<TActionCreator, 256> ByCode{};
  TCreatorIndex() {
    // Codes without a row keep a null creator.
    for (const auto& Row : ActionClasses) ByCode[Row.Code] = Row.Create;
  }
};

}  // namespace

namespace internal {

TSWFActionPtr CreateActionObject(int Code) {
  // The index is built once, on the first call, by static local initialization.
  static const TCreatorIndex Index;
  // Null for codes outside 0..255 and for codes with no class, such as 0x01.
  if (Code < 0 || Code > 255 || !Index.ByCode[static_cast<size_t>(Code)]) return nullptr;
  return Index.ByCode[static_cast<size_t>(Code)]();
}

}  // namespace internal

}  // namespace lumivox
