/*
 * Turns action records into a TSWFActionList and back, in both binary and XML form, with branch
 * targets held as marker actions placed in the list. ReadActionList parses records with
 * ParseRecords, keeps raw any record that does not re-encode to the same bytes, then
 * PlaceReadMarkers turns branch offsets into markers inserted where they land. WriteActionList
 * resets marker write state, writes each action, then checks that every computing marker was
 * written in that pass. In XML, markers are matched by case-insensitive label, and numeric
 * attributes are written only when labels alone would give back a different branch field.
 * PlacementWork is a per-thread counter shared by the placement code.
 */
#include "swf/action_list.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

#include "swf/action_factory.h"
#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// ---------------------------------------------------------------------------
// Branches and their marker slots

bool IsJumpCode(uint8_t Code) { return Code == 0x99 || Code == 0x9D; }
// Declared ahead because CheckBranchTargets and PlaceBranch use it before its definition further
// down.
bool IsBranchCode(uint8_t Code);

// The marker slots of a branch action in the order the reader places them;
// empty for other actions.
struct TBranchSlots {
  // Three slots are enough for the largest case, a Try with its try, catch and finally ends; every
  // other branch fills one.
  TSWFMarkerSlot* Slots[3] = {nullptr, nullptr, nullptr};
  size_t Count = 0;
  // No bounds check: a caller adds at most three slots to one TBranchSlots.
  void Add(TSWFMarkerSlot& S) { Slots[Count++] = &S; }
};

// The code picks the class and the dynamic_cast confirms it, so an action whose code and class
// disagree gets no slots. For a Try the order try, catch, finally is relied on by
// CheckBranchTargets, which tests indices 1 and 2.
TBranchSlots BranchSlotsOf(TSWFAction& A) {
  TBranchSlots R;
  switch (A.ActionCode) {
    case 0x99:
    case 0x9D:
      if (auto* J = dynamic_cast<TSWFActionJump*>(&A)) R.Add(J->TargetMarker);
      break;
    case 0x9B:
      if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&A)) R.Add(F->BodyEndMarker);
      break;
    case 0x8E:
      if (auto* F = dynamic_cast<TSWFActionDefineFunction2*>(&A)) R.Add(F->BodyEndMarker);
      break;
    case 0x94:
      if (auto* W = dynamic_cast<TSWFActionWith*>(&A)) R.Add(W->BlockEndMarker);
      break;
    case 0x8F:
      if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) {
        R.Add(T->TryEndMarker);
        R.Add(T->CatchEndMarker);
        R.Add(T->FinallyEndMarker);
      }
      break;
    default: break;
  }
  return R;
}

// Only ASCII letters are lowered, so "Label 1" and "label 1" match each other, but non-ASCII
// letters of different case do not.
std::string LowerText(std::string S) {
  for (char& C : S) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return S;
}

// Backslashes become forward slashes, e.g. "sub\a.xml" becomes "sub/a.xml", before the path is
// used with std::filesystem and the file helpers.
std::string NativePath(std::string S) {
  std::replace(S.begin(), S.end(), '\\', '/');
  return S;
}

// Whether a branch writes its stored numbers instead of its markers' places.
bool HasStaticNumbers(TSWFAction& A) {
  // Non-branch actions count as static, so callers skip them as having nothing to resolve.
  if (auto* J = dynamic_cast<TSWFActionJump*>(&A)) return J->StaticOffset;
  if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&A)) return F->StaticCodeSize;
  if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&A)) return F2->StaticCodeSize;
  if (auto* W = dynamic_cast<TSWFActionWith*>(&A)) return W->StaticSize;
  if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) return T->StaticSizes;
  return true;
}

// Falls back to the numeric code when ActionCodeToName gives an empty name.
std::string BranchName(uint8_t Code) {
  std::string Name = ActionCodeToName(Code, false);
  return Name.empty() ? "action " + std::to_string(Code) : Name;
}

// A branch field left unresolved would be written as 0: a silently wrong jump.
void CheckBranchTargets(TSWFActionList& List) {
  // Must run after the actions have written themselves, since WrittenInThisPass only says where a
  // marker stood in this pass. A detached slot throws, and so does a computing marker that was not
  // written. Null markers and markers with ComputeOffset off are skipped.
  for (size_t I = 0; I < List.Items.size(); ++I) {
    TSWFAction& A = *List.Items[I];
    if (!IsBranchCode(A.ActionCode) || HasStaticNumbers(A)) continue;
    TBranchSlots B = BranchSlotsOf(A);
    auto* T = dynamic_cast<TSWFActionTry*>(&A);
    for (size_t S = 0; S < B.Count; ++S) {
      // A Try's catch and finally ends count only when the block is there.
      if (T && ((S == 1 && !T->CatchBlockFlag) || (S == 2 && !T->FinallyBlockFlag))) continue;
      const TSWFMarkerSlot& Slot = *B.Slots[S];
      if (Slot.Detached()) {
        throw ELumivoxError("The " + BranchName(A.ActionCode) + " at index " + std::to_string(I) +
                            " lost its target marker");
      }
      TSWFOffsetMarker* M = Slot.Get();
      if (!M || !M->ComputeOffset || M->WrittenInThisPass()) continue;
      throw ELumivoxError("The " + BranchName(A.ActionCode) + " at index " + std::to_string(I) +
                          " leads to a marker that is not placed in its action list");
    }
  }
}

