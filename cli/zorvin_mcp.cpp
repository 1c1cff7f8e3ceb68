// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-mcp: a Model Context Protocol server over standard input and output, so that an AI assistant can
// cast, read the calendar, search the 类象 and read the book of records and its outcomes with the program's
// own engines.
//
// Standard output carries protocol frames only, one JSON-RPC message per line; every other word goes to
// standard error. Exit status: 0 when standard input closes, 1 when standard output cannot be written,
// 2 for a wrong command line.
#include "cli/mcp/catalogue.h"
#include "cli/mcp/protocol.h"
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "casting/refusals.h"
#include "cli/castoptions.h"
#include "reading/reading.h"
#include "records/schema.h"
#include "language/language.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The longest message read, in bytes; a longer one is answered with an error and skipped.
constexpr qint64 kMaxFrame = 4 * 1024 * 1024;
constexpr int kReadSize = 64 * 1024; // bytes read from standard input at a time

void say(const QString &message)
{
    const QByteArray line = QStringLiteral("zorvin-mcp: %1\n").arg(message).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

// Writes one frame and its newline to the protocol's file descriptor; false when it cannot.
bool writeFrame(int fd, const QByteArray &frame)
{
    QByteArray bytes = frame;
    bytes += '\n';
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Standard output belongs to the protocol: it is kept aside, and whatever else would be written
    // there (by a library, say) goes to standard error instead.
    const int protocolOut = ::dup(STDOUT_FILENO);
    if (protocolOut < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("zorvin-mcp: standard output");
        return 1;
    }
#ifdef Q_OS_WIN
    // The protocol's bytes pass unchanged: no CR added before a newline written, none taken from one read.
    _setmode(STDIN_FILENO, _O_BINARY);
    _setmode(protocolOut, _O_BINARY);
#else
    // A client that has gone away is noticed as a failed write, not as a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvin-mcp"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg) // the casting trace belongs to the window
            std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A Model Context Protocol server for AI assistants over standard input and output: one JSON-RPC message\n"
        "per line. It offers the tools cast (every method of zorvin-cast), calendar, lookup_images, list_records,\n"
        "show_record and case_statistics (the book and its outcomes, read-only), and with --allow-write save_record\n"
        "and record_outcome; the 周易 text of each hexagram and the 类象 of each trigram as resources; and the\n"
        "prompt read_casting. An assistant starts it; it ends when its standard input closes. Messages go to\n"
        "standard error."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The book of records (default: ./info.db)."),
                                QStringLiteral("PATH"), schema::databaseFile);
    const QCommandLineOption allowWrite(QStringLiteral("allow-write"),
                                        QStringLiteral("Offer save_record and record_outcome, which write to the "
                                                       "book; without it nothing is ever written."));
    parser.addOption(db);
    parser.addOption(allowWrite);
    parser.addOption(language::commandLineOption());
    if (!parser.parse(QCoreApplication::arguments())) {
        say(parser.errorText() + QStringLiteral(" (see --help)"));
        return 2;
    }
    // --help and --version are the only things this program prints on standard output besides frames.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"))) {
        ::dup2(protocolOut, STDOUT_FILENO);
        if (parser.isSet(QStringLiteral("help")))
            parser.showHelp(0);
        parser.showVersion();
    }
    if (!parser.positionalArguments().isEmpty()) {
        say(QStringLiteral("unexpected argument (see --help)"));
        return 2;
    }
    mcp::Settings settings;
    settings.database = parser.value(db);
    settings.allowWrite = parser.isSet(allowWrite);
    QString error;
    if (!language::fromCommandLine(parser, &settings.language, &error)) {
        say(error);
        return 2;
    }
    if (settings.database.isEmpty()) {
        say(QStringLiteral("--db needs the name of a database file"));
        return 2;
    }
    language::apply(settings.language);

    std::unique_ptr<CalendarLibrary> library; // loaded at the first casting
    mcp::Tools tools(settings, [&library](const QStringList &arguments, reading::Reading *r, QString *refusal) {
        if (!library) {
            library = std::make_unique<CalendarLibrary>();
            if (!library->isLoaded())
                say(QStringLiteral("warning: the calendar library Velmor was not found; the calendar is unknown"));
        }
        // zorvin-cast's own reading of a casting's arguments, as for a line of its batch (no --batch, no --lang).
        const castoptions::Parsed parsed = castoptions::parseCastArguments(arguments, castoptions::Source::BatchLine);
        if (!parsed.ok()) {
            *refusal = parsed.error;
            return false;
        }
        const casting::Casting c = casting::cast(parsed.request.input, *library);
        if (!c.isCast()) {
            *refusal = casting::commandRefusalMessage(c);
            return false;
        }
        *r = reading::read(c, parsed.request.options);
        return true;
    });
    mcp::Session session(tools, QStringLiteral(ZORVIN_VERSION));

    // One message per line. A line longer than the bound is answered with an error as soon as the bound
    // is passed and skipped up to its newline, without being kept.
    QByteArray line;
    bool skipping = false;
    std::vector<char> chunk(kReadSize);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // closed (or failed): the session is over
        qint64 start = 0;
        for (qint64 i = 0; i < n; ++i) {
            if (chunk[size_t(i)] != '\n')
                continue;
            if (!skipping) {
                const bool tooLong = line.size() + (i - start) > kMaxFrame;
                if (!tooLong)
                    line.append(chunk.data() + start, int(i - start));
                const QByteArray answer = tooLong ? mcp::Session::oversized(kMaxFrame) : session.answer(line);
                if (!answer.isEmpty() && !writeFrame(protocolOut, answer)) {
                    say(QStringLiteral("standard output is closed"));
                    return 1;
                }
            }
            line.clear();
            skipping = false;
            start = i + 1;
        }
        if (!skipping) {
            line.append(chunk.data() + start, int(n - start));
            if (line.size() > kMaxFrame) {
                line.clear();
                line.squeeze();
                skipping = true;
                if (!writeFrame(protocolOut, mcp::Session::oversized(kMaxFrame))) {
                    say(QStringLiteral("standard output is closed"));
                    return 1;
                }
            }
        }
    }
    // A last message without its newline is still a message.
    if (!skipping && !line.trimmed().isEmpty()) {
        const QByteArray answer = session.answer(line);
        if (!answer.isEmpty() && !writeFrame(protocolOut, answer))
            return 1;
    }
    return 0;
}
