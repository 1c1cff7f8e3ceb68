// Day numbers of the proleptic Gregorian calendar (Howard Hinnant's algorithms), for the calendar
// library's tests and checks: a second implementation, independent of the library's own.
#pragma once

#include <cstdint>

struct Civil {
    int32_t y, m, d;
};

// Days since 1970-01-01 of year y, month m (1–12), day d (1–31).
inline int32_t days_from_civil(int32_t y, int32_t m, int32_t d)
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;                                     // [0, 399]
    const int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1; // [0, 365]
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;            // [0, 146096]
    return era * 146097 + doe - 719468;
}

// The date of day number z (days since 1970-01-01).
inline Civil civil_from_days(int32_t z)
{
    z += 719468;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;                                      // [0, 146096]
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const int32_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const int32_t d = doy - (153 * mp + 2) / 5 + 1;
    const int32_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2), m, d};
}

static_assert(sizeof(int32_t) == 4, "day numbers are 32-bit like every value crossing the library boundary");
