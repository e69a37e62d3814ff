/*
 * Keeps a movie's ordered list of objects and turns it into the SWF body stream. Objects enter
 * through AddObject, which follows an insert position and mode, or are appended by ShowFrame, and
 * id objects draw their ids from a counter that stops after 65535. BuildBodyStream raises the
 * header version to the highest any object needs, then writes header-level tags. It then writes
 * the objects in an order where each movable definition precedes its first user, adding
 * placed-video frames and stream-sound blocks at each shown frame, and sets the frame count from
 * the frames actually written. Placements borrow the objects they place, so their owners are freed
 * first.
 */
#include "movie/flash_movie.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "movie/metafile/flash_canvas.h"
#include "movie/flash_video.h"
#include "swf/action_tags.h"
#include "swf/display_list_tags.h"
#include "swf/errors.h"
#include "swf/media_tags.h"

namespace lumivox {

namespace {

constexpr uint16_t EndId = 0;
constexpr uint16_t ShowFrameId = 1;

int FileTagId(const TBasedSWFObject& Obj) {
  auto* Tag = dynamic_cast<const TSWFObject*>(&Obj);
  return Tag ? Tag->FileTagID() : -1;
}

bool IsShowFrame(const TBasedSWFObject& Obj) { return FileTagId(Obj) == ShowFrameId; }

// Writing a tag with one of these ids marks the body as having placed something.
bool IsPlacementTag(int Id) { return Id == 4 || Id == 26 || Id == 70; }

// Bitmap, font and sound definitions: what MoveResourcesToFrame moves.
bool IsResourceTag(int Id) {
  switch (Id) {
    case 6: case 8: case 21: case 35: case 20: case 36:  // bitmaps and JPEG tables
    case 10: case 48: case 75:                           // fonts
    case 14:                                             // sounds
      return true;
    default: return false;
  }
}

// Built objects decide for themselves; raw tags are judged by their file tag id.
bool IsResource(const TBasedSWFObject& Obj) {
  if (auto* Built = dynamic_cast<const TFlashObject*>(&Obj)) return Built->IsMovableResource();
  return IsResourceTag(FileTagId(Obj));
}

void VisitDefined(TBasedSWFObject& Obj, const TIdVisitor& Visit) {
  if (auto* Tag = dynamic_cast<TSWFObject*>(&Obj)) {
    Tag->VisitDefinedIds(Visit);
  } else if (auto* Built = dynamic_cast<TFlashObject*>(&Obj)) {
    Built->VisitDefinedIds(Visit);
  }
}

void VisitReferenced(TBasedSWFObject& Obj, const TIdVisitor& Visit) {
  if (auto* Tag = dynamic_cast<TSWFObject*>(&Obj)) {
    Tag->VisitReferencedIds(Visit);
  } else if (auto* Built = dynamic_cast<TFlashObject*>(&Obj)) {
    Built->VisitReferencedIds(Visit);
  }
}

// A definition that can be written earlier without changing the timeline.
bool IsMovableDefinition(TBasedSWFObject& Obj) {
  // A raw tag counts as movable when it defines at least one id.
  if (auto* Built = dynamic_cast<TFlashObject*>(&Obj)) return Built->IsMovableDefinition();
  auto* Tag = dynamic_cast<TSWFObject*>(&Obj);
  if (!Tag) return false;
  bool Defines = false;
  Tag->VisitDefinedIds([&](uint16_t&) { Defines = true; });
  return Defines;
}

void WriteWordTag(TBitsEngine& BE, uint16_t Word) {
  // The bits are flushed first so the word starts on a byte boundary.
  BE.FlushBits(true);
  BE.WriteWord(Word);
}

}  // namespace

TFlashMovie::TFlashMovie(int32_t XMin, int32_t YMin, int32_t XMax, int32_t YMax, float FPS, bool AUsePixels)
    : TBasedSWFStream(XMin, YMin, XMax, YMax, FPS, AUsePixels) {}

TFlashMovie::~TFlashMovie() {
  // Placements borrow the objects they place: free the users first.
  CanvasObject.reset();
  PlacedVideos.clear();
  PendingScript.reset();
  Objects.clear();
}

void TFlashMovie::HeaderChanged() {
  // From version 8 on, bitmap fills are written without the correction.
  if (GetVersion() >= 8) BitmapFillCorrection = false;
}

// ---------------------------------------------------------------------------
// Adding objects

TBasedSWFObject* TFlashMovie::AddObject(std::unique_ptr<TBasedSWFObject> Obj) {
  const int32_t Count = static_cast<int32_t>(Objects.size());
  TBasedSWFObject* Raw = Obj.get();
  // A position of -1 means the last object.
  if (InsertPosition == -1) InsertPosition = Count - 1;
  // Mode 0, or a position at the last object, appends. Otherwise the object is inserted before
  // Target; mode 2 first walks back to the nearest show frame. For example, with [A, SF, B, C] and
  // position 2, mode 2 stops at 1 and gives [A, X, SF, B, C].
  if (InsertMode != 0 && InsertPosition >= 0 && InsertPosition < Count - 1) {
    int32_t Target = InsertPosition;
    if (InsertMode == 2) {
      while (Target > 0 && !IsShowFrame(*Objects[static_cast<size_t>(Target)])) --Target;
    }
    Objects.insert(Objects.begin() + Target, std::move(Obj));
    // The position moves past the inserted object, so later inserts keep their order.
    ++InsertPosition;
    return Raw;
  }
  Objects.push_back(std::move(Obj));
  // After an append, later inserts continue from the new last object.
  InsertPosition = static_cast<int32_t>(Objects.size()) - 1;
  return Raw;
}

TFlashIDObject* TFlashMovie::AddIDObject(std::unique_ptr<TFlashIDObject> Obj, bool AssignId) {
  // After id 65535 the counter stands at 0: there is no id left to give.
  if (AssignId && NextCharacterId == 0) throw ELumivoxError("The movie has used all 65535 character ids");
  TFlashIDObject* Raw = Obj.get();
  AddObject(std::move(Obj));
  Raw->SetOwner(this);
  if (AssignId) Raw->SetCharacterId(NextCharacterId++);
  // An XML description may not give this id again explicitly.
  if (AssignId && XMLNames) XMLLoad.UsedIds.insert(Raw->GetCharacterId());
  return Raw;
}

TFlashSprite* TFlashMovie::AddSprite(TFlashVisualObject* Visual) {
  // The sprite is also listed among the movie's sprites.
  auto* Sprite = static_cast<TFlashSprite*>(AddIDObject(std::make_unique<TFlashSprite>(this), true));
  SpriteList().Add(Sprite);
  if (Visual) Sprite->PlaceObject(Visual, 1);
  return Sprite;
}

TFlashExternalMovie* TFlashMovie::RegisterImport(std::unique_ptr<TFlashExternalMovie> Ext, uint8_t Kind,
                                                 bool Renumber) {
  // Only kinds 0 to 3 exist; kind 0 frames count toward the movie and kind 3 gets a wrapping
  // sprite.
  if (Kind > 3) throw ELumivoxError("Import kind " + std::to_string(Kind) + " does not exist (0 to 3)");
  Ext->Kind = Kind;
  // Parsed and counted before it joins the movie, so an import that does not
  // fit leaves the movie as it was.
  Ext->Reader->ParseTags(true, false);
  const int Id = NextCharacterId;
  // As an example, with the counter at 10, kind 3 and 5 definitions, First is 11, Next is 17, and
  // the counter is set to 17 afterwards. Id 0 means the counter is already used up.
  const int First = Id + (Kind == 3 ? 1 : 0);
  const int Count = Ext->CountDefinitions();
  const int Next = First + Count + 1;
  if (Id == 0 || Next > 0xFFFF) throw ELumivoxError("The import needs character ids past 65535");
  auto* Raw = static_cast<TFlashExternalMovie*>(AddIDObject(std::move(Ext), true));
  if (Renumber) Raw->Renumber(First);
  // This replaces the single increment made by AddIDObject.
  NextCharacterId = static_cast<uint16_t>(Next);
  if (Kind == 3) {
    // The kind-3 sprite shares the import's id and takes the imported file's frame count.
    Raw->Sprite = std::make_unique<TFlashSprite>(this);
    Raw->Sprite->SetCharacterId(static_cast<uint16_t>(Id));
    Raw->Sprite->SetFrameCount(Raw->Reader->GetFrameCount());
    SpriteList().Add(Raw->Sprite.get());
  }
  return Raw;
}

TFlashExternalMovie* TFlashMovie::ImportSWF(const std::string& FileName, uint8_t Kind, bool Renumber) {
  return RegisterImport(std::make_unique<TFlashExternalMovie>(this, FileName), Kind, Renumber);
}

TFlashExternalMovie* TFlashMovie::ImportSWFStream(TStream& Stream, uint8_t Kind, bool Renumber) {
  return RegisterImport(std::make_unique<TFlashExternalMovie>(this, Stream), Kind, Renumber);
}

TSWFExportAssets* TFlashMovie::ExportAsset(const std::string& Name, uint16_t CharacterId) {
  auto Tag = std::make_unique<TSWFExportAssets>();
  Tag->AddAsset(Name, CharacterId);
  return Add(std::move(Tag));
}

std::string TFlashMovie::NewFontPrefix() {
  // Only 65535 values (0 to 65534) exist, so without this check the loop below could never end.
  if (UsedPrefixes.size() >= 65535) throw ELumivoxError("No distinct font-name prefix is left for another import");
  std::uniform_int_distribution<int> Pick(0, 65534);
  for (;;) {
    std::string P = std::to_string(Pick(PrefixRandom));
    // insert reports false for a prefix already used, and another number is drawn.
    if (UsedPrefixes.insert(P).second) return P;
  }
}

// ---------------------------------------------------------------------------
// Frames

TFlashActionScript& TFlashMovie::FrameScript() {
  // Created on first use and kept until committed or shown.
  if (!PendingScript) PendingScript = std::make_unique<TFlashActionScript>(this);
  return *PendingScript;
}

void TFlashMovie::CommitFrameScript() {
  // Committed through AddObject, so it follows the insert mode, unlike ShowFrame.
  if (PendingScript) AddObject(std::move(PendingScript));
}

// Appended at the end whatever the insert mode says.
void TFlashMovie::ShowFrame(uint16_t Count) {
  // A count of 0 shows one frame. A pending label and then a pending script go before the show
  // frames.
  if (Count == 0) Count = 1;
  if (!FrameLabel.empty()) {
    Objects.push_back(std::make_unique<TSWFFrameLabel>(FrameLabel));
    FrameLabel.clear();
  }
  if (PendingScript) Objects.push_back(std::move(PendingScript));
  for (uint16_t I = 0; I < Count; ++I) {
    ++FrameCount;
    Objects.push_back(std::make_unique<TSWFShowFrame>());
  }
  // The current frame becomes the last one shown, counted from 0.
  CurrentFrame = FrameCount - 1;
}

TFlashPlaceObject* TFlashMovie::PlaceObject(TFlashVisualObject* Visual, uint16_t Depth) {
  auto* Place = Add(std::make_unique<TFlashPlaceObject>(this, Depth, Visual));
  // MaxDepth keeps the deepest depth used by any placement.
  MaxDepth = std::max(MaxDepth, Depth);
  return Place;
}

// A placement with no visual changes whatever is already at that depth.
TFlashPlaceObject* TFlashMovie::ModifyObject(uint16_t Depth) { return PlaceObject(nullptr, Depth); }

TFlashPlaceObject* TFlashMovie::AddPlacedVideo(std::unique_ptr<TFlashPlaceObject> Place) {
  // Placed videos are kept apart from Objects and write a frame at each show frame of the body.
  MaxDepth = std::max(MaxDepth, Place->Depth());
  PlacedVideos.push_back(std::move(Place));
  return PlacedVideos.back().get();
}

TFlashPlaceObject* TFlashMovie::PlacedVideo(size_t Index) const {
  return Index < PlacedVideos.size() ? PlacedVideos[Index].get() : nullptr;
}

TSWFObject* TFlashMovie::RemoveObject(uint16_t Depth, TFlashVisualObject* Visual) {
  // With a visual the tag names its character; without one, only the depth is given.
  if (Visual) {
    auto Tag = std::make_unique<TSWFRemoveObject>();
    Tag->CharacterId = Visual->GetCharacterId();
    Tag->Depth = Depth;
    return Add(std::move(Tag));
  }
  auto Tag = std::make_unique<TSWFRemoveObject2>();
  Tag->Depth = Depth;
  return Add(std::move(Tag));
}

TSWFObject* TFlashMovie::StartSound(uint16_t SoundId) {
  auto Tag = std::make_unique<TSWFStartSound>();
  Tag->SoundId = SoundId;
  return Add(std::move(Tag));
}

// ---------------------------------------------------------------------------
// Optional parts

TSWFRGB& TFlashMovie::BackgroundColor() {
  // Asking for the colour also turns its tag on.
  if (!BackgroundColorRec) BackgroundColorRec = std::make_unique<TSWFRGB>();
  HasBackgroundColor = true;
  return *BackgroundColorRec;
}

void TFlashMovie::SetBackgroundSound(std::unique_ptr<TFlashStreamSound> Sound) {
  BackgroundSoundSource = std::move(Sound);
  // A null sound turns the stream sound off.
  HasStreamSound = BackgroundSoundSource != nullptr;
}

TSWFFileAttributes& TFlashMovie::FileAttributes() {
  if (!FileAttributesTag) FileAttributesTag = std::make_unique<TSWFFileAttributes>();
  return *FileAttributesTag;
}

// ---------------------------------------------------------------------------
// Compiling

TFlashCanvas& TFlashMovie::Canvas() {
  if (!CanvasObject) CanvasObject = std::make_unique<TFlashCanvas>(this);
  return *CanvasObject;
}

TBaseCompileContext* TFlashMovie::CompileContext() {
  if (Context) return Context.get();
  Context = CreateRegisteredCompileContext(*this);
  // With no registered factory the result is null, and Context stays empty, so the next call tries
  // again.
  if (!Context) return nullptr;
  if (!XMLSettings.BaseFolder.empty()) Context->AddIncludePath(XMLSettings.BaseFolder);
  std::string Actions = XMLSettings.GetKindFolder(dkActions);
  if (!Actions.empty()) Context->AddIncludePath(Actions);
  return Context.get();
}

TMemoryStream& TFlashMovie::CompileLog() {
  if (!Log) Log = std::make_unique<TMemoryStream>();
  return *Log;
}

void TFlashMovie::LogCompileMessage(const std::string& Message) {
  TMemoryStream& L = CompileLog();
  // Each message is appended at the end of the log.
  L.SetPosition(L.GetSize());
  L.Write(Message.data(), Message.size());
}

// ---------------------------------------------------------------------------
// Building

// Every object's needs are known before anything is written, so placements
// (built or copied) are written once, for the version in the header.
int TFlashMovie::FinalVersion() {
  int V = GetVersion();
  for (const auto& Obj : Objects) V = std::max(V, Obj->MinVersion());
  for (const auto& P : PlacedVideos) V = std::max(V, P->MinVersion());
  if (HasStreamSound && BackgroundSoundSource) V = std::max(V, BackgroundSoundSource->MinVersion());
  // A temporary protect tag is built only to ask for its version.
  if (Protect) V = std::max(V, TSWFProtect().MinVersion());
  return V;
}

// The objects in file order, except that a definition moves up to just before
// its first user when it stands after it. The order is otherwise kept.
std::vector<size_t> TFlashMovie::WriteOrder() const {
  const size_t N = Objects.size();
  // Maps each id to the first movable object that defines it; try_emplace keeps the earliest.
  std::unordered_map<uint16_t, size_t> Definer;
  for (size_t I = 0; I < N; ++I) {
    if (!IsMovableDefinition(*Objects[I])) continue;
    VisitDefined(*Objects[I], [&](uint16_t& Id) { Definer.try_emplace(Id, I); });
  }
  std::vector<size_t> Order;
  Order.reserve(N);
  std::vector<uint8_t> State(N, 0);  // 0 waiting, 1 being placed, 2 placed
  std::vector<std::pair<size_t, std::vector<size_t>>> Stack;
  auto Needs = [&](size_t I) {
    std::vector<size_t> Deps;
    VisitReferenced(*Objects[I], [&](uint16_t& Id) {
      auto It = Definer.find(Id);
      if (It != Definer.end() && It->second > I && State[It->second] == 0) Deps.push_back(It->second);
    });
    return Deps;
  };
  // A depth-first walk on an explicit stack, where an object is emitted once every later definer
  // it needs is emitted. For example, a placement at 0 using id 5 defined at 1 gives the order 1,
  // 0.
  for (size_t I = 0; I < N; ++I) {
    if (State[I] != 0) continue;
    State[I] = 1;
    Stack.emplace_back(I, Needs(I));
    while (!Stack.empty()) {
      auto& [Obj, Deps] = Stack.back();
      if (Deps.empty()) {
        State[Obj] = 2;
        Order.push_back(Obj);
        Stack.pop_back();
        continue;
      }
      size_t D = Deps.back();
      Deps.pop_back();
      // A definer already placed, or one still on the stack because of a cycle, is skipped, so a
      // cycle cannot loop forever.
      if (State[D] != 0) continue;  // placed already, or a cycle
      State[D] = 1;
      Stack.emplace_back(D, Needs(D));
    }
  }
  return Order;
}

// Room for the frames of the placed videos, bounded: past it the body grows as it goes.
size_t TFlashMovie::PlacedVideoBytes() const {
  // The cap is 256 MiB.
  constexpr uint64_t Most = uint64_t{1} << 28;
  uint64_t Bytes = 0;
  for (const auto& P : PlacedVideos) {
    if (auto* V = dynamic_cast<const TFlashPlaceVideo*>(P.get())) Bytes += V->BytesToWrite(FrameCount);
  }
  return static_cast<size_t>(std::min(Bytes, Most));
}

void TFlashMovie::BuildBodyStream() {
  TMemoryStream& Body = GetBodyStream();
  Body.Clear();
  // Growing a large body step by step costs more than the writing itself.
  Body.Reserve(std::max<size_t>({LastBodySize, Objects.size() * 32, PlacedVideoBytes()}));
  const int V = FinalVersion();
  // The header is raised, never lowered, to the highest version needed, capped at 255.
  if (V > GetVersion()) SetVersion(static_cast<uint8_t>(std::min(V, 255)));
  TBitsEngine BE(Body);
  uint32_t N = 0;
  bool Placed = false;

  if (UseFileAttributes) {
    FileAttributes().WriteToStream(BE);
    if (FileAttributesTag->HasMetadata) {
      TSWFMetadata Meta;
      Meta.Metadata = Metadata;
      Meta.WriteToStream(BE);
    }
  }
  if (HasBackgroundColor) {
    TSWFSetBackgroundColor Color;
    Color.Color = BackgroundColor();
    Color.WriteToStream(BE);
  }
  TFlashStreamSound* Sound = HasStreamSound ? BackgroundSoundSource.get() : nullptr;
  if (Sound) Sound->WriteStreamHead(BE, GetFrameRate());
  if (Protect) {
    TSWFProtect Tag;
    Tag.Password = Password;
    Tag.WriteToStream(BE);
  }

  const std::vector<size_t> Order = WriteOrder();
  const size_t Count = Order.size();
  for (size_t K = 0; K < Count; ++K) {
    // Reported as a percentage from 1 to 100 of the objects written.
    if (OnProgress) ReportProgress(static_cast<int>(std::nearbyint(static_cast<double>(K + 1) / Count * 100)), 1);
    TBasedSWFObject& Obj = *Objects[Order[K]];
    const int Id = FileTagId(Obj);
    if (Id == ShowFrameId) {
      // Video frames and the sound block for frame N are written before the show-frame tag itself.
      // Sound starts only from its stream start frame.
      for (auto& P : PlacedVideos) P->WriteFrame(BE, N);
      if (Sound && N >= Sound->StreamStartFrame()) Sound->WriteStreamBlock(BE);
      ++N;
    } else if (IsPlacementTag(Id)) {
      Placed = true;
    } else if (dynamic_cast<TFlashPlaceObject*>(&Obj)) {
      Placed = true;
    }
    // Placements are told the final version before they are written.
    SetPlacementsVersion(Obj, GetVersion());
    Obj.WriteToStream(BE);
    // A kind-0 import adds the frames it wrote to the count.
    if (auto* Ext = dynamic_cast<TFlashExternalMovie*>(&Obj); Ext && Ext->Kind == 0) N += Ext->FramesWritten();
  }
  // When something was placed but no frame was shown, one more tag word is written and the movie
  // counts one frame.
  if (N == 0 && Placed) {
    WriteWordTag(BE, 0x0040);
    N = 1;
  }
  // A zero word ends the body unless the last object already has the end id.
  if (Objects.empty() || FileTagId(*Objects.back()) != EndId) WriteWordTag(BE, 0);
  BE.FlushBits(true);
  LastBodySize = static_cast<size_t>(Body.GetSize());
  // The frame count is taken from the frames actually written, capped at 65535.
  FrameCount = static_cast<uint16_t>(std::min<uint32_t>(N, 0xFFFF));
}

size_t TFlashMovie::ShowFrameIndex(uint16_t FrameNo) {
  // Frames count from 1; 0 or an empty list gives index 0, and a frame past the last gives the
  // last index.
  if (FrameNo == 0 || Objects.empty()) return 0;
  uint16_t Seen = 0;
  for (size_t I = 0; I < Objects.size(); ++I) {
    if (IsShowFrame(*Objects[I]) && ++Seen == FrameNo) return I;
  }
  return Objects.size() - 1;
}

void TFlashMovie::MoveResourcesToFrame(int DestFrame, int FirstFrame, int LastFrame) {
  // The destination is never later than the first frame, and -1 for the last frame means all
  // frames.
  if (FirstFrame < DestFrame) DestFrame = FirstFrame;
  if (LastFrame == -1) LastFrame = FrameCount;
  if (LastFrame <= 0 || LastFrame < FirstFrame) LastFrame = FirstFrame;
  if (Objects.empty()) return;
  auto Index = [&](int Frame) { return ShowFrameIndex(static_cast<uint16_t>(std::clamp(Frame, 0, 0xFFFF))); };
  // The moved objects go in just after the destination frame's show frame. The range scanned ends
  // before the show frame of the frame after LastFrame.
  size_t Insert = Index(DestFrame);
  if (IsShowFrame(*Objects[Insert])) ++Insert;
  size_t Start = FirstFrame == DestFrame ? Insert + 1 : Index(FirstFrame) + 1;
  size_t EndAt = Index(LastFrame + 1);
  if (IsShowFrame(*Objects[EndAt]) && EndAt > 0) --EndAt;
  // An empty or reversed range leaves the list unchanged.
  if (EndAt <= Start) return;
  EndAt = std::min(EndAt, Objects.size() - 1);
  // One stable pass: the moved objects keep their order, and so do the rest.
  std::vector<std::unique_ptr<TBasedSWFObject>> Moved, Stay;
  // In [SF, A, R, SF, R2, B, SF] moving frames 1 to 3 into frame 1, the range is indices 2 to 5.
  // This gives Moved [R, R2] and Stay [SF, B], and the result is [SF, R, R2, A, SF, B, SF].
  for (size_t I = Start; I <= EndAt; ++I) {
    (IsResource(*Objects[I]) ? Moved : Stay).push_back(std::move(Objects[I]));
  }
  if (Moved.empty()) {
    // Nothing matched, so the objects taken out are put back in their slots.
    for (size_t I = Start, K = 0; I <= EndAt; ++I, ++K) Objects[I] = std::move(Stay[K]);
    return;
  }
  std::vector<std::unique_ptr<TBasedSWFObject>> Out;
  Out.reserve(Objects.size());
  for (size_t I = 0; I < Objects.size(); ++I) {
    // The moved objects go before the object that stood at Insert.
    if (I == Insert) {
      for (auto& M : Moved) Out.push_back(std::move(M));
    }
    if (I >= Start && I <= EndAt) {
      // The kept objects fill the range in their old order.
      if (I == Start) {
        for (auto& S : Stay) Out.push_back(std::move(S));
      }
      continue;
    }
    Out.push_back(std::move(Objects[I]));
  }
  // An insert point past the end puts the moved objects last.
  if (Insert >= Objects.size()) {
    for (auto& M : Moved) Out.push_back(std::move(M));
  }
  Objects = std::move(Out);
}

// Placed videos go too: they borrow the video objects freed here.
void TFlashMovie::Clear() {
  PlacedVideos.clear();
  Objects.clear();
  for (TFlashObjectList* L : std::initializer_list<TFlashObjectList*>{
           Buttons.get(), Fonts.get(), Images.get(), MorphShapes.get(), Shapes.get(), Sounds.get(), Sprites.get(),
           Texts.get(), Videos.get()}) {
    if (L) L->Clear();
  }
  HasBackgroundColor = false;
  Protect = false;
  // Ids restart at 1 and inserts at the start of the emptied list.
  NextCharacterId = 1;
  InsertPosition = 0;
}

}  // namespace lumivox
