#include "movie/media/resampler.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace lumivox {

namespace {

constexpr int ZeroCrossings = 16;
constexpr double Cutoff = 0.97;       // of the lower Nyquist frequency
constexpr double KaiserBeta = 9.0;
constexpr uint64_t MaxPhases = 4096;  // beyond this, neighbouring phases are blended

// The zeroth-order modified Bessel function, by its power series.
double BesselI0(double X) {
  double Sum = 1, Term = 1;
  for (int K = 1; K < 50 && Term > Sum * 1e-17; ++K) {
    Term *= (X / (2 * K)) * (X / (2 * K));
    Sum += Term;
  }
  return Sum;
}

// Coefficients of the filter for every phase: row P holds the taps for an
// output that stands P / Phases of a sample after input sample Center, for
// the inputs Center - Half + 1 ... Center + Half.
class TPolyphaseFilter {
public:
  TPolyphaseFilter(uint32_t From, uint32_t To, uint64_t APhases) : Phases(APhases) {
    const double Band = 0.5 * Cutoff * std::min(1.0, static_cast<double>(To) / From);  // cycles per input sample
    const double Width = ZeroCrossings / (2 * Band);                                   // half length in inputs
    Half = static_cast<int>(std::ceil(Width));
    Taps = 2 * Half;
    Table.resize((Phases + 1) * Taps);
    const double Norm = BesselI0(KaiserBeta);
    for (uint64_t P = 0; P <= Phases; ++P) {
      float* Row = &Table[P * Taps];
      double Sum = 0;
      for (int K = 0; K < Taps; ++K) {
        const double X = (K - Half + 1) - static_cast<double>(P) / Phases;
        const double R = X / Width;
        double H = 0;
        if (std::fabs(R) < 1) {
          const double Arg = 2 * Band * X;
          const double Sinc = Arg == 0 ? 1 : std::sin(M_PI * Arg) / (M_PI * Arg);
          H = 2 * Band * Sinc * BesselI0(KaiserBeta * std::sqrt(1 - R * R)) / Norm;
        }
        Row[K] = static_cast<float>(H);
        Sum += H;
      }
      // Unit gain at 0 Hz for every phase: no ripple of the signal's level.
      for (int K = 0; K < Taps; ++K) Row[K] = static_cast<float>(Row[K] / Sum);
    }
  }

  uint64_t Phases;
  int Half = 0;
  int Taps = 0;
  std::vector<float> Table;
};

int16_t ToSample(double V) { return static_cast<int16_t>(std::clamp(std::nearbyint(V), -32768.0, 32767.0)); }

}  // namespace

uint64_t ResampledFrames(uint64_t Frames, uint32_t From, uint32_t To) {
  if (From == To || Frames == 0 || From == 0) return Frames;
  return std::max<uint64_t>(1, (Frames * To + From / 2) / From);
}

std::vector<int16_t> ResampleAudio(const std::vector<int16_t>& In, int Channels, uint32_t From, uint32_t To) {
  if (From == To || From == 0 || To == 0 || Channels < 1 || In.empty()) return In;
  const uint64_t Gcd = std::gcd(From, To);
  const uint64_t Step = From / Gcd, Phases = To / Gcd;  // output j: input j x Step / Phases
  const bool Exact = Phases <= MaxPhases;
  const TPolyphaseFilter Filter(From, To, Exact ? Phases : MaxPhases);
  const int64_t InFrames = static_cast<int64_t>(In.size() / Channels);
  const uint64_t OutFrames = ResampledFrames(static_cast<uint64_t>(InFrames), From, To);
  std::vector<int16_t> Out(OutFrames * Channels);
  std::vector<float> Blend(Exact ? 0 : Filter.Taps);
  for (uint64_t J = 0; J < OutFrames; ++J) {
    const int64_t Center = static_cast<int64_t>(J * Step / Phases);
    const uint64_t Phase = J * Step % Phases;
    const float* Row;
    if (Exact) {
      Row = &Filter.Table[Phase * Filter.Taps];
    } else {
      const double At = static_cast<double>(Phase) * MaxPhases / Phases;
      const uint64_t Low = static_cast<uint64_t>(At);
      const float T = static_cast<float>(At - Low);
      const float* A = &Filter.Table[Low * Filter.Taps];
      const float* B = A + Filter.Taps;
      for (int K = 0; K < Filter.Taps; ++K) Blend[K] = A[K] + (B[K] - A[K]) * T;
      Row = Blend.data();
    }
    const int64_t First = Center - Filter.Half + 1;
    const int KFrom = static_cast<int>(std::max<int64_t>(0, -First));
    const int KTo = static_cast<int>(std::min<int64_t>(Filter.Taps, InFrames - First));
    for (int C = 0; C < Channels; ++C) {
      const int16_t* Channel = In.data() + C;
      float Sum = 0;
      for (int K = KFrom; K < KTo; ++K) Sum += Row[K] * Channel[(First + K) * Channels];
      Out[J * Channels + C] = ToSample(Sum);
    }
  }
  return Out;
}

}  // namespace lumivox
