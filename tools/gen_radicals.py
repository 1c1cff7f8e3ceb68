#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates casting/radicals_table.cpp, the strokes of a character's left part where its radical is it.

Usage: python3 tools/gen_radicals.py [--unihan-dir DIR] [--output FILE]

The 字占 of one character takes the strokes of its left part for the upper trigram and those of its
right part for the lower. The program looks the left part up by the character's radical: the first
kRSUnicode value gives the radical and the strokes outside it, and kTotalStrokes less those is the
number of strokes the radical has as written in this character (氵 3 in 江, 讠 2 in 计, 灬 4 in 热).
That number is the left part when the radical is one that stands on the left side (LEFT_RADICALS);
a radical that the list does not name, or names with other forms only, gives nothing to look up
(0), and so does a character that is its radical alone. Unihan does not say where the radical stands
in a character, so the lookup is a guess that holds for the characters of left and right parts whose
radical is on the left (林 好 江 明), and is wrong where a left-side radical stands elsewhere (李 杏
呆 今); the reading says that the split was looked up, and the user can give it.

The table holds one letter per code point of the ranges in tools/unihan.py: "a" for nothing to look
up, "b" … for 1 … strokes. The output is deterministic: code-point order, no timestamps.
"""

import argparse
import sys

import unihan

TOOL = "gen_radicals.py"

# Radicals (Kangxi numbers, simplified forms as 120' in kRSUnicode) taken as the left part, with the strokes
# of their left-side form: a character whose radical has another count there has it elsewhere (忄 3 on
# the left, 心 4 below: 快 looks up, 想 does not; 王 4, 玉 5; 氵 3, 水 4). Left out are radicals that
# stand on the right of many characters of left and right parts (口 in 和, 日 in 旧, 月 in 期, 力 in
# 动) or below them in the same form (灬 4 like 火 4 in 热; 贝 in 货; 田 in 界), and the traditional
# forms that have the same count below (糸 in 紧, 言 in 警, 金 in 鑒, 馬 in 驚, 魚 in 魯).
# Characters whose left-side radical stands on top (今 会 李 杏) still look up the radical's strokes:
# they have no left and right parts, and the user gives the split.
#   radical: (strokes of the left form, the left form)
LEFT_RADICALS = {
    "9": (2, "亻"), "15": (2, "冫"), "38": (3, "女"), "39": (3, "子"), "46": (3, "山"), "50": (3, "巾"),
    "57": (3, "弓"), "60": (3, "彳"), "61": (3, "忄"), "64": (3, "扌"), "70": (4, "方"), "75": (4, "木"),
    "78": (4, "歹"), "85": (3, "氵"), "93": (4, "牜"), "94": (3, "犭"), "96": (4, "王"), "109": (5, "目"),
    "111": (5, "矢"), "112": (5, "石"), "113": (4, "礻"), "115": (5, "禾"), "119": (6, "米"), "120'": (3, "纟"),
    "128": (6, "耳"), "130": (4, "月"), "137": (6, "舟"), "142": (6, "虫"), "145": (5, "衤"), "148": (7, "角"),
    "149'": (2, "讠"), "157": (7, "𧾷"), "158": (7, "身"), "159'": (4, "车"), "164": (7, "酉"), "167'": (5, "钅"),
    "170": (2, "阝"), "177": (9, "革"), "184": (8, "飠"), "184'": (3, "饣"), "187'": (3, "马"), "188": (9, "骨"),
    "195'": (8, "鱼"), "211'": (8, "齿"),
}

LETTERS = "abcdefghijklmnopqrstuvwxyz"


def build_parts(unihan_dir):
    version, fields = unihan.read_fields(TOOL, unihan_dir, "Unihan_IRGSources.txt.bz2",
                                         ["kRSUnicode", "kTotalStrokes"])
    parts = {}
    for cp in unihan.code_points():
        ch = chr(cp)
        parts[cp] = 0
        if ch not in fields["kRSUnicode"] or ch not in fields["kTotalStrokes"]:
            continue
        radical, residual = fields["kRSUnicode"][ch].split()[0].split(".")
        left = int(fields["kTotalStrokes"][ch].split()[0]) - int(residual)
        entry = LEFT_RADICALS.get(radical)
        if entry is None or int(residual) == 0 or left != entry[0]:
            continue
        if not 0 < left < len(LETTERS):
            unihan.fail(TOOL, "U+%04X: a left part of %d strokes" % (cp, left))
        parts[cp] = left
    return version, parts


def render(version, parts):
    found = sum(1 for n in parts.values() if n)
    return unihan.render_runs(
        TOOL, version,
        "The strokes of each ideograph's radical where it is the left part, for radicalLeftStrokes: %d found."
        % found,
        "casting/radicals.h",
        "One letter per code point: a for nothing to look up, b c d … for 1 2 3 … strokes.",
        "radicalRuns", lambda cp: LETTERS[parts[cp]])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode", help="directory of Unihan_*.txt.bz2")
    parser.add_argument("--output", help="file to write (default: standard output)")
    args = parser.parse_args()
    version, parts = build_parts(args.unihan_dir)
    text = render(version, parts)
    unihan.write_output(text, args.output)


if __name__ == "__main__":
    main()
