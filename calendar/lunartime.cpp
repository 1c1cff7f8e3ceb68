// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lunar-time step without the window: input reading, conversion and the date check.
#include "calendar/lunartime.h"

#include "calendar/calendarlibrary.h"

#include <QDate>
#include <QString>

#include <array>
#include <climits>
#include <tuple>

namespace {

// Preset in every output slot: the library never writes it, so a slot still holding it was left alone.
constexpr int kUnwritten = INT_MIN;

// Moments compare field by field, year first.
auto key(const SolarInputs &m)
{
    return std::make_tuple(m.year, m.month, m.day, m.hour, m.minute, m.second);
}

} // namespace

int readInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

Conversion convertLunarTime(CalendarLibrary &library, const SolarInputs &in, LunarTime &time)
{
    // Each output goes through a slot preset to kUnwritten and is stored only when written, exactly as if
    // the library wrote into `time` itself.
    auto keep = [](int slot, int &target) {
        if (slot != kUnwritten)
            target = slot;
        return slot != kUnwritten;
    };
    Conversion written;

    std::array<int, 4> pillars;
    pillars.fill(kUnwritten);
    library.fourNums(in.year, in.month, in.day, in.hour, in.minute, in.second,
                     &pillars[0], &pillars[1], &pillars[2], &pillars[3]);
    bool fresh = true;
    int *const targets[4] = {&time.yearNum, &time.monthNum, &time.dayNum, &time.hourNum};
    for (int i = 0; i < 4; ++i)
        fresh = keep(pillars[i], *targets[i]) && pillars[i] >= 1 && pillars[i] <= 60 && fresh;
    written.pillars = fresh; // a moment outside the library's range is answered with four zeros

    std::array<int, 4> lunar;
    lunar.fill(kUnwritten);
    library.dastin(in.year, in.month, in.day, &lunar[0], &lunar[1], &lunar[2], &lunar[3]);
    written.lunarDate = keep(lunar[0], time.lunarYear);
    keep(lunar[1], time.lunarMonth);
    keep(lunar[2], time.lunarDay);
    if (lunar[3] != kUnwritten)
        time.leapMonth = lunar[3] == 1;
    return written;
}

bool isValidMoment(const SolarInputs &m)
{
    return m.year >= 1 && m.year <= 9999 && QDate::isValid(m.year, m.month, m.day) && m.hour >= 0 && m.hour <= 23
        && m.minute >= 0 && m.minute <= 59 && m.second >= 0 && m.second <= 59;
}

QString momentText(const SolarInputs &m)
{
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(m.year, 4, 10, QLatin1Char('0'))
        .arg(m.month, 2, 10, QLatin1Char('0'))
        .arg(m.day, 2, 10, QLatin1Char('0'))
        .arg(m.hour, 2, 10, QLatin1Char('0'))
        .arg(m.minute, 2, 10, QLatin1Char('0'))
        .arg(m.second, 2, 10, QLatin1Char('0'));
}

void solarTermsAround(CalendarLibrary &library, const SolarInputs &moment, SolarTerm *inForce, SolarTerm *next)
{
    *inForce = SolarTerm();
    *next = SolarTerm();
    if (!isValidMoment(moment))
        return;
    // In time order: 冬至 of the year before, 小寒 and 大寒 of January, 立春 … 冬至, 小寒 of the year after.
    // Whatever the moment in its year, the term in force and the next one are among these.
    const int y = moment.year;
    std::array<std::pair<int, int>, 26> order; // (Gregorian year, term number)
    order[0] = {y - 1, 22};
    order[1] = {y, 23};
    order[2] = {y, 24};
    for (int term = 1; term <= 22; ++term)
        order[2 + term] = {y, term};
    order[25] = {y + 1, 23};

    for (const auto &[year, number] : order) {
        SolarTerm term;
        term.number = number;
        SolarInputs &m = term.moment;
        m.year = kUnwritten;
        library.jqHMS(year, number, &m.year, &m.month, &m.day, &m.hour, &m.minute, &m.second);
        if (m.year != year) // out of the library's years (it answers 100-01-01) or not written
            continue;
        if (key(m) <= key(moment)) {
            *inForce = term;
        } else {
            *next = term;
            break;
        }
    }
}

bool isAcceptedSolarDate(int year, int month, int day)
{
    return year >= kPillarsFirstYear && year <= kPillarsLastYear && QDate::isValid(year, month, day);
}
