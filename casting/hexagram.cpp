// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigram line patterns, the table of 64 hexagram names and the derivations 互 变 错 综.
#include "casting/hexagram.h"

#include <QCoreApplication>

namespace hexagram {

namespace {

// Line values of the eight trigrams in Earlier-Heaven order, top line first.
struct TrigramPattern
{
    bool top, middle, bottom;
};
constexpr TrigramPattern kTrigrams[8] = {
    //  top    middle  bottom
    {true, true, true},    // 1 乾
    {false, true, true},   // 2 兑
    {true, false, true},   // 3 离
    {false, false, true},  // 4 震
    {true, true, false},   // 5 巽
    {false, true, false},  // 6 坎
    {true, false, false},  // 7 艮
    {false, false, false}, // 8 坤
};

// Hexagram names; rows are the upper trigram, columns the lower trigram, both in trigram-number order
// (1 乾 2 兑 3 离 4 震 5 巽 6 坎 7 艮 8 坤). Translated in the context "casting".
const char *const kNames[8][8] = {
    { // 1 乾
        QT_TRANSLATE_NOOP("casting", "乾为天"), QT_TRANSLATE_NOOP("casting", "天泽履"),
        QT_TRANSLATE_NOOP("casting", "天火同人"), QT_TRANSLATE_NOOP("casting", "天雷无妄"),
        QT_TRANSLATE_NOOP("casting", "天风姤"), QT_TRANSLATE_NOOP("casting", "天水讼"),
        QT_TRANSLATE_NOOP("casting", "天山遁"), QT_TRANSLATE_NOOP("casting", "天地否"),
    },
    { // 2 兑
        QT_TRANSLATE_NOOP("casting", "泽天夬"), QT_TRANSLATE_NOOP("casting", "兑为泽"),
        QT_TRANSLATE_NOOP("casting", "泽火革"), QT_TRANSLATE_NOOP("casting", "泽雷随"),
        QT_TRANSLATE_NOOP("casting", "泽风大过"), QT_TRANSLATE_NOOP("casting", "泽水困"),
        QT_TRANSLATE_NOOP("casting", "泽山咸"), QT_TRANSLATE_NOOP("casting", "泽地萃"),
    },
    { // 3 离
        QT_TRANSLATE_NOOP("casting", "火天大有"), QT_TRANSLATE_NOOP("casting", "火泽睽"),
        QT_TRANSLATE_NOOP("casting", "离为火"), QT_TRANSLATE_NOOP("casting", "火雷噬嗑"),
        QT_TRANSLATE_NOOP("casting", "火风鼎"), QT_TRANSLATE_NOOP("casting", "火水未济"),
        QT_TRANSLATE_NOOP("casting", "火山旅"), QT_TRANSLATE_NOOP("casting", "火地晋"),
    },
    { // 4 震
        QT_TRANSLATE_NOOP("casting", "雷天大壮"), QT_TRANSLATE_NOOP("casting", "雷泽归妹"),
        QT_TRANSLATE_NOOP("casting", "雷火丰"), QT_TRANSLATE_NOOP("casting", "震为雷"),
        QT_TRANSLATE_NOOP("casting", "雷风恒"), QT_TRANSLATE_NOOP("casting", "雷水解"),
        QT_TRANSLATE_NOOP("casting", "雷山小过"), QT_TRANSLATE_NOOP("casting", "雷地豫"),
    },
    { // 5 巽
        QT_TRANSLATE_NOOP("casting", "风天小畜"), QT_TRANSLATE_NOOP("casting", "风泽中孚"),
        QT_TRANSLATE_NOOP("casting", "风火家人"), QT_TRANSLATE_NOOP("casting", "风雷益"),
        QT_TRANSLATE_NOOP("casting", "巽为风"), QT_TRANSLATE_NOOP("casting", "风水涣"),
        QT_TRANSLATE_NOOP("casting", "风山渐"), QT_TRANSLATE_NOOP("casting", "风地观"),
    },
    { // 6 坎
        QT_TRANSLATE_NOOP("casting", "水天需"), QT_TRANSLATE_NOOP("casting", "水泽节"),
        QT_TRANSLATE_NOOP("casting", "水火既济"), QT_TRANSLATE_NOOP("casting", "水雷屯"),
        QT_TRANSLATE_NOOP("casting", "水封井"), QT_TRANSLATE_NOOP("casting", "坎为水"),
        QT_TRANSLATE_NOOP("casting", "水山蹇"), QT_TRANSLATE_NOOP("casting", "水地比"),
    },
    { // 7 艮
        QT_TRANSLATE_NOOP("casting", "山天大畜"), QT_TRANSLATE_NOOP("casting", "山泽损"),
        QT_TRANSLATE_NOOP("casting", "山火贲"), QT_TRANSLATE_NOOP("casting", "山雷颐"),
        QT_TRANSLATE_NOOP("casting", "山风蛊"), QT_TRANSLATE_NOOP("casting", "山水蒙"),
        QT_TRANSLATE_NOOP("casting", "艮为山"), QT_TRANSLATE_NOOP("casting", "山地剥"),
    },
    { // 8 坤
        QT_TRANSLATE_NOOP("casting", "地天泰"), QT_TRANSLATE_NOOP("casting", "地泽临"),
        QT_TRANSLATE_NOOP("casting", "地火明夷"), QT_TRANSLATE_NOOP("casting", "地雷复"),
        QT_TRANSLATE_NOOP("casting", "地风升"), QT_TRANSLATE_NOOP("casting", "地水师"),
        QT_TRANSLATE_NOOP("casting", "地山谦"), QT_TRANSLATE_NOOP("casting", "坤为地"),
    },
};

// The trigram names in number order: simplified (translated in the context "casting") and traditional.
const char *const kTrigramNames[8][2] = {
    {QT_TRANSLATE_NOOP("casting", "乾"), "乾"}, {QT_TRANSLATE_NOOP("casting", "兑"), "兌"},
    {QT_TRANSLATE_NOOP("casting", "离"), "離"}, {QT_TRANSLATE_NOOP("casting", "震"), "震"},
    {QT_TRANSLATE_NOOP("casting", "巽"), "巽"}, {QT_TRANSLATE_NOOP("casting", "坎"), "坎"},
    {QT_TRANSLATE_NOOP("casting", "艮"), "艮"}, {QT_TRANSLATE_NOOP("casting", "坤"), "坤"},
};

// 本 互 变 错 综, in the order of Figure.
const char *const kFigureWords[5] = {
    QT_TRANSLATE_NOOP("casting", "本"), QT_TRANSLATE_NOOP("casting", "互"), QT_TRANSLATE_NOOP("casting", "变"),
    QT_TRANSLATE_NOOP("casting", "错"), QT_TRANSLATE_NOOP("casting", "综"),
};

QString translated(const char *text)
{
    return QCoreApplication::translate("casting", text);
}

} // namespace

bool trigramLines(int n, bool &top, bool &middle, bool &bottom)
{
    if (!isTrigramNumber(n))
        return false;
    const TrigramPattern &p = kTrigrams[n - 1];
    top = p.top;
    middle = p.middle;
    bottom = p.bottom;
    return true;
}

int trigramNumber(bool top, bool middle, bool bottom)
{
    for (int n = 1; n <= 8; ++n) {
        const TrigramPattern &p = kTrigrams[n - 1];
        if (p.top == top && p.middle == middle && p.bottom == bottom)
            return n;
    }
    return 1; // unreachable: the eight patterns cover every combination
}

QString name(int upper, int lower)
{
    if (!isTrigramNumber(upper) || !isTrigramNumber(lower))
        return QString();
    return translated(kNames[upper - 1][lower - 1]);
}

QString name(const Lines &lines)
{
    return name(upperTrigram(lines), lowerTrigram(lines));
}

int upperTrigram(const Lines &lines)
{
    return trigramNumber(lines[5], lines[4], lines[3]);
}

int lowerTrigram(const Lines &lines)
{
    return trigramNumber(lines[2], lines[1], lines[0]);
}

QString lineLabel(int line, bool yang)
{
    if (!isLineNumber(line))
        return QString();
    // Made once: labels are asked for with every reading and every line of the texts.
    static const std::array<std::array<QString, 6>, 2> labels = [] {
        std::array<std::array<QString, 6>, 2> made;
        for (int y = 0; y < 2; ++y) {
            const QChar kind = y ? QChar(0x4E5D) : QChar(0x516D); // 九 六
            made[y][0] = QStringLiteral("初") + kind;
            for (int l = 2; l <= 5; ++l)
                made[y][l - 1] = kind + QString(QStringLiteral("二三四五").at(l - 2));
            made[y][5] = QStringLiteral("上") + kind;
        }
        return made;
    }();
    return labels[yang ? 1 : 0][line - 1];
}

QString lineLabel(const Lines &lines, int line)
{
    return isLineNumber(line) ? lineLabel(line, lines[line - 1]) : QString();
}

QString trigramName(int n)
{
    if (!isTrigramNumber(n))
        return QString();
    return translated(kTrigramNames[n - 1][0]);
}

const char *trigramNameIn(int n, bool traditional)
{
    return isTrigramNumber(n) ? kTrigramNames[n - 1][traditional ? 1 : 0] : nullptr;
}

QString trigramWithSymbol(int n)
{
    if (!isTrigramNumber(n))
        return QString();
    // U+2630 … U+2637 run in the same Earlier-Heaven order as the trigram numbers.
    return trigramName(n) + QChar(0x2630 + n - 1);
}

Lines primaryLines(int upper, int lower)
{
    Lines l{true, true, true, true, true, true};
    trigramLines(upper, l[5], l[4], l[3]);
    trigramLines(lower, l[2], l[1], l[0]);
    return l;
}

Lines nuclear(const Lines &p)
{
    return {p[1], p[2], p[3], p[2], p[3], p[4]};
}

Lines changed(const Lines &p, int moving)
{
    Lines l = p;
    if (isLineNumber(moving))
        l[moving - 1] = !l[moving - 1];
    return l;
}

Lines opposite(const Lines &p)
{
    Lines l;
    for (int k = 0; k < 6; ++k)
        l[k] = !p[k];
    return l;
}

Lines reversed(const Lines &p)
{
    Lines l;
    for (int k = 0; k < 6; ++k)
        l[k] = p[5 - k];
    return l;
}

const Lines &linesOf(const Derived &d, Figure figure)
{
    switch (figure) {
    case Figure::Primary: return d.primary;
    case Figure::Nuclear: return d.nuclear;
    case Figure::Changed: return d.changed;
    case Figure::Opposite: return d.opposite;
    case Figure::Reversed: return d.reversed;
    }
    return d.primary;
}

QString figureWord(Figure figure)
{
    return translated(kFigureWords[int(figure)]);
}

Derived derive(int upper, int lower, int moving)
{
    const Lines p = primaryLines(upper, lower);
    return {p, nuclear(p), changed(p, moving), opposite(p), reversed(p)};
}

} // namespace hexagram