// Clears both markers standing in the list and markers still held by branch slots, so write state
// left over from an earlier pass cannot hide a marker that is missing from the list now.
void ResetMarkers(TSWFActionList& List) {
  for (auto& A : List.Items) {
    if (auto* M = dynamic_cast<TSWFOffsetMarker*>(A.get())) M->ResetWriteState();
    TBranchSlots B = BranchSlotsOf(*A);
    for (size_t I = 0; I < B.Count; ++I) {
      if (B.Slots[I]->Get()) B.Slots[I]->Get()->ResetWriteState();
    }
  }
}

// ---------------------------------------------------------------------------
// Reading records

// Reads one record body of a known code; null when the body does not parse,
// or would not be written back as it stands (such records are kept raw).
TSWFActionPtr ReadRecordBody(uint8_t Code, const uint8_t* Body, uint16_t Length, TMemoryStream& Scratch) {
  // Round trip: parse the body, encode it again into Scratch, and keep the object only if the
  // re-encoded bytes equal the bytes consumed. Bytes past the consumed part go to TrailingBytes.
  // E.g. Length 5 with 3 bytes used and re-encoded the same leaves 2 trailing bytes.
  TSWFActionPtr A = internal::CreateActionObject(Code);
  if (!A) return nullptr;
  A->BodyLength = Length;
  try {
    TMemoryStream View(Body, Length);
    TBitsEngine In(View);
    A->ReadFromStream(In);
    size_t Used = static_cast<size_t>(View.GetPosition());
    Scratch.Clear();
    TBitsEngine Out(Scratch);
    A->WriteActionBody(Out);
    // Flushing pads a partly written byte, so Scratch's size counts it.
    Out.FlushBits(true);
    if (Scratch.GetSize() != Used) return nullptr;
    // A body that consumed nothing has nothing to compare.
    if (Used > 0 && std::memcmp(Scratch.Memory(), Body, Used) != 0) return nullptr;
    A->TrailingBytes.assign(Body + Used, Body + Length);
  } catch (const ELumivoxError&) {
    return nullptr;
  }
  return A;
}

// P..N covers the whole record, header included. BodyLength is capped at 0xFFFF, the most its
// field can hold.
TSWFActionPtr RawAction(const uint8_t* P, size_t N) {
  auto R = std::make_unique<TSWFActionByteCode>();
  R->Data.assign(P, P + N);
  R->BodyLength = static_cast<uint16_t>(std::min<size_t>(N, 0xFFFF));
  return R;
}

// Parses records from R[0..Size); returns the bytes consumed.
size_t ParseRecords(const uint8_t* R, size_t Size, TSWFActionList& List, bool& FoundEnd) {
  TMemoryStream Scratch;
  size_t P = 0;
  FoundEnd = false;
  while (P < Size) {
    uint8_t Code = R[P];
    if (Code == 0) {
      FoundEnd = true;
      return P + 1;
    }
    if (Code < 0x80) {
      TSWFActionPtr A = internal::CreateActionObject(Code);
      // A one-byte code with no action class is kept as a 1-byte raw action.
      List.Items.push_back(A ? std::move(A) : RawAction(R + P, 1));
      ++P;
      continue;
    }
    if (Size - P < 3) throw ESWFReadError("Action record cut off at the end of the action list");
    uint16_t Length = static_cast<uint16_t>(R[P + 1] | (R[P + 2] << 8));
    // Written as a subtraction so the bound cannot overflow; it is reached only after Size - P >=
    // 3.
    if (Size - P - 3 < Length) {
      throw ESWFReadError("Action record of " + std::to_string(Length) + " bytes runs past the end of the action list");
    }
    // 0xFE and 0xFF are codes of our own, never read from a file.
    TSWFActionPtr A = Code < 0xFE ? ReadRecordBody(Code, R + P + 3, Length, Scratch) : nullptr;
    List.Items.push_back(A ? std::move(A) : RawAction(R + P, 3u + Length));
    P += 3u + Length;
  }
  return P;
}

// ---------------------------------------------------------------------------
// Turning read offsets into markers

struct TInsertion {
  // Index among the actions just read, counted from First; N means after the last of them.
  size_t Spot;  // before the new action of this index
  // True when the target lies after the branch; decides order at a shared spot.
  bool Forward;
  // Order of creation, the tie-breaker within one spot and direction.
  size_t Seq;
  std::unique_ptr<TSWFOffsetMarker> Marker;
};

// Work done placing read markers on this thread (see MarkerPlacementWork).
thread_local uint64_t PlacementWork = 0;

struct TPlacer {
  // N+1 entries with Pos[0] = 0, relative to the first new action.
  std::vector<int64_t> Pos;  // start of each new action; Pos.back() is the end
  std::vector<TInsertion> Insertions;
  // Numbers generated labels and Try groups alike, so "label 2" and "Try 3" never share a number.
  int Counter = 0;

  void Place(size_t I, int64_t Offset, TSWFMarkerSlot& Slot, bool JumpBack);
  std::optional<size_t> FindSpot(size_t From, size_t To, int64_t Target) const;
};

// Binary search over Pos[From, To) for a boundary equal to Target; a target inside an action gives
// nullopt. E.g. Pos {0,3,8,10}: Target 8 gives 2, Target 5 gives nullopt.
std::optional<size_t> TPlacer::FindSpot(size_t From, size_t To, int64_t Target) const {
  auto B = Pos.begin() + static_cast<std::ptrdiff_t>(From);
  auto E = Pos.begin() + static_cast<std::ptrdiff_t>(To);
  auto It = std::lower_bound(B, E, Target, [](int64_t A, int64_t T) {
    ++PlacementWork;
    return A < T;
  });
  if (It == E || *It != Target) return std::nullopt;
  return static_cast<size_t>(It - Pos.begin());
}

