// Readers of the XML movie description for images, sounds, fonts, texts,
// buttons and videos.
#include <memory>

#include "movie/flash_button.h"
#include "movie/flash_font.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/flash_sound.h"
#include "movie/flash_text.h"
#include "movie/flash_video.h"
#include "movie/xml/movie_xml_files.h"
#include "movie/xml/movie_xml_values.h"
#include "swf/codepage.h"
#include "swf/errors.h"
#include "swf/font_tags.h"
#include "swf/names.h"

namespace lumivox {

namespace {

// Every reader here resolves files, ids and placements through the owning movie, so an object read
// without one stops at once with an error naming the element.
TFlashMovie& OwnerOf(TFlashObject& Obj, const TXMLNode& Node) {
  if (!Obj.Movie) throw ELumivoxError(std::string("<") + Node.name() + "> is read by an object without a movie");
  return *Obj.Movie;
}

// Takes the attribute's text, "File" unless another name is given, and resolves it through the
// movie's XML settings.
std::string FileOf(TFlashMovie& M, const TXMLNode& Node, const char* Name = "File") {
  return ResolveMovieXMLFile(M.XMLSettings, GetAttributeText(Node, Name));
}

}  // namespace

// Reads the id first, then loads the picture. Only one alpha source is used, checked in the order
// AlphaColor, AlphaFile, AlphaIndex, and a Depth places the image as a rectangle.
void TFlashImage::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  LoadFromFile(FileOf(M, Node));
  if (HasAttribute(Node, "AlphaColor")) {
    // The colour given becomes transparent.
    const TSWFRGBRec C = ReadXMLColor(Node, "AlphaColor");
    // Packs the colour with red in the low byte: red 255, green 0 and blue 16 give 0x1000FF.
    SetAlphaColor(C.R | (C.G << 8) | (C.B << 16));
  } else if (HasAttribute(Node, "AlphaFile")) {
    LoadAlphaFromFile(FileOf(M, Node, "AlphaFile"));
  } else if (HasAttribute(Node, "AlphaIndex")) {
    // AlphaIndex must lie in 0..255, so the cast keeps its value.
    SetAlphaIndex(static_cast<uint8_t>(XMLRequiredRangedInt(Node, "AlphaIndex", 0, 255)), 0);
  }
  // Without a Depth the image is only defined, not placed.
  if (!HasAttribute(Node, "Depth")) return;
  TFlashPlaceObject* Place = M.PlaceObject(M.AddImageRectangle(*this), XMLRequiredWord(Node, "Depth"));
  // Only XMin decides whether the placement is moved; YMin is read along with it.
  if (HasAttribute(Node, "XMin")) Place->SetTranslate(XMLUnits(Node, "XMin"), XMLUnits(Node, "YMin"));
}

// WaveCompressBit defaults to 4 and is held within 0..16; it is set before the file is loaded.
void TFlashSound::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  SetWaveCompressBits(static_cast<int>(XMLRangedInt(Node, "WaveCompressBit", 4, 0, 16)));
  LoadFromFile(FileOf(M, Node));
  // Start defaults to false. Without it, or when the sound yields no start tag, the sound is only
  // defined.
  if (!GetBoolAttribute(Node, "Start", false)) return;
  TSWFStartSound* Start = StartSound();
  if (!Start) return;
  // The start tag's reader wants both sync flags; in a description they are optional.
  pugi::xml_document Defaults;
  // Copies the element into a scratch document, so the defaults added below never change the
  // caller's description.
  TXMLNode Element = Defaults.append_copy(Node);
  // Only missing flags become "false"; flags that are given keep their values.
  for (const char* Flag : {"SyncStop", "SyncNoMultiple"})
    if (!HasAttribute(Element, Flag)) Element.append_attribute(Flag) = "false";
  Start->ReadFromXML(Element, Settings);
}

// A SWFFormat font is read as a DefineFont2 tag in the movie's version and copied over. Otherwise
// attributes describe it, with Arial, size 12, device font and Unicode encoding as defaults.
void TFlashFont::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  if (GetBoolAttribute(Node, "SWFFormat", false)) {
    TSWFDefineFont2 Tag;
    Tag.SetReadContext(TSWFReadContext{M.GetVersion(), true, 0});
    Tag.ReadFromXML(Node, Settings);
    CopyFromDefineFont2(Tag);
    return;
  }
  Device = GetBoolAttribute(Node, "Device", true);
  Name = Utf8ToCodePage(GetAttributeOrDefault(Node, "Name", "Arial"));
  // Size is held within 0..65535.
  SetSize(static_cast<int32_t>(XMLRangedInt(Node, "Size", 12, 0, 0xFFFF)));
  Bold = GetBoolAttribute(Node, "Bold", false);
  Italic = GetBoolAttribute(Node, "Italic", false);
  LanguageCode = static_cast<uint8_t>(XMLRangedInt(Node, "LanguageCode", 1, 0, 255));
  // The encoding names map to 0, 1 and 2 in list order; with none given it is 2, Unicode.
  EncodingType = static_cast<uint8_t>(XMLLookup(Node, "EncodingType", {"ANSI", "ShiftJIS", "Unicode"}, 2));
  // A File loads font data from an SWF file after the attributes are set.
  if (HasAttribute(Node, "File")) LoadFromSWFFile(FileOf(M, Node));
}

