// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting engine: the lunar-time step, the checks and warnings, each method's numbers and the trace.
#include "casting/casting.h"

#include "casting/bookmethods.h"
#include "casting/castingsteps.h"
#include "calendar/calendarlibrary.h"
#include "calendar/names.h"

#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace casting {

// Each must match the whole text (the validators anchor them); "." also stands for a line break.
const char kYearPattern[] = "[1-9][0-9]{3}";
const char kDayPattern[] = "[1-9][0-9]{1}";
const char kNumbersPattern[] = "[1-9][0-9]*(\\.[1-9][0-9]*)+";
const char kCharactersPattern[] = "(?s).*(\\..*)+";

namespace {

QString number(qint64 n)
{
    return QString::number(n);
}

} // namespace

SolarInputs momentOf(const Input &in)
{
    SolarInputs m;
    m.year = readInteger(in.year);
    m.month = readInteger(in.month);
    m.day = readInteger(in.day);
    m.hour = in.hour;
    m.minute = in.minute;
    m.second = in.second;
    return m;
}

namespace steps {

QString traceLine(const QStringList &items)
{
    return items.join(QLatin1Char(' '));
}

Casting refuse(Casting c, Refusal why, int position)
{
    c.refusal = why;
    c.refusalPosition = position;
    c.upper = c.lower = c.moving = 0;
    return c;
}

Casting finish(Casting c, const RawNumbers &raw)
{
    const Reduction r = reduce(raw);
    c.reduction = r;
    c.trace << traceLine({number(r.raw.upper), number(r.raw.lower), number(r.raw.moving)})
            << traceLine({number(r.remUpper), number(r.remLower), number(r.remMoving)})
            << traceLine({QStringLiteral("上:"), number(r.upper), QStringLiteral("下:"), number(r.lower),
                     QStringLiteral("动:"), number(r.moving)});
    c.upper = r.upper;
    c.lower = r.lower;
    c.moving = r.moving;
    c.hexagrams = hexagram::derive(c.upper, c.lower, c.moving);
    return c;
}

} // namespace steps

namespace {

using steps::finish;
using steps::refuse;
using steps::traceLine;

// A stored record is taken as it is, once it is known to be one that can be shown; its numbers stand
// for the raw sums.
Casting takeRecord(Casting c)
{
    const Input &in = c.input;
    if (!hexagram::isValidRecord(in.recordUpper, in.recordLower, in.recordMoving))
        return refuse(c, Refusal::BadRecord);
    Reduction &r = c.reduction;
    r.raw = {in.recordUpper, in.recordLower, in.recordMoving};
    r.remUpper = in.recordUpper % 8;
    r.remLower = in.recordLower % 8;
    r.remMoving = in.recordMoving % 6;
    c.upper = r.upper = in.recordUpper;
    c.lower = r.lower = in.recordLower;
    c.moving = r.moving = in.recordMoving;
    c.hexagrams = hexagram::derive(c.upper, c.lower, c.moving);
    return c;
}

} // namespace

bool fieldAccepts(const char *pattern, const QString &text)
{
    // The test of the fields' validators (QRegularExpressionValidator): a match of the whole text is
    // acceptable, and so is a text that can still grow into one (a partial match, or nothing yet).
    if (text.isEmpty())
        return true;
    // Compiled once per pattern (and thread): compiling costs a hundred times the match.
    thread_local QHash<QByteArray, QRegularExpression> compiled;
    auto it = compiled.find(QByteArray::fromRawData(pattern, int(std::strlen(pattern))));
    if (it == compiled.end())
        it = compiled.insert(QByteArray(pattern),
                             QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))));
    const QRegularExpressionMatch m = it->match(text, 0, QRegularExpression::PartialPreferCompleteMatch);
    return m.hasMatch() || m.hasPartialMatch();
}

