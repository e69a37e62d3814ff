#!/usr/bin/python3
"""Reference pictures made with Pillow for the picture tests.

  pillow_pictures.py decode SOURCE OUT.png
      the picture as Pillow decodes it, EXIF orientation applied, as RGB PNG
  pillow_pictures.py resize SOURCE WIDTH HEIGHT OUT.png
      SOURCE resized with Image.resize(LANCZOS), as PNG
  pillow_pictures.py oriented SOURCE WIDTH HEIGHT FOLDER
      SOURCE resized to WIDTH x HEIGHT and saved as FOLDER/oN.jpg with the
      EXIF orientation N, for N from 1 to 8 (the pixels stay as they are),
      and each as Pillow shows it (EXIF orientation applied) as FOLDER/oN.png
  pillow_pictures.py time-cover SOURCE WIDTH HEIGHT QUALITY RUNS
      prints the median seconds of decode + cover-scale (LANCZOS) + centre
      crop + JPEG save at QUALITY, over RUNS runs
  pillow_pictures.py time-cover-draft SOURCE WIDTH HEIGHT QUALITY RUNS
      the same with the JPEG decoded at a reduced size first (Image.draft:
      the decoder's DCT scaling, never below the covering size)
"""
import io
import os
import statistics
import sys
import time

from PIL import Image, ImageOps

Image.MAX_IMAGE_PIXELS = None


def cover(source, width, height, quality, draft=False):
    picture = Image.open(source)
    full = picture.size
    scale = max(width / full[0], height / full[1])
    scaled = (max(1, round(full[0] * scale)), max(1, round(full[1] * scale)))
    if draft:
        picture.draft("RGB", scaled)
    picture.load()
    left, top = (scaled[0] - width) // 2, (scaled[1] - height) // 2
    box = (left / scale, top / scale, (left + width) / scale, (top + height) / scale)
    # The box in the decoded picture's pixels.
    fx, fy = picture.width / full[0], picture.height / full[1]
    box = (box[0] * fx, box[1] * fy, box[2] * fx, box[3] * fy)
    out = picture.resize((width, height), Image.LANCZOS, box=box)
    buffer = io.BytesIO()
    out.save(buffer, "JPEG", quality=quality)
    return buffer.getvalue()


def main(args):
    if args[0] == "decode":
        ImageOps.exif_transpose(Image.open(args[1])).convert("RGB").save(args[2])
    elif args[0] == "resize":
        Image.open(args[1]).resize((int(args[2]), int(args[3])), Image.LANCZOS).save(args[4])
    elif args[0] == "oriented":
        picture = Image.open(args[1]).convert("RGB").resize((int(args[2]), int(args[3])), Image.LANCZOS)
        for orientation in range(1, 9):
            name = os.path.join(args[4], "o%d" % orientation)
            exif = Image.Exif()
            exif[0x0112] = orientation
            picture.save(name + ".jpg", "JPEG", quality=92, exif=exif.tobytes())
            ImageOps.exif_transpose(Image.open(name + ".jpg")).convert("RGB").save(name + ".png")
    elif args[0] in ("time-cover", "time-cover-draft"):
        times = []
        for _ in range(int(args[5])):
            start = time.perf_counter()
            cover(args[1], int(args[2]), int(args[3]), int(args[4]), args[0] == "time-cover-draft")
            times.append(time.perf_counter() - start)
        print(statistics.median(times))
    else:
        raise SystemExit("unknown command " + args[0])


main(sys.argv[1:])