// Offsets count from the end of the branch record at I.
void TPlacer::Place(size_t I, int64_t Offset, TSWFMarkerSlot& Slot, bool JumpBack) {
  // For a nonzero offset M is dereferenced without a check; PlaceBranch calls the slot's getter
  // first for that case.
  TSWFOffsetMarker* M = Slot.Get();
  if (Offset == 0) {
    // Nothing to place: the branch writes its stored 0.
    if (M) M->ComputeOffset = false;
    return;
  }
  M->JumpBack = JumpBack;
  // Also cleared for markers that get placed, so a freshly read branch writes the number it was
  // read with.
  M->ComputeOffset = false;
  // Target is the branch's end plus Offset. With Pos {0,3,8,10} and the branch at I = 1 (end 8),
  // Offset 2 gives 10, which is Pos.back(), so the marker goes after the last action.
  int64_t Target = Pos[I + 1] + Offset;
  std::optional<size_t> Spot;
  if (Offset > 0) {
    if (Target > Pos.back()) {
      throw ESWFReadError("List index out of bounds: a branch offset of " + std::to_string(Offset) +
                          " runs past the last action");
    }
    // Starts at I + 2 because a positive offset lands beyond Pos[I+1]; To includes the end so a
    // marker can follow the last action.
    Spot = FindSpot(I + 2, Pos.size(), Target);
  } else if (Target >= 0) {
    // The range includes the branch's own start, so a branch back to itself is found; a target
    // before the list's start stays unfound.
    Spot = FindSpot(0, I + 1, Target);
  }
  // An unfound target leaves the marker in its slot, unplaced, with its label recording the
  // offset; the stored number is still written.
  if (!Spot) {
    M->Label = "Error Size offset: " + std::to_string(Offset);
    M->Placed = false;
    return;
  }
  // A label already present is kept; otherwise it gets the next "label N".
  if (M->Label.empty()) M->Label = "label " + std::to_string(++Counter);
  M->Placed = true;
  auto Owned = Slot.Release();
  // Only a marker the slot owned is released and queued for insertion.
  if (Owned) Insertions.push_back({*Spot, Offset > 0, Insertions.size(), std::move(Owned)});
}

void PlaceBranch(TPlacer& P, size_t I, TSWFAction& A) {
  if (auto* J = dynamic_cast<TSWFActionJump*>(&A)) {
    if (J->BranchOffset != 0) J->GetTargetMarker();
    P.Place(I, J->BranchOffset, J->TargetMarker, J->BranchOffset < 0);
  } else if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&A)) {
    if (F->CodeSize != 0) F->GetBodyEndMarker();
    P.Place(I, F->CodeSize, F->BodyEndMarker, false);
  } else if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&A)) {
    if (F2->CodeSize != 0) F2->GetBodyEndMarker();
    P.Place(I, F2->CodeSize, F2->BodyEndMarker, false);
  } else if (auto* W = dynamic_cast<TSWFActionWith*>(&A)) {
    if (W->Size != 0) W->GetBlockEndMarker();
    P.Place(I, W->Size, W->BlockEndMarker, false);
  } else if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) {
    // One number N ties a Try's labels, e.g. "Try 3", "Catch 3", "Finally 3". Ends are cumulative
    // from the record's end: TrySize 10, CatchSize 6, FinallySize 4 put markers at +10, +16 and
    // +20; without a catch, finally starts from +10.
    std::string N = std::to_string(++P.Counter);
    T->GetTryEndMarker()->Label = "Try " + N;
    P.Place(I, T->TrySize, T->TryEndMarker, false);
    int64_t Catch = T->TrySize;
    if (T->CatchBlockFlag) {
      Catch += T->CatchSize;
      T->GetCatchEndMarker()->Label = "Catch " + N;
      P.Place(I, Catch, T->CatchEndMarker, false);
    }
    if (T->FinallyBlockFlag) {
      T->GetFinallyEndMarker()->Label = "Finally " + N;
      P.Place(I, Catch + T->FinallySize, T->FinallyEndMarker, false);
    }
  }
}

bool IsBranchCode(uint8_t Code) {
  return IsJumpCode(Code) || Code == 0x9B || Code == 0x8E || Code == 0x94 || Code == 0x8F;
}

// Markers at one place: forward ones are inserted right after the action
// before it (so the latest comes first), backward ones right before the
// action after it (so the latest comes last).
bool InsertionBefore(const TInsertion& A, const TInsertion& B) {
  if (A.Spot != B.Spot) return A.Spot < B.Spot;
  if (A.Forward != B.Forward) return A.Forward;
  return A.Forward ? A.Seq > B.Seq : A.Seq < B.Seq;
}

