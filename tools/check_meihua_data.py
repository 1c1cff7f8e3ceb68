#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the 梅花易数 data files: 类象 (images) and topics, each in a simplified and a traditional master.

Usage: python3 tools/check_meihua_data.py [--unihan-dir DIR] [READING_DIR]

READING_DIR (default: the reading/ folder beside this script's folder) holds images.txt,
images-hant.txt, topics.txt and topics-hant.txt; their formats are described at the top of each.
For each pair of masters this checks that
  - both parse: blocks in their fixed order, only the labels of their own script, in order, no empty
    item or text, no white space inside a value, topic texts ending in 。;
  - their structure is identical entry by entry: the same blocks, the same labels at the same places,
    the same number of items in every images line;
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

Prints each fault as FILE:LINE: message and exits with status 1 if there is any; prints a one-line
summary per pair otherwise.
"""

import argparse
import bz2
import os
import re
import sys

BASIC_BLOCK = range(0x4E00, 0xA000)
ITEM_SEPARATOR = "、"

TRIGRAMS = {
    "hans": ["乾", "坤", "震", "巽", "坎", "离", "艮", "兑"],
    "hant": ["乾", "坤", "震", "巽", "坎", "離", "艮", "兌"],
}

IMAGE_LABELS = {
    "hans": "天时 地理 人物 人事 身体 时序 动物 静物 屋舍 家宅 婚姻 饮食 生产 求名 谋望 交易 求利 "
            "出行 谒见 疾病 官讼 坟墓 姓字 数目 方道 五色 五味 说卦 类象 端法".split(),
    "hant": "天時 地理 人物 人事 身體 時序 動物 靜物 屋舍 家宅 婚姻 飲食 生產 求名 謀望 交易 求利 "
            "出行 謁見 疾病 官訟 墳墓 姓字 數目 方道 五色 五味 說卦 類象 端法".split(),
}

# The topic blocks in file order. The first is 天时, read from the trigrams; the next 17 are read
# from the relation of 体 and 用; the last two are the notes on a trigram that generates or
# overcomes 体.
TOPICS = {
    "hans": "天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易 出行 行人 谒见 失物 疾病 官讼 坟墓 "
            "生体 克体".split(),
    "hant": "天時 人事 家宅 屋舍 婚姻 生產 飲食 求謀 求名 求財 交易 出行 行人 謁見 失物 疾病 官訟 墳墓 "
            "生體 克體".split(),
}
RELATIONS = {
    "hans": ["体克用", "用克体", "体生用", "用生体", "比和"],
    "hant": ["體克用", "用克體", "體生用", "用生體", "比和"],
}
GENERAL = {"hans": "总", "hant": "總"}
NOTE = {"hans": "注", "hant": "注"}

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
    """One data line: its block, its label, its value (a list of items, or one text) and its line."""

    def __init__(self, block, label, values, line):
        self.block = block
        self.label = label
        self.values = values
        self.line = line


class Parsed:
    def __init__(self, path):
        self.path = path
        self.comments = ""
        self.entries = []
        self.faults = []

    def fault(self, line, message):
        self.faults.append(f"{self.path}:{line}: {message}")


def read_lines(parsed):
    """Yields (line number, text) of the data lines; collects the comments."""
    try:
        with open(parsed.path, encoding="utf-8", newline="") as f:
            text = f.read()
    except (OSError, UnicodeDecodeError) as error:
        parsed.fault(0, f"cannot read as UTF-8: {error}")
        return
    if text.startswith("\ufeff"):
        parsed.fault(1, "starts with a byte-order mark")
    if "\r" in text:
        parsed.fault(1, "has carriage returns; lines end with LF only")
    if text and not text.endswith("\n"):
        parsed.fault(text.count("\n") + 1, "the last line has no newline")
    comments = []
    for number, line in enumerate(text.split("\n"), start=1):
        if line.startswith("#"):
            comments.append(line)
        elif line:
            yield number, line
    parsed.comments = "\n".join(comments)


def check_value_text(parsed, number, label, value):
    if not value:
        parsed.fault(number, f"{label} has no text")
        return False
    if re.search(r"\s", value):
        parsed.fault(number, f"white space in the text of {label}")
        return False
    return True


def parse_blocks(parsed, block_names):
    """Splits the data lines into blocks headed "[NAME]", which must come in the order of
    block_names, each once. Returns [(name, header line, [(line, label, value)])]."""
    blocks = []
    header = re.compile(r"^\[(\S+)\]$")
    for number, line in read_lines(parsed):
        match = header.match(line)
        if match:
            name = match.group(1)
            expected = block_names[len(blocks)] if len(blocks) < len(block_names) else None
            if name != expected:
                what = f"[{expected}]" if expected else "no further block"
                parsed.fault(number, f"found [{name}], expected {what}")
                return blocks
            blocks.append((name, number, []))
            continue
        if line.startswith("["):
            parsed.fault(number, "malformed block header; expected \"[NAME]\"")
            return blocks
        if not blocks:
            parsed.fault(number, f"expected the block header [{block_names[0]}], a comment or a blank line")
            return blocks
        label, space, value = line.partition(" ")
        if not space:
            parsed.fault(number, f"\"{label}\" has no value; expected \"LABEL VALUE\"")
            continue
        blocks[-1][2].append((number, label, value))
    if len(blocks) < len(block_names) and not parsed.faults:
        parsed.fault(0, f"block [{block_names[len(blocks)]}] is missing")
    return blocks


def parse_images(path, script):
    parsed = Parsed(path)
    labels = IMAGE_LABELS[script]
    for name, header_line, lines in parse_blocks(parsed, TRIGRAMS[script]):
        if not lines:
            parsed.fault(header_line, f"[{name}] has no category")
        position = -1
        for number, label, value in lines:
            if label not in labels:
                parsed.fault(number, f"unknown label \"{label}\"")
                continue
            if labels.index(label) <= position:
                parsed.fault(number, f"{label} out of order or repeated; the order is {' '.join(labels)}")
                continue
            position = labels.index(label)
            if not check_value_text(parsed, number, label, value):
                continue
            items = value.split(ITEM_SEPARATOR)
            if any(not item for item in items):
                parsed.fault(number, f"an empty item in {label}")
                continue
            if value[-1] in "，。；：":
                parsed.fault(number, f"{label} ends with punctuation")
                continue
            if value.count("（") != value.count("）") or any(
                    item.count("（") > 1 or ("（" in item and not item.endswith("）")) for item in items):
                parsed.fault(number, f"a note in {label} is not one \"（…）\" at the end of its item")
                continue
            parsed.entries.append(Entry(name, label, items, number))
    return parsed


def parse_topics(path, script):
    parsed = Parsed(path)
    trigrams = TRIGRAMS[script]
    for name, header_line, lines in parse_blocks(parsed, TOPICS[script]):
        index = TOPICS[script].index(name)
        if index == 0:
            required = [GENERAL[script]] + trigrams  # 天时: read from every trigram
        elif index <= 17:
            required = [GENERAL[script]] + RELATIONS[script]
        else:
            required = trigrams  # 生体, 克体
        notes_allowed = index <= 17
        seen = 0
        for number, label, value in lines:
            if seen < len(required):
                if label != required[seen]:
                    parsed.fault(number, f"expected {required[seen]} in [{name}], found \"{label}\"")
                    break
                seen += 1
            elif not (notes_allowed and label == NOTE[script]):
                what = f"only {NOTE[script]} lines" if notes_allowed else "nothing"
                parsed.fault(number, f"\"{label}\" after the last required line of [{name}]; {what} may follow")
                break
            if not check_value_text(parsed, number, label, value):
                continue
            if not value.endswith("。"):
                parsed.fault(number, f"the text of {label} does not end with 。")
                continue
            parsed.entries.append(Entry(name, label, [value], number))
        else:
            if seen < len(required):
                parsed.fault(header_line, f"[{name}] lacks {required[seen]}")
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
            if ord(ch) < 0x80:
                parsed.fault(entry.line, f"ASCII character {ch!r} in {entry.label}")
                continue
            forms = variants[field].get(ch)
            if not forms or ch in forms:
                continue
            if script == "hans":
                listed = any(f"{ch} ({form})" in parsed.comments for form in forms)
                if listed and all(ord(form) not in BASIC_BLOCK for form in forms):
                    kept.add(ch)
                    continue
                parsed.fault(entry.line, f"{ch} (U+{ord(ch):04X}) in {entry.label} is a traditional form; "
                                         f"simplified: {' '.join(sorted(forms))}")
            else:
                parsed.fault(entry.line, f"{ch} (U+{ord(ch):04X}) in {entry.label} is a simplified form; "
                                         f"traditional: {' '.join(sorted(forms))}")
    if script == "hant":
        never = set(re.findall(r"never ([\u3400-\u9fff])", parsed.comments))
        for entry in parsed.entries:
            for ch in sorted(never & set("".join(entry.values))):
                parsed.fault(entry.line, f"{ch} in {entry.label}: the comments say this text never has it")
    return kept


def related(simplified, traditional, variants):
    return (simplified == traditional
            or traditional in variants["kTraditionalVariant"].get(simplified, ())
            or simplified in variants["kSimplifiedVariant"].get(traditional, ()))


def check_pair(hans, hant, script_labels, variants):
    """Same structure entry by entry, and values that correspond character for character. Returns the
    unrelated pairs accepted because the traditional master lists them."""
    pairs = set()
    faults = hant.faults
    if len(hans.entries) != len(hant.entries):
        faults.append(f"{hant.path}:0: {len(hant.entries)} entries, {hans.path} has {len(hans.entries)}")
    for s, t in zip(hans.entries, hant.entries):
        where = f"{hant.path}:{t.line}"
        if script_labels(s.block) != t.block or script_labels(s.label) != t.label:
            faults.append(f"{where}: [{t.block}] {t.label} stands where {hans.path}:{s.line} has "
                          f"[{s.block}] {s.label}")
            return pairs
        if len(s.values) != len(t.values):
            faults.append(f"{where}: {t.label} has {len(t.values)} items, {hans.path}:{s.line} has {len(s.values)}")
            continue
        for k, (a, b) in enumerate(zip(s.values, t.values), start=1):
            if len(a) != len(b):
                faults.append(f"{where}: item {k} of {t.label}, {b}, has not as many characters as {a}")
                continue
            for x, y in zip(a, b):
                if related(x, y, variants):
                    continue
                if f"{y} ({x})" in hant.comments:
                    pairs.add(f"{y} ({x})")
                    continue
                faults.append(f"{where}: item {k} of {t.label}: {y} does not stand for {x} "
                              f"(neither the same character nor one of its Unihan variants)")
    return pairs


def label_translation(script_tables):
    """A function from a simplified label (block name or line label) to the traditional one."""
    table = {}
    for hans, hant in script_tables:
        table.update(zip(hans, hant))
    return lambda label: table.get(label, label)


def check_duanfa(images):
    faults = []
    items = {}
    for entry in images.entries:
        for item in entry.values:
            items.setdefault(item, set()).add(entry.block)
    for item, trigram in DUANFA_ITEMS:
        if trigram not in items.get(item, ()):
            faults.append(f"{images.path}:0: the 端法 item {item} is not an item of {trigram}")
    return faults


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode")
    parser.add_argument("reading_dir", nargs="?", default=os.path.join(here, os.pardir, "reading"))
    args = parser.parse_args()

    variants = unihan_variants(args.unihan_dir)
    translate = label_translation([
        (TRIGRAMS["hans"], TRIGRAMS["hant"]),
        (IMAGE_LABELS["hans"], IMAGE_LABELS["hant"]),
        (TOPICS["hans"], TOPICS["hant"]),
        (RELATIONS["hans"], RELATIONS["hant"]),
        ([GENERAL["hans"], NOTE["hans"]], [GENERAL["hant"], NOTE["hant"]]),
    ])

    faults = []
    summaries = []
    for stem, parse in (("images", parse_images), ("topics", parse_topics)):
        hans = parse(os.path.join(args.reading_dir, stem + ".txt"), "hans")
        hant = parse(os.path.join(args.reading_dir, stem + "-hant.txt"), "hant")
        kept = check_script(hans, "hans", variants)
        check_script(hant, "hant", variants)
        pairs = set()
        if not hans.faults and not hant.faults:
            pairs = check_pair(hans, hant, translate, variants)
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
