#include "movie/flash_line_style.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "movie/flash_edges.h"
#include "swf/errors.h"

namespace lumivox {

uint8_t TFlashLineStyle::Item(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw ELumivoxError("Dash " + std::to_string(Index) + " is out of range (the pattern has " +
                        std::to_string(Count()) + ")");
  }
  return Items[Index];
}

void TFlashLineStyle::SetItem(int Index, uint8_t Value) {
  Item(Index);
  Items[Index] = Value;
}

void TFlashLineStyle::SetCount(uint8_t N) { Items.resize(N, 0); }

bool TFlashLineStyle::IsDashed() const {
  return std::any_of(Items.begin(), Items.end(), [](uint8_t V) { return V != 0; });
}

namespace {

constexpr double TwipsPerPixel = 20;
// A curved dash piece narrower or shorter than these is drawn straight.
constexpr int64_t MinCurvedExtent = 20;
constexpr double MinCurvedLength = 100;
constexpr int64_t MaxEdgeDelta = 65535;
// Samples along a curve for measuring its length.
constexpr int CurveSamples = 64;

// Where the pattern stands: the entry in use (counted over the repetitions:
// even counts are drawn, odd ones skipped) and what is left of it. Empty
// entries are passed over; the pattern has a non-zero one.
class TPatternCursor {
 public:
  explicit TPatternCursor(const std::vector<uint8_t>& AEntries) : Entries(AEntries) {
    Left = Length(0);
    SkipEmpty();
  }
  bool Drawn() const { return K % 2 == 0; }
  // Uses up to Available twips of the current entry; answers what it used.
  double Take(double Available) {
    double Used = std::min(Left, Available);
    Left -= Used;
    if (Left <= 1e-9) {
      ++K;
      Left = Length(K);
      SkipEmpty();
    }
    return Used;
  }

 private:
  const std::vector<uint8_t>& Entries;
  size_t K = 0;
  double Left = 0;

  double Length(size_t I) const { return Entries[I % Entries.size()] * TwipsPerPixel; }
  void SkipEmpty() {
    while (Left <= 0) {
      ++K;
      Left = Length(K);
    }
  }
};

struct TPt {
  double X = 0, Y = 0;
};

int64_t Round(double V) { return std::llround(std::nearbyint(V)); }

// Writes the dashed copy of one record list.
class TDashWriter {
 public:
  TDashWriter(const TFlashLineStyle& Pattern, const TDashOptions& AOptions, TSWFShapeRecordList& ADest)
      : Cursor(Pattern.Entries()), Options(AOptions), Dest(ADest) {}

  void Write(const TSWFShapeRecordList& Source) {
    bool First = true;
    for (const auto& Rec : Source) {
      switch (Rec->ShapeRecType()) {
        case rtStyleChange:
          StyleChange(static_cast<const TSWFStyleChangeRecord&>(*Rec), First);
          First = false;
          break;
        case rtStraightEdge: {
          auto& L = static_cast<const TSWFStraightEdgeRecord&>(*Rec);
          if (Line == 0) {
            Copy(*Rec, L.DeltaX, L.DeltaY);
          } else {
            Straight(L.DeltaX, L.DeltaY);
          }
          break;
        }
        case rtCurvedEdge: {
          auto& C = static_cast<const TSWFCurvedEdgeRecord&>(*Rec);
          if (Line == 0) {
            Copy(*Rec, int64_t{C.ControlX} + C.AnchorX, int64_t{C.ControlY} + C.AnchorY);
          } else {
            Curve(C);
          }
          break;
        }
        case rtEndShape:
          Append(Rec->Clone());
          break;
      }
    }
  }

 private:
  TPatternCursor Cursor;
  const TDashOptions& Options;
  TSWFShapeRecordList& Dest;
  uint16_t Line = 0;
  int64_t X = 0, Y = 0;  // the pen, both in the source and in what is written
  // The move written for the last skipped piece, which a following skip extends.
  TSWFStyleChangeRecord* SkipMove = nullptr;

  void Append(std::unique_ptr<TSWFShapeRecord> R) {
    Dest.push_back(std::move(R));
    SkipMove = nullptr;
  }

  void Copy(const TSWFShapeRecord& R, int64_t DX, int64_t DY) {
    Append(R.Clone());
    X += DX;
    Y += DY;
  }