// Items before First were placed earlier and are left alone. The new list is rebuilt in one pass:
// at each spot J the sorted markers for J, then action J; spot N adds markers after the last
// action.
void PlaceReadMarkers(TSWFActionList& List, size_t First) {
  auto& Items = List.Items;
  size_t N = Items.size() - First;
  TPlacer P;
  P.Pos.resize(N + 1);
  for (size_t I = 0; I < N; ++I) P.Pos[I + 1] = P.Pos[I] + Items[First + I]->GetFullSize();
  for (size_t I = 0; I < N; ++I) {
    TSWFAction& A = *Items[First + I];
    if (IsBranchCode(A.ActionCode)) PlaceBranch(P, I, A);
  }
  if (P.Insertions.empty()) return;
  std::sort(P.Insertions.begin(), P.Insertions.end(), [](const TInsertion& A, const TInsertion& B) {
    ++PlacementWork;
    return InsertionBefore(A, B);
  });
  std::vector<TSWFActionPtr> Out;
  Out.reserve(Items.size() + P.Insertions.size());
  for (size_t I = 0; I < First; ++I) Out.push_back(std::move(Items[I]));
  size_t K = 0;
  // Each moved action counts as one step of work.
  PlacementWork += First + N;
  for (size_t J = 0; J <= N; ++J) {
    for (; K < P.Insertions.size() && P.Insertions[K].Spot == J; ++K) {
      ++PlacementWork;
      Out.push_back(std::move(P.Insertions[K].Marker));
    }
    if (J < N) Out.push_back(std::move(Items[First + J]));
  }
  Items = std::move(Out);
}

// ---------------------------------------------------------------------------
// XML: branch numbers that labels cannot express

// Byte positions of the actions of a list and the places of its markers.
struct TLayout {
  // Covers the whole list, markers included, as they stand now.
  std::vector<int64_t> Pos;  // start of each action; Pos.back() is the end
  std::unordered_map<const TSWFOffsetMarker*, size_t> MarkerIndex;
  // emplace keeps the first marker of a label, as the XML reader does.
  std::unordered_map<std::string, size_t> FirstByLabel;  // lowercased label -> index

  explicit TLayout(const TSWFActionList& List);
  std::optional<int64_t> MarkerPos(const TSWFOffsetMarker* M) const;
  std::optional<int64_t> LabelPos(const TSWFOffsetMarker* M) const;
};

TLayout::TLayout(const TSWFActionList& List) {
  Pos.resize(List.Items.size() + 1);
  for (size_t I = 0; I < List.Items.size(); ++I) {
    const TSWFAction* A = List.Items[I].get();
    Pos[I + 1] = Pos[I] + A->GetFullSize();
    if (auto* M = dynamic_cast<const TSWFOffsetMarker*>(A)) {
      MarkerIndex.emplace(M, I);
      if (!M->Label.empty()) FirstByLabel.emplace(LowerText(M->Label), I);
    }
  }
}

// A marker not standing in this list has no position.
std::optional<int64_t> TLayout::MarkerPos(const TSWFOffsetMarker* M) const {
  auto It = M ? MarkerIndex.find(M) : MarkerIndex.end();
  if (It == MarkerIndex.end()) return std::nullopt;
  return Pos[It->second];
}

// Where reading the XML form back puts the marker: at the first marker of its label.
std::optional<int64_t> TLayout::LabelPos(const TSWFOffsetMarker* M) const {
  if (!M || M->Label.empty()) return std::nullopt;
  auto It = FirstByLabel.find(LowerText(M->Label));
  if (It == FirstByLabel.end()) return std::nullopt;
  return Pos[It->second];
}

// A branch field as the binary writer fills it, and as the XML form would give it back.
struct TFieldValues {
  int64_t Binary;
  int64_t FromXML;
};

// Binary uses the stored number when static, markerless or not computing; otherwise the marker's
// place minus Base, 0 if it is absent. E.g. a jump ending at 20 with its marker at 12 gives -8; if
// its label also first occurs at 12, FromXML is -8 and no attribute is written.
TFieldValues BranchField(const TLayout& L, bool Static, int64_t Number, const TSWFOffsetMarker* M, int64_t Base) {
  TFieldValues V{0, 0};
  auto At = L.MarkerPos(M);
  if (Static || !M || !M->ComputeOffset) {
    V.Binary = Number;
  } else {
    V.Binary = At ? *At - Base : 0;
  }
  auto Back = L.LabelPos(M);
  V.FromXML = Back ? *Back - Base : 0;
  return V;
}

void WriteJumpNumbers(TXMLNode& E, TSWFActionJump& J, const TLayout& L, int64_t End) {
  auto V = BranchField(L, J.StaticOffset, J.BranchOffset, J.TargetMarker.Get(), End);
  if (V.Binary != V.FromXML) SetIntAttribute(E, "BranchOffset", static_cast<int16_t>(V.Binary));
}

void WriteSizeNumber(TXMLNode& E, const char* Name, bool Static, uint16_t Number, const TSWFOffsetMarker* M,
                     const TLayout& L, int64_t End) {
  auto V = BranchField(L, Static, Number, M, End);
  if (V.Binary != V.FromXML) SetIntAttribute(E, Name, static_cast<uint16_t>(V.Binary));
}

// The base a Try block size counts from: the end of the preceding block.
int64_t TryBase(std::optional<int64_t> PrevAt, int64_t End) { return PrevAt ? *PrevAt : End; }

