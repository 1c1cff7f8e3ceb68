#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the simplified and the traditional masters of the 周易 texts say the same thing.

Usage: python3 tools/check_zhouyi_masters.py [--unihan-dir DIR] SIMPLIFIED TRADITIONAL
       (reading/zhouyi.txt and reading/zhouyi-hant.txt)

Both files are parsed with the rules of reading/classics.cpp (parseClassics): valid UTF-8, each of the
64 hexagrams once as "[bbbbbb] NAME", its texts labelled by position (九 yang, 六 yin; 初, 二 ... 五,
上), 用九 on 乾 and 用六 on 坤 only. The judgement is labelled 卦辞 in the simplified master and 卦辭
in the traditional one. Then:

- both list the same figures in the same order, with the same labels in the same order;
- every character of the traditional master's names and texts is a traditional form by Unihan: it
  is not a character whose kTraditionalVariant list leaves it out (为, 龙);
- each traditional name and text has as many characters as its simplified counterpart, and the two
  correspond position by position: the same character, or a pair that Unihan's kSimplifiedVariant or
  kTraditionalVariant links (於/于, 後/后, 乾/干, 係/系);
- a character that is the same in both masters although Unihan gives it other traditional forms too
  (于, 后, 干: which traditional character the simplified one stands for is a choice) must be listed
  on the traditional master's "#   kept:" comment line;
- a position where the characters are not linked by Unihan (遯 where the simplified master has 遁)
  must be listed, as traditional/simplified, on its "#   unpaired:" comment line.

Every unpaired position is printed, listed or not, so that a reader sees each deliberate difference.
A listed pair or character that never occurs is a fault too. Prints each fault with its file and line
and exits with status 1 if there is any; prints a summary otherwise.

What this cannot prove is which of two paired traditional characters the received text writes at a
place (於 or 于, 無 or 无, 後 or 后): Unihan pairs both with the simplified character, so that choice
rests on the traditional master's own review, and its header says what was chosen.
"""

import argparse
import bz2
import os
import re
import sys

HEADER = re.compile(r"\[([01]{6})\] (\S+)")
POSITIONS = ["初", "二", "三", "四", "五", "上"]


class ParseError(Exception):
    """The first fault of a texts file: its 1-based line and what is wrong there."""

    def __init__(self, line, message):
        super().__init__(message)
        self.line = line
        self.message = message


def unihan_variants(unihan_dir):
    """Maps each character to its kSimplifiedVariant and kTraditionalVariant forms (two dicts)."""
    simplified, traditional = {}, {}
    fields = {"kSimplifiedVariant": simplified, "kTraditionalVariant": traditional}
    path = os.path.join(unihan_dir, "Unihan_Variants.txt.bz2")
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field in fields:
                # Values look like "U+5E72" or "U+4E7E U+5E72", possibly with "<source" suffixes.
                forms = [chr(int(v.split("<")[0][2:], 16)) for v in value.split()]
                fields[field][chr(int(code[2:], 16))] = forms
    return simplified, traditional


def bits_of(index):
    """The figure as the file writes it, line 1 first: "100010" for 屯."""
    return "".join("1" if (index >> k) & 1 else "0" for k in range(6))


def block_labels(index, judgement):
    """The labels of a hexagram's block in file order, as reading/classics.cpp expects them."""
    labels = [judgement, "大象"]
    for k in range(6):
        number = "九" if (index >> k) & 1 else "六"
        labels.append(POSITIONS[k] + number if k in (0, 5) else number + POSITIONS[k])
    if index == 63:
        labels.append("用九")
    elif index == 0:
        labels.append("用六")
    return labels


