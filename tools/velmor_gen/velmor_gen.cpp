// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Computes Velmor's solar-term and lunar-month tables from the Swiss Ephemeris (JPL DE431 files) and writes them as C++.
//
// Usage: velmor_gen [--plain | --new-moons] [--zone SECONDS] [--ephe DIR] [-o FILE]
//   (no mode)    the table source velmor/velmor_tables.cpp
//   --plain      every term moment and every lunar month as text, one per line, for checking the decoded tables
//   --new-moons  every new moon moment, for explaining where another calendar computation disagrees
//   --zone       clock offset from UT in seconds for the month table (default 28800, UTC+8; 27940 is the
//                local mean time of Beijing, 116°25' E, that almanacs before 1929 used)
//
// Times: the ephemeris gives Terrestrial Time; the Swiss Ephemeris' own Delta T model turns it into UT (swe_calc_ut).
// Beijing time is UT + 8 h; every moment is rounded to the nearest second.

#include "velmor_days.h"
#include "velmor_tables.h"

#include <swephexp.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace velmor_data;

namespace {

constexpr double kUnixEpochJd = 2440587.5;       // Julian day of 1970-01-01 00:00:00 UT
constexpr std::int64_t kBeijingOffset = 28800;   // seconds east of Greenwich, UTC+8
constexpr double kRootTolerance = 1e-9;          // days, about 0.1 ms
constexpr double kSynodicMonth = 29.530588861;   // days
constexpr double kMeeusNewMoonEpoch = 2451550.09766; // JDE of the mean new moon k = 0 (2000-01-06)

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "velmor_gen: %s\n", what.c_str());
    std::exit(1);
}

std::string format_moment(std::int64_t seconds)
{
    const std::int32_t day = day_from_seconds(seconds);
    const std::int32_t sod = static_cast<std::int32_t>(seconds - day * kSecondsPerDay); // [0, 86399]
    const Civil c = civil_from_days(day);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, sod / 3600, sod / 60 % 60,
                  sod % 60);
    return buf;
}