// The three sizes are written together or not at all, because ReadBranchNumbers reads all three
// once TrySize is present.
void WriteTryNumbers(TXMLNode& E, TSWFActionTry& T, const TLayout& L, int64_t End) {
  const TSWFOffsetMarker* TryM = T.TryEndMarker.Get();
  const TSWFOffsetMarker* CatchM = T.CatchBlockFlag ? T.CatchEndMarker.Get() : nullptr;
  const TSWFOffsetMarker* FinallyM = T.FinallyBlockFlag ? T.FinallyEndMarker.Get() : nullptr;
  const TSWFOffsetMarker* PrevM = T.CatchBlockFlag ? CatchM : TryM;
  // Binary: markers as they stand; XML: markers where their labels lead.
  int64_t Binary[3], FromXML[3];
  auto Compute = [&](auto Locate, int64_t* Out, bool UseStatic) {
    auto Field = [&](const TSWFOffsetMarker* M, uint16_t Number, int64_t Base) -> int64_t {
      if (UseStatic && (T.StaticSizes || !M || !M->ComputeOffset)) return Number;
      auto At = Locate(M);
      return At ? *At - Base : 0;
    };
    Out[0] = Field(TryM, T.TrySize, End);
    // In the binary pass, static sizes use the stored catch size even without a catch block; in
    // the label pass only the flags decide, and an absent block gives 0.
    Out[1] = (UseStatic && T.StaticSizes) || T.CatchBlockFlag ? Field(CatchM, T.CatchSize, TryBase(Locate(TryM), End)) : 0;
    Out[2] = (UseStatic && T.StaticSizes) || T.FinallyBlockFlag ? Field(FinallyM, T.FinallySize, TryBase(Locate(PrevM), End))
                                                               : 0;
  };
  Compute([&](const TSWFOffsetMarker* M) { return L.MarkerPos(M); }, Binary, true);
  Compute([&](const TSWFOffsetMarker* M) { return L.LabelPos(M); }, FromXML, false);
  if (std::equal(Binary, Binary + 3, FromXML)) return;
  SetIntAttribute(E, "TrySize", static_cast<uint16_t>(Binary[0]));
  SetIntAttribute(E, "CatchSize", static_cast<uint16_t>(Binary[1]));
  SetIntAttribute(E, "FinallySize", static_cast<uint16_t>(Binary[2]));
}

void WriteBranchNumbers(TXMLNode& E, TSWFAction& A, const TLayout& L, size_t I) {
  // The branch's end in bytes: every branch field counts from it.
  int64_t End = L.Pos[I + 1];
  if (auto* J = dynamic_cast<TSWFActionJump*>(&A)) {
    WriteJumpNumbers(E, *J, L, End);
  } else if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&A)) {
    WriteSizeNumber(E, "CodeSize", F->StaticCodeSize, F->CodeSize, F->BodyEndMarker.Get(), L, End);
  } else if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&A)) {
    WriteSizeNumber(E, "CodeSize", F2->StaticCodeSize, F2->CodeSize, F2->BodyEndMarker.Get(), L, End);
  } else if (auto* W = dynamic_cast<TSWFActionWith*>(&A)) {
    WriteSizeNumber(E, "Size", W->StaticSize, W->Size, W->BlockEndMarker.Get(), L, End);
  } else if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) {
    WriteTryNumbers(E, *T, L, End);
  }
}

// Only attributes present are applied, after linking, so they override the label result; for a Try
// missing CatchSize or FinallySize reads as 0.
void ReadBranchNumbers(const TXMLNode& E, TSWFAction& A) {
  if (auto* J = dynamic_cast<TSWFActionJump*>(&A)) {
    if (HasAttribute(E, "BranchOffset")) J->SetBranchOffset(static_cast<int16_t>(GetIntAttribute(E, "BranchOffset", 0)));
  } else if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&A)) {
    if (HasAttribute(E, "CodeSize")) F->SetCodeSize(static_cast<uint16_t>(GetIntAttribute(E, "CodeSize", 0)));
  } else if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&A)) {
    if (HasAttribute(E, "CodeSize")) F2->SetCodeSize(static_cast<uint16_t>(GetIntAttribute(E, "CodeSize", 0)));
  } else if (auto* W = dynamic_cast<TSWFActionWith*>(&A)) {
    if (HasAttribute(E, "Size")) W->SetSize(static_cast<uint16_t>(GetIntAttribute(E, "Size", 0)));
  } else if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) {
    if (!HasAttribute(E, "TrySize")) return;
    T->SetTrySize(static_cast<uint16_t>(GetIntAttribute(E, "TrySize", 0)));
    T->SetCatchSize(static_cast<uint16_t>(GetIntAttribute(E, "CatchSize", 0)));
    T->SetFinallySize(static_cast<uint16_t>(GetIntAttribute(E, "FinallySize", 0)));
  }
}

// Brings every BodyLength up to date, so positions can be worked out from sizes.
void RefreshSizes(TSWFActionList& List) {
  // A throwaway write without an end byte; it also resets and checks markers, and its errors are
  // swallowed.
  try {
    TMemoryStream Scratch;
    TBitsEngine BE(Scratch);
    WriteActionList(BE, List, false);
  } catch (const ELumivoxError&) {
    // The binary writer reports such a list; the XML keeps what it can.
  }
}

void WriteActionElements(TXMLNode& Node, TSWFActionList& List) {
  // Sizes must be current before TLayout measures positions.
  RefreshSizes(List);
  TLayout L(List);
  for (size_t I = 0; I < List.Items.size(); ++I) {
    TSWFAction& A = *List.Items[I];
    TXMLNode E = A.WriteXMLElement(Node);
    if (IsBranchCode(A.ActionCode)) WriteBranchNumbers(E, A, L, I);
  }
}

// ---------------------------------------------------------------------------
// XML: reading and linking

struct TLink {
  // Index in List.Items of the marker element the link names.
  size_t Spot;
  size_t Seq;
  std::unique_ptr<TSWFOffsetMarker> Marker;
};

