// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar's names, each table written once. Names that a traditional text writes otherwise go
// through the translation (context "calendar"); stems, branches and the words of a lunar day are the
// same in both scripts.
#include "calendar/names.h"

#include <QCoreApplication>

namespace calendar {

namespace {

const QString kStems = QStringLiteral("甲乙丙丁戊己庚辛壬癸");
const QString kBranches = QStringLiteral("子丑寅卯辰巳午未申酉戌亥");

// Term names in the library's numbering, index = number − 1.
const char *const kTermNames[24] = {
    QT_TRANSLATE_NOOP("calendar", "立春"), QT_TRANSLATE_NOOP("calendar", "雨水"),
    QT_TRANSLATE_NOOP("calendar", "惊蛰"), QT_TRANSLATE_NOOP("calendar", "春分"),
    QT_TRANSLATE_NOOP("calendar", "清明"), QT_TRANSLATE_NOOP("calendar", "谷雨"),
    QT_TRANSLATE_NOOP("calendar", "立夏"), QT_TRANSLATE_NOOP("calendar", "小满"),
    QT_TRANSLATE_NOOP("calendar", "芒种"), QT_TRANSLATE_NOOP("calendar", "夏至"),
    QT_TRANSLATE_NOOP("calendar", "小暑"), QT_TRANSLATE_NOOP("calendar", "大暑"),
    QT_TRANSLATE_NOOP("calendar", "立秋"), QT_TRANSLATE_NOOP("calendar", "处暑"),
    QT_TRANSLATE_NOOP("calendar", "白露"), QT_TRANSLATE_NOOP("calendar", "秋分"),
    QT_TRANSLATE_NOOP("calendar", "寒露"), QT_TRANSLATE_NOOP("calendar", "霜降"),
    QT_TRANSLATE_NOOP("calendar", "立冬"), QT_TRANSLATE_NOOP("calendar", "小雪"),
    QT_TRANSLATE_NOOP("calendar", "大雪"), QT_TRANSLATE_NOOP("calendar", "冬至"),
    QT_TRANSLATE_NOOP("calendar", "小寒"), QT_TRANSLATE_NOOP("calendar", "大寒"),
};

const char *const kMonthNames[12] = {
    QT_TRANSLATE_NOOP("calendar", "正月"), QT_TRANSLATE_NOOP("calendar", "二月"),
    QT_TRANSLATE_NOOP("calendar", "三月"), QT_TRANSLATE_NOOP("calendar", "四月"),
    QT_TRANSLATE_NOOP("calendar", "五月"), QT_TRANSLATE_NOOP("calendar", "六月"),
    QT_TRANSLATE_NOOP("calendar", "七月"), QT_TRANSLATE_NOOP("calendar", "八月"),
    QT_TRANSLATE_NOOP("calendar", "九月"), QT_TRANSLATE_NOOP("calendar", "十月"),
    QT_TRANSLATE_NOOP("calendar", "冬月"), QT_TRANSLATE_NOOP("calendar", "腊月"),
};

// The word after a pillar's name, index 0–3: 年 月 日 时.
const char *const kPillarWords[4] = {
    QT_TRANSLATE_NOOP("calendar", "年"), QT_TRANSLATE_NOOP("calendar", "月"),
    QT_TRANSLATE_NOOP("calendar", "日"), QT_TRANSLATE_NOOP("calendar", "时"),
};

QString translated(const char *name)
{
    return QCoreApplication::translate("calendar", name);
}

} // namespace

QString stemName(int stem)
{
    return stem >= 1 && stem <= 10 ? QString(kStems.at(stem - 1)) : QString();
}

QString branchName(int branch)
{
    return branch >= 1 && branch <= 12 ? QString(kBranches.at(branch - 1)) : QString();
}

int branchNumber(int n)
{
    const int r = n % 12;
    return r == 0 ? 12 : r;
}

QString ganzhiName(int n)
{
    if (n < 1 || n > 60)
        return QString();
    // The pairs run stem and branch forward together: 甲子, 乙丑 … 癸亥.
    return stemName((n - 1) % 10 + 1) + branchName((n - 1) % 12 + 1);
}

int yearSexagenary(int y)
{
    const int n = (y - 1984) % 60;
    return (n < 0 ? n + 60 : n) + 1;
}

QString pillarText(int sexagenary, int index)
{
    if (index < 0 || index > 3)
        return QString();
    return ganzhiName(sexagenary) + translated(kPillarWords[index]);
}

QString solarTermName(int number)
{
    if (number < 1 || number > 24)
        return QString();
    return translated(kTermNames[number - 1]);
}

QString lunarMonthName(int month, bool leap)
{
    if (month < 1 || month > 12)
        return QString();
    return (leap ? QCoreApplication::translate("calendar", "闰") : QString()) + translated(kMonthNames[month - 1]);
}

QString lunarDayName(int day)
{
    if (day < 1 || day > 30)
        return QString();
    static const QString digits = QStringLiteral("一二三四五六七八九十");
    if (day <= 10)
        return QStringLiteral("初") + digits.at(day - 1);
    if (day == 20)
        return QStringLiteral("二十");
    if (day == 30)
        return QStringLiteral("三十");
    const QString tens = day < 20 ? QStringLiteral("十") : QStringLiteral("廿");
    return tens + digits.at(day % 10 - 1);
}

} // namespace calendar
