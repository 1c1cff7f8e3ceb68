// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark: one cast over zorvin-mcp's stdio, as an assistant makes it (a request, then wait for its
// answer, then the next), against the same casting in zorvin-cast --batch (one JSON line per casting),
// on one core. Prints figures; the goal is a round trip of at most twice a batch casting.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <sched.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

// The casting of both: 观梅占, by a given lunar date.
const char kBatchLine[] = "--lunar 辰 12 17 申\n";
const char kInitialize[] = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18",)"
                           R"("capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})"
                           "\n";

QByteArray castRequest(int id)
{
    return R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id)
        + R"(,"method":"tools/call","params":{"name":"cast","arguments":{"lunar":["辰",12,17,"申"]}}})" + '\n';
}

// The next whole line that p writes; empty when p ends first.
QByteArray readLine(QProcess &p)
{
    while (!p.canReadLine()) {
        if (!p.waitForReadyRead(-1))
            return QByteArray();
    }
    return p.readLine();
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
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    if (sched_setaffinity(0, sizeof(one), &one) != 0)
        std::printf("warning: could not bind to one core; the figures use every core\n");
    const int count = 3000;

    // zorvin-cast --batch: every line at once, the time per casting from start to the last line.
    QByteArray input;
    for (int i = 0; i < count; ++i)
        input += kBatchLine;
    QElapsedTimer clock;
    double cpu = childCpuSeconds();
    clock.start();
    QProcess batch;
    batch.start(QStringLiteral(ZORVIN_CAST_PATH), {QStringLiteral("--batch")});
    batch.write(input);
    batch.closeWriteChannel();
    batch.waitForFinished(-1);
    const double batchSeconds = clock.nsecsElapsed() / 1e9;
    const double batchCpu = childCpuSeconds() - cpu;
    const QByteArray batchOut = batch.readAllStandardOutput();
    if (batch.exitCode() != 0 || batchOut.count('\n') != count || !batchOut.startsWith("{\"method\":\"lunar\"")) {
        std::printf("the batch failed: %s\n", batch.readAllStandardError().constData());
        return 1;
    }
    // The start-up of the batch process, to take out of its figure: an empty batch.
    cpu = childCpuSeconds();
    clock.start();
    QProcess empty;
    empty.start(QStringLiteral(ZORVIN_CAST_PATH), {QStringLiteral("--batch")});
    empty.closeWriteChannel();
    empty.waitForFinished(-1);
    const double startSeconds = clock.nsecsElapsed() / 1e9;
    const double startCpu = childCpuSeconds() - cpu;

    // zorvin-mcp: initialized once, then one request at a time, each waiting for its answer. Its CPU
    // time counts its start-up and the first casting too, which makes its figure a little larger.
    cpu = childCpuSeconds();
    QProcess server;
    server.start(QStringLiteral(ZORVIN_MCP_PATH), QStringList());
    server.write(kInitialize);
    readLine(server);
    // One casting first, so that the calendar library is loaded and the texts read, as in a session.
    server.write(castRequest(1));
    readLine(server);
    clock.start();
    for (int i = 0; i < count; ++i) {
        server.write(castRequest(i + 2));
        const QByteArray answer = readLine(server);
        if (!answer.contains("\"structuredContent\":{\"method\":\"lunar\"")) {
            std::printf("zorvin-mcp answered: %s\n", answer.left(300).constData());
            return 1;
        }
    }
    const double roundTripSeconds = clock.nsecsElapsed() / 1e9;
    server.closeWriteChannel();
    server.waitForFinished(-1);
    const double serverCpu = childCpuSeconds() - cpu;

    const double batchEach = (batchSeconds - startSeconds) * 1e6 / count;
    const double mcpEach = roundTripSeconds * 1e6 / count;
    const double batchCpuEach = (batchCpu - startCpu) * 1e6 / count;
    const double mcpCpuEach = serverCpu * 1e6 / count;
    std::printf("one casting (观梅占 by lunar date) with its reading, on one core\n");
    std::printf("%-52s %10s %12s %12s\n", "", "castings", "wall µs", "CPU µs");
    std::printf("%-52s %10d %12.1f %12.1f\n", "zorvin-cast --batch (JSON line, start-up taken out)", count, batchEach,
                batchCpuEach);
    std::printf("%-52s %10d %12.1f %12.1f\n", "zorvin-mcp tools/call cast round trip (JSON + text)", count, mcpEach,
                mcpCpuEach);
    std::printf("a round trip takes %.2f times a batch casting in wall time, %.2f times in CPU time of the program "
                "(goal: at most 2)\n",
                mcpEach / batchEach, mcpCpuEach / batchCpuEach);
    return 0;
}