// Links one marker of the branch at Index to the Offset element of its label.
void LinkMarker(TSWFAction& A, size_t Index, TSWFMarkerSlot& Slot,
                const std::unordered_map<std::string, size_t>& OffsetByLabel, std::vector<TLink>& Links) {
  // A jump without a marker gets offset 0. With no matching label the marker stops computing and
  // the stored number is used; otherwise a jump goes back when the label's element comes earlier,
  // e.g. branch at 7, element at 3.
  TSWFOffsetMarker* M = Slot.Get();
  bool Jump = IsJumpCode(A.ActionCode);
  if (!M) {
    if (Jump) static_cast<TSWFActionJump&>(A).SetBranchOffset(0);
    return;
  }
  if (!Jump) M->JumpBack = false;
  auto It = M->Label.empty() ? OffsetByLabel.end() : OffsetByLabel.find(LowerText(M->Label));
  if (It == OffsetByLabel.end()) {
    // No place to resolve: the branch writes its stored number.
    if (Jump) static_cast<TSWFActionJump&>(A).SetBranchOffset(0);
    M->ComputeOffset = false;
    return;
  }
  // Both ways: a forward jump must not be resolved as a backward one.
  if (Jump) M->JumpBack = It->second < Index;
  M->Placed = true;
  auto Owned = Slot.Release();
  // Only an owned marker can move into the list; the order of Links keeps the branches' order at
  // one spot.
  if (Owned) Links.push_back({It->second, Links.size(), std::move(Owned)});
}

void LinkBranch(TSWFAction& A, size_t Index, const std::unordered_map<std::string, size_t>& OffsetByLabel,
                std::vector<TLink>& Links) {
  if (auto* T = dynamic_cast<TSWFActionTry*>(&A)) {
    LinkMarker(A, Index, T->TryEndMarker, OffsetByLabel, Links);
    if (T->CatchBlockFlag) LinkMarker(A, Index, T->CatchEndMarker, OffsetByLabel, Links);
    if (T->FinallyBlockFlag) LinkMarker(A, Index, T->FinallyEndMarker, OffsetByLabel, Links);
    return;
  }
  TBranchSlots B = BranchSlotsOf(A);
  for (size_t I = 0; I < B.Count; ++I) LinkMarker(A, Index, *B.Slots[I], OffsetByLabel, Links);
}

// Unknown element names are skipped. Each branch is linked, then its attributes are read. In the
// rebuild each named marker element is dropped and the linked branches' markers stand in its
// place, in branch order.
void ReadActionElements(const TXMLNode& Node, TSWFActionList& List) {
  size_t First = List.Items.size();
  std::vector<std::pair<size_t, TXMLNode>> Branches;
  std::unordered_map<std::string, size_t> OffsetByLabel;
  for (TXMLNode C : Node.children()) {
    if (C.type() != pugi::node_element) continue;
    int Code = NameToActionCode(C.name());
    TSWFActionPtr A = Code >= 0 ? internal::CreateActionObject(Code) : nullptr;
    if (!A) continue;
    A->ReadXMLElement(C);
    size_t Index = List.Items.size();
    if (auto* M = dynamic_cast<TSWFOffsetMarker*>(A.get())) {
      M->Placed = true;
      if (!M->Label.empty()) OffsetByLabel.emplace(LowerText(M->Label), Index);
    } else if (IsBranchCode(A->ActionCode)) {
      Branches.emplace_back(Index, C);
    }
    List.Items.push_back(std::move(A));
  }
  std::vector<TLink> Links;
  for (auto& [Index, E] : Branches) {
    LinkBranch(*List.Items[Index], Index, OffsetByLabel, Links);
    ReadBranchNumbers(E, *List.Items[Index]);
  }
  if (Links.empty()) return;
  std::stable_sort(Links.begin(), Links.end(), [](const TLink& A, const TLink& B) { return A.Spot < B.Spot; });
  // The branches' own markers take the places of the Offset elements they name.
  std::vector<TSWFActionPtr> Out;
  Out.reserve(List.Items.size() + Links.size());
  size_t K = 0;
  for (size_t J = 0; J < List.Items.size(); ++J) {
    if (J < First || K >= Links.size() || Links[K].Spot != J) {
      Out.push_back(std::move(List.Items[J]));
      continue;
    }
    for (; K < Links.size() && Links[K].Spot == J; ++K) Out.push_back(std::move(Links[K].Marker));
  }
  List.Items = std::move(Out);
}

void WriteActionsFile(TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings) {
  // Any existing file of that name is removed first; a failure to remove is ignored through Ec.
  std::string Name = Settings.NextDataFileName(dkActions);
  std::string Path = NativePath(Settings.GetKindFolder(dkActions) + Name);
  std::error_code Ec;
  std::filesystem::remove(Path, Ec);
  // ActionsFileType 1 writes the raw records without an end byte; anything else writes XML.
  bool ByteCode = Settings.ActionsFileType == 1;
  if (ByteCode) {
    TMemoryStream M;
    TBitsEngine BE(M);
    WriteActionList(BE, List, false);
    WriteWholeFile(Path, M.Memory(), static_cast<size_t>(M.GetSize()));
  } else {
    WriteActionElements(Node, List);
    // The elements are written into Node only to serialize them, then removed, so the main
    // document keeps just the File and FileType attributes.
    std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + NodeToXMLText(Node);
    WriteWholeFile(Path, reinterpret_cast<const uint8_t*>(Text.data()), Text.size());
    while (Node.first_child()) Node.remove_child(Node.first_child());
  }
  SetAttribute(Node, "File", Settings.GetRelativeKindFolder(dkActions) + Name);
  SetAttribute(Node, "FileType", ByteCode ? "bytecode" : "AC");
}

