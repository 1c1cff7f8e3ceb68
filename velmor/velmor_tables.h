// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: MIT
// Layout of Velmor's generated calendar tables and the order of the solar terms in them, shared by the library,
// tools/velmor_gen and the check that decodes the tables against the generator's listing.
#ifndef VELMOR_TABLES_H
#define VELMOR_TABLES_H

#include <cstdint>

namespace velmor_data {

// ---- Lunar years ----------------------------------------------------------------------------------------------
// One 32-bit word per lunar year 1901-2049 (the year is numbered by the Gregorian year in which it begins):
//   bits  0-12  month lengths in calendar order, bit i set = the i-th month of the year has 30 days, clear = 29;
//               bit 12 is used only in a year with a leap month (13 months)
//   bits 13-16  the month number 1-12 that a leap month follows, 0 = no leap month
//   bits 17-21  the first day of the year as days after 21 January of that Gregorian year, [0, 30]
constexpr int kFirstLunarYear = 1901; // lunar year
constexpr int kLastLunarYear = 2049;  // lunar year
constexpr int kLunarYearCount = kLastLunarYear - kFirstLunarYear + 1;
constexpr int kNewYearBaseMonth = 1;  // Gregorian month of the base date of bits 17-21
constexpr int kNewYearBaseDay = 21;   // Gregorian day of the base date of bits 17-21
constexpr int kLeapMonthShift = 13;
constexpr std::uint32_t kLeapMonthMask = 0xFu;
constexpr int kNewYearShift = 17;
constexpr std::uint32_t kNewYearMask = 0x1Fu;
extern const std::uint32_t kLunarYears[kLunarYearCount];

// ---- Solar terms ----------------------------------------------------------------------------------------------
// The moments of the 24 solar terms of each Gregorian year 1880-2079, Beijing time (UTC+8), to the second.
// Within a year the terms are stored in time order (kTermNames below); entry i is where the apparent solar longitude
// reaches (285 + 15 i) mod 360 degrees.
// Each entry is the difference in seconds between the moment and a nominal moment on a uniform grid:
//   moment = kTermGridOrigin + (year - kFirstTermYear) * kTermGridYear + i * kTermGridStep + entry
// where moments count seconds since 1970-01-01 00:00:00 Beijing time. The grid follows the mean Sun, so the entries
// stay within about two and a half days (the equation of centre) and fit comfortably in 32 bits.
constexpr int kFirstTermYear = 1880; // Gregorian year
constexpr int kLastTermYear = 2079;  // Gregorian year
constexpr int kTermYearCount = kLastTermYear - kFirstTermYear + 1;
constexpr int kTermsPerYear = 24;
constexpr std::int64_t kTermGridOrigin = -2839708800; // seconds since 1970-01-01 00:00:00 UTC+8: 1880-01-06 00:00:00
constexpr std::int64_t kTermGridYear = 31556925;      // seconds: one mean tropical year, 365.24219 days
constexpr std::int64_t kTermGridStep = 1314872;       // seconds: one 24th of kTermGridYear
extern const std::int32_t kTermOffsets[kTermYearCount * kTermsPerYear];

// The terms of a year in the table's time order. Even entries are the sectional terms (节), which open the months of
// the pillars; odd entries are the major terms (中气), which place the lunar months.
inline constexpr const char *kTermNames[kTermsPerYear] = {
    "小寒", "大寒", "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
    "小暑", "大暑", "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至",
};
constexpr int kSpringBeginsOrder = 2;    // 立春, where the year pillar changes
constexpr int kWinterSolsticeOrder = 23; // 冬至, which the lunar month 11 holds

constexpr bool is_major_term(int order) // order [0, 23]
{
    return order % 2 == 1;
}

// The term number 1-24 of velmor.h (1 立春 ... 22 冬至, then 23 小寒 and 24 大寒 of January) of the term at [0, 23] in
// time order, and back.
constexpr int term_number(int order)
{
    return order < 2 ? order + 23 : order - 1;
}
constexpr int term_order(int number)
{
    return number >= 23 ? number - 23 : number + 1;
}
static_assert(term_number(0) == 23 && term_number(kSpringBeginsOrder) == 1 && term_number(kWinterSolsticeOrder) == 22,
              "小寒 and 大寒 come first in a year, 冬至 last; 立春 is term 1");
static_assert(term_order(term_number(1)) == 1 && term_order(24) == 1, "term_order undoes term_number");

} // namespace velmor_data

#endif
