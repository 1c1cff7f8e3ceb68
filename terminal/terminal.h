// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule by which zorvin-cast, zorvin-records and zorvin-mcp show, in a message, a text they did
// not write (an argument, a value from a file, a text from SQLite or from Qt's option parser): nothing
// in it may steer the terminal, reorder the line or break it, and its size is bounded (no widgets).
#pragma once

#include <QString>

namespace terminal {

// Characters of a value or an argument quoted inside a message (UTF-16 units, "…" added when cut).
inline constexpr int kQuotedChars = 40;
// Characters of a whole message line, texts from elsewhere included.
inline constexpr int kLineChars = 1000;

// True for a code point a terminal could act on or that reorders or breaks a line: the C0 controls
// (U+0000–U+001F, newline and ESC among them), DEL and the C1 controls (U+007F–U+009F), the
// bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A–U+202E, U+2066–U+2069) and the
// line and paragraph separators U+2028 and U+2029.
bool isUnsafe(char32_t cp);

// text with every unsafe code point written as \uXXXX in lower-case hex (\u001b, \u000a, \u202e);
// everything else, backslashes included, as it is.
QString escaped(const QString &text);

// text cut after maxChars UTF-16 units, never inside a surrogate pair, with "…" added when cut.
QString cut(const QString &text, int maxChars);

// A value as a message quotes it: escaped, and cut after maxChars characters of the escaped text. Costs
// no more than the part shown, whatever the size of text.
QString quote(const QString &text, int maxChars = kQuotedChars);

// A whole message line as it is printed: escaped and cut after kLineChars characters. Escaping what is
// already escaped changes nothing, so a line built from quote()d values may go through it again.
QString line(const QString &text);

} // namespace terminal
