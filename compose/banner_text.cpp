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

namespace {

// A Tab reaches to the next tab stop (BannerTabStopPixels): from the line's
// left edge, or its right edge in a right-to-left line. The templates place the text after it on the stop
// (the line's "tabs" attribute); to templates that lay units out one after
// the other it is spaces of its style filling the gap: at least one, at
// most enough for a stop at any letter spacing.
constexpr double TabStopPixels = BannerTabStopPixels;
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

// The gap of every Tab of a line, in display order, from the widths of the
// text between its Tabs (Pieces, one more than Tabs) and of a space of each
// Tab's style. The text between Tabs stays together in display order; in a
// right-to-left line the stops count from the right edge, so its pieces
// are walked from the last.
std::vector<TTabGap> TabGaps(const std::vector<double>& Pieces, const std::vector<double>& SpaceWidths,
                             bool RightToLeft) {
  const size_t Count = SpaceWidths.size();
  std::vector<TTabGap> Gaps(Count);
  double Pen = RightToLeft ? Pieces.back() : Pieces.front();
  for (size_t Step = 0; Step < Count; ++Step) {
    const size_t Tab = RightToLeft ? Count - 1 - Step : Step;
    const double Stop = NextTabStop(Pen);
    Gaps[Tab] = {static_cast<int>(Stop), TabSpaces(Stop - Pen, SpaceWidths[Tab])};
    Pen = Stop + Pieces[RightToLeft ? Tab : Tab + 1];
  }
  return Gaps;
}

// A Tab of a shown line before its gap is known: where in which run its
// spaces go, and the code of a space of its style.
struct TPendingTab {
  size_t Run = 0;
  size_t Offset = 0;
  char16_t Space = 0;
};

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

// Puts the spaces of every Tab's gap into Line's runs, each run rewritten
// once, and tells where they are and where the Tabs reach in Attributes.
void FillTabGaps(TTextLine& Line, const std::vector<TPendingTab>& Tabs, const std::vector<TTabGap>& Gaps,
                 bool RightToLeft, std::vector<TLineAttribute>& Attributes) {
  std::vector<TTabMark> Marks;
  size_t Before = 0;  // the units of the runs before, gaps included
  size_t T = 0;
  for (size_t R = 0; R < Line.Runs.size(); ++R) {
    std::u16string& Text = Line.Runs[R].Text;
    if (T < Tabs.size() && Tabs[T].Run == R) {
      std::u16string Filled;
      size_t From = 0;
      for (; T < Tabs.size() && Tabs[T].Run == R; ++T) {
        Filled.append(Text, From, Tabs[T].Offset - From);
        From = Tabs[T].Offset;
        Marks.push_back({Before + Filled.size(), Gaps[T]});
        Filled.append(static_cast<size_t>(Gaps[T].Spaces), Tabs[T].Space);
      }
      Filled.append(Text, From);
      Text = std::move(Filled);
    }
    Before += Text.size();
  }
  Attributes.push_back({u"tabs", TabsAttribute(Marks)});
  if (RightToLeft) Attributes.push_back({u"dir", u"rtl"});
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
    T.Lines.push_back(ShownLine(Runs, RightToLeft, LeaveOut, T.Attributes.emplace_back()));
  }
  T.AsTyped = T.Lines == Typed;
  // Tabs widen a line.
  if (LeaveOutWhenTooLong(Index, T.Lines)) {
    T.Lines.clear();
    T.Attributes.clear();
  }
}

TTextLine TBannerText::ShownLine(const std::vector<TDisplayRun>& Runs, bool RightToLeft, const TLeaveOut& LeaveOut,
                                 std::vector<TLineAttribute>& Attributes) {
  TTextLine Shown;
  std::vector<double> Pieces(1, 0.0), SpaceWidths;  // pixels, for the Tabs' gaps
  std::vector<TPendingTab> Tabs;
  for (const TDisplayRun& Run : Runs) {
    // The style's own name: templates then find it by plain equality.
    const TFontFormat* Style = StyleOf(Run.Format);
    TTextRun Out{Style ? Style->Name : Run.Format, {}};
    bool HasTab = false;
    for (const TDisplayCluster& Cluster : Run.Clusters) {
      const bool IsTab = Cluster.Chars == U"\t";
      const char16_t Code = IsTab ? Codes.CodeOf(U" ")
                            : Cluster.Shape ? Codes.CodeOfShape(*Cluster.Shape)
                                            : Codes.CodeOf(Cluster.Chars);
      if (Code == 0) {
        LeaveOut(Cluster.Chars.front(),
                 "finds no free code: the banner holds more different characters than its fonts can");
        continue;
      }
      const double Width = PixelWidth(Style, Cluster.Advance);
      if (IsTab) {
        Tabs.push_back({Shown.Runs.size(), Out.Text.size(), Code});
        SpaceWidths.push_back(Width);
        Pieces.push_back(0.0);
        HasTab = true;
        continue;
      }
      Out.Text.push_back(Code);
      Pieces.back() += Width;
    }
    if (Out.Text.empty() && !HasTab) continue;
    Shown.Runs.push_back(std::move(Out));
  }
  if (!Tabs.empty()) FillTabGaps(Shown, Tabs, TabGaps(Pieces, SpaceWidths, RightToLeft), RightToLeft, Attributes);
  return Shown;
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
