#!/usr/bin/env bash
# Builds and runs all tests: once normally, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, then fuzzes the SWF reader for a bounded time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/setup.sh"

echo "== build and test"
"$root/scripts/build.sh" build -DLUMIVOX_BENCH=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" build-asan -DLUMIVOX_SANITIZE=ON -DLUMIVOX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== fuzz the SWF reader and the XML form"
"$root/scripts/build.sh" build-fuzz -DLUMIVOX_FUZZ=ON -DLUMIVOX_TESTS=OFF -DLUMIVOX_BENCH=OFF \
  -DCMAKE_CXX_COMPILER=clang++
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Both SWF targets ignore inputs over 64 KiB; the seeds are kept below that.
mkdir -p "$work/swf" "$work/swf-seeds"
find "$root/../shared/testdata/swf" -maxdepth 1 -type f -size -64k -exec cp {} "$work/swf-seeds/" \;
"$root/build-fuzz/fuzz/swf_reader_fuzzer" -max_total_time="${LUMIVOX_FUZZ_SECONDS:-60}" -max_len=65536 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work/swf" "$work/swf-seeds"
# The XML fuzzer starts from the XML form of the test files (small ones only).
mkdir -p "$work/xml-seeds" "$work/xml"
LUMIVOX_XML_SEED_OUT="$work/xml-seeds" "$root/build-fuzz/fuzz/swf_xml_fuzzer" "$root/../shared/testdata/swf"
find "$work/xml-seeds" -size +64k -delete
"$root/build-fuzz/fuzz/swf_xml_fuzzer" -max_total_time="${LUMIVOX_XML_FUZZ_SECONDS:-30}" -max_len=65536 \
  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work/xml" "$work/xml-seeds"
# Fuzzers of the other readers (BMP, WAV, MP3, FLV, ActionScript...): a short
# bounded run each, seeded from fuzz/seeds/<name> when that folder exists.
for fuzzer in "$root"/build-fuzz/fuzz/*_fuzzer; do
  name="$(basename "$fuzzer")"
  case "$name" in swf_reader_fuzzer|swf_xml_fuzzer) continue ;; esac
  mkdir -p "$work/$name"
  seeds=()
  [ -d "$root/fuzz/seeds/${name%_fuzzer}" ] && seeds+=("$root/fuzz/seeds/${name%_fuzzer}")
  "$fuzzer" -max_total_time="${LUMIVOX_READER_FUZZ_SECONDS:-20}" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$work/$name" "${seeds[@]}"
done
echo "== all tests passed"
