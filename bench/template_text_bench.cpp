// What a text template's script costs the player per frame: a looping
// banner whose text item holds 200 characters, stepped frame after frame
// through its entrance, stay, exit and every new start, against the same
// banner without the item (the baseline). The difference of the two times
// per step is the template's script and drawing time per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>

#include "player/flash_player_control.h"
#include "tests/templates/trial_banner.h"

namespace {

using namespace lumivox;
using namespace lumivox::test;

TTrialBanner LongTextBanner(bool WithItem, bool Plain = false, bool OffStage = false) {
  TTrialBanner Banner = StandardTrialBanner();
  if (Plain) Banner.Styles[1] = Banner.Styles[0], Banner.Styles[1].Name = "fancy";
  Banner.Width = 640;
  Banner.Height = 360;
  Banner.FrameRate = 24;
  Banner.PlayOnce = false;
  Banner.Item.X = OffStage ? 5000 : 10;
  Banner.Item.Y = 10;
  Banner.Item.Lines.clear();
  if (!WithItem) return Banner;
  // Eight lines of 25 characters, the styles alternating by word.
  const std::u16string Words[] = {u"Lumivox ", u"Banner ", u"2026 ", u"\u00C4\u00D6\u00DC "};
  for (int L = 0; L < 8; ++L) {
    std::vector<TTrialRun> Line;
    std::u16string Text;
    int Count = 0;
    for (int W = 0; Count < 25; ++W) {
      std::u16string Word = Words[(L + W) % 4].substr(0, static_cast<size_t>(25 - Count));
      Count += static_cast<int>(Word.size());
      Line.push_back({W % 2 ? "fancy" : "default", Word});
    }
    Banner.Item.Lines.push_back(Line);
  }
  return Banner;
}

TFlashPlayerControl& Player() {
  static std::unique_ptr<TFlashPlayerControl> Shared = [] {
    auto P = std::make_unique<TFlashPlayerControl>();
    P->SetStepMode(true);
    P->SetMuted(true);
    P->SetSizeToMovie(true);
    P->show();
    P->WaitPageReady();
    return P;
  }();
  return *Shared;
}

void StepBanner(benchmark::State& State, bool WithItem, const std::string& Theme, const std::string& Template,
                bool Plain = false, bool OffStage = false) {
  TFlashPlayerControl& P = Player();
  P.LoadMovieData(ComposeTrialBanner(LongTextBanner(WithItem, Plain, OffStage), Theme, Template));
  if (!P.WaitReady()) {
    State.SkipWithError("the banner did not load");
    return;
  }
  for (auto _ : State) P.Step();
  State.SetItemsProcessed(State.iterations());
}

void EmptyBanner(benchmark::State& State) { StepBanner(State, false, "Basic", "Fade In Out.swf"); }
BENCHMARK(EmptyBanner)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

void FadeInOut200(benchmark::State& State) { StepBanner(State, true, "Basic", "Fade In Out.swf"); }
BENCHMARK(FadeInOut200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

void FadeInOut200Plain(benchmark::State& State) { StepBanner(State, true, "Basic", "Fade In Out.swf", true); }
BENCHMARK(FadeInOut200Plain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

// The same item off the stage: the player skips drawing it, so what is left
// over the baseline is the script.
void FadeInOut200OffStage(benchmark::State& State) { StepBanner(State, true, "Basic", "Fade In Out.swf", false, true); }
BENCHMARK(FadeInOut200OffStage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

void Wave200(benchmark::State& State) { StepBanner(State, true, "Motion", "Wave.swf"); }
BENCHMARK(Wave200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

void RandomLetters200(benchmark::State& State) { StepBanner(State, true, "Fancy", "Random Letters.swf"); }
BENCHMARK(RandomLetters200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(240);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
