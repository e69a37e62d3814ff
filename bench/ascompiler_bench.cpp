// Speed of the ActionScript compiler over generated sources: parsing alone
// (the baseline) and the whole compile from source to finished action lists,
// for frame scripts of 1,000, 20,000 and 64,000 lines and a class library of
// 50 classes; whether the time per line stays flat as scripts grow, cold and
// warm; and the peak memory of one compile, measured in a fresh child process.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ascompiler/compile_context.h"
#include "ascompiler/movie_compile_context.h"
#include "movie/flash_movie.h"

extern char** environ;

namespace {

using namespace lumivox;

// Twenty lines of everyday ActionScript per block, with names of their own.
std::string Script(int Lines) {
  std::string Out;
  for (int Block = 0; Block * 20 < Lines; ++Block) {
    const std::string I = std::to_string(Block);
    Out += "var v" + I + " = " + I + " + 0x1F * (a" + I + " - 2) / 3;\n";
    Out += "function f" + I + "(p, q:Number):Number {\n";
    Out += "  var r = p + q;\n";
    Out += "  for (var k = 0; k < 10; k++) {\n";
    Out += "    if (r > k && k != 3) { r += k; } else { r -= 1; }\n";
    Out += "  }\n";
    Out += "  switch (r) { case 1: r = 2; break; default: r = 0; }\n";
    Out += "  return r;\n";
    Out += "}\n";
    Out += "o" + I + " = {name: \"item" + I + "\", value: [1, 2, 3], next: null};\n";
    Out += "o" + I + ".run = function (x) { return x * 2; };\n";
    Out += "trace(\"line \" + v" + I + " + o" + I + ".name);\n";
    Out += "while (v" + I + " < 100) { v" + I + "++; }\n";
    Out += "do { v" + I + "--; } while (v" + I + " > 0);\n";
    Out += "try { mc.gotoAndPlay(v" + I + "); } catch (e) { trace(e); }\n";
    Out += "with (o" + I + ") { value.push(4); }\n";
    Out += "// a comment line\n";
    Out += "/* a block comment */\n";
    Out += "tellTarget (\"/mc" + I + "\") { play(); }\n";
    Out += "delete o" + I + ".run;\n";
  }
  return Out;
}

// A library of Classes classes of LinesPerClass lines each, every class
// extending the one before it: fields, statics, a constructor calling super,
// a getter and setter pair and methods.
std::string ClassLibrary(int Classes, int LinesPerClass) {
  std::string Out;
  for (int C = 0; C < Classes; ++C) {
    const std::string N = std::to_string(C);
    std::string Body;
    int Lines = 0;
    auto Line = [&](const std::string& Text) {
      Body += Text + "\n";
      ++Lines;
    };
    Line("class lib.shapes.Shape" + N + (C > 0 ? " extends lib.shapes.Shape" + std::to_string(C - 1) : "") + " {");
    for (int F = 0; F < 8; ++F) Line("  private var field" + N + "_" + std::to_string(F) + ":Number = " + std::to_string(F) + ";");
    Line("  public static var count" + N + ":Number = 0;");
    Line("  public static function make" + N + "(a:Number):Shape" + N + " { return new Shape" + N + "(a); }");
    Line("  public function Shape" + N + "(a:Number) {");
    Line(C > 0 ? "    super(a);" : "    count" + N + "++;");
    Line("    field" + N + "_0 = a;");
    Line("  }");
    Line("  public function get size" + N + "():Number { return field" + N + "_0 + field" + N + "_1; }");
    Line("  public function set size" + N + "(v:Number):Void { field" + N + "_0 = v; }");
    for (int M = 0; Lines + 9 < LinesPerClass; ++M) {
      Line("  public function method" + N + "_" + std::to_string(M) + "(p:Number, q:Number):Number {");
      Line("    var r:Number = p * q + field" + N + "_2;");
      Line("    for (var i:Number = 0; i < p; i++) {");
      Line("      if (r > 100 && i != 3) { r = 100; } else { r -= i; }");
      Line("    }");
      Line("    switch (r) { case 1: r = size" + N + "; break; default: size" + N + " = r; }");
      Line("    trace(\"method " + N + "\" + r);");
      Line("    return r + this.field" + N + "_3;");
      Line("  }");
    }
    while (Lines + 1 < LinesPerClass) Line("  // padding");
    Line("}");
    Out += Body;
  }
  return Out;
}

int LineCount(const std::string& Text) {
  int N = 0;
  for (char Ch : Text) N += Ch == '\n';
  return N;
}

// Compiles the source into a fresh movie's frame script; the log on failure
// and the number of functions defined, when asked for.
bool CompileToActions(const std::string& Source, std::string* Log = nullptr, int* Functions = nullptr) {
  TFlashMovie Movie(0, 0, 4000, 3000, 12);
  Movie.SetVersion(8);
  const bool Ok = Movie.FrameScript().CompileString(Source);
  if (!Ok && Log) {
    const auto& L = Movie.CompileLog();
    Log->assign(reinterpret_cast<const char*>(L.Memory()), static_cast<std::size_t>(L.GetSize()));
  }
  const auto& Items = Movie.FrameScript().GetActionList().Items;
  if (Functions) {
    *Functions = 0;
    for (const auto& Action : Items) *Functions += Action->ActionCode == 0x8E || Action->ActionCode == 0x9B;
  }
  benchmark::DoNotOptimize(Items.data());
  return Ok;
}

void SetLineCounters(benchmark::State& State, int Lines) {
  const double Total = static_cast<double>(Lines) * static_cast<double>(State.iterations());
  State.counters["lines/s"] = benchmark::Counter(Total, benchmark::Counter::kIsRate);
  State.counters["ns/line"] = benchmark::Counter(Total, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The baseline: the front end alone over the same text.
void ParseScript(benchmark::State& State) {
  const int Lines = static_cast<int>(State.range(0));
  const std::string Source = Script(Lines);
  for (auto _ : State) {
    TCompileContext Context;
    TCompileUnit Unit;
    Context.Parse(Unit, Source);
    benchmark::DoNotOptimize(Unit.Root);
  }
  SetLineCounters(State, Lines);
}

void CompileScript(benchmark::State& State) {
  RegisterActionScriptCompiler();
  const int Lines = static_cast<int>(State.range(0));
  const std::string Source = Script(Lines);
  std::string Log;
  if (!CompileToActions(Source, &Log)) {
    State.SkipWithError(("the frame script does not compile: " + Log).c_str());
    return;
  }
  for (auto _ : State) CompileToActions(Source);
  SetLineCounters(State, Lines);
}

int CountOf(const std::string& Text, const std::string& Word) {
  int N = 0;
  for (std::size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) ++N;
  return N;
}

void CompileClassLibrary(benchmark::State& State) {
  RegisterActionScriptCompiler();
  const std::string Source = ClassLibrary(50, 100);
  const int Lines = LineCount(Source);
  std::string Log;
  int Functions = 0;
  const bool Ok = CompileToActions(Source, &Log, &Functions);
  // Every constructor, method and accessor of the source becomes a function.
  const int Expected = CountOf(Source, "function ");
  if (!Ok || Functions < Expected) {
    State.SkipWithError(("classes are not compiled yet: " +
                         (Ok ? std::to_string(Functions) + " of " + std::to_string(Expected) + " functions generated"
                             : Log)).c_str());
    return;
  }
  for (auto _ : State) CompileToActions(Source);
  SetLineCounters(State, Lines);
}

// Processor time, which the other work of a shared machine disturbs less
// than the clock on the wall.
double CpuSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

double SecondsToCompile(const std::string& Source, int Times) {
  const double Start = CpuSeconds();
  for (int I = 0; I < Times; ++I) CompileToActions(Source);
  return CpuSeconds() - Start;
}

// Time per line of a 64,000-line script over that of a 1,000-line one, the
// small one compiled 64 times so both cover the same number of lines. Cold:
// the first compile of each size counts, with the memory the process touches
// for the first time.
void CompileTimePerLineGrowth(benchmark::State& State) {
  RegisterActionScriptCompiler();
  const std::string Small = Script(1000), Large = Script(64000);
  double SmallSeconds = 0, LargeSeconds = 0;
  for (auto _ : State) {
    SmallSeconds += SecondsToCompile(Small, 64);
    LargeSeconds += SecondsToCompile(Large, 1);
  }
  State.counters["64k/1k per line"] = LargeSeconds / SmallSeconds;
}

double SecondsToParse(const std::string& Source, int Times) {
  const double Start = CpuSeconds();
  for (int I = 0; I < Times; ++I) {
    TCompileContext Context;
    TCompileUnit Unit;
    Context.Parse(Unit, Source);
    benchmark::DoNotOptimize(Unit.Root);
  }
  return CpuSeconds() - Start;
}

// The same ratio warm: each size runs once untimed, then the fastest of five
// rounds counts, so what is measured is the compiler's own work per line,
// not the first touch of fresh memory. Parsing alone and whole compiles.
// The allocator keeps what it has (no trimming, no mapping of its own for
// blocks below 32 MiB): otherwise every large compile maps and faults in its
// memory again. It runs after the in-process benchmarks for that reason.
void TimePerLineGrowthWarm(benchmark::State& State, double (*Seconds)(const std::string&, int)) {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  RegisterActionScriptCompiler();
  const std::string Small = Script(1000), Large = Script(64000);
  double Ratio = 0;
  for (auto _ : State) {
    Seconds(Small, 64);
    Seconds(Large, 1);
    double SmallBest = 1e30, LargeBest = 1e30;
    for (int Round = 0; Round < 5; ++Round) {
      SmallBest = std::min(SmallBest, Seconds(Small, 64));
      LargeBest = std::min(LargeBest, Seconds(Large, 1));
    }
    Ratio = LargeBest / SmallBest;
    State.counters["1k x64 ms"] = SmallBest * 1e3;
    State.counters["64k ms"] = LargeBest * 1e3;
  }
  State.counters["64k/1k per line"] = Ratio;
}

// The high-water mark of this process's resident memory, in kilobytes.
// (ru_maxrss would not do: after exec it keeps the parent's peak.)
long PeakKilobytesOfThisProcess() {
  std::FILE* Status = std::fopen("/proc/self/status", "r");
  if (!Status) return -1;
  char Line[256];
  long Peak = -1;
  while (std::fgets(Line, sizeof Line, Status)) {
    if (std::strncmp(Line, "VmHWM:", 6) == 0) Peak = std::atol(Line + 6);
  }
  std::fclose(Status);
  return Peak;
}

// Peak resident memory of a fresh child that compiles one source of the kind
// named ("script" of the given lines, "classes") and exits; "none" measures
// the bare process.
long PeakKilobytesOfChild(const char* Kind, int Lines) {
  int Pipe[2];
  if (pipe(Pipe) != 0) return -1;
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], 1);
  posix_spawn_file_actions_addclose(&Actions, Pipe[0]);
  std::string Self = "/proc/self/exe", Flag = "--peak-memory-child", KindText = Kind, LinesText = std::to_string(Lines);
  char* Args[] = {Self.data(), Flag.data(), KindText.data(), LinesText.data(), nullptr};
  pid_t Child = 0;
  const int Spawned = posix_spawn(&Child, Self.c_str(), &Actions, nullptr, Args, environ);
  posix_spawn_file_actions_destroy(&Actions);
  close(Pipe[1]);
  std::string Out;
  char Buffer[64];
  for (ssize_t N; Spawned == 0 && (N = read(Pipe[0], Buffer, sizeof Buffer)) > 0;) Out.append(Buffer, static_cast<std::size_t>(N));
  close(Pipe[0]);
  if (Spawned != 0) return -1;
  int Status = 0;
  if (waitpid(Child, &Status, 0) != Child || !WIFEXITED(Status) || WEXITSTATUS(Status) != 0) return -1;
  return std::atol(Out.c_str());
}

void PeakMemory(benchmark::State& State, const char* Kind) {
  const int Lines = static_cast<int>(State.range(0));
  long Peak = 0, Bare = 0;
  for (auto _ : State) {
    Peak = PeakKilobytesOfChild(Kind, Lines);
    Bare = PeakKilobytesOfChild("none", 0);
  }
  if (Peak < 0 || Bare < 0) {
    State.SkipWithError("the measuring child failed (or its source does not compile yet)");
    return;
  }
  State.counters["peak MB"] = static_cast<double>(Peak) / 1024.0;
  State.counters["bare process MB"] = static_cast<double>(Bare) / 1024.0;
}

int RunPeakMemoryChild(const std::string& Kind, int Lines) {
  if (Kind != "none") {
    RegisterActionScriptCompiler();
    const std::string Source = Kind == "classes" ? ClassLibrary(50, 100) : Script(Lines);
    int Functions = 0;
    if (!CompileToActions(Source, nullptr, &Functions) || Functions < CountOf(Source, "function ")) return 1;
  }
  std::printf("%ld\n", PeakKilobytesOfThisProcess());
  return 0;
}

BENCHMARK(ParseScript)->Arg(1000)->Arg(20000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileScript)->Arg(1000)->Arg(20000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileClassLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileTimePerLineGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimePerLineGrowthWarm, parse, SecondsToParse)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TimePerLineGrowthWarm, compile, SecondsToCompile)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, frame_script, "script")->Arg(20000)->Arg(64000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeakMemory, class_library, "classes")->Arg(5000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak-memory-child") == 0)
    return RunPeakMemoryChild(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
