#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates casting/strokes_table.cpp, the stroke-count groups of simplified Chinese characters.

Usage: python3 tools/gen_strokes.py [--unihan-dir DIR] [--output FILE]

The repertoire is GB 2312 rows 16-87 (the 6,763 hanzi), decoded by iconv, less the 39
characters of ABSENT, plus 弢.  Each character goes into the group of its mainland simplified
stroke count: the first value of Unihan's kTotalStrokes.  The casting table keeps some fixed
points that do not come from Unihan, and they win over it:

  * group 0 holds only the placeholder ⚪, so that group index and stroke count coincide;
  * the groups of WHOLE_GROUPS are taken exactly as listed;
  * groups 1-10 begin with the numeral of their index, which counts as that index
    (八 and 十 count 8 and 10 although written with two strokes);
  * the groups of LEADING begin with the characters listed there, in that order;
  * the characters of DOUBLED stand in two groups (a lookup finds the lower one);
  * 弢, outside GB 2312, stands in group 10.

A character whose Unihan count names a group that WHOLE_GROUPS gives without it needs an entry in
SPECIAL_PLACEMENTS, whose group must be supported by a second field of the same data: the second
kTotalStrokes value, or the radical-stroke count of kRSUnicode (strokes of the radical's own
ideograph, from CJKRadicals.txt, plus the residual strokes).  The generator refuses to write a
table if any character is left without a group, if a placement lacks that support, or if the
result misses a fixed point, so a new Unicode version cannot silently change the table.

