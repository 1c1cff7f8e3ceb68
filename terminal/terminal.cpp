// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Escaping and cutting what the command-line programs quote.
#include "terminal/terminal.h"

namespace terminal {

bool isUnsafe(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F
        || (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Every unsafe code point lies in the Basic Multilingual Plane: surrogates pass as they are.
        if (isUnsafe(c.unicode()))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QString cut(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    int keep = qMax(maxChars, 0);
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QStringLiteral("…");
}

QString quote(const QString &text, int maxChars)
{
    // The escaped text is at least as long as the raw one, so one unit more than shown is enough to know
    // that it was cut.
    return cut(escaped(text.left(qMax(maxChars, 0) + 1)), maxChars);
}

QString line(const QString &text)
{
    return quote(text, kLineChars);
}

} // namespace terminal
