// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a casting's typed input: moments, the clock, and lists.
#include "casting/castinput.h"

#include "casting/bookmethods.h"
#include "terminal/terminal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

namespace casting {

namespace {

// The fields of "Y-M-D H:MM[:SS]" (or with a 'T' for the blank): digits of any count for the year, one
// or two for month, day and hour, two for minutes and seconds; false for any other text.
bool momentFields(const QString &text, QStringRef fields[6])
{
    int at = 0;
    const int size = text.size();
    // A run of ASCII digits at `at`, of min to max of them, followed by `end` (or by the text's end for 0).
    auto digits = [&](int min, int max, char end, QStringRef *field) {
        const int from = at;
        while (at < size && at - from < max && text.at(at) >= QLatin1Char('0') && text.at(at) <= QLatin1Char('9'))
            ++at;
        if (at - from < min)
            return false;
        *field = text.midRef(from, at - from);
        if (end == 0)
            return at == size;
        if (at == size || (text.at(at) != QLatin1Char(end) && !(end == ' ' && text.at(at) == QLatin1Char('T'))))
            return false;
        ++at;
        return true;
    };
    if (!digits(1, size, '-', &fields[0]) || !digits(1, 2, '-', &fields[1]) || !digits(1, 2, ' ', &fields[2])
        || !digits(1, 2, ':', &fields[3]))
        return false;
    fields[5] = QStringRef();
    if (size - at == 2)
        return digits(2, 2, 0, &fields[4]);
    return digits(2, 2, ':', &fields[4]) && digits(2, 2, 0, &fields[5]);
}

} // namespace

bool readMoment(const QString &text, Input *in, MomentRule rule, QString *error)
{
    const QString trimmed = text.trimmed();
    QStringRef m[6];
    if (!momentFields(trimmed, m)) {
        *error = QCoreApplication::translate("zorvin-cast", "\"%1\" is not a moment of the form \"YYYY-MM-DD HH:MM[:SS]\"")
                     .arg(terminal::quote(text));
        return false;
    }
    Input read = *in;
    read.year = m[0].toString();
    read.month = QString::number(m[1].toInt());
    read.day = QString::number(m[2].toInt());
    read.hour = m[3].toInt();
    read.minute = m[4].toInt();
    read.second = m[5].isEmpty() ? 0 : m[5].toInt();
    // The main window's fields refuse these while they are typed; its boxes hold 00–23 and 00–59.
    if (!digitsFieldAccepts(4, read.year)) { // as kYearPattern
        *error = QCoreApplication::translate("zorvin-cast", "the year must have four digits and not begin with 0: %1")
                     .arg(read.year);
        return false;
    }
    if (!digitsFieldAccepts(2, read.day)) { // as kDayPattern
        *error = QCoreApplication::translate("zorvin-cast", "the day must be 1 to 99: %1").arg(m[2].toString());
        return false;
    }
    if (read.hour > 23 || read.minute > 59 || read.second > 59) {
        *error = QCoreApplication::translate("zorvin-cast", "the time must lie within 00:00:00 and 23:59:59: %1")
                     .arg(terminal::quote(text));
        return false;
    }
    if (rule == MomentRule::Real && !isValidMoment(momentOf(read))) {
        *error = QCoreApplication::translate("zorvin-cast", "there is no such day: %1").arg(terminal::quote(text.trimmed()));
        return false;
    }
    *in = read;
    return true;
}

void readClock(Input *in)
{
    const QDateTime now = QDateTime::currentDateTime();
    in->year = QString::number(now.date().year());
    in->month = QString::number(now.date().month());
    in->day = QString::number(now.date().day());
    in->hour = now.time().hour();
    in->minute = now.time().minute();
    in->second = now.time().second();
}

bool readList(const QString &text, QVector<int> *values, int (*read)(const QString &item))
{
    values->clear();
    if (text.trimmed().isEmpty())
        return true;
    static const QRegularExpression separators(QStringLiteral("[,，、]"));
    for (const QString &item : text.split(separators)) {
        const int value = read(item.trimmed());
        if (value < 0) {
            values->clear();
            return false;
        }
        values->append(value);
    }
    return true;
}

bool readWholeNumber(const QString &text, int *value)
{
    static const QRegularExpression whole(QStringLiteral("^-?(0|[1-9][0-9]*)$"));
    const QString t = text.trimmed();
    if (!whole.match(t).hasMatch())
        return false;
    bool ok = false;
    const int n = t.toInt(&ok, 10);
    if (ok)
        *value = n;
    return ok;
}

int strokesItem(const QString &item)
{
    if (item == QLatin1String("-"))
        return 0;
    int n = 0;
    return readWholeNumber(item, &n) && n >= 1 ? n : -1;
}

bool readStrokes(const QString &text, QVector<int> *strokes)
{
    return readList(text, strokes, strokesItem);
}

bool readTones(const QString &text, QVector<int> *tones)
{
    return readList(text, tones, toneFromText);
}

bool readSplit(const QString &text, int *left, int *right)
{
    QVector<int> parts;
    if (!readList(text, &parts, strokesItem) || !(parts.isEmpty() || parts.size() == 2) || parts.contains(0))
        return false;
    *left = parts.value(0);
    *right = parts.value(1);
    return true;
}

} // namespace casting
