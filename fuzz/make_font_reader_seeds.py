#!/usr/bin/python3
"""Writes the small fonts that seed the font reader's fuzzer and serve its
tests: glyphs drawn here, so nothing of an installed font is copied.

  tiny.ttf  TrueType outlines, no OS/2 table (metrics from the horizontal header)
  tiny.otf  CFF outlines with an OS/2 table
  tiny-symbol.ttf  TrueType with only a symbol character map (characters at 0xF000 + code)

Usage: make_font_reader_seeds.py OUTPUT_FOLDER
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

GLYPHS = [".notdef", "A", "O"]
CMAP = {ord("A"): "A", ord("O"): "O"}
ADVANCES = {".notdef": 500, "A": 600, "O": 700}


def draw(pen, name, cubic):
    if name == ".notdef":
        pen.moveTo((50, 0)); pen.lineTo((450, 0)); pen.lineTo((450, 700)); pen.lineTo((50, 700)); pen.closePath()
    elif name == "A":
        # A triangle with a curved right side.
        pen.moveTo((0, 0)); pen.lineTo((300, 700))
        if cubic:
            pen.curveTo((450, 500), (600, 200), (600, 0))
        else:
            pen.qCurveTo((600, 350), (600, 0))
        pen.closePath()
    else:
        # A ring: two contours.
        pen.moveTo((350, 0))
        if cubic:
            pen.curveTo((550, 0), (700, 150), (700, 350)); pen.curveTo((700, 550), (550, 700), (350, 700))
            pen.curveTo((150, 700), (0, 550), (0, 350)); pen.curveTo((0, 150), (150, 0), (350, 0))
        else:
            pen.qCurveTo((700, 0), (700, 350)); pen.qCurveTo((700, 700), (350, 700))
            pen.qCurveTo((0, 700), (0, 350)); pen.qCurveTo((0, 0), (350, 0))
        pen.closePath()
        pen.moveTo((350, 100)); pen.lineTo((200, 350)); pen.lineTo((350, 600)); pen.lineTo((500, 350)); pen.closePath()


def build(cubic, symbol=False):
    fb = FontBuilder(1000, isTTF=not cubic)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap(CMAP)
    if cubic:
        charstrings = {}
        for name in GLYPHS:
            pen = T2CharStringPen(ADVANCES[name], None)
            draw(pen, name, True)
            charstrings[name] = pen.getCharString()
        fb.setupCFF("TinyCubic", {"FullName": "Tiny Cubic"}, charstrings, {})
    else:
        glyphs = {}
        for name in GLYPHS:
            pen = TTGlyphPen(None)
            draw(pen, name, False)
            glyphs[name] = pen.glyph()
        fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (ADVANCES[name], 0) for name in GLYPHS})
    fb.setupHorizontalHeader(ascent=800, descent=-300)
    if symbol:
        table = CmapSubtable.newSubtable(4)
        table.platformID, table.platEncID, table.language = 3, 0, 0
        table.cmap = {0xF000 + code: name for code, name in CMAP.items()}
        fb.font["cmap"].tables = [table]
    family = "Tiny Symbol" if symbol else "Tiny Cubic" if cubic else "Tiny Quadratic"
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    if cubic:
        fb.setupOS2(usWinAscent=900, usWinDescent=250, sTypoAscender=800, sTypoDescender=-200)
    fb.setupPost()
    return fb.font


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    build(False).save(os.path.join(out, "tiny.ttf"))
    build(True).save(os.path.join(out, "tiny.otf"))
    build(False, symbol=True).save(os.path.join(out, "tiny-symbol.ttf"))


main()
