#!/usr/bin/python3
"""Column profiles of a line of text drawn by Pillow, for comparing the
order of the letters a banner shows with an independent shaper.

Usage: shaped_profile.py FONT_FILE FACE_INDEX SIZE_PX HEX_CODEPOINTS [PNG]
Prints two lines, each "NAME v1 v2 ...": the ink of every pixel column
(0..255 summed over the column) from the first inked column to the last,
for "raqm" (libraqm: bidirectional order and shaping, as a browser draws
the text) and for "basic" (the characters in the order they are stored,
unshaped). With PNG, the raqm drawing is saved there for a person to see.
"""
import sys

from PIL import Image, ImageDraw, ImageFont, features


def profile(font, text, layout):
    face = ImageFont.truetype(font[0], font[2], index=font[1], layout_engine=layout)
    left, top, right, bottom = face.getbbox(text)
    width, height = right - min(left, 0) + 8, bottom - min(top, 0) + 8
    image = Image.new("L", (width, height), 255)
    ImageDraw.Draw(image).text((4 - min(left, 0), 4 - min(top, 0)), text, font=face, fill=0)
    columns = [sum(255 - image.getpixel((x, y)) for y in range(height)) for x in range(width)]
    inked = [x for x, v in enumerate(columns) if v > 0]
    if not inked:
        return [], image
    return columns[inked[0]:inked[-1] + 1], image


def main():
    if not features.check("raqm"):
        sys.exit("Pillow has no libraqm layout here")
    font = (sys.argv[1], int(sys.argv[2]), int(sys.argv[3]))
    text = "".join(chr(int(c, 16)) for c in sys.argv[4].split(","))
    shaped, image = profile(font, text, ImageFont.Layout.RAQM)
    plain, _ = profile(font, text, ImageFont.Layout.BASIC)
    print("raqm " + " ".join(map(str, shaped)))
    print("basic " + " ".join(map(str, plain)))
    if len(sys.argv) > 5:
        image.save(sys.argv[5])


main()
