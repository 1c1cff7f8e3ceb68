// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Day numbers of the proleptic Gregorian calendar for the calendar library's tests and checks, counted year by year
// and month by month. The library and its generator share Hinnant's closed formulas (velmor/velmor_days.h); this
// slower, plainly written count is kept apart from them on purpose, so that the walks over every day check the
// library's date arithmetic against a second implementation instead of against itself.
#pragma once

#include <cstdint>

struct Civil {
    int32_t y, m, d;
};

constexpr bool is_leap_year(int32_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr int32_t days_in_year(int32_t y)
{
    return is_leap_year(y) ? 366 : 365;
}

constexpr int32_t days_in_month(int32_t y, int32_t m) // m [1, 12]
{
    if (m == 2)
        return is_leap_year(y) ? 29 : 28;
    return m == 4 || m == 6 || m == 9 || m == 11 ? 30 : 31;
}

// Days since 1970-01-01 of year y, month m (1–12), day d (1–31); fast enough for years within a few centuries of 1970.
constexpr int32_t days_from_civil(int32_t y, int32_t m, int32_t d)
{
    int32_t z = d - 1;
    for (int32_t month = 1; month < m; ++month)
        z += days_in_month(y, month);
    for (int32_t year = 1970; year < y; ++year)
        z += days_in_year(year);
    for (int32_t year = y; year < 1970; ++year)
        z -= days_in_year(year);
    return z;
}

// The date of day number z (days since 1970-01-01).
constexpr Civil civil_from_days(int32_t z)
{
    int32_t y = 1970;
    while (z < 0)
        z += days_in_year(--y);
    while (z >= days_in_year(y))
        z -= days_in_year(y++);
    int32_t m = 1;
    while (z >= days_in_month(y, m))
        z -= days_in_month(y, m++);
    return {y, m, z + 1};
}

static_assert(days_from_civil(1970, 1, 1) == 0 && days_from_civil(1969, 12, 31) == -1, "day 0 is 1970-01-01");
static_assert(days_from_civil(2000, 3, 1) == 11017 && days_from_civil(1900, 3, 1) == -25508, "2000 leaps, 1900 not");
static_assert(civil_from_days(11016).d == 29 && civil_from_days(-25509).d == 28, "29 February 2000, 28 February 1900");
static_assert(sizeof(int32_t) == 4, "day numbers are 32-bit like every value crossing the library boundary");
