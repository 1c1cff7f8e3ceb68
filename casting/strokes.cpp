// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Stroke-count lookups: a linear search through the generated groups of strokes_table.cpp, and the
// traditional counts of strokes_hant_table.cpp by code point.
#include "casting/strokes.h"

const QStringList &strokeGroups()
{
    // Built on first use and kept; the table is constant for the life of the program.
    static const QStringList groups = [] {
        QStringList list;
        list.reserve(StrokeGroupCount);
        for (const char16_t *group : strokeGroupData)
            list.append(QString::fromUtf16(group));
        return list;
    }();
    return groups;
}

int strokeCount(const QString &ch)
{
    const QStringList &groups = strokeGroups();
    for (int count = 0; count < groups.size(); ++count) {
        if (groups.at(count).contains(ch, Qt::CaseSensitive))
            return count;
    }
    return StrokeGroupCount;
}

int hantStrokeCount(char32_t cp)
{
    const char symbol = ideographSymbol(hantStrokeRuns, cp);
    if (symbol >= '1' && symbol <= '9')
        return symbol - '0';
    if (symbol >= 'A' && symbol <= 'Z')
        return symbol - 'A' + 10;
    if (symbol >= 'a' && symbol <= 'z')
        return symbol - 'a' + 36;
    return 0;
}
