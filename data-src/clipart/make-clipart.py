#!/usr/bin/env python3
"""Writes the clip-art movie descriptions under data-src/clipart/<Category>/.

Each clip is a small movie (100 x 100 pixels) of shapes described in the
movie builder's XML; the animated ones move, turn or scale their parts by
placements frame by frame (no scripts). The build turns every description
into resources/<Category>/<Name>.swf beside the program. Edit the clips here
and run this script again; commit the descriptions it writes.
"""
import math
import os
import sys

SIZE = 100
FPS = 12


def colour(rgb, alpha=None):
    return f"#{alpha:02X}{rgb:06X}" if alpha is not None else f"#{rgb:06X}"


class Clip:
    def __init__(self, comment):
        self.comment = comment
        self.parts = []
        self.count = 0

    def shape(self, edges, fill=None, line=None, gradient=None):
        """A shape from edge commands; fill an RGB value, gradient
        ("linear"|"radial", angle, [(rgb, alpha), ...]); line (width, rgb)."""
        self.count += 1
        name = f"s{self.count}"
        body = f"<Edges>{edges}</Edges>"
        if gradient:
            kind, angle, stops = gradient
            s = "".join(f'<Stop Color="{colour(c, a)}"/>' for c, a in stops)
            if kind == "linear":
                body += f'<LinearGradient Angle="{angle}">{s}</LinearGradient>'
            else:
                body += f'<RadialGradient XCenter="{angle[0]}" YCenter="{angle[1]}">{s}</RadialGradient>'
        elif fill is not None:
            body += f'<SolidColor Color="{colour(fill)}"/>'
        if line:
            body += f'<LineStyle Width="{line[0]}" Color="{colour(line[1])}"/>'
        self.parts.append(f'  <Shape IDStr="{name}">{body}</Shape>')
        return name

    def sprite(self, places):
        """A sprite holding the named shapes at depths 1, 2, ... in one frame."""
        self.count += 1
        name = f"m{self.count}"
        inner = "".join(f'<Place IDStr="{p}" Depth="{i + 1}"/>' for i, p in enumerate(places))
        self.parts.append(f'  <Sprite IDStr="{name}">{inner}<Frame/></Sprite>')
        return name

    def place(self, name, depth, x=0.0, y=0.0, scale=1.0, angle=0.0, move=False, alpha=None):
        c, s = math.cos(math.radians(angle)) * scale, math.sin(math.radians(angle)) * scale
        matrix = f'<Matrix ScaleX="{c:.5f}" ScaleY="{c:.5f}" SkewX="{s:.5f}" SkewY="{-s:.5f}" X="{round(x)}" Y="{round(y)}"/>'
        ct = f'<ColorTransform Alpha="true" MultA="{alpha}"/>' if alpha is not None else ""
        who = f' RemoveDepth="true"' if move else f' IDStr="{name}"'
        self.parts.append(f'  <Place{who} Depth="{depth}">{matrix}{ct}</Place>')

    def frame(self):
        self.parts.append("  <Frame/>")

    def xml(self):
        return ('<?xml version="1.0" encoding="UTF-8"?>\n'
                f"<!-- {self.comment} -->\n"
                f'<Flash Version="8" FPS="{FPS}" XMax="{SIZE}" YMax="{SIZE}">\n'
                + "\n".join(self.parts) + "\n</Flash>\n")


def star_edges(cx, cy, r1, r2, n):
    return f'<Star XCenter="{round(cx)}" YCenter="{round(cy)}" R1="{round(r1)}" R2="{round(r2)}" Points="{n}"/>'


def circle(cx, cy, r):
    return f'<Circle XCenter="{cx}" YCenter="{cy}" Radius="{r}"/>'


def poly(points, closed=True):
    tag = "Polygon" if closed else "Polyline"
    return f"<{tag}>" + "".join(f'<P X="{round(x)}" Y="{round(y)}"/>' for x, y in points) + f"</{tag}>"


