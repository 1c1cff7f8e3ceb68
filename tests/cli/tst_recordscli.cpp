// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-records end to end: the built program run without a display on real ./info.db files.
#include "program.h"
#include "recordstest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs zorvin-records with args in the working directory, with no display of any kind.
ProgramRun run(const QStringList &args)
{
    return runProgram(QStringLiteral(ZORVIN_RECORDS_PATH), args);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

const QList<QVariantList> kRows = {
    {"天地否1", "第一行\n第二行\t\\", "应验", "2019/3/17 9:5", "1", "8", "1"},
    {"=1+2", "\"引号\",逗号", 2.5, "2020/1/1 0:0", "6", "5", "3"},
    {"", QVariant(), QByteArray("\x01\x02", 2), "12", "4", "3", "2"},
};

const QByteArray kValidRecord =
    R"({"名称":"a","问事":"q","占测":"n","占测时间":"t","本卦上":1,"本卦下":8,"动爻":1})";

// A child whose files may grow to 256 KiB at most, as on a disk that is nearly full; the signal the
// limit raises is ignored, so that a write beyond it fails as it would on a full disk.
class NearlyFullDisk : public QProcess
{
protected:
    void setupChildProcess() override
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {256 * 1024, 256 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
};

// Every entry of a folder, hidden ones included.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// A book of n records of about 1 KB each.
// The handshake of a program that waits for the database (ZORVIN_RECORDS_WAIT_NOTICES): a setup that asks
// for its lines, and a wait for the next one on its standard error output.
const char kWaitingLine[] = "waiting: the database is held\n";
const char kProgressLine[] = "waiting: the holder made progress\n";

ProgramSetup noticesSetup()
{
    ProgramSetup setup;
    setup.set.insert(QStringLiteral("ZORVIN_RECORDS_WAIT_NOTICES"), QStringLiteral("1"));
    return setup;
}

// Reads p's standard error up to the line `wanted`; false, with what came instead in *other, if p ends first.
bool waitForLine(QProcess &p, const char *wanted, QByteArray *other)
{
    p.setReadChannel(QProcess::StandardError);
    for (;;) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line == wanted)
                return true;
            other->append(line);
        }
        if (!p.waitForReadyRead(-1))
            return false; // the program ended
    }
}

// Drops the lines waitForLine() waited for from a program's error output.
QString withoutNotices(QString err)
{
    return err.remove(QString::fromLatin1(kWaitingLine)).remove(QString::fromLatin1(kProgressLine));
}

void seedMany(int n)
{
    QList<QVariantList> rows;
    for (int i = 0; i < n; ++i)
        rows << QVariantList{QStringLiteral("t%1").arg(i), QString(1000, QLatin1Char('q')), "n", "t", "1", "8", "1"};
    seed(rows);
}

} // namespace

class TestRecordsCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void help();
    void list();
    void exportCsv();
    void exportJson();
    void roundTripIntoEmptyFolder();
    void importRefused_data();
    void importRefused();
    void lockedDatabaseChangesNothing();
    void waitsForALockThatIsReleased();
    void missingDatabase();
    void notDatabaseFiles_data();
    void notDatabaseFiles();
    void somethingElseNamedInfo_data();
    void somethingElseNamedInfo();
    void columnNamedRowid_data();
    void columnNamedRowid();
    void everyRowidNameTaken();
    void interruptedChangeRolledBackForReading();
    void writeFailureNamesStandardOutput_data();
    void writeFailureNamesStandardOutput();
    void failedImportLeavesNoNewDatabase();
    void messagesQuoteTheFile();
    void listEscapesControls();
    void listShowsLongValuesShort_data();
    void listShowsLongValuesShort();
    void listLongTextsOfAnyBook_data();
    void listLongTextsOfAnyBook();
    void hostileTextsEscaped_data();
    void hostileTextsEscaped();
    void importGoesInWhileAnExportWaitsToWrite();
    void readerWaitsForAWriterThatProgresses();
    void wrongCommandLine_data();
    void wrongCommandLine();
    void messagesInTheLocalesLanguage_data();
    void messagesInTheLocalesLanguage();

private:
    std::unique_ptr<WorkFolder> work;
};

void TestRecordsCli::init()
{
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
}

void TestRecordsCli::cleanup()
{
    work.reset();
}

void TestRecordsCli::help()
{
    const ProgramRun r = run({QStringLiteral("--help")});
    QCOMPARE(r.exitCode, 0);
    for (const char *word : {"list", "export --format csv|json", "import FILE.json", "--db <PATH>"})
        QVERIFY2(r.out.contains(word), word);
}

