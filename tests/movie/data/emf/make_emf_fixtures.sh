#!/usr/bin/env bash
# Makes, once, the EMF fixtures of the metafile tests and their reference
# renderings, with tools nobody here wrote (none of them is needed to run the
# tests, only to remake these files):
#   - LibreOffice Draw and Inkscape export small SVG drawings (below) as EMF;
#   - make_emf_records.c writes, through libuemf, the records no Linux program
#     exports (raster operations, blits, regions, brushes, mapping modes...);
#   - every EMF is rendered twice: emf2svg-conv -> rsvg-convert
#     (<name>.emf2svg.png) and LibreOffice's own renderer
#     (<name>.libreoffice.png), both at the picture's size at 96 dpi;
#   - emf2svg-conv -v's record decoding is kept as <name>.emf2svg.txt when small;
#   - the two references are compared on 4 x 4-pixel cells; the table goes
#     into references.txt and README.md.
# Needs the Debian packages libreoffice-draw inkscape libuemf-dev emf2svg
# librsvg2-bin python3-pil gcc libfreetype-dev fonts-liberation.
set -euo pipefail
cd "$(dirname "$0")"
here="$(pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for tool in soffice inkscape emf2svg-conv rsvg-convert gcc; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
rm -f ./*.emf ./*.png ./*.emf2svg.txt

# ---- drawings exported by LibreOffice Draw and Inkscape ----
cat > "$work/shapes.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="192" height="144" viewBox="0 0 192 144">
  <rect x="0" y="0" width="192" height="144" fill="#ffffff"/>
  <rect x="8" y="8" width="60" height="40" fill="#d02020" stroke="#000000" stroke-width="2"/>
  <circle cx="110" cy="30" r="22" fill="#20a020"/>
  <path d="M160 6 L178 58 L134 26 L186 26 L142 58 Z" fill="#2040d0" fill-rule="evenodd"/>
  <path d="M40 70 L58 122 L14 90 L66 90 L22 122 Z" fill="#2040d0" fill-rule="nonzero"/>
  <polyline points="80,130 100,80 120,130 140,80" fill="none" stroke="#e08000" stroke-width="6" stroke-linejoin="round"/>
  <path d="M150 80 C190 80 190 130 150 130 Z" fill="#a000a0" stroke="#000000" stroke-width="1"/>
</svg>
EOF
cat > "$work/text.svg" <<'EOF'
<svg xmlns="http://www.w3.org/2000/svg" width="192" height="144" viewBox="0 0 192 144">
  <rect x="0" y="0" width="192" height="144" fill="#ffffff"/>
  <text x="8" y="30" font-family="Liberation Sans" font-size="24" fill="#000000">Banner</text>
  <text x="8" y="60" font-family="Liberation Serif" font-size="18" font-weight="bold" fill="#c00000">Bold serif</text>
  <text x="184" y="90" font-family="Liberation Sans" font-size="16" text-anchor="end" fill="#0000c0">Right aligned</text>
  <text x="40" y="136" font-family="Liberation Sans" font-size="20" fill="#008000" transform="rotate(-20 40 136)">Turned</text>
</svg>
EOF
export HOME="$work/home"  # a throw-away LibreOffice profile
mkdir -p "$HOME" "$work/lo"
soffice --headless --convert-to emf --outdir "$work/lo" "$work/shapes.svg" "$work/text.svg" >/dev/null
cp "$work/lo/shapes.emf" libreoffice_shapes.emf
cp "$work/lo/text.emf" libreoffice_text.emf
# Inkscape writes text as outlines (tens of KB): its shapes only.
inkscape "$work/shapes.svg" --export-type=emf --export-filename="$here/inkscape_shapes.emf" 2>/dev/null

# ---- records written through libuemf ----
gcc -O1 $(pkg-config --cflags freetype2) -o "$work/make_emf_records" make_emf_records.c -luemf \
  $(pkg-config --libs freetype2)
"$work/make_emf_records" "$here" "$(fc-match -f '%{file}' 'Liberation Sans')" \
  "$(fc-match -f '%{file}' 'Liberation Sans:bold')"

# ---- reference renderings ----
for emf in ./*.emf; do
  name="$(basename "$emf" .emf)"
  # Picture size at 96 dpi from the header's frame (hundredths of a millimetre).
  read -r w h < <(/usr/bin/python3 -c "
import struct,sys
d=open(sys.argv[1],'rb').read(40); l,t,r,b=struct.unpack('<4i',d[24:40])
print(round((r-l)*96/2540), round((b-t)*96/2540))" "$emf")
  if emf2svg-conv -i "$emf" -o "$work/$name.svg"; then
    rsvg-convert -w "$w" -h "$h" -b white "$work/$name.svg" -o "$name.emf2svg.png"
  else
    echo "$name" >> "$work/refused"
  fi
  emf2svg-conv -v -i "$emf" -o "$work/$name.v.svg" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' > "$work/$name.txt" || true
  if [ "$(stat -c %s "$work/$name.txt")" -le 65536 ]; then cp "$work/$name.txt" "$name.emf2svg.txt"; fi
  echo "$name $w $h" >> "$work/sizes"
done
# LibreOffice draws an EMF centred on an A4 page: render the page at four
# times 96 dpi, find the picture near the centre (aligned to the emf2svg
# rendering within a few pixels) and reduce it by 4 x 4 averaging.
mkdir -p "$work/page"
soffice --headless --convert-to \
  'png:draw_png_Export:{"PixelWidth":{"type":"long","value":"3175"},"PixelHeight":{"type":"long","value":"4491"}}' \
  --outdir "$work/page" ./*.emf >/dev/null
/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image, ImageChops, ImageStat
work = sys.argv[1]
for line in open(work + "/sizes"):
    name, w, h = line.split(); w, h = int(w), int(h)
    page = Image.open(f"{work}/page/{name}.png").convert("RGB")
    x0 = (page.width - 4 * w) // 2; y0 = (page.height - 4 * h) // 2
    try:
        ref = Image.open(f"{name}.emf2svg.png").convert("RGB")
        search = range(-8, 9)
    except FileNotFoundError:  # emf2svg refused the file: centred
        ref = Image.new("RGB", (w, h), "white")
        search = range(0, 1)
    best = None
    for dy in search:
        for dx in search:
            pic = page.crop((x0 + dx, y0 + dy, x0 + dx + 4 * w, y0 + dy + 4 * h)).resize((w, h), Image.BOX)
            d = sum(ImageStat.Stat(ImageChops.difference(pic, ref)).mean)
            if best is None or d < best[0]: best = (d, pic)
    best[1].save(f"{name}.libreoffice.png", optimize=True)
PY

# ---- where the two references agree ----
/usr/bin/python3 - "$work" > references.txt <<'PY'
import sys
from PIL import Image
work = sys.argv[1]
print("fixture  cells-agreeing(%)  worst-cell-mean")
for line in open(work + "/sizes"):
    name = line.split()[0]
    try:
        a = Image.open(f"{name}.emf2svg.png").convert("RGB")
    except FileNotFoundError:
        print(f"{name} - - (emf2svg-conv refuses the file)")
        continue
    b = Image.open(f"{name}.libreoffice.png").convert("RGB")
    pa, pb = a.load(), b.load()
    good = total = 0; worst = 0.0
    for cy in range(0, a.height - 3, 4):
        for cx in range(0, a.width - 3, 4):
            s = 0
            for y in range(cy, cy + 4):
                for x in range(cx, cx + 4):
                    s += sum(abs(p - q) for p, q in zip(pa[x, y], pb[x, y]))
            m = s / 48.0
            worst = max(worst, m); total += 1; good += m < 16
    print(f"{name} {100.0 * good / total:.1f} {worst:.0f}")
PY
cat references.txt

# ---- records drawn through the raster picture (written by their own script) ----
/usr/bin/python3 make_emf_canvas_fixtures.py
