/*
 * Writes an imported SWF file's tags into the host movie's stream, shaped by Kind. WriteToStream
 * first renames the import's fonts once, then walks the reader's tag list in order. Unparsed tags
 * are copied as raw bytes, and parsed ones go through PassesFilter and then WriteTag, which for
 * kind 3 diverts frame ends and timeline tags into a sprite written after everything else.
 * CountDefinitions follows the reader's OnRenumberFilter, so it counts the same ids that Renumber
 * numbers. PrefixHTMLFaces keeps HTML edit text pointing at renamed fonts.
 */
#include "movie/flash_external_movie.h"

#include <algorithm>

#include "movie/flash_movie.h"
#include "swf/errors.h"
#include "swf/font_tags.h"
#include "swf/text_tags.h"

namespace lumivox {

namespace {

// Tag ids by role.
bool AlwaysDropped(uint16_t Id) {
  // Tags listed here are never written for any Kind, and MinVersion ignores them too.
  switch (Id) {
    case 0:    // End
    case 9:    // SetBackgroundColor
    case 24:   // Protect
    case 58:   // EnableDebugger
    case 64:   // EnableDebugger2
    case 69:   // FileAttributes
    case 77:   // Metadata
      return true;
    default: return false;
  }
}

bool IsDisplayListTag(uint16_t Id) {
  return Id == 4 || Id == 5 || Id == 15 || Id == 26 || Id == 28 || Id == 70;
}

// Tags that go into the sprite of a kind-3 import.
bool IsTimelineTag(uint16_t Id) {
  return IsDisplayListTag(Id) || Id == 12 || Id == 18 || Id == 19 || Id == 43 || Id == 45;
}

constexpr uint16_t ShowFrameId = 1;

char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

}  // namespace

// Example: with Prefix "0" and "Arial" in Renamed, face="Arial" becomes face="0Arial". The four
// letters are copied, "=" is copied, the quote is copied, then the prefix, the name and the
// closing quote.
std::string PrefixHTMLFaces(const std::string& Text, const std::string& Prefix, const std::set<std::string>* Renamed) {
  std::string Out;
  Out.reserve(Text.size() + Prefix.size() * 2);
  bool AfterFace = false;
  size_t P = 0;
  while (P < Text.size()) {
    if (!AfterFace) {
      // The match ignores case and needs no word boundary, so a longer word that ends in "face"
      // also arms the quote search.
      if (Text.size() - P >= 4 && Lower(Text[P]) == 'f' && Lower(Text[P + 1]) == 'a' && Lower(Text[P + 2]) == 'c' &&
          Lower(Text[P + 3]) == 'e') {
        Out.append(Text, P, 4);
        P += 4;
        AfterFace = true;
        continue;
      }
      Out += Text[P++];
      continue;
    }
    const char C = Text[P];
    Out += C;
    ++P;
    if (C != '"' && C != '\'') continue;
    // The quoted value: the font name, up to the closing quote or the end.
    size_t Close = Text.find(C, P);
    size_t End = Close == std::string::npos ? Text.size() : Close;
    std::string Name = Text.substr(P, End - P);
    // A name is compared exactly as written between the quotes. A name not in Renamed is copied
    // unchanged.
    if (!Renamed || Renamed->count(Name)) Out += Prefix;
    Out += Name;
    P = End;
    if (P < Text.size()) Out += Text[P++];
    AfterFace = false;
  }
  return Out;
}

TFlashExternalMovie::TFlashExternalMovie(TFlashMovie* AMovie, const std::string& FileName)
    : TFlashIDObject(AMovie), Reader(std::make_unique<TSWFStreamReader>(FileName)) {}

TFlashExternalMovie::TFlashExternalMovie(TFlashMovie* AMovie, TStream& Stream)
    : TFlashIDObject(AMovie), Reader(TSWFStreamReader::CreateFromStream(Stream)) {}

// The same walk the reader's renumbering makes.
int TFlashExternalMovie::CountDefinitions() const {
  // Only parsed tags are counted. The sprite id that kind 3 adds in VisitDefinedIds is not part of
  // this count.
  int Count = 0;
  for (const auto& Info : Reader->TagList) {
    if (!Info->Obj) continue;
    bool Renumber = true;
    if (Reader->OnRenumberFilter) Reader->OnRenumberFilter(*Info->Obj, Renumber);
    if (!Renumber) continue;
    Info->Obj->VisitDefinedIds([&](uint16_t&) { ++Count; });
  }
  return Count;
}

void TFlashExternalMovie::Renumber(int FirstId) { Reader->RenumberCharacterIds(FirstId); }

void TFlashExternalMovie::Assign(const TBasedSWFObject&) {
  throw ELumivoxError("An imported movie cannot be copied");
}

bool TFlashExternalMovie::PassesFilter(uint16_t Id, TSWFObject& Tag) const {
  if (AlwaysDropped(Id)) return false;
  // Kinds 1 and 2 drop frame ends, so their tags are added to the host's current frame. Kind 1
  // also drops the display-list tags, which keeps only definitions.
  if (Id == ShowFrameId && (Kind == 1 || Kind == 2)) return false;
  if (IsDisplayListTag(Id) && Kind == 1) return false;
  bool Write = true;
  // The handler runs last and can only veto a tag that the Kind rules kept.
  if (OnWriteTag) OnWriteTag(Tag, Write);
  return Write;
}

int TFlashExternalMovie::MinVersion() const {
  // Kind 3 starts at 3 because its content is written as a sprite. The write handler is not
  // consulted here.
  int V = Kind == 3 ? 3 : 1;
  for (const auto& Info : Reader->TagList) {
    if (!Info->Obj) continue;
    uint16_t Id = Info->Obj->FileTagID();
    if (AlwaysDropped(Id) || (IsDisplayListTag(Id) && Kind == 1)) continue;
    V = std::max(V, Info->Obj->MinVersion());
  }
  return V;
}

void TFlashExternalMovie::VisitDefinedIds(const TIdVisitor& Visit) {
  // For kind 3 the sprite's own id comes first, before the ids of the imported tags.
  if (Kind == 3) Visit(CharacterId);
  for (const auto& Info : Reader->TagList) {
    if (Info->Obj) Info->Obj->VisitDefinedIds(Visit);
  }
}

// Once per import, however often the movie is built: a second pass would
// prefix the names again.
void TFlashExternalMovie::RenameFonts() {
  if (FontsRenamed) return;
  // The flag is set before UniqueFontNames is checked, so the choice made at the first write holds
  // for every later write.
  FontsRenamed = true;
  if (!UniqueFontNames) return;
  // Without a host movie, every import gets the same prefix "0".
  Prefix = Movie ? Movie->NewFontPrefix() : "0";
  for (const auto& Info : Reader->TagList) {
    TSWFObject* Obj = Info->Obj;
    if (auto* FontInfo = dynamic_cast<TSWFDefineFontInfo*>(Obj)) {
      // Font info without codes is skipped, the same as a DefineFont2 without glyphs.
      if (FontInfo->CodeTable.empty()) continue;
      RenamedFonts.insert(FontInfo->FontName);
      FontInfo->FontName = Prefix + FontInfo->FontName;
    } else if (auto* Font2 = dynamic_cast<TSWFDefineFont2*>(Obj)) {
      // A font without glyphs is a device font: its name must stay.
      if (Font2->GlyphShapeTable.empty()) continue;
      RenamedFonts.insert(Font2->FontName);
      Font2->FontName = Prefix + Font2->FontName;
    }
  }
  for (const auto& Info : Reader->TagList) {
    auto* Edit = dynamic_cast<TSWFDefineEditText*>(Info->Obj);
    // Only HTML fields carry face names, and only when at least one font was renamed.
    if (!Edit || !Edit->HasText || !Edit->HTML || Edit->InitialText.empty() || RenamedFonts.empty()) continue;
    Edit->InitialText = PrefixHTMLFaces(Edit->InitialText, Prefix, &RenamedFonts);
  }
}

void TFlashExternalMovie::CopyTagBytes(TBitsEngine& BE, const TSWFTagInfo& Info) {
  TMemoryStream& Body = Reader->GetBodyStream();
  // Position and length are clamped to the body, so a bad offset copies fewer bytes or none rather
  // than reading past the buffer.
  uint64_t From = std::min<uint64_t>(Info.Position, Body.GetSize());
  uint64_t Len = std::min<uint64_t>(Info.GetFullSize(), Body.GetSize() - From);
  // The raw bytes need byte alignment, so any pending bits are flushed first.
  BE.FlushBits(true);
  BE.BitsStream().Write(Body.Memory() + From, static_cast<size_t>(Len));
}

void TFlashExternalMovie::WriteTag(TBitsEngine& BE, TSWFTagInfo&, TSWFObject& Tag) {
  const uint16_t Id = Tag.FileTagID();
  if (Kind == 3 && Id == ShowFrameId) {
    // The frame is shown in the sprite, so the host timeline gains no frame.
    Sprite->ShowFrame(1);
    return;
  }
  if (Kind == 3 && IsTimelineTag(Id)) {
    // The sprite gets a clone, so the reader's tag list stays intact for the next write.
    Sprite->ControlTags().push_back(Tag.Clone());
    return;
  }
  // Placements are written for the movie's version, whatever the file had.
  if (Movie) SetPlacementsVersion(Tag, Movie->GetVersion());
  Tag.WriteToStream(BE);
  // For kinds 1 to 3 this counter stays 0: frame ends are either dropped or sent to the sprite.
  if (Id == ShowFrameId) ++WrittenFrames;
}

void TFlashExternalMovie::WriteToStream(TBitsEngine& BE) {
  WrittenFrames = 0;
  // An empty import writes nothing at all, not even the kind 3 sprite.
  if (Reader->TagList.empty()) return;
  RenameFonts();
  if (Kind == 3) {
    if (!Sprite) {
      Sprite = std::make_unique<TFlashSprite>(Movie);
      Sprite->SetCharacterId(CharacterId);
    }
    // The sprite is created once but emptied on every write, so building the movie twice does not
    // double its frames.
    Sprite->ControlTags().clear();
    Sprite->SetFrameCount(0);
    Sprite->InsertPosition = 0;
  }
  for (auto& Info : Reader->TagList) {
    if (!Info->Obj) {
      CopyTagBytes(BE, *Info);
      continue;
    }
    // A tag that failed to parse still counts by the id it came with.
    const uint16_t Id = Info->Obj->FileTagID();
    if (!PassesFilter(Id, *Info->Obj)) continue;
    WriteTag(BE, *Info, *Info->Obj);
  }
  // The sprite is written after the import's definitions, so the characters it places are already
  // defined.
  if (Kind == 3) Sprite->WriteToStream(BE);
}

}  // namespace lumivox
