#!/usr/bin/env bash
# Builds and runs all tests, then fuzzes every reader of outside data, from one
# clang build: AddressSanitizer and UndefinedBehaviorSanitizer everywhere, and
# the libraries carry the fuzzing instrumentation, so the same objects serve
# the test programs and the fuzz targets. Every test runs once, under the
# sanitizers. Benchmarks are not built here (scripts/run.sh builds them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh"

build=build-check
echo "== build: tests and fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer)"
# Each GoogleTest program runs as a few shards, not a process per test.
"$root/scripts/build.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DLUMIVOX_SANITIZE=ON -DLUMIVOX_FUZZ=ON -DLUMIVOX_TESTS=ON \
  -DLUMIVOX_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
  -DLUMIVOX_TEST_SHARDS=4

echo "== tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/$build" --output-on-failure -j "$jobs"

# Tests write into temporary folders, never into the source tree.
left="$(git -C "$root" status --porcelain --untracked-files=all 2>/dev/null || true)"
if [ -n "$left" ]; then
  echo "The test run left files in the source tree:"
  echo "$left"
  exit 1
fi

echo "== fuzz every reader of outside data (bounded runs, $jobs at a time)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The SWF targets ignore inputs over 64 KiB; their seeds are the small test
# files and, for the XML form, the XML of those files.
mkdir -p "$work/seeds/swf_reader" "$work/seeds/swf_xml"
find "$root/../shared/testdata/swf" -maxdepth 1 -type f -size -64k -exec cp {} "$work/seeds/swf_reader/" \;
LUMIVOX_XML_SEED_OUT="$work/seeds/swf_xml" "$root/$build/fuzz/swf_xml_fuzzer" "$root/../shared/testdata/swf" >/dev/null
find "$work/seeds/swf_xml" -size +64k -delete
# Formatted text nested far deeper than random inputs get (too large to keep in the tree).
python3 "$root/fuzz/make_deep_nesting_seeds.py" "$work/seeds"

run_fuzzer() {
  local fuzzer="$1" name seconds options=()
  name="$(basename "$fuzzer" _fuzzer)"
  case "$name" in
    swf_reader) seconds="${LUMIVOX_FUZZ_SECONDS:-45}"; options+=(-max_len=65536) ;;
    swf_xml) seconds="${LUMIVOX_XML_FUZZ_SECONDS:-20}"; options+=(-max_len=65536) ;;
    *) seconds="${LUMIVOX_READER_FUZZ_SECONDS:-10}" ;;
  esac
  local corpus="$work/corpus/$name" seeds=()
  mkdir -p "$corpus"
  [ -d "$work/seeds/$name" ] && seeds+=("$work/seeds/$name")
  [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
  # A failing input goes into the work folder (its bytes are printed in the log), never the tree.
  if "$fuzzer" -max_total_time="$seconds" "${options[@]}" -rss_limit_mb=2048 -timeout=10 \
       -artifact_prefix="$work/$name-" -print_final_stats=1 "$corpus" "${seeds[@]}" >"$work/$name.log" 2>&1; then
    echo "$name: $(grep -m1 '^stat::number_of_executed_units' "$work/$name.log" | awk '{print $2}') runs in ${seconds} s, clean"
  else
    echo "$name: FAILED"
    tail -60 "$work/$name.log"
    return 1
  fi
}
export -f run_fuzzer
# The targets' scratch files go into the work folder, which goes at the end.
mkdir -p "$work/tmp"
export TMPDIR="$work/tmp"
export root work build
ls "$root/$build"/fuzz/*_fuzzer | xargs -P "$jobs" -I{} bash -c 'run_fuzzer "$1"' _ {}
echo "== all tests passed"
