/*
 * Reads and writes two SWF tags in binary and XML form: DefineSprite, whose body is a control-tag
 * list of its own, and DefineSceneAndFrameLabelData, two lists of named frame numbers. A sprite
 * body is read by walking tag headers within the sprite's bytes and parsing each body with
 * ReadTagObject. A read context is handed from each tag to the next, starting from the version and
 * action setting stored by SetReadContext. A thread-local depth count bounds sprites nested in
 * sprites, for the binary and the XML reader alike. Id visits and name searches are passed on to
 * children that are TSWFObjects.
 */
#include "swf/sprite_tags.h"

#include "swf/errors.h"

namespace lumivox {

namespace {

// The id a tag is written under, also for one kept as raw bytes; -1 for a
// builder object.
int WrittenTagId(const TBasedSWFObject& Obj) {
  // A builder object is not a TSWFObject, so the cast gives null and it never counts as an End or
  // ShowFrame tag.
  auto* Tag = dynamic_cast<const TSWFObject*>(&Obj);
  return Tag ? Tag->FileTagID() : -1;
}

bool IsEndTag(const TBasedSWFObject& Tag) { return WrittenTagId(Tag) == 0; }
bool IsShowFrame(const TBasedSWFObject& Tag) { return WrittenTagId(Tag) == 1; }

// Keeps the low 16 bits, so 65537 becomes 1.
uint16_t ToWord(int64_t Value) { return static_cast<uint16_t>(Value); }

// Sprites inside sprites are not valid SWF, but a file may hold them; the
// nesting is bounded so a crafted file cannot exhaust the stack.
constexpr int MaxSpriteNesting = 32;
// Each thread has its own depth count, so sprites read on different threads do not share one.
thread_local int SpriteNesting = 0;

class TSpriteNestingGuard {
public:
  // The check comes before the increment. The outermost sprite makes the count 1 and the 32nd
  // nested level makes it 32, so a 33rd throws. The destructor also runs during unwinding, so an
  // exception deeper down still restores the count.
  TSpriteNestingGuard() {
    if (SpriteNesting >= MaxSpriteNesting) throw ESWFReadError("Sprites nested too deeply");
    ++SpriteNesting;
  }
  ~TSpriteNestingGuard() { --SpriteNesting; }
  TSpriteNestingGuard(const TSpriteNestingGuard&) = delete;
  TSpriteNestingGuard& operator=(const TSpriteNestingGuard&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------
// DefineSprite

TSWFDefineSprite::TSWFDefineSprite() { TagID = 39; }

// When Source is another class or this object, only the base fields are copied. Child tags are
// cloned, so the copy owns its own tags.
void TSWFDefineSprite::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineSprite*>(&Source);
  if (!Src || Src == this) return;
  FrameCount = Src->FrameCount;
  ParseActions = Src->ParseActions;
  SpriteId = Src->SpriteId;
  SWFVersion = Src->SWFVersion;
  EndTagMissing = Src->EndTagMissing;
  ControlTags.clear();
  ControlTags.reserve(Src->ControlTags.size());
  for (const auto& Tag : Src->ControlTags) ControlTags.push_back(Tag->Clone());
}

void TSWFDefineSprite::SetReadContext(const TSWFReadContext& Context) {
  SWFVersion = Context.Version;
  ParseActions = Context.ParseActions;
}

void TSWFDefineSprite::ReadFromStream(TBitsEngine& BE) {
  // The guard comes first, so the depth is counted before any byte is read. ControlTags is cleared
  // so that a second read does not append to the first.
  TSpriteNestingGuard Guard;
  // The sprite's tags are bounded by its own bytes (and the file's total).
  TTagCountLimit Timeline(BE.Remaining());
  ControlTags.clear();
  EndTagMissing = false;
  SpriteId = BE.ReadWord();
  FrameCount = BE.ReadWord();
  // Stream-sound compression is handed on only between the tags of this sprite.
  TSWFReadContext Context = InnerContext();
  for (;;) {
    // Real files hold sprites without an End tag; a lone last byte is kept
    // as trailing data.
    if (BE.Remaining() < 2) {
      EndTagMissing = true;
      return;
    }
    // Counted before the header is read, so a header that then fails still counts toward the
    // limit.
    TTagCountLimit::CountTag();
    TTagHeader Header = ReadTagHeader(BE);
    // A body claiming more bytes than the sprite has left is rejected before anything is allocated
    // for it.
    if (Header.BodySize > BE.Remaining()) {
      throw ESWFReadError("A tag (id " + std::to_string(Header.TagID) + ") in sprite " + std::to_string(SpriteId) +
                          " runs past the end of the sprite");
    }
    ReadControlTag(BE, Header, Context);
    // The End tag is already stored in ControlTags, which is how WriteTagBody knows not to add
    // another.
    if (Header.TagID == 0) return;
  }
}

// On a memory stream with data, the body is parsed in place; otherwise it is copied out first.
// ReadTagObject works on the byte pointer and not on the stream, so the position is set past the
// body explicitly. UpdateReadContext then runs so that the next tag sees what this one changed.
void TSWFDefineSprite::ReadControlTag(TBitsEngine& BE, const TTagHeader& Header, TSWFReadContext& Context) {
  TStream& S = BE.BitsStream();
  const uint64_t Start = S.GetPosition();
  auto* Mem = dynamic_cast<TMemoryStream*>(&S);
  std::vector<uint8_t> Copy;
  const uint8_t* Body = nullptr;
  if (Mem && Mem->Memory()) {
    Body = Mem->Memory() + Start;
  } else {
    Copy.resize(Header.BodySize);
    S.ReadExact(Copy.data(), Copy.size());
    Body = Copy.data();
  }
  TSWFObjectPtr Tag = ReadTagObject(Header, Body, Header.BodySize, Context);
  S.SetPosition(Start + Header.BodySize);
  Tag->UpdateReadContext(Context);
  ControlTags.push_back(std::move(Tag));
}

void TSWFDefineSprite::WriteTagBody(TBitsEngine& BE) {
  BE.WriteWord(SpriteId);
  BE.WriteWord(FrameCount);
  for (const auto& Tag : ControlTags) Tag->WriteToStream(BE);
  if (EndTagMissing) return;
  // An End tag is added only when the list does not already end with one, and never for a sprite
  // read without one, so reading then writing keeps the bytes.
  if (ControlTags.empty() || !IsEndTag(*ControlTags.back())) BE.WriteWord(0);
}

uint16_t TSWFDefineSprite::CountShowFrames() const {
  uint16_t N = 0;
  for (const auto& Tag : ControlTags) {
    if (IsShowFrame(*Tag)) ++N;
  }
  return N;
}

void TSWFDefineSprite::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  SetIntAttribute(Node, "ID", SpriteId);
  // The stored count need not match the ShowFrame tags; keep it when it differs.
  if (FrameCount != CountShowFrames()) SetIntAttribute(Node, "FrameCount", FrameCount);
  if (EndTagMissing) SetBoolAttribute(Node, "EndTagMissing", true);
  for (const auto& Obj : ControlTags) {
    auto* Tag = dynamic_cast<TSWFObject*>(Obj.get());
    // A builder object in the list throws because it has no XML form.
    if (!Tag) throw ELumivoxError("Sprite " + std::to_string(SpriteId) + " holds a built object that has no XML form");
    WriteTagToXML(Node, *Tag, Settings);
  }
}

void TSWFDefineSprite::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TSpriteNestingGuard Guard;
  SpriteId = ToWord(GetRequiredIntAttribute(Node, "ID"));
  ControlTags.clear();
  // FrameCount is counted from the ShowFrame children and then replaced by the FrameCount
  // attribute when there is one.
  FrameCount = 0;
  EndTagMissing = GetBoolAttribute(Node, "EndTagMissing", false);
  TSWFReadContext Context = InnerContext();
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    TSWFObjectPtr Tag = ReadTagFromXML(Child, Settings, Context);
    // Text and comment nodes are skipped, and so are elements for which ReadTagFromXML returns
    // null.
    if (!Tag) continue;
    if (IsShowFrame(*Tag)) ++FrameCount;
    Tag->UpdateReadContext(Context);
    ControlTags.push_back(std::move(Tag));
  }
  if (HasAttribute(Node, "FrameCount")) FrameCount = ToWord(GetRequiredIntAttribute(Node, "FrameCount"));
}

