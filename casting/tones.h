// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The classical tone of a Chinese character (平 上 去 入), for the casting from words by the book
// (no widgets).
#pragma once

#include "casting/ideographtable.h"

namespace casting {

// The four tones of the classical language, numbered as the book counts them.
enum class Tone { Unknown = 0, Level = 1, Rising = 2, Departing = 3, Entering = 4 };

// The tone of code point cp from tones_table.cpp: 入 when its Cantonese reading ends in -p, -t or -k,
// else 平 for Mandarin tones 1 and 2, 上 for 3, 去 for 4. Tone::Unknown for a character the
// database gives no tone and for anything outside the CJK Unified Ideographs and Extension A.
Tone toneOf(char32_t cp);

// 平 上 去 入; empty for Tone::Unknown.
const char *toneName(Tone tone);

} // namespace casting

// The generated table (tones_table.cpp): one digit per code point, 0 unknown, 1–4 the tone.
extern const IdeographRun toneRuns[ideographRunCount];
