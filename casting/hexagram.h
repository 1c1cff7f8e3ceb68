// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigrams and hexagrams: line patterns, the 64 names and the derived hexagrams (no widgets).
#pragma once

#include <QString>

#include <array>

namespace hexagram {

// Six line values of a figure; index 0 is line 1 (bottom), index 5 is line 6 (top).
// true is a solid (yang) line, false a broken (yin) line.
using Lines = std::array<bool, 6>;

// The five hexagrams shown for a casting.
struct Derived
{
    Lines primary;   // 本
    Lines nuclear;   // 互
    Lines changed;   // 变
    Lines opposite;  // 错
    Lines reversed;  // 综
};

// The five figures in the order every view shows them.
enum class Figure { Primary, Nuclear, Changed, Opposite, Reversed };
inline constexpr std::array<Figure, 5> figures = {Figure::Primary, Figure::Nuclear, Figure::Changed,
                                                  Figure::Opposite, Figure::Reversed};
// The lines of one of the five.
const Lines &linesOf(const Derived &derived, Figure figure);
// 本 互 变 错 综, in the language in force (as every name below).
QString figureWord(Figure figure);

// Trigram numbers run 1–8 (乾 … 坤), moving lines 1–6 (bottom to top).
constexpr bool isTrigramNumber(int n) { return n >= 1 && n <= 8; }
constexpr bool isLineNumber(int n) { return n >= 1 && n <= 6; }

// Line values of trigram n (1–8, Earlier-Heaven order 乾兑离震巽坎艮坤), top line first.
// Returns false and writes nothing when n lies outside 1–8.
bool trigramLines(int n, bool &top, bool &middle, bool &bottom);

// Trigram number 1–8 of three line values, top line first.
int trigramNumber(bool top, bool middle, bool bottom);

// Name of the hexagram with upper trigram `upper` and lower trigram `lower` (both 1–8): the program's
// name (乾为天 … 水封井 …), translated in the context "casting" when the language is traditional (天山遯,
// as the traditional 周易 master writes the hexagram).
QString name(int upper, int lower);

// Name of a six-line figure; never empty.
QString name(const Lines &lines);

// Trigram numbers 1–8 of a figure's upper (lines 4–6) and lower (lines 1–3) trigram.
int upperTrigram(const Lines &lines);
int lowerTrigram(const Lines &lines);

// The 周易's label of line 1–6 (bottom to top) when it is yang (九) or yin (六): 初九 九二 九三 九四 九五
// 上九, 初六 六二 … 上六; empty for any other line.
QString lineLabel(int line, bool yang);
// The label of line 1–6 of a figure; empty for any other line.
QString lineLabel(const Lines &lines, int line);

// Name of trigram 1–8 (乾 兑 离 震 巽 坎 艮 坤); empty otherwise.
QString trigramName(int n);
// The name of trigram 1–8 as the texts of a script write it, whatever the language in force: simplified
// (乾 兑 离 …) or traditional (乾 兌 離 …); nullptr for a number that is not 1–8.
const char *trigramNameIn(int n, bool traditional);
// The name followed by the trigram's symbol (乾☰ … 坤☷); empty for a number that is not 1–8.
QString trigramWithSymbol(int n);

// True when (upper, lower, moving) is a casting record that can be shown: 1–8, 1–8, 1–6.
constexpr bool isValidRecord(int upper, int lower, int moving)
{
    return isTrigramNumber(upper) && isTrigramNumber(lower) && isLineNumber(moving);
}

// The primary lines of upper and lower trigram (both 1–8).
Lines primaryLines(int upper, int lower);

// Nuclear hexagram: lines 2,3,4 as its lower and lines 3,4,5 as its upper trigram.
Lines nuclear(const Lines &primary);
// The primary with line `moving` (1–6) inverted; any other value changes nothing.
Lines changed(const Lines &primary, int moving);
// Every line inverted.
Lines opposite(const Lines &primary);
// The figure turned upside down.
Lines reversed(const Lines &primary);

// All five hexagrams of a record; the record must be valid (isValidRecord).
Derived derive(int upper, int lower, int moving);

} // namespace hexagram
