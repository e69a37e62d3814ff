# Fills polygons with Pillow's ImageDraw, for comparison with our rasteriser.
# Usage: pil_polygon.py WIDTH HEIGHT "x,y x,y ..." [...]; prints one line of
# 0/1 per row.
import sys
from PIL import Image, ImageDraw

width, height = int(sys.argv[1]), int(sys.argv[2])
image = Image.new("1", (width, height), 0)
draw = ImageDraw.Draw(image)
for polygon in sys.argv[3:]:
    points = [tuple(float(v) for v in p.split(",")) for p in polygon.split()]
    draw.polygon(points, fill=1)
pixels = image.load()
for y in range(height):
    print("".join("1" if pixels[x, y] else "0" for x in range(width)))
