#!/usr/bin/env bash
# Builds everything and starts the program. Until the program's window
# exists, this builds the libraries, tests and tools only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DLUMIVOX_BENCH=ON
if [ -x "$root/build/app/lumivox" ]; then
  exec "$root/build/app/lumivox" "$@"
fi
echo "Built the libraries, tests, benchmarks and the test player (build/tests/lumivox-testplay) in build/; the program window is not part of this build yet."
