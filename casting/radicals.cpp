// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The radical lookup over the generated table.
#include "casting/radicals.h"

namespace casting {

int radicalLeftStrokes(char32_t cp)
{
    const char letter = ideographSymbol(radicalRuns, cp);
    return letter > 'a' && letter <= 'z' ? letter - 'a' : 0;
}

} // namespace casting