  void StyleChange(const TSWFStyleChangeRecord& Src, bool First) {
    if (Src.StateLineStyle) Line = Src.LineId;
    bool Moves = StyleChangeMoves(Src);
    if (Moves) {
      X = Src.DeltaX;
      Y = Src.DeltaY;
    }
    auto SC = std::make_unique<TSWFStyleChangeRecord>();
    if (Line == 0) {
      // No outline here: the style change as it is, its fill left to the copy underneath.
      SC->Assign(Src);
      if (Options.FillFirst && SC->StateFillStyle0) SC->Fill0Id = 0;
      if (Options.FillFirst && SC->StateFillStyle1) SC->Fill1Id = 0;
    } else {
      SC->SetLineId(Line);
      SC->SetFill0Id(Src.Fill0Id);
      SC->SetFill1Id(Src.Fill0Id);
    }
    // After the fill copy the pen stands at its end: the outline starts over
    // from its own first point.
    if (Moves || (First && Options.FillFirst)) {
      SC->StateMoveTo = true;
      SC->DeltaX = static_cast<int32_t>(X);
      SC->DeltaY = static_cast<int32_t>(Y);
    }
    Append(std::move(SC));
  }

  void AppendLine(int64_t DX, int64_t DY) {
    auto R = std::make_unique<TSWFStraightEdgeRecord>();
    R->DeltaX = static_cast<int32_t>(DX);
    R->DeltaY = static_cast<int32_t>(DY);
    Append(std::move(R));
  }

  void SwitchLine(uint16_t Id) {
    auto SC = std::make_unique<TSWFStyleChangeRecord>();
    SC->SetLineId(Id);
    Append(std::move(SC));
  }

  void MoveTo(int64_t EX, int64_t EY) {
    if (!SkipMove) {
      auto SC = std::make_unique<TSWFStyleChangeRecord>();
      SC->StateMoveTo = true;
      Append(std::move(SC));
      SkipMove = static_cast<TSWFStyleChangeRecord*>(Dest.back().get());
    }
    SkipMove->DeltaX = static_cast<int32_t>(EX);
    SkipMove->DeltaY = static_cast<int32_t>(EY);
  }

  // One piece of an edge from the pen to (EX, EY): drawn, a gap drawn in the
  // gap style, or a gap moved over. DrawPiece appends the piece as an edge.
  template <class TDraw>
  void Piece(bool Drawn, int64_t EX, int64_t EY, TDraw DrawPiece) {
    if (EX == X && EY == Y) return;
    if (Drawn) {
      DrawPiece();
    } else if (Options.GapLineId != 0) {
      SwitchLine(Options.GapLineId);
      DrawPiece();
      SwitchLine(Line);
    } else {
      MoveTo(EX, EY);
    }
    X = EX;
    Y = EY;
  }

  // Cuts an edge of Length twips at the pattern's changes between drawn and
  // skipped; Emit(From, To, Drawn) writes each stretch (lengths along the edge).
  template <class TEmit>
  void Cut(double Length, TEmit Emit) {
    double Pos = 0, From = 0;
    bool Drawn = Cursor.Drawn();
    while (Pos < Length) {
      Pos += Cursor.Take(Length - Pos);
      if (Pos >= Length - 1e-9) break;
      if (Cursor.Drawn() == Drawn) continue;
      Emit(From, Pos, Drawn);
      From = Pos;
      Drawn = Cursor.Drawn();
    }
    Emit(From, Length, Drawn);
  }

  void Straight(int64_t DX, int64_t DY) {
    double Length = std::hypot(double(DX), double(DY));
    int64_t X0 = X, Y0 = Y;
    if (Length == 0) return;
    Cut(Length, [&](double, double To, bool Drawn) {
      bool End = To >= Length;
      int64_t EX = End ? X0 + DX : X0 + Round(DX * To / Length);
      int64_t EY = End ? Y0 + DY : Y0 + Round(DY * To / Length);
      Piece(Drawn, EX, EY, [&] { AppendLine(EX - X, EY - Y); });
    });
  }

