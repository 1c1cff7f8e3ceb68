// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: castings with their reading per second on one core, zorvin-cast --batch (one process, one
// JSON line per casting) against one zorvin-cast process per casting. Prints figures.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <sched.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

// The options of casting i: the book's methods and the window's, at a fixed moment so that every run
// does the same work.
QStringList castingArguments(int i)
{
    const QString n = QString::number(i % 97 + 1);
    const QString at = QStringLiteral("2018-04-16 12:00");
    switch (i % 8) {
    case 0: return {"--count", n, "--at", at};
    case 1: return {"--sound", n, "--hour", "午"};
    case 2: return {"--counts", n, "5", "--at", at};
    case 3: return {"--object", QString::number(i % 8 + 1), "--direction", "东南", "--hour", "卯"};
    case 4: return {"--lunar", "辰", "12", QString::number(i % 30 + 1), "申", "--add", n};
    case 5: return {"--words", "今日动静如何"};
    case 6: return {"--words", "西林", "--strokes", "7," + n};
    default: return {"--numbers", n + ".5", "--at", at};
    }
}

// Shell-quoted for a batch line; the arguments above hold no quote.
QString batchLine(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &a : arguments)
        quoted << (a.contains(' ') ? QLatin1Char('\'') + a + QLatin1Char('\'') : a);
    return quoted.join(' ');
}

// CPU seconds (user + system) of the children that have ended so far.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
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
    const int batchCount = 20000;
    const int processCount = 300;

    QByteArray input;
    for (int i = 0; i < batchCount; ++i)
        input += batchLine(castingArguments(i)).toUtf8() + '\n';
    QElapsedTimer clock;
    double cpu = childCpuSeconds();
    clock.start();
    QProcess batch;
    batch.start(program, {"--batch"});
    batch.write(input);
    batch.closeWriteChannel();
    QByteArray output;
    while (batch.state() != QProcess::NotRunning) {
        batch.waitForReadyRead(-1);
        output += batch.readAllStandardOutput();
    }
    output += batch.readAllStandardOutput();
    const double batchSeconds = clock.nsecsElapsed() / 1e9;
    const double batchCpu = childCpuSeconds() - cpu;
    const int lines = output.count('\n');
    const int errors = output.count("\"error\"");
    if (batch.exitCode() != 0 || lines != batchCount || errors != 0) {
        std::printf("the batch failed: exit %d, %d lines of %d, %d errors\n", batch.exitCode(), lines, batchCount,
                    errors);
        return 1;
    }

    cpu = childCpuSeconds();
    clock.start();
    for (int i = 0; i < processCount; ++i) {
        QProcess single;
        single.start(program, QStringList{"--json"} + castingArguments(i));
        single.waitForFinished(-1);
        if (single.exitCode() != 0) {
            std::printf("casting %d failed: %s\n", i, single.readAllStandardError().constData());
            return 1;
        }
    }
    const double processSeconds = clock.nsecsElapsed() / 1e9;
    const double processCpu = childCpuSeconds() - cpu;

    std::printf("castings with their reading (JSON), on one core\n");
    std::printf("%-34s %10s %12s %14s %12s\n", "", "castings", "wall s", "castings/s", "CPU ms each");
    std::printf("%-34s %10d %12.2f %14.0f %12.3f\n", "zorvin-cast --batch (one process)", batchCount, batchSeconds,
                batchCount / batchSeconds, batchCpu * 1000 / batchCount);
    std::printf("%-34s %10d %12.2f %14.0f %12.3f\n", "one zorvin-cast per casting", processCount, processSeconds,
                processCount / processSeconds, processCpu * 1000 / processCount);
    std::printf("the batch is %.0f times as fast\n", (batchCount / batchSeconds) / (processCount / processSeconds));
    return 0;
}