// Reads the data file Node names; false when Node's own children are to be read.
bool ReadActionsFile(const TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings) {
  auto File = Node.attribute("File");
  if (!File) return false;
  std::string Path = NativePath(Settings.ResolvePath(File.value()));
  if (!FileExists(Path)) return false;
  if (SameText(GetAttributeOrDefault(Node, "FileType", ""), "bytecode")) {
    std::vector<uint8_t> Bytes = ReadWholeFile(Path);
    if (Bytes.empty()) return false;
    auto Raw = std::make_unique<TSWFActionByteCode>();
    Raw->Data = std::move(Bytes);
    List.Add(std::move(Raw));
    return true;
  }
  pugi::xml_document Doc;
  pugi::xml_parse_result R = Doc.load_file(Path.c_str());
  if (!R) throw EConvertError("Cannot read the action file " + Path + ": " + R.description());
  ReadActionElements(Doc.document_element(), List);
  return true;
}

}  // namespace

// Cumulative for the calling thread only.
uint64_t MarkerPlacementWork() { return PlacementWork; }

// ---------------------------------------------------------------------------
// TSWFActionList

TSWFActionList::~TSWFActionList() = default;

// Rejects a bad index and a marker some branch still refers to, which would leave that branch with
// nothing to resolve.
void TSWFActionList::CheckRemovable(size_t Index) const {
  if (Index >= Items.size()) throw ELumivoxError("List index out of bounds (" + std::to_string(Index) + ")");
  auto* M = dynamic_cast<const TSWFOffsetMarker*>(Items[Index].get());
  if (M && M->IsReferenced()) {
    throw ELumivoxError("The marker \"" + M->Label + "\" cannot be removed: a branch still leads to it");
  }
}

// The old item goes through the same checks as Delete before it is replaced.
void TSWFActionList::SetAction(size_t Index, TSWFActionPtr Action) {
  CheckRemovable(Index);
  if (Action) TakeBranchMarkers(*Action);
  if (auto* M = dynamic_cast<TSWFOffsetMarker*>(Action.get())) M->Placed = true;
  Items[Index] = std::move(Action);
}

// The markers a branch would otherwise free with itself pass to the list.
void TSWFActionList::TakeBranchMarkers(TSWFAction& Action) {
  if (!IsBranchCode(Action.ActionCode)) return;
  if (auto* J = dynamic_cast<TSWFActionJump*>(&Action)) {
    if (!J->StaticOffset) J->GetTargetMarker();
  } else if (auto* F = dynamic_cast<TSWFActionDefineFunction*>(&Action)) {
    if (!F->StaticCodeSize) F->GetBodyEndMarker();
  } else if (auto* F2 = dynamic_cast<TSWFActionDefineFunction2*>(&Action)) {
    if (!F2->StaticCodeSize) F2->GetBodyEndMarker();
  } else if (auto* W = dynamic_cast<TSWFActionWith*>(&Action)) {
    if (!W->StaticSize) W->GetBlockEndMarker();
  } else if (auto* T = dynamic_cast<TSWFActionTry*>(&Action)) {
    if (!T->StaticSizes) T->GetTryEndMarker();
  }
  TBranchSlots B = BranchSlotsOf(Action);
  for (size_t I = 0; I < B.Count; ++I) {
    if (B.Slots[I]->Owns()) Unplaced.push_back(B.Slots[I]->Release());
  }
}

// Relies on each action of code 0xFF being a TSWFOffsetMarker, since the cast is unchecked.
TSWFAction* TSWFActionList::Add(TSWFActionPtr Action) {
  TakeBranchMarkers(*Action);
  if (Action->ActionCode == 0xFF) static_cast<TSWFOffsetMarker*>(Action.get())->Placed = true;
  Items.push_back(std::move(Action));
  return Items.back().get();
}

TSWFAction* TSWFActionList::Insert(size_t Index, TSWFActionPtr Action) {
  if (Index > Items.size()) throw ELumivoxError("List index out of bounds (" + std::to_string(Index) + ")");
  TakeBranchMarkers(*Action);
  if (auto* M = dynamic_cast<TSWFOffsetMarker*>(Action.get())) M->Placed = true;
  return Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(Index), std::move(Action))->get();
}

// Searches Unplaced from the back. A marker not there is taken from its owner slot; one with no
// owner slot is already in a list and throws.
TSWFOffsetMarker* TSWFActionList::AddMarker(TSWFOffsetMarker* Marker) {
  if (!Marker) return nullptr;
  // Markers placed last were usually made last.
  for (size_t I = Unplaced.size(); I-- > 0;) {
    if (Unplaced[I].get() != Marker) continue;
    std::unique_ptr<TSWFOffsetMarker> Owned = std::move(Unplaced[I]);
    Unplaced.erase(Unplaced.begin() + static_cast<std::ptrdiff_t>(I));
    Add(std::move(Owned));
    return Marker;
  }
  if (!Marker->OwnerSlot) throw ELumivoxError("The marker \"" + Marker->Label + "\" already stands in a list");
  std::unique_ptr<TSWFOffsetMarker> Owned = Marker->OwnerSlot->Release();
  Add(std::move(Owned));
  return Marker;
}

void TSWFActionList::Clear() {
  Items.clear();
  Unplaced.clear();
}

TSWFOffsetMarker* TSWFActionList::AddNewMarker(bool JumpBack, const std::string& Label) {
  auto M = std::make_unique<TSWFOffsetMarker>();
  M->JumpBack = JumpBack;
  M->Label = Label;
  TSWFOffsetMarker* Raw = M.get();
  Add(std::move(M));
  return Raw;
}

void TSWFActionList::Delete(size_t Index) {
  CheckRemovable(Index);
  Items.erase(Items.begin() + static_cast<std::ptrdiff_t>(Index));
}

