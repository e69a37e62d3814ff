#!/usr/bin/env bash
# Makes the pictures and tunes under data-src/ from nothing but numbers:
# the picture backgrounds' own pictures (data-src/templates/pictures/) and the
# sample media the example projects use (data-src/media/samples/). Needs
# Pillow and NumPy (python3-pil, python3-numpy), sox and lame (Debian
# packages, listed in scripts/packages/media.txt). Run it again after a
# change and commit the outputs; they are small.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
pictures="$here/../templates/pictures"
samples="$here/samples"
mkdir -p "$pictures" "$samples"

/usr/bin/python3 - "$here" "$pictures" "$samples" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import pictures as p
out_pictures, out_samples = sys.argv[2], sys.argv[3]
for name, make in [("hills", p.hills), ("sunset-sea", p.sunset_sea), ("winter", p.winter),
                   ("lavender", p.lavender), ("dunes", p.dunes)]:
    make().save(f"{out_pictures}/{name}.jpg", quality=72, optimize=True)
p.sunset_sea(480, 320, seed=12).save(f"{out_samples}/sunset.jpg", quality=80, optimize=True)
p.hills(480, 320, seed=21).save(f"{out_samples}/hills.jpg", quality=80, optimize=True)
p.badge().save(f"{out_samples}/badge.png", optimize=True)
p.stripes_gif().save(f"{out_samples}/stripes.gif")
p.sticker_bmp().save(f"{out_samples}/sticker.bmp")
PY

# A short tune: a major arpeggio with a soft pad under it, faded at both ends.
notes="C4 E4 G4 C5 G4 E4 F4 A4 C5 F5 C5 A4 G4 B4 D5 G5 D5 B4 C5 G4 E4 C4"
parts=()
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
i=0
for n in $notes; do
  sox -n -r 22050 -c 1 -b 16 "$tmp/n$i.wav" synth 0.25 pluck "$n" fade q 0.005 0.25 0.12 vol 0.6
  parts+=("$tmp/n$i.wav")
  i=$((i + 1))
done
sox "${parts[@]}" "$tmp/melody.wav"
sox -n -r 22050 -c 1 -b 16 "$tmp/pad.wav" synth 5.5 sine C3 sine E3 sine G3 fade t 0.5 5.5 1.5 vol 0.12
sox -m "$tmp/melody.wav" "$tmp/pad.wav" "$tmp/tune.wav" norm -3 fade t 0.02 5.5 0.8
# The WAV at 11025 Hz mono keeps the file small; the MP3 at 22050 Hz, 32 kbit/s.
sox "$tmp/tune.wav" -r 11025 -b 16 "$samples/tune.wav"
lame --quiet -b 32 --resample 22.05 "$tmp/tune.wav" "$samples/tune.mp3"
ls -l "$pictures" "$samples"
