// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Run-time binding to the Velmor calendar library.
#include "calendar/calendarlibrary.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

const char kBaseName[] = "Velmor";

// Preset in every output: the library never writes it, so an output still holding it was left alone.
constexpr int32_t kUnwritten = INT32_MIN;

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
        fourNumsExport = resolve<decltype(&::fourNums)>("fourNums");
        dastinExport = resolve<decltype(&::dastin)>("dastin");
        jqHMSExport = resolve<decltype(&::jqHMS)>("jqHMS");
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

bool CalendarLibrary::hasExport(const char *name) const
{
    return library->isLoaded() && library->resolve(name) != nullptr;
}

PillarsAnswer CalendarLibrary::fourPillars(const SolarInputs &m)
{
    PillarsAnswer answer;
    const auto function = fourNumsExport;
    if (!function)
        return answer;
    // Every output starts at a value the library never writes: one still holding it was left alone,
    // which is how the library refuses a date or time that does not exist.
    int32_t p[4] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    function(m.year, m.month, m.day, m.hour, m.minute, m.second, &p[0], &p[1], &p[2], &p[3]);
    auto all = [&p](auto test) { return std::all_of(std::begin(p), std::end(p), test); };
    if (all([](int32_t n) { return n >= 1 && n <= 60; }))
        answer.pillars = FourPillars{p[0], p[1], p[2], p[3]};
    else if (all([](int32_t n) { return n == 0; })) // a real date beyond the years it covers
        answer.outsideRange = true;
    return answer;
}

std::optional<LunarDate> CalendarLibrary::lunarDate(int year, int month, int day)
{
    const auto function = dastinExport;
    if (!function)
        return std::nullopt;
    int32_t y = kUnwritten, mo = kUnwritten, d = kUnwritten, leap = kUnwritten;
    function(year, month, day, &y, &mo, &d, &leap);
    if (y == kUnwritten || mo == kUnwritten || d == kUnwritten || leap == kUnwritten) // refused: nothing written
        return std::nullopt;
    return LunarDate{y, mo, d, leap == 1};
}

std::optional<SolarInputs> CalendarLibrary::solarTermMoment(int year, int term)
{
    const auto function = jqHMSExport;
    if (!function)
        return std::nullopt;
    int32_t out[6] = {kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten, kUnwritten};
    function(year, term, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5]);
    // A year or term out of range is answered with 100-01-01 00:00:00; a term's moment always lies in its year.
    if (out[0] != year || std::find(std::begin(out), std::end(out), kUnwritten) != std::end(out))
        return std::nullopt;
    return SolarInputs{out[0], out[1], out[2], out[3], out[4], out[5]};
}
