// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every name of the Chinese calendar that the program writes: stems, branches, the sixty pairs, the
// solar terms and the words of a lunar date (no widgets). Names come in the language in force: the
// solar terms, month names and pillar words that traditional characters write otherwise are
// translated (context "calendar").
#pragma once

#include <QString>

namespace calendar {

// Name of stem 1 (甲) … 10 (癸); empty otherwise.
QString stemName(int stem);
// Name of branch 1 (子) … 12 (亥); empty otherwise.
QString branchName(int branch);
// Branch 1–12 of a sexagenary number (n mod 12 with a remainder of 0 turned into 12); any n, so a
// pillar of 0 (unknown) gives 12.
int branchNumber(int n);
// Name of sexagenary number 1–60 (1 甲子 … 60 癸亥); empty outside 1–60.
QString ganzhiName(int n);
// Sexagenary number 1–60 of the year that begins in Gregorian year y (1984 is 甲子, 1); any y.
int yearSexagenary(int y);
// A pillar's name with its word: 戊戌年, 丙辰月, 戊寅日, 戊午时 for index 0–3 (year, month, day, hour).
QString pillarText(int sexagenary, int index);

// Name of solar term 1–24 in the calendar library's numbering (1 立春 … 22 冬至, 23 小寒, 24 大寒);
// empty for any other number.
QString solarTermName(int number);

// Lunar month 1–12: 正月 … 十月, 冬月, 腊月, with 闰 in front for a leap month; empty otherwise.
QString lunarMonthName(int month, bool leap);
// Lunar day 1–30: 初一 … 初十, 十一 … 十九, 二十, 廿一 … 廿九, 三十; empty otherwise.
QString lunarDayName(int day);

} // namespace calendar
