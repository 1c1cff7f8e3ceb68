// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tone lookup over the generated table.
#include "casting/tones.h"

namespace casting {

Tone toneOf(char32_t cp)
{
    const char digit = ideographSymbol(toneRuns, cp);
    return digit >= '1' && digit <= '4' ? Tone(digit - '0') : Tone::Unknown;
}

const char *toneName(Tone tone)
{
    switch (tone) {
    case Tone::Unknown: break;
    case Tone::Level: return "平";
    case Tone::Rising: return "上";
    case Tone::Departing: return "去";
    case Tone::Entering: return "入";
    }
    return "";
}

} // namespace casting