bool digitsFieldAccepts(int most, const QString &text)
{
    if (text.size() > most || (!text.isEmpty() && text.front() == QLatin1Char('0')))
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

Conversion lunarStep(const Input &input, CalendarLibrary &library, LunarTime &time, QStringList *trace)
{
    const Conversion written = convertLunarTime(library, momentOf(input), time);
    if (trace) {
        *trace << traceLine({QStringLiteral("农历时间:"), number(time.lunarYear), number(time.lunarMonth),
                        number(time.lunarDay), time.leapMonth ? QStringLiteral("true") : QStringLiteral("false")})
               << traceLine({QStringLiteral("四柱序号:"), number(time.yearNum), number(time.monthNum),
                        number(time.dayNum), number(time.hourNum)});
    }
    return written;
}

Casting cast(const Input &input, CalendarLibrary &library, const LunarTime &carried)
{
    if (isBookMethod(input.method))
        return castByTheBook(input, library, carried);
    Casting c;
    c.input = input;
    c.moment = momentOf(input);
    c.hasMoment = true;
    c.calendar = carried;
    c.fresh = lunarStep(input, library, c.calendar, &c.lunarTrace);
    solarTermsAround(library, c.moment, &c.term, &c.nextTerm);

    const LunarTime &t = c.calendar;
    const bool calendarData = t.known();
    c.hourNumber = calendar::branchNumber(t.hourNum); // an hour pillar of 0 gives 12, as the characters method expects
    if (input.clockHour && library.isLoaded() && !c.fresh.pillars && isValidMoment(c.moment)) {
        c.hourNumber = clockBranch(c.moment.hour);
        c.hourOrigin = HourOrigin::Clock;
    }
    RawNumbers raw;

    switch (input.method) {
    case Method::Characters: {
        const QString &text = input.characters;
        if (text.isEmpty())
            return refuse(c, Refusal::NoCharacters);
        c.trace << traceLine({QStringLiteral("起卦方式:"),
                         QString::fromUtf8(text.size() == 1 ? kOneCharacterText : kCharactersText)});
        c.strokeTable = input.script == Script::Traditional ? StrokeTable::Traditional : StrokeTable::Simplified;
        raw = fromCharacters(text, c.hourNumber, c.strokeTable);
        break;
    }
    case Method::Random:
        raw.upper = randNum(1, 64);
        raw.lower = randNum(1, 64);
        break;
    case Method::Record:
        return takeRecord(c);
    case Method::Pillars:
    case Method::HourMinute:
    case Method::HourMinuteDigits:
    case Method::Numbers:
        if (!calendarData)
            return refuse(c, Refusal::NoCalendarData);
        c.trace << traceLine({QStringLiteral("时支序号:"), number(c.hourNumber)});
        if (input.method == Method::Numbers) {
            if (input.numbers.isEmpty())
                return refuse(c, Refusal::NoNumbers);
            const bool one = !input.numbers.contains(QLatin1Char('.'));
            c.trace << traceLine(
                {QStringLiteral("起卦方式:"), QString::fromUtf8(one ? kOneNumberText : kNumbersText)});
            raw = fromNumbers(input.numbers, c.hourNumber);
        } else if (input.method == Method::Pillars) {
            if (!isAcceptedSolarDate(c.moment.year, c.moment.month, c.moment.day))
                return refuse(c, Refusal::BadDate);
            c.yearNumber = calendar::branchNumber(t.yearNum);
            c.trace << traceLine({QStringLiteral("相关数据:"), number(c.yearNumber), number(t.lunarMonth),
                             number(t.lunarDay), number(c.hourNumber)})
                    << traceLine({QStringLiteral("起卦方式:"), QString::fromUtf8(kFourPillarsText)});
            // 起卦加数: the same moment for several askers, each with his own number (0 adds nothing).
            if (input.added < 0)
                return refuse(c, Refusal::BadAdded);
            if (input.added != 0)
                c.trace << traceLine({QStringLiteral("起卦加数:"), number(input.added)});
            raw = fromLunarDate(c.yearNumber, t.lunarMonth, t.lunarDay, input.added, c.hourNumber);
        } else {
            c.trace << traceLine({QStringLiteral("相关数据:"), number(input.hour), number(input.minute)})
                    << traceLine({QStringLiteral("起卦方式:"), QString::fromUtf8(kHourMinuteText)});
            raw = input.method == Method::HourMinute ? fromHourMinute(input.hour, input.minute)
                                                     : fromHourMinuteDigits(input.hour, input.minute);
        }
        break;
    default: // the book's methods went to castByTheBook above
        break;
    }
    return finish(c, raw);
}

Casting fromRecord(int upper, int lower, int moving)
{
    Casting c;
    c.input.method = Method::Record;
    c.input.recordUpper = upper;
    c.input.recordLower = lower;
    c.input.recordMoving = moving;
    return takeRecord(c);
}

namespace {

// The injected source, if any, and the process's own generator, both behind one lock: castings may run
// on several threads.
QMutex randomLock;
RandomSource injectedSource;

} // namespace

void setRandomSource(RandomSource source)
{
    const QMutexLocker locker(&randomLock);
    injectedSource = std::move(source);
}

int randNum(int low, int high)
{
    quint32 draw = 0;
    {
        const QMutexLocker locker(&randomLock);
        if (injectedSource) {
            draw = injectedSource();
        } else {
            // Seeded once, from the system's source, on the first random casting of the process.
            static QRandomGenerator generator(QRandomGenerator::global()->generate());
            draw = generator.generate();
        }
    }
    const quint32 span = quint32(qint64(high) - low + 1); // [1, 2^32]; 64 for a trigram's number
    return int(qint64(low) + (span == 0 ? draw : draw % span));
}

} // namespace casting
