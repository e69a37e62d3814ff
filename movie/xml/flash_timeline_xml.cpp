// Readers of the XML movie description for ids, placements, sprites and
// action scripts.
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "movie/flash_video.h"
#include "movie/xml/movie_xml_values.h"
#include "swf/errors.h"
#include "swf/names.h"

namespace lumivox {

namespace {
// Throws, naming the element, when the object has no movie to take names, ids and timelines from.
TFlashMovie& OwnerOf(TFlashObject& Obj, const TXMLNode& Node) {
  if (!Obj.Movie) throw ELumivoxError(std::string("<") + Node.name() + "> is read by an object without a movie");
  return *Obj.Movie;
}

// Only this bit of Settings.SkipParts is tested here. When it is set, a placement keeps the tag's
// own character and records no depth for its name.
constexpr uint32_t SkipPlacement = 1u << 2;

// A timeline's elements are read with that timeline current (for names' depths).
class TTimelineScope {
public:
  // Saves the current timeline and makes this one current. The destructor restores the saved
  // value, so nested sprites hand their parent's timeline back on any exit, exceptions included.
  // Copying is deleted so the value is restored only once.
  TTimelineScope(TFlashMovie& AMovie, const void* Timeline) : Movie(AMovie), Saved(AMovie.XMLLoad.Timeline) {
    Movie.XMLLoad.Timeline = Timeline;
  }
  ~TTimelineScope() { Movie.XMLLoad.Timeline = Saved; }
  TTimelineScope(const TTimelineScope&) = delete;
  TTimelineScope& operator=(const TTimelineScope&) = delete;

private:
  TFlashMovie& Movie;
  const void* Saved;
};
}  // namespace

// "IDStr" registers the name for the object's current id, warning and keeping the first mapping on
// a repeat. "ID" must be in 1..65535 and replaces the id. With neither, the existing id is marked
// used.
void TFlashIDObject::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  TFlashMovie& M = OwnerOf(*this, Node);
  if (HasAttribute(Node, "IDStr")) {
    const std::string Name = GetAttributeText(Node, "IDStr");
    if (M.XMLNames && !M.XMLNames->Add(Name, GetCharacterId())) {
      ReportXMLWarning("The name \"" + Name + "\" is defined twice; the first definition is kept");
    }
    M.UseXMLCharacterId(GetCharacterId(), false);
  } else if (HasAttribute(Node, "ID")) {
    const uint16_t Id = static_cast<uint16_t>(XMLRequiredRangedInt(Node, "ID", 1, 0xFFFF));
    // The id the object was given on creation is its own to take again.
    M.UseXMLCharacterId(Id, Id != GetCharacterId());
    SetCharacterId(Id);
  } else {
    M.UseXMLCharacterId(GetCharacterId(), false);
  }
}

void TFlashPlaceObject::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  // The callback keeps a reference to the movie so that action elements inside the placement are
  // read by the movie.
  PlaceTag->OnReadXMLActions = [&M](TSWFPlaceObject2& Tag, const TXMLNode& N) { M.ReadActionsFromXML(Tag, N); };
  {
    // The placement tag stores twips: a pixel movie's values are scaled while it reads.
    TXMLCoordMultiplierScope Twips(static_cast<uint8_t>(MovieUnits()));
    PlaceTag->ReadFromXML(Node, Settings);
  }
  if (Settings.SkipParts & SkipPlacement) return;
  // The name lookup runs after the tag is read, so a known "IDStr" overrides the tag's character
  // id and records this depth under the current timeline.
  if (!HasAttribute(Node, "IDStr") || !M.XMLNames) return;
  const std::string Name = GetAttributeText(Node, "IDStr");
  const int Id = M.XMLNames->FindId(Name);
  if (Id < 0) return;  // an unknown name keeps the character the tag read
  SetCharacterId(static_cast<uint16_t>(Id));
  M.XMLNames->SetDepth(M.XMLLoad.Timeline, Name, Depth());
}

void TFlashSprite::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  // The sprite is placed before its scope opens, so it goes into the enclosing timeline, while its
  // own children are read with this sprite current.
  if (HasAttribute(Node, "Depth")) M.PlaceObject(this, XMLRequiredWord(Node, "Depth"));
  TTimelineScope Scope(M, this);
  for (TXMLNode Child : Node.children()) {
    if (Child.type() != pugi::node_element) continue;
    const std::string_view Name = Child.name();
    auto Is = [&](std::string_view N) { return SameText(Name, N); };
    if (Is("Frame")) {
      M.ReadXMLFrame(this, Child);
    } else if (Is("Place")) {
      M.ReadXMLPlace(this, Child);
    } else if (Is("Remove")) {
      M.ReadXMLRemove(this, Child);
    } else if (Is("Actions")) {
      FrameScript().ReadFromXML(Child, Settings);
    } else if (Is("InitActions")) {
      InitScript().ReadFromXML(Child, Settings);
    } else if (Is("BackgroundSound")) {
      StreamSound().ReadFromXML(Child, Settings);
    } else if (Is("StartSound")) {
      const int Id = M.XMLReferencedId(Child);
      // A start sound must reference an id; the created record then reads its remaining
      // attributes.
      if (Id < 0) throw EConvertError("<StartSound> names no sound (\"IDStr\" or \"ID\")");
      StartSound(static_cast<uint16_t>(Id))->ReadFromXML(Child, Settings);
    } else if (Is("PlaceVideo")) {
      PlaceVideo(nullptr, 0)->ReadFromXML(Child, Settings);
    }
  }
}

void TFlashActionScript::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings&) {
  // The owning movie parses the actions into this script.
  OwnerOf(*this, Node).ReadActionsFromXML(*this, Node);
}

}  // namespace lumivox
