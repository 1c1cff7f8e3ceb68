// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: MIT
// Velmor's eight calendar functions: lookups in the generated lunar-year and solar-term tables.
#include "velmor.h"

#include "velmor_days.h"
#include "velmor_tables.h"

#include <cstdint>
#include <limits>

namespace velmor_data {
namespace {

constexpr std::int32_t kFirstSupportedDay = days_from_civil(1901, 2, 19); // days since 1970-01-01: lunar 1901-1-1
constexpr std::int32_t kLastSupportedDay = days_from_civil(2048, 12, 31); // days since 1970-01-01
constexpr std::int32_t kPillarDayOrigin = days_from_civil(1901, 1, 1);    // days since 1970-01-01: day pillar 16
constexpr std::int32_t kZeroYear = 1899, kZeroMonth = 12, kZeroDay = 30;  // velmor()'s failure date
constexpr std::int32_t kNoLeapMonthYear = 65535;                          // lmonth() outside its years
constexpr std::int32_t kMinYear = 1, kMaxYear = 9999; // years of the date-time type the text rule converts to

constexpr bool is_leap_year(std::int32_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

constexpr std::int32_t days_in_month(std::int32_t y, std::int32_t m)
{
    constexpr std::int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_leap_year(y) ? 29 : kDays[m - 1];
}

// A date that the text "year-month-day" would convert to: fields in range, the day present in its month.
constexpr bool is_valid_date(std::int32_t y, std::int32_t m, std::int32_t d)
{
    return y >= kMinYear && y <= kMaxYear && m >= 1 && m <= 12 && d >= 1 && d <= days_in_month(y, m);
}

constexpr bool is_valid_time(std::int32_t h, std::int32_t mi, std::int32_t s)
{
    return h >= 0 && h <= 23 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
}

// ---- lunar years ----

struct LunarYear {
    std::uint32_t word;
    std::int32_t firstDay;  // days since 1970-01-01 of month 1, day 1
    std::int32_t leapMonth; // [0, 12]
    std::int32_t monthCount; // 12 or 13
};

constexpr bool has_lunar_year(std::int32_t y)
{
    return y >= kFirstLunarYear && y <= kLastLunarYear;
}

// y must satisfy has_lunar_year().
LunarYear lunar_year(std::int32_t y)
{
    const std::uint32_t w = kLunarYears[y - kFirstLunarYear];
    const std::int32_t offset = static_cast<std::int32_t>((w >> kNewYearShift) & kNewYearMask);
    const std::int32_t leap = static_cast<std::int32_t>((w >> kLeapMonthShift) & kLeapMonthMask);
    return {w, days_from_civil(y, kNewYearBaseMonth, kNewYearBaseDay) + offset, leap, leap ? 13 : 12};
}

constexpr std::int32_t month_length(const LunarYear &ly, std::int32_t index) // index [0, monthCount)
{
    return (ly.word >> index) & 1u ? 30 : 29;
}

// Position [0, 12] of a month within its year; the leap flag applies only to the year's leap month.
constexpr std::int32_t month_index(const LunarYear &ly, std::int32_t month, bool leap)
{
    if (ly.leapMonth == 0 || month < ly.leapMonth || (month == ly.leapMonth && !leap))
        return month - 1;
    return month;
}

constexpr bool is_flag(std::int32_t v)
{
    return v == 1;
}

constexpr std::int32_t kNoDay = std::numeric_limits<std::int32_t>::min(); // day_from_lunar(): the lunar date has no day

// The day number of a lunar date, or kNoDay when it has none (ranges of velmor(); the 2048 limit is the caller's).
std::int32_t day_from_lunar(std::int32_t y, std::int32_t m, std::int32_t d, std::int32_t leapArg)
{
    if (!has_lunar_year(y) || m < 1 || m > 12)
        return kNoDay;
    const LunarYear ly = lunar_year(y);
    const bool leap = is_flag(leapArg) && m == ly.leapMonth;
    const std::int32_t index = month_index(ly, m, leap);
    if (d < 1 || d > month_length(ly, index))
        return kNoDay;
    std::int32_t day = ly.firstDay;
    for (std::int32_t i = 0; i < index; ++i)
        day += month_length(ly, i);
    return day + d - 1;
}

// ---- solar terms ----

// Seconds since 1970-01-01 00:00:00 Beijing time of the term stored at [0, 23] in time order (0 = 小寒) of
// Gregorian year y within the table.
std::int64_t term_moment(std::int32_t y, std::int32_t order)
{
    const std::int32_t row = y - kFirstTermYear;
    return kTermGridOrigin + row * kTermGridYear + order * kTermGridStep + kTermOffsets[row * kTermsPerYear + order];
}

// ---- sexagenary cycle ----

// Sexagenary number 1-60 of a stem [0, 9] and a branch [0, 11] of the same parity.
constexpr std::int32_t sexagenary(std::int32_t stem, std::int32_t branch)
{
    return ((6 * stem - 5 * branch) % 60 + 60) % 60 + 1;
}
static_assert(sexagenary(0, 0) == 1 && sexagenary(2, 0) == 13 && sexagenary(9, 11) == 60, "甲子, 丙子, 癸亥");

} // namespace
} // namespace velmor_data

using namespace velmor_data;

extern "C" {

void VELMOR_CALL dastin(int32_t year, int32_t month, int32_t day, int32_t *lunarYear, int32_t *lunarMonth,
                        int32_t *lunarDay, int32_t *leap)
{
    if (!is_valid_date(year, month, day))
        return;
    const std::int32_t d = days_from_civil(year, month, day);
    if (d < kFirstSupportedDay || d > kLastSupportedDay)
        return;
    LunarYear ly = lunar_year(year);
    std::int32_t y = year;
    if (d < ly.firstDay)
        ly = lunar_year(--y);
    std::int32_t offset = d - ly.firstDay; // [0, 384]
    std::int32_t index = 0;
    while (offset >= month_length(ly, index))
        offset -= month_length(ly, index++);
    const bool isLeap = ly.leapMonth != 0 && index == ly.leapMonth;
    *lunarYear = y;
    *lunarMonth = ly.leapMonth != 0 && index >= ly.leapMonth ? index : index + 1;
    *lunarDay = offset + 1;
    *leap = isLeap ? 1 : 0;
}

void VELMOR_CALL velmor(int32_t lunarYear, int32_t lunarMonth, int32_t lunarDay, int32_t leap, int32_t *year,
                        int32_t *month, int32_t *day)
{
    const std::int32_t d = day_from_lunar(lunarYear, lunarMonth, lunarDay, leap);
    if (d == kNoDay || d > kLastSupportedDay) {
        *year = kZeroYear;
        *month = kZeroMonth;
        *day = kZeroDay;
        return;
    }
    const Civil c = civil_from_days(d);
    *year = c.year;
    *month = c.month;
    *day = c.day;
}

int32_t VELMOR_CALL lmDays(int32_t lunarYear, int32_t lunarMonth, int32_t leap)
{
    if (!has_lunar_year(lunarYear) || lunarMonth < 1 || lunarMonth > 12)
        return 0;
    const LunarYear ly = lunar_year(lunarYear);
    const bool isLeap = is_flag(leap);
    if (isLeap && lunarMonth != ly.leapMonth)
        return 0;
    return month_length(ly, month_index(ly, lunarMonth, isLeap));
}

int32_t VELMOR_CALL lyDays(int32_t lunarYear)
{
    if (!has_lunar_year(lunarYear))
        return 0;
    const LunarYear ly = lunar_year(lunarYear);
    std::int32_t longMonths = 0; // months of 30 days
    for (std::uint32_t bits = ly.word & ((1u << ly.monthCount) - 1); bits != 0; bits &= bits - 1)
        ++longMonths;
    return 29 * ly.monthCount + longMonths;
}

int32_t VELMOR_CALL lmonth(int32_t lunarYear)
{
    if (!has_lunar_year(lunarYear))
        return kNoLeapMonthYear;
    return lunar_year(lunarYear).leapMonth;
}

int32_t VELMOR_CALL lJQ(int32_t lunarYear, int32_t lunarMonth, int32_t lunarDay, int32_t leap)
{
    const std::int32_t d = day_from_lunar(lunarYear, lunarMonth, lunarDay, leap);
    if (d == kNoDay || d > kLastSupportedDay)
        return 0;
    // Every Gregorian month holds two terms, at positions 2 (month - 1) and 2 (month - 1) + 1 in time order; the
    // neighbours on either side are looked at too, so the search does not lean on that.
    const Civil c = civil_from_days(d); // year [1901, 2048], inside the term table
    const std::int64_t dayStart = d * kSecondsPerDay;
    const std::int32_t first = 2 * (c.month - 1) - 1;
    for (std::int32_t order = first < 0 ? 0 : first; order <= first + 3 && order < kTermsPerYear; ++order) {
        const std::int64_t moment = term_moment(c.year, order);
        if (moment >= dayStart && moment < dayStart + kSecondsPerDay)
            return term_number(order);
    }
    return 0;
}

void VELMOR_CALL fourNums(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                          int32_t *yearPillar, int32_t *monthPillar, int32_t *dayPillar, int32_t *hourPillar)
{
    if (!is_valid_date(year, month, day) || !is_valid_time(hour, minute, second) || year <= 1900)
        return;
    const std::int32_t d = days_from_civil(year, month, day);
    if (d < kFirstSupportedDay || d > kLastSupportedDay) {
        *yearPillar = *monthPillar = *dayPillar = *hourPillar = 0;
        return;
    }
    const std::int64_t moment = d * kSecondsPerDay + hour * 3600 + minute * 60 + second;

    // Year: the cycle number of the Gregorian year, the previous one before 立春.
    std::int32_t yearNumber = ((year - 1901) % 60 + 37) % 60 + 1; // [1, 60], 1901 = 38 辛丑
    const bool beforeSpring = moment < term_moment(year, kSpringBeginsOrder);
    if (beforeSpring)
        yearNumber = yearNumber == 1 ? 60 : yearNumber - 1;

    // Month: the latest sectional term at or before the moment; sectional terms sit at even positions in time
    // order (小寒, 立春, 惊蛰, ..., 大雪). Months count from the 寅 month of the pillar year: 寅 = 0 ... 丑 = 11.
    std::int32_t monthOrdinal = 10; // before 小寒: the 子 month opened by 大雪 of the previous year
    for (std::int32_t order = 0; order < kTermsPerYear; order += 2)
        if (term_moment(year, order) <= moment)
            monthOrdinal = order == 0 ? 11 : order / 2 - 1;
    const std::int32_t yearStem = (yearNumber - 1) % 10;           // [0, 9], 0 = 甲
    const std::int32_t firstMonthStem = (yearStem % 5 * 2 + 2) % 10; // stem of the 寅 month: 甲/己 -> 丙, ...
    const std::int32_t monthStem = (firstMonthStem + monthOrdinal) % 10;
    const std::int32_t monthBranch = (monthOrdinal + 2) % 12;       // 寅 = 2
    *yearPillar = yearNumber;
    *monthPillar = sexagenary(monthStem, monthBranch);

    // Day: a continuous count, 1901-01-01 = 16 己卯; the day changes at 23:00.
    std::int32_t dayNumber = ((d - kPillarDayOrigin) % 60 + 15) % 60 + 1; // [1, 60]
    if (hour >= 23)
        dayNumber = dayNumber % 60 + 1;
    *dayPillar = dayNumber;

    // Hour: two-hour branches from 子 at 23:00; the 子 hour's stem follows the day stem: 甲/己 -> 甲, 乙/庚 -> 丙, ...
    const std::int32_t hourBranch = (hour + 1) / 2 % 12; // [0, 11], 0 = 子
    const std::int32_t dayStem = (dayNumber - 1) % 10;
    *hourPillar = sexagenary((dayStem % 5 * 2 + hourBranch) % 10, hourBranch);
}

void VELMOR_CALL jqHMS(int32_t year, int32_t term, int32_t *outYear, int32_t *outMonth, int32_t *outDay,
                       int32_t *outHour, int32_t *outMinute, int32_t *outSecond)
{
    if (year < kFirstTermYear || year > kLastTermYear || term < 1 || term > 24) {
        *outYear = 100;
        *outMonth = 1;
        *outDay = 1;
        *outHour = *outMinute = *outSecond = 0;
        return;
    }
    const std::int64_t moment = term_moment(year, term_order(term));
    const std::int32_t dayNumber = day_from_seconds(moment);
    const std::int32_t sod = static_cast<std::int32_t>(moment - dayNumber * kSecondsPerDay); // [0, 86399]
    const Civil c = civil_from_days(dayNumber);
    *outYear = c.year;
    *outMonth = c.month;
    *outDay = c.day;
    *outHour = sod / 3600;
    *outMinute = sod / 60 % 60;
    *outSecond = sod % 60;
}

} // extern "C"
