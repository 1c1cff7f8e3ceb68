// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: MIT
// Velmor: the Chinese lunisolar calendar (GB/T 33661-2017, Beijing time UTC+8) behind eight plain C functions.
//
// Conventions shared by every function:
//  - every argument is a signed 32-bit integer or a pointer to one owned by the caller; output pointers must point
//    to writable integers, are written only as each function states, and are never kept;
//  - a flag argument is true when it is exactly 1 and false for every other value;
//  - Gregorian dates: year, month 1-12, day 1-31; times: hour 0-23, minute 0-59, second 0-59, Beijing time;
//  - lunar dates: the lunar year is the Gregorian year in which it begins (the lunar year beginning 2018-02-16 is
//    2018), month 1-12, day 1-30; a leap month carries the number of the month it follows plus a leap flag;
//  - sexagenary numbers 1-60: 1 = 甲子 ... 60 = 癸亥; stem ((n - 1) mod 10) + 1, branch ((n - 1) mod 12) + 1;
//  - solar-term numbers 1-24: 1 立春, 2 雨水, 3 惊蛰, 4 春分, 5 清明, 6 谷雨, 7 立夏, 8 小满, 9 芒种, 10 夏至,
//    11 小暑, 12 大暑, 13 立秋, 14 处暑, 15 白露, 16 秋分, 17 寒露, 18 霜降, 19 立冬, 20 小雪, 21 大雪, 22 冬至,
//    then 23 小寒 and 24 大寒 of January of the same Gregorian year;
//  - failure is reported by fixed output values or untouched outputs, never by an error code.
// The functions keep no state, take no locks and allocate nothing: they may be called from any thread.
#ifndef VELMOR_H
#define VELMOR_H

#include <stdint.h>

#if defined(_WIN32)
// The Windows DLL exports these names undecorated through velmor.def, with the calling convention of system DLLs.
#define VELMOR_EXPORT
#define VELMOR_CALL __stdcall
#else
#define VELMOR_EXPORT __attribute__((visibility("default")))
#define VELMOR_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Gregorian date -> lunar date. Valid for 1901-02-19 to 2048-12-31.
// Writes the lunar year (1901-2048), month (1-12), day (1-30) and leap flag (0 or 1).
// Fails, writing nothing, for an invalid date (month 13, 30 February, a field of 0 or below) or one outside the range.
VELMOR_EXPORT void VELMOR_CALL dastin(int32_t year, int32_t month, int32_t day, int32_t *lunarYear,
                                      int32_t *lunarMonth, int32_t *lunarDay, int32_t *leap);

// Lunar date -> Gregorian date. Valid for lunar years 1901-2049 where the Gregorian day is no later than 2048-12-31.
// The leap flag counts only when the month is the year's leap month; otherwise the ordinary month is meant.
// Writes the Gregorian year, month and day; on failure (year or month out of range, a day the month does not have,
// a date after 2048) writes 1899, 12, 30.
VELMOR_EXPORT void VELMOR_CALL velmor(int32_t lunarYear, int32_t lunarMonth, int32_t lunarDay, int32_t leap,
                                      int32_t *year, int32_t *month, int32_t *day);

// Length in days (29 or 30) of a lunar month of 1901-2049, with the leap flag that of its leap month.
// Returns 0 for a year outside 1901-2049, a month outside 1-12, or the leap flag on a month with no leap month.
VELMOR_EXPORT int32_t VELMOR_CALL lmDays(int32_t lunarYear, int32_t lunarMonth, int32_t leap);

// Length in days (353-385) of a lunar year of 1901-2049, leap month included. Returns 0 outside 1901-2049.
VELMOR_EXPORT int32_t VELMOR_CALL lyDays(int32_t lunarYear);

// The month (1-12) that a leap month follows in a lunar year of 1901-2049, or 0 when the year has no leap month.
// Returns 65535 outside 1901-2049.
VELMOR_EXPORT int32_t VELMOR_CALL lmonth(int32_t lunarYear);

// The solar term (1-24) whose moment falls on the Gregorian day of a lunar date (Beijing calendar day), 0 when
// none does. The lunar date is converted as by velmor(); a date velmor() cannot convert also gives 0.
VELMOR_EXPORT int32_t VELMOR_CALL lJQ(int32_t lunarYear, int32_t lunarMonth, int32_t lunarDay, int32_t leap);

// The four pillars of a moment in Beijing time, as sexagenary numbers 1-60, valid from 1901-02-19 00:00:00 to
// 2048-12-31 23:59:59. The year pillar changes at the moment of 立春, the month pillar at each sectional term (a
// moment equal to a term's moment belongs to the period the term opens), the day pillar at 23:00.
// Writes nothing for an invalid date or time (month 13, 30 February, hour 24, a negative field, a year outside
// 1-9999) or a year of 1900 or earlier; writes 0 to all four for 1901-01-01 to 1901-02-18 and for 2049 or later.
VELMOR_EXPORT void VELMOR_CALL fourNums(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                        int32_t second, int32_t *yearPillar, int32_t *monthPillar,
                                        int32_t *dayPillar, int32_t *hourPillar);

// The moment, Beijing time to the second, of solar term 1-24 in Gregorian year 1880-2079 (terms 23 and 24 fall in
// January of that year). Writes year, month, day, hour, minute and second; for a year or term out of range writes
// 100, 1, 1, 0, 0, 0.
VELMOR_EXPORT void VELMOR_CALL jqHMS(int32_t year, int32_t term, int32_t *outYear, int32_t *outMonth,
                                     int32_t *outDay, int32_t *outHour, int32_t *outMinute, int32_t *outSecond);

#ifdef __cplusplus
}
#endif

#endif
