#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates casting/tones_table.cpp, the classical tone (平 上 去 入) of each ideograph.

Usage: python3 tools/gen_tones.py [--unihan-dir DIR] [--output FILE]
       python3 tools/gen_tones.py [--unihan-dir DIR] --verify FILE

The 字占 of four to ten characters counts each character by its tone: 平 1, 上 2, 去 3, 入 4. The tone
of the classical language is read from two fields of the Unihan database:

  * 入: the entering tone ended in -p, -t or -k, and Cantonese keeps those endings, while Mandarin
    spread the same syllables over its four tones (一 yī, 十 shí, 国 guó, 白 bái are all 入). A
    character is 入 when its first kCantonese reading ends in p, t or k. A simplified character
    without kCantonese takes the reading of its first kTraditionalVariant that has one (the variant
    is the same word: 动 from 動).
  * otherwise by the first kMandarin reading: tones 1 and 2 (阴平 and 阳平) are 平, 3 is 上, 4 is 去.
    A reading without a tone mark (the neutral tone of 的 de, 子 zi, 了 le) gives way to the first
    toned reading of kHanyuPinyin, then of kXHC1983 (的 dì, 子 zǐ, 了 liǎo).

A character with neither field, or with only a neutral Mandarin reading, has no tone (0); the user
gives it. The table holds one digit per code point of the ranges in tools/unihan.py: 0 unknown, 1 平,
2 上, 3 去, 4 入. The output is deterministic: code-point order, no timestamps.

--verify decodes a written table on its own (the string literals, nothing of this file's output
code) and compares every entry with the tones worked out anew from the database.
"""

import argparse
import re
import sys
import unicodedata

import unihan

TOOL = "gen_tones.py"

# Combining marks of the pinyin tones, after NFD: ā á ǎ à.
TONE_MARKS = {"\u0304": 1, "\u0301": 2, "\u030c": 3, "\u0300": 4}
# Mandarin tone → classical tone: 阴平 and 阳平 are 平 (1), 上 (2), 去 (3).
CLASSICAL = {1: 1, 2: 1, 3: 2, 4: 3}
ENTERING = 4


def mandarin_tone(reading):
    """The tone 1-4 of one pinyin syllable, or 0 for the neutral tone."""
    for mark in unicodedata.normalize("NFD", reading):
        if mark in TONE_MARKS:
            return TONE_MARKS[mark]
    return 0


def readings_of(field, value):
    """The pinyin readings of a Unihan reading field, in the order the field gives them."""
    if field == "kMandarin":
        return value.split()
    readings = []
    for entry in value.split():  # kHanyuPinyin "10001.010:yī,yì", kXHC1983 "1351.020:yī"
        readings.extend(entry.split(":", 1)[1].split(","))
    return readings


def build_tones(unihan_dir):
    version, readings = unihan.read_fields(
        TOOL, unihan_dir, "Unihan_Readings.txt.bz2", ["kMandarin", "kCantonese", "kHanyuPinyin", "kXHC1983"])
    _, variants = unihan.read_fields(TOOL, unihan_dir, "Unihan_Variants.txt.bz2", ["kTraditionalVariant"])
    cantonese = readings["kCantonese"]

    def cantonese_reading(ch):
        if ch in cantonese:
            return cantonese[ch].split()[0]
        for code in variants["kTraditionalVariant"].get(ch, "").split():
            variant = chr(int(code[2:], 16))
            if variant in cantonese:
                return cantonese[variant].split()[0]
        return None

    def tone(cp):
        ch = chr(cp)
        reading = cantonese_reading(ch)
        if reading is not None and reading.rstrip("0123456789")[-1:] in ("p", "t", "k"):
            return ENTERING
        for field in ("kMandarin", "kHanyuPinyin", "kXHC1983"):
            for syllable in readings_of(field, readings[field].get(ch, "")):
                t = mandarin_tone(syllable)
                if t:
                    return CLASSICAL[t]
        return 0

    return version, {cp: tone(cp) for cp in unihan.code_points()}


def render(version, tones):
    counts = [sum(1 for t in tones.values() if t == k) for k in range(5)]
    return unihan.render_runs(
        TOOL, version,
        "The classical tone of each ideograph for toneOf: 平 %d, 上 %d, 去 %d, 入 %d, unknown %d."
        % (counts[1], counts[2], counts[3], counts[4], counts[0]),
        "casting/tones.h",
        "One digit per code point: 0 unknown, 1 平, 2 上, 3 去, 4 入.",
        "toneRuns", lambda cp: str(tones[cp]))


def decode(path):
    """The digits of a written table by code point, read from its string literals alone."""
    text = open(path, encoding="utf-8").read()
    table = {}
    for first, last, body in re.findall(r"\{0x([0-9A-F]+), 0x([0-9A-F]+),\n(.*?)\}", text, re.S):
        digits = "".join(re.findall(r'"([0-4]*)"', body))
        first, last = int(first, 16), int(last, 16)
        if len(digits) != last - first + 1:
            unihan.fail(TOOL, "run U+%04X holds %d entries, not %d" % (first, len(digits), last - first + 1))
        for i, d in enumerate(digits):
            table[first + i] = int(d)
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode", help="directory of Unihan_*.txt.bz2")
    parser.add_argument("--output", help="file to write (default: standard output)")
    parser.add_argument("--verify", metavar="FILE", help="compare a written table with the database")
    args = parser.parse_args()

    version, tones = build_tones(args.unihan_dir)
    if args.verify:
        table = decode(args.verify)
        wrong = [cp for cp in unihan.code_points() if table.get(cp) != tones[cp]]
        if len(table) != len(tones) or wrong:
            unihan.fail(TOOL, "%s differs from the database at %d code points, first %s"
                        % (args.verify, len(wrong), ", ".join("U+%04X" % cp for cp in wrong[:5])))
        print("gen_tones: %d entries of %s agree with Unihan %s" % (len(table), args.verify, version))
        return
    text = render(version, tones)
    unihan.write_output(text, args.output)


if __name__ == "__main__":
    main()