void TSWFDefineSprite::VisitReferencedIds(const TIdVisitor& Visit) {
  for (const auto& Obj : ControlTags) {
    if (auto* Tag = dynamic_cast<TSWFObject*>(Obj.get())) Tag->VisitReferencedIds(Visit);
  }
}

void TSWFDefineSprite::CollectNamedCharacters(const std::string& Name, std::vector<uint16_t>& Ids) const {
  for (const auto& Obj : ControlTags) {
    if (auto* Tag = dynamic_cast<const TSWFObject*>(Obj.get())) Tag->CollectNamedCharacters(Name, Ids);
  }
}

// ---------------------------------------------------------------------------
// DefineSceneAndFrameLabelData

namespace {

// The count is checked before reserving, so a huge count in a small tag fails at once: with 10
// bytes left, at most 5 entries are allowed.
void ReadLabelList(TBitsEngine& BE, std::vector<TSWFFrameLabelItem>& List) {
  uint32_t Count = BE.ReadEncodedU32();
  // Every entry takes at least two bytes: its number and the name's zero byte.
  if (Count > BE.Remaining() / 2) throw ESWFReadError("Scene or frame-label count larger than the tag");
  List.clear();
  List.reserve(Count);
  for (uint32_t I = 0; I < Count; ++I) {
    TSWFFrameLabelItem Item;
    Item.Frame = BE.ReadEncodedU32();
    Item.Name = BE.ReadNullTerminatedString();
    List.push_back(std::move(Item));
  }
}

void WriteLabelList(TBitsEngine& BE, const std::vector<TSWFFrameLabelItem>& List) {
  // Writes the layout that ReadLabelList reads: the encoded count, then each frame number and
  // name.
  BE.WriteEncodedU32(static_cast<uint32_t>(List.size()));
  for (const auto& Item : List) {
    BE.WriteEncodedU32(Item.Frame);
    BE.WriteString(Item.Name, true, false);
  }
}

// Keeps the low 32 bits of the XML value.
uint32_t ToFrame(int64_t Value) { return static_cast<uint32_t>(Value); }

}  // namespace

