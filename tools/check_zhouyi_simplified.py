#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the texts of reading/zhouyi.txt are written in simplified characters.

Usage: python3 tools/check_zhouyi_simplified.py [--unihan-dir DIR] FILE

Every character of the texts and short names (the lines that are not comments) must be its own
simplified form by Unihan's kSimplifiedVariant: a character with simplified variants passes only if
it is one of them (乾, 腊 and 藉 are; 後, 於 and 繫 are not).  The file keeps a few traditional
characters on purpose, because their simplified forms lie outside the basic CJK Unified Ideographs
block (U+4E00-U+9FFF) that common fonts cover; such a character passes only if the file's comments
list it as "X (Y)" with Y its Unihan simplified form, and every one of its simplified forms lies
outside that block.

Prints each fault and exits with status 1 if there is any; prints a one-line summary otherwise.
"""

import argparse
import bz2
import os
import sys

BASIC_BLOCK = range(0x4E00, 0xA000)


def simplified_variants(unihan_dir):
    """Maps each character with a kSimplifiedVariant to the list of its simplified forms."""
    variants = {}
    path = os.path.join(unihan_dir, "Unihan_Variants.txt.bz2")
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field != "kSimplifiedVariant":
                continue
            # Values look like "U+5E72" or "U+4E7E U+5E72", possibly with "<source" suffixes.
            forms = [chr(int(v.split("<")[0][2:], 16)) for v in value.split()]
            variants[chr(int(code[2:], 16))] = forms
    return variants


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode")
    parser.add_argument("file")
    args = parser.parse_args()

    variants = simplified_variants(args.unihan_dir)
    with open(args.file, encoding="utf-8") as f:
        lines = f.read().split("\n")
    comments = "\n".join(line for line in lines if line.startswith("#"))

    faults = []
    kept = set()
    checked = set()
    for number, line in enumerate(lines, start=1):
        if line.startswith("#"):
            continue
        for ch in line:
            if ord(ch) < 0x80:
                continue
            checked.add(ch)
            forms = variants.get(ch)
            if not forms or ch in forms:
                continue
            listed = any(f"{ch} ({form})" in comments for form in forms)
            outside = all(ord(form) not in BASIC_BLOCK for form in forms)
            if listed and outside:
                kept.add(ch)
            else:
                faults.append(f"{args.file}:{number}: {ch} (U+{ord(ch):04X}) is a traditional form; "
                              f"simplified: {' '.join(forms)}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(checked)} distinct characters checked: all simplified except those the header keeps: "
          f"{''.join(sorted(kept))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
