#include "compose/display_text.h"

#include <fribidi.h>

#include <QChar>
#include <QString>

#include <cstdio>
#include <numeric>

namespace lumivox {

namespace {

// Characters with no ink that only steer layout, and control characters:
// left out once the line is ordered and joined.
bool IsInvisible(char32_t C) {
  if (C >= 0xFE00 && C <= 0xFE0F) return true;    // variation selectors
  if (C >= 0xE0100 && C <= 0xE01EF) return true;  // variation selectors supplement
  if (C == 0x034F) return true;                   // combining grapheme joiner
  const QChar::Category Kind = QChar::category(C);
  return Kind == QChar::Other_Format || Kind == QChar::Other_Control;
}

bool IsMark(char32_t C) {
  const QChar::Category Kind = QChar::category(C);
  return Kind == QChar::Mark_NonSpacing || Kind == QChar::Mark_Enclosing;
}

std::u32string Normalised(const std::u16string& Text) {
  const QString Nfc = QString::fromStdU16String(Text).normalized(QString::NormalizationForm_C);
  std::u32string Out;
  Out.reserve(static_cast<size_t>(Nfc.size()));
  for (qsizetype I = 0; I < Nfc.size(); ++I) {
    char32_t C = Nfc[I].unicode();
    if (QChar::isHighSurrogate(C) && I + 1 < Nfc.size() && Nfc[I + 1].isLowSurrogate()) {
      C = QChar::surrogateToUcs4(static_cast<char16_t>(C), Nfc[++I].unicode());
    }
    if (QChar::isSurrogate(C)) continue;  // a lone half is no character
    Out.push_back(C);
  }
  return Out;
}

// Reorders Text (one paragraph) into display order and joins its Arabic
// letters; Origin[i] tells the typed position of display position i.
void Reorder(std::u32string& Text, std::vector<size_t>& Origin) {
  const auto Length = static_cast<FriBidiStrIndex>(Text.size());
  Origin.resize(Text.size());
  std::iota(Origin.begin(), Origin.end(), size_t{0});
  if (Length == 0) return;
  std::vector<FriBidiChar> Str(Text.begin(), Text.end());
  std::vector<FriBidiCharType> Types(Text.size());
  std::vector<FriBidiBracketType> Brackets(Text.size());
  std::vector<FriBidiLevel> Levels(Text.size());
  std::vector<FriBidiArabicProp> Joining(Text.size());
  std::vector<FriBidiStrIndex> Map(Text.size());
  std::iota(Map.begin(), Map.end(), FriBidiStrIndex{0});
  fribidi_get_bidi_types(Str.data(), Length, Types.data());
  fribidi_get_bracket_types(Str.data(), Length, Types.data(), Brackets.data());
  FriBidiParType Direction = FRIBIDI_PAR_ON;  // the first strong character decides, as in the editor
  if (fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), Length, &Direction, Levels.data()) == 0) {
    return;  // out of memory: the text stays as typed
  }
  const FriBidiFlags Flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
  fribidi_get_joining_types(Str.data(), Length, Joining.data());
  fribidi_join_arabic(Types.data(), Length, Levels.data(), Joining.data());
  fribidi_shape(Flags, Levels.data(), Length, Joining.data(), Str.data());
  if (fribidi_reorder_line(Flags, Types.data(), Length, 0, Direction, Levels.data(), Str.data(), Map.data()) == 0) {
    return;
  }
  for (size_t I = 0; I < Text.size(); ++I) {
    Text[I] = Str[I];
    const auto From = static_cast<size_t>(Map[I]);
    Origin[I] = From < Text.size() ? From : I;
  }
}

}  // namespace

std::vector<TDisplayRun> DisplayLine(const TTextLine& Line) {
  std::u32string Text;
  std::vector<size_t> RunOf;
  for (size_t R = 0; R < Line.Runs.size(); ++R) {
    const std::u32string Run = Normalised(Line.Runs[R].Text);
    Text += Run;
    RunOf.insert(RunOf.end(), Run.size(), R);
  }
  std::vector<size_t> Origin;
  Reorder(Text, Origin);
  std::vector<TDisplayRun> Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char32_t C = Text[I];
    if (IsInvisible(C)) continue;
    const size_t Run = RunOf[Origin[I]];
    const bool SameRun = !Out.empty() && Out.back().TypedRun == Run;
    if (SameRun && IsMark(C) && !Out.back().Clusters.empty()) {
      Out.back().Clusters.back().push_back(C);
      continue;
    }
    if (!SameRun) Out.push_back({Run, Line.Runs[Run].Format, {}});
    Out.back().Clusters.push_back(std::u32string(1, C));
  }
  return Out;
}

std::vector<std::u32string> DisplayClusters(std::u16string_view Text) {
  TTextLine Line;
  Line.Runs.push_back({u"", std::u16string(Text)});
  std::vector<std::u32string> Out;
  for (auto& Run : DisplayLine(Line)) {
    for (auto& C : Run.Clusters) Out.push_back(std::move(C));
  }
  return Out;
}

std::string CodePointNames(std::u32string_view Cluster) {
  std::string Out;
  for (char32_t C : Cluster) {
    char Name[16];
    std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(C));
    if (!Out.empty()) Out += ' ';
    Out += Name;
  }
  return Out;
}

}  // namespace lumivox