def parse_texts(data, judgement):
    """Parses a texts file like parseClassics in reading/classics.cpp.

    Returns the blocks in file order, each a dict with index, name, line (of its header) and fields,
    a list of (label, text, line). Raises ParseError with the 1-based line of the first fault; a fault
    found at the end of the input is on the line after the last one.
    """
    raw_lines = data.split(b"\n")
    if raw_lines[-1] == b"":
        raw_lines.pop()  # what follows the final newline is not a line
    end_line = len(raw_lines) + 1

    blocks = []
    header_line = {}  # figure index -> line of its header
    current = None    # the block being read; None between blocks
    expected = []
    for number, raw in enumerate(raw_lines, start=1):
        try:
            line = raw.decode("utf-8")  # a byte-order mark stays a character, so such a file fails
        except UnicodeDecodeError:
            raise ParseError(number, "not valid UTF-8")
        if not line or line.startswith("#"):
            continue

        if line.startswith("["):
            if current is not None:
                raise ParseError(number, "%s of [%s] %s is missing before the next hexagram"
                                 % (expected[len(current["fields"])], bits_of(current["index"]), current["name"]))
            match = HEADER.fullmatch(line)
            if not match:
                raise ParseError(number, 'malformed hexagram header; expected "[bbbbbb] NAME": six digits 0 '
                                         "or 1, line 1 first, one space, the name")
            index = sum(1 << k for k, bit in enumerate(match.group(1)) if bit == "1")
            if index in header_line:
                raise ParseError(number, "hexagram [%s] appears a second time (first on line %d)"
                                 % (bits_of(index), header_line[index]))
            header_line[index] = number
            current = {"index": index, "name": match.group(2), "line": number, "fields": []}
            blocks.append(current)
            expected = block_labels(index, judgement)
            continue

        if current is None:
            raise ParseError(number, 'expected a hexagram header such as "[111111] 乾", a comment or a blank line')
        label, _, text = line.partition(" ")
        field = len(current["fields"])
        if label != expected[field]:
            raise ParseError(number, 'expected %s of [%s] %s, found "%s"'
                             % (expected[field], bits_of(current["index"]), current["name"], label))
        if not text:
            raise ParseError(number, "%s has no text" % label)
        if text.strip() != text:
            raise ParseError(number, "white space at an end of the text of %s" % label)
        current["fields"].append((label, text, number))
        if len(current["fields"]) == len(expected):
            current = None

    if current is not None:
        raise ParseError(end_line, "the input ends before %s of [%s] %s"
                         % (expected[len(current["fields"])], bits_of(current["index"]), current["name"]))
    for index in range(64):
        if index not in header_line:
            raise ParseError(end_line, "hexagram [%s] is missing" % bits_of(index))
    return blocks


