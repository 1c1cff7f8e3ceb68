// zorvin-records: lists, exports and imports the castings kept in ./info.db, without a display.
//
// Exit status: 0 done, 1 the database or a file failed or an import was refused (nothing written),
// 2 the command line was wrong. Data goes to standard output, messages to standard error, both UTF-8.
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

#include <cstdio>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

const char kDescription[] =
    "Lists, exports and imports the castings that Zorvin keeps in ./info.db of the working directory.\n"
    "\n"
    "Commands:\n"
    "  list                        one line per record: the seven columns separated by tabs\n"
    "                              (tab, newline, CR and backslash inside a value as \\t \\n \\r \\\\)\n"
    "  export --format csv|json    every record to standard output, in stored order\n"
    "  import FILE.json            appends the records of a file that export wrote; checks them\n"
    "                              all first and writes nothing if one is wrong\n"
    "\n"
    "Example: zorvin-records export --format json > book.json\n"
    "         zorvin-records --db /elsewhere/info.db import book.json";

void say(const QString &message)
{
    const QByteArray line = QStringLiteral("zorvin-records: %1\n").arg(message).toUtf8();
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
}

int usage(const QString &message)
{
    say(message + QStringLiteral(" (see --help)"));
    return kUsage;
}

// A value of the list command: its text with the separators escaped, so a record stays on one line.
QByteArray listed(const QVariant &v)
{
    if (v.isNull())
        return QByteArray();
    QByteArray text;
    switch (v.userType()) {
    case QMetaType::LongLong:
        return QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        return json::write(json::Value(v.toDouble()));
    case QMetaType::QByteArray:
        return "<blob of " + QByteArray::number(v.toByteArray().size()) + " bytes>";
    default:
        text = v.toString().toUtf8();
        break;
    }
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c; break;
        }
    }
    return out;
}

// Opens the database for reading; a missing file is reported as such rather than as SQLite's text.
bool openForReading(records::Store &store, const QString &path)
{
    if (!QFileInfo::exists(path)) {
        say(QStringLiteral("%1: no such database (save a casting in Zorvin first, or name one with --db)").arg(path));
        return false;
    }
    QString error;
    if (!store.open(records::Store::Access::ReadOnly, &error)) {
        say(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    return true;
}

int list(const QString &path, QFile &out)
{
    records::Store store(path);
    if (!openForReading(store, path))
        return kFailed;
    QByteArray text = schema::columns.join(QLatin1Char('\t')).toUtf8() + '\n';
    QString error;
    const bool read = store.forEach([&text](const records::Values &row) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            text += listed(row.at(c));
        }
        text += '\n';
    }, &error);
    if (!read) {
        say(QStringLiteral("%1: %2").arg(path, error));
        return kFailed;
    }
    if (out.write(text) != text.size() || !out.flush()) {
        say(QStringLiteral("cannot write the list: %1").arg(out.errorString()));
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
    const bool done = format == QLatin1String("csv") ? records::exportCsv(store, &out, &error)
                                                     : records::exportJson(store, &out, &error);
    if (!done || !out.flush()) {
        say(QStringLiteral("%1: %2").arg(path, done ? out.errorString() : error));
        return kFailed;
    }
    return kDone;
}

int importRecords(const QString &path, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("%1: %2").arg(file, in.errorString()));
        return kFailed;
    }
    QVector<records::Values> rows;
    QString error;
    // Checked whole before the database is even opened: a refused file creates and changes nothing.
    if (!records::readJson(in.readAll(), &rows, &error)) {
        say(QStringLiteral("%1: %2; nothing imported").arg(file, error));
        return kFailed;
    }
    records::Store store(path);
    if (!store.open(records::Store::Access::ReadWrite, &error) || !store.append(rows, &error)) {
        say(QStringLiteral("%1: %2; nothing imported").arg(path, error));
        return kFailed;
    }
    say(QStringLiteral("imported %1 records into %2").arg(rows.size()).arg(path));
    return kDone;
}

} // namespace

int main(int argc, char **argv)
{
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
                                                 "(default: 5 seconds)."),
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
        parser.showHelp(kDone);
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
    if (parser.isSet(format) && command != QLatin1String("export"))
        return usage(QStringLiteral("--format belongs to export"));
    if (parser.isSet(wait)) {
        bool ok = false;
        const double seconds = parser.value(wait).toDouble(&ok);
        if (!ok || !(seconds >= 0 && seconds <= 86400))
            return usage(QStringLiteral("--wait takes a number of seconds from 0 to 86400"));
        records::Store::setBusyTimeout(int(seconds * 1000));
    }

    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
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
                                          : QStringLiteral("unknown format \"%1\": csv or json").arg(chosen));
        return exportRecords(path, chosen, out);
    }
    if (command == QLatin1String("import")) {
        if (args.size() != 2)
            return usage(QStringLiteral("import takes one FILE.json"));
        return importRecords(path, args.at(1));
    }
    return usage(QStringLiteral("unknown command \"%1\"").arg(command));
}
