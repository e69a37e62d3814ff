#!/usr/bin/env python3
"""Writes one language-file sample in the four encodings the reader knows."""
from pathlib import Path

TEXT = (
    "; a sample language file\r\n"
    "[INTERFACE]\r\n"
    "Exit=Schließen\r\n"
    "Help = Hilfe – Übersicht \r\n"
    "Size:=Größe: ½ × €\r\n"
    "Ok=\r\n"
)

here = Path(__file__).parent
(here / "sample-utf8.ini").write_bytes(b"\xef\xbb\xbf" + TEXT.encode("utf-8"))
(here / "sample-utf16le.ini").write_bytes(b"\xff\xfe" + TEXT.encode("utf-16-le"))
(here / "sample-utf16be.ini").write_bytes(b"\xfe\xff" + TEXT.encode("utf-16-be"))
(here / "sample-cp1252.ini").write_bytes(TEXT.encode("cp1252"))
