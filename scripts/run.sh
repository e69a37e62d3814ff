#!/usr/bin/env bash
# Builds everything and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DLUMIVOX_BENCH=ON
if [ -x "$root/build/app/lumivox" ]; then
  exec "$root/build/app/lumivox" "$@"
fi
echo "The program build/app/lumivox was not built; see the build output above." >&2
exit 1