std::string format_day(std::int32_t day)
{
    const Civil c = civil_from_days(day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
    return buf;
}

double jd_from_local_seconds(std::int64_t seconds, std::int64_t zone)
{
    return kUnixEpochJd + static_cast<double>(seconds - zone) / static_cast<double>(kSecondsPerDay);
}

std::int64_t local_seconds_from_jd(double jdUt, std::int64_t zone)
{
    return std::llround((jdUt - kUnixEpochJd) * static_cast<double>(kSecondsPerDay)) + zone;
}

// Apparent geocentric ecliptic longitude (true equinox of date) and its rate, degrees and degrees per day.
void apparent_longitude(double jdUt, int body, double &lon, double &speed)
{
    double xx[6];
    char serr[AS_MAXCH] = "";
    const int32 flags = SEFLG_SWIEPH | SEFLG_SPEED;
    const int32 ret = swe_calc_ut(jdUt, body, flags, xx, serr);
    if (ret < 0)
        fail(std::string("swe_calc_ut failed: ") + serr);
    // The Swiss Ephemeris falls back to its analytical theory when a file is missing and says so only in the flags.
    if ((ret & SEFLG_SWIEPH) == 0)
        fail(std::string("the ephemeris files were not used (") + serr + "); install swe-basic-data or pass --ephe");
    lon = xx[0];
    speed = xx[3];
}

double wrap_degrees(double a) // to (-180, 180]
{
    a = std::fmod(a, 360.0);
    if (a <= -180.0)
        a += 360.0;
    if (a > 180.0)
        a -= 360.0;
    return a;
}

// Newton's method on the apparent solar longitude, from a first guess within a few days.
double solve_sun_longitude(double target, double jdGuess)
{
    double jd = jdGuess;
    for (int i = 0; i < 50; ++i) {
        double lon, speed;
        apparent_longitude(jd, SE_SUN, lon, speed);
        const double step = wrap_degrees(lon - target) / speed;
        jd -= step;
        if (std::fabs(step) < kRootTolerance)
            return jd;
    }
    fail("solar longitude did not converge");
}

// Newton's method on the Moon's elongation from the Sun, from the mean new moon.
double solve_new_moon(double jdGuess)
{
    double jd = jdGuess;
    for (int i = 0; i < 50; ++i) {
        double lonMoon, speedMoon, lonSun, speedSun;
        apparent_longitude(jd, SE_MOON, lonMoon, speedMoon);
        apparent_longitude(jd, SE_SUN, lonSun, speedSun);
        const double step = wrap_degrees(lonMoon - lonSun) / (speedMoon - speedSun);
        jd -= step;
        if (std::fabs(step) < kRootTolerance)
            return jd;
    }
    fail("new moon did not converge");
}

struct Term {
    int year;         // Gregorian year of the table row
    int index;        // [0, 23] in time order (kTermNames)
    double jdUt;
};

// The 24 terms of every table year, in time order.
std::vector<Term> compute_terms(int firstYear, int lastYear)
{
    std::vector<Term> terms;
    for (int y = firstYear; y <= lastYear; ++y) {
        for (int i = 0; i < kTermsPerYear; ++i) {
            const std::int64_t nominal = kTermGridOrigin + (y - kFirstTermYear) * kTermGridYear + i * kTermGridStep;
            const double target = std::fmod(285.0 + 15.0 * i, 360.0);
            terms.push_back({y, i, solve_sun_longitude(target, jd_from_local_seconds(nominal, kBeijingOffset))});
        }
    }
    return terms;
}

std::vector<double> compute_new_moons(double jdFrom, double jdTo)
{
    std::vector<double> moons;
    const double kFirst = std::floor((jdFrom - kMeeusNewMoonEpoch) / kSynodicMonth) - 1;
    for (double k = kFirst;; k += 1) {
        const double jd = solve_new_moon(kMeeusNewMoonEpoch + k * kSynodicMonth);
        if (jd > jdTo)
            break;
        if (jd >= jdFrom && (moons.empty() || jd - moons.back() > 20))
            moons.push_back(jd);
    }
    return moons;
}

struct LunarMonth {
    std::int32_t firstDay; // days since 1970-01-01 in the calendar's clock
    int number;            // 1-12
    bool leap;
    int length;            // 29 or 30 days
};

// Labels the months of every 冬至-to-冬至 period with their numbers: the month holding 冬至 is 11, and in a period of
// 13 months the first month without a major term is the leap month, numbered like the month before it.
std::vector<LunarMonth> label_months(const std::vector<Term> &terms, const std::vector<double> &moons, std::int64_t zone)
{
    auto dayOf = [zone](double jd) { return day_from_seconds(local_seconds_from_jd(jd, zone)); };
    std::vector<std::int32_t> starts;
    for (double jd : moons)
        starts.push_back(dayOf(jd));
    std::vector<std::int32_t> winterSolstices, majorTermDays;
    for (const Term &t : terms) {
        if (is_major_term(t.index))
            majorTermDays.push_back(dayOf(t.jdUt));
        if (t.index == kWinterSolsticeOrder)
            winterSolstices.push_back(dayOf(t.jdUt));
    }
    // Index of the month whose days contain the given day.
    auto monthOf = [&starts](std::int32_t day) {
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            if (starts[i] <= day && day < starts[i + 1])
                return static_cast<int>(i);
        fail("a day lies outside the computed new moons");
    };
    auto hasMajorTerm = [&](int month) {
        for (std::int32_t d : majorTermDays)
            if (starts[month] <= d && d < starts[month + 1])
                return true;
        return false;
    };

    std::vector<LunarMonth> months;
    for (std::size_t s = 0; s + 1 < winterSolstices.size(); ++s) {
        const int a = monthOf(winterSolstices[s]);
        const int b = monthOf(winterSolstices[s + 1]);
        const int count = b - a;
        if (count != 12 && count != 13)
            fail("a year from 冬至 to 冬至 has " + std::to_string(count) + " months");
        int leapIndex = -1;
        if (count == 13) {
            for (int j = 1; j < count && leapIndex < 0; ++j)
                if (!hasMajorTerm(a + j))
                    leapIndex = j;
            if (leapIndex < 0)
                fail("a year of 13 months has no month without a major term");
        }
        for (int j = 0; j < count; ++j) {
            const int ordinal = (leapIndex >= 0 && j >= leapIndex) ? j - 1 : j; // months since month 11
            LunarMonth m;
            m.firstDay = starts[a + j];
            m.number = (10 + ordinal) % 12 + 1;
            m.leap = j == leapIndex;
            m.length = static_cast<int>(starts[a + j + 1] - starts[a + j]);
            if (m.length != 29 && m.length != 30)
                fail("a lunar month of " + std::to_string(m.length) + " days");
            months.push_back(m);
        }
    }
    return months;
}

struct LunarYear {
    int year;
    std::int32_t firstDay;
    int leapMonth;
    std::vector<int> lengths;
};

std::vector<LunarYear> group_years(const std::vector<LunarMonth> &months)
{
    std::vector<LunarYear> years;
    for (std::size_t i = 0; i < months.size(); ++i) {
        if (months[i].number != 1 || months[i].leap)
            continue;
        LunarYear ly;
        ly.year = civil_from_days(months[i].firstDay).year;
        ly.firstDay = months[i].firstDay;
        ly.leapMonth = 0;
        std::size_t j = i;
        for (; j < months.size() && (j == i || months[j].number != 1 || months[j].leap); ++j) {
            ly.lengths.push_back(months[j].length);
            if (months[j].leap)
                ly.leapMonth = months[j].number;
        }
        if (j == months.size())
            break; // the last year is incomplete
        years.push_back(ly);
    }
    return years;
}

std::uint32_t encode_year(const LunarYear &ly)
{
    std::uint32_t word = 0;
    for (std::size_t i = 0; i < ly.lengths.size(); ++i)
        if (ly.lengths[i] == 30)
            word |= 1u << i;
    const std::int64_t offset = ly.firstDay - days_from_civil(ly.year, kNewYearBaseMonth, kNewYearBaseDay);
    if (offset < 0 || offset > static_cast<std::int64_t>(kNewYearMask))
        fail("new year of " + std::to_string(ly.year) + " outside the encodable window");
    if ((ly.leapMonth != 0) != (ly.lengths.size() == 13) || ly.lengths.size() < 12)
        fail("inconsistent months in lunar year " + std::to_string(ly.year));
    word |= static_cast<std::uint32_t>(ly.leapMonth) << kLeapMonthShift;
    word |= static_cast<std::uint32_t>(offset) << kNewYearShift;
    return word;
}

std::string lengths_text(const LunarYear &ly)
{
    std::string s;
    for (int len : ly.lengths)
        s += len == 30 ? 'L' : 's';
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    enum class Mode { Tables, Plain, NewMoons } mode = Mode::Tables;
    std::int64_t zone = kBeijingOffset;
    std::string ephe = "/usr/share/libswe/ephe";
    if (const char *env = std::getenv("SE_EPHE_PATH"))
        ephe = env;
    const char *outPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--plain")
            mode = Mode::Plain;
        else if (arg == "--new-moons")
            mode = Mode::NewMoons;
        else if (arg == "--zone" && i + 1 < argc)
            zone = std::strtoll(argv[++i], nullptr, 10);
        else if (arg == "--ephe" && i + 1 < argc)
            ephe = argv[++i];
        else if (arg == "-o" && i + 1 < argc)
            outPath = argv[++i];
        else
            fail("usage: velmor_gen [--plain | --new-moons] [--zone SECONDS] [--ephe DIR] [-o FILE]");
    }

    // Refuse to run without the JPL-based files: the library would otherwise use its coarser built-in theory.
    for (const char *name : {"sepl_18.se1", "semo_18.se1"}) {
        struct stat st;
        const std::string path = ephe + "/" + name;
        if (stat(path.c_str(), &st) != 0)
            fail("ephemeris file " + path + " not found (Debian package swe-basic-data)");
    }
    swe_set_ephe_path(ephe.c_str());

    const std::vector<Term> terms = compute_terms(kFirstTermYear, kLastTermYear);

    double tfstart, tfend;
    int denum = 0;
    swe_get_current_file_data(0, &tfstart, &tfend, &denum);
    char version[AS_MAXCH];
    swe_version(version);

    // New moons from the autumn before the first lunar year's 冬至 to the spring after the last period's 冬至.
    const std::int64_t moonsFromSeconds = days_from_civil(kFirstLunarYear - 1, 10, 1) * kSecondsPerDay;
    const std::int64_t moonsToSeconds = days_from_civil(kLastLunarYear + 2, 3, 1) * kSecondsPerDay;
    const double moonsFrom = jd_from_local_seconds(moonsFromSeconds, kBeijingOffset);
    const double moonsTo = jd_from_local_seconds(moonsToSeconds, kBeijingOffset);
    const std::vector<double> moons = compute_new_moons(moonsFrom, moonsTo);

    // Only the 冬至-to-冬至 periods around the lunar years take part in the month labels.
    std::vector<Term> lunarTerms;
    for (const Term &t : terms)
        if (t.year >= kFirstLunarYear - 1 && t.year <= kLastLunarYear + 1)
            lunarTerms.push_back(t);
    const std::vector<LunarMonth> months = label_months(lunarTerms, moons, zone);
    std::vector<LunarYear> years;
    for (const LunarYear &ly : group_years(months))
        if (ly.year >= kFirstLunarYear && ly.year <= kLastLunarYear)
            years.push_back(ly);
    if (static_cast<int>(years.size()) != kLunarYearCount || years.front().year != kFirstLunarYear)
        fail("lunar years do not cover the table range");

    FILE *out = stdout;
    if (outPath && !(out = std::fopen(outPath, "w")))
        fail(std::string("cannot write ") + outPath + ": " + std::strerror(errno));

    if (mode == Mode::NewMoons) {
        for (double jd : moons)
            std::fprintf(out, "%s\n", format_moment(local_seconds_from_jd(jd, zone)).c_str());
    } else if (mode == Mode::Plain) {
        for (const Term &t : terms) {
            std::fprintf(out, "term %d %2d %s\n", t.year, term_number(t.index),
                         format_moment(local_seconds_from_jd(t.jdUt, kBeijingOffset)).c_str());
        }
        // The months of the table's lunar years, each with the lunar year it belongs to.
        int lunarYear = kFirstLunarYear - 1;
        const std::int32_t end = years.back().firstDay + [&] {
            int sum = 0;
            for (int len : years.back().lengths)
                sum += len;
            return sum;
        }();
        for (const LunarMonth &m : months) {
            if (m.firstDay < years.front().firstDay || m.firstDay >= end)
                continue;
            if (m.number == 1 && !m.leap)
                ++lunarYear;
            std::fprintf(out, "month %d %2d %d %s %d\n", lunarYear, m.number, m.leap ? 1 : 0,
                         format_day(m.firstDay).c_str(), m.length);
        }
    } else {
        std::fprintf(out, "// Code generated by tools/velmor_gen from Swiss Ephemeris files sepl_18.se1 semo_18.se1 "
                          "(JPL DE%d) %s. DO NOT EDIT.\n", denum, version);
        std::fprintf(out, "// Lunar years and solar-term moments; the layout is described in velmor_tables.h.\n\n");
        std::fprintf(out, "#include \"velmor_tables.h\"\n\nnamespace velmor_data {\n\n");
        std::fprintf(out, "// word        lunar year  first day   leap  month lengths (L = 30 days, s = 29 days)\n");
        std::fprintf(out, "const std::uint32_t kLunarYears[kLunarYearCount] = {\n");
        for (const LunarYear &ly : years)
            std::fprintf(out, "    0x%08Xu, // %d  %s  %2d    %s\n", encode_year(ly), ly.year,
                         format_day(ly.firstDay).c_str(), ly.leapMonth, lengths_text(ly).c_str());
        std::fprintf(out, "};\n\n");
        std::fprintf(out, "// seconds from the grid, one row per Gregorian year, columns in time order:\n//");
        for (const char *name : kTermNames)
            std::fprintf(out, " %s", name);
        std::fprintf(out, "\nconst std::int32_t kTermOffsets[kTermYearCount * kTermsPerYear] = {\n");
        for (std::size_t i = 0; i < terms.size(); ++i) {
            const Term &t = terms[i];
            const std::int64_t nominal = kTermGridOrigin + (t.year - kFirstTermYear) * kTermGridYear +
                                         t.index * kTermGridStep;
            const std::int64_t offset = local_seconds_from_jd(t.jdUt, kBeijingOffset) - nominal;
            if (offset < INT32_MIN || offset > INT32_MAX)
                fail("term offset does not fit 32 bits");
            if (t.index % 12 == 0)
                std::fprintf(out, "    /* %d %s */", t.year, kTermNames[t.index]);
            std::fprintf(out, " %lld,", static_cast<long long>(offset));
            if (t.index % 12 == 11)
                std::fprintf(out, "\n");
        }
        std::fprintf(out, "};\n\n} // namespace velmor_data\n");
    }
    if (out != stdout && std::fclose(out) != 0)
        fail(std::string("cannot write ") + outPath);
    swe_close();
    return 0;
}
