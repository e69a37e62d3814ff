#include "compose/banner_text.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "compose/display_text.h"
#include "compose/formatted_text.h"
#include "movie/media/font_faces.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox {

// One cluster of a line in display order, in the banner's code.
struct TBannerText::TLineUnit {
  size_t Run = 0;  // the display run it belongs to
  const std::u16string* StyleName = nullptr;  // the style's own name, or the run's
  char16_t Code = 0;
  double Width = 0;  // pixels; a Tab's is its style's space
  bool IsTab = false;
};

namespace {

// A Tab reaches to the next tab stop, every 80 pixels from the line's start
// like the editor's default stops: its left edge, or its right edge in a
// right-to-left line. The templates place the text after it on the stop
// (the line's "tabs" attribute); to templates that lay units out one after
// the other it is spaces of its style filling the gap: at least one, at
// most enough for a stop at any letter spacing.
constexpr double TabStopPixels = 80;
constexpr int MaxTabSpaces = 256;

// The pixels a cluster of Advance (1024ths of the em) takes in Style, laid
// out as the templates do it.
double PixelWidth(const TFontFormat* Style, int32_t Advance) {
  if (!Style) return 0;
  return Advance * (Style->Size / 1024.0) * (Style->WidthScale / 100.0) + Style->TextSpace;
}

double NextTabStop(double Pen) { return (std::floor(Pen / TabStopPixels + 1e-9) + 1) * TabStopPixels; }

int TabSpaces(double Gap, double SpaceWidth) {
  if (SpaceWidth <= 0) return 1;
  return std::clamp(static_cast<int>(std::ceil(Gap / SpaceWidth - 1e-9)), 1, MaxTabSpaces);
}

struct TTabGap {
  int Stop = 0;  // pixels from the line's start to the text after the Tab
  int Spaces = 1;
};

using TLineUnit = TBannerText::TLineUnit;

// The gap of every Tab of Units, in display order. The text between Tabs
// stays together in display order; in a right-to-left line the stops count
// from the right edge, so its pieces are walked from the last.
std::vector<TTabGap> TabGaps(const std::vector<TLineUnit>& Units, bool RightToLeft) {
  std::vector<double> Pieces(1, 0.0);  // widths of the text between Tabs
  std::vector<double> SpaceWidths;
  for (const TLineUnit& U : Units) {
    if (!U.IsTab) {
      Pieces.back() += U.Width;
      continue;
    }
    SpaceWidths.push_back(U.Width);
    Pieces.push_back(0.0);
  }
  std::vector<TTabGap> Gaps(SpaceWidths.size());
  const size_t Count = Gaps.size();
  double Pen = RightToLeft ? Pieces.back() : Pieces.front();
  for (size_t Step = 0; Step < Count; ++Step) {
    const size_t Tab = RightToLeft ? Count - 1 - Step : Step;
    const double Stop = NextTabStop(Pen);
    Gaps[Tab] = {static_cast<int>(Stop), TabSpaces(Stop - Pen, SpaceWidths[Tab])};
    Pen = Stop + Pieces[RightToLeft ? Tab : Tab + 1];
  }
  return Gaps;
}

// A Tab as the line's units hold it: its first space among them.
struct TTabMark {
  size_t First = 0;
  TTabGap Gap;
};

// The "tabs" attribute: for each Tab in display order its first unit in the
// line, its number of spaces and its stop, "first,spaces,stop", separated
// by spaces.
std::u16string TabsAttribute(const std::vector<TTabMark>& Tabs) {
  std::string Text;
  for (const TTabMark& Tab : Tabs) {
    if (!Text.empty()) Text += ' ';
    Text += std::to_string(Tab.First) + ',' + std::to_string(Tab.Gap.Spaces) + ',' + std::to_string(Tab.Gap.Stop);
  }
  return Utf8ToUtf16(Text);
}

// The templates place a line's characters at depths 1, 2, ... of the
// line's clip, and the player's depths end at 1048575: a longer line cannot
// be shown, and composing it would only spend the machine's memory.
constexpr size_t MaxLineCharacters = 1048575;

size_t LongestLine(const std::vector<TTextLine>& Lines) {
  size_t Longest = 0;
  for (const TTextLine& Line : Lines) {
    size_t Length = 0;
    for (const TTextRun& Run : Line.Runs) Length += Run.Text.size();
    Longest = std::max(Longest, Length);
  }
  return Longest;
}

// Runs in codes, each Tab as the spaces of its gap, the runs named by
// Units' style names; Attributes receives where the Tabs reach.
TTextLine ShownLine(const std::vector<TDisplayRun>& Runs, const std::vector<TLineUnit>& Units, bool RightToLeft,
                    std::vector<TLineAttribute>& Attributes) {
  const std::vector<TTabGap> Gaps = TabGaps(Units, RightToLeft);
  std::vector<TTabMark> Tabs;
  TTextLine Shown;
  size_t Length = 0, Next = 0;
  for (size_t R = 0; R < Runs.size(); ++R) {
    if (Next == Units.size() || Units[Next].Run != R) continue;
    TTextRun Out{*Units[Next].StyleName, {}};
    for (; Next < Units.size() && Units[Next].Run == R; ++Next) {
      const TLineUnit& U = Units[Next];
      if (!U.IsTab) {
        Out.Text.push_back(U.Code);
        continue;
      }
      const TTabGap& Gap = Gaps[Tabs.size()];
      Tabs.push_back({Length + Out.Text.size(), Gap});
      Out.Text.append(static_cast<size_t>(Gap.Spaces), U.Code);
    }
    Length += Out.Text.size();
    Shown.Runs.push_back(std::move(Out));
  }
  if (!Tabs.empty()) {
    Attributes.push_back({u"tabs", TabsAttribute(Tabs)});
    if (RightToLeft) Attributes.push_back({u"dir", u"rtl"});
  }
  return Shown;
}

}  // namespace

