// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-records: lists, exports and imports the castings kept in ./info.db, without a display.
//
// Exit status: 0 done, 1 the database or a file failed or an import was refused (nothing written),
// 2 the command line was wrong. Data goes to standard output, messages to standard error, both UTF-8.
#include "cli/console.h"
#include "records/exchange.h"
#include "json/json.h"
#include "records/schema.h"
#include "records/store.h"
#include "language/language.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>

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
    "                              UTF-8 as \\xHH)\n"
    "  export --format csv|json    every record to standard output, in stored order\n"
    "  import FILE.json            appends the records of a file that export wrote; checks each\n"
    "                              as it is read and writes nothing if one is wrong\n"
    "\n"
    "Another program that holds the database is waited for as long as it makes progress, and for\n"
    "--wait SECONDS (5 unless given) once it makes none.\n"
    "\n"
    "Example: zorvin-records export --format json > book.json\n"
    "         zorvin-records --db /elsewhere/info.db import book.json";

// The name of standard output in messages.
const QString kStandardOutput = QStringLiteral("standard output");

// Output is written in pieces of about this size (bytes).
constexpr int kFlushSize = 256 * 1024;

// A name from the command line as a message shows it: control characters escaped, so that nothing
// typed or pasted can steer the terminal.
QString named(const QString &name)
{
    return json::escapeControls(name);
}

void say(const QString &message)
{
    const QByteArray line = QStringLiteral("zorvin-records: %1\n").arg(message).toUtf8();
    console::write(stderr, line);
}

int usage(const QString &message)
{
    say(message + QStringLiteral(" (see --help)"));
    return kUsage;
}

// Appends the bytes of a text value to out with the separators escaped, so a record stays on one
// line, and everything else a terminal could take for a command escaped too: other C0 controls and
// DEL as \\xHH, C1 controls as \\u00HH, and (where checkUtf8 says the bytes may not be UTF-8) bytes
// that are not UTF-8 as \\xHH. Runs of bytes that need nothing are copied whole.
void appendListed(QByteArray &out, const QByteArray &text, bool checkUtf8)
{
    const char *s = text.constData();
    const int n = text.size();
    int run = 0; // the start of the bytes not yet appended
    for (int i = 0; i < n;) {
        const uchar c = uchar(s[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            ++i;
            continue;
        }
        int length = 1;
        if (c >= 0x80) {
            length = checkUtf8 ? records::utf8Sequence(text, i) : (c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2);
            if (length > 1 && !(c == 0xC2 && uchar(s[i + 1]) <= 0x9F)) {
                i += length;
                continue;
            }
        }
        out.append(s + run, i - run);
        if (length == 0)
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        else if (length == 2)
            out += "\\u00" + QByteArray::number(uchar(s[i + 1]), 16);
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += "\\x" + QByteArray::number(c, 16).rightJustified(2, '0');
        i += qMax(length, 1);
        run = i;
    }
    out.append(s + run, n - run);
}

// Appends a value of the list command.
void appendListed(QByteArray &out, const QVariant &v)
{
    if (v.userType() == qMetaTypeId<records::TextBytes>()) {
        appendListed(out, v.value<records::TextBytes>().bytes, true);
        return;
    }
    if (v.isNull())
        return;
    switch (v.userType()) {
    case QMetaType::LongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        out += std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity") : json::write(json::Value(d));
        return;
    }
    case QMetaType::QByteArray:
        out += "<blob of " + QByteArray::number(v.toByteArray().size()) + " bytes>";
        return;
    default:
        appendListed(out, v.toString().toUtf8(), false);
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
        say(QStringLiteral("%1: no such database (save a casting in Zorvin first, or name one with --db)")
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
    // Streamed as it is read, so memory stays bounded whatever the size of the book.
    QByteArray text = schema::columns.join(QLatin1Char('\t')).toUtf8() + '\n';
    bool written = true;
    const auto write = [&out, &text] {
        const bool ok = out.write(text) == text.size();
        text.clear();
        return ok;
    };
    QString error;
    const bool read = store.forEach([&](const records::Values &row) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            appendListed(text, row.at(c));
        }
        text += '\n';
        if (text.size() >= kFlushSize)
            written = write();
        return written;
    }, &error);
    if (read && written)
        written = write() && out.flush();
    if (!written) {
        say(QStringLiteral("%1: cannot write the list: %2").arg(kStandardOutput, out.errorString()));
        return kFailed;
    }
    if (!read) {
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
        say(QStringLiteral("%1: %2").arg(side == records::Side::File ? kStandardOutput : named(path), error));
        return kFailed;
    }
    if (!out.flush()) {
        say(QStringLiteral("%1: cannot write the export: %2").arg(kStandardOutput, out.errorString()));
        return kFailed;
    }
    return kDone;
}

int importRecords(const QString &path, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("%1: %2; nothing imported").arg(named(file), in.errorString()));
        return kFailed;
    }
    int count = 0;
    QString error;
    records::Side side = records::Side::File;
    if (!records::importJson(&in, path, &count, &error, &side)) {
        const QString concerned = side == records::Side::File ? named(file) : named(path);
        say(QStringLiteral("%1: %2; nothing imported").arg(concerned, error));
        return kFailed;
    }
    say(QStringLiteral("imported %1 records into %2").arg(count).arg(named(path)));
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
    parser.addOption(db);
    parser.addOption(format);
    parser.addOption(wait);
    parser.addOption(language::commandLineOption());
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("list, export or import"));
    parser.addPositionalArgument(QStringLiteral("FILE.json"), QStringLiteral("For import: the file to append."),
                                 QStringLiteral("[FILE.json]"));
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
    language::apply(spoken);

    const QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString command = args.first();
    const QString path = parser.value(db);
    if (path.isEmpty())
        return usage(QStringLiteral("--db needs the name of a database file"));
    if (parser.isSet(format) && command != QLatin1String("export"))
        return usage(QStringLiteral("--format belongs to export"));
    if (parser.isSet(wait)) {
        bool ok = false;
        const double seconds = parser.value(wait).toDouble(&ok);
        if (!ok || !(seconds >= 0 && seconds <= 86400))
            return usage(QStringLiteral("--wait takes a number of seconds from 0 to 86400"));
        records::Store::setBusyTimeout(int(seconds * 1000));
    }

    console::Output out;
    out.openStandardOutput();
    if (command == QLatin1String("list")) {
        if (args.size() != 1)
            return usage(QStringLiteral("list takes no file"));
        return list(path, out);
    }
    if (command == QLatin1String("export")) {
        if (args.size() != 1)
            return usage(QStringLiteral("export takes no file; it writes to standard output"));
        const QString chosen = parser.value(format);
        if (chosen != QLatin1String("csv") && chosen != QLatin1String("json"))
            return usage(chosen.isEmpty() ? QStringLiteral("export needs --format csv or --format json")
                                          : QStringLiteral("unknown format \"%1\": csv or json").arg(named(chosen)));
        return exportRecords(path, chosen, out);
    }
    if (command == QLatin1String("import")) {
        if (args.size() != 2)
            return usage(QStringLiteral("import takes one FILE.json"));
        if (args.at(1).isEmpty())
            return usage(QStringLiteral("import needs the name of a file; \"\" names none"));
        return importRecords(path, args.at(1));
    }
    return usage(QStringLiteral("unknown command \"%1\"").arg(named(command)));
}
