#!/usr/bin/env python3
"""Writes the small seed metafiles of the EMF reader fuzzer into seeds/emf_reader/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def rec(kind, fmt="", *values):
    body = struct.pack("<" + fmt, *values) if fmt else b""
    body += b"\0" * (-len(body) % 4)
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(*records):
    header_body = struct.pack("<4i4iIIIIHHIIIiiii", 0, 0, 99, 99, 0, 0, 2645, 2645, 0x464D4520, 0x10000, 0, 0, 8, 0,
                              0, 0, 0, 960, 960, 254, 254)
    body = b"".join(records) + rec(14, "III", 0, 16, 20)
    header = struct.pack("<II", 1, 8 + len(header_body)) + header_body
    data = bytearray(header + body)
    struct.pack_into("<II", data, 48, len(data), len(records) + 2)
    return bytes(data)


def poly16(kind, points):
    return rec(kind, "4iI" + "hh" * len(points), 0, 0, 0, 0, len(points), *[c for p in points for c in p])


seeds = {
    "shapes_clip.emf": emf(
        rec(39, "IIII", 1, 0, 0x0000FF, 0), rec(37, "I", 1), rec(38, "IIiiI", 2, 1, 3, 0, 0), rec(37, "I", 2),
        rec(33), rec(30, "4i", 5, 5, 80, 80), rec(43, "4i", 10, 10, 90, 60), rec(34, "i", -1),
        rec(29, "4i", 20, 20, 30, 30), rec(42, "4i", 0, 0, 50, 40),
        rec(36, "6fI", 1.0, 0.2, 0.0, 1.0, 5.0, 5.0, 2), poly16(86, [(0, 0), (40, 0), (20, 30)])),
    "paths_arcs.emf": emf(
        rec(17, "i", 8), rec(9, "ii", 200, 200), rec(11, "ii", 100, 100), rec(19, "i", 2), rec(59),
        rec(27, "ii", 10, 10), poly16(89, [(100, 10), (100, 100), (10, 100)]), rec(61),
        rec(45, "4i2i2i", 20, 20, 80, 80, 80, 50, 50, 20), rec(60), rec(63),
        rec(55, "4i2i2i", 0, 0, 60, 60, 60, 30, 30, 0), rec(54, "ii", 0, 0), rec(20, "i", 7),
        poly16(87, [(0, 0), (99, 99)])),
    "text_region.emf": emf(
        rec(82, "IiiiiiBBBBBBBB", 3, -16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0) + b"",
        rec(37, "I", 3), rec(22, "I", 24),
        rec(84, "4iIffiiIIIiiiiI", 0, 0, 0, 0, 1, 0.0, 0.0, 10, 30, 2, 76, 0, 0, 0, 0, 0, 0) + b"",
        rec(75, "II8I4i", 48, 5, 32, 1, 1, 16, 0, 0, 99, 99, 0, 0, 60, 60)),
    # Lines between points a billion pixels apart, stroked and filled, also
    # through the raster fall-back: the work must follow the record count.
    "far_lines.emf": emf(
        rec(4, "4iI" + "ii" * 6, 0, 0, 0, 0, 6, -2 ** 30, -2 ** 30, 2 ** 30, 2 ** 30, -2 ** 30, 2 ** 30,
            2 ** 30, -2 ** 30, 0, 0, 2 ** 30, 0),
        rec(39, "IIII", 1, 0, 0x00FF00, 0), rec(37, "I", 1),
        rec(3, "4iI" + "ii" * 3, 0, 0, 0, 0, 3, -2 ** 30, -2 ** 30, 2 ** 30, 2 ** 30, -2 ** 30, 2 ** 30),
        rec(42, "4i", -2 ** 30, -2 ** 30, 2 ** 30, 50), rec(20, "i", 7),
        rec(27, "ii", -2 ** 30, 10), rec(54, "ii", 2 ** 30, 90), rec(41, "iiIff", 50, 50, 2 ** 30, 0.0, 180.0)),
    # A pen as wide as a width can be, drawing through the raster fall-back.
    "wide_pen_raster.emf": emf(
        rec(38, "IIiiI", 1, 0, 2 ** 31 - 1, 0, 0xFF), rec(37, "I", 1), rec(20, "i", 7),
        poly16(87, [(10, 10), (60, 40)])),
    # A bitmap whose header claims 8192 x 8192 pixels of 32 bits in a record
    # of 232 bytes.
    "big_dib.emf": emf(
        rec(81, "4iiiiiiiIIIIIIii" + "IiiHHIIiiII" + "B" * 112, 0, 0, 0, 0, 0, 0, 0, 0, 8192, 8192, 80, 40, 120,
            112, 0, 0xCC0020, 100, 100, 40, 8192, 8192, 1, 32, 0, 0, 0, 0, 0, 0, *([0] * 112))),
}

os.makedirs(os.path.join(HERE, "seeds", "emf_reader"), exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(HERE, "seeds", "emf_reader", name), "wb") as f:
        f.write(data)
