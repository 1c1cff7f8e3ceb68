// The lunar-time step: date inputs to lunar date and four pillars through the calendar library.
#pragma once

class CalendarLibrary;
class QString;

// The Gregorian date and Beijing time as read from the form.
struct SolarInputs
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;   // [0, 23]
    int minute = 0; // [0, 59]
    int second = 0; // [0, 59]
};

// What the step leaves for casting. Only library outputs change it, so a refused conversion
// keeps what an earlier one left.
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
};

// A field's text as a base-10 integer; 0 for text that is empty, not an integer or beyond 32 bits.
int readInteger(const QString &text);

// Calls fourNums, then dastin, writing straight into `time`; the leap flag goes through a 32-bit
// slot that starts with the current value, so a call that writes nothing changes nothing.
void convertLunarTime(CalendarLibrary &library, const SolarInputs &inputs, LunarTime &time);

// True when year 1902–2047, month 1–12 and the day exists in that month.
bool isAcceptedSolarDate(int year, int month, int day);
