// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output and error of the command-line tools; on Windows, WriteConsoleW where a stream is a console.
#include "cli/console.h"

#include <QCommandLineParser>
#include <QString>

#include <cstdlib>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace console {

#ifdef Q_OS_WIN

namespace {

// The console behind a standard stream, or nullptr when the stream goes to a pipe or a file.
HANDLE consoleOf(std::FILE *stream)
{
    const HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

void writeCharacters(HANDLE console, const QString &text)
{
    const auto *characters = reinterpret_cast<const wchar_t *>(text.utf16());
    for (int done = 0; done < text.size();) {
        DWORD written = 0;
        if (!WriteConsoleW(console, characters + done, DWORD(text.size() - done), &written, nullptr) || written == 0)
            return;
        done += int(written);
    }
}

// How many bytes at the end of data begin a UTF-8 sequence that is not complete yet.
int incompleteTail(const QByteArray &data)
{
    for (int back = 1; back <= 3 && back <= data.size(); ++back) {
        const uchar c = uchar(data.at(data.size() - back));
        if ((c & 0xC0) != 0x80) {
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
            return length > back ? back : 0;
        }
    }
    return 0;
}

} // namespace

void setUp()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void write(std::FILE *stream, const QByteArray &utf8)
{
    if (const HANDLE console = consoleOf(stream)) {
        std::fflush(stream);
        writeCharacters(console, QString::fromUtf8(utf8));
        return;
    }
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
}

void showHelp(QCommandLineParser &parser, int exitCode)
{
    // Qt prints it in the ANSI code page, which has no room for the Chinese of the help.
    write(stdout, parser.helpText().toUtf8());
    std::fflush(stdout);
    std::exit(exitCode);
}

bool Output::openStandardOutput()
{
    toConsole = consoleOf(stdout) != nullptr;
    // Unbuffered: every write reaches writeData, and the C library's buffer is the only one.
    return open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 Output::writeData(const char *data, qint64 size)
{
    if (!toConsole)
        return QFile::writeData(data, size);
    pending.append(data, int(size));
    const int keep = incompleteTail(pending);
    writeCharacters(consoleOf(stdout), QString::fromUtf8(pending.constData(), pending.size() - keep));
    pending = pending.right(keep);
    return size;
}

#else

void setUp()
{
}

void write(std::FILE *stream, const QByteArray &utf8)
{
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stream);
}

void showHelp(QCommandLineParser &parser, int exitCode)
{
    parser.showHelp(exitCode);
}

#endif

} // namespace console