def listed_choices(path, lines, faults):
    """Reads the "#   unpaired:" and "#   kept:" comment lines of the traditional master.

    Returns (unpaired, kept): {(traditional, simplified): line} and {character: line}, in the order
    the comments list them.
    """
    unpaired, kept = {}, {}
    for number, line in enumerate(lines, start=1):
        if not line.startswith("#"):
            continue
        body = line[1:].strip()
        if body.startswith("unpaired:"):
            for token in body[len("unpaired:"):].split():
                if len(token) != 3 or token[1] != "/":
                    faults.append('%s:%d: "%s" is not a traditional/simplified pair of characters'
                                  % (path, number, token))
                else:
                    unpaired[(token[0], token[2])] = number
        elif body.startswith("kept:"):
            for token in body[len("kept:"):].split():
                if len(token) != 1:
                    faults.append('%s:%d: "%s" is not a single character' % (path, number, token))
                else:
                    kept[token] = number
    return unpaired, kept


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode")
    parser.add_argument("simplified")
    parser.add_argument("traditional")
    args = parser.parse_args()

    to_simplified, to_traditional = unihan_variants(args.unihan_dir)
    faults = []
    parsed = {}
    for path, judgement in ((args.simplified, "卦辞"), (args.traditional, "卦辭")):
        with open(path, "rb") as f:
            data = f.read()
        try:
            parsed[path] = parse_texts(data, judgement)
        except ParseError as error:
            faults.append("%s:%d: %s" % (path, error.line, error.message))
    if faults:
        print("\n".join(faults))
        return 1
    simp_blocks, trad_blocks = parsed[args.simplified], parsed[args.traditional]
    with open(args.traditional, encoding="utf-8") as f:
        trad_lines = f.read().split("\n")
    unpaired_listed, kept_listed = listed_choices(args.traditional, trad_lines, faults)

    counts = {"same": 0, "paired": 0, "unpaired": 0}
    unpaired_used, kept_used = set(), set()
    reports = []

    def compare(where, trad_line, simp_line, trad, simp):
        """Checks one name or text of the traditional master against its simplified counterpart."""
        if len(trad) != len(simp):
            faults.append("%s:%d: %s has %d characters, %s:%d has %d"
                          % (args.traditional, trad_line, where, len(trad), args.simplified, simp_line, len(simp)))
            return
        for position, (t, s) in enumerate(zip(trad, simp), start=1):
            forms = to_traditional.get(t)
            if forms and t not in forms:
                faults.append("%s:%d: %s, character %d: %s (U+%04X) is not a traditional form; traditional: %s"
                              % (args.traditional, trad_line, where, position, t, ord(t), " ".join(forms)))
                continue
            if t == s:
                counts["same"] += 1
                others = [form for form in to_traditional.get(s, []) if form != s]
                if others:
                    kept_used.add(t)
                    if t not in kept_listed:
                        faults.append("%s:%d: %s, character %d: %s is written as in the simplified master, "
                                      "which may also stand for %s; list it as kept if that is meant"
                                      % (args.traditional, trad_line, where, position, t, " ".join(others)))
            elif s in to_simplified.get(t, []) or t in to_traditional.get(s, []):
                counts["paired"] += 1
            else:
                counts["unpaired"] += 1
                listed = (t, s) in unpaired_listed
                if listed:
                    unpaired_used.add((t, s))
                message = ("%s:%d: %s, character %d: %s where %s:%d has %s, not a Unihan pair"
                           % (args.traditional, trad_line, where, position, t, args.simplified, simp_line, s))
                if listed:
                    reports.append(message + " (listed as unpaired)")
                else:
                    faults.append(message + "; list %s/%s as unpaired if that is meant" % (t, s))

    for simp, trad in zip(simp_blocks, trad_blocks):
        figure = "[%s] %s" % (bits_of(trad["index"]), trad["name"])
        if simp["index"] != trad["index"]:
            faults.append("%s:%d: %s stands where %s:%d has [%s]"
                          % (args.traditional, trad["line"], figure, args.simplified, simp["line"],
                             bits_of(simp["index"])))
            continue
        compare("the name of %s" % figure, trad["line"], simp["line"], trad["name"], simp["name"])
        for (simp_label, simp_text, simp_line), (trad_label, trad_text, trad_line) in zip(simp["fields"],
                                                                                          trad["fields"]):
            if (simp_label, trad_label) != ("卦辞", "卦辭") and simp_label != trad_label:
                faults.append("%s:%d: label %s where %s:%d has %s"
                              % (args.traditional, trad_line, trad_label, args.simplified, simp_line, simp_label))
                continue
            compare("%s of %s" % (trad_label, figure), trad_line, simp_line, trad_text, simp_text)

    for (t, s), line in sorted(unpaired_listed.items(), key=lambda item: item[1]):
        if (t, s) not in unpaired_used:
            faults.append("%s:%d: %s/%s is listed as unpaired but occurs nowhere" % (args.traditional, line, t, s))
    for ch, line in sorted(kept_listed.items(), key=lambda item: item[1]):
        if ch not in kept_used:
            faults.append("%s:%d: %s is listed as kept but is never a choice between traditional forms"
                          % (args.traditional, line, ch))

    for report in reports:
        print(report)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    texts = sum(len(block["fields"]) for block in trad_blocks)
    print("%d hexagrams, %d texts in the same order; %d characters identical, %d paired by Unihan, "
          "%d unpaired and listed (%s); kept: %s"
          % (len(trad_blocks), texts, counts["same"], counts["paired"], counts["unpaired"],
             " ".join("%s/%s" % pair for pair in unpaired_listed),
             "".join(kept_listed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