void TestRecordsCli::list()
{
    seed(kRows);
    const ProgramRun r = run({QStringLiteral("list")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("名称\t问事\t占测\t占测时间\t本卦上\t本卦下\t动爻\n"
                               "天地否1\t第一行\\n第二行\\t\\\\\t应验\t2019/3/17 9:5\t1\t8\t1\n"
                               "=1+2\t\"引号\",逗号\t2.5\t2020/1/1 0:0\t6\t5\t3\n"
                               "\t\t<blob of 2 bytes>\t12\t4\t3\t2\n"));
}

void TestRecordsCli::exportCsv()
{
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    const ProgramRun r = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\n"
                               "天地否1,\"第一行\n第二行\t\\\",应验,2019/3/17 9:5,1,8,1\r\n"
                               "=1+2,\"\"\"引号\"\",逗号\",2.5,2020/1/1 0:0,6,5,3\r\n"
                               "\"\",,\x01\x02,12,4,3,2\r\n"));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsCli::exportJson()
{
    seed(kRows);
    // --db before or after the command, a path of its own; ./info.db is not looked at.
    QVERIFY(QDir().mkdir(QStringLiteral("book")));
    QVERIFY(QFile::rename(kDatabase, QStringLiteral("book/my.db")));
    const ProgramRun r = run({QStringLiteral("export"), QStringLiteral("--db"), QStringLiteral("book/my.db"),
                       QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("[\n"
                               "  {\"名称\":\"天地否1\",\"问事\":\"第一行\\n第二行\\t\\\\\",\"占测\":\"应验\","
                               "\"占测时间\":\"2019/3/17 9:5\",\"本卦上\":1,\"本卦下\":8,\"动爻\":1},\n"
                               "  {\"名称\":\"=1+2\",\"问事\":\"\\\"引号\\\",逗号\",\"占测\":2.5,"
                               "\"占测时间\":\"2020/1/1 0:0\",\"本卦上\":6,\"本卦下\":5,\"动爻\":3},\n"
                               "  {\"名称\":\"\",\"问事\":null,\"占测\":{\"base64\":\"AQI=\"},"
                               "\"占测时间\":12,\"本卦上\":4,\"本卦下\":3,\"动爻\":2}\n"
                               "]\n"));
    QVERIFY(!QFile::exists(kDatabase));
}

void TestRecordsCli::roundTripIntoEmptyFolder()
{
    seed(kRows);
    const ProgramRun exported = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(exported.exitCode, 0);
    writeFile(QStringLiteral("book.json"), exported.out);

    QVERIFY(QDir().mkdir(QStringLiteral("empty")));
    const QString restored = QStringLiteral("empty/info.db");
    const ProgramRun imported = run({QStringLiteral("--db"), restored, QStringLiteral("import"), QStringLiteral("book.json")});
    QCOMPARE(imported.err, QStringLiteral("zorvin-records: imported 3 records into empty/info.db\n"));
    QCOMPARE(imported.exitCode, 0);
    QCOMPARE(imported.out, QByteArray());
    QCOMPARE(query(kExactColumns, restored), query(kExactColumns));
    QCOMPARE(query(kBytesColumns, restored), query(kBytesColumns));
    const QString created = QStringLiteral("select sql from sqlite_master");
    QCOMPARE(query(created, restored), query(created));

    // Importing again appends: the book now holds every record twice.
    QCOMPARE(run({QStringLiteral("--db"), restored, QStringLiteral("import"), QStringLiteral("book.json")}).exitCode, 0);
    QCOMPARE(query(kExactColumns, restored), query(kExactColumns) + query(kExactColumns));
}

void TestRecordsCli::importRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error");
    QTest::newRow("not JSON") << QByteArray("名称,问事\r\n")
                              << "not a JSON array of records: line 1, column 1: syntax error while parsing value - "
                                 "invalid literal; last read: '\uFFFD'";
    QTest::newRow("cut short") << "[" + kValidRecord.left(kValidRecord.indexOf("\"本卦上\""))
                               << "not a JSON array of records: line 1, column 41: syntax error while parsing object "
                                  "key - unexpected end of input; expected string literal";
    QTest::newRow("an object, no array") << QByteArray("{}")
                                         << "not a JSON array of records: line 1, column 1: expected an array, found an object";
    QTest::newRow("missing column") << "[" + kValidRecord + "," + QByteArray(kValidRecord).replace(",\"占测\":\"n\"", "") + "]"
                                    << "record 2: missing field 占测";
    QTest::newRow("trigram outside 1-8") << "[" + QByteArray(kValidRecord).replace("\"本卦下\":8", "\"本卦下\":9") + "]"
                                         << "record 1, field 本卦下: must be a whole number from 1 to 8, found 9";
    QTest::newRow("moving line outside 1-6") << "[" + kValidRecord + "," + QByteArray(kValidRecord).replace("\"动爻\":1", "\"动爻\":7") + "]"
                                             << "record 2, field 动爻: must be a whole number from 1 to 6, found 7";
}

