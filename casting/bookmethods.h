// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The book's ways of casting from what happens (counts, sounds, an object and its direction, lengths, a
// given lunar date, words by the book, direct entry): their names as a user writes them, and the casting
// itself (no widgets).
#pragma once

#include "casting/casting.h"
#include "casting/methods.h"

#include <QString>

class CalendarLibrary;

namespace casting {

// Trigram 1–8 of a name (乾 兑 离 震 巽 坎 艮 坤, also 兌 離) or of a number "1"–"8"; 0 for anything else.
int trigramFromText(const QString &text);
// The trigram of a direction in the arrangement of the later heaven (后天): 北 坎 6, 东北 艮 7, 东 震 4,
// 东南 巽 5, 南 离 3, 西南 坤 8, 西 兑 2, 西北 乾 1 (also 東 東北 東南); a trigram as trigramFromText
// reads it stands for its own direction. 0 for anything else.
int directionFromText(const QString &text);
// The direction of trigram 1–8 (北 … 西北) in the language in force; empty otherwise.
QString directionName(int trigram);
// Branch 1–12 of a name (子 … 亥) or of a number "1"–"12"; 0 for anything else.
int branchFromText(const QString &text);
// A tone as the user gives it: 平 上 去 入 or "1"–"4"; "0" or "-" ask for the tone to be looked up (0).
// -1 for anything else.
int toneFromText(const QString &text);
// The branch 1 (子) … 12 (亥) of a clock hour 0–23: 23:00–00:59 子, 01:00–02:59 丑 …
int clockBranch(int hour);

// Casts by one of the book's methods (isBookMethod): checks the input, takes the hour (the hour branch
// given alone, else the moment's hour pillar when the calendar gives one, else the moment's clock time),
// forms and reduces the raw numbers and derives the five hexagrams. A moment goes through the
// lunar-time step from `carried`, so the reading has its calendar; an hour branch alone and a lunar date
// have none.
Casting castByTheBook(const Input &input, CalendarLibrary &library, const LunarTime &carried = LunarTime());

// How words by the book count (Input::words, strokes, tones, splitLeft and splitRight); the text's white
// space left out. On a refusal returns false with *why and *position set (position -1 when no one
// character is meant), and *count holds the characters counted so far.
bool countWords(const Input &input, WordsCount *count, RawNumbers *raw, Refusal *why, int *position);

} // namespace casting