TBannerText::TBannerText(const TProjectSnapshot& Snapshot, TCharCodes& ACodes) : S(Snapshot), Codes(ACodes) {
  for (const TFontFormat* F : S.FontStyles) {
    if (!F) continue;
    StyleNames.push_back(F->Name);
    Styles.push_back(F);
  }
  Items.resize(S.Items.size());
  for (size_t I = 0; I < S.Items.size(); ++I) {
    const TStageItem* Item = S.Items[I];
    if (Item && !Item->IsImage) AddItem(static_cast<int>(I), *Item);
  }
}

TBannerText::~TBannerText() = default;

const TFontFormat* TBannerText::StyleOf(std::u16string_view Format) const {
  if (Styles.empty()) return nullptr;
  return Styles[MatchStyleName(StyleNames, Format).value_or(0)];
}

// Null when no face can be opened at all: then nothing is left out here,
// and the fonts report the failure.
TFontFaces* TBannerText::FacesOf(std::u16string_view Format) {
  const TFontFormat* Style = StyleOf(Format);
  if (!Style) return nullptr;
  const std::u16string Key = Style->Name;
  auto It = Faces.find(Key);
  if (It != Faces.end()) return It->second.get();
  std::unique_ptr<TFontFaces> Made;
  try {
    const std::string Name = Utf16ToCodePage(Style->FontName);
    Made = std::make_unique<TFontFaces>(Name, Style->Bold, Style->Italic, FindFontFace(Name, Style->Bold, Style->Italic));
  } catch (const ELumivoxError&) {
    Made.reset();
  }
  return Faces.emplace(Key, std::move(Made)).first->second.get();
}