void TestRecordsCli::importRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    writeFile(QStringLiteral("in.json"), file);

    // Into an existing book: not a byte changes.
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    ProgramRun r = run({QStringLiteral("import"), QStringLiteral("in.json")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("zorvin-records: in.json: %1; nothing imported\n").arg(error));
    QCOMPARE(fileBytes(kDatabase), before);

    // Into a folder without a book: none is created.
    r = run({QStringLiteral("--db"), QStringLiteral("none/info.db"), QStringLiteral("import"), QStringLiteral("in.json")});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(!QFile::exists(QStringLiteral("none/info.db")));
}

void TestRecordsCli::lockedDatabaseChangesNothing()
{
    seed(kRows);
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    const QByteArray before = fileBytes(kDatabase);
    ProgramRun r;
    {
        Locker locker;
        r = run({QStringLiteral("--wait"), QStringLiteral("0.2"), QStringLiteral("import"), QStringLiteral("in.json")});
    }
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith(QStringLiteral("zorvin-records: ./info.db: database is locked")), qPrintable(r.err));
    QVERIFY2(r.err.endsWith(QStringLiteral("; nothing imported\n")), qPrintable(r.err));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsCli::waitsForALockThatIsReleased()
{
    // Another program holds the database for a moment; the import waits for it (--wait) and then goes in.
    seed(kRows);
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    Locker locker;
    QProcess p;
    const ProgramSetup setup = noticesSetup();
    prepare(p, setup);
    p.start(QStringLiteral(ZORVIN_RECORDS_PATH), {"--wait", "20", "import", "in.json"});
    QVERIFY(p.waitForStarted());
    QByteArray before;
    QVERIFY2(waitForLine(p, kWaitingLine, &before), before.constData()); // it waits for the lock
    locker.release();
    const ProgramRun r = finish(p, setup);
    QCOMPARE(withoutNotices(QString::fromUtf8(before) + r.err),
             QStringLiteral("zorvin-records: imported 1 records into ./info.db\n"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(query(QStringLiteral("select count(*) from info")), QList<QStringList>{{QStringLiteral("4")}});
}

void TestRecordsCli::missingDatabase()
{
    for (const QStringList &args : {QStringList{"list"}, QStringList{"export", "--format", "csv"}}) {
        const ProgramRun r = run(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QStringLiteral("zorvin-records: ./info.db: no such database (save a casting in Zorvin first, "
                                       "or name one with --db)\n"));
        QVERIFY(!QFile::exists(kDatabase));
    }
}

void TestRecordsCli::notDatabaseFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error");
    QTest::newRow("SQLite's memory database") << ":memory:" << "\":memory:\" is SQLite's database in memory, not a file";
    QTest::newRow("a folder") << "book" << "a folder, not a database file";
    QTest::newRow("a pipe") << "pipe" << "not a regular file (a pipe, a device or a socket), so not a database file";
    QTest::newRow("a device") << "/dev/zero" << "not a regular file (a pipe, a device or a socket), so not a database file";
    // An import would create the link's target beside it.
    QTest::newRow("a link to nothing") << "dangling" << "a symbolic link to nothing, not a database file";
}

void TestRecordsCli::notDatabaseFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    QVERIFY(QDir().mkdir(QStringLiteral("book")));
    QCOMPARE(mkfifo("pipe", 0644), 0);
    QVERIFY(QFile::link(QStringLiteral("target.db"), QStringLiteral("dangling")));
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    const QStringList before = entries(QStringLiteral("."));
    const QList<QStringList> commands = {{"list"}, {"export", "--format", "json"}, {"import", "in.json"}};
    for (const QStringList &command : commands) {
        ProgramSetup setup;
        setup.timeoutMs = 10000; // a pipe opened as a database would block until killed
        const ProgramRun r = runProgram(QStringLiteral(ZORVIN_RECORDS_PATH), QStringList{"--db", path} + command, setup);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QStringLiteral("zorvin-records: %1: %2%3\n")
                            .arg(path, error, command.first() == QLatin1String("import") ? "; nothing imported" : ""));
        QCOMPARE(entries(QStringLiteral(".")), before);
    }
}

