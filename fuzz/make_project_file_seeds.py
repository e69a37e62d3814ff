#!/usr/bin/env python3
"""Writes the project-file fuzzer's seeds of a project saved by an editor:
the blank project with a UTF-8 byte-order mark, and as UTF-16 in either
byte order (with its mark, and little-endian without one), in the
Windows code page (Windows-1252), as older projects were written, and in
UTF-8 with one line in the Windows code page (a comment an editor added)
and a last multi-byte character without a line break after it, also after
a UTF-8 byte-order mark."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds", "project_file")

with open(os.path.join(SEEDS, "default.ini"), "rb") as f:
    text = f.read().decode("utf-8")
# A value beyond ASCII, so the conversion has something to carry.
text = text.replace("STR_URLONCLICK=\r\n", "STR_URLONCLICK=http://example.com/\u00fc\u20ac\r\n", 1)

seeds = {
    "bom_utf8.ini": b"\xef\xbb\xbf" + text.encode("utf-8"),
    "bom_utf16le.ini": b"\xff\xfe" + text.encode("utf-16-le"),
    "bom_utf16be.ini": b"\xfe\xff" + text.encode("utf-16-be"),
    "utf16le_unmarked.ini": text.encode("utf-16-le"),
    "windows1252.ini": text.encode("cp1252"),
    "utf8_with_windows1252_line.ini": text.replace(
        "[OPTIONS]\r\n", "[OPTIONS]\r\n; Gr\u00fc\u00dfe\r\n", 1).encode("utf-8").replace(
            "; Gr\u00fc\u00dfe".encode("utf-8"), "; Gr\u00fc\u00dfe".encode("cp1252"), 1),
    "bom_utf8_with_windows1252_line.ini": b"\xef\xbb\xbf" + text.replace(
        "[OPTIONS]\r\n", "[OPTIONS]\r\n; Gr\u00fc\u00dfe\r\n", 1).encode("utf-8").replace(
            "; Gr\u00fc\u00dfe".encode("utf-8"), "; Gr\u00fc\u00dfe".encode("cp1252"), 1),
    "utf8_unterminated.ini": text.rstrip("\r\n").encode("utf-8") + "\r\nSTR_URLTARGETONCLICK=\u20ac".encode("utf-8"),
}
for name, data in seeds.items():
    with open(os.path.join(SEEDS, name), "wb") as f:
        f.write(data)
