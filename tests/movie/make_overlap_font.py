#!/usr/bin/python3
"""Writes a small TrueType font whose "A" is two squares that overlap, both
drawn clockwise as outer contours: filled by the non-zero rule, the square
where they meet is inked; by the even-odd rule it is blank.

1024 units per em, so font units are the reader's units.
  A  squares (100, 100)-(500, 500) and (300, 300)-(700, 700), advance 800

Usage: make_overlap_font.py OUTPUT_FILE
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square(pen, left, bottom, right, top):
    pen.moveTo((left, bottom)); pen.lineTo((left, top)); pen.lineTo((right, top)); pen.lineTo((right, bottom))
    pen.closePath()


def main():
    fb = FontBuilder(1024, isTTF=True)
    fb.setupGlyphOrder([".notdef", "A"])
    fb.setupCharacterMap({ord("A"): "A"})
    notdef = TTGlyphPen(None)
    square(notdef, 50, 0, 450, 700)
    overlap = TTGlyphPen(None)
    square(overlap, 100, 100, 500, 500)
    square(overlap, 300, 300, 700, 700)
    fb.setupGlyf({".notdef": notdef.glyph(), "A": overlap.glyph()})
    fb.setupHorizontalMetrics({".notdef": (500, 50), "A": (800, 100)})
    fb.setupHorizontalHeader(ascent=900, descent=-200)
    fb.setupNameTable({"familyName": "Overlap Squares", "styleName": "Regular"})
    fb.setupOS2(usWinAscent=900, usWinDescent=200, sTypoAscender=800, sTypoDescender=-200)
    fb.setupPost()
    fb.font.save(sys.argv[1])


main()
