// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-records: lists, exports and imports the castings kept in ./info.db, without a display.
//
// Exit status: 0 done, 1 the database or a file failed or an import was refused (nothing written),
// 2 the command line was wrong. Data goes to standard output, messages to standard error, both UTF-8.
#include "casebook/casebook.h"
#include "cli/console.h"
#include "records/exchange.h"
#include "records/outcomes.h"
#include "json/json.h"
#include "json/writer.h"
#include "records/schema.h"
#include "records/store.h"
#include "language/language.h"
#include "terminal/terminal.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kDescription[] =
    "Lists, exports and imports the castings that Zorvin keeps in ./info.db of the working directory.\n"
    "\n"
    "Commands:\n"
    "  list                        one line per record: the seven columns separated by tabs\n"
    "                              (tab, newline, CR and backslash inside a value as \\t \\n \\r \\\\,\n"
    "                              other control characters as \\xHH or \\u00HH, bytes that are not\n"
    "                              UTF-8 as \\xHH); a blob as <blob of N bytes>, and a text of more\n"
    "                              than 1000 characters as its first 1000 and …<cut after 1000\n"
    "                              characters>\n"
    "  export --format csv|json    every record to standard output, in stored order\n"
    "  import FILE.json            appends the records of a file that export wrote; checks each\n"
    "                              as it is read and writes nothing if one is wrong\n"
    "  outcome ROWID --result 吉|平|凶 [--date YYYY-MM-DD] [--note TEXT]\n"
    "                              how the casting of record ROWID (SQLite's rowid of its row in\n"
    "                              table info) came out; given again, it replaces the last\n"
    "  stats [--json]              the outcomes counted: by the relation of 用, 互 and 变 to 体, by\n"
    "                              topic and by method, with 95% intervals, a test of whether the\n"
    "                              outcome depends on them at all, and the 应期 checks\n"
    "\n"
    "Another program that holds the database is waited for as long as it makes progress, and for\n"
    "--wait SECONDS (5 unless given) once it makes none.\n"
    "\n"
    "Example: zorvin-records export --format json > book.json\n"
    "         zorvin-records --db /elsewhere/info.db import book.json";

// The messages of this program, in English unless the locale or --lang asks for Chinese.
QString translate(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// The name of standard output in messages.
QString standardOutput()
{
    return translate("zorvin-records", "standard output");
}

// The characters of a text that the list shows; a longer one is cut, and only that much of it is read.
constexpr int kListChars = 1000;

// A name from the command line as a message shows it: escaped by the programs' one rule, so that
// nothing typed or pasted can steer the terminal (say() bounds the whole line).
QString named(const QString &name)
{
    return terminal::escaped(name);
}

// One message line on standard error. Everything in it passes the one rule again, so that what SQLite
// or the option parser wrote (a trigger's message, a constraint's name, an unknown option) is escaped
// and cut like the rest.
void say(const QString &message)
{
    const QByteArray line = (QStringLiteral("zorvin-records: ") + terminal::line(message) + QLatin1Char('\n')).toUtf8();
    console::write(stderr, line);
}

int usage(const QString &message)
{
    say(translate("zorvin-records", "%1 (see --help)").arg(message));
    return kUsage;
}

// Appends the bytes of a text value to out with the separators escaped, so a record stays on one
// line, and everything else a terminal could take for a command escaped too: other C0 controls and
// DEL as \\xHH, C1 controls, the bidirectional formatting characters and the line and paragraph
// separators as \\uXXXX (terminal::isUnsafe), and (where checkUtf8 says the bytes may not be UTF-8)
// bytes that are not UTF-8 as \\xHH. Runs of bytes that need nothing are copied whole.
void appendListed(std::string &out, const char *s, int n, bool checkUtf8)
{
    const QByteArray text = QByteArray::fromRawData(s, n);
    int run = 0; // the start of the bytes not yet appended
    for (int i = 0; i < n;) {
        const uchar c = uchar(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            ++i;
            continue;
        }
        int length = 1;
        char32_t cp = 0;
        if (c >= 0x80) {
            length = checkUtf8 ? records::utf8Sequence(text, i) : (c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2);
            if (length > 1) {
                // C1 controls and the bidirectional formatting characters (U+202E …) are two and three
                // bytes long; the rest of a valid sequence passes.
                cp = c & (0xFF >> (length + 1));
                for (int k = 1; k < length; ++k)
                    cp = (cp << 6) | (uchar(s[i + k]) & 0x3F);
                if (!terminal::isUnsafe(cp)) {
                    i += length;
                    continue;
                }
            }
        }
        out.append(s + run, std::size_t(i - run));
        if (length == 0)
            out += ("\\x" + QByteArray::number(c, 16).rightJustified(2, '0')).toStdString();
        else if (length > 1)
            out += ("\\u" + QByteArray::number(uint(cp), 16).rightJustified(4, '0')).toStdString();
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += ("\\x" + QByteArray::number(c, 16).rightJustified(2, '0')).toStdString();
        i += qMax(length, 1);
        run = i;
    }
    out.append(s + run, std::size_t(n - run));
}

// Appends a value of the list command: a blob by its size, a text of more than kListChars characters
// by its first kListChars and a mark that says so.
void appendListed(std::string &out, const records::Cell &v)
{
    switch (v.type) {
    case records::Cell::Type::Null:
        return;
    case records::Cell::Type::Integer:
        out += std::to_string(v.integer);
        return;
    case records::Cell::Type::Real:
        records::appendReal(out, v.real);
        return;
    case records::Cell::Type::Blob:
        out += "<blob of " + std::to_string(v.whole) + " bytes>";
        return;
    case records::Cell::Type::Text:
        appendListed(out, v.bytes, int(v.size), !v.wellFormed && !json::wellFormedUtf8(v.bytes, std::size_t(v.size)));
        if (v.cut())
            out += "…<cut after " + std::to_string(kListChars) + " characters>";
        return;
    }
}

// Opens the database for reading; a missing file is reported as such rather than as SQLite's text.
bool openForReading(records::Store &store, const QString &path)
{
    const QString notAFile = records::notADatabaseFile(path);
    if (!notAFile.isEmpty()) {
        say(QStringLiteral("%1: %2").arg(named(path), notAFile));
        return false;
    }
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        say(translate("zorvin-records", "%1: no such database (save a casting in Zorvin first, or name one with --db)")
                .arg(named(path)));
        return false;
    }
    QString error;
    if (!store.open(records::Store::Access::ReadOnly, &error)) {
        say(QStringLiteral("%1: %2").arg(named(path), error));
        return false;
    }
    return true;
}

