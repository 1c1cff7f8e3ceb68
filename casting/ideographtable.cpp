// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lookup in the generated per-ideograph tables.
#include "casting/ideographtable.h"

char ideographSymbol(const IdeographRun (&runs)[ideographRunCount], char32_t cp)
{
    for (const IdeographRun &run : runs) {
        if (cp >= run.first && cp <= run.last)
            return run.symbols[cp - run.first];
    }
    return 0;
}
