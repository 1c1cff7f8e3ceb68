// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stroke counts of Chinese characters, simplified and traditional, for casting from characters (no
// widgets).
#pragma once

#include "casting/ideographtable.h"

#include <QString>
#include <QStringList>

// Number of stroke groups (counts 0–26); also the count of a character that no group holds.
constexpr int StrokeGroupCount = 27;

// Returns the stroke count of ch, meant to be one UTF-16 code unit: the index of the first group
// whose string contains ch, searched from group 0 upwards (so a character standing in two groups
// gets the lower count). The placeholder "⚪" gives 0. Returns StrokeGroupCount (27) for anything
// no group holds: Latin letters, digits, punctuation, traditional forms, surrogate halves.
// Since the search is by substring, an empty string gives 0 and a longer string is looked up whole.
int strokeCount(const QString &ch);

// The groups as strokeCount searches them, built once from strokeGroupData; index = stroke count.
const QStringList &strokeGroups();

// The generated table (strokes_table.cpp): one string per group, the characters one after another.
extern const char16_t *const strokeGroupData[StrokeGroupCount];

// The stroke count of code point cp as traditional Chinese counts it (strokes_hant_table.cpp, Unihan's
// kTotalStrokes for zh-Hant): 24 for 觀, 10 for 財, 16 for 龍, and for a simplified form its own count
// (5 for 东). 0 for a code point without a count: anything outside the CJK Unified Ideographs and
// Extension A, and the few inside them that the database gives none.
int hantStrokeCount(char32_t cp);

// The generated table (strokes_hant_table.cpp): one symbol per code point, "0" none, then 1-9 A-Z a-z.
extern const IdeographRun hantStrokeRuns[ideographRunCount];
