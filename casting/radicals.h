// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The left part of a Chinese character looked up by its radical, for the casting from one character by
// the book (no widgets).
#pragma once

#include "casting/ideographtable.h"

namespace casting {

// The strokes of code point cp's radical as written in it, when the radical is one that stands on the
// left side (radicals_table.cpp, from Unihan's kRSUnicode and kTotalStrokes): 4 for 林 (木), 3 for 江
// (氵), 2 for 计 (讠). 0 when there is nothing to look up: a radical that stands elsewhere (想, 和), a
// character that is its radical alone, anything outside the CJK Unified Ideographs and Extension A.
// Unihan does not say where a radical stands, so a left-side radical on top (李, 今) still gives its
// strokes; the caller says that the split was looked up.
int radicalLeftStrokes(char32_t cp);

} // namespace casting

// The generated table (radicals_table.cpp): one letter per code point, "a" nothing, "b" … 1 … strokes.
extern const IdeographRun radicalRuns[ideographRunCount];