def heart(cx, cy, s):
    h = s / 2
    p = [(0, h * 0.9), (-h * 1.15, h * 0.05), (-h * 0.95, -h * 0.45), (-h * 0.7, -h * 1.05), (0, -h * 0.45),
         (h * 0.7, -h * 1.05), (h * 0.95, -h * 0.45), (h * 1.15, h * 0.05), (0, h * 0.9)]
    e = f'<MoveDelta X="{round(cx + p[0][0])}" Y="{round(cy + p[0][1])}"/>'
    for i in range(1, len(p), 2):
        e += (f'<CurveTo ControlX="{round(cx + p[i][0])}" ControlY="{round(cy + p[i][1])}" '
              f'AnchorX="{round(cx + p[i + 1][0])}" AnchorY="{round(cy + p[i + 1][1])}"/>')
    return e


def rect(x, y, w, h):
    return f'<Rectangle XMin="{x}" YMin="{y}" XMax="{x + w}" YMax="{y + h}"/>'


def round_rect(x, y, w, h, r):
    return f'<RoundRect XMin="{x}" YMin="{y}" XMax="{x + w}" YMax="{y + h}" Radius="{r}"/>'


GOLD = ("linear", 90, [(0xFFE680, 255), (0xF0A020, 255)])


def spinning(comment, parts, frames=24, turn=360.0, pulse=0.0):
    """A clip whose sprite of parts turns about the middle (and maybe pulses)."""
    c = Clip(comment)
    m = c.sprite(parts(c))
    for f in range(frames):
        a = turn * f / frames
        s = 1 + pulse * math.sin(2 * math.pi * f / frames)
        c.place(m, 1, 50, 50, s, a, move=f > 0)
        c.frame()
    return c


