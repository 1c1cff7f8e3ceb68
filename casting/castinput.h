// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading what a user typed into a casting's input: a moment, the machine's clock, and the lists of
// strokes and tones. The casting window and the command line share them, so both take the same text.
#pragma once

#include "casting/casting.h"

#include <QString>
#include <QVector>

namespace casting {

// Whether a moment must be a real one.
enum class MomentRule {
    AsTyped, // as the main window's fields take it: a 29 February of any year, a month 13 (the engine decides)
    Real,    // a real date and time of day
};

// A moment "YYYY-MM-DD HH:MM[:SS]" (also with "T" for the space) written into the date fields of `in`
// as the main window's form holds them: the year as typed, month and day without leading zeros, hour,
// minute and second as the boxes' indexes. The year has four digits and does not begin with 0, the
// day one or two digits, the time lies within 00:00:00 and 23:59:59. False, with *error in the
// command line's words and `in` untouched, for anything else.
bool readMoment(const QString &text, Input *in, MomentRule rule, QString *error);

// Writes the machine's clock, read as Beijing time, into the date fields of `in` (the window's
// "当前时间").
void readClock(Input *in);

// A list of items separated by "," "，" or "、", each read (trimmed) by `read`, which returns -1 for an
// item that does not read. An empty or blank text is the empty list. False when an item does not read.
bool readList(const QString &text, QVector<int> *values, int (*read)(const QString &item));

// One stroke count as a list gives it: a whole number of 1 or more, or "-" to look it up (0); -1 otherwise.
int strokesItem(const QString &item);

// The strokes of a casting from words: one stroke count per character (strokesItem); false for a bad list.
bool readStrokes(const QString &text, QVector<int> *strokes);
// The tones of a casting from words: one tone per character (toneFromText); false for a bad list.
bool readTones(const QString &text, QVector<int> *tones);
// The left and right parts of one character: two stroke counts of 1 or more, or nothing (both 0).
// False for anything else.
bool readSplit(const QString &text, int *left, int *right);

} // namespace casting
