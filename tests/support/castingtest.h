// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting engine's input for a method at a moment, written as the main window's fields hold it.
#pragma once

#include "casting/casting.h"

inline casting::Input inputAt(casting::Method method, const QString &year, const QString &month, const QString &day,
                              int hour, int minute, int second = 0)
{
    casting::Input in;
    in.method = method;
    in.year = year;
    in.month = month;
    in.day = day;
    in.hour = hour;
    in.minute = minute;
    in.second = second;
    return in;
}
