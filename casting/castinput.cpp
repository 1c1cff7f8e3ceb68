// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a casting's typed input: moments, the clock, and lists.
#include "casting/castinput.h"

#include "casting/bookmethods.h"

#include <QDateTime>
#include <QRegularExpression>

namespace casting {

bool readMoment(const QString &text, Input *in, MomentRule rule, QString *error)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)-(\\d{1,2})-(\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not a moment of the form \"YYYY-MM-DD HH:MM[:SS]\"").arg(text);
        return false;
    }
    Input read = *in;
    read.year = m.captured(1);
    read.month = QString::number(m.captured(2).toInt());
    read.day = QString::number(m.captured(3).toInt());
    read.hour = m.captured(4).toInt();
    read.minute = m.captured(5).toInt();
    read.second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The main window's fields refuse these while they are typed; its boxes hold 00–23 and 00–59.
    if (!fieldAccepts(kYearPattern, read.year)) {
        *error = QStringLiteral("the year must have four digits and not begin with 0: %1").arg(read.year);
        return false;
    }
    if (!fieldAccepts(kDayPattern, read.day)) {
        *error = QStringLiteral("the day must be 1 to 99: %1").arg(m.captured(3));
        return false;
    }
    if (read.hour > 23 || read.minute > 59 || read.second > 59) {
        *error = QStringLiteral("the time must lie within 00:00:00 and 23:59:59: %1").arg(text);
        return false;
    }
    if (rule == MomentRule::Real && !isValidMoment(momentOf(read))) {
        *error = QStringLiteral("there is no such day: %1").arg(text.trimmed());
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

int strokesItem(const QString &item)
{
    if (item == QLatin1String("-"))
        return 0;
    bool ok = false;
    const int n = item.toInt(&ok, 10);
    return ok && n >= 1 ? n : -1;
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