int list(const QString &path, QFile &out)
{
    records::Store store(path);
    if (!openForReading(store, path))
        return kFailed;
    // Streamed as it is read, so memory stays bounded whatever the size of the book, and of its values.
    records::Output output(&out);
    output.buffer = schema::columns.join(QLatin1Char('\t')).toUtf8().toStdString() + '\n';
    QString error;
    records::Side side = records::Side::Book;
    bool done = records::streamRows(store, kListChars, output, [](records::Output &o, const records::ScannedRow &row) {
        for (int c = 0; c < schema::columnCount; ++c) {
            if (c > 0)
                o.buffer += '\t';
            appendListed(o.buffer, row.cells[c]);
        }
        o.buffer += '\n';
    }, &error, &side);
    bool written = side != records::Side::File;
    if (done && !out.flush())
        written = false;
    if (!written) {
        say(translate("zorvin-records", "%1: cannot write the list: %2").arg(standardOutput(), out.errorString()));
        return kFailed;
    }
    if (!done) {
        say(QStringLiteral("%1: %2").arg(named(path), error));
        return kFailed;
    }
    return kDone;
}

int exportRecords(const QString &path, const QString &format, QFile &out)
{
    records::Store store(path);
    if (!openForReading(store, path))
        return kFailed;
    QString error;
    records::Side side = records::Side::Book;
    const bool done = format == QLatin1String("csv") ? records::exportCsv(store, &out, &error, &side)
                                                     : records::exportJson(store, &out, &error, &side);
    if (!done) {
        say(QStringLiteral("%1: %2").arg(side == records::Side::File ? standardOutput() : named(path), error));
        return kFailed;
    }
    if (!out.flush()) {
        say(translate("zorvin-records", "%1: cannot write the export: %2").arg(standardOutput(), out.errorString()));
        return kFailed;
    }
    return kDone;
}

int importRecords(const QString &path, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        say(translate("zorvin-records", "%1: %2; nothing imported").arg(named(file), in.errorString()));
        return kFailed;
    }
    int count = 0;
    QString error;
    records::Side side = records::Side::File;
    if (!records::importJson(&in, path, &count, &error, &side)) {
        const QString concerned = side == records::Side::File ? named(file) : named(path);
        say(translate("zorvin-records", "%1: %2; nothing imported").arg(concerned, error));
        return kFailed;
    }
    say(translate("zorvin-records", "imported %1 records into %2").arg(count).arg(named(path)));
    return kDone;
}

