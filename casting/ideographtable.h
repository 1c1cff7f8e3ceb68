// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tables of one ASCII symbol per ideograph, generated from the Unicode character database (the tones,
// the radicals' left parts): their layout and the lookup they share (no widgets).
#pragma once

// One range of code points and its symbols, one per code point from `first` to `last`.
struct IdeographRun
{
    char32_t first;
    char32_t last;
    const char *symbols; // last − first + 1 characters
};

// The ranges every table covers: Extension A (U+3400–U+4DBF) and the CJK Unified Ideographs
// (U+4E00–U+9FFF).
constexpr int ideographRunCount = 2;

// The symbol of code point cp in a table's runs; 0 for a code point outside them.
char ideographSymbol(const IdeographRun (&runs)[ideographRunCount], char32_t cp);
