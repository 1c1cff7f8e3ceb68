// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: one casting per method, from the click to the labels, with the real calendar
// library; the engine alone with the reading and its renderings; zorvin-cast from start to exit
// against /bin/true; and the resident memory of the program once the main window is up. Prints figures.
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "reading/reading.h"
#include "reading/render.h"
#include "reading/renderjson.h"
#include "gui/widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Resident set size of this process in kB, from /proc.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QFile::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

struct Method
{
    const char *name;
    const char *radio;
    int subMethod;
    const char *field;
    QString text;
};

// Median and 95th percentile of a sample, sorted in place.
std::pair<double, double> medianP95(std::vector<double> &sample)
{
    std::sort(sample.begin(), sample.end());
    return {sample[sample.size() / 2], sample[sample.size() * 95 / 100]};
}

// The engine without the window: casting, reading, and each rendering, per method.
void benchEngine()
{
    CalendarLibrary library;
    casting::Input in;
    in.year = QStringLiteral("2018");
    in.month = QStringLiteral("4");
    in.day = QStringLiteral("16");
    in.hour = 12;
    in.numbers = QStringLiteral("12.345.6789");
    in.characters = QStringLiteral("梅花易数起卦之法");
    const std::pair<const char *, casting::Method> methods[] = {
        {"four pillars", casting::Method::Pillars}, {"hour+minute", casting::Method::HourMinute},
        {"random", casting::Method::Random},        {"numbers", casting::Method::Numbers},
        {"characters", casting::Method::Characters}};
    const int rounds = 5000;
    std::printf("\nengine alone, µs per call (median / p95)\n%-14s %16s %16s %16s %16s\n", "method",
                "cast+read", "+ text", "+ JSON", "+ rich text");
    for (const auto &[name, method] : methods) {
        in.method = method;
        std::vector<double> read, text, json, html;
        QElapsedTimer clock;
        for (int i = 0; i < rounds; ++i) {
            clock.start();
            const reading::Reading r = reading::read(casting::cast(in, library));
            read.push_back(clock.nsecsElapsed() / 1000.0);
            clock.start();
            const QString t = reading::toText(r);
            text.push_back(clock.nsecsElapsed() / 1000.0);
            clock.start();
            const QByteArray j = reading::toJsonText(r, json::Indent::Spaces2);
            json.push_back(clock.nsecsElapsed() / 1000.0);
            clock.start();
            const QString h = reading::toHtml(r);
            html.push_back(clock.nsecsElapsed() / 1000.0);
        }
        auto cell = [](std::vector<double> &v) {
            const auto [median, p95] = medianP95(v);
            return QString::asprintf("%7.1f / %6.1f", median, p95);
        };
        std::printf("%-14s %16s %16s %16s %16s\n", name, qPrintable(cell(read)), qPrintable(cell(text)),
                    qPrintable(cell(json)), qPrintable(cell(html)));
    }
}

// CPU milliseconds (user + system) and page faults of the children that have ended so far.
struct ChildUsage
{
    double cpuMs;
    long faults;
};

ChildUsage childUsage()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return {(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
                + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
            usage.ru_minflt + usage.ru_majflt};
}

