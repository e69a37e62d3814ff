#include "compose/display_text.h"

#include <fribidi.h>

#include <QChar>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <numeric>

#include "movie/media/font_faces.h"

namespace lumivox {

namespace {

constexpr char32_t Tab = U'\t';

// Characters with no ink that only steer layout: the bidirectional
// algorithm and the shaper read them, no cluster holds them.
bool IsInvisible(char32_t C) {
  if (C >= 0xFE00 && C <= 0xFE0F) return true;    // variation selectors
  if (C >= 0xE0100 && C <= 0xE01EF) return true;  // variation selectors supplement
  if (C == 0x034F) return true;                   // combining grapheme joiner
  return QChar::category(C) == QChar::Other_Format;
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

// The line as typed, each character with its run, level, face and script.
struct TLogicalLine {
  std::u32string Text;
  std::vector<size_t> RunOf;
  std::vector<TFontFaces*> FacesOf;
  std::vector<TFontReader*> ReaderOf;  // null without faces
  std::vector<uint32_t> ScriptOf;
  std::vector<bool> Shown;  // false for a character left out
  std::vector<FriBidiLevel> Levels;
  std::vector<size_t> VisualOf;  // display position of each character
  bool RightToLeft = false;      // the paragraph's direction
};

// The face for C: a mark stays in its base's face when that face has it.
TFontReader* ChooseReader(const TLogicalLine& L, TFontFaces& Faces, char32_t C, size_t Run) {
  const bool AfterBase = !L.ReaderOf.empty() && L.RunOf.back() == Run && L.ReaderOf.back();
  if (AfterBase && (IsInvisible(C) || (IsMark(C) && L.ReaderOf.back()->HasChar(C)))) return L.ReaderOf.back();
  if (IsInvisible(C)) return nullptr;  // takes the face of what follows
  return Faces.ReaderFor(C);
}

// The face for C: a Tab is white space, drawn as spaces.
TFontReader* ReaderOf(const TLogicalLine& L, TFontFaces& Faces, char32_t C, size_t Run) {
  if (C == Tab) return Faces.ReaderFor(U' ');
  if (IsControlCharacter(C)) return nullptr;
  return ChooseReader(L, Faces, C, Run);
}

// The line as typed; control characters other than the Tab and characters
// no face draws are marked left out (and added to LeftOut): they still
// count when the line's direction is found.
TLogicalLine ReadLine(const TTextLine& Line, const TFacesOfFormat& FacesOf, std::vector<char32_t>* LeftOut) {
  TLogicalLine L;
  for (size_t R = 0; R < Line.Runs.size(); ++R) {
    TFontFaces* Faces = FacesOf ? FacesOf(Line.Runs[R].Format) : nullptr;
    for (char32_t C : Normalised(Line.Runs[R].Text)) {
      TFontReader* Reader = Faces ? ReaderOf(L, *Faces, C, R) : nullptr;
      const bool Control = IsControlCharacter(C) && C != Tab;
      const bool Shown = !Control && (!Faces || Reader || IsInvisible(C));
      if (!Shown && LeftOut) LeftOut->push_back(C);
      L.Text.push_back(C);
      L.RunOf.push_back(R);
      L.FacesOf.push_back(Faces);
      L.ReaderOf.push_back(Reader);
      L.ScriptOf.push_back(CharScript(C));
      L.Shown.push_back(Shown);
    }
  }
  return L;
}

// Drops the characters left out, keeping the levels and display positions
// the whole line gave the others.
void DropLeftOut(TLogicalLine& L) {
  size_t To = 0;
  for (size_t I = 0; I < L.Text.size(); ++I) {
    if (!L.Shown[I]) continue;
    L.Text[To] = L.Text[I];
    L.RunOf[To] = L.RunOf[I];
    L.FacesOf[To] = L.FacesOf[I];
    L.ReaderOf[To] = L.ReaderOf[I];
    L.ScriptOf[To] = L.ScriptOf[I];
    L.Levels[To] = L.Levels[I];
    L.VisualOf[To] = L.VisualOf[I];
    ++To;
  }
  L.Text.resize(To);
  L.RunOf.resize(To);
  L.FacesOf.resize(To);
  L.ReaderOf.resize(To);
  L.ScriptOf.resize(To);
  L.Shown.assign(To, true);
  L.Levels.resize(To);
  L.VisualOf.resize(To);
}

// Invisible characters and characters of no script of their own take the
// face and the script of their neighbours in the same run.
void ShareWithNeighbours(TLogicalLine& L) {
  for (size_t I = L.Text.size(); I-- > 1;) {
    if (L.RunOf[I - 1] != L.RunOf[I]) continue;
    if (!L.ReaderOf[I - 1]) L.ReaderOf[I - 1] = L.ReaderOf[I];
  }
  for (size_t I = 1; I < L.Text.size(); ++I) {
    if (L.ScriptOf[I] == 0) L.ScriptOf[I] = L.ScriptOf[I - 1];
  }
  for (size_t I = L.Text.size(); I-- > 1;) {
    if (L.ScriptOf[I - 1] == 0) L.ScriptOf[I - 1] = L.ScriptOf[I];
  }
}

// The levels of the line and the display position of every character;
// false when FriBidi runs out of memory (then the line stays as typed).
bool Order(TLogicalLine& L) {
  const size_t N = L.Text.size();
  L.Levels.assign(N, 0);
  L.VisualOf.resize(N);
  std::iota(L.VisualOf.begin(), L.VisualOf.end(), size_t{0});
  if (N == 0) return true;
  const auto Length = static_cast<FriBidiStrIndex>(N);
  std::vector<FriBidiChar> Str(L.Text.begin(), L.Text.end());
  std::vector<FriBidiCharType> Types(N);
  std::vector<FriBidiBracketType> Brackets(N);
  std::vector<FriBidiStrIndex> Map(N);
  std::iota(Map.begin(), Map.end(), FriBidiStrIndex{0});
  fribidi_get_bidi_types(Str.data(), Length, Types.data());
  fribidi_get_bracket_types(Str.data(), Length, Types.data(), Brackets.data());
  FriBidiParType Direction = FRIBIDI_PAR_ON;  // the first strong character decides, as in the editor
  if (fribidi_get_par_embedding_levels_ex(Types.data(), Brackets.data(), Length, &Direction, L.Levels.data()) == 0) {
    L.Levels.assign(N, 0);
    return false;
  }
  L.RightToLeft = FRIBIDI_IS_RTL(Direction);
  // The shaper places marks itself: no reordering of them here.
  if (fribidi_reorder_line(0, Types.data(), Length, 0, Direction, L.Levels.data(), nullptr, Map.data()) == 0) {
    L.Levels.assign(N, 0);
    L.RightToLeft = false;
    return false;
  }
  for (size_t V = 0; V < N; ++V) {
    const auto From = static_cast<size_t>(Map[V]);
    if (From < N) L.VisualOf[From] = V;
  }
  return true;
}

// A piece of the line shaped at once: [From, To) of one level, typed run,
// face and script.
struct TPiece {
  size_t From = 0, To = 0;
  std::vector<TDisplayCluster> Clusters;  // display order
};

// A Tab is a piece of its own: it is never shaped.
std::vector<TPiece> Pieces(const TLogicalLine& L) {
  std::vector<TPiece> Out;
  for (size_t I = 0; I < L.Text.size(); ++I) {
    const bool Same = I > 0 && L.Text[I] != Tab && L.Text[I - 1] != Tab && L.RunOf[I] == L.RunOf[I - 1] &&
                      L.Levels[I] == L.Levels[I - 1] &&
                      L.ReaderOf[I] == L.ReaderOf[I - 1] && L.ScriptOf[I] == L.ScriptOf[I - 1];
    if (Same) {
      Out.back().To = I + 1;
    } else {
      Out.push_back({I, I + 1, {}});
    }
  }
  return Out;
}

std::u32string Visible(std::u32string_view Chars) {
  std::u32string Out;
  for (char32_t C : Chars) {
    if (!IsInvisible(C)) Out.push_back(C);
  }
  return Out;
}

// Without a shaper: each base with the marks after it, mirrored and
// reversed in right-to-left text.
void LayOutUnshaped(const TLogicalLine& L, TPiece& P) {
  const bool RightToLeft = (L.Levels[P.From] & 1) != 0;
  TFontFaces* Faces = L.FacesOf[P.From];
  for (size_t I = P.From; I < P.To; ++I) {
    char32_t C = L.Text[I];
    if (IsInvisible(C)) continue;
    if (IsMark(C) && !P.Clusters.empty()) {
      P.Clusters.back().Chars.push_back(C);
      continue;
    }
    FriBidiChar Mirrored = C;
    if (RightToLeft && fribidi_get_mirror_char(C, &Mirrored)) C = Mirrored;
    P.Clusters.push_back({std::u32string(1, C), nullptr, 0});
  }
  for (TDisplayCluster& Cluster : P.Clusters) {
    if (Faces) Cluster.Advance = Faces->Advance(Cluster.Chars);
  }
  if (RightToLeft) std::reverse(P.Clusters.begin(), P.Clusters.end());
}

// Glyphs [First, Last) of one shaper cluster, drawing Chars.
TDisplayCluster MakeCluster(TFontFaces& Faces, TFontReader& Reader, const std::vector<TRunGlyph>& Glyphs, size_t First,
                            size_t Last, std::u32string Chars, bool RightToLeft) {
  if (Chars.size() == 1 && Last - First == 1) {
    const TRunGlyph& G = Glyphs[First];
    char32_t C = Chars.front();
    FriBidiChar Mirrored = C;
    if (RightToLeft && fribidi_get_mirror_char(C, &Mirrored)) C = Mirrored;
    const TRunGlyph Own = Faces.NominalGlyph(Reader, C);
    const bool Plain = G.XOffset == 0 && G.YOffset == 0 && G.Index == Own.Index && G.Advance == Own.Advance &&
                       Faces.ReaderFor(C) == &Reader;
    if (Plain) return {std::u32string(1, C), nullptr, Reader.Advance(C)};
  }
  TShapedCluster Shape;
  Shape.Face = Reader.Face();
  const double Growth = Reader.BoldGrowth();
  double Pen = 0;
  for (size_t K = First; K < Last; ++K) {
    const TRunGlyph& G = Glyphs[K];
    Shape.Glyphs.push_back({G.Index, static_cast<int32_t>(std::lround(Pen + G.XOffset)), G.YOffset});
    // Synthetic bold widens every glyph that advances, as a plain one.
    Pen += G.Advance + (G.Advance != 0 ? Growth : 0.0);
  }
  Shape.Advance = static_cast<int32_t>(std::lround(Pen));
  Shape.Chars = Chars;
  const int32_t Advance = Shape.Advance;
  return {std::move(Chars), std::make_unique<const TShapedCluster>(std::move(Shape)), Advance};
}

void LayOutShaped(const TLogicalLine& L, TPiece& P) {
  TFontFaces* Faces = L.FacesOf[P.From];
  TFontReader* Reader = L.ReaderOf[P.From];
  const bool RightToLeft = (L.Levels[P.From] & 1) != 0;
  if (L.Text[P.From] == Tab) {
    P.Clusters.push_back({std::u32string(1, Tab), nullptr, Faces ? Faces->Advance(U" ") : 0});
    return;
  }
  if (!Faces || !Reader) return LayOutUnshaped(L, P);
  const std::vector<TRunGlyph> Glyphs = Faces->ShapeRun(*Reader, L.Text, P.From, P.To, RightToLeft, L.ScriptOf[P.From]);
  if (Glyphs.empty()) return LayOutUnshaped(L, P);
  // Cluster values rise in logical order: a cluster's characters reach to
  // the next value the piece uses.
  std::vector<size_t> Starts;
  Starts.reserve(Glyphs.size());
  for (const TRunGlyph& G : Glyphs) Starts.push_back(G.Cluster);
  std::sort(Starts.begin(), Starts.end());
  Starts.erase(std::unique(Starts.begin(), Starts.end()), Starts.end());
  P.Clusters.reserve(Starts.size());
  for (size_t First = 0; First < Glyphs.size();) {
    const size_t Cluster = Glyphs[First].Cluster;
    size_t Last = First + 1;
    while (Last < Glyphs.size() && Glyphs[Last].Cluster == Cluster) ++Last;
    const auto Next = std::upper_bound(Starts.begin(), Starts.end(), Cluster);
    const size_t End = std::min(Next == Starts.end() ? P.To : *Next, P.To);
    const size_t Begin = std::min(Cluster, End);
    std::u32string Chars = Visible(std::u32string_view(L.Text).substr(Begin, End - Begin));
    if (!Chars.empty()) {
      P.Clusters.push_back(MakeCluster(*Faces, *Reader, Glyphs, First, Last, std::move(Chars), RightToLeft));
    }
    First = Last;
  }
}

}  // namespace

std::vector<TDisplayRun> DisplayLine(const TTextLine& Line, const TFacesOfFormat& FacesOf,
                                     std::vector<char32_t>* LeftOut, bool* RightToLeft) {
  TLogicalLine L = ReadLine(Line, FacesOf, LeftOut);
  Order(L);
  if (RightToLeft) *RightToLeft = L.RightToLeft;
  DropLeftOut(L);
  ShareWithNeighbours(L);
  std::vector<TPiece> Parts = Pieces(L);
  for (TPiece& P : Parts) LayOutShaped(L, P);
  // A piece is one level, so its characters sit together in display order.
  std::sort(Parts.begin(), Parts.end(),
            [&](const TPiece& A, const TPiece& B) { return L.VisualOf[A.From] < L.VisualOf[B.From]; });
  std::vector<TDisplayRun> Out;
  for (TPiece& P : Parts) {
    if (P.Clusters.empty()) continue;
    const size_t Run = L.RunOf[P.From];
    if (Out.empty() || Out.back().TypedRun != Run) Out.push_back({Run, Line.Runs[Run].Format, {}});
    // Moved whole, and the piece's room given back: a long line is held once.
    std::vector<TDisplayCluster>& Clusters = Out.back().Clusters;
    if (Clusters.empty()) {
      Clusters = std::move(P.Clusters);
    } else {
      Clusters.insert(Clusters.end(), std::make_move_iterator(P.Clusters.begin()),
                      std::make_move_iterator(P.Clusters.end()));
    }
    std::vector<TDisplayCluster>().swap(P.Clusters);
  }
  return Out;
}

int64_t DisplayWidth(std::u16string_view Text, TFontFaces& Faces) {
  TTextLine Line;
  Line.Runs.push_back({u"", std::u16string(Text)});
  int64_t Width = 0;
  for (const TDisplayRun& Run : DisplayLine(Line, [&](std::u16string_view) { return &Faces; })) {
    for (const TDisplayCluster& C : Run.Clusters) Width += C.Advance;
  }
  return Width;
}

bool IsControlCharacter(char32_t C) { return QChar::category(C) == QChar::Other_Control; }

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
