#!/usr/bin/env bash
# Draws the README's pictures (docs/images/first-banner-*.png) with the
# program's own windows and the templates it ships: builds the program
# folder build/app and the picture tool, then runs the tool offscreen with a
# home folder of its own, so no settings of yours change what it shows. The
# home has a fixed name: the pictures show the example projects' folder in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
fi
ninja -C "$root/build" lumivox lumivox_templates lumivox-readme-pictures
scratch="${TMPDIR:-/tmp}/lumivox-readme"
home="$scratch/home"
rm -rf "$scratch"
mkdir -p "$home"
trap 'rm -rf "$scratch"' EXIT
HOME="$home" QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
  "$root/build/tools/lumivox-readme-pictures" "$root/build/app" "$root/docs/images"
