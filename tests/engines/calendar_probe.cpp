// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the calendar library the way the program does, from wherever this probe has been copied, and
// prints where it came from, what each call answered, and whether the library has each export.
// The installed-tree test puts it into bin/; the calendar bridge's test beside no library, a stand-in
// without exports, and the real library. Arguments: --all prints every call; --only-here looks for
// the library in the probe's own folder only, never on the system's library path.
#include "calendar/calendarlibrary.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

const char *reached(bool exported)
{
    return exported ? "called" : "not called";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The library's failure lines in UTF-8 on every platform (Windows would write them in its ANSI code page).
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
        const QByteArray line = message.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    });
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QStringLiteral("--only-here")))
        CalendarLibrary::setSearchFolders({QCoreApplication::applicationDirPath()});
    CalendarLibrary library;
    std::printf("loaded from: %s\n", library.loadedFrom().toUtf8().constData());
    // A call the library does not answer prints -1 for each value.
    const LunarDate date = library.lunarDate(2018, 2, 16).value_or(LunarDate{-1, -1, -1, false});
    std::printf("dastin 2018-02-16: %d %d %d %d\n", date.year, date.month, date.day,
                date.year == -1 ? -1 : int(date.leapMonth));
    const FourPillars p = library.fourPillars(SolarInputs{2018, 4, 16, 12, 0, 0}).pillars.value_or(
        FourPillars{-1, -1, -1, -1});
    const SolarInputs t = library.solarTermMoment(2018, 1).value_or(SolarInputs{-1, -1, -1, -1, -1, -1});
    if (args.contains(QStringLiteral("--all"))) {
        std::printf("fourNums 2018-04-16 12:00:00: %d %d %d %d\n", p.year, p.month, p.day, p.hour);
        std::printf("jqHMS 2018 1: %d %d %d %d\n", t.year, t.month, t.day, t.hour);
        std::printf("calls: %s, %s, %s\n", reached(library.hasExport("dastin")),
                    reached(library.hasExport("fourNums")), reached(library.hasExport("jqHMS")));
    }
    return library.isLoaded() ? 0 : 1;
}