int giveOutcome(const QString &path, const QString &rowidText, const QString &resultText, const QString &dateText,
                const QString &note)
{
    bool ok = false;
    const qint64 rowid = rowidText.toLongLong(&ok);
    if (!ok)
        return usage(translate("zorvin-records", "outcome takes the record's rowid, a whole number; found \"%1\"").arg(named(rowidText)));
    const std::optional<records::castingtable::Result> result = records::castingtable::resultOf(resultText);
    if (!result || *result == records::castingtable::Result::Unknown)
        return usage(translate("zorvin-records", "--result takes 吉, 平 or 凶"));
    records::castingtable::Outcome outcome;
    outcome.result = *result;
    outcome.note = note;
    if (!dateText.isEmpty()) {
        const std::optional<QDate> day = records::castingtable::outcomeDateOf(dateText);
        if (!day)
            return usage(translate("zorvin-records", "--date takes a day as YYYY-MM-DD; found \"%1\"").arg(named(dateText)));
        outcome.date = *day;
    }
    if (!QFileInfo::exists(path)) {
        say(translate("zorvin-records", "%1: no such database (save a casting in Zorvin first, or name one with --db)")
                .arg(named(path)));
        return kFailed;
    }
    records::Store store(path);
    QString error;
    bool exists = false;
    if (!store.open(records::Store::Access::ReadWrite, &error) || !store.tableExists(&exists, &error)) {
        say(QStringLiteral("%1: %2").arg(named(path), error));
        return kFailed;
    }
    if (!exists || !records::setOutcome(store, rowid, outcome, &error)) {
        say(translate("zorvin-records", "%1: record %2: %3")
                .arg(named(path))
                .arg(rowid)
                .arg(exists ? error : translate("zorvin-records", "the book has no records yet")));
        return kFailed;
    }
    return kDone;
}