void TestRecordsCli::somethingElseNamedInfo_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("error");
    const QString create = schema::createInfo;
    QTest::newRow("table INFO") << QStringList{QString(create).replace(" info(", " INFO("),
                                               "insert into INFO values('a', 'q', 'n', 't', 1, 8, 1)"}
                                << "holds a table named \"INFO\" instead of the records' table info";
    QTest::newRow("view info") << QStringList{"create table other(x)", "create view info as select * from other"}
                               << "holds a view named \"info\" where the records' table info should be";
    QTest::newRow("index Info") << QStringList{"create table other(x)", "create index Info on other(x)"}
                                << "holds an index named \"Info\" where the records' table info should be";
    QTest::newRow("table info without 动爻") << QStringList{"create table info(名称, 问事, 占测, 占测时间, 本卦上, 本卦下)"}
                                         << "table info lacks the records' column 动爻";
}

void TestRecordsCli::somethingElseNamedInfo()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    execute(statements);
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    const QByteArray before = fileBytes(kDatabase);
    const QList<QStringList> commands = {{"list"}, {"export", "--format", "csv"}, {"import", "in.json"}};
    for (const QStringList &command : commands) {
        const ProgramRun r = run(command);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QStringLiteral("zorvin-records: ./info.db: %1%2\n")
                            .arg(error, command.first() == QLatin1String("import") ? "; nothing imported" : ""));
        QCOMPARE(fileBytes(kDatabase), before);
    }
}

void TestRecordsCli::columnNamedRowid_data()
{
    // Books whose table info has a column of its own named rowid (or _rowid_ too), which SQLite then
    // takes for that column: 1,200 records (more than one read of the store), paged by the real row id.
    QTest::addColumn<QString>("columns"); // added to the seven
    QTest::addColumn<QString>("value");   // of the added columns, in SQL, from the record's number n
    QTest::newRow("rowid holds text") << "rowid" << "'r' || n";
    QTest::newRow("rowid holds one value") << "rowid" << "7";
    QTest::newRow("rowid holds null") << "rowid" << "null";
    QTest::newRow("ROWID and _rowid_ taken") << "ROWID, _rowid_" << "'x', 5";
}

void TestRecordsCli::columnNamedRowid()
{
    QFETCH(QString, columns);
    QFETCH(QString, value);
    QStringList statements{QString(schema::createInfo).replace(" varint(50))", " varint(50), " + columns + ")")};
    statements << QStringLiteral("with recursive k(n) as (select 1 union all select n + 1 from k where n < 1200) "
                                 "insert into info select 't' || n, 'q', 'o', 'm', 1, 8, 1, %1 from k")
                      .arg(value);
    execute(statements);
    const ProgramRun listed = run({QStringLiteral("list")});
    QCOMPARE(listed.exitCode, 0);
    const QList<QByteArray> lines = listed.out.split('\n');
    QCOMPARE(lines.size(), 1 + 1200 + 1);
    QCOMPARE(lines[1], QByteArray("t1\tq\to\tm\t1\t8\t1"));
    QCOMPARE(lines[1200], QByteArray("t1200\tq\to\tm\t1\t8\t1"));
    const ProgramRun exported = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(exported.exitCode, 0);
    QCOMPARE(exported.out.count("\r\n"), 1 + 1200);
}

void TestRecordsCli::everyRowidNameTaken()
{
    execute({QString(schema::createInfo).replace(" varint(50))", " varint(50), rowid, _rowid_, oid)"),
             "insert into info values('a', 'q', 'n', 't', 1, 8, 1, 1, 1, 1)"});
    for (const QStringList &command : QList<QStringList>{{"list"}, {"export", "--format", "json"}}) {
        const ProgramRun r = run(command);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.err, QStringLiteral("zorvin-records: ./info.db: table info has columns of its own named rowid, "
                                       "_rowid_ and oid, which hide SQLite's row id, so its records cannot be told "
                                       "apart\n"));
    }
}

void TestRecordsCli::interruptedChangeRolledBackForReading()
{
    seedMany(300);
    const QByteArray listed = run({QStringLiteral("list")}).out;
    QVERIFY(QDir().mkdir(QStringLiteral("crash")));
    copyInterruptedChange(QStringLiteral("crash"));
    const ProgramRun r = run({QStringLiteral("--db"), QStringLiteral("crash/info.db"), QStringLiteral("list")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, listed);
    QCOMPARE(entries(QStringLiteral("crash")), QStringList{"info.db"});
}

void TestRecordsCli::writeFailureNamesStandardOutput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("list") << QStringList{"list"} << "cannot write the list";
    QTest::newRow("CSV") << QStringList{"export", "--format", "csv"} << "cannot write the export";
    QTest::newRow("JSON") << QStringList{"export", "--format", "json"} << "cannot write the export";
}

