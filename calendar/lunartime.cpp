// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lunar-time step without the window: input reading, conversion and the date check.
#include "calendar/lunartime.h"

#include "calendar/calendarlibrary.h"

#include <QDate>
#include <QString>

#include <algorithm>
#include <array>
#include <tuple>

namespace {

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
    Conversion written;
    const PillarsAnswer answer = library.fourPillars(in);
    if (answer.pillars) {
        time.yearNum = answer.pillars->year;
        time.monthNum = answer.pillars->month;
        time.dayNum = answer.pillars->day;
        time.hourNum = answer.pillars->hour;
        written.pillars = true;
    } else if (answer.outsideRange) {
        time.yearNum = time.monthNum = time.dayNum = time.hourNum = 0;
    }

    if (const std::optional<LunarDate> date = library.lunarDate(in.year, in.month, in.day)) {
        time.lunarYear = date->year;
        time.lunarMonth = date->month;
        time.lunarDay = date->day;
        time.leapMonth = date->leapMonth;
        written.lunarDate = true;
    }
    return written;
}

bool isValidMoment(const SolarInputs &m)
{
    return m.year >= 1 && m.year <= 9999 && QDate::isValid(m.year, m.month, m.day) && m.hour >= 0 && m.hour <= 23
        && m.minute >= 0 && m.minute <= 59 && m.second >= 0 && m.second <= 59;
}

QString momentText(const SolarInputs &m)
{
    // The usual case written digit by digit: this runs for every moment of every reading.
    const int fields[6] = {m.year, m.month, m.day, m.hour, m.minute, m.second};
    if (m.year >= 0 && m.year <= 9999
        && std::all_of(fields + 1, fields + 6, [](int v) { return v >= 0 && v <= 99; })) {
        char text[19] = {char('0' + m.year / 1000), char('0' + m.year / 100 % 10), char('0' + m.year / 10 % 10),
                         char('0' + m.year % 10), '-', 0, 0, '-', 0, 0, ' ', 0, 0, ':', 0, 0, ':', 0, 0};
        for (int i = 1; i < 6; ++i) {
            text[2 + 3 * i] = char('0' + fields[i] / 10);
            text[3 + 3 * i] = char('0' + fields[i] % 10);
        }
        return QString::fromLatin1(text, int(sizeof text));
    }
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
        const std::optional<SolarInputs> at = library.solarTermMoment(year, number);
        if (!at) // beyond the library's years
            continue;
        SolarTerm term;
        term.number = number;
        term.moment = *at;
        if (key(term.moment) <= key(moment)) {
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
