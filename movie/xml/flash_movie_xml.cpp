// The XML movie description: the root's header, the builder elements at the
// top level, raw tag elements, and the one reader of actions in all forms.
#include <cmath>
#include <filesystem>

#include "movie/metafile/emf_reader.h"
#include "movie/flash_button.h"
#include "movie/metafile/flash_canvas.h"
#include "movie/flash_external_movie.h"
#include "movie/flash_morph_shape.h"
#include "movie/flash_movie.h"
#include "movie/flash_font.h"
#include "movie/flash_sound.h"
#include "movie/flash_text.h"
#include "movie/flash_video.h"
#include "movie/xml/movie_xml_files.h"
#include "movie/xml/movie_xml_values.h"
#include "swf/action_tags.h"
#include "swf/errors.h"
#include "swf/media_tags.h"
#include "swf/names.h"
#include "swf/stream.h"

namespace lumivox {

namespace {

// Builder element codes; 0 for any other name.
enum TMovieElement : uint8_t {
  // Each value is a position in MovieElementNames, so the two lists must keep the same order;
  // meNone pairs with the empty first name.
  meNone = 0, meFrame, mePlace, meRemove, meShape, meSprite, meActions, meImage, meFont, meText, meSound,
  meBackgroundSound, meStartSound, meButton, meVideo, mePlaceVideo, meMorphShape, meMetafile, meExternalSWF,
  meInitActions,
};

// Entry 0 is never compared, so no element name maps to meNone.
constexpr std::string_view MovieElementNames[] = {
    "", "Frame", "Place", "Remove", "Shape", "Sprite", "Actions", "Image", "Font", "Text", "Sound",
    "BackgroundSound", "StartSound", "Button", "Video", "PlaceVideo", "MorphShape", "Metafile", "ExternalSWF",
    "InitActions"};

// Nested description files (action files naming further files).
constexpr size_t MaxFileNesting = 16;

// SkipParts of the settings for one placement read, restored however it ends.
class TSkipPartsScope {
public:
  // The current SkipParts is saved before it is overwritten, so nested scopes restore in reverse
  // order even when a read throws.
  TSkipPartsScope(TXMLReadWriteSettings& ASettings, uint32_t Value) : Settings(ASettings), Saved(ASettings.SkipParts) {
    Settings.SkipParts = Value;
  }
  ~TSkipPartsScope() { Settings.SkipParts = Saved; }
  // A copy would restore the saved value twice, so copying is deleted.
  TSkipPartsScope(const TSkipPartsScope&) = delete;
  TSkipPartsScope& operator=(const TSkipPartsScope&) = delete;

private:
  TXMLReadWriteSettings& Settings;
  uint32_t Saved;
};

constexpr uint32_t SkipEvents = 1u << 1;     // read the placement without its event actions
constexpr uint32_t SkipPlacement = 1u << 2;  // read only the event actions

// The form of an action element: 0 XML, 1 ActionScript, 2 byte code.
int ActionForm(const TXMLNode& Node) {
  // FileType is checked first: AC, AS and bytecode give 0, 1 and 2, and XML, at index 3, wraps to
  // 0 through % 3. Otherwise CodeType picks 0 or 1, with 0 by default.
  if (HasAttribute(Node, "FileType")) return XMLLookup(Node, "FileType", {"AC", "AS", "bytecode", "XML"}, 0) % 3;
  return XMLLookup(Node, "CodeType", {"AC", "AS"}, 0);
}

std::string NodeText(const TXMLNode& Node) { return GetNodeText(Node); }

// Have + Count is computed in int64_t, so 65000 frames plus 600 more (65600) is refused instead of
// wrapping; negative counts are refused as well.
void ShowFramesChecked(uint16_t Have, int64_t Count, const std::function<void(uint16_t)>& Show) {
  if (Count < 0 || Have + Count > 0xFFFF) {
    throw EConvertError("A timeline holds at most 65535 frames; " + std::to_string(Have) + " and " +
                        std::to_string(Count) + " more do not fit");
  }
  Show(static_cast<uint16_t>(Count));
}

// Why a document holds no movie: the element it has in place of <Flash>
// or <SWF>, so the writer of the description sees which and where.
std::string MissingMovieRootMessage(const pugi::xml_document& Document) {
  const TXMLNode Element = Document.document_element();
  if (!Element) return "The description holds no element; a movie description is a <Flash> or <SWF> element";
  constexpr size_t MaxShown = 100;  // a name may be as long as the file
  std::string Name = Element.name();
  // Long names are cut to 100 characters plus an ellipsis.
  if (Name.size() > MaxShown) Name = Name.substr(0, MaxShown) + "...";
  return "The document element is <" + Name + ">; a movie description is a <Flash> or <SWF> element";
}

}  // namespace

// Starts at entry 1, so the empty first name never matches; a linear scan over the 19 names.
uint8_t FindMovieElementName(std::string_view Name) {
  for (size_t I = 1; I < std::size(MovieElementNames); ++I) {
    if (SameText(Name, MovieElementNames[I])) return static_cast<uint8_t>(I);
  }
  return meNone;
}

// ---------------------------------------------------------------------------
// Loading

bool TFlashMovie::LoadFromXMLFile(const std::string& FileName, bool ReadHeader) {
  // The file is parsed before any setting changes, so a parse error leaves the settings untouched.
  pugi::xml_document Doc;
  ParseMovieXML(ReadWholeFile(FileName), Doc, FileName);
  // Only an empty BaseFolder is filled in, with the folder that holds the description; a folder
  // set beforehand is kept.
  if (XMLSettings.BaseFolder.empty()) {
    XMLSettings.BaseFolder = std::filesystem::absolute(FileName).parent_path().string();
  }
  return LoadFromXML(Doc, ReadHeader);
}

bool TFlashMovie::LoadFromXML(const pugi::xml_document& Document, bool ReadHeader) {
  // A <Flash> root is tried first, then <SWF>. Having neither gives a warning and false, not an
  // exception.
  TXMLNode Root = Document.child("Flash");
  if (!Root) Root = Document.child("SWF");
  if (!Root) {
    ReportXMLWarning(MissingMovieRootMessage(Document));
    return false;
  }

  // Names live only for this load: TFreeNames drops them on every exit, exceptions included, while
  // XMLLoad starts afresh with this movie as the timeline.
  XMLNames = std::make_unique<TMovieXMLNames>();
  XMLLoad = TMovieXMLLoadState();
  XMLLoad.Timeline = this;
  struct TFreeNames {
    TFlashMovie& M;
    ~TFreeNames() { M.XMLNames.reset(); }
  } FreeNames{*this};

  // Coordinates are pixels unless SystemCoord is Twips.
  SetUsePixels(!SameText(GetAttributeOrDefault(Root, "SystemCoord", ""), "Twips"));
  TXMLCoordMultiplierScope Multiplier(1);
  // No parts are skipped during the load; the scope puts the caller's SkipParts back when the load
  // ends.
  TSkipPartsScope NoSkip(XMLSettings, 0);
  // ReadXMLHeader ends by calling Clear, which runs before the ids already in use are gathered
  // below.
  if (ReadHeader) ReadXMLHeader(Root);
  if (HasAttribute(Root, "BgColor")) BackgroundColor().SetRGB(ReadXMLColor(Root, "BgColor"));
  // Ids already taken by what the movie holds.
  for (auto& Obj : Objects) {
    // Raw tags and built objects each report the ids they define, so explicit ids in the
    // description cannot reuse them.
    if (auto* Tag = dynamic_cast<TSWFObject*>(Obj.get())) {
      Tag->VisitDefinedIds([&](uint16_t& Id) { XMLLoad.UsedIds.insert(Id); });
    } else if (auto* Built = dynamic_cast<TFlashObject*>(Obj.get())) {
      Built->VisitDefinedIds([&](uint16_t& Id) { XMLLoad.UsedIds.insert(Id); });
    }
  }

  // Elements are collected first so that progress can be reported as a share of the total; the 3rd
  // of 8 elements reports 38.
  std::vector<TXMLNode> Elements;
  for (TXMLNode E : Root.children()) {
    if (E.type() == pugi::node_element) Elements.push_back(E);
  }
  bool Ok = true;
  for (size_t I = 0; I < Elements.size(); ++I) {
    if (OnProgress) {
      ReportProgress(static_cast<int>(std::nearbyint(static_cast<double>(I + 1) / Elements.size() * 100)), 4);
    }
    bool Process = true;
    // The hook may clear Process to skip an element; a skipped element still counts toward
    // progress.
    if (OnReadXMLNode) OnReadXMLNode(*this, Elements[I], Process);
    // Ok turns false only through raw tag failures, which are reported rather than thrown; errors
    // from builder elements propagate out of the load.
    if (Process) ReadXMLElement(I, Elements[I], Ok);
  }
  // A failed script compile also fails the load, but only after every element has been read.
  return Ok && !XMLLoad.CompileFailed;
}

void TFlashMovie::ReadXMLHeader(const TXMLNode& Root) {
  const int32_t XMin = XMLUnits(Root, "XMin"), YMin = XMLUnits(Root, "YMin");
  const int32_t XMax = XMLUnits(Root, "XMax"), YMax = XMLUnits(Root, "YMax");
  SetFrameRect(TRect{XMin, YMin, XMax, YMax});
  const double FPS = XMLNumber(Root, "FPS", 0);
  if (!HasAttribute(Root, "FPS")) throw EConvertError("The movie's \"FPS\" is missing");
  // Frame rates run from 0 to 255.99; 256, for example, is refused.
  if (FPS < 0 || FPS > 255.99) throw EConvertError("The frame rate " + std::to_string(FPS) + " is outside 0..255");
  SetFrameRate(static_cast<float>(FPS));
  SetVersion(static_cast<uint8_t>(XMLRequiredRangedInt(Root, "Version", 1, 255)));
  // Compression defaults to on for a <Flash> root and to off for <SWF>.
  SetCompressed(GetBoolAttribute(Root, "Compressed", SameText(Root.name(), "Flash")));
  Clear();
}

// Builder elements go to their readers on the main timeline (a null sprite). Any other name is
// read as a raw tag only when NameToTagId knows it or it starts with "tag"; otherwise it is
// ignored without error.
void TFlashMovie::ReadXMLElement(size_t Index, const TXMLNode& Node, bool& Ok) {
  switch (FindMovieElementName(Node.name())) {
    case meFrame: ReadXMLFrame(nullptr, Node); return;
    case mePlace: ReadXMLPlace(nullptr, Node); return;
    case meRemove: ReadXMLRemove(nullptr, Node); return;
    case meShape: AddShape()->ReadFromXML(Node, XMLSettings); return;
    case meSprite: AddSprite()->ReadFromXML(Node, XMLSettings); return;
    case meActions: FrameScript().ReadFromXML(Node, XMLSettings); return;
    case meImage: AddImage()->ReadFromXML(Node, XMLSettings); return;
    case meFont: AddBlankFont()->ReadFromXML(Node, XMLSettings); return;
    case meText: AddBlankText()->ReadFromXML(Node, XMLSettings); return;
    case meSound:
      // A Sound with AsBackground set falls through to the background case, which reads only File.
      if (!GetBoolAttribute(Node, "AsBackground", false)) {
        AddSound(std::string())->ReadFromXML(Node, XMLSettings);
        return;
      }
      [[fallthrough]];
    case meBackgroundSound:
      BackgroundSound().LoadFromFile(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")));
      return;
    case meStartSound: ReadStartSoundFromXML(Node); return;
    case meButton:
      // TrackAsMenu and Advance are constructor arguments, so they are read before the rest;
      // Advance defaults to on.
      AddButton(GetBoolAttribute(Node, "TrackAsMenu", false), GetBoolAttribute(Node, "Advance", true))
          ->ReadFromXML(Node, XMLSettings);
      return;
    case meVideo:
      AddVideo(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")))->ReadFromXML(Node, XMLSettings);
      return;
    // The placement starts with no video at depth 0; its reader then takes the placement from the
    // element and sets the video.
    case mePlaceVideo: PlaceVideo(nullptr, 0)->ReadFromXML(Node, XMLSettings); return;
    case meMorphShape: AddMorphShape()->ReadFromXML(Node, XMLSettings); return;
    case meMetafile: ReadXMLMetafile(Node); return;
    case meExternalSWF: ReadXMLExternalSWF(Node); return;
    case meInitActions: return;  // a sprite reads it
    default: break;
  }
  if (NameToTagId(Node.name()) < 0 && std::string_view(Node.name()).substr(0, 3) != "tag") return;
  if (!ReadXMLRawTag(Index, Node)) Ok = false;
}

// ---------------------------------------------------------------------------
// Names and ids

int TFlashMovie::FindCharacterId(const std::string& IDStr) const { return XMLNames ? XMLNames->FindId(IDStr) : -1; }

// The name attribute wins over the numeric one. An unknown name throws, while having neither
// attribute gives -1 for the caller to handle.
int TFlashMovie::XMLReferencedId(const TXMLNode& Node, const char* StrAttr, const char* IdAttr) const {
  if (HasAttribute(Node, StrAttr)) {
    const std::string Name = GetAttributeText(Node, StrAttr);
    const int Id = FindCharacterId(Name);
    if (Id < 0) throw EConvertError("<" + std::string(Node.name()) + "> names \"" + Name + "\", which is not defined");
    return Id;
  }
  if (HasAttribute(Node, IdAttr)) return XMLRequiredWord(Node, IdAttr);
  return -1;
}

// Only explicit ids must be new; ids noted implicitly, such as those of raw tags, may repeat
// without error.
void TFlashMovie::UseXMLCharacterId(uint16_t Id, bool Explicit) {
  if (Id == 0) return;  // no character (a stream sound)
  if (Explicit && XMLLoad.UsedIds.count(Id)) {
    throw EConvertError("The character id " + std::to_string(Id) + " is taken already");
  }
  XMLLoad.UsedIds.insert(Id);
  // Automatic ids continue after every id in use (0: none is left).
  if (NextCharacterId != 0 && Id >= NextCharacterId) NextCharacterId = static_cast<uint16_t>(Id + 1);
}

void TFlashMovie::NoteDefinedIds(TSWFObject& Tag) {
  // Marks each id the tag defines as used, without the duplicate check.
  Tag.VisitDefinedIds([&](uint16_t& Id) {
    if (Id != 0) UseXMLCharacterId(Id, false);
  });
}

// ---------------------------------------------------------------------------
// Timeline elements of the movie and its sprites

void TFlashMovie::ReadXMLFrame(TFlashSprite* Sprite, const TXMLNode& Node) {
  // Repeat wins over Time. Time is in hundredths of a second: Time 250 at 12 fps gives 30 frames.
  int64_t Count = 1;
  if (HasAttribute(Node, "Repeat")) {
    Count = XMLRequiredRangedInt(Node, "Repeat", 0, 0xFFFF);
  } else if (HasAttribute(Node, "Time")) {
    const double Frames = std::nearbyint(XMLNumber(Node, "Time", 0) / 100.0 * GetFrameRate());
    if (Frames < 0 || Frames > 0xFFFF) throw EConvertError("\"Time\" of <Frame> gives " + std::to_string(Frames) + " frames");
    Count = static_cast<int64_t>(Frames);
  }
  const bool HasLabel = HasAttribute(Node, "Label");
  if (Count == 0) Count = 1;  // ShowFrame shows one at least
  if (Sprite) {
    if (HasLabel) Sprite->FrameLabel = GetAttributeText(Node, "Label");
    // A sprite checks against its own frame count, and the movie against FrameCount.
    ShowFramesChecked(Sprite->FrameCount(), Count, [&](uint16_t N) { Sprite->ShowFrame(N); });
  } else {
    if (HasLabel) FrameLabel = GetAttributeText(Node, "Label");
    ShowFramesChecked(FrameCount, Count, [&](uint16_t N) { ShowFrame(N); });
  }
}

void TFlashMovie::ReadXMLRemove(TFlashSprite* Sprite, const TXMLNode& Node) {
  int Depth = 0;
  if (HasAttribute(Node, "IDStr")) {
    // A name resolves to the depth it was placed at on the current timeline; without a name table
    // the depth is -1 and nothing is removed.
    Depth = XMLNames ? XMLNames->FindDepth(XMLLoad.Timeline, GetAttributeText(Node, "IDStr")) : -1;
    if (Depth < 0) return;  // an unknown name removes nothing
  } else {
    Depth = XMLRequiredWord(Node, "Depth");
  }
  if (Sprite) {
    // In a sprite, depth 0 removes nothing; the movie passes every depth on.
    if (Depth != 0) Sprite->RemoveObject(static_cast<uint16_t>(Depth));
  } else {
    RemoveObject(static_cast<uint16_t>(Depth));
  }
}

// Event actions belong to sprites: a placement of anything else with events
// becomes a new sprite holding the placement, placed with the events.
void TFlashMovie::ReadXMLPlace(TFlashSprite* Sprite, const TXMLNode& Node) {
  // Modify(0) creates a placement on whichever timeline is being read; its reader takes the depth
  // from the element.
  auto Modify = [&](uint16_t Depth) { return Sprite ? Sprite->ModifyObject(Depth) : ModifyObject(Depth); };
  int Id = 0;
  if (HasAttribute(Node, "IDStr")) {
    // An IDStr that is not defined gives a negative id, which then never leads to wrapping.
    Id = FindCharacterId(GetAttributeText(Node, "IDStr"));
  } else {
    Id = XMLWord(Node, "ID", 0);
  }
  // Wrapping happens only when there are EventActions, an id of 1 or more, and a character that is
  // not already in the sprite list.
  const bool Wrap = Node.child("EventActions") && Id >= 1 && !SpriteList().FindById(static_cast<uint16_t>(Id));
  if (!Wrap) {
    Modify(0)->ReadFromXML(Node, XMLSettings);
    return;
  }
  TFlashSprite* Wrapper = AddSprite();
  // The wrapper's automatic id is marked as used, so later explicit ids cannot take it.
  UseXMLCharacterId(Wrapper->GetCharacterId(), false);
  TFlashPlaceObject* Inner = Wrapper->ModifyObject(0);
  {
    // The inner placement reads everything except the events; the scope restores SkipParts before
    // the outer read.
    TSkipPartsScope Skip(XMLSettings, SkipEvents);
    Inner->ReadFromXML(Node, XMLSettings);
  }
  // The wrapper gets its one frame before it is placed.
  Wrapper->ShowFrame();
  // The wrapper takes the inner placement's depth on the outer timeline.
  TFlashPlaceObject* Outer = Sprite ? Sprite->PlaceObject(Wrapper, Inner->Depth()) : PlaceObject(Wrapper, Inner->Depth());
  TSWFPlaceObject3& In = *Inner->PlaceTag;
  TSWFPlaceObject3& Out = *Outer->PlaceTag;
  // Name, class name and clip depth move to the outer placement, so the timeline sees them on the
  // wrapper, and the inner placement loses them.
  if (In.PlaceFlagHasName) {
    Out.SetName(In.Name);
    In.Name.clear();
    In.PlaceFlagHasName = false;
  }
  if (In.PlaceFlagHasClassName) {
    Out.SetClassName(In.ClassName);
    In.ClassName.clear();
    In.PlaceFlagHasClassName = false;
  }
  if (In.PlaceFlagHasClipDepth) {
    Out.SetClipDepth(In.ClipDepth);
    In.PlaceFlagHasClipDepth = false;
    In.ClipDepth = 0;
  }
  // The move flag applies to the outer placement at that depth; inside the fresh sprite there is
  // nothing yet to modify.
  Out.PlaceFlagMove = In.PlaceFlagMove;
  In.PlaceFlagMove = false;
  // A second read of the same element takes only its event actions, into the outer placement.
  TSkipPartsScope Skip(XMLSettings, SkipPlacement);
  Outer->ReadFromXML(Node, XMLSettings);
}

void TFlashMovie::ReadStartSoundFromXML(const TXMLNode& Node) {
  // The sound must be named, and a name that is not defined throws inside XMLReferencedId.
  const int Id = XMLReferencedId(Node);
  if (Id < 0) throw EConvertError("<StartSound> names no sound (\"IDStr\" or \"ID\")");
  TSWFObject* Tag = StartSound(static_cast<uint16_t>(Id));
  Tag->ReadFromXML(Node, XMLSettings);
  // The element may be the SWF layer's own StartSound tag element.
  ReadTagFormFromXML(Node, *Tag);
}

// The metafile is drawn into the element's rectangle and placed at once; the
// canvas forgets it afterwards, so a later metafile starts afresh.
void TFlashMovie::ReadXMLMetafile(const TXMLNode& Node) {
  // The file is read before the canvas is touched, so a failed read leaves the canvas as it was.
  const TEMFFile Metafile = TEMFFile::FromFile(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")));
  const TRect Rect{XMLUnits(Node, "XMin"), XMLUnits(Node, "YMin"), XMLUnits(Node, "XMax"), XMLUnits(Node, "YMax")};
  const uint16_t Depth = XMLRequiredWord(Node, "Depth");
  TFlashCanvas& C = Canvas();
  C.DrawMetafile(Rect, Metafile, true);
  C.Place(Depth, true, nullptr);
}

void TFlashMovie::ReadXMLExternalSWF(const TXMLNode& Node) {
  // Type values map to 0..3 in list order; 3, SPRITE, imports a sprite that can take the element's
  // name or id.
  const int Kind = XMLLookup(Node, "Type", {"ROOT", "RESOURCE", "NOFRAMEROOT", "SPRITE"}, 0);
  const bool Renum = GetBoolAttribute(Node, "Renum", true);
  TFlashExternalMovie* Ext = ImportSWF(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")),
                                       static_cast<uint8_t>(Kind), Renum);
  if (Kind == 3) {
    // The sprite takes the element's name or id.
    TFlashSprite& S = *Ext->Sprite;
    if (HasAttribute(Node, "IDStr")) {
      // A duplicate name is reported and the load goes on, with the sprite keeping its id.
      if (!XMLNames->Add(GetAttributeText(Node, "IDStr"), S.GetCharacterId())) {
        ReportXMLNodeError(-1, Node, "The name \"" + GetAttributeText(Node, "IDStr") + "\" is defined twice");
      }
    } else if (HasAttribute(Node, "ID")) {
      // An explicit id must lie in 1..65535 and be unused; both the sprite and the import take it.
      const uint16_t Id = static_cast<uint16_t>(XMLRequiredRangedInt(Node, "ID", 1, 0xFFFF));
      UseXMLCharacterId(Id, true);
      S.SetCharacterId(Id);
      Ext->SetCharacterId(Id);
    }
  }
  // Renumbering starts from Start only when Renum is on.
  if (Renum && HasAttribute(Node, "Start")) Ext->Renumber(static_cast<int>(XMLRequiredRangedInt(Node, "Start", 1, 0xFFFF)));
  // Every id the import defines is taken, renumbered or not.
  Ext->VisitDefinedIds([&](uint16_t& Id) {
    if (Id != 0) UseXMLCharacterId(Id, false);
  });
  // Tags held by the import's reader are noted as well, so their ids are reserved too.
  for (const auto& Info : Ext->Reader->TagList) {
    if (Info->Obj) NoteDefinedIds(*Info->Obj);
  }
}

// ---------------------------------------------------------------------------
// Raw tag elements

bool TFlashMovie::ReadXMLRawTag(size_t Index, const TXMLNode& Node) {
  // Any exception while reading a raw tag is reported with the element's index and turns into
  // false, so the load continues with the next element.
  try {
    // The hook gives action-bearing tags the movie's actions reader before they read, so their
    // action elements may use every form that ActionForm allows.
    auto Hook = [this](TSWFObject& Tag) {
      if (auto* A = dynamic_cast<TSWFDoAction*>(&Tag)) {
        A->OnReadXMLActions = [this](TSWFDoAction& S, const TXMLNode& N) { ReadActionsFromXML(S, N); };
      } else if (auto* B = dynamic_cast<TSWFBasedButton*>(&Tag)) {
        B->OnReadXMLActions = [this](TSWFBasedButton& S, const TXMLNode& N) { ReadActionsFromXML(S, N); };
      } else if (auto* P = dynamic_cast<TSWFPlaceObject2*>(&Tag)) {
        P->OnReadXMLActions = [this](TSWFPlaceObject2& S, const TXMLNode& N) { ReadActionsFromXML(S, N); };
      }
    };
    TSWFObjectPtr Tag = ReadTagFromXML(Node, XMLSettings, TSWFReadContext{GetVersion(), true, 0}, Hook);
    // A null tag means the element yields nothing, which is not an error.
    if (!Tag) return true;
    // Tag id 1 is ShowFrame, and counting it keeps FrameCount in step for raw frames; at 65535
    // frames, one more is refused.
    if (Tag->FileTagID() == 1) {
      if (FrameCount == 0xFFFF) throw EConvertError("A timeline holds at most 65535 frames");
      ++FrameCount;
    }
    NoteDefinedIds(*Tag);
    Objects.push_back(std::move(Tag));
    return true;
  } catch (const std::exception& E) {
    ReportXMLNodeError(static_cast<int>(Index), Node, E.what());
    return false;
  }
}

// ---------------------------------------------------------------------------
// Actions

void TFlashMovie::WithXMLFileRoot(const TXMLNode& Node, const std::function<void(const TXMLNode& Root)>& Read) {
  // The canonical path is the loop key, so two spellings of one file are caught; if canonicalising
  // fails, the resolved path itself is used.
  const std::string Path = ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File"));
  std::error_code Ec;
  std::string Key = std::filesystem::weakly_canonical(Path, Ec).string();
  if (Ec) Key = Path;
  // A file already being read cannot be read again, which stops inclusion cycles.
  if (XMLLoad.FilesLoading.count(Key)) throw EConvertError("The file \"" + Path + "\" names itself through \"File\"");
  // At most 16 files may be open at once, so the 17th throws.
  if (XMLLoad.FilesLoading.size() >= MaxFileNesting) {
    throw EConvertError("The file \"" + Path + "\" is nested more than " + std::to_string(MaxFileNesting) + " files deep");
  }
  XMLLoad.FilesLoading.insert(Key);
  // TDone removes the key on every exit, so a sibling element may read the same file again once it
  // has finished.
  struct TDone {
    std::set<std::string>& S;
    std::string K;
    ~TDone() { S.erase(K); }
  } Done{XMLLoad.FilesLoading, Key};
  pugi::xml_document Doc;
  ParseMovieXML(ReadWholeFile(Path), Doc, Path);
  TXMLNode Root = Doc.document_element();
  if (!Root) throw EConvertError("The file \"" + Path + "\" holds no element");
  Read(Root);
}

// Walks the records only to check the file; the bytes are then added unchanged as one raw action.
void TFlashMovie::ReadXMLByteCode(TSWFActionList& List, const TXMLNode& Node) {
  if (!HasAttribute(Node, "File")) throw EConvertError("Byte code actions need a \"File\"");
  std::vector<uint8_t> Bytes = ReadMovieXMLFile(XMLSettings, GetAttributeText(Node, "File"));
  // Whole action records only; one end byte may close the list.
  size_t At = 0;
  while (At < Bytes.size()) {
    const uint8_t Code = Bytes[At];
    // A zero byte is allowed only as the very last byte, and it is dropped.
    if (Code == 0) {
      if (At + 1 != Bytes.size()) {
        throw EConvertError("The byte code file \"" + GetAttributeText(Node, "File") + "\" ends its actions at byte " +
                            std::to_string(At) + " of " + std::to_string(Bytes.size()));
      }
      Bytes.pop_back();
      break;
    }
    size_t Size = 1;
    // Codes 0x80 and above carry a 16-bit little-endian length after the code: 0x96 0x05 0x00
    // starts a record of 3 + 5 = 8 bytes.
    if (Code >= 0x80) {
      // With fewer than three bytes left, Size is made too large, so the check below reports the
      // record as cut off.
      if (At + 3 > Bytes.size()) Size = Bytes.size() + 1;
      else Size = 3 + (Bytes[At + 1] | (Bytes[At + 2] << 8));
    }
    if (At + Size > Bytes.size()) {
      throw EConvertError("The byte code file \"" + GetAttributeText(Node, "File") + "\" cuts off the action at byte " +
                          std::to_string(At));
    }
    At += Size;
  }
  // A file that is empty or holds only the end byte adds nothing.
  if (Bytes.empty()) return;
  auto Raw = std::make_unique<TSWFActionByteCode>();
  Raw->Data = std::move(Bytes);
  List.Add(std::move(Raw));
}

// Form 0 with a File reads that file's root and chooses the form again from it, so an XML file may
// point on to a script or byte code file.
void TFlashMovie::ReadXMLActionList(int Form, TSWFActionList& List, const TXMLNode& Node) {
  switch (Form) {
    case 0:
      if (HasAttribute(Node, "File")) {
        WithXMLFileRoot(Node, [&](const TXMLNode& Root) { ReadXMLActionList(ActionForm(Root), List, Root); });
      } else {
        ReadActionListFromXML(Node, List, XMLSettings);
      }
      return;
    case 1: {
      // The script compiles straight into List; a failure only marks the load as failed and does
      // not throw.
      TFlashActionScript Script(this, &List);
      const bool Ok = HasAttribute(Node, "File")
                          ? Script.CompileFile(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")))
                          : Script.CompileString(NodeText(Node));
      if (!Ok) XMLLoad.CompileFailed = true;
      return;
    }
    // Form 2, and any other value, reads byte code.
    default: ReadXMLByteCode(List, Node); return;
  }
}

void TFlashMovie::ReadXMLClipEvents(int Form, TSWFPlaceObject2& Tag, const TXMLNode& Node) {
  if (Form == 0) {
    if (HasAttribute(Node, "File")) {
      WithXMLFileRoot(Node, [&](const TXMLNode& Root) { Tag.ReadClipActionsFromXML(Root, XMLSettings); });
    } else {
      Tag.ReadClipActionsFromXML(Node, XMLSettings);
    }
    return;
  }
  if (Form == 2) throw EConvertError("Clip events cannot be given as byte code");
  // A temporary placement at the tag's depth lends its event compiler, and its results are then
  // moved into Tag.
  TFlashPlaceObject Temp(this, Tag.Depth, nullptr);
  const bool Ok = HasAttribute(Node, "File")
                      ? Temp.CompileEventFile(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")))
                      : Temp.CompileEventString(NodeText(Node));
  if (!Ok) XMLLoad.CompileFailed = true;
  // Every handler the source holds, whether the first has actions or not.
  if (!Temp.PlaceTag->ClipActions || Temp.PlaceTag->ClipActions->ActionRecords.empty()) return;
  TSWFClipActions& From = *Temp.PlaceTag->ClipActions;
  TSWFClipActions& To = Tag.GetClipActions();
  for (auto& R : From.ActionRecords) {
    // Each record's event flags are merged into AllEventFlags as it moves, so the tag's union
    // covers the appended handlers.
    To.AllEventFlags |= R->EventFlags;
    To.ActionRecords.push_back(std::move(R));
  }
  Tag.PlaceFlagHasClipActions = true;
}

void TFlashMovie::ReadXMLButtonEvents(int Form, TSWFBasedButton& Tag, TFlashButton* Button, const TXMLNode& Node) {
  // In XML form, DefineButton2 reads condition actions and DefineButton reads its single action
  // list.
  if (Form == 2) throw EConvertError("Button events cannot be given as byte code");
  if (Form == 0) {
    auto Read = [&](const TXMLNode& From) {
      if (auto* B2 = dynamic_cast<TSWFDefineButton2*>(&Tag)) {
        B2->ReadCondActionsFromXML(From, XMLSettings);
      } else if (auto* B1 = dynamic_cast<TSWFDefineButton*>(&Tag)) {
        ReadActionListFromXML(From, B1->Actions, XMLSettings);
      }
    };
    if (HasAttribute(Node, "File")) {
      WithXMLFileRoot(Node, Read);
    } else {
      Read(Node);
    }
    return;
  }
  // Without a button object, a temporary button of the same kind is made to compile with.
  std::unique_ptr<TFlashButton> Temp;
  if (!Button) {
    Temp = std::make_unique<TFlashButton>(this, false, dynamic_cast<TSWFDefineButton2*>(&Tag) != nullptr);
    Button = Temp.get();
  }
  const bool Ok = HasAttribute(Node, "File")
                      ? Button->CompileEventsFile(ResolveMovieXMLFile(XMLSettings, GetAttributeText(Node, "File")))
                      : Button->CompileEventsString(NodeText(Node));
  if (!Ok) XMLLoad.CompileFailed = true;
  // With a real button, the compiler has already written into that button's own tag.
  if (!Temp) return;
  // The temporary button lent its compiler: its results go to the tag.
  if (auto* To2 = dynamic_cast<TSWFDefineButton2*>(&Tag)) {
    auto& From = static_cast<TSWFDefineButton2&>(*Temp->ButtonTag).Actions;
    // DefineButton2 conditions are appended; a DefineButton's single list must still be empty
    // before it is replaced.
    for (auto& C : From) To2->Actions.push_back(std::move(C));
  } else if (auto* To1 = dynamic_cast<TSWFDefineButton*>(&Tag)) {
    auto& From = static_cast<TSWFDefineButton&>(*Temp->ButtonTag).Actions;
    if (!To1->Actions.Empty()) throw EConvertError("The button holds actions already");
    To1->Actions = std::move(From);
  }
}

// Every action owner enters here, and the owner's runtime type picks where the actions go; the
// form is chosen once from the element.
void TFlashMovie::ReadActionsFromXML(TBasedSWFObject& Owner, const TXMLNode& Node) {
  const int Form = ActionForm(Node);
  if (auto* Script = dynamic_cast<TFlashActionScript*>(&Owner)) {
    ReadXMLActionList(Form, Script->GetActionList(), Node);
  } else if (auto* Button = dynamic_cast<TFlashButton*>(&Owner)) {
    ReadXMLButtonEvents(Form, *Button->ButtonTag, Button, Node);
  } else if (auto* Place = dynamic_cast<TSWFPlaceObject2*>(&Owner)) {
    // The tag hands over whole "EventActions" elements and single records.
    if (IsElement(Node, "EventActions")) {
      ReadXMLClipEvents(Form, *Place, Node);
    } else if (Place->ClipActions && !Place->ClipActions->ActionRecords.empty()) {
      ReadXMLActionList(Form, *Place->ClipActions->ActionRecords.back(), Node);
    }
  } else if (auto* B2 = dynamic_cast<TSWFDefineButton2*>(&Owner)) {
    if (IsElement(Node, "EventActions")) {
      ReadXMLButtonEvents(Form, *B2, nullptr, Node);
    } else if (!B2->Actions.empty()) {
      ReadXMLActionList(Form, *B2->Actions.back(), Node);
    }
  } else if (auto* B1 = dynamic_cast<TSWFDefineButton*>(&Owner)) {
    ReadXMLActionList(Form, B1->Actions, Node);
  } else if (auto* Do = dynamic_cast<TSWFDoAction*>(&Owner)) {
    // A DoAction's list is cleared first, so the element replaces its actions rather than
    // appending to them.
    Do->Actions->Clear();
    ReadXMLActionList(Form, *Do->Actions, Node);
  }
}

}  // namespace lumivox
