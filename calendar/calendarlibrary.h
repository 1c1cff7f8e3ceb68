// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time binding to the Velmor calendar library: loaded by name, its exports called by name.
#pragma once

#include "velmor/velmor.h" // the exports' types and calling convention; nothing is linked

#include <QString>
#include <QStringList>

#include <optional>

class QLibrary;

// A Gregorian date and a Beijing time of day, as read from the form or placed by the library.
struct SolarInputs
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;   // [0, 23]
    int minute = 0; // [0, 59]
    int second = 0; // [0, 59]
};

// A lunar date: the year is the Gregorian year it begins in; a leap month has the number of the month it follows.
struct LunarDate
{
    int year = 0;
    int month = 0; // [1, 12]
    int day = 0;   // [1, 30]
    bool leapMonth = false;
};

// The sexagenary numbers [1, 60] (1 甲子 … 60 癸亥) of a moment's four pillars.
struct FourPillars
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
};

// The library's answer for a moment's four pillars. It has three cases: the pillars; a moment the library
// takes as a date but places outside the years it covers (1901-01-01 … 1901-02-18, and from 2049 on); or no
// answer at all (the library or its export missing, or a date or time that does not exist, or 1900 and before).
struct PillarsAnswer
{
    std::optional<FourPillars> pillars;
    bool outsideRange = false; // true only when there are no pillars
};

// The first and the last day the calendar library's data places (Beijing time), as "YYYY-MM-DD".
inline constexpr char kLibraryFirstDay[] = "1901-02-19";
inline constexpr char kLibraryLastDay[] = "2048-12-31";

class CalendarLibrary
{
public:
    // Loads Velmor from the first place that has it: the program's own folder, then the library
    // folder of an installed tree beside the program's folder (../lib for bin), then the system's
    // library path; each place by the plain name (libVelmor.so), then by the SONAME (libVelmor.so.1).
    // When none works, three lines go to the debug output and every call below does nothing.
    // The three exports the calls below use are resolved once, at load; each call decodes the library's
    // ways of refusing (outputs it leaves alone, fixed values it writes), so a caller sees an answer or
    // none, never those values.
    CalendarLibrary();
    // From now on, bindings look only in these folders (by path, in this order) and never on the
    // system's library path; an empty list restores the places above. For programs that bring their
    // own copy of the library and must not pick up an installed one, such as tests.
    static void setSearchFolders(const QStringList &folders);
    // Deletes the library object but leaves the library loaded for the rest of the process.
    ~CalendarLibrary();
    CalendarLibrary(const CalendarLibrary &) = delete;
    CalendarLibrary &operator=(const CalendarLibrary &) = delete;

    bool isLoaded() const;
    // The file that was loaded: a path in the program's or the installed library folder, or the
    // bare file name that the system's loader found on its path; empty when nothing was loaded.
    QString loadedFrom() const;

    // Whether the loaded library exports `name`; false when nothing is loaded.
    bool hasExport(const char *name) const;

    // The four pillars of a Beijing-time moment (fourNums), as PillarsAnswer describes.
    PillarsAnswer fourPillars(const SolarInputs &moment);
    // The lunar date of a Gregorian date of kLibraryFirstDay … kLibraryLastDay (dastin); nothing for another
    // date, a date that does not exist, or when the library or its export is missing.
    std::optional<LunarDate> lunarDate(int year, int month, int day);
    // The moment (Beijing time, to the second) of solar term 1–24 (1 立春 … 22 冬至, 23 小寒 and 24 大寒 of
    // January) in a Gregorian year of 1880–2079 (jqHMS); nothing for another year or
    // term, or when the library or its export is missing.
    std::optional<SolarInputs> solarTermMoment(int year, int term);

private:
    // The export of that name as a pointer of the given type (from velmor.h); null when the
    // library or the export is missing.
    template <typename Function>
    Function resolve(const char *name) const;

    QLibrary *library;
    QString loadedFile;
    // The exports, resolved once when the library is loaded (null when it or the export is missing).
    decltype(&::fourNums) fourNumsExport = nullptr;
    decltype(&::dastin) dastinExport = nullptr;
    decltype(&::jqHMS) jqHMSExport = nullptr;
};