// An empty list gives 0.
int TSWFActionList::MinVersion() const {
  int V = 0;
  for (const auto& A : Items) V = std::max(V, A->MinVersion());
  return V;
}

void TSWFActionList::Assign(const TSWFActionList& Source) {
  // Without this check Clear would empty the source before copying.
  if (&Source == this) return;
  Clear();
  CopyActionList(Source, *this);
}

// ---------------------------------------------------------------------------
// Reading, writing, copying

bool ReadActionList(TBitsEngine& BE, TSWFActionList& List, uint64_t Size) {
  // Returns whether an end byte was found. Size caps the bytes read, and a memory stream is parsed
  // in place instead of copied. The stream is left just after the consumed bytes, end byte
  // included, even after the copy path read further.
  BE.FlushBits(false);
  TStream& S = BE.BitsStream();
  uint64_t Start = S.GetPosition();
  size_t Avail = static_cast<size_t>(std::min<uint64_t>(Size, S.Remaining()));
  if (Avail == 0) return false;
  std::vector<uint8_t> Copy;
  const uint8_t* R = nullptr;
  auto* Mem = dynamic_cast<TMemoryStream*>(&S);
  if (Mem && Mem->Memory()) {
    R = Mem->Memory() + Start;
  } else {
    Copy.resize(Avail);
    S.ReadExact(Copy.data(), Avail);
    R = Copy.data();
  }
  size_t First = List.Items.size();
  bool FoundEnd = false;
  size_t Used = ParseRecords(R, Avail, List, FoundEnd);
  S.SetPosition(Start + Used);
  PlaceReadMarkers(List, First);
  return FoundEnd;
}

void WriteActionList(TBitsEngine& BE, TSWFActionList& List, bool EndByte) {
  // Order matters: reset, write, then check, since the check reads the write state this pass left.
  ResetMarkers(List);
  for (auto& A : List.Items) A->WriteToStream(BE);
  CheckBranchTargets(List);
  if (!EndByte) return;
  BE.FlushBits(true);
  BE.WriteByte(0);
}

namespace {
// A try marker keeps its subclass; building it from its code alone would give a plain marker.
TSWFActionPtr NewActionLike(const TSWFAction& A) {
  if (dynamic_cast<const TSWFTryOffsetMarker*>(&A)) return std::make_unique<TSWFTryOffsetMarker>();
  TSWFActionPtr C = internal::CreateActionObject(A.ActionCode);
  if (!C) throw ELumivoxError("Cannot copy an action of code " + std::to_string(A.ActionCode));
  return C;
}
}  // namespace

// Copies are appended after Dest's items, so indices are offset by First. A second pass points
// each copied branch slot at the copy of its marker; slots whose marker is not in Source's items
// stay as Assign left them.
void CopyActionList(const TSWFActionList& Source, TSWFActionList& Dest) {
  size_t First = Dest.Items.size();
  std::unordered_map<const TSWFAction*, size_t> MarkerIndex;
  for (size_t I = 0; I < Source.Items.size(); ++I) {
    const TSWFAction& A = *Source.Items[I];
    TSWFActionPtr C = NewActionLike(A);
    C->Assign(A);
    if (A.ActionCode == 0xFF) MarkerIndex.emplace(&A, First + I);
    Dest.Items.push_back(std::move(C));
  }
  // Branches refer to the copies of the markers they referred to.
  for (size_t I = 0; I < Source.Items.size(); ++I) {
    TSWFAction& A = *Source.Items[I];
    if (!IsBranchCode(A.ActionCode)) continue;
    TBranchSlots From = BranchSlotsOf(A);
    TBranchSlots To = BranchSlotsOf(*Dest.Items[First + I]);
    for (size_t S = 0; S < From.Count && S < To.Count; ++S) {
      auto It = MarkerIndex.find(From.Slots[S]->Get());
      if (It == MarkerIndex.end()) continue;
      To.Slots[S]->Set(static_cast<TSWFOffsetMarker*>(Dest.Items[It->second].get()));
    }
  }
}

// Scans headers only and returns the position after the end byte, or Start if none is found before
// the data runs out; the stream is put back at Start. E.g. 07 96 02 00 xx yy 00 gives Start + 7.
uint64_t FindActionListEnd(TBitsEngine& BE) {
  TStream& S = BE.BitsStream();
  uint64_t Start = S.GetPosition();
  uint64_t Size = S.GetSize();
  uint64_t P = Start;
  uint64_t Result = Start;
  while (P < Size) {
    uint8_t Code = 0;
    S.SetPosition(P);
    if (S.Read(&Code, 1) != 1) break;
    ++P;
    if (Code == 0) {
      Result = P;
      break;
    }
    if (Code < 0x80) continue;
    uint8_t L[2];
    if (S.Read(L, 2) != 2) break;
    P += 2u + static_cast<uint64_t>(L[0] | (L[1] << 8));
  }
  S.SetPosition(Start);
  return Result;
}

// ---------------------------------------------------------------------------
// XML

void WriteActionListToXML(TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings) {
  // Only a non-empty list goes to an external file.
  if (Settings.IsExternal(dkActions) && !List.Empty()) {
    WriteActionsFile(Node, List, Settings);
    return;
  }
  WriteActionElements(Node, List);
}

void ReadActionListFromXML(const TXMLNode& Node, TSWFActionList& List, TXMLReadWriteSettings& Settings) {
  if (ReadActionsFile(Node, List, Settings)) return;
  ReadActionElements(Node, List);
}

}  // namespace lumivox
