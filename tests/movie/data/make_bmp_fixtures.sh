#!/usr/bin/env bash
# Makes the small BMP fixtures of the movie tests with tools nobody here wrote:
# Pillow draws the source pictures, ImageMagick and netpbm write the BMP
# variants that Debian's sample files lack. A few files that no tool writes
# (RLE4, top-down rows, palette alpha) are put together byte by byte below and
# checked against ImageMagick's or Pillow's decoder by the tests.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
from PIL import Image
work = sys.argv[1]
im = Image.new("RGB", (13, 7))
for y in range(7):
    for x in range(13):
        im.putpixel((x, y), ((x * 20) % 256, (y * 37) % 256, ((x + y) * 11) % 256))
im.save(work + "/src.png")
im.quantize(16).save(work + "/pal16.png")
im.quantize(2).save(work + "/pal2.png")
PY

convert "$work/pal16.png" -compress RLE BMP3:rle8.bmp
convert "$work/pal16.png" BMP3:pal4.bmp
convert "$work/pal2.png" -type bilevel BMP3:bw1.bmp
convert "$work/src.png" -define bmp:subtype=RGB565 rgb565.bmp
convert "$work/src.png" -define bmp:subtype=RGB555 rgb555.bmp
convert "$work/src.png" BMP2:os2_24.bmp
pngtopnm "$work/pal16.png" | ppmtobmp -os2 -bpp 4 > os2_4.bmp 2>/dev/null
pngtopnm "$work/pal16.png" | ppmtobmp -os2 -bpp 8 > os2_8.bmp 2>/dev/null
pngtopnm "$work/pal16.png" | ppmtobmp -bpp 8 > pal8.bmp 2>/dev/null
/usr/bin/python3 -c "from PIL import Image; Image.open('$work/src.png').save('rgb24.bmp')"

/usr/bin/python3 - <<'PY'
import struct

def bmp(width, height, bits, palette, pixels, compression=0):
    table = b"".join(bytes(e) for e in palette)
    off = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels), 2835, 2835,
                       len(palette), 0)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + info + table + pixels

# RLE4, 9 x 4, bottom-up: runs from odd columns, an absolute run of 3 pixels
# (2 data bytes), an absolute run of 5 (3 bytes plus one pad), a run cut at
# the row's end, a move right and an end-of-bitmap marker.
pal16 = [(i * 16, 255 - i * 16, (i * 40) % 256, 0) for i in range(16)]
rle4 = bytes([
    3, 0x12, 0, 3, 0x34, 0x50, 2, 0x67, 0, 0,          # row 0: 1 2 1 | 3 4 5 | 6 7
    0, 5, 0x89, 0xAB, 0xC0, 0, 12, 0xDE, 0, 0,         # row 1: 8 9 A B C | D E D E (cut at 9)
    9, 0xF0, 0, 0,                                     # row 2: F 0 F 0 F 0 F 0 F
    2, 0x11, 0, 2, 2, 0, 2, 0x11, 3, 0x23, 0, 1])      # row 3: 1 1, move 2 right, 1 1 2 3 2; end
open("rle4.bmp", "wb").write(bmp(9, 4, 4, pal16, rle4, compression=2))

# A 24-bit picture stored top-down (negative height): red top row, blue bottom row.
rows = []
for y in range(3):
    colour = [(0, 0, 255), (0, 255, 0), (255, 0, 0)][y]
    row = bytes(colour) * 5
    rows.append(row + bytes((4 - len(row) % 4) % 4))
open("topdown24.bmp", "wb").write(bmp(5, -3, 24, [], b"".join(rows)))

# An 8-bit picture whose palette is opaque but for entry 7; it uses entries 3, 7 and 200.
pal = [(i, 255 - i, (i * 3) % 256, 255) for i in range(256)]
pal[7] = (10, 20, 30, 0)
indexes = [3, 7, 200, 3, 200]
rows = []
for y in range(3):
    row = bytes(indexes[(x + y) % 5] for x in range(5))
    rows.append(row + bytes(3))
open("pal8_alpha.bmp", "wb").write(bmp(5, 3, 8, pal, b"".join(rows)))

# RLE8 as wide as an SWF bitmap may be (65,535 pixels; ImageMagick's policy refuses
# such widths): the padded row of colour-mapped data passes 16 bits. Stripes of 1000
# pixels cycle through four colours, the top row shifted by one stripe.
pal4 = [(10, 10, 200, 0), (10, 200, 10, 0), (200, 10, 10, 0), (250, 250, 250, 0)]
rle8 = bytearray()
for y in range(2):
    x = 0
    while x < 65535:
        stripe_end = min((x // 1000 + 1) * 1000, 65535)
        n = min(255, stripe_end - x)
        rle8 += bytes([n, (x // 1000 + y) % 4])
        x += n
    rle8 += bytes([0, 0])
rle8 += bytes([0, 1])
open("wide_rle8.bmp", "wb").write(bmp(65535, 2, 8, pal4, bytes(rle8), compression=1))

# Fuzz seeds of the run-length escapes: a move right and down in the middle, and
# one cut after its escape, at the very end of the data, in RLE8 and RLE4.
seeds = "../../../fuzz/seeds/bmp_reader/"
moves = bytes([3, 1, 0, 2, 1, 1, 2, 2, 0, 0, 4, 3, 0, 1])
open(seeds + "rle8_move.bmp", "wb").write(bmp(6, 4, 8, pal4, moves, compression=1))
open(seeds + "rle8_move_at_end.bmp", "wb").write(bmp(6, 4, 8, pal4, bytes([3, 1, 0, 2]), compression=1))
open(seeds + "rle4_move_at_end.bmp", "wb").write(bmp(6, 4, 4, pal16, bytes([3, 0x12, 0, 2, 1]), compression=2))
PY
ls -l *.bmp
