// Times every Velmor function over random valid inputs, and the same Gregorian-to-lunar conversion through ICU's
// Chinese calendar; run with the default flags, each figure is the median of 9 repetitions, per call.
#include "velmor.h"

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kInputCount = 4096; // distinct random inputs cycled through by each benchmark
constexpr int kRepetitions = 9;

struct Date {
    int32_t y, m, d, h, mi, s;
};

int32_t days_from_civil(int32_t y, int32_t m, int32_t d)
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    const int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Random supported Gregorian dates and times, 1901-02-19 to 2048-12-31, with their day numbers since 1970-01-01.
const std::vector<Date> &dates()
{
    static const std::vector<Date> list = [] {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int32_t> day(days_from_civil(1901, 2, 19), days_from_civil(2048, 12, 31));
        std::vector<Date> v;
        for (int i = 0; i < kInputCount; ++i) {
            int32_t z = day(rng) + 719468;
            const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
            const int32_t doe = z - era * 146097;
            const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
            const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            const int32_t mp = (5 * doy + 2) / 153;
            const int32_t d = doy - (153 * mp + 2) / 5 + 1;
            const int32_t m = mp < 10 ? mp + 3 : mp - 9;
            v.push_back({yoe + era * 400 + (m <= 2), m, d, int32_t(rng() % 24), int32_t(rng() % 60),
                         int32_t(rng() % 60)});
        }
        return v;
    }();
    return list;
}

struct LunarDate {
    int32_t y, m, d, leap;
};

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
    const auto &in = dates();
    std::size_t i = 0;
    int32_t y, m, d, leap;
    for (auto _ : state) {
        const Date &g = in[i++ % in.size()];
        dastin(g.y, g.m, g.d, &y, &m, &d, &leap);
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
        jqHMS(g.y, g.mi % 24 + 1, &o[0], &o[1], &o[2], &o[3], &o[4], &o[5]);
        benchmark::DoNotOptimize(o[0] + o[1] + o[2] + o[3] + o[4] + o[5]);
    }
}

// The conversion dastin() does, through ICU: a Gregorian day in, the Chinese year, month, day and leap flag out.
void BM_icuChineseCalendar(benchmark::State &state)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> chinese(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("root@calendar=chinese"), status));
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU has no Chinese calendar");
        return;
    }
    std::vector<double> millis;
    for (const Date &g : dates())
        millis.push_back(days_from_civil(g.y, g.m, g.d) * 86400000.0);
    std::size_t i = 0;
    for (auto _ : state) {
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
