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
#include "reading/render.h"
#include "language/language.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using castoptions::BadInput;
using castoptions::Ok;

void printError(const QString &text)
{
    console::write(stderr, "zorvin-cast: " + text.toUtf8() + '\n');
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
                printError(QStringLiteral("warning: the calendar library Velmor was not found; the calendar is unknown"));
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
    json::Value document; // the JSON object of the reading, when cast
};

Outcome badInput(const QString &error)
{
    return {castoptions::BadInput, QByteArray(), error, json::Value()};
}

// Casts from one command line's arguments (without the program's name).
Outcome castArguments(const QStringList &arguments, Library &library, castoptions::Source source)
{
    const castoptions::Parsed parsed = castoptions::parseCastArguments(arguments, source);
    if (!parsed.ok())
        return badInput(parsed.error);
    const casting::Casting c = casting::cast(parsed.request.input, library.get());
    if (!c.isCast())
        return {castoptions::refusalCode(c.refusal), QByteArray(), casting::commandRefusalMessage(c), json::Value()};
    const reading::Reading r = reading::read(c, parsed.request.options);
    Outcome outcome;
    if (source == castoptions::Source::BatchLine)
        outcome.document = reading::toJson(r);
    else
        outcome.out = parsed.request.json ? json::write(reading::toJson(r), json::Indent::Spaces2) + '\n'
                                          : reading::toText(r).toUtf8();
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

// --batch: one casting per line of standard input, one JSON object per line of standard output; a
// line that does not cast gives {"line", "error", "status"} instead. Blank lines and lines starting
// with "#" are skipped. Returns the highest status of any line (0 when every line was cast).
int runBatch(Library &library)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read standard input"));
        return BadInput;
    }
    int worst = Ok;
    int number = 0;
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList words;
        Outcome outcome = splitShellWords(line, &words) ? castArguments(words, library, castoptions::Source::BatchLine)
                                                        : badInput(QStringLiteral("unterminated quote"));
        json::Value document = outcome.document;
        if (outcome.code != Ok) {
            document = {{"line", number}, {"error", outcome.error}, {"status", outcome.code}};
            worst = std::max(worst, outcome.code);
        }
        const QByteArray text = json::write(document) + '\n';
        console::write(stdout, text);
    }
    std::fflush(stdout);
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
        "  zorvin-cast --batch < castings.txt   (one line of the options above per casting; JSON Lines out)\n"
        "  with any casting: [--topic NAME] [--posture walking|standing|sitting] [--qian-kun-nuclear-from-changed]\n"
        "  and on the command line: [--lang zh-Hans|zh-Hant] (names, texts and reading in that script; JSON keys\n"
        "  stay as they are)"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(castoptions::castOptions());
    QMap<QString, QStringList> multi;
    // Parsed once here for --help, --version and --batch; each casting parses its own arguments again.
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
    language::apply(chosen);

    Library library;
    const QCommandLineOption batch = castoptions::batchOption();
    const QCommandLineOption lang = language::commandLineOption();
    if (parser.isSet(batch)) {
        const QStringList given = parser.optionNames();
        const bool onlyBatch = std::all_of(given.begin(), given.end(), [&batch, &lang](const QString &name) {
            return batch.names().contains(name) || lang.names().contains(name);
        });
        if (!onlyBatch || !parser.positionalArguments().isEmpty() || !multi.isEmpty()) {
            printError(QStringLiteral("--batch takes its castings from standard input, one per line, and no other "
                                      "option but --lang"));
            return BadInput;
        }
        return runBatch(library);
    }
    const Outcome outcome = castArguments(app.arguments().mid(1), library, castoptions::Source::CommandLine);
    if (outcome.code != Ok) {
        printError(outcome.error);
        return outcome.code;
    }
    console::write(stdout, outcome.out);
    return Ok;
}