def clips():
    out = {}
    # Shapes
    c = Clip("A gold star with a darker rim.")
    c.place(c.shape(star_edges(50, 52, 46, 19, 5), gradient=GOLD, line=(2, 0xB8741A)), 1)
    c.frame()
    out["Shapes/Star"] = c
    out["Shapes/Spinning Star"] = spinning(
        "A gold star that turns and breathes.",
        lambda c: [c.shape(star_edges(0, 0, 44, 18, 5), gradient=GOLD, line=(2, 0xB8741A))], pulse=0.08)
    c = Clip("A glossy ball.")
    c.place(c.shape(circle(50, 50, 45), gradient=("radial", (35, 30), [(0xBFE6FF, 255), (0x2A7BD4, 255), (0x123D7A, 255)])), 1)
    c.frame()
    out["Shapes/Ball"] = c
    c = Clip("A red heart with a soft shine.")
    c.place(c.shape(heart(50, 54, 88), gradient=("linear", 60, [(0xFF7AA2, 255), (0xC2185B, 255)])), 1)
    c.place(c.shape(circle(30, 36, 7), fill=0xFFD0DF), 2, alpha=180)
    c.frame()
    out["Shapes/Heart"] = c
    c = Clip("A heart that beats.")
    m = c.sprite([c.shape(heart(0, 0, 80), gradient=("linear", 60, [(0xFF7AA2, 255), (0xC2185B, 255)]))])
    beats = [1, 1.08, 1.16, 1.06, 1.12, 1.02, 1, 1, 1, 1, 1, 1]
    for f, s in enumerate(beats):
        c.place(m, 1, 50, 52, s, 0, move=f > 0)
        c.frame()
    out["Shapes/Beating Heart"] = c
    c = Clip("An arrow pointing right.")
    c.place(c.shape(poly([(6, 36), (58, 36), (58, 14), (96, 50), (58, 86), (58, 64), (6, 64)]),
                    gradient=("linear", 0, [(0x7ED957, 255), (0x2E9E44, 255)]), line=(2, 0x1F6B2E)), 1)
    c.frame()
    out["Shapes/Arrow"] = c
    c = Clip("A speech bubble.")
    c.place(c.shape(poly([(24, 60), (42, 60), (18, 92)]), fill=0xFFFFFF, line=(3, 0x33415C)), 1)
    c.place(c.shape(round_rect(4, 8, 92, 62, 16), fill=0xFFFFFF, line=(3, 0x33415C)), 2)
    c.place(c.shape(rect(26, 66, 13, 6), fill=0xFFFFFF), 3)
    c.frame()
    out["Shapes/Speech Bubble"] = c

    # Frames and ribbons
    c = Clip("A gold picture frame with a thin inner line.")
    c.place(c.shape(rect(2, 2, 96, 96) + rect(14, 14, 72, 72), gradient=("linear", 45, [(0xF7D774, 255), (0xA6711C, 255)])), 1)
    c.place(c.shape(rect(16, 16, 68, 68), line=(1, 0x7A5214)), 2)
    c.frame()
    out["Frames and Ribbons/Gold Frame"] = c
    c = Clip("An oval frame.")
    c.place(c.shape(f'<Ring XCenter="50" YCenter="50" R1="48" R2="38"/>',
                    gradient=("linear", 90, [(0xD9E4F5, 255), (0x6E7F99, 255)])), 1)
    c.frame()
    out["Frames and Ribbons/Round Frame"] = c
    c = Clip("A red ribbon banner with folded ends.")
    c.place(c.shape(poly([(0, 40), (22, 40), (22, 72), (0, 72), (9, 56)]), fill=0x9E1B24), 1)
    c.place(c.shape(poly([(100, 40), (78, 40), (78, 72), (100, 72), (91, 56)]), fill=0x9E1B24), 2)
    c.place(c.shape(poly([(14, 32), (86, 32), (86, 64), (14, 64)]), gradient=("linear", 90, [(0xF2545B, 255), (0xC0262F, 255)])), 3)
    c.place(c.shape(poly([(14, 64), (22, 72), (22, 64)]), fill=0x5E0F15), 4)
    c.place(c.shape(poly([(86, 64), (78, 72), (78, 64)]), fill=0x5E0F15), 5)
    c.frame()
    out["Frames and Ribbons/Ribbon Banner"] = c
    c = Clip("A ribbon across the top right corner.")
    c.place(c.shape(poly([(36, 0), (64, 0), (100, 36), (100, 64)]), gradient=("linear", 45, [(0x5AC8FA, 255), (0x1C6DD0, 255)])), 1)
    c.place(c.shape(poly([(48, 0), (52, 0), (100, 48), (100, 52)]), fill=0xFFFFFF), 2, alpha=200)
    c.frame()
    out["Frames and Ribbons/Corner Ribbon"] = c
    c = Clip("A prize seal with two ribbon tails.")
    c.place(c.shape(poly([(34, 56), (46, 60), (38, 98), (30, 88), (22, 94)]), fill=0x1C6DD0), 1)
    c.place(c.shape(poly([(66, 56), (54, 60), (62, 98), (70, 88), (78, 94)]), fill=0x1C6DD0), 2)
    c.place(c.shape(star_edges(50, 42, 40, 34, 18), gradient=GOLD), 3)
    c.place(c.shape(circle(50, 42, 27), fill=0xFFF3C4, line=(2, 0xC08A28)), 4)
    c.place(c.shape(star_edges(50, 42, 14, 6, 5), fill=0xE0A030), 5)
    c.frame()
    out["Frames and Ribbons/Seal"] = c
    c = Clip("A ribbon banner that waves.")
    parts = []
    for f in range(12):
        a = 2 * math.pi * f / 12
        top = [(x, 34 + 6 * math.sin(a + x / 18)) for x in range(6, 95, 11)]
        bot = [(x, y + 30) for x, y in reversed(top)]
        parts.append(poly(top + bot))
    shapes = [c.shape(p, gradient=("linear", 90, [(0xFFB347, 255), (0xE8590C, 255)])) for p in parts]
    for f, s in enumerate(shapes):
        if f > 0:
            c.parts.append('  <Remove Depth="1"/>')
        c.place(s, 1)
        c.frame()
    out["Frames and Ribbons/Waving Ribbon"] = c

    # Festive
    c = Clip("A balloon on a string that bobs up and down.")
    body = c.shape('<Ellipse XMin="-30" YMin="-38" XMax="30" YMax="34"/>',
                   gradient=("radial", (35, 30), [(0xFF9AA8, 255), (0xE63946, 255), (0xA4161A, 255)]))
    knot = c.shape(poly([(-5, 40), (5, 40), (0, 33)]), fill=0xA4161A)
    string = c.shape(f'<Curve X0="0" Y0="40" X1="-8" Y1="50" X2="2" Y2="60"/>', line=(1, 0x555555))
    m = c.sprite([string, knot, body])
    for f in range(24):
        c.place(m, 1, 50, 42 + 4 * math.sin(2 * math.pi * f / 24), 1, 6 * math.sin(2 * math.pi * f / 24 + 1), move=f > 0)
        c.frame()
    out["Festive/Balloon"] = c
    c = Clip("A gift box with a bow.")
    c.place(c.shape(rect(14, 40, 72, 56), gradient=("linear", 90, [(0x4CC9F0, 255), (0x3A86FF, 255)])), 1)
    c.place(c.shape(rect(8, 30, 84, 16), fill=0x4361EE), 2)
    c.place(c.shape(rect(44, 30, 12, 66), fill=0xFFD60A), 3)
    c.place(c.shape('<Ellipse XMin="22" YMin="12" XMax="50" YMax="32"/>', fill=0xFFC300, line=(2, 0xE09F00)), 4)
    c.place(c.shape('<Ellipse XMin="50" YMin="12" XMax="78" YMax="32"/>', fill=0xFFC300, line=(2, 0xE09F00)), 5)
    c.frame()
    out["Festive/Gift"] = c
    c = Clip("A fir tree with baubles and a star that twinkles.")
    c.place(c.shape(rect(44, 84, 12, 14), fill=0x7F4F24), 1)
    c.place(c.shape(poly([(50, 14), (86, 86), (14, 86)]), gradient=("linear", 90, [(0x52B788, 255), (0x1B4332, 255)])), 2)
    for i, (x, y, col) in enumerate([(40, 50, 0xE63946), (60, 62, 0xFFD60A), (34, 74, 0x4CC9F0), (66, 78, 0xE63946), (50, 70, 0xF8F9FA)]):
        c.place(c.shape(circle(x, y, 4), fill=col), 3 + i)
    star = c.sprite([c.shape(star_edges(0, 0, 11, 4.5, 5), gradient=GOLD)])
    for f in range(12):
        c.place(star, 10, 50, 14, 1 + 0.15 * math.sin(2 * math.pi * f / 12), 0, move=f > 0)
        c.frame()
    out["Festive/Christmas Tree"] = c
    out["Festive/Snowflake"] = spinning(
        "A snowflake that turns slowly.",
        lambda c: [c.shape("".join(
            poly([(math.cos(a) * r - math.sin(a) * w, math.sin(a) * r + math.cos(a) * w) for r, w in
                  [(0, -2.5), (44, -2.5), (44, 2.5), (0, 2.5)]]) for a in [k * math.pi / 3 for k in range(6)]),
            fill=0xD8F3FF, line=(1, 0x7CC6E8)),
                   c.shape("".join(
                       poly([(math.cos(a) * 28 + math.cos(a + s) * 12, math.sin(a) * 28 + math.sin(a + s) * 12),
                             (math.cos(a) * 28, math.sin(a) * 28),
                             (math.cos(a) * 24, math.sin(a) * 24)])
                       for a in [k * math.pi / 3 for k in range(6)] for s in (0.8, -0.8)), fill=0xD8F3FF),
                   c.shape(circle(0, 0, 8), fill=0xFFFFFF, line=(1, 0x7CC6E8))], frames=36, turn=60)
    c = Clip("Three sparkles that flash one after another.")
    sparkle = c.sprite([c.shape(star_edges(0, 0, 18, 4, 4), fill=0xFFC93C, line=(1, 0xD98E04)),
                        c.shape(circle(0, 0, 3), fill=0xFFFFFF)])
    spots = [(32, 34, 0), (68, 46, 4), (44, 72, 8)]
    for f in range(12):
        for i, (x, y, start) in enumerate(spots):
            k = (f - start) % 12
            s = max(0.05, math.sin(math.pi * k / 6)) if k < 6 else 0.05
            c.place(sparkle, i + 1, x, y, s * 1.2, 45 * k / 6, move=f > 0)
        c.frame()
    out["Festive/Sparkles"] = c
    return out


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    for name, clip in clips().items():
        path = os.path.join(root, name + ".xml")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(clip.xml())
    return 0


if __name__ == "__main__":
    sys.exit(main())