namespace {

// The text's font: by name or id, else a "Font" child defines one.
void ReadTextFont(TFlashMovie& M, TFlashText& Text, const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  // Id stays -1 when no font is named. A FontIDStr that FindCharacterId cannot resolve also gives
  // a negative id and falls through to a Font child.
  int Id = -1;
  if (HasAttribute(Node, "FontIDStr")) {
    Id = M.FindCharacterId(GetAttributeText(Node, "FontIDStr"));
  } else if (HasAttribute(Node, "FontID")) {
    Id = XMLRequiredWord(Node, "FontID");
    // A numeric FontID must name a font that has already been read; unlike FontIDStr, it never
    // falls back to a Font child.
    if (!M.FontList().FindTyped(static_cast<uint16_t>(Id))) {
      throw EConvertError("<Text> names the font " + std::to_string(Id) + ", which is not defined");
    }
  }
  if (Id >= 0) {
    // A FontIDStr may name a character that is not a font; in that case the Font child is tried.
    if (TFlashFont* F = M.FontList().FindTyped(static_cast<uint16_t>(Id))) {
      Text.SetFont(F);
      return;
    }
  }
  // The new font is read first, and LastTyped then returns it as the last font in the list.
  if (TXMLNode F = Node.child("Font")) {
    M.AddBlankFont()->ReadFromXML(F, Settings);
    Text.SetFont(M.FontList().LastTyped());
  }
}

// A Value holding a single CDATA section sets only the wide text. Any other content sets both the
// wide text and the code-page text from the node's text.
void ReadTextValue(TFlashText& Text, const TXMLNode& Value) {
  TXMLNode First = Value.first_child();
  if (First && First.type() == pugi::node_cdata && !First.next_sibling()) {
    Text.SetWideText(Utf8ToUtf16(First.value()));
    return;
  }
  const std::string S = GetNodeText(Value);
  Text.SetWideText(Utf8ToUtf16(S));
  Text.SetText(Utf8ToCodePage(S));
}

}  // namespace

// With XMax, the bounds fix the text box and AutoSize defaults to off. Without it, XMin and YMin
// give only a position, scaled by UnitsFactor, and AutoSize defaults to on.
void TFlashText::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  SetDynamic(GetBoolAttribute(Node, "Dynamic", true));
  SetAlign(static_cast<uint8_t>(XMLLookup(Node, "Align", {"Left", "Right", "Center", "Justify"}, 0)));
  if (HasAttribute(Node, "XMax")) {
    SetBounds(TRect{XMLUnits(Node, "XMin"), XMLUnits(Node, "YMin"), XMLUnits(Node, "XMax"), XMLUnits(Node, "YMax")});
    // X and Y are taken from Bounds after SetBounds, so they follow whatever it stored.
    X = Bounds.XMin;
    Y = Bounds.YMin;
    AutoSize = GetBoolAttribute(Node, "AutoSize", false);
    PositionOnly = false;
  } else {
    X = XMLUnits(Node, "XMin") * UnitsFactor();
    Y = XMLUnits(Node, "YMin") * UnitsFactor();
    AutoSize = GetBoolAttribute(Node, "AutoSize", true);
    PositionOnly = true;
  }
  Border = GetBoolAttribute(Node, "Border", false);
  // The colour is the one given; otherwise dynamic text gets none and static text gets opaque
  // black.
  if (HasAttribute(Node, "Color")) {
    SetColor(ReadXMLColorRGBA(Node, "Color"));
  } else if (Dynamic()) {
    ClearColor();
  } else {
    SetColor({0, 0, 0, 255});
  }
  SetCharSpacing(XMLUnits(Node, "CharSpacing"));
  SetHTML(GetBoolAttribute(Node, "HTML", false));
  SetIndent(XMLUnits(Node, "Indent"));
  SetLeading(XMLUnits(Node, "Leading"));
  SetLeftMargin(XMLUnits(Node, "LeftMargin"));
  SetRightMargin(XMLUnits(Node, "RightMargin"));
  if (HasAttribute(Node, "MaxLength")) SetMaxLength(XMLRequiredWord(Node, "MaxLength"));
  Multiline = GetBoolAttribute(Node, "Multiline", false);
  NoSelect = GetBoolAttribute(Node, "NoSelect", false);
  Password = GetBoolAttribute(Node, "Password", false);
  ReadOnly = GetBoolAttribute(Node, "ReadOnly", false);
  if (HasAttribute(Node, "Variable")) VariableName = Utf8ToCodePage(GetAttributeText(Node, "Variable"));
  SetUseOutlines(GetBoolAttribute(Node, "UseOutlines", true));
  WordWrap = GetBoolAttribute(Node, "WordWrap", false);
  // Only a Matrix child replaces the matrix; otherwise it stays as it was.
  if (Node.child("Matrix")) {
    // In movie units, like every coordinate of the description.
    TXMLCoordMultiplierScope Units(static_cast<uint8_t>(UnitsFactor()));
    Matrix.SetRec(ReadXMLMatrix(Node, "Matrix"));
  }
  // The font is set before the height, because the default height comes from the font's size.
  ReadTextFont(M, *this, Node, Settings);
  if (HasAttribute(Node, "Height")) {
    // The upper bound keeps Height times UnitsFactor within 0xFFFF; with a factor of 20, at most
    // 3276 is allowed.
    SetHeight(static_cast<int32_t>(XMLRangedInt(Node, "Height", 0, 0, 0xFFFF / UnitsFactor())));
  } else {
    // Without Height, the font's size is turned back into description units, or 12 is used when
    // there is no font.
    SetHeight(Font() ? Font()->Size / UnitsFactor() : 12);
  }
  if (TXMLNode Value = Node.child("Value")) ReadTextValue(*this, Value);
  // Placement comes last, after every property is set.
  if (HasAttribute(Node, "Depth")) M.PlaceObject(this, XMLRequiredWord(Node, "Depth"));
}

