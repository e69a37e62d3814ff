#!/usr/bin/python3
"""Makes, once, the EMF fixtures of records whose drawn area is not at the
offset the drawing records usually keep their bounds: lines, arcs and boxes
drawn with a raster operation (so the canvas takes them from its raster
picture), under a 10:1 logical mapping, and texts whose opaque rectangle has
no characters. Each is 192 x 144 pixels on a 96 dpi reference device.

The metafiles are written byte by byte here; the reference renderings come
from tools nobody here wrote, as in make_emf_fixtures.sh (needs the Debian
packages libreoffice-draw, emf2svg, librsvg2-bin and python3-pil):
  <name>.libreoffice.png  LibreOffice's own rendering, at the picture's size,
                          of a twin drawn without the raster operation whose
                          pixels are the same (emf2svg-conv's rendering of
                          the twin aligns it). Neither LibreOffice nor
                          emf2svg draws ANGLEARC as the format says, so it is
                          left to the unit tests.
Run from anywhere; it rewrites only its own files.
"""
import os
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
W, H = 192, 144

NULL_BRUSH, NULL_PEN, BLACK_PEN = 0x80000005, 0x80000008, 0x80000007
R2_NOTCOPYPEN, R2_XORPEN, R2_COPYPEN = 4, 7, 13
ETO_OPAQUE = 2


def rec(kind, fmt="", *values):
    body = struct.pack("<" + fmt, *values) if fmt else b""
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(records, handles=16):
    header_body = struct.pack("<4i4iIIIIHHIIIiiii", 0, 0, W - 1, H - 1, 0, 0, W * 2540 // 96, H * 2540 // 96,
                              0x464D4520, 0x10000, 0, 0, handles, 0, 0, 0, 0, 960, 960, 254, 254)
    body = b"".join(records) + rec(14, "III", 0, 16, 20)
    data = bytearray(struct.pack("<II", 1, 8 + len(header_body)) + header_body + body)
    struct.pack_into("<II", data, 48, len(data), len(records) + 2)
    return bytes(data)


def brush(index, color):
    return [rec(39, "IIII", index, 0, color, 0), rec(37, "I", index)]


def pen(index, width, color):
    return [rec(38, "IIiiI", index, 0, width, 0, color), rec(37, "I", index)]


