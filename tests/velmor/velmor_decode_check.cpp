// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Decodes every solar-term moment and every lunar month through Velmor's functions and compares each line with the
// plain listing of `velmor_gen --plain`: the compact tables must say exactly what the generator computed. It walks
// the years and terms in the generator's own ranges, order and numbering (velmor_tables.h), because it checks the
// encoding; tst_velmor checks the numbering against velmor.h.
// Usage: velmor_decode_check PLAIN_LISTING
#include "velmor.h"
#include "velmor_tables.h"

#include "civil_days.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::ifstream plain;
int mismatches = 0;
int lines = 0;

void expect_line(const char *line)
{
    std::string expected;
    if (!std::getline(plain, expected))
        expected = "(end of listing)";
    ++lines;
    if (expected != line && ++mismatches <= 20)
        std::printf("line %d: tables give \"%s\", generator says \"%s\"\n", lines, line, expected.c_str());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmor_decode_check PLAIN_LISTING\n");
        return 2;
    }
    plain.open(argv[1]);
    if (!plain) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    char line[128];
    using namespace velmor_data;
    for (int32_t y = kFirstTermYear; y <= kLastTermYear; ++y) {
        for (int32_t order = 0; order < kTermsPerYear; ++order) {
            const int32_t term = term_number(order);
            int32_t t[6];
            jqHMS(y, term, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
            std::snprintf(line, sizeof line, "term %d %2d %04d-%02d-%02d %02d:%02d:%02d", y, term, t[0], t[1], t[2],
                          t[3], t[4], t[5]);
            expect_line(line);
        }
    }
    // Months after 2048 cannot be converted to Gregorian dates; they continue from the previous month's length.
    int32_t nextFirstDay = 0;
    for (int32_t y = kFirstLunarYear; y <= kLastLunarYear; ++y) {
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t leap = 0; leap <= 1; ++leap) {
                if (leap == 1 && lmonth(y) != m)
                    continue;
                int32_t gy, gm, gd;
                velmor(y, m, 1, leap, &gy, &gm, &gd);
                const int32_t firstDay = gy == 1899 ? nextFirstDay : days_from_civil(gy, gm, gd);
                const Civil first = civil_from_days(firstDay);
                gy = first.y;
                gm = first.m;
                gd = first.d;
                const int32_t length = lmDays(y, m, leap);
                std::snprintf(line, sizeof line, "month %d %2d %d %04d-%02d-%02d %d", y, m, leap, gy, gm, gd, length);
                expect_line(line);
                nextFirstDay = firstDay + length;
            }
        }
    }
    std::string rest;
    if (std::getline(plain, rest))
        std::printf("the listing goes on after the tables end: \"%s\"\n", rest.c_str());
    std::printf("%d lines compared, %d differ\n", lines, mismatches);
    return mismatches == 0 && rest.empty() ? 0 : 1;
}