// Wall and CPU time of whole processes: zorvin-cast against /bin/true and against a bare
// QCoreApplication program, started the same way in turn.
void benchProcesses()
{
    const QString cast = QCoreApplication::applicationDirPath() + QStringLiteral("/zorvin-cast");
    const std::pair<const char *, QStringList> programs[] = {
        {"/bin/true", {QStringLiteral("/bin/true")}},
        {"bare QCoreApplication", {QCoreApplication::applicationDirPath() + QStringLiteral("/bare_qt")}},
        {"zorvin-cast --version", {cast, QStringLiteral("--version")}}, // loads Qt and parses, casts nothing
        {"zorvin-cast --date", {cast, QStringLiteral("--date"), QStringLiteral("2018-04-16 12:00")}},
        {"zorvin-cast --json", {cast, QStringLiteral("--json"), QStringLiteral("--date"), QStringLiteral("2018-04-16 12:00")}},
    };
    const int rounds = 60;
    constexpr int count = int(std::size(programs));
    std::vector<double> times[count];
    std::vector<double> cpu[count];
    std::vector<double> faults[count];
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < count; ++k) {
            QProcess p;
            QElapsedTimer clock;
            const ChildUsage before = childUsage();
            clock.start();
            p.start(programs[k].second.first(), programs[k].second.mid(1));
            p.waitForFinished();
            times[k].push_back(clock.nsecsElapsed() / 1e6);
            const ChildUsage after = childUsage();
            cpu[k].push_back(after.cpuMs - before.cpuMs);
            faults[k].push_back(double(after.faults - before.faults));
        }
    }
    // The page faults hardly vary from run to run, unlike the times; on a virtual machine each costs
    // tens of microseconds, so they are much of what a start costs.
    std::printf("\nwhole process, ms from start to exit, CPU ms (median / p95 of %d) and page faults (median)\n",
                rounds);
    for (int k = 0; k < count; ++k) {
        const auto [median, p95] = medianP95(times[k]);
        const auto [cpuMedian, cpuP95] = medianP95(cpu[k]);
        std::printf("%-22s %8.2f / %6.2f   CPU %6.2f / %6.2f   faults %5.0f\n", programs[k].first, median, p95,
                    cpuMedian, cpuP95, medianP95(faults[k]).first);
    }
    const double bare = medianP95(cpu[1]).first;
    std::printf("zorvin-cast --date above the bare program: %.2f CPU ms (goal at most 4), %.0f page faults\n",
                medianP95(cpu[3]).first - bare, medianP95(faults[3]).first - medianP95(faults[1]).first);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {}); // no trace

    Widget w;
    w.show();
    app.processEvents();
    std::printf("resident memory with the main window up: %ld kB\n", residentKilobytes());

    const Method methods[] = {
        {"date, four pillars", "radioButton_Date", 0, nullptr, {}},
        {"date, hour+minute", "radioButton_Date", 1, nullptr, {}},
        {"date, digit sums", "radioButton_Date", 2, nullptr, {}},
        {"random", "radioButton_srand", 0, nullptr, {}},
        {"numbers 12.345.6789", "radioButton_Nums", 0, "lineEdit_num", QStringLiteral("12.345.6789")},
        {"characters, 8 of them", "radioButton_chiness", 0, "lineEdit_chiness", QStringLiteral("梅花易数起卦之法")},
    };
    auto *cast = w.findChild<QAbstractButton *>(QStringLiteral("pushButton_star"));
    const int rounds = 2000;
    std::printf("%-22s %12s %12s\n", "method", "median µs", "p95 µs");
    for (const Method &m : methods) {
        w.findChild<QRadioButton *>(QString::fromLatin1(m.radio))->click();
        w.findChild<QComboBox *>(QStringLiteral("comboBox_timeCurr"))->setCurrentIndex(m.subMethod);
        if (m.field)
            w.findChild<QLineEdit *>(QString::fromLatin1(m.field))->setText(m.text);
        std::vector<double> micros;
        micros.reserve(rounds);
        QElapsedTimer clock;
        for (int i = 0; i < rounds; ++i) {
            clock.start();
            cast->click(); // runs the whole casting and sets the labels before it returns
            micros.push_back(clock.nsecsElapsed() / 1000.0);
        }
        std::sort(micros.begin(), micros.end());
        std::printf("%-22s %12.1f %12.1f\n", m.name, micros[rounds / 2], micros[rounds * 95 / 100]);
    }
    app.processEvents();
    std::printf("resident memory after %d castings: %ld kB\n", rounds * 6, residentKilobytes());

    benchEngine();
    benchProcesses();
    return 0;
}
