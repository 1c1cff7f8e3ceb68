// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time binding to the Velmor calendar library.
#include "calendar/calendarlibrary.h"

#include "velmor/velmor.h" // the exports' types and calling convention; nothing is linked

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

namespace {

const char kBaseName[] = "Velmor";

QStringList &searchFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

void CalendarLibrary::setSearchFolders(const QStringList &folders)
{
    searchFolders() = folders;
}

CalendarLibrary::CalendarLibrary()
    : library(new QLibrary)
{
    // QLibrary adds the platform's prefix and suffix (libVelmor.so, Velmor.dll). A bare name would
    // skip the program's directory on Linux, whatever the executable's run path says, so the
    // program's folder and an installed tree's library folder are tried by path; a tree installed
    // into a prefix the loader does not search (/opt/zorvin, ~/.local) works without ldconfig. The
    // system's loader cache knows installed libraries by their versioned name (libVelmor.so.1),
    // so each place is tried with it as well.
    const QDir programDir(QCoreApplication::applicationDirPath());
    const QString base = QString::fromLatin1(kBaseName);
    QStringList places = {programDir.filePath(base),
                          QDir::cleanPath(programDir.filePath(QStringLiteral(ZORVIN_LIBDIR_FROM_BINDIR))
                                          + QLatin1Char('/') + base),
                          base};
    if (!searchFolders().isEmpty()) {
        places.clear();
        for (const QString &folder : qAsConst(searchFolders()))
            places << QDir(folder).filePath(base);
    }
    places.removeDuplicates(); // an installed tree whose bin and lib are one folder
    QString error;
    for (const QString &name : qAsConst(places)) {
        library->setFileName(name);
        if (!library->load()) {
            error = library->errorString(); // the system path's answer is the one reported
            library->setFileNameAndVersion(name, VELMOR_SOVERSION);
            if (!library->load())
                continue;
        }
        loadedFile = library->fileName();
        return;
    }
    qDebug() << "load library failed";
    qDebug().noquote() << QStringLiteral("动态链接库Velmor加载失败");
    qDebug().noquote() << error;
}

CalendarLibrary::~CalendarLibrary()
{
    delete library; // does not unload
}

bool CalendarLibrary::isLoaded() const
{
    return library->isLoaded();
}

QString CalendarLibrary::loadedFrom() const
{
    return loadedFile;
}

template <typename Function>
Function CalendarLibrary::resolve(const char *name) const
{
    return library->isLoaded() ? reinterpret_cast<Function>(library->resolve(name)) : nullptr;
}

bool CalendarLibrary::fourNums(int year, int month, int day, int hour, int minute, int second,
                               int *yearPillar, int *monthPillar, int *dayPillar, int *hourPillar)
{
    const auto function = resolve<decltype(&::fourNums)>("fourNums");
    if (function)
        function(year, month, day, hour, minute, second, yearPillar, monthPillar, dayPillar, hourPillar);
    return function != nullptr;
}

bool CalendarLibrary::dastin(int year, int month, int day, int *lunarYear, int *lunarMonth, int *lunarDay,
                             int *leapFlag)
{
    const auto function = resolve<decltype(&::dastin)>("dastin");
    if (function)
        function(year, month, day, lunarYear, lunarMonth, lunarDay, leapFlag);
    return function != nullptr;
}

bool CalendarLibrary::jqHMS(int year, int term, int *outYear, int *outMonth, int *outDay, int *outHour,
                            int *outMinute, int *outSecond)
{
    const auto function = resolve<decltype(&::jqHMS)>("jqHMS");
    if (function)
        function(year, term, outYear, outMonth, outDay, outHour, outMinute, outSecond);
    return function != nullptr;
}
