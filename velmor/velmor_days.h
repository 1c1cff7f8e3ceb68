// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: MIT
// Day numbers of the proleptic Gregorian calendar (Howard Hinnant's days_from_civil and civil_from_days), shared by
// the library and tools/velmor_gen: the generator stores each lunar new year as days after a Gregorian base date,
// and the library must read it back with the very same arithmetic.
// The tests keep their own, differently written day count (tests/velmor/civil_days.h) on purpose, so that they do
// not check this code against itself.
#ifndef VELMOR_DAYS_H
#define VELMOR_DAYS_H

#include <cstdint>

namespace velmor_data {

// Days since 1970-01-01 of a proleptic Gregorian date; y within [-10^6, 10^6], m [1, 12], d [1, 31].
constexpr std::int32_t days_from_civil(std::int32_t y, std::int32_t m, std::int32_t d)
{
    y -= m <= 2;
    const std::int32_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int32_t yoe = y - era * 400;                                   // [0, 399]
    const std::int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // [0, 365]
    const std::int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int32_t year, month, day;
};

// The proleptic Gregorian date of day z, days since 1970-01-01, in a year within [-10^6, 10^6].
constexpr Civil civil_from_days(std::int32_t z)
{
    z += 719468;
    const std::int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int32_t doe = z - era * 146097;                                      // [0, 146096]
    const std::int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::int32_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const std::int32_t d = doy - (153 * mp + 2) / 5 + 1;                            // [1, 31]
    const std::int32_t m = mp < 10 ? mp + 3 : mp - 9;                               // [1, 12]
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr std::int64_t kSecondsPerDay = 86400; // seconds

// The day, days since 1970-01-01, of a moment in seconds since 1970-01-01 00:00:00 on the same clock; the division
// rounds down, so that a moment before 1970 falls on its own day.
constexpr std::int32_t day_from_seconds(std::int64_t seconds)
{
    return static_cast<std::int32_t>(seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0));
}

static_assert(days_from_civil(1970, 1, 1) == 0, "day numbers count from 1970-01-01");
static_assert(days_from_civil(2000, 3, 1) == 11017, "leap-year rule of 2000");
static_assert(civil_from_days(days_from_civil(1900, 3, 1)).day == 1, "1900 is no leap year");
static_assert(day_from_seconds(-1) == -1 && day_from_seconds(-kSecondsPerDay) == -1 && day_from_seconds(0) == 0,
              "the second before 1970-01-01 00:00:00 belongs to 1969-12-31");

} // namespace velmor_data

#endif
