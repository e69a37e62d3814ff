#!/usr/bin/env python3
"""Writes the deeply nested seeds of the formatted-text and project-file
fuzzers: a text run whose elements nest 70,000 deep (random inputs never get
that deep), just under the 1 MB that libFuzzer reads of an input by default.
They are large, so scripts/test.sh makes them into its work folder rather
than the tree keeping them.

usage: make_deep_nesting_seeds.py SEED_FOLDER
  writes SEED_FOLDER/formatted_text/deep_nesting.xml (UTF-16 LE, as that fuzzer reads its input)
  and SEED_FOLDER/project_file/deep_nesting.ini
"""
import os
import sys

DEPTH = 70_000


def formatted_text():
    run = "<i>" * DEPTH + "deep" + "</i>" * DEPTH
    return ('<Txt.StrFormatedText><Txt.StrLine><StrText format="default">' + run +
            "</StrText></Txt.StrLine></Txt.StrFormatedText>")


def project_file():
    lines = ["[OPTIONS]", "I_DYNAMICSTAGES=1", "DYNAMICTEXTS_STR_THEME0=Basic", "DYNAMICTEXTS_STR_TEMPLATE0=fade.swf",
             "DYNAMICTEXTS_B_IMAGE0=0", "DYNAMICTEXTS_STR_FORMATEDTEXT0=" + formatted_text(), ""]
    return "\r\n".join(lines).encode("utf-8")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    write(os.path.join(out, "formatted_text", "deep_nesting.xml"), formatted_text().encode("utf-16-le"))
    write(os.path.join(out, "project_file", "deep_nesting.ini"), project_file())
