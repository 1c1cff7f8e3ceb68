// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the calendar library the way the program does, from wherever this probe has been copied, and
// prints where it came from and what each call did: whether it reached the library, and its outputs.
// The installed-tree test puts it into bin/; the calendar bridge's test beside no library, a stand-in
// without exports, and the real library. Arguments: --all prints every call; --only-here looks for
// the library in the probe's own folder only, never on the system's library path.
#include "calendar/calendarlibrary.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char *reached(bool called)
{
    return called ? "called" : "not called";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--only-here")))
        CalendarLibrary::setSearchFolders({QCoreApplication::applicationDirPath()});
    CalendarLibrary library;
    std::printf("loaded from: %s\n", library.loadedFrom().toUtf8().constData());
    // Outputs start at -1, so that an output the call leaves alone shows.
    int y = -1, m = -1, d = -1, leap = -1;
    const bool dastin = library.dastin(2018, 2, 16, &y, &m, &d, &leap);
    std::printf("dastin 2018-02-16: %d %d %d %d\n", y, m, d, leap);
    int yp = -1, mp = -1, dp = -1, hp = -1;
    const bool fourNums = library.fourNums(2018, 4, 16, 12, 0, 0, &yp, &mp, &dp, &hp);
    int ty = -1, tm = -1, td = -1, th = -1, tmin = -1, ts = -1;
    const bool jqHMS = library.jqHMS(2018, 1, &ty, &tm, &td, &th, &tmin, &ts);
    if (args.contains(QStringLiteral("--all"))) {
        std::printf("fourNums 2018-04-16 12:00:00: %d %d %d %d\n", yp, mp, dp, hp);
        std::printf("jqHMS 2018 1: %d %d %d %d\n", ty, tm, td, th);
        std::printf("calls: %s, %s, %s\n", reached(dastin), reached(fourNums), reached(jqHMS));
    }
    return library.isLoaded() ? 0 : 1;
}
