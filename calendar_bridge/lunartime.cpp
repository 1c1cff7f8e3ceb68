// The lunar-time step without the window: input reading, conversion and the date check.
#include "lunartime.h"

#include "calendarlibrary.h"

#include <QString>

int readInteger(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

void convertLunarTime(CalendarLibrary &library, const SolarInputs &in, LunarTime &time)
{
    library.fourNums(in.year, in.month, in.day, in.hour, in.minute, in.second,
                     &time.yearNum, &time.monthNum, &time.dayNum, &time.hourNum);
    int leapFlag = time.leapMonth ? 1 : 0;
    library.dastin(in.year, in.month, in.day, &time.lunarYear, &time.lunarMonth, &time.lunarDay, &leapFlag);
    time.leapMonth = leapFlag == 1;
}

bool isAcceptedSolarDate(int year, int month, int day)
{
    if (year < 1902 || year > 2047 || month < 1 || month > 12)
        return false;
    int days = 31;
    switch (month) {
    case 4: case 6: case 9: case 11:
        days = 30;
        break;
    case 2:
        days = year % 4 == 0 ? 29 : 28; // the Gregorian rule within 1902–2047
        break;
    }
    return day >= 1 && day <= days;
}
