#pragma once
// The text items of a banner as it shows them: every line in display order
// and shaped (display_text.h), each cluster under the banner's character
// code (movie/char_codes.h), so that the formatted text a template receives
// and the fonts the banner embeds agree cluster for cluster. A character
// that no installed font can draw is left out and reported.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "compose/formatted_text.h"
#include "compose/project_snapshot.h"
#include "movie/char_codes.h"

namespace lumivox {

// A Tab reaches to the next tab stop, every this many pixels from the line's
// start (from its right edge in a right-to-left line).
inline constexpr double BannerTabStopPixels = 80;

class TFontFaces;
struct TDisplayRun;

class TBannerText {
public:
  // Codes gives the characters their codes (the banner movie's table).
  TBannerText(const TProjectSnapshot& Snapshot, TCharCodes& Codes);
  ~TBannerText();
  TBannerText(const TBannerText&) = delete;
  TBannerText& operator=(const TBannerText&) = delete;

  // The formatted text the template of item Index receives, before its
  // style names are prefixed: the item's own text when it shows as typed.
  // Every run names its style exactly as the style list spells it.
  std::u16string ItemXml(int Index) const;
  // The codes of every run drawn in the style StyleName, in item order,
  // each once: what the style's font must draw. A run is drawn in the style
  // its name finds (MatchStyleName); a run naming no style is drawn in the
  // first style, as the editor and the templates show it.
  std::vector<char16_t> StyleCodes(std::u16string_view StyleName) const;
  // Item Index is left out whole: a line of it is longer than a banner can
  // show (said in Messages).
  bool LeftOut(int Index) const;
  // One line per character or item left out: which item, which character, why.
  const std::vector<std::string>& Messages() const { return Notes; }

private:
  struct TItemText {
    bool AsTyped = true;
    bool LeftOut = false;
    std::vector<TTextLine> Lines;  // display order, in codes
    std::vector<std::vector<TLineAttribute>> Attributes;  // by line: where its Tabs reach
  };
  const TProjectSnapshot& S;
  TCharCodes& Codes;
  std::vector<TItemText> Items;  // by item index; image items stay empty
  std::vector<std::string> Notes;
  // The snapshot's styles and their names, in list order, for StyleOf.
  std::vector<const TFontFormat*> Styles;
  std::vector<std::u16string_view> StyleNames;
  std::map<std::u16string, std::unique_ptr<TFontFaces>> Faces;  // by style name

  // Notes that a character is left out, and why.
  using TLeaveOut = std::function<void(char32_t, const std::string&)>;

  // The style a run naming Format is drawn in; null without styles.
  const TFontFormat* StyleOf(std::u16string_view Format) const;
  TFontFaces* FacesOf(std::u16string_view Format);
  void AddItem(int Index, const TStageItem& Item);
  // A line (display runs, as DisplayLine gives them) as its template
  // receives it: in codes, each Tab as the spaces of its gap (where the
  // Tabs reach goes to Attributes); a cluster that finds no code is left out.
  TTextLine ShownLine(const std::vector<TDisplayRun>& Runs, bool RightToLeft, const TLeaveOut& LeaveOut,
                      std::vector<TLineAttribute>& Attributes);
  bool LeaveOutWhenTooLong(int Index, const std::vector<TTextLine>& Lines);
};

}  // namespace lumivox