  void Curve(const TSWFCurvedEdgeRecord& C) {
    TPt P0{double(X), double(Y)}, P1{P0.X + C.ControlX, P0.Y + C.ControlY};
    TPt P2{P1.X + C.AnchorX, P1.Y + C.AnchorY};
    auto At = [&](double T) {
      double U = 1 - T;
      return TPt{U * U * P0.X + 2 * U * T * P1.X + T * T * P2.X, U * U * P0.Y + 2 * U * T * P1.Y + T * T * P2.Y};
    };
    auto Slope = [&](double T) {
      return TPt{2 * ((1 - T) * (P1.X - P0.X) + T * (P2.X - P1.X)), 2 * ((1 - T) * (P1.Y - P0.Y) + T * (P2.Y - P1.Y))};
    };
    // Length along the curve at each sample, to find the parameter of a length.
    double Lengths[CurveSamples + 1] = {0};
    TPt Prev = P0;
    for (int I = 1; I <= CurveSamples; ++I) {
      TPt P = At(double(I) / CurveSamples);
      Lengths[I] = Lengths[I - 1] + std::hypot(P.X - Prev.X, P.Y - Prev.Y);
      Prev = P;
    }
    double Total = Lengths[CurveSamples];
    int64_t EndX = X + C.ControlX + C.AnchorX, EndY = Y + C.ControlY + C.AnchorY;
    if (Total == 0) return;
    auto ParamOf = [&](double S) {
      int I = static_cast<int>(std::upper_bound(Lengths, Lengths + CurveSamples + 1, S) - Lengths) - 1;
      I = std::clamp(I, 0, CurveSamples - 1);
      double Span = Lengths[I + 1] - Lengths[I];
      double F = Span > 0 ? (S - Lengths[I]) / Span : 0;
      return (I + std::clamp(F, 0.0, 1.0)) / CurveSamples;
    };
    Cut(Total, [&](double From, double To, bool Drawn) {
      bool End = To >= Total;
      double T0 = ParamOf(From), T1 = End ? 1.0 : ParamOf(To);
      TPt E = At(T1), D = Slope(T0), S = At(T0);
      int64_t EX = End ? EndX : Round(E.X), EY = End ? EndY : Round(E.Y);
      int64_t QX = Round(S.X + (T1 - T0) / 2 * D.X), QY = Round(S.Y + (T1 - T0) / 2 * D.Y);
      Piece(Drawn, EX, EY, [&] { CurvePiece(QX, QY, EX, EY, To - From); });
    });
  }

  void CurvePiece(int64_t QX, int64_t QY, int64_t EX, int64_t EY, double Length) {
    int64_t CDX = QX - X, CDY = QY - Y, ADX = EX - QX, ADY = EY - QY;
    bool Opposite = CDX * ADX + CDY * ADY < 0;
    bool Fits = std::max({std::abs(CDX), std::abs(CDY), std::abs(ADX), std::abs(ADY)}) <= MaxEdgeDelta;
    if (std::abs(EX - X) < MinCurvedExtent || std::abs(EY - Y) < MinCurvedExtent || Length < MinCurvedLength ||
        Opposite || !Fits) {
      AppendLine(EX - X, EY - Y);
      return;
    }
    auto R = std::make_unique<TSWFCurvedEdgeRecord>();
    R->ControlX = static_cast<int32_t>(CDX);
    R->ControlY = static_cast<int32_t>(CDY);
    R->AnchorX = static_cast<int32_t>(ADX);
    R->AnchorY = static_cast<int32_t>(ADY);
    Append(std::move(R));
  }
};

// The records with every line taken off; an end record would cut the shape short.
void AppendFillCopy(const TSWFShapeRecordList& Source, TSWFShapeRecordList& Dest) {
  for (const auto& Rec : Source) {
    if (Rec->ShapeRecType() == rtEndShape) continue;
    auto Copy = Rec->Clone();
    if (Copy->ShapeRecType() == rtStyleChange) {
      auto& SC = static_cast<TSWFStyleChangeRecord&>(*Copy);
      if (SC.StateLineStyle) SC.LineId = 0;
    }
    Dest.push_back(std::move(Copy));
  }
}

}  // namespace

void CutDashes(const TSWFShapeRecordList& Source, const TFlashLineStyle& Pattern, const TDashOptions& Options,
               TSWFShapeRecordList& Dest) {
  if (!Pattern.IsDashed()) {
    for (const auto& Rec : Source) Dest.push_back(Rec->Clone());
    return;
  }
  if (Options.FillFirst && !Source.empty()) AppendFillCopy(Source, Dest);
  TDashWriter(Pattern, Options, Dest).Write(Source);
}

}  // namespace lumivox
