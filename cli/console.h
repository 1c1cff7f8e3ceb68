// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tools' output: UTF-8 bytes, as they are, to a pipe, a file or a terminal; on a Windows
// console, which takes characters rather than bytes, the same text as characters.
#pragma once

#include <QByteArray>
#include <QFile>

#include <cstdio>

class QCommandLineParser;

namespace console {

// Call first thing in main. On Windows the standard streams pass "\n" as one byte, as on Linux.
void setUp();

// Writes UTF-8 text to stdout or stderr.
void write(std::FILE *stream, const QByteArray &utf8);

// Prints the parser's help text to standard output and exits with the code.
[[noreturn]] void showHelp(QCommandLineParser &parser, int exitCode);

#ifdef Q_OS_WIN
// Standard output as a QFile that turns UTF-8 into characters when it is a console.
class Output : public QFile
{
public:
    bool openStandardOutput();

protected:
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool toConsole = false;
    QByteArray pending; // the start of a character whose other bytes are still to come
};
#else
class Output : public QFile
{
public:
    bool openStandardOutput() { return open(stdout, QIODevice::WriteOnly); }
};
#endif

} // namespace console
