#!/usr/bin/python3
"""Column profiles of a line of text drawn by Pillow, for comparing the
order of the letters a banner shows with an independent shaper, and a
comparison of the whole picture.

Usage: shaped_profile.py [--no-kerning] FONT_FILE FACE_INDEX SIZE_PX HEX_CODEPOINTS [PNG [FRAME SIDE_BY_SIDE]]
Prints two lines, each "NAME v1 v2 ...": the ink of every pixel column
(0..255 summed over the column) from the first inked column to the last,
for "raqm" (libraqm: bidirectional order and shaping, as a browser draws
the text) and for "basic" (the characters in the order they are stored,
unshaped). With PNG, the raqm drawing is saved there for a person to see.
With FRAME (a picture of the banner, dark text on a light ground), a third
line "corr2d V": the ink of the frame cropped to its box and scaled to the
box of the raqm drawing's ink, both blurred by 2 pixels, correlated pixel
by pixel (Pearson); the two crops go side by side into SIDE_BY_SIDE. For
this the raqm drawing is made unhinted, as the player draws outlines: at
four times the size, reduced. With --no-kerning, libraqm shapes without
the font's kerning, as a banner lays its characters out (each by its own
advance).
"""
import sys

import numpy
from PIL import Image, ImageDraw, ImageFilter, ImageFont, features

INK = 24  # darker than this much below white counts as ink
FEATURES = None  # libraqm's: the font's defaults, or ["-kern"]


def profile(font, text, layout):
    face = ImageFont.truetype(font[0], font[2], index=font[1], layout_engine=layout)
    features = FEATURES if layout == ImageFont.Layout.RAQM else None
    left, top, right, bottom = face.getbbox(text, features=features)
    width, height = right - min(left, 0) + 8, bottom - min(top, 0) + 8
    image = Image.new("L", (width, height), 255)
    ImageDraw.Draw(image).text((4 - min(left, 0), 4 - min(top, 0)), text, font=face, fill=0, features=features)
    columns = [sum(255 - image.getpixel((x, y)) for y in range(height)) for x in range(width)]
    inked = [x for x, v in enumerate(columns) if v > 0]
    if not inked:
        return [], image
    return columns[inked[0]:inked[-1] + 1], image


def unhinted(font, text):
    face = ImageFont.truetype(font[0], font[2] * 4, index=font[1], layout_engine=ImageFont.Layout.RAQM)
    left, top, right, bottom = face.getbbox(text, features=FEATURES)
    width, height = right - min(left, 0) + 32, bottom - min(top, 0) + 32
    image = Image.new("L", (width, height), 255)
    ImageDraw.Draw(image).text((16 - min(left, 0), 16 - min(top, 0)), text, font=face, fill=0, features=FEATURES)
    return image.resize((width // 4, height // 4), Image.LANCZOS)


def ink_crop(image):
    """The ink of a grey picture (255 = none) cropped to its box, or None."""
    ink = 255 - numpy.asarray(image.convert("L"), dtype=numpy.int32)
    rows = numpy.nonzero((ink > INK).any(axis=1))[0]
    cols = numpy.nonzero((ink > INK).any(axis=0))[0]
    if rows.size == 0 or cols.size == 0:
        return None
    return image.convert("L").crop((cols[0], rows[0], cols[-1] + 1, rows[-1] + 1))


def compare(frame_file, reference, side_file):
    ours = ink_crop(Image.open(frame_file))
    theirs = ink_crop(reference)
    if ours is None or theirs is None:
        return 0.0
    scaled = ours.resize(theirs.size, Image.BILINEAR)
    a = numpy.asarray(scaled.filter(ImageFilter.GaussianBlur(2)), dtype=numpy.float64)
    b = numpy.asarray(theirs.filter(ImageFilter.GaussianBlur(2)), dtype=numpy.float64)
    a, b = a - a.mean(), b - b.mean()
    norm = numpy.sqrt((a * a).sum() * (b * b).sum())
    side = Image.new("L", (ours.width + theirs.width + 30, max(ours.height, theirs.height) + 20), 255)
    side.paste(ours, (10, 10))
    side.paste(theirs, (ours.width + 20, 10))
    side.save(side_file)
    return float((a * b).sum() / norm) if norm > 0 else 0.0


def main():
    global FEATURES
    if not features.check("raqm"):
        sys.exit("Pillow has no libraqm layout here")
    args = sys.argv[1:]
    if args and args[0] == "--no-kerning":
        FEATURES = ["-kern"]
        args = args[1:]
    font = (args[0], int(args[1]), int(args[2]))
    text = "".join(chr(int(c, 16)) for c in args[3].split(","))
    shaped, image = profile(font, text, ImageFont.Layout.RAQM)
    plain, _ = profile(font, text, ImageFont.Layout.BASIC)
    print("raqm " + " ".join(map(str, shaped)))
    print("basic " + " ".join(map(str, plain)))
    if len(args) > 4:
        image.save(args[4])
    if len(args) > 6:
        print("corr2d %.4f" % compare(args[5], unhinted(font, text), args[6]))


main()
