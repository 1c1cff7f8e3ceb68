#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates casting/strokes_hant_table.cpp, the stroke count of every ideograph as traditional Chinese
counts it.

Usage: python3 tools/gen_strokes_hant.py [--unihan-dir DIR] [--output FILE]
       python3 tools/gen_strokes_hant.py [--unihan-dir DIR] --verify FILE

The simplified stroke table (tools/gen_strokes.py) holds the simplified characters of GB 2312 and gives
27 to any other, traditional forms included. With traditional Chinese in force, casting from characters
counts each one by this table instead, and the 字占 of the book looks up here what the simplified table
lacks. The count is Unihan's kTotalStrokes: its last value, which is the one preferred for zh-Hant where
the field gives two (the first is zh-Hans's), and its only value otherwise. It is the database's count
and no dictionary's: where Taiwan's standard counts a component otherwise than the database (艹 as four
strokes makes 觀 25 there, 24 here), the database wins, as it does for the simplified table. Unlike that
table, numerals count their strokes (八 2, 十 2).

The table holds one symbol per code point of the ranges in tools/unihan.py: SYMBOLS[n] for n strokes,
"0" for a code point without a count. The output is deterministic: code-point order, no timestamps.

--verify decodes a written table on its own (its string literals) and compares every entry with the
counts worked out anew from the database.
"""

import argparse
import re
import sys

import unihan

TOOL = "gen_strokes_hant.py"

# The symbol of each count: "0" none, then 1-9, A-Z (10-35), a-z (36-61). No quote, backslash or "?".
SYMBOLS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"


def build_counts(unihan_dir):
    version, fields = unihan.read_fields(TOOL, unihan_dir, "Unihan_IRGSources.txt.bz2", ["kTotalStrokes"])
    counts = {}
    for cp in unihan.code_points():
        value = fields["kTotalStrokes"].get(chr(cp))
        n = int(value.split()[-1]) if value else 0
        if not 0 <= n < len(SYMBOLS):
            unihan.fail(TOOL, "U+%04X: %d strokes do not fit the table's symbols" % (cp, n))
        counts[cp] = n
    return version, counts


def render(version, counts):
    found = sum(1 for n in counts.values() if n)
    return unihan.render_runs(
        TOOL, version,
        "Stroke counts of the ideographs as traditional Chinese counts them (kTotalStrokes, zh-Hant), "
        "for hantStrokeCount: %d counted." % found,
        "casting/strokes.h",
        "One symbol per code point: 0 no count, 1-9 A-Z a-z for 1-9 10-35 36-61 strokes.",
        "hantStrokeRuns", lambda cp: SYMBOLS[counts[cp]])


def verify(path, counts):
    """Decodes the table's string literals and compares every entry; exits non-zero on a difference."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    runs = re.findall(r"\{0x([0-9A-F]+), 0x([0-9A-F]+),\n((?:\s+\"[^\"]*\"(?:\},)? // U\+[0-9A-F]+\n)+)", text)
    if len(runs) != len(unihan.RANGES):
        unihan.fail(TOOL, "%s: expected %d runs, found %d" % (path, len(unihan.RANGES), len(runs)))
    checked = 0
    for (first, last, body), (range_first, range_last, _) in zip(runs, unihan.RANGES):
        first, last = int(first, 16), int(last, 16)
        symbols = "".join(re.findall(r"\"([^\"]*)\"", body))
        if (first, last) != (range_first, range_last) or len(symbols) != last - first + 1:
            unihan.fail(TOOL, "%s: the run U+%04X-U+%04X is malformed" % (path, first, last))
        for offset, symbol in enumerate(symbols):
            cp = first + offset
            if SYMBOLS.find(symbol) != counts[cp]:
                unihan.fail(TOOL, "%s: U+%04X is %r, the database gives %d" % (path, cp, symbol, counts[cp]))
            checked += 1
    print("%s: %d entries agree with the database" % (TOOL, checked), file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode", help="directory of Unihan_*.txt.bz2")
    parser.add_argument("--output", help="file to write (default: standard output)")
    parser.add_argument("--verify", help="a written table to decode and compare with the database")
    args = parser.parse_args()
    version, counts = build_counts(args.unihan_dir)
    if args.verify:
        verify(args.verify, counts)
        return
    unihan.write_output(render(version, counts), args.output)


if __name__ == "__main__":
    main()
