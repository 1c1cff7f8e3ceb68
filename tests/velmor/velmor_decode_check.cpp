// Decodes every solar-term moment and every lunar month through Velmor's functions and compares each line with the
// plain listing of `velmor_gen --plain`: the compact tables must say exactly what the generator computed.
// Usage: velmor_decode_check PLAIN_LISTING
#include "velmor.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Howard Hinnant's civil_from_days / days_from_civil, days since 1970-01-01.
void civil_from_days(int32_t z, int32_t &y, int32_t &m, int32_t &d)
{
    z += 719468;
    const int32_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int32_t doe = z - era * 146097;
    const int32_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int32_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int32_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2);
}

int32_t days_from_civil(int32_t y, int32_t m, int32_t d)
{
    y -= m <= 2;
    const int32_t era = (y >= 0 ? y : y - 399) / 400;
    const int32_t yoe = y - era * 400;
    const int32_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int32_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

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
    for (int32_t y = 1880; y <= 2079; ++y) {
        for (int32_t order = 0; order < 24; ++order) {
            const int32_t term = order < 2 ? order + 23 : order - 1;
            int32_t t[6];
            jqHMS(y, term, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
            std::snprintf(line, sizeof line, "term %d %2d %04d-%02d-%02d %02d:%02d:%02d", y, term, t[0], t[1], t[2],
                          t[3], t[4], t[5]);
            expect_line(line);
        }
    }
    // Months after 2048 cannot be converted to Gregorian dates; they continue from the previous month's length.
    int32_t nextFirstDay = 0;
    for (int32_t y = 1901; y <= 2049; ++y) {
        for (int32_t m = 1; m <= 12; ++m) {
            for (int32_t leap = 0; leap <= 1; ++leap) {
                if (leap == 1 && lmonth(y) != m)
                    continue;
                int32_t gy, gm, gd;
                velmor(y, m, 1, leap, &gy, &gm, &gd);
                const int32_t firstDay = gy == 1899 ? nextFirstDay : days_from_civil(gy, gm, gd);
                civil_from_days(firstDay, gy, gm, gd);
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