def stripes():
    """Four coloured stripes for the raster operations to act on."""
    out = [rec(37, "I", NULL_PEN)]
    for i, color in enumerate([0x0000FF, 0x00A000, 0xFF0000, 0x00DCFF]):
        out += brush(1, color)
        out.append(rec(43, "4i", i * W // 4, 0, (i + 1) * W // 4 + 1, H + 1))
    return out + [rec(37, "I", NULL_BRUSH), rec(40, "I", 1)]


def text_opaque(x, y, rect, chars=""):
    """EXTTEXTOUTW with ETO_OPAQUE: the rectangle in the background colour."""
    units = chars.encode("utf-16-le")
    off_string = 76
    off_dx = off_string + len(units) + (-len(units) % 4)
    dx = struct.pack("<%di" % len(chars), *([10] * len(chars)))
    body = struct.pack("<4iIff", *rect, 1, 0.0, 0.0)
    body += struct.pack("<iiIII4iI", x, y, len(chars), off_string if chars else 0, ETO_OPAQUE, *rect,
                        off_dx if chars else 0)
    body += units + b"\0" * (-len(units) % 4) + dx
    return struct.pack("<II", 84, 8 + len(body)) + body


def black():
    return [rec(37, "I", NULL_PEN), rec(37, "I", 0x80000004), rec(43, "4i", 0, 0, W + 1, H + 1),
            rec(37, "I", NULL_BRUSH)]


def raster_lines(copy):
    """LINETO chains with R2_XORPEN: records without bounds at offset 8.
    On black, XOR paints the pen's own colour: the twin draws it copied."""
    return emf(black() + [
        rec(20, "i", R2_COPYPEN if copy else R2_XORPEN), *pen(2, 7, 0xFFFFFF),
        rec(27, "ii", 12, 20), rec(54, "ii", 180, 124), rec(54, "ii", 180, 20),
        *pen(3, 5, 0x00FFFF),
        rec(27, "ii", 20, 120), rec(54, "ii", 60, 40), rec(54, "ii", 140, 60),
    ])


def raster_mapped_shapes(copy):
    """The box records under a 10:1 mapping with R2_NOTCOPYPEN: their boxes
    are logical units, not device bounds. NOTCOPYPEN paints the inverse of
    the pen and brush colours whatever lies below: the twin copies those."""
    ink, paper = (0xFFFFFF, 0x000000) if copy else (0x000000, 0xFFFFFF)
    return emf(stripes() + [
        rec(17, "i", 8), rec(9, "ii", 1920, 1440), rec(11, "ii", 192, 144),
        rec(20, "i", R2_COPYPEN if copy else R2_NOTCOPYPEN), *pen(2, 20, ink), *brush(3, paper),
        rec(42, "4i", 100, 100, 560, 620),                                # ELLIPSE
        rec(43, "4i", 700, 100, 1200, 600),                               # RECTANGLE
        rec(44, "4iii", 1350, 100, 1850, 620, 200, 160),                  # ROUNDRECT
        rec(45, "4iiiii", 100, 800, 560, 1340, 560, 1070, 330, 800),      # ARC
        rec(46, "4iiiii", 700, 800, 1200, 1340, 1200, 1070, 950, 800),    # CHORD
        rec(47, "4iiiii", 1350, 800, 1850, 1340, 1850, 1070, 1600, 800),  # PIE
    ])


def text_opaque_empty(copy):
    """FillSolidRect's way: ETO_OPAQUE with no characters, once as vectors and
    once while a raster operation is in force (XOR with black changes no
    pixel, so the twin leaves the line out)."""
    xor_line = [] if copy else [rec(20, "i", R2_XORPEN), *pen(2, 1, 0x000000), rec(27, "ii", 0, 140),
                                rec(54, "ii", 191, 140)]
    return emf(stripes() + [
        rec(25, "I", 0x00FF00), text_opaque(10, 10, (10, 10, 90, 60)),
        rec(25, "I", 0xFF00FF), text_opaque(100, 20, (100, 20, 180, 70)),
        *xor_line,
        rec(25, "I", 0x000000), text_opaque(30, 80, (30, 80, 160, 130)),
    ])


FIXTURES = {
    "raster_lines": raster_lines,
    "raster_mapped_shapes": raster_mapped_shapes,
    "text_opaque_empty": text_opaque_empty,
}


def render(names, work):
    """The references: each fixture's copy-mode twin (LibreOffice applies no
    raster operation to lines drawn on their own) rendered by LibreOffice."""
    from PIL import Image, ImageChops, ImageStat
    for name in names:
        with open(f"{work}/{name}.emf", "wb") as f:
            f.write(FIXTURES[name](True))
        subprocess.run(["emf2svg-conv", "-i", f"{work}/{name}.emf", "-o", f"{work}/{name}.svg"], check=True)
        subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-b", "white", f"{work}/{name}.svg", "-o",
                        f"{work}/{name}.emf2svg.png"], check=True)
    # LibreOffice draws an EMF centred on an A4 page: the page at four times
    # 96 dpi, the picture found near its centre (aligned to the emf2svg
    # rendering within a few pixels) and reduced by 4 x 4 averaging.
    env = dict(os.environ, HOME=f"{work}/home")
    os.makedirs(f"{work}/home", exist_ok=True)
    subprocess.run(["soffice", "--headless", "--convert-to",
                    'png:draw_png_Export:{"PixelWidth":{"type":"long","value":"3175"},'
                    '"PixelHeight":{"type":"long","value":"4491"}}', "--outdir", f"{work}/page"]
                   + [f"{work}/{n}.emf" for n in names], check=True, env=env, stdout=subprocess.DEVNULL)
    for name in names:
        page = Image.open(f"{work}/page/{name}.png").convert("RGB")
        ref = Image.open(f"{work}/{name}.emf2svg.png").convert("RGB")
        x0, y0 = (page.width - 4 * W) // 2, (page.height - 4 * H) // 2
        best = None
        for dy in range(-8, 9):
            for dx in range(-8, 9):
                pic = page.crop((x0 + dx, y0 + dy, x0 + dx + 4 * W, y0 + dy + 4 * H)).resize((W, H), Image.BOX)
                d = sum(ImageStat.Stat(ImageChops.difference(pic, ref)).mean)
                if best is None or d < best[0]:
                    best = (d, pic)
        best[1].save(f"{HERE}/{name}.libreoffice.png", optimize=True)


def main():
    for name, make in FIXTURES.items():
        with open(f"{HERE}/{name}.emf", "wb") as f:
            f.write(make(False))
    if "--no-render" in sys.argv:
        return
    with tempfile.TemporaryDirectory() as work:
        render(list(FIXTURES), work)


if __name__ == "__main__":
    main()
