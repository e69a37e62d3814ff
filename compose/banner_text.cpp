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

// A Tab shows as white space up to the next tab stop, every 80 pixels from
// the line's start like the editor's default stops, made of spaces of its
// style (templates lay out units one after the other, so a gap must be
// units). At least one space, at most enough for a stop at any letter
// spacing.
constexpr double TabStopPixels = 80;
constexpr int MaxTabSpaces = 256;

// The pixels a cluster of Advance (1024ths of the em) takes in Style, laid
// out as the templates do it.
double PixelWidth(const TFontFormat* Style, int32_t Advance) {
  if (!Style) return 0;
  return Advance * (Style->Size / 1024.0) * (Style->WidthScale / 100.0) + Style->TextSpace;
}

int TabSpaces(double Pen, double SpaceWidth) {
  if (SpaceWidth <= 0) return 1;
  const double Stop = (std::floor(Pen / TabStopPixels + 1e-9) + 1) * TabStopPixels;
  return std::clamp(static_cast<int>(std::ceil((Stop - Pen) / SpaceWidth - 1e-9)), 1, MaxTabSpaces);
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
  const auto LeaveOut = [&](char32_t C, const std::string& Why) {
    if (!Reported.insert(C).second) return;
    Notes.push_back("Text item " + std::to_string(Index + 1) + ": " + CodePointNames(std::u32string(1, C)) + " " +
                    Why + "; it is left out.");
  };
  const TFacesOfFormat StyleFaces = [this](std::u16string_view Format) { return FacesOf(Format); };
  for (const TTextLine& Line : Typed) {
    TTextLine Shown;
    std::vector<char32_t> Missing;
    const std::vector<TDisplayRun> Runs = DisplayLine(Line, StyleFaces, &Missing);
    for (char32_t C : Missing) {
      LeaveOut(C, IsControlCharacter(C) ? "is a control character" : "is in no installed font with outlines");
    }
    double Pen = 0;
    for (const TDisplayRun& Run : Runs) {
      // The style's own name: templates then find it by plain equality.
      const TFontFormat* Style = StyleOf(Run.Format);
      TTextRun Out{Style ? Style->Name : Run.Format, {}};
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
        const int Count = IsTab ? TabSpaces(Pen, Width) : 1;
        Out.Text.append(static_cast<size_t>(Count), Code);
        Pen += Count * Width;
      }
      if (Out.Text.empty()) continue;
      Shown.Runs.push_back(std::move(Out));
    }
    T.Lines.push_back(std::move(Shown));
  }
  T.AsTyped = T.Lines == Typed;
  // Tabs widen a line.
  if (LeaveOutWhenTooLong(Index, T.Lines)) T.Lines.clear();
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
  return WriteFormattedText(T.Lines);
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