Inside a group the fixed leading characters come first, then the others in code-point order.
The output is deterministic: no timestamps, iconv runs with LC_ALL=C.
"""

import argparse
import os
import subprocess
import sys

import unihan

GROUP_COUNT = 27          # groups 0-26; also the count of a character in none of them
PLACEHOLDER = "\u26aa"    # ⚪, the only member of group 0

# The fixed points below (ABSENT, ADDED, WHOLE_GROUPS, LEADING, NUMERALS, DOUBLED) are written out again in
# tests/engines/tst_strokes.cpp on purpose: that test holds the built table to them independently of this generator, so a
# change to one of them is made in both places.

# Characters of GB 2312 that the table leaves out; they count GROUP_COUNT.
ABSENT = "卜恰稀铡丨丿丶匚刂亠冫冖讠卩阝廴艹扌彳彡犭夂饣忄丬氵宀辶彐屮纟灬礻铢铪铩稂疒衤"

# Characters added to the repertoire, with their group.
ADDED = {"弢": 10}

# Groups whose members are fixed exactly; the order is kept.  26 members of groups 20-24 (麴 黢 黼 鼗,
# 鳟 黥 黧 黩 黪 鼍 鼯, 鳢 麝 黯 鼙, 霾 饔 饕 髑 鬻 鹳, 鬟 鼷 鼹 齄 蠲) have a Unihan count one lower, and
# 爨 has 30; their place here is kept.
WHOLE_GROUPS = {
    0: PLACEHOLDER,
    1: "一乙",
    2: "二丁乃乜了人亻儿入冂几凵刀刁力勹匕厂厶又",
    3: "三万丈上下丌个丫丸久乇么义乞也习乡亍于亏亡亿兀凡刃勺千卫叉口囗土士夕大女子孑孓寸小尢尸山"
       "巛川工己已巳巾干幺广廾弋弓才门飞马",
    20: "麴黢黼鼗嚷嚼壤孀巍攘曦瀵瀹灌獾瓒矍籍糯纂耀蘖蘩蠕蠛譬躁躅酆醴醵镳霰颥馨骧鬓魔鳜鳝鳞",
    21: "鳟黥黧黩黪鼍鼯夔曩灏爝癫礴禳羼蠡蠢赣躏醺鐾露霸霹颦髓",
    22: "鳢麝黯鼙囊懿氍瓤穰耱蘸蘼躐躔镶",
    23: "霾饔饕髑鬻鹳麟攥攫癯罐趱躜颧",
    24: "鬟鼷鼹齄灞矗蠲蠹衢襻躞鑫",
    25: "鬣馕囔戆攮纛",
    26: "蠼爨",
}

# The first characters of the other groups, in order.  The numerals lead groups 4-10.  Some of these
# have another Unihan count and are placed here as given: 四 (5), 与 (3), 五 六 (4), 七 八 九 十 (2),
# 鸶 龀 (10), 龅 龆 (13), 龇 龈 (14), 齑 龉 龊 (15), 鼽 (16), 龌 龠 黝 (17), 黟 黠 鼬 (18).
LEADING = {
    4: "四不与丐丑专中丰丹为",
    5: "五且丕世丘丙业丛东丝",
    6: "六丞丢乒乓乔乩买争亘",
    7: "七两严串丽乱亨亩伯估",
    8: "八丧乖乳事些亟享京佩",
    9: "九临举亭亮亲侮侯侵便",
    10: "十乘亳俯俱俳俸俺俾倌",
    11: "龛鸶龀乾偃假偈偎偏偕",
    12: "亵傅傈傍傣傥傧储傩傲",
    13: "催傺傻像剽剿勤叠嗄嗅",
    14: "龅龆僖僚僦僧僬僭僮僳",
    15: "龇龈僵僻儇儋凛劈劐勰",
    16: "齑龉龊儒冀凝劓嘴噤器",
    17: "鼽儡嚅嚎嚏嚓壑壕嬲嬷",
    18: "龌龠冁嚣彝懵戳曛曜檫",
    19: "黝黟黠鼬嚯孽巅攀攉攒",
}

NUMERALS = "一二三四五六七八九十"  # numeral i + 1 leads group i + 1

# Characters standing in two groups; Unihan's count must be one of the two.
DOUBLED = {"争": (6, 11), "宵": (10, 12), "稔": (11, 13)}

# Characters whose Unihan count (first kTotalStrokes value) names a group given whole without
# them.  Each goes to the group that another field of the same data supports; the field is named
# so that the generator can check it.
#   character: (group, field, reason)
SPECIAL_PLACEMENTS = {
    "及": (4, "kRSUnicode", "kTotalStrokes 3; kRSUnicode 29.2 = radical 又 (2) + 2 = 4"),
    "之": (4, "kRSUnicode", "kTotalStrokes 3; kRSUnicode 4.3 = radical 丿 (1) + 3 = 4"),
    "璺": (19, "kRSUnicode", "kTotalStrokes 20; kRSUnicode 96.14 = radical 玉 (5) + 14 = 19"),
}

CHARS_PER_LINE = 40       # characters per string-literal line of the output


def fail(message):
    unihan.fail("gen_strokes", message)


def gb2312_hanzi():
    """Returns the hanzi of GB 2312 rows 16-87 in code order, decoded by iconv."""
    cells = b"".join(bytes([0xA0 + row, 0xA0 + cell]) + b"\n"
                     for row in range(16, 88) for cell in range(1, 95))
    env = dict(os.environ, LC_ALL="C")
    # -c drops the five unassigned cells at the end of row 55 and leaves their lines empty.
    result = subprocess.run(["iconv", "-c", "-f", "GB2312", "-t", "UTF-8"], input=cells,
                            stdout=subprocess.PIPE, env=env, check=False)
    if result.returncode != 0:
        fail("iconv could not decode GB 2312")
    hanzi = [line for line in result.stdout.decode("utf-8").split("\n") if line]
    if len(hanzi) != 6763 or len(set(hanzi)) != 6763 or any(len(h) != 1 for h in hanzi):
        fail("GB 2312 rows 16-87 should decode to 6763 distinct characters, got %d" % len(hanzi))
    return hanzi


def read_unihan(unihan_dir):
    """Returns (Unicode version, kTotalStrokes, kRSUnicode), the fields keyed by character."""
    version, fields = unihan.read_fields("gen_strokes", unihan_dir, "Unihan_IRGSources.txt.bz2",
                                         ["kTotalStrokes", "kRSUnicode"])
    total = {ch: [int(v) for v in value.split()] for ch, value in fields["kTotalStrokes"].items()}
    radical_strokes = {ch: value.split() for ch, value in fields["kRSUnicode"].items()}
    return version, total, radical_strokes


def read_radicals(unihan_dir):
    """Returns the ideograph of each radical number of kRSUnicode ("96", "196'")."""
    radicals = {}
    with open(os.path.join(unihan_dir, "CJKRadicals.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            number, _, ideograph = (part.strip() for part in line.split(";"))
            radicals[number] = chr(int(ideograph, 16))
    return radicals


def supported_counts(ch, field, total, radical_strokes, radicals):
    """The stroke counts that the named field of Unihan gives for ch."""
    if field == "kTotalStrokes":
        return set(total.get(ch, [])[1:])
    counts = set()
    for entry in radical_strokes.get(ch, []):
        number, residual = entry.split(".")
        counts.add(total[radicals[number]][0] + int(residual))
    return counts


def build_groups(unihan_dir):
    version, total, radical_strokes = read_unihan(unihan_dir)
    radicals = read_radicals(unihan_dir)
    hanzi = gb2312_hanzi()

    missing = [c for c in ABSENT if c not in hanzi]
    if len(ABSENT) != 39 or missing:
        fail("absent characters not in GB 2312: " + "".join(missing))
    repertoire = [c for c in hanzi if c not in ABSENT] + sorted(ADDED)

    # Fixed placements first; the lead list keeps the order a group must begin with.
    lead = {g: list(s) for g, s in list(WHOLE_GROUPS.items()) + list(LEADING.items())}
    for i, numeral in enumerate(NUMERALS, start=1):
        if lead[i][0] != numeral:
            fail("group %d must begin with %s" % (i, numeral))
    placed = {}
    for g, members in lead.items():
        for c in members:
            if c in placed:
                fail("%s is fixed in two groups" % c)
            placed[c] = g
    for c, g in ADDED.items():
        placed.setdefault(c, g)
    for c, (group, field, _) in SPECIAL_PLACEMENTS.items():
        if group not in supported_counts(c, field, total, radical_strokes, radicals):
            fail("%s: %s does not support group %d" % (c, field, group))
        placed[c] = group

    rest = {g: [] for g in range(GROUP_COUNT)}
    for c in repertoire:
        if c in placed:
            if c not in DOUBLED and c not in lead.get(placed[c], []):
                rest[placed[c]].append(c)
            continue
        if c not in total:
            fail("%s (U+%04X) has no kTotalStrokes" % (c, ord(c)))
        g = total[c][0]
        if g in WHOLE_GROUPS or not 0 < g < GROUP_COUNT:
            fail("%s (U+%04X, kTotalStrokes %s) needs a special placement" % (c, ord(c), total[c]))
        placed[c] = g
        if c not in DOUBLED:
            rest[g].append(c)
    for c, pair in DOUBLED.items():
        if total[c][0] not in pair:
            fail("%s: kTotalStrokes %s is neither of %s" % (c, total[c], pair))
        for g in pair:
            if c not in lead.get(g, []):
                rest[g].append(c)

    unknown = set(placed) - set(repertoire) - {PLACEHOLDER}
    if unknown:
        fail("fixed characters outside the repertoire: " + "".join(sorted(unknown)))
    for g in WHOLE_GROUPS:
        if rest[g]:
            fail("group %d is fixed whole but would get %s" % (g, "".join(rest[g])))

    groups = [lead.get(g, []) + sorted(rest[g]) for g in range(GROUP_COUNT)]
    distinct = {c for group in groups for c in group} - {PLACEHOLDER}
    if distinct != set(repertoire):
        fail("the groups do not hold the repertoire exactly")
    return version, ["".join(group) for group in groups]


def render(version, groups):
    entries = sum(len(group) for group in groups)
    out = [
        "// Code generated by tools/gen_strokes.py from Unihan %s. DO NOT EDIT." % version,
        "// Stroke-count groups of the simplified hanzi of GB 2312 (decoded by iconv) for strokeCount.",
        "",
        '#include "casting/strokes.h"',
        "",
        "// One string per stroke count: the characters of the group one after another.",
        "const char16_t *const strokeGroupData[StrokeGroupCount] = {",
    ]
    for g, group in enumerate(groups):
        out.append("    // %d stroke%s, %d entr%s" % (g, "" if g == 1 else "s", len(group),
                                              "y" if len(group) == 1 else "ies"))
        lines = [group[i:i + CHARS_PER_LINE] for i in range(0, len(group), CHARS_PER_LINE)]
        for line in lines[:-1]:
            out.append('    u"%s"' % line)
        out.append('    u"%s",' % lines[-1])
    out.append("};")
    return "\n".join(out) + "\n", entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--unihan-dir", default="/usr/share/unicode",
                        help="directory of Unihan_*.txt.bz2 and CJKRadicals.txt")
    parser.add_argument("--output", help="file to write (default: standard output)")
    args = parser.parse_args()

    version, groups = build_groups(args.unihan_dir)
    text, entries = render(version, groups)
    unihan.write_output(text, args.output)
    sizes = " ".join("%d:%d" % (g, len(group)) for g, group in enumerate(groups))
    print("gen_strokes: %d entries, %d distinct characters besides the placeholder; sizes %s"
          % (entries, len({c for group in groups for c in group}) - 1, sizes), file=sys.stderr)


if __name__ == "__main__":
    main()
