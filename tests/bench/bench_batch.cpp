// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: castings with their reading per CPU second on one core, zorvin-cast --batch over a mix of
// every method, writing the whole document and only --fields figures,relations; the instructions per
// casting where valgrind's callgrind is installed (so that the machine's load does not count); the
// batch's peak memory from 10⁴ to 10⁵ lines; and one zorvin-cast process per casting for comparison.
// Prints figures.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

// The options of casting i, every method in turn, at fixed moments (random apart) so that every run
// does the same work.
QString castingLine(int i)
{
    const QString n = QString::number(i % 97 + 1);
    const QString at = QStringLiteral("--at '2018-04-16 12:00'");
    const QString t1 = QString::number(i % 8 + 1);
    const QString t2 = QString::number(i / 8 % 8 + 1);
    const QString line = QString::number(i % 6 + 1);
    switch (i % 16) {
    case 0: return QStringLiteral("--date '2018-04-%1 %2:%3'").arg(i % 28 + 1, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'));
    case 1: return QStringLiteral("--date '2018-04-16 12:%1' --way hm1").arg(i % 60, 2, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("--date '2018-04-16 %1:07' --way hm2").arg(i % 24, 2, 10, QLatin1Char('0'));
    case 3: return QStringLiteral("--random");
    case 4: return QStringLiteral("--numbers %1.5 %2").arg(n, at);
    case 5: return QStringLiteral("--characters 今日动静 %1").arg(at);
    case 6: return QStringLiteral("--record %1 %2 %3 %4").arg(t1, t2, line, at);
    case 7: return QStringLiteral("--count %1 %2").arg(n, at);
    case 8: return QStringLiteral("--sound %1 --hour 午").arg(n);
    case 9: return QStringLiteral("--counts %1 5 %2").arg(n, at);
    case 10: return QStringLiteral("--object %1 --direction 东南 --hour 卯").arg(t1);
    case 11: return QStringLiteral("--zhang-chi %1 %2 %3").arg(n).arg(i % 10).arg(at);
    case 12: return QStringLiteral("--chi-cun %1 %2 --hour 子").arg(n).arg(i % 10);
    case 13: return QStringLiteral("--lunar 辰 12 %1 申 --add %2").arg(i % 30 + 1).arg(n);
    case 14: return QStringLiteral("--words 今日动静如何 %1").arg(at);
    default: return QStringLiteral("--lines %1 %2 %3 --hour 巳").arg(t1, t2, line);
    }
}

QByteArray castings(int count)
{
    QByteArray input;
    for (int i = 0; i < count; ++i)
        input += castingLine(i).toUtf8() + '\n';
    return input;
}

// CPU seconds (user + system) of the children that have ended so far.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Run
{
    bool ok = false;
    double cpu = 0;   // seconds
    QByteArray out;   // standard output
    QByteArray err;   // standard error
};

// Runs program with input on its standard input; collects what it writes.
Run run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    Run r;
    const double before = childCpuSeconds();
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForStarted(-1))
        return r;
    p.write(input);
    p.closeWriteChannel();
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(-1);
        r.out += p.readAllStandardOutput();
    }
    r.out += p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.cpu = childCpuSeconds() - before;
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return r;
}

// The instructions callgrind counts for a batch of `count` castings.
double instructions(const QString &valgrind, const QString &program, const QStringList &arguments, int count)
{
    QTemporaryDir dir;
    const Run r = run(valgrind,
                      QStringList{"--tool=callgrind", "--callgrind-out-file=" + dir.filePath("out"), program} + arguments,
                      castings(count));
    const QRegularExpressionMatch m = QRegularExpression("Collected : (\\d+)").match(QString::fromUtf8(r.err));
    return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // One core for this process and every program it starts (they inherit the mask).
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::printf("warning: could not bind to one core; the figures use every core\n");

    const QString program = QStringLiteral(ZORVIN_CAST_PATH);
    const int batchCount = 50000;
    const int processCount = 300;
    const QByteArray input = castings(batchCount);

    struct Variant
    {
        const char *label;
        QStringList arguments;
        double goal; // castings per CPU second
    };
    const Variant variants[] = {
        {"--batch, the whole document", {"--batch"}, 20000},
        {"--batch --fields figures,relations", {"--batch", "--fields", "figures,relations"}, 50000},
    };
    std::printf("zorvin-cast --batch, a mix of every method, %d castings, on one core\n", batchCount);
    std::printf("%-38s %12s %14s %10s %14s\n", "", "CPU s", "castings/s", "goal", "bytes each");
    for (const Variant &v : variants) {
        double best = 1e9;
        QByteArray out;
        for (int i = 0; i < 3; ++i) { // the best of three: the machine's other work counts least
            const Run r = run(program, v.arguments, input);
            const int lines = int(r.out.count('\n'));
            const int errors = int(r.out.count("\"error\""));
            if (!r.ok || lines != batchCount || errors != 0) {
                std::printf("the batch failed: %d lines of %d, %d errors: %s\n", lines, batchCount, errors,
                            r.err.constData());
                return 1;
            }
            best = std::min(best, r.cpu);
            out = r.out;
        }
        std::printf("%-38s %12.2f %14.0f %10.0f %14.0f\n", v.label, best, batchCount / best, v.goal,
                    double(out.size()) / batchCount);
    }

    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    if (valgrind.isEmpty()) {
        std::printf("\ninstructions per casting: valgrind is not installed\n");
    } else {
        std::printf("\ninstructions per casting (callgrind; 1,000 castings less a batch of none):\n");
        for (const Variant &v : variants) {
            const double none = instructions(valgrind, program, v.arguments, 0);
            const double some = instructions(valgrind, program, v.arguments, 1000);
            std::printf("  %-38s %10.0f\n", v.label, (some - none) / 1000);
        }
    }

    const QString peak = QStringLiteral(PEAK_RSS_PATH);
    std::printf("\npeak resident memory of a batch (the whole document):\n");
    for (const int count : {10000, 100000}) {
        const Run r = run(peak, {program, QStringLiteral("--batch")}, castings(count));
        const QRegularExpressionMatch m = QRegularExpression("(\\d+) kB").match(QString::fromUtf8(r.err));
        std::printf("  %7d castings %10.1f MB\n", count, m.hasMatch() ? m.captured(1).toDouble() / 1024 : -1.0);
    }

    double processCpu = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < processCount; ++i) {
        QString line = castingLine(i);
        line.replace(QLatin1Char('\''), QLatin1Char('"'));
        const Run r = run(program, QStringList{"--json"} + QProcess::splitCommand(line), QByteArray());
        if (!r.ok) {
            std::printf("casting %d failed: %s\n", i, r.err.constData());
            return 1;
        }
        processCpu += r.cpu;
    }
    std::printf("\none zorvin-cast --json per casting: %d castings, %.0f per wall second, %.2f CPU ms each\n",
                processCount, processCount / (clock.nsecsElapsed() / 1e9), processCpu * 1000 / processCount);
    return 0;
}
