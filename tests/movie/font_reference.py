#!/usr/bin/python3
"""Reads glyphs with fontTools, for the font reader's tests to compare with.

Usage: font_reference.py FONTFILE FACEINDEX CODE...   (codes in hex)
Prints, in font units:
  upem N
  win ASCENT DESCENT          (the OS/2 Windows metrics, or "win none")
  hhea ASCENT DESCENT
  glyph CODE ADVANCE X Y X Y ...   (every on-curve point of the outline)
Contours of a single point are hinting anchors that draw nothing; they are left out.
"""
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def on_curve_points(font, glyph_name):
    if "glyf" in font:
        glyf = font["glyf"]
        coords, ends, flags = glyf[glyph_name].getCoordinates(glyf)
        points, start = [], 0
        for end in ends:
            if end > start:
                points += [coords[i] for i in range(start, end + 1) if flags[i] & 1]
            start = end + 1
        return points
    pen = RecordingPen()
    font.getGlyphSet()[glyph_name].draw(pen)
    points = []
    for op, args in pen.value:
        if op in ("moveTo", "lineTo", "curveTo", "qCurveTo") and args and args[-1] is not None:
            points.append(args[-1])
    return points


def main():
    path, index, codes = sys.argv[1], int(sys.argv[2]), [int(c, 16) for c in sys.argv[3:]]
    font = TTFont(path, fontNumber=index)
    print("upem", font["head"].unitsPerEm)
    os2 = font.get("OS/2")
    print("win", *((os2.usWinAscent, os2.usWinDescent) if os2 else ("none",)))
    print("hhea", font["hhea"].ascent, font["hhea"].descent)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    for code in codes:
        name = cmap.get(code, ".notdef")
        points = on_curve_points(font, name)
        print("glyph", format(code, "x"), hmtx[name][0], *[v for p in points for v in p])


main()
