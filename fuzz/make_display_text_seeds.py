#!/usr/bin/env python3
"""Writes the seeds of display_text_fuzzer: a split byte, then UTF-16LE text
in the scripts and sequences the line layout handles."""
import os

SEEDS = {
    "hebrew_latin_digits": "abc \u05e9\u05dc\u05d5\u05dd 123",
    "arabic_marks_digits": "\u0633\u064e\u0644\u0627\u0645 \u0639\u0627\u0645 2024 (\u0623)",
    "emoji_sequences": "a\U0001f600\ufe0f\U0001f468\u200d\U0001f469 b",
    "combining": "e\u0301 q\u0303\u0323 \u0344 \u0301",
    "embeddings": "\u202bx\u05d0\u202c\u2067y\u2069\u200e\u200f",
    "cjk_kana": "\u4e2d\u6587 \u3072\u3089\u304c\u306a",
    "devanagari_thai": "\u0939\u093f\u0928\u094d\u0926\u0940 \u0e17\u0e35\u0e48\u0e19\u0e35\u0e48",
    "hebrew_points": "\u05d1\u05b0\u05bc\u05e8\u05b5\u05d0\u05e9\u05c1\u05b4\u05d9\u05ea",
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "display_text")
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(bytes([3]) + text.encode("utf-16-le"))


main()
