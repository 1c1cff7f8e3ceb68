#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the characters of the 梅花易数 data files: 类象 (images) and topics, each in a simplified and a
traditional master.

Usage: python3 tools/check_meihua_data.py --entries PROGRAM [--unihan-dir DIR] [READING_DIR]

READING_DIR (default: the reading/ folder beside this script's folder) holds images.txt,
images-hant.txt, topics.txt and topics-hant.txt. Their format is the reading engine's: PROGRAM
(meihua_entries, built with the tests) reads each file with the engine's own loader, refusing it as
the program would, and lists its entries; this script reads nothing of the format itself but the
comment lines ("#"). For each pair of masters it checks that
  - their entries match one for one, with as many items in every images line;
  - the values correspond character for character: every character of the traditional master is the
    simplified master's character at the same place or a traditional form of it by Unihan
    (kTraditionalVariant of the simplified one, or kSimplifiedVariant of the traditional one), or a
    pair the traditional master's comments list as "T (S)";
  - every character of the simplified master is simplified: a character that has a kSimplifiedVariant
    passes only if it is one of its own simplified forms (乾 is, 後 is not), or if the file's comments
    list it as "X (Y)" with Y its simplified form and every such form outside the CJK Unified
    Ideographs block U+4E00-U+9FFF that common fonts cover;
  - every character of the traditional master is traditional: a character that has a
    kTraditionalVariant passes only if it is one of its own traditional forms (于, 后 and 干 are; 发,
    脏 and 历 are not), and none is one that the master's comments name as "never X" (佔 for 占,
    兇 for 凶: right in other texts, never in these);
Unihan cannot tell 后 from 後 or 于 from 於 where both are right in some place; those are read by hand.
Also checks that the things the 端法 casting looks up are items of the right trigram.

Prints each fault as FILE: ENTRY: message (FILE:LINE: message for a file the loader refuses) and exits
with status 1 if there is any; prints a one-line summary per pair otherwise.
"""

import argparse
import bz2
import os
import re
import subprocess
import sys

BASIC_BLOCK = range(0x4E00, 0xA000)
ITEM_SEPARATOR = "、"  # how meihua_entries joins the items of an images line

# What the 端法 casting looks up, as (item, trigram) in the simplified master.
DUANFA_ITEMS = [
    ("老人", "乾"), ("马", "乾"), ("圆物", "乾"),
    ("老母", "坤"), ("牛", "坤"), ("方物", "坤"), ("黄", "坤"),
    ("长男", "震"), ("足", "震"), ("青", "震"),
    ("长女", "巽"), ("鸡", "巽"), ("股", "巽"),
    ("中男", "坎"), ("豕", "坎"), ("耳", "坎"), ("黑", "坎"),
    ("中女", "离"), ("雉", "离"), ("目", "离"), ("槁木", "离"), ("赤", "离"),
    ("少男", "艮"), ("狗", "艮"), ("手", "艮"),
    ("少女", "兑"), ("羊", "兑"), ("口", "兑"), ("白", "兑"),
]


class Entry:
    """One entry as the loader read it: its key (the same in both masters) and its values (the items of
    an images line, or the one text of a topics line)."""

    def __init__(self, key, values):
        self.key = key
        self.values = values


class Parsed:
    def __init__(self, path):
        self.path = path
        self.comments = ""
        self.entries = []
        self.faults = []

    def fault(self, key, message):
        self.faults.append(f"{self.path}: {key}: {message}")


def load(program, kind, script, path):
    """The entries of one master as the reading engine's loader reads them, and its comment lines."""
    parsed = Parsed(path)
    run = subprocess.run([program, kind, script, path], capture_output=True, encoding="utf-8")
    if run.returncode != 0:
        parsed.faults.append(run.stderr.strip() or f"{path}:0: {program} failed with status {run.returncode}")
        return parsed
    for line in run.stdout.splitlines():
        key, value = line.split("\t")
        parsed.entries.append(Entry(key, value.split(ITEM_SEPARATOR) if kind == "images" else [value]))
    with open(path, encoding="utf-8") as f:
        parsed.comments = "\n".join(line for line in f.read().split("\n") if line.startswith("#"))
    return parsed