int stats(const QString &path, bool asJson, QFile &out)
{
    records::Store store(path);
    if (!openForReading(store, path))
        return kFailed;
    casebook::Statistics s;
    QString error;
    if (!casebook::statistics(store, &s, &error)) {
        say(QStringLiteral("%1: %2").arg(named(path), error));
        return kFailed;
    }
    if (s.links.lost + s.links.ambiguous > 0)
        say(translate("zorvin-records", "%1 outcomes left out: %2 whose record another program deleted or changed, "
                              "%3 that fit more than one record")
                .arg(s.links.lost + s.links.ambiguous)
                .arg(s.links.lost)
                .arg(s.links.ambiguous));
    const QByteArray text = asJson ? json::write(casebook::toJson(s), json::Indent::Spaces2) + '\n'
                                   : casebook::toText(s).toUtf8();
    if (out.write(text) != text.size() || !out.flush()) {
        say(translate("zorvin-records", "%1: cannot write the statistics: %2").arg(standardOutput(), out.errorString()));
        return kFailed;
    }
    return kDone;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Rows of a megabyte and more pass through one after another: memory freed by one is kept for the
    // next, instead of being handed back to the system and faulted in anew each time (which made
    // list and export of such books three times slower). What is kept never exceeds the peak in use.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    console::setUp();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvin-records"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The database file (default: ./info.db)."),
                                QStringLiteral("PATH"), schema::databaseFile);
    const QCommandLineOption format(QStringLiteral("format"), QStringLiteral("For export: csv or json."),
                                    QStringLiteral("FORMAT"));
    const QCommandLineOption wait(QStringLiteral("wait"),
                                  QStringLiteral("How long to wait for another program that holds the database "
                                                 "once it shows no progress (default: 5 seconds)."),
                                  QStringLiteral("SECONDS"));
    const QCommandLineOption result(QStringLiteral("result"), QStringLiteral("For outcome: 吉, 平 or 凶."),
                                    QStringLiteral("RESULT"));
    const QCommandLineOption date(QStringLiteral("date"),
                                  QStringLiteral("For outcome: the day it came about, YYYY-MM-DD."),
                                  QStringLiteral("DATE"));
    const QCommandLineOption note(QStringLiteral("note"), QStringLiteral("For outcome: a note."),
                                  QStringLiteral("TEXT"));
    const QCommandLineOption asJson(QStringLiteral("json"), QStringLiteral("For stats: JSON instead of text."));
    parser.addOption(db);
    parser.addOption(format);
    parser.addOption(result);
    parser.addOption(date);
    parser.addOption(note);
    parser.addOption(asJson);
    parser.addOption(wait);
    parser.addOption(language::commandLineOption());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, export, import, outcome or stats"));
    parser.addPositionalArgument(QStringLiteral("FILE.json"), QStringLiteral("For import: the file to append; "
                                                                             "for outcome: the record's rowid."),
                                 QStringLiteral("[FILE.json|ROWID]"));
    // Messages in the language of the locale or --lang, from the first: the parser's errors too.
    language::applyMessages(language::messagesFromArguments(QCoreApplication::arguments()));
    if (!parser.parse(QCoreApplication::arguments()))
        return usage(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        console::showHelp(parser, kDone);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // The records are written as stored, whatever the language; it is in force for anything translated.
    language::Language spoken = language::Language::Simplified;
    QString languageError;
    if (!language::fromCommandLine(parser, &spoken, &languageError))
        return usage(languageError);
    language::apply(spoken, language::Use::CommandLine);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(translate("zorvin-records", "no command given"));
    const QString command = args.first();
    const QString path = parser.value(db);
    if (path.isEmpty())
        return usage(translate("zorvin-records", "--db needs the name of a database file"));
    if (parser.isSet(format) && command != QLatin1String("export"))
        return usage(translate("zorvin-records", "--format belongs to export"));
    for (const QCommandLineOption *option : {&result, &date, &note})
        if (parser.isSet(*option) && command != QLatin1String("outcome"))
            return usage(translate("zorvin-records", "--%1 belongs to outcome").arg(option->names().first()));
    if (parser.isSet(asJson) && command != QLatin1String("stats"))
        return usage(translate("zorvin-records", "--json belongs to stats"));
    if (parser.isSet(wait)) {
        bool ok = false;
        const double seconds = parser.value(wait).toDouble(&ok);
        if (!ok || !(seconds >= 0 && seconds <= 86400))
            return usage(translate("zorvin-records", "--wait takes a number of seconds from 0 to 86400"));
        records::Store::setBusyTimeout(int(seconds * 1000));
    }
    // A handshake for tests that hold the database while this program waits for it: with
    // ZORVIN_RECORDS_WAIT_NOTICES set, a line on the standard error output says when the program
    // begins to wait ("waiting: the database is held") and each time the holder makes progress
    // ("waiting: the holder made progress"). Not for users: the lines are English and unescaped.
    if (qEnvironmentVariableIsSet("ZORVIN_RECORDS_WAIT_NOTICES")) {
        records::Store::setWaitObserver([](records::Store::WaitEvent event) {
            std::fputs(event == records::Store::WaitEvent::Waiting ? "waiting: the database is held\n"
                                                                    : "waiting: the holder made progress\n",
                       stderr);
            std::fflush(stderr);
        });
    }

    console::Output out;
    out.openStandardOutput();
    if (command == QLatin1String("list")) {
        if (args.size() != 1)
            return usage(translate("zorvin-records", "list takes no file"));
        return list(path, out);
    }
    if (command == QLatin1String("export")) {
        if (args.size() != 1)
            return usage(translate("zorvin-records", "export takes no file; it writes to standard output"));
        const QString chosen = parser.value(format);
        if (chosen != QLatin1String("csv") && chosen != QLatin1String("json"))
            return usage(chosen.isEmpty() ? translate("zorvin-records", "export needs --format csv or --format json")
                                          : translate("zorvin-records", "unknown format \"%1\": csv or json").arg(terminal::quote(chosen)));
        return exportRecords(path, chosen, out);
    }
    if (command == QLatin1String("import")) {
        if (args.size() != 2)
            return usage(translate("zorvin-records", "import takes one FILE.json"));
        if (args.at(1).isEmpty())
            return usage(translate("zorvin-records", "import needs the name of a file; \"\" names none"));
        return importRecords(path, args.at(1));
    }
    if (command == QLatin1String("outcome")) {
        if (args.size() != 2)
            return usage(translate("zorvin-records", "outcome takes one ROWID"));
        if (!parser.isSet(result))
            return usage(translate("zorvin-records", "outcome needs --result 吉, 平 or 凶"));
        return giveOutcome(path, args.at(1), parser.value(result), parser.value(date), parser.value(note));
    }
    if (command == QLatin1String("stats")) {
        if (args.size() != 1)
            return usage(translate("zorvin-records", "stats takes no file"));
        return stats(path, parser.isSet(asJson), out);
    }
    return usage(translate("zorvin-records", "unknown command \"%1\"").arg(terminal::quote(command)));
}
