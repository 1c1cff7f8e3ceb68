// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-cast: casts and reads a hexagram on the command line with the program's own engines; no display.
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "casting/refusals.h"
#include "cli/castoptions.h"
#include "cli/console.h"
#include "reading/reading.h"
#include "json/json.h"
#include "json/writer.h"
#include "reading/render.h"
#include "reading/renderjson.h"
#include "language/language.h"
#include "terminal/terminal.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

using castoptions::BadInput;
using castoptions::Ok;

// The messages of zorvin-cast: English, translated where the messages' language is Chinese.
QString translate(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// One message line on standard error, escaped and cut by the programs' one rule.
void printError(const QString &text)
{
    console::write(stderr, "zorvin-cast: " + terminal::line(text).toUtf8() + '\n');
}

// The calendar library, loaded when the first casting needs it (bad input is refused without it), with
// a warning when it is not found.
class Library
{
public:
    CalendarLibrary &get()
    {
        if (!library) {
            library = std::make_unique<CalendarLibrary>();
            if (!library->isLoaded())
                printError(translate("zorvin-cast", "warning: the calendar library Velmor was not found; the calendar is unknown"));
        }
        return *library;
    }

private:
    std::unique_ptr<CalendarLibrary> library;
};

// What one casting's arguments gave: the exit code, the output (text or JSON) or the error.
struct Outcome
{
    int code = Ok;
    QByteArray out;
    QString error;
    reading::Reading reading; // in a batch, when cast
};

Outcome badInput(const QString &error)
{
    return {castoptions::BadInput, QByteArray(), error, reading::Reading()};
}

// Casts from one command line's arguments (without the program's name).
Outcome castArguments(const QStringList &arguments, Library &library, castoptions::Source source)
{
    const castoptions::Parsed parsed = castoptions::parseCastArguments(arguments, source);
    if (!parsed.ok())
        return badInput(parsed.error);
    const casting::Casting c = casting::cast(parsed.request.input, library.get());
    if (!c.isCast())
        return {castoptions::refusalCode(c.refusal), QByteArray(), casting::commandRefusalMessage(c),
                reading::Reading()};
    Outcome outcome;
    outcome.reading = reading::read(c, parsed.request.options);
    if (source == castoptions::Source::CommandLine)
        outcome.out = parsed.request.json ? reading::toJsonText(outcome.reading, json::Indent::Spaces2) + '\n'
                                          : reading::toText(outcome.reading).toUtf8();
    return outcome;
}

// Splits a line as a POSIX shell splits words: blanks separate, '…' keeps everything, "…" keeps
// everything but \" \\ \$ \` (which lose the backslash), and a backslash outside quotes keeps the
// next character. False for an unterminated quote.
bool splitShellWords(const QString &line, QStringList *words)
{
    words->clear();
    QString word;
    bool inWord = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) {
            if (inWord)
                *words << word;
            word.clear();
            inWord = false;
        } else if (ch == QLatin1Char('\'')) {
            const int end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return false;
            word += line.mid(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (ch == QLatin1Char('"')) {
            int j = i + 1;
            for (; j < line.size() && line.at(j) != QLatin1Char('"'); ++j) {
                if (line.at(j) == QLatin1Char('\\') && j + 1 < line.size()
                    && QStringLiteral("\"\\$`").contains(line.at(j + 1)))
                    ++j;
                word += line.at(j);
            }
            if (j >= line.size())
                return false;
            i = j;
            inWord = true;
        } else if (ch == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line.at(++i);
            inWord = true;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        *words << word;
    return true;
}

// --batch --fields: the parts of each reading a batch writes.
QCommandLineOption fieldsOption()
{
    return QCommandLineOption(QStringLiteral("fields"),
                              QStringLiteral("With --batch: only these parts of each reading, separated by commas: %1 "
                                             "(default: all).")
                                  .arg(reading::jsonPartNames()),
                              QStringLiteral("part,…"));
}

// Reads up to size bytes of standard input as soon as any are there: 0 at the end, -1 on an error.
long long readInput(char *buffer, unsigned size)
{
    for (;;) {
#ifdef _WIN32
        const int n = ::_read(0, buffer, size);
#else
        const ssize_t n = ::read(0, buffer, size);
#endif
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

void writeOutput(std::string &out)
{
    console::write(stdout, QByteArray::fromRawData(out.data(), int(out.size())));
    std::fflush(stdout);
    out.clear();
}

// One line of a batch (without its end of line) as its JSON object and a newline, written by w at the
// end of out; returns the line's status (Ok for a line skipped).
int batchLine(const char *bytes, int size, int number, Library &library, unsigned parts, json::Writer &w,
              std::string &out)
{
    auto refuse = [&](int code, const QString &error) {
        w.beginObject();
        w.key("line");
        w.integer(number);
        w.key("error");
        w.string(error);
        w.key("status");
        w.integer(code);
        w.endObject();
        out += '\n';
        return code;
    };
    // QString would end the text at a NUL byte and cast from what comes before it.
    if (std::memchr(bytes, '\0', size_t(size)))
        return refuse(BadInput, translate("zorvin-cast", "the line holds a NUL byte"));
    const QString line = QString::fromUtf8(bytes, size).trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
        return Ok;
    QStringList words;
    const Outcome outcome = splitShellWords(line, &words)
        ? castArguments(words, library, castoptions::Source::BatchLine)
        : badInput(translate("zorvin-cast", "unterminated quote"));
    if (outcome.code != Ok)
        return refuse(outcome.code, outcome.error);
    w.beginObject();
    w.key("line");
    w.integer(number);
    reading::writeJsonMembers(w, outcome.reading, parts);
    w.endObject();
    out += '\n';
    return Ok;
}

// --batch: one casting per line of standard input, one JSON object per line of standard output,
// beginning with its line number; a line that does not cast gives {"line", "error", "status"}
// instead. Blank lines and lines starting with "#" are skipped. Output is written whenever every
// line read so far is answered (so that a program may write a line and wait for its answer) and
// whenever 256 KiB are waiting. Returns the highest status of any line (0 when every line was cast).
int runBatch(Library &library, unsigned parts)
{
    constexpr unsigned kReadSize = 64 * 1024;
    constexpr std::size_t kFlushSize = 256 * 1024;
    int worst = Ok;
    int number = 0;
    std::string out;
    out.reserve(kFlushSize + kReadSize);
    json::Writer w(out);
    QByteArray pending; // read, not yet answered: the start of an unfinished line
    std::vector<char> chunk(kReadSize);
    for (;;) {
        const long long n = readInput(chunk.data(), kReadSize);
        if (n < 0) {
            const int why = errno;
            writeOutput(out);
            printError(translate("zorvin-cast", "cannot read standard input: %1").arg(QString::fromLocal8Bit(std::strerror(why))));
            return std::max(worst, int(BadInput));
        }
        if (n == 0)
            break;
        pending.append(chunk.data(), int(n));
        const char *data = pending.constData();
        int from = 0;
        for (const char *end; (end = static_cast<const char *>(
                                   std::memchr(data + from, '\n', size_t(pending.size() - from))));) {
            const int length = int(end - (data + from));
            worst = std::max(worst, batchLine(data + from, length, ++number, library, parts, w, out));
            from += length + 1;
            if (out.size() >= kFlushSize)
                writeOutput(out);
        }
        pending.remove(0, from);
        writeOutput(out);
    }
    if (!pending.isEmpty()) // a last line without its end of line
        worst = std::max(worst, batchLine(pending.constData(), pending.size(), ++number, library, parts, w, out));
    writeOutput(out);
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    console::setUp();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvin-cast"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));
    // The casting trace and the library's load messages belong to the window; this tool says what it
    // has to say itself.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            console::write(stderr, message.toUtf8() + '\n');
    });

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Casts a hexagram as Zorvin does and prints its reading. Moments are Beijing time (UTC+8).\n\n"
        "  zorvin-cast [--json] --date \"YYYY-MM-DD HH:MM[:SS]\" [--way pillars|hm1|hm2] [--add K]\n"
        "  zorvin-cast [--json] --numbers TEXT | --characters TEXT | --random\n"
        "              | --record UPPER LOWER MOVING   [--at \"YYYY-MM-DD HH:MM[:SS]\"]\n"
        "  zorvin-cast [--json] --count N | --sound N | --counts A B | --object TRIGRAM --direction DIR\n"
        "              | --zhang-chi 丈 尺 | --chi-cun 尺 寸\n"
        "              | --words TEXT [--strokes a,b,…] [--split L,R] [--tones t1,t2,…]\n"
        "              | --lines UPPER LOWER MOVING   [--at \"YYYY-MM-DD HH:MM[:SS]\" | --hour BRANCH]\n"
        "  zorvin-cast [--json] --lunar YEAR_BRANCH MONTH DAY HOUR_BRANCH [--add K]\n"
        "  zorvin-cast --batch [--fields LIST] < castings.txt   (one line of the options above per casting; JSON\n"
        "              Lines out, each object with its \"line\")\n"
        "  with any casting: [--topic NAME] [--posture walking|running|standing|sitting|lying] [--qian-kun-nuclear-from-changed]\n"
        "  and on the command line: [--lang zh-Hans|zh-Hant] (names, texts and reading in that script; JSON keys\n"
        "  stay as they are)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(castoptions::castOptions());
    const QCommandLineOption fields = fieldsOption();
    parser.addOption(fields);
    QMap<QString, QStringList> multi;
    // Parsed once here for --help, --version and --batch; each casting parses its own arguments again.
    // Messages in the language of the locale or --lang from the first, the option parser's too.
    language::applyMessages(language::messagesFromArguments(app.arguments()));
    if (!parser.parse(castoptions::takeMultiValues(app.arguments(), &multi))) {
        printError(parser.errorText());
        return BadInput;
    }
    if (parser.isSet(QStringLiteral("help")))
        console::showHelp(parser, Ok);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // The names, texts and reading in the language asked for (JSON keys stay as they are).
    language::Language chosen = language::Language::Simplified;
    QString error;
    if (!language::fromCommandLine(parser, &chosen, &error)) {
        printError(error);
        return BadInput;
    }
    language::apply(chosen, language::Use::CommandLine);

    Library library;
    const QCommandLineOption batch = castoptions::batchOption();
    const QCommandLineOption lang = language::commandLineOption();
    if (parser.isSet(batch)) {
        const QStringList given = parser.optionNames();
        const bool onlyBatch = std::all_of(given.begin(), given.end(), [&](const QString &name) {
            return batch.names().contains(name) || lang.names().contains(name) || fields.names().contains(name);
        });
        if (!onlyBatch || !parser.positionalArguments().isEmpty() || !multi.isEmpty()) {
            printError(translate("zorvin-cast", "--batch takes its castings from standard input, one per line, and "
                                               "no other option but --lang and --fields"));
            return BadInput;
        }
        unsigned parts = reading::AllJsonParts;
        QString unknown;
        if (parser.isSet(fields) && !reading::jsonPartsFromText(parser.value(fields), &parts, &unknown)) {
            printError(translate("zorvin-cast", "--fields takes parts of %1, separated by commas, not %2")
                           .arg(reading::jsonPartNames(), terminal::quote(unknown)));
            return BadInput;
        }
        return runBatch(library, parts);
    }
    if (parser.isSet(fields)) {
        printError(translate("zorvin-cast", "--fields goes with --batch"));
        return BadInput;
    }
    const Outcome outcome = castArguments(app.arguments().mid(1), library, castoptions::Source::CommandLine);
    if (outcome.code != Ok) {
        printError(outcome.error);
        return outcome.code;
    }
    console::write(stdout, outcome.out);
    return Ok;
}