TSWFDefineSceneAndFrameLabelData::TSWFDefineSceneAndFrameLabelData() { TagID = 86; }

void TSWFDefineSceneAndFrameLabelData::Assign(const TBasedSWFObject& Source) {
  TSWFObject::Assign(Source);
  auto* Src = dynamic_cast<const TSWFDefineSceneAndFrameLabelData*>(&Source);
  if (!Src) return;
  Scenes = Src->Scenes;
  FrameLabels = Src->FrameLabels;
}

void TSWFDefineSceneAndFrameLabelData::ReadFromStream(TBitsEngine& BE) {
  // Scenes come before frame labels in the body, and WriteTagBody keeps that order.
  ReadLabelList(BE, Scenes);
  ReadLabelList(BE, FrameLabels);
}

void TSWFDefineSceneAndFrameLabelData::WriteTagBody(TBitsEngine& BE) {
  WriteLabelList(BE, Scenes);
  WriteLabelList(BE, FrameLabels);
}

void TSWFDefineSceneAndFrameLabelData::WriteToXML(TXMLNode& Node, TXMLReadWriteSettings&) {
  for (const auto& Scene : Scenes) {
    TXMLNode E = Node.append_child("Scene");
    SetAttribute(E, "Name", Scene.Name);
    // Without it a scene would come back starting at frame 0.
    if (Scene.Frame != 0) SetIntAttribute(E, "Offset", Scene.Frame);
  }
  for (const auto& Label : FrameLabels) {
    TXMLNode E = Node.append_child("Frame");
    SetIntAttribute(E, "FrameNum", Label.Frame);
    SetAttribute(E, "Label", Label.Name);
  }
}

void TSWFDefineSceneAndFrameLabelData::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  Scenes.clear();
  FrameLabels.clear();
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    // A Scene element goes to Scenes, with offset 0 when Offset is absent. Every other element is
    // taken as a frame label and must have FrameNum.
    if (std::string(Child.name()) == "Scene") {
      Scenes.push_back({GetAttributeText(Child, "Name"), ToFrame(GetIntAttribute(Child, "Offset", 0))});
      continue;
    }
    FrameLabels.push_back({GetAttributeText(Child, "Label"), ToFrame(GetRequiredIntAttribute(Child, "FrameNum"))});
  }
}

}  // namespace lumivox