void TestRecordsCli::writeFailureNamesStandardOutput()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // Small and large: the fault shows when the output is flushed, or while it is written.
    for (const int records : {3, 2000}) {
        seedMany(records);
        QProcess p;
        const ProgramSetup setup;
        prepare(p, setup);
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(ZORVIN_RECORDS_PATH), args);
        const ProgramRun r = finish(p, setup);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QStringLiteral("zorvin-records: standard output: %1: No space left on device\n").arg(error));
        QFile::remove(kDatabase);
    }
}

void TestRecordsCli::failedImportLeavesNoNewDatabase()
{
    // About 600 KB of records, more than the disk has room for.
    seedMany(500);
    const ProgramRun exported = run({QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(exported.exitCode, 0);
    writeFile(QStringLiteral("book.json"), exported.out);
    QVERIFY(QDir().mkdir(QStringLiteral("new")));
    const ProgramSetup setup;
    for (const QString &into : {QStringLiteral("new/info.db"), QStringLiteral("./info.db")}) {
        const QByteArray before = fileBytes(into);
        NearlyFullDisk p;
        prepare(p, setup);
        p.start(QStringLiteral(ZORVIN_RECORDS_PATH), {"--db", into, "import", "book.json"});
        const ProgramRun r = finish(p, setup);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("zorvin-records: %1: ").arg(into)), qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("; nothing imported\n")), qPrintable(r.err));
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QCOMPARE(fileBytes(into), before);
    }
    QCOMPARE(entries(QStringLiteral("new")), QStringList());
}

