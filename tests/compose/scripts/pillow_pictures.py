#!/usr/bin/python3
"""Reference pictures made with Pillow for the picture tests.

  pillow_pictures.py decode SOURCE OUT.png
      the picture as Pillow decodes it, EXIF orientation applied, as RGB PNG
  pillow_pictures.py resize SOURCE WIDTH HEIGHT OUT.png
      SOURCE resized with Image.resize(LANCZOS), as PNG
  pillow_pictures.py time-cover SOURCE WIDTH HEIGHT QUALITY RUNS
      prints the median seconds of decode + cover-scale (LANCZOS) + centre
      crop + JPEG save at QUALITY, over RUNS runs
"""
import io
import statistics
import sys
import time

from PIL import Image, ImageOps

Image.MAX_IMAGE_PIXELS = None


def cover(source, width, height, quality):
    picture = Image.open(source)
    picture.load()
    scale = max(width / picture.width, height / picture.height)
    scaled = (max(1, round(picture.width * scale)), max(1, round(picture.height * scale)))
    left, top = (scaled[0] - width) // 2, (scaled[1] - height) // 2
    box = (left / scale, top / scale, (left + width) / scale, (top + height) / scale)
    out = picture.resize((width, height), Image.LANCZOS, box=box)
    buffer = io.BytesIO()
    out.save(buffer, "JPEG", quality=quality)
    return buffer.getvalue()


def main(args):
    if args[0] == "decode":
        ImageOps.exif_transpose(Image.open(args[1])).convert("RGB").save(args[2])
    elif args[0] == "resize":
        Image.open(args[1]).resize((int(args[2]), int(args[3])), Image.LANCZOS).save(args[4])
    elif args[0] == "time-cover":
        times = []
        for _ in range(int(args[5])):
            start = time.perf_counter()
            cover(args[1], int(args[2]), int(args[3]), int(args[4]))
            times.append(time.perf_counter() - start)
        print(statistics.median(times))
    else:
        raise SystemExit("unknown command " + args[0])


main(sys.argv[1:])
