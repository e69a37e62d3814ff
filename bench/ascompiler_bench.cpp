// Parsing speed of the ActionScript front end over generated frame scripts of
// 1,000, 20,000 and 64,000 lines: lines per second, and whether the time per
// line stays flat as scripts grow.
#include <benchmark/benchmark.h>

#include <string>

#include "ascompiler/compile_context.h"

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

void ParseScript(benchmark::State& State) {
  const int Lines = static_cast<int>(State.range(0));
  const std::string Source = Script(Lines);
  for (auto _ : State) {
    TCompileContext Context;
    TCompileUnit Unit;
    Context.Parse(Unit, Source);
    benchmark::DoNotOptimize(Unit.Root);
  }
  State.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["ns/line"] = benchmark::Counter(
      static_cast<double>(Lines) * static_cast<double>(State.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(ParseScript)->Arg(1000)->Arg(20000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
