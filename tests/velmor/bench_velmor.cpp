// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Times every Velmor function over random valid inputs, and the same Gregorian-to-lunar conversion through ICU's
// Chinese calendar; run with the default flags, each figure is the median of 9 repetitions, per call.
#include "velmor.h"

#include "civil_days.h"

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

// Each loop wraps its index with a modulo over this many entries, so input 4096 is input 0 again,
// and the cost of that modulo is part of each figure.
constexpr int kInputCount = 4096; // distinct random inputs cycled through by each benchmark
// With an odd count the median is a measured value, here the fifth of nine, not an average of two.
constexpr int kRepetitions = 9;

struct Date {
    int32_t y, m, d, h, mi, s;
};

// Random supported Gregorian dates and times, 1901-02-19 to 2048-12-31, with their day numbers since 1970-01-01.
const std::vector<Date> &dates()
{
    // Built on first use and kept until the program ends, so the returned reference stays valid
    // and the benchmarks share one list.
    static const std::vector<Date> list = [] {
        // The fixed seed repeats the same inputs on each run, which keeps figures from two builds
        // comparable.
        std::mt19937 rng(7);
        // Drawing a day number, both ends included, cannot produce an impossible date such as 30
        // February.
        std::uniform_int_distribution<int32_t> day(days_from_civil(1901, 2, 19), days_from_civil(2048, 12, 31));
        std::vector<Date> v;
        for (int i = 0; i < kInputCount; ++i) {
            const Civil c = civil_from_days(day(rng));
            v.push_back({c.y, c.m, c.d, int32_t(rng() % 24), int32_t(rng() % 60),
                         int32_t(rng() % 60)});
        }
        return v;
    }();
    return list;
}

struct LunarDate {
    int32_t y, m, d, leap;
};

// Derived from dates() entry by entry, so these dates lie in the supported range and carry a leap
// flag that fits their month; lmDays() would return 0 for a leap month the year lacks.
const std::vector<LunarDate> &lunarDates()
{
    static const std::vector<LunarDate> list = [] {
        std::vector<LunarDate> v;
        for (const Date &g : dates()) {
            LunarDate l{};
            dastin(g.y, g.m, g.d, &l.y, &l.m, &l.d, &l.leap);
            v.push_back(l);
        }
        return v;
    }();
    return list;
}

void BM_dastin(benchmark::State &state)
{
    // Fetched before the timed loop, so building the list is not measured.
    const auto &in = dates();
    std::size_t i = 0;
    int32_t y, m, d, leap;
    for (auto _ : state) {
        const Date &g = in[i++ % in.size()];
        dastin(g.y, g.m, g.d, &y, &m, &d, &leap);
        // Summing the outputs makes each of them count as used, so the compiler cannot drop the
        // work that produces them.
        benchmark::DoNotOptimize(y + m + d + leap);
    }
}

void BM_velmor(benchmark::State &state)
{
    const auto &in = lunarDates();
    std::size_t i = 0;
    int32_t y, m, d;
    for (auto _ : state) {
        const LunarDate &l = in[i++ % in.size()];
        velmor(l.y, l.m, l.d, l.leap, &y, &m, &d);
        benchmark::DoNotOptimize(y + m + d);
    }
}

void BM_lmDays(benchmark::State &state)
{
    const auto &in = lunarDates();
    std::size_t i = 0;
    for (auto _ : state) {
        const LunarDate &l = in[i++ % in.size()];
        benchmark::DoNotOptimize(lmDays(l.y, l.m, l.leap));
    }
}

void BM_lyDays(benchmark::State &state)
{
    const auto &in = lunarDates();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lyDays(in[i++ % in.size()].y));
}

void BM_lmonth(benchmark::State &state)
{
    const auto &in = lunarDates();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lmonth(in[i++ % in.size()].y));
}

// Terms lie at least 14 days apart, so most of these random days have none and the figure mainly
// reflects lookups that return 0.
void BM_lJQ(benchmark::State &state)
{
    const auto &in = lunarDates();
    std::size_t i = 0;
    for (auto _ : state) {
        const LunarDate &l = in[i++ % in.size()];
        benchmark::DoNotOptimize(lJQ(l.y, l.m, l.d, l.leap));
    }
}

void BM_fourNums(benchmark::State &state)
{
    const auto &in = dates();
    std::size_t i = 0;
    int32_t a, b, c, d;
    for (auto _ : state) {
        const Date &g = in[i++ % in.size()];
        fourNums(g.y, g.m, g.d, g.h, g.mi, g.s, &a, &b, &c, &d);
        benchmark::DoNotOptimize(a + b + c + d);
    }
}

void BM_jqHMS(benchmark::State &state)
{
    const auto &in = dates();
    std::size_t i = 0;
    int32_t o[6];
    for (auto _ : state) {
        const Date &g = in[i++ % in.size()];
        // The random minute doubles as a term number from 1 to 24: 0 gives 1, 23 gives 24 and 59
        // gives 12. Terms 1 to 12 therefore come up somewhat more often than the rest.
        jqHMS(g.y, g.mi % 24 + 1, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        benchmark::DoNotOptimize(o[0] + o[1] + o[2] + o[3] + o[4] + o[5]);
    }
}

// The conversion dastin() does, through ICU: a Gregorian day in, the Chinese year, month, day and leap flag out.
void BM_icuChineseCalendar(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    // createInstance() takes ownership of the zone it is given, hence the clone of ICU's shared
    // GMT object. In GMT, midnight of a day number falls on that same Gregorian day.
    std::unique_ptr<icu::Calendar> chinese(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("root@calendar=chinese"), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no Chinese calendar");
        return;
    }
    // ICU takes milliseconds since 1970 as a double. The product is formed in double because 32
    // bits would overflow from day 25 on.
    std::vector<double> millis;
    for (const Date &g : dates())
        millis.push_back(days_from_civil(g.y, g.m, g.d) * 86400000.0);
    std::size_t i = 0;
    for (auto _ : state) {
        // Setting the time only marks the fields as stale; the first get() below computes them, so
        // both belong in the timed loop.
        chinese->setTime(millis[i++ % millis.size()], status);
        benchmark::DoNotOptimize(chinese->get(UCAL_EXTENDED_YEAR, status) + chinese->get(UCAL_MONTH, status) +
                                 chinese->get(UCAL_DATE, status) + chinese->get(UCAL_IS_LEAP_MONTH, status));
    }
}

} // namespace

BENCHMARK(BM_dastin)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_velmor)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_lmDays)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_lyDays)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_lmonth)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_lJQ)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_fourNums)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_jqHMS)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_icuChineseCalendar)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