// Reads the four transition sounds, then lets the button tag read its own elements, with its
// action elements routed to the movie's common actions reader.
void TFlashButton::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  struct TTransition {
    const char* Attr;
    const char* StrAttr;
    TSWFStartSound& (TFlashButton::*Sound)();
  };
  const TTransition Transitions[] = {
      {"SndPress", "SndPressStr", &TFlashButton::SoundOverUpToOverDown},
      {"SndRelease", "SndReleaseStr", &TFlashButton::SoundOverDownToOverUp},
      {"SndRollOut", "SndRollOutStr", &TFlashButton::SoundOverUpToIdle},
      {"SndRollOver", "SndRollOverStr", &TFlashButton::SoundIdleToOverUp},
  };
  for (const TTransition& T : Transitions) {
    // A name wins over a numeric id; with neither, the -1 becomes sound id 0.
    const int Id = M.XMLReferencedId(Node, T.StrAttr, T.Attr);
    (this->*T.Sound)().SoundId = static_cast<uint16_t>(Id < 0 ? 0 : Id);
  }
  // The hook is set before the tag reads, so actions inside its records go through the movie.
  ButtonTag->OnReadXMLActions = [&M](TSWFBasedButton& Tag, const TXMLNode& N) { M.ReadActionsFromXML(Tag, N); };
  ButtonTag->ReadFromXML(Node, Settings);
  ButtonTag->ButtonId = GetCharacterId();  // the tag's reader took "ID" or 0
  // Record counts ButtonRecord elements in order, so the n-th element's IDStr sets the n-th record
  // the tag read; elements beyond the records read are skipped.
  size_t Record = 0;
  for (TXMLNode C : Node.children()) {
    if (C.type() != pugi::node_element) continue;
    if (SameText(C.name(), "ButtonRecord")) {
      if (HasAttribute(C, "IDStr") && Record < ButtonTag->ButtonRecords.size()) {
        ButtonTag->ButtonRecords[Record]->CharacterId = static_cast<uint16_t>(M.XMLReferencedId(C));
      }
      ++Record;
    } else if (SameText(C.name(), "Actions")) {
      // Actions children go through the movie's reader with the button itself as owner, so they
      // compile into its tag.
      M.ReadActionsFromXML(*this, C);
    }
  }
  if (HasAttribute(Node, "Depth")) M.PlaceObject(this, XMLRequiredWord(Node, "Depth"));
}

// Only a Depth places the video, moved to X and Y.
void TFlashVideo::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  TFlashIDObject::ReadFromXML(Node, Settings);
  if (!HasAttribute(Node, "Depth")) return;
  M.PlaceVideo(this, XMLRequiredWord(Node, "Depth"))->SetTranslate(XMLUnits(Node, "X"), XMLUnits(Node, "Y"));
}

// The place tag reads its coordinates with the movie-unit multiplier, and the scope ends before
// the id is checked.
void TFlashPlaceVideo::ReadFromXML(const TXMLNode& Node, TXMLReadWriteSettings& Settings) {
  TFlashMovie& M = OwnerOf(*this, Node);
  {
    TXMLCoordMultiplierScope Twips(static_cast<uint8_t>(MovieUnits()));
    PlaceTag->ReadFromXML(Node, Settings);
  }
  // IDStr takes precedence over the numeric id the tag itself read.
  const int Id = HasAttribute(Node, "IDStr") ? M.XMLReferencedId(Node) : PlaceTag->CharacterId;
  TFlashVideo* V = M.VideoList().FindTyped(static_cast<uint16_t>(Id));
  // A placement must name a video that has already been read; a character of any other kind is
  // refused.
  if (!V) throw EConvertError("<" + std::string(Node.name()) + "> names the character " + std::to_string(Id) + ", which is no video");
  Visual = V;
}

}  // namespace lumivox
