// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Compares Velmor's lunar dates with ICU's Chinese calendar on every supported day and lists where they disagree.
//
// Usage: velmor_icu_check [KNOWN_DIFFERENCES]
// Prints one line per run of consecutive days on which the two differ: first..last day, both lunar dates of the first. With KNOWN_DIFFERENCES (the same lines, each
// optionally followed by "  # explanation"), exits non-zero unless the differences found are exactly those listed.
// ICU computes its own astronomy at UTC+8 with a coarser solar and lunar theory, so it may put a new moon that falls
// within minutes of midnight on the other side of it.
#include "velmor.h"

#include "civil_days.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIcuYearOffset = 2637; // ICU's Chinese extended year minus the Gregorian year it begins in
constexpr double kMillisPerDay = 86400000.0; // milliseconds

std::string date_text(int32_t z)
{
    const Civil c = civil_from_days(z);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.y, c.m, c.d);
    return buf;
}

struct Lunar {
    int32_t year, month, day, leap;
    bool operator==(const Lunar &o) const
    {
        return year == o.year && month == o.month && day == o.day && leap == o.leap;
    }
};

std::string lunar_text(const Lunar &l)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%s%02d-%02d", l.year, l.leap ? "leap" : "", l.month, l.day);
    return buf;
}

} // namespace

int main(int argc, char **argv)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> chinese(
        icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), icu::Locale("root@calendar=chinese"), status));
    if (U_FAILURE(status) || std::string(chinese->getType()) != "chinese") {
        std::fprintf(stderr, "ICU has no Chinese calendar: %s\n", u_errorName(status));
        return 2;
    }

    // One line per run of consecutive differing days: its first and last day, and both readings of the first day.
    std::vector<std::string> found;
    std::string runStart, runFirst, lastDay;
    auto closeRun = [&] {
        if (!runStart.empty())
            found.push_back(runStart + ".." + lastDay + runFirst);
        runStart.clear();
    };
    for (int32_t z = days_from_civil(1901, 2, 19); z <= days_from_civil(2048, 12, 31); ++z) {
        int32_t gy = 0, gm = 0, gd = 0;
        Lunar ours{};
        const std::string day = date_text(z);
        std::sscanf(day.c_str(), "%d-%d-%d", &gy, &gm, &gd);
        dastin(gy, gm, gd, &ours.year, &ours.month, &ours.day, &ours.leap);

        chinese->setTime(z * kMillisPerDay, status);
        const Lunar icu{chinese->get(UCAL_EXTENDED_YEAR, status) - kIcuYearOffset, chinese->get(UCAL_MONTH, status) + 1,
                        chinese->get(UCAL_DATE, status), chinese->get(UCAL_IS_LEAP_MONTH, status)};
        if (U_FAILURE(status)) {
            std::fprintf(stderr, "ICU failed on %s: %s\n", day.c_str(), u_errorName(status));
            return 2;
        }
        if (ours == icu) {
            closeRun();
        } else if (runStart.empty()) {
            runStart = day;
            runFirst = " Velmor " + lunar_text(ours) + " ICU " + lunar_text(icu);
        }
        lastDay = day;
    }
    closeRun();
    for (const std::string &line : found)
        std::printf("%s\n", line.c_str());
    std::printf("%zu runs of days differ\n", found.size());
    if (argc < 2)
        return 0;

    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    std::vector<std::string> known;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find("  #"));
        if (!line.empty() && line[0] != '#')
            known.push_back(line);
    }
    if (known != found) {
        std::printf("the differences are not the known ones listed in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