def unihan_variants(unihan_dir):
    """Maps kSimplifiedVariant and kTraditionalVariant: field -> {character: set of forms}."""
    variants = {"kSimplifiedVariant": {}, "kTraditionalVariant": {}}
    path = os.path.join(unihan_dir, "Unihan_Variants.txt.bz2")
    with bz2.open(path, "rt", encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            code, field, value = line.rstrip("\n").split("\t")
            if field in variants:
                # Values look like "U+5E72" or "U+4E7E U+5E72", possibly with "<source" suffixes.
                forms = {chr(int(v.split("<")[0][2:], 16)) for v in value.split()}
                variants[field][chr(int(code[2:], 16))] = forms
    return variants


def check_script(parsed, script, variants):
    """Every character of the values is of the master's script; returns the characters kept as listed
    exceptions."""
    kept = set()
    field = "kSimplifiedVariant" if script == "hans" else "kTraditionalVariant"
    for entry in parsed.entries:
        for ch in "".join(entry.values):
            forms = variants[field].get(ch)
            if not forms or ch in forms:
                continue
            if script == "hans":
                listed = any(f"{ch} ({form})" in parsed.comments for form in forms)
                if listed and all(ord(form) not in BASIC_BLOCK for form in forms):
                    kept.add(ch)
                    continue
                parsed.fault(entry.key, f"{ch} (U+{ord(ch):04X}) is a traditional form; "
                                         f"simplified: {' '.join(sorted(forms))}")
            else:
                parsed.fault(entry.key, f"{ch} (U+{ord(ch):04X}) is a simplified form; "
                                         f"traditional: {' '.join(sorted(forms))}")
    if script == "hant":
        never = set(re.findall(r"never ([\u3400-\u9fff])", parsed.comments))
        for entry in parsed.entries:
            for ch in sorted(never & set("".join(entry.values))):
                parsed.fault(entry.key, f"{ch}: the comments say this text never has it")
    return kept


def related(simplified, traditional, variants):
    return (simplified == traditional
            or traditional in variants["kTraditionalVariant"].get(simplified, ())
            or simplified in variants["kSimplifiedVariant"].get(traditional, ()))


def check_pair(hans, hant, variants):
    """The same entries one for one, and values that correspond character for character. Returns the
    unrelated pairs accepted because the traditional master lists them."""
    pairs = set()
    faults = hant.faults
    if [e.key for e in hans.entries] != [e.key for e in hant.entries]:
        faults.append(f"{hant.path}: its entries are not those of {hans.path} one for one")
        return pairs
    for s, t in zip(hans.entries, hant.entries):
        where = f"{hant.path}: {t.key}"
        if len(s.values) != len(t.values):
            faults.append(f"{where}: {len(t.values)} items, {hans.path} has {len(s.values)}")
            continue
        for k, (a, b) in enumerate(zip(s.values, t.values), start=1):
            if len(a) != len(b):
                faults.append(f"{where}: item {k}, {b}, has not as many characters as {a}")
                continue
            for x, y in zip(a, b):
                if related(x, y, variants):
                    continue
                if f"{y} ({x})" in hant.comments:
                    pairs.add(f"{y} ({x})")
                    continue
                faults.append(f"{where}: item {k}: {y} does not stand for {x} "
                              f"(neither the same character nor one of its Unihan variants)")
    return pairs


def check_duanfa(images):
    faults = []
    items = {}
    for entry in images.entries:
        trigram = entry.key.split(" ")[0]  # the key is "TRIGRAM LABEL"
        for item in entry.values:
            items.setdefault(item, set()).add(trigram)
    for item, trigram in DUANFA_ITEMS:
        if trigram not in items.get(item, ()):
            faults.append(f"{images.path}: the 端法 item {item} is not an item of {trigram}")
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--entries", required=True, help="the meihua_entries program built with the tests")
    parser.add_argument("--unihan-dir", default="/usr/share/unicode")
    parser.add_argument("reading_dir", nargs="?", default=os.path.join(here, os.pardir, "reading"))
    args = parser.parse_args()

    variants = unihan_variants(args.unihan_dir)
    faults = []
    summaries = []
    for stem in ("images", "topics"):
        hans = load(args.entries, stem, "hans", os.path.join(args.reading_dir, stem + ".txt"))
        hant = load(args.entries, stem, "hant", os.path.join(args.reading_dir, stem + "-hant.txt"))
        kept = check_script(hans, "hans", variants)
        check_script(hant, "hant", variants)
        pairs = set()
        if not hans.faults and not hant.faults:
            pairs = check_pair(hans, hant, variants)
        if stem == "images" and not hans.faults:
            faults += check_duanfa(hans)
        faults += hans.faults + hant.faults
        characters = len(set("".join(v for e in hans.entries for v in e.values)))
        summaries.append(f"{stem}: {len(hans.entries)} entries in each master, {characters} distinct "
                         f"simplified characters; kept traditional in the simplified master: "
                         f"{''.join(sorted(kept)) or 'none'}; listed pairs: {' '.join(sorted(pairs)) or 'none'}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    for summary in summaries:
        print(summary)
    return 0


if __name__ == "__main__":
    sys.exit(main())