void TestRecordsCli::messagesQuoteTheFile()
{
    // A key that would clear the screen, and a value of a megabyte: quoted, escaped and cut.
    writeFile(QStringLiteral("keys.json"), R"([{"a\nb\u001b[2J":1}])");
    ProgramRun r = run({QStringLiteral("import"), QStringLiteral("keys.json")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral(R"(zorvin-records: keys.json: record 1: unknown field "a\nb\u001b[2J"; nothing imported)"
                                   "\n"));
    writeFile(QStringLiteral("long.json"),
              "[" + QByteArray(kValidRecord).replace("\"本卦上\":1", "\"本卦上\":\"" + QByteArray(1 << 20, '\x7f') + "\"") + "]");
    r = run({QStringLiteral("import"), QStringLiteral("long.json")});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(r.err, QStringLiteral("zorvin-records: long.json: record 1, field 本卦上: must be a whole number from 1 to 8, "
                                   "found \"%1…; nothing imported\n")
                        .arg(QStringLiteral("\\u007f").repeated(6) + QStringLiteral("\\u0")));
}

void TestRecordsCli::listEscapesControls()
{
    seed({});
    // ESC, DEL, the C1 control CSI (U+009B), a byte that is not UTF-8, and text that is.
    execute({QStringLiteral("insert into info values(cast(x'1b5b324a7f' as text), cast(x'c29b31ff' as text), "
                            "'梅', 9e999, 1, 8, 1)")});
    const ProgramRun r = run({QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray("名称\t问事\t占测\t占测时间\t本卦上\t本卦下\t动爻\n"
                               "\\x1b[2J\\x7f\t\\u009b1\\xff\t梅\tInfinity\t1\t8\t1\n"));
}

void TestRecordsCli::listShowsLongValuesShort_data()
{
    // A long value is listed by its first 1000 characters, a blob by its size, whatever their size.
    QTest::addColumn<QString>("stored"); // SQL for the value of 问事
    QTest::addColumn<QByteArray>("shown");
    const QByteArray cutMark = "…<cut after 1000 characters>";
    QTest::newRow("1000 characters, whole") << "replace(hex(zeroblob(500)), '0', '梅')" << QByteArray("梅").repeated(1000);
    QTest::newRow("1001 characters, cut") << "replace(hex(zeroblob(500)), '0', '梅') || 'x'"
                                          << QByteArray("梅").repeated(1000) + cutMark;
    QTest::newRow("3 MB, cut") << "'a' || char(9) || replace(hex(zeroblob(1500000)), '0', 'b')"
                               << "a\\t" + QByteArray("b").repeated(998) + cutMark;
    QTest::newRow("escapes before the cut") << "replace(hex(zeroblob(1000)), '0', char(10))"
                                            << QByteArray("\\n").repeated(1000) + cutMark;
    QTest::newRow("bytes not UTF-8, cut") << "cast(zeroblob(0) || x'ff' as text) || replace(hex(zeroblob(1000)), '0', 'c')"
                                          << "\\xff" + QByteArray("c").repeated(999) + cutMark;
    QTest::newRow("1000 four-byte characters, whole") << "replace(hex(zeroblob(500)), '0', '𝄞')"
                                                      << QByteArray("𝄞").repeated(1000);
    QTest::newRow("1000 four-byte characters and one more, cut") << "replace(hex(zeroblob(500)), '0', '𝄞') || 'x'"
                                                                 << QByteArray("𝄞").repeated(1000) + cutMark;
    // SQLite counts a character from each byte that does not continue a sequence, so a first
    // character of thousands of continuation bytes takes far more than four bytes.
    const QString continuations = "x'" + QString("80").repeated(6000) + "'";
    QTest::newRow("a character of 6001 bytes not UTF-8, cut")
        << "cast(x'ff' || " + continuations + " as text) || replace(hex(zeroblob(500)), '0', 'c')"
        << "\\xff" + QByteArray("\\x80").repeated(6000) + QByteArray("c").repeated(999) + cutMark;
    QTest::newRow("a character of 6001 bytes not UTF-8, whole")
        << "cast(x'ff' || " + continuations + " as text) || 'cc'"
        << "\\xff" + QByteArray("\\x80").repeated(6000) + "cc";
    QTest::newRow("empty text") << "''" << QByteArray();
    QTest::newRow("blob of 3 MB") << "zeroblob(3000000)" << QByteArray("<blob of 3000000 bytes>");
    QTest::newRow("empty blob") << "x''" << QByteArray("<blob of 0 bytes>");
}

void TestRecordsCli::listShowsLongValuesShort()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, shown);
    seed({});
    execute({QStringLiteral("insert into info values('a', %1, 'n', 't', 1, 8, 1)").arg(stored)});
    const ProgramRun r = run({QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, "名称\t问事\t占测\t占测时间\t本卦上\t本卦下\t动爻\na\t" + shown + "\tn\tt\t1\t8\t1\n");
}

void TestRecordsCli::listLongTextsOfAnyBook_data()
{
    // Long texts in several columns and rows, in books that keep them differently: each listed by its
    // first 1000 characters, the short values after them whole.
    QTest::addColumn<QStringList>("statements");
    const QString c7 = QStringLiteral("名称, 问事, 占测, 占测时间, 本卦上, 本卦下, 动爻");
    const QString rows = QStringLiteral(
        "insert into info values(replace(hex(zeroblob(3000)), '0', '甲'), 'q', replace(hex(zeroblob(600)), '0', 'x'), "
        "'t', 1, 8, 1), ('b', replace(hex(zeroblob(501)), '0', '乙'), null, 2.5, 'y', 8, x'00')");
    QTest::newRow("UTF-8") << QStringList{schema::createInfo, rows};
    QTest::newRow("UTF-16") << QStringList{QStringLiteral("pragma encoding = 'UTF-16le'"), schema::createInfo, rows};
    QTest::newRow("a virtual table") << QStringList{QStringLiteral("create virtual table info using fts5(%1)").arg(c7),
                                                    rows};
}

void TestRecordsCli::listLongTextsOfAnyBook()
{
    QFETCH(QStringList, statements);
    execute(statements);
    const ProgramRun r = run({QStringLiteral("list")});
    QCOMPARE(r.err, QString());
    QCOMPARE(r.exitCode, 0);
    const QByteArray cutMark = "…<cut after 1000 characters>";
    QCOMPARE(r.out, "名称\t问事\t占测\t占测时间\t本卦上\t本卦下\t动爻\n" + QByteArray("甲").repeated(1000) + cutMark
                        + "\tq\t" + QByteArray("x").repeated(1000) + cutMark + "\tt\t1\t8\t1\n"
                        + "b\t" + QByteArray("乙").repeated(1000) + cutMark + "\t\t2.5\ty\t8\t<blob of 1 bytes>\n");
}

void TestRecordsCli::hostileTextsEscaped_data()
{
    // What a hostile book or command line puts into a message or the list, through SQLite's own texts
    // and the option parser's: escaped by the one rule (controls, bidirectional formatting), on one
    // line, and a huge text cut.
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown"); // in standard error, or for list in standard output
    const QString create = schema::createInfo;
    const QString trigger = QStringLiteral("create trigger t before insert on info begin select raise(abort, '%1'); end");
    QTest::newRow("list: a right-to-left override")
        << QStringList{create, "insert into info values('a' || char(0x202e) || 'b' || char(0x2066), 'q', 'n', 't', 1, 8, 1)"}
        << QStringList{"list"} << 0 << "a\\u202eb\\u2066\tq";
    QTest::newRow("a trigger's message")
        << QStringList{create, trigger.arg("\x1b]0;title\x07\nsecond line")} << QStringList{"import", "in.json"} << 1
        << "\\u001b]0;title\\u0007\\u000asecond line";
    QTest::newRow("a constraint's name")
        << QStringList{create.chopped(1) + ", constraint \"x\x1b[2J\xe2\x80\xae\" check(本卦上 > 1))"}
        << QStringList{"import", "in.json"} << 1 << "CHECK constraint failed: x\\u001b[2J\\u202e";
    QTest::newRow("a trigger's message of 2 MB")
        << QStringList{create, trigger.arg(QString(2 << 20, QLatin1Char('m')))} << QStringList{"import", "in.json"}
        << 1 << "mmmm…";
    QTest::newRow("an unknown option") << QStringList{create} << QStringList{"--\x1b]0;x\x07", "list"} << 2
                                       << "Unknown option '\\u001b]0;x\\u0007'.";
    QTest::newRow("a wrong --lang") << QStringList{create} << QStringList{"--lang", "\xe2\x80\xae\x1b[2J", "list"} << 2
                                    << "--lang must be zh-Hans or zh-Hant, not \\u202e\\u001b[2J";
}

void TestRecordsCli::hostileTextsEscaped()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, shown);
    execute(statements);
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    const ProgramRun r = run(args);
    QCOMPARE(r.exitCode, exitCode);
    const QString text = exitCode == 0 ? QString::fromUtf8(r.out) : r.err;
    QVERIFY2(text.contains(shown), qPrintable(text.left(2000)));
    if (exitCode != 0) {
        QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(r.err.size() < 1100, qPrintable(QString::number(r.err.size())));
    }
    for (const QChar c : r.err.chopped(r.err.isEmpty() ? 0 : 1) + QString::fromUtf8(r.out).remove('\t').remove('\n'))
        QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F && c.unicode() != 0x202E && c.unicode() != 0x2066,
                 qPrintable(QString::number(c.unicode(), 16)));
}

