// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time binding to the Velmor calendar library: loaded by name, its exports called by name.
#pragma once

#include <QString>
#include <QStringList>

class QLibrary;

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
    // Each call resolves its export by name and returns true when it called it, false when the
    // library or the export is missing (its outputs are then untouched). What the library itself
    // refuses shows in the outputs, as velmor.h describes.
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

    // Four pillars (sexagenary numbers 1–60) of a Beijing-time moment. Writes nothing when the
    // library or its export is missing, or when the library refuses the moment.
    bool fourNums(int year, int month, int day, int hour, int minute, int second,
                  int *yearPillar, int *monthPillar, int *dayPillar, int *hourPillar);
    // Lunar date of a Gregorian date; leapFlag receives 1 for a leap month, else 0. Writes nothing
    // when the library or its export is missing, or when the library refuses the date.
    bool dastin(int year, int month, int day, int *lunarYear, int *lunarMonth, int *lunarDay, int *leapFlag);
    // Moment (Beijing time, to the second) of solar term 1–24 in a Gregorian year of 1880–2079; the library writes
    // 100, 1, 1, 0, 0, 0 for a year or term out of range. Writes nothing when the library or its export is missing.
    bool jqHMS(int year, int term, int *outYear, int *outMonth, int *outDay, int *outHour, int *outMinute,
               int *outSecond);

private:
    // The export of that name as a pointer of the given type (from velmor.h); null when the
    // library or the export is missing.
    template <typename Function>
    Function resolve(const char *name) const;

    QLibrary *library;
    QString loadedFile;
};
