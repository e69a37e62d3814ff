#pragma once
// An SWF file imported into a movie: its definitions, and by kind its frames
// (0), only its definitions (1), everything but its frame ends (2), or its
// whole timeline as a sprite (3).
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "movie/flash_object.h"
#include "movie/flash_sprite.h"
#include "swf/stream_reader.h"

namespace lumivox {

class TFlashExternalMovie : public TFlashIDObject {
public:
  using TWriteTagHandler = std::function<void(TSWFObject& Tag, bool& Write)>;

  TFlashExternalMovie(TFlashMovie* AMovie, const std::string& FileName);
  TFlashExternalMovie(TFlashMovie* AMovie, TStream& Stream);

  uint8_t Kind = 0;
  std::unique_ptr<TSWFStreamReader> Reader;
  std::unique_ptr<TFlashSprite> Sprite;  // kind 3
  bool UniqueFontNames = true;
  TWriteTagHandler OnWriteTag;

  // Character ids the import defines, counted as the renumbering numbers them.
  int CountDefinitions() const;
  void Renumber(int FirstId);
  // ShowFrame tags the last write put on the main timeline.
  uint32_t FramesWritten() const { return WrittenFrames; }
  // The prefix given to the import's font names (empty before the first write).
  const std::string& FontPrefix() const { return Prefix; }

  void Assign(const TBasedSWFObject& Source) override;
  // The highest of the tags it writes.
  int MinVersion() const override;
  void WriteToStream(TBitsEngine& BE) override;
  void VisitDefinedIds(const TIdVisitor& Visit) override;
  // An import keeps its own order (it may hold frames).
  bool IsMovableDefinition() const override { return false; }

private:
  void RenameFonts();
  bool PassesFilter(uint16_t Id, TSWFObject& Tag) const;
  void WriteTag(TBitsEngine& BE, TSWFTagInfo& Info, TSWFObject& Tag);
  void CopyTagBytes(TBitsEngine& BE, const TSWFTagInfo& Info);

  std::string Prefix;
  bool FontsRenamed = false;
  std::set<std::string> RenamedFonts;
  uint32_t WrittenFrames = 0;
};

// Inserts Prefix after the opening quote of every quoted value that follows
// the letters "face" (any case) in Text, for the fonts in Renamed only (all
// when Renamed is null). Bounded by the text.
std::string PrefixHTMLFaces(const std::string& Text, const std::string& Prefix, const std::set<std::string>* Renamed);

}  // namespace lumivox
