// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lunar-time step: date inputs to lunar date and four pillars through the calendar library.
#pragma once

#include "calendar/calendarlibrary.h"

class QString;

// What the step leaves for casting. Only the library's answers change it, so a refused conversion
// keeps what an earlier one left; a moment the library places beyond its years sets the pillars to 0.
struct LunarTime
{
    int lunarYear = 0;  // Gregorian number of the year the lunar year begins in
    int lunarMonth = 0; // [1, 12]; a leap month has the number of the month it follows
    int lunarDay = 0;   // [1, 30]
    bool leapMonth = false;
    int yearNum = 0;    // sexagenary numbers [1, 60] of the four pillars
    int monthNum = 0;
    int dayNum = 0;
    int hourNum = 0;

    // Whether a lunar year and a year pillar are known: 0 stands for none in both.
    bool known() const { return lunarYear != 0 && yearNum != 0; }
};

// What the library answered for one moment. A part it did not answer keeps the values carried over in
// LunarTime, so these flags tell fresh values from old ones.
struct Conversion
{
    bool pillars = false;   // the library gave the four pillars
    bool lunarDate = false; // the library gave the lunar date
};

// A solar term as the calendar library numbers them (1 立春 … 22 冬至, then 23 小寒 and 24 大寒 of January)
// with its moment, Beijing time to the second.
struct SolarTerm
{
    int number = 0; // [1, 24]; 0 when unknown
    SolarInputs moment;
};

// A field's text as a base-10 integer; 0 for text that is empty, not an integer or beyond 32 bits.
int readInteger(const QString &text);

// Asks the library for the four pillars, then the lunar date, of the moment `inputs` and stores its answers
// into `time`; a part it does not answer keeps its value, so a refused conversion changes nothing, except that
// a moment beyond the library's years sets the four pillars to 0 (none).
Conversion convertLunarTime(CalendarLibrary &library, const SolarInputs &inputs, LunarTime &time);

// True when the inputs name a real Gregorian date (year 1–9999) and a time of day.
bool isValidMoment(const SolarInputs &moment);
// "YYYY-MM-DD HH:MM:SS".
QString momentText(const SolarInputs &moment);

// The solar term in force at `moment` (the latest whose moment is at or before it: a term opens its
// period at its exact second) and the one after it. Both stay unknown (number 0) for a moment that is
// not valid or that the library cannot place (terms are known for 1880–2079).
void solarTermsAround(CalendarLibrary &library, const SolarInputs &moment, SolarTerm *inForce, SolarTerm *next);

// The Gregorian years of the dates 四柱起卦 accepts (Gregorian years; every day of them lies within the
// calendar library's range).
inline constexpr int kPillarsFirstYear = 1902;
inline constexpr int kPillarsLastYear = 2047;

// True when year kPillarsFirstYear–kPillarsLastYear (1902–2047), month 1–12 and the day exists in that
// month.
bool isAcceptedSolarDate(int year, int month, int day);