void TestRecordsCli::importGoesInWhileAnExportWaitsToWrite()
{
    // An export to a reader that does not read: it fills the pipe and waits to write more. It holds
    // no read on the database meanwhile, so an import goes in at once.
    seedMany(3000);
    writeFile(QStringLiteral("in.json"), "[" + kValidRecord + "]");
    QCOMPARE(mkfifo("out", 0644), 0);
    const int pipe = open("out", O_RDONLY | O_NONBLOCK);
    QVERIFY(pipe >= 0);
    QProcess exporter;
    const ProgramSetup setup;
    prepare(exporter, setup);
    exporter.setStandardOutputFile(QStringLiteral("out"));
    exporter.start(QStringLiteral(ZORVIN_RECORDS_PATH), {"export", "--format", "json"});
    int waiting = 0;
    QTRY_VERIFY((ioctl(pipe, FIONREAD, &waiting), waiting > 0));

    const ProgramRun r = run({QStringLiteral("--wait"), QStringLiteral("1"), QStringLiteral("import"),
                              QStringLiteral("in.json")});
    QCOMPARE(r.err, QStringLiteral("zorvin-records: imported 1 records into ./info.db\n"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(exporter.state(), QProcess::Running);

    // The export then goes on to the end.
    QByteArray json;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(pipe, buffer, sizeof buffer);
        if (n > 0)
            json.append(buffer, int(n));
        else if (n == 0)
            break; // the exporter closed its end
        else
            exporter.waitForFinished(10);
    }
    close(pipe);
    QVERIFY(exporter.state() == QProcess::NotRunning || exporter.waitForFinished(30000));
    QCOMPARE(exporter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(exporter.exitCode(), 0);
    QVERIFY(json.startsWith("[\n  {\"名称\":\"t0\""));
    QVERIFY(json.endsWith("}\n]\n"));
}

void TestRecordsCli::readerWaitsForAWriterThatProgresses()
{
    // Another program writes for longer than --wait, visibly: list waits for it instead of failing,
    // and then lists what it wrote.
    seedMany(10);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    db.setDatabaseName(kDatabase);
    QVERIFY(db.open());
    {
        QSqlQuery q(db);
        // A small cache: each row of 100 KB goes into the file as it is inserted.
        QVERIFY(q.exec(QStringLiteral("pragma cache_size = 10")));
        QVERIFY(q.exec(QStringLiteral("begin exclusive")));
        QProcess lister;
        const ProgramSetup setup = noticesSetup();
        prepare(lister, setup);
        lister.start(QStringLiteral(ZORVIN_RECORDS_PATH), {"--wait", "3", "list"});
        QVERIFY(lister.waitForStarted());
        QByteArray other;
        QVERIFY2(waitForLine(lister, kWaitingLine, &other), other.constData());
        // Row by row, each seen by the waiting lister before the next is written, for well over its --wait
        // in all: the clock only sets how long the writer goes on. What remains of timing is one insert
        // within the lister's 3 s of patience, which even a heavily loaded machine keeps.
        QElapsedTimer writing;
        writing.start();
        for (int i = 0; writing.elapsed() < 5000; ++i) {
            QVERIFY(q.prepare(QStringLiteral("insert into info values(?, zeroblob(100000), 'n', 't', 1, 8, 1)")));
            q.addBindValue(QStringLiteral("w%1").arg(i));
            QVERIFY(q.exec());
            QVERIFY2(waitForLine(lister, kProgressLine, &other), other.constData()); // still waiting, and saw it
        }
        QVERIFY(q.exec(QStringLiteral("commit")));
        const ProgramRun r = finish(lister, setup);
        QCOMPARE(withoutNotices(QString::fromUtf8(other) + r.err), QString());
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("\nw0\t<blob of 100000 bytes>"));
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}

void TestRecordsCli::wrongCommandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("unknown command") << QStringList{"delete"} << "unknown command \"delete\"";
    QTest::newRow("export without format") << QStringList{"export"} << "export needs --format csv or --format json";
    QTest::newRow("unknown format") << QStringList{"export", "--format", "xml"} << "unknown format \"xml\": csv or json";
    QTest::newRow("format with list") << QStringList{"list", "--format", "csv"} << "--format belongs to export";
    QTest::newRow("import without file") << QStringList{"import"} << "import takes one FILE.json";
    QTest::newRow("import of an empty name") << QStringList{"import", ""} << "import needs the name of a file; \"\" names none";
    QTest::newRow("--db of an empty name") << QStringList{"--db", "", "list"} << "--db needs the name of a database file";
    QTest::newRow("unknown option") << QStringList{"--dbase", "x", "list"} << "Unknown option 'dbase'.";
}

void TestRecordsCli::wrongCommandLine()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    const ProgramRun r = run(args);
    QCOMPARE(r.exitCode, 2);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(r.err, QStringLiteral("zorvin-records: %1 (see --help)\n").arg(error));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsCli::messagesInTheLocalesLanguage_data()
{
    // English under C, POSIX and other locales (the source texts, unchanged for scripts); the script of a
    // Chinese locale or of --lang otherwise, the option parser's own errors included.
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("C") << "C.UTF-8" << QStringList{"list", "x"} << "zorvin-records: list takes no file (see --help)\n";
    QTest::newRow("en_US") << "en_US.UTF-8" << QStringList{"list", "x"} << "zorvin-records: list takes no file (see --help)\n";
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << QStringList{"list", "x"} << "zorvin-records: list 不取文件（见 --help）\n";
    QTest::newRow("zh_TW") << "zh_TW.UTF-8" << QStringList{"list", "x"} << "zorvin-records: list 不取文件（見 --help）\n";
    QTest::newRow("--lang zh-Hant under C") << "C.UTF-8" << QStringList{"--lang", "zh-Hant", "list", "x"}
                                            << "zorvin-records: list 不取文件（見 --help）\n";
    QTest::newRow("--lang zh-Hans under zh_TW") << "zh_TW.UTF-8" << QStringList{"--lang", "zh-Hans", "list", "x"}
                                                << "zorvin-records: list 不取文件（见 --help）\n";
    QTest::newRow("the parser's error in zh_TW") << "zh_TW.UTF-8" << QStringList{"--dbase", "x"}
                                                 << "zorvin-records: 未知選項「dbase」。（見 --help）\n";
    QTest::newRow("a missing book in zh_CN") << "zh_CN.UTF-8" << QStringList{"--db", "none.db", "list"}
        << "zorvin-records: none.db：没有这个数据库（请先在 Zorvin 中保存一次起卦，或用 --db 指定一个）\n";
}

void TestRecordsCli::messagesInTheLocalesLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    ProgramSetup setup;
    setup.set[QStringLiteral("LANG")] = lang;
    const ProgramRun r = runProgram(QStringLiteral(ZORVIN_RECORDS_PATH), args, setup);
    QVERIFY(r.exitCode != 0);
    QCOMPARE(r.err, error);
}

QTEST_GUILESS_MAIN(TestRecordsCli)
#include "tst_recordscli.moc"
