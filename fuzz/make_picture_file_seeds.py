#!/usr/bin/env python3
"""Writes the picture-file fuzzer's seeds with Pillow: small JPEGs whose EXIF
blocks turn them (orientations 3, 6 and 8), a progressive and a greyscale
JPEG, and a PNG with alpha; each a few hundred bytes."""
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds", "picture_file")

picture = Image.new("RGB", (40, 24))
for x in range(40):
    for y in range(24):
        picture.putpixel((x, y), (x * 6, y * 10, 255 - x * 6))
for orientation in (3, 6, 8):
    exif = Image.Exif()
    exif[0x0112] = orientation
    picture.save(os.path.join(SEEDS, "turned%d.jpg" % orientation), "JPEG", quality=50, exif=exif.tobytes())
picture.save(os.path.join(SEEDS, "progressive.jpg"), "JPEG", quality=50, progressive=True)
picture.convert("L").save(os.path.join(SEEDS, "grey.jpg"), "JPEG", quality=50)
picture.convert("RGBA").save(os.path.join(SEEDS, "alpha.png"))