void TBannerText::AddItem(int Index, const TStageItem& Item) {
  TItemText& T = Items[static_cast<size_t>(Index)];
  const std::vector<TTextLine> Typed = ParseFormattedText(Item.FormattedText);
  if (LeaveOutWhenTooLong(Index, Typed)) return;
  std::set<char32_t> Reported;
  const TLeaveOut LeaveOut = [&](char32_t C, const std::string& Why) {
    if (!Reported.insert(C).second) return;
    Notes.push_back("Text item " + std::to_string(Index + 1) + ": " + CodePointNames(std::u32string(1, C)) + " " +
                    Why + "; it is left out.");
  };
  const TFacesOfFormat StyleFaces = [this](std::u16string_view Format) { return FacesOf(Format); };
  for (const TTextLine& Line : Typed) {
    std::vector<char32_t> Missing;
    bool RightToLeft = false;
    const std::vector<TDisplayRun> Runs = DisplayLine(Line, StyleFaces, &Missing, &RightToLeft);
    for (char32_t C : Missing) {
      LeaveOut(C, IsControlCharacter(C) ? "is a control character" : "is in no installed font with outlines");
    }
    T.Lines.push_back(ShownLine(Runs, LineUnits(Runs, LeaveOut), RightToLeft, T.Attributes.emplace_back()));
  }
  T.AsTyped = T.Lines == Typed;
  // Tabs widen a line.
  if (LeaveOutWhenTooLong(Index, T.Lines)) {
    T.Lines.clear();
    T.Attributes.clear();
  }
}

std::vector<TBannerText::TLineUnit> TBannerText::LineUnits(const std::vector<TDisplayRun>& Runs,
                                                           const TLeaveOut& LeaveOut) {
  std::vector<TLineUnit> Units;
  size_t Clusters = 0;
  for (const TDisplayRun& Run : Runs) Clusters += Run.Clusters.size();
  Units.reserve(Clusters);
  for (size_t R = 0; R < Runs.size(); ++R) {
    // The style's own name: templates then find it by plain equality.
    const TFontFormat* Style = StyleOf(Runs[R].Format);
    const std::u16string* Name = Style ? &Style->Name : &Runs[R].Format;
    for (const TDisplayCluster& Cluster : Runs[R].Clusters) {
      const bool IsTab = Cluster.Chars == U"\t";
      const char16_t Code = IsTab ? Codes.CodeOf(U" ")
                            : Cluster.Shape ? Codes.CodeOfShape(*Cluster.Shape)
                                            : Codes.CodeOf(Cluster.Chars);
      if (Code == 0) {
        LeaveOut(Cluster.Chars.front(),
                 "finds no free code: the banner holds more different characters than its fonts can");
        continue;
      }
      Units.push_back({R, Name, Code, PixelWidth(Style, Cluster.Advance), IsTab});
    }
  }
  return Units;
}

bool TBannerText::LeaveOutWhenTooLong(int Index, const std::vector<TTextLine>& Lines) {
  const size_t Longest = LongestLine(Lines);
  if (Longest <= MaxLineCharacters) return false;
  Items[static_cast<size_t>(Index)].LeftOut = true;
  Notes.push_back("Text item " + std::to_string(Index + 1) + " is left out: a line of " + std::to_string(Longest) +
                  " characters is longer than a banner can show (" + std::to_string(MaxLineCharacters) + " at most).");
  return true;
}

bool TBannerText::LeftOut(int Index) const { return Items.at(static_cast<size_t>(Index)).LeftOut; }

std::u16string TBannerText::ItemXml(int Index) const {
  const TItemText& T = Items.at(static_cast<size_t>(Index));
  if (T.AsTyped) return S.Items.at(static_cast<size_t>(Index))->FormattedText;
  return WriteFormattedText(T.Lines, T.Attributes);
}

std::vector<char16_t> TBannerText::StyleCodes(std::u16string_view StyleName) const {
  std::vector<char16_t> Out;
  const TFontFormat* Style = StyleOf(StyleName);
  if (!Style || Style->Name != StyleName) return Out;
  std::vector<bool> Seen(0x10000, false);
  for (const TItemText& T : Items) {
    for (const TTextLine& Line : T.Lines) {
      for (const TTextRun& Run : Line.Runs) {
        if (Run.Format != Style->Name) continue;
        for (char16_t Code : Run.Text) {
          if (Seen[Code]) continue;
          Seen[Code] = true;
          Out.push_back(Code);
        }
      }
    }
  }
  return Out;
}

}  // namespace lumivox
