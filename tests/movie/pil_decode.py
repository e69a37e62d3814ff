#!/usr/bin/python3
"""Decodes an image with Pillow for the image tests: prints "width height" on
one line, then the pixels as RGBA bytes, top row first."""
import sys

from PIL import Image

image = Image.open(sys.argv[1])
image.load()
rgba = image.convert("RGBA")
out = sys.stdout.buffer
out.write(b"%d %d\n" % rgba.size)
out.write(rgba.tobytes())
