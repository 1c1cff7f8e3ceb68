// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of the records with 100,000 rows: opening the viewer, filtering and sorting it, the
// viewer's resident memory against a book of 1,000 rows, and CSV export against `sqlite3 -csv` on
// the same file in the same run (the Debian package sqlite3; skipped with a note when missing), and
// zorvin-records' export (JSON, CSV) and list of 10⁶ rows against sqlite3's own modes in CPU time
// (`bench_records --versus-sqlite3 [ROWS]` runs only that).
// Then zorvin-records on huge files built in a temporary folder: the import of a 100 MB file, and
// list and export of a book with more than 2 GiB of text, each with the program's peak resident
// memory. Prints figures; the one thing it checks is that those peaks stay within kMemoryBound,
// whatever the size of the file (exit status 1 otherwise).
#include "casebook/casebook.h"
#include "records/castingtable.h"
#include "records/exchange.h"
#include "records/outcomes.h"
#include "records/recordsmodel.h"
#include "records/schema.h"
#include "records/store.h"
#include "gui/view.h"
#include "json/json.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kSmallRows = 1000;
constexpr int kRepeats = 5;

constexpr qint64 kImportBytes = 100 * 1000 * 1000;     // the import file, about 100 MB
constexpr int kHugeRows = 2300;                        // rows of about 1 MB of text each:
constexpr qint64 kHugeTextBytes = qint64(kHugeRows) * 1000002; // 2.3 GB, beyond 2 GiB
constexpr long kMemoryBound = 64 * 1024;               // kB: the most a run on a huge file may peak at

// Resident memory of this process (kB), from /proc.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Median of kRepeats runs of f, in milliseconds.
double medianMs(const std::function<void()> &f)
{
    std::vector<double> runs;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        runs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// A book of n rows in folder, of the kind the save dialog writes.
void makeBook(const QString &folder, int n)
{
    QVector<records::Values> rows;
    rows.reserve(n);
    const QStringList names = {"天地否", "水风井", "雷火丰", "泽雷随", "乾为天", "坤为地", "天风姤", "地天泰"};
    for (int i = 0; i < n; ++i) {
        rows << records::Values{names.at(i % 8) + QString::number(i % 6 + 1),
                                QStringLiteral("问第%1件事：出行、财运还是婚姻？").arg(i),
                                i % 3 ? QStringLiteral("应验，三日后有消息") : QStringLiteral("待验"),
                                QStringLiteral("20%1/%2/%3 %4:%5").arg(10 + i % 15).arg(i % 12 + 1).arg(i % 28 + 1)
                                    .arg(i % 24).arg(i % 60),
                                qlonglong(i % 8 + 1), qlonglong((i / 8) % 8 + 1), qlonglong(i % 6 + 1)};
    }
    records::Store store(QDir(folder).filePath(QStringLiteral("info.db")));
    QString error;
    if (!store.open(records::Store::Access::ReadWrite, &error) || !store.append(rows, &error))
        qFatal("cannot make the book: %s", qPrintable(error));
}

// Opens a viewer on ./info.db and waits until its first rows are shown; the viewer stays open.
View *openViewer()
{
    auto *v = new View;
    v->show();
    QCoreApplication::processEvents();
    return v;
}

void closeViewer(View *v)
{
    v->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Run as a child process of its own, so that nothing else this benchmark did is in its memory:
// opens a viewer on folder/info.db, scrolls through every row when asked, and prints the resident
// memory (kB).
int viewerMemory(const QString &folder, bool scrollThrough)
{
    QDir::setCurrent(folder);
    View *v = openViewer();
    if (scrollThrough) {
        auto *model = qobject_cast<records::RecordsModel *>(v->findChild<QTableView *>()->model());
        model->fetchUpTo(kRows);
    }
    std::printf("%ld\n", residentKb());
    closeViewer(v);
    return 0;
}

// The resident memory (kB) of a fresh process holding a viewer on folder/info.db.
long childViewerMemory(const QString &folder, bool scrollThrough)
{
    QProcess p;
    QStringList args = {QStringLiteral("--viewer-memory"), folder};
    if (scrollThrough)
        args << QStringLiteral("all");
    p.start(QCoreApplication::applicationFilePath(), args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("the memory probe failed");
    return p.readAllStandardOutput().trimmed().toLong();
}

// One run of zorvin-records under peak_rss.
struct Run
{
    int exit = -1;
    qint64 ms = 0;
    long peakKb = 0; // the program's peak resident memory
};

// Runs zorvin-records in folder with args, its standard output thrown away.
Run measured(const QString &folder, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(PEAK_RSS_PATH), QStringList{QStringLiteral(ZORVIN_RECORDS_PATH)} + args);
    if (!p.waitForFinished(-1))
        qFatal("peak_rss did not run");
    const QString err = QString::fromUtf8(p.readAllStandardError());
    static const QRegularExpression line(QStringLiteral("peak_rss: exit (\\d+), (\\d+) ms, (\\d+) kB"));
    const QRegularExpressionMatch m = line.match(err);
    if (!m.hasMatch())
        qFatal("no figures from peak_rss: %s", qPrintable(err));
    return {m.captured(1).toInt(), m.captured(2).toLongLong(), m.captured(3).toLong()};
}

// A JSON export of about `bytes` bytes at path, of records of about 1 KB; returns their number.
int writeImportFile(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray text = "[";
    qint64 written = 0;
    int n = 0;
    const QString question = QStringLiteral("出行、财运还是婚姻？").repeated(30);
    while (written + text.size() < bytes) {
        json::Value record = json::Value::object();
        record[json::utf8(schema::columnTitle)] = QStringLiteral("天地否%1").arg(n % 6 + 1);
        record[json::utf8(schema::columnQuestion)] = QStringLiteral("问第%1件事：").arg(n) + question;
        record[json::utf8(schema::columnOutcome)] = n % 3 ? QStringLiteral("应验，三日后有消息") : QStringLiteral("待验");
        record[json::utf8(schema::columnTime)] = QStringLiteral("2019/3/17 9:5");
        record[json::utf8(schema::columnUpper)] = n % 8 + 1;
        record[json::utf8(schema::columnLower)] = n / 8 % 8 + 1;
        record[json::utf8(schema::columnMoving)] = n % 6 + 1;
        text += (n ? ",\n  " : "\n  ") + json::write(record);
        ++n;
        if (text.size() > (1 << 20)) {
            written += f.write(text);
            text.clear();
        }
    }
    f.write(text + "\n]\n");
    return n;
}

// About `bytes` bytes of empty objects, "[{},{},...]", the first of which an import refuses.
void writeEmptyObjects(const QString &path, qint64 bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QByteArray piece = QByteArray("{},").repeated(1 << 18);
    f.write("[");
    for (qint64 written = 1; written + piece.size() < bytes; written += piece.size())
        f.write(piece);
    f.write("{}]");
}

// A book of kHugeRows rows, each with about 1 MB of text in 问事 ("梅" 333,334 times), written by
// SQLite itself, without a journal: it is thrown away.
void makeHugeBook(const QString &path)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("huge"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        const QStringList statements = {
            QStringLiteral("pragma journal_mode = off"), QStringLiteral("pragma synchronous = off"), schema::createInfo,
            QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                           "insert into info select '第' || i || '卦', replace(hex(zeroblob(166667)), '0', '梅'), "
                           "'应验', '2019/3/17 9:5', 1, 8, 1 from n")
                .arg(kHugeRows)};
        if (!db.open())
            qFatal("huge book: %s", qPrintable(db.lastError().text()));
        for (const QString &statement : statements)
            if (!q.exec(statement))
                qFatal("huge book: %s", qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("huge"));
}

// Prints one run; false when it failed or went beyond the bound.
bool report(const char *label, const Run &run, int expectedExit = 0)
{
    const bool bounded = run.peakKb <= kMemoryBound;
    std::printf("  %-52s %7.1f s  peak %6.1f MB%s%s\n", label, run.ms / 1000.0, run.peakKb / 1024.0,
                run.exit == expectedExit ? "" : "  UNEXPECTED EXIT STATUS", bounded ? "" : "  BEYOND THE BOUND");
    return bounded && run.exit == expectedExit;
}

// zorvin-records on huge files in a temporary folder of its own, which goes when it is done.
bool hugeFiles(const QString &smallBook)
{
    QTemporaryDir folder;
    const QString dir = folder.path();
    std::printf("\nzorvin-records on huge files (peak resident memory of the program; bound %.0f MB):\n",
                kMemoryBound / 1024.0);
    bool ok = report("list of a book of 1,000 rows, for comparison",
                     measured(dir, {QStringLiteral("--db"), smallBook, QStringLiteral("list")}));

    const QString importFile = QDir(dir).filePath(QStringLiteral("import.json"));
    const int records = writeImportFile(importFile, kImportBytes);
    const QByteArray importLabel = QStringLiteral("import of %1 MB (%2 records) into a new book")
                                       .arg(QFileInfo(importFile).size() / 1e6, 0, 'f', 1)
                                       .arg(records)
                                       .toUtf8();
    ok &= report(importLabel.constData(), measured(dir, {QStringLiteral("--db"), QStringLiteral("imported.db"),
                                                         QStringLiteral("import"), importFile}));
    ok &= report("the same again, appended to that book",
                 measured(dir, {QStringLiteral("--db"), QStringLiteral("imported.db"), QStringLiteral("import"),
                                importFile}));
    QFile::remove(importFile);
    QFile::remove(QDir(dir).filePath(QStringLiteral("imported.db")));

    const QString emptyObjects = QDir(dir).filePath(QStringLiteral("empty-objects.json"));
    writeEmptyObjects(emptyObjects, kImportBytes);
    const QByteArray refusedLabel =
        QStringLiteral("import of %1 MB of {}, refused at record 1").arg(QFileInfo(emptyObjects).size() / 1e6, 0, 'f', 1).toUtf8();
    ok &= report(refusedLabel.constData(), measured(dir, {QStringLiteral("--db"), QStringLiteral("refused.db"),
                                                          QStringLiteral("import"), emptyObjects}),
                 1);
    QFile::remove(emptyObjects);

    const QString huge = QDir(dir).filePath(QStringLiteral("huge.db"));
    QElapsedTimer made;
    made.start();
    makeHugeBook(huge);
    std::printf("  (a book of %d rows with %.2f GB of text made in %.0f s, file %.2f GB)\n", kHugeRows,
                kHugeTextBytes / 1e9, made.elapsed() / 1000.0, QFileInfo(huge).size() / 1e9);
    ok &= report("list of that book", measured(dir, {QStringLiteral("--db"), huge, QStringLiteral("list")}));
    ok &= report("export --format json of that book",
                 measured(dir, {QStringLiteral("--db"), huge, QStringLiteral("export"), QStringLiteral("--format"),
                                QStringLiteral("json")}));
    ok &= report("export --format csv of that book",
                 measured(dir, {QStringLiteral("--db"), huge, QStringLiteral("export"), QStringLiteral("--format"),
                                QStringLiteral("csv")}));
    return ok;
}

// CPU seconds (user + system) of the children that have ended so far.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The CPU seconds of one run of program, its output thrown away.
double cpuOfRun(const QString &program, const QStringList &arguments)
{
    const double before = childCpuSeconds();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return childCpuSeconds() - before;
}

// zorvin-records against the sqlite3 program on the same book of `rows` rows, in CPU time of each
// process (the best of three, so that the machine's other work counts least): export as JSON and as
// CSV, and the list, each with sqlite3's mode of the same kind.
void versusSqlite3(int rows)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::printf("\nsqlite3 is not installed (apt-get install sqlite3): no comparison\n");
        return;
    }
    QTemporaryDir dir;
    makeBook(dir.path(), rows);
    const QString db = QDir(dir.path()).filePath(QStringLiteral("info.db"));
    const QString records = QStringLiteral(ZORVIN_RECORDS_PATH);
    struct Pair
    {
        const char *label;
        QStringList ours;
        QStringList theirs;
        double goal;
    };
    const QString all = QStringLiteral("select * from info");
    const Pair pairs[] = {
        {"export --format json / sqlite3 -json", {"--db", db, "export", "--format", "json"}, {"-json", db, all}, 2.0},
        {"export --format csv  / sqlite3 -csv", {"--db", db, "export", "--format", "csv"}, {"-csv", db, all}, 1.5},
        {"list                 / sqlite3 -list", {"--db", db, "list"}, {"-list", db, all}, 0},
    };
    std::printf("\nzorvin-records against sqlite3 on a book of %d rows (CPU seconds, best of 3):\n", rows);
    for (const Pair &pair : pairs) {
        double ours = 1e9, theirs = 1e9;
        for (int i = 0; i < 3; ++i) {
            ours = std::min(ours, cpuOfRun(records, pair.ours));
            theirs = std::min(theirs, cpuOfRun(sqlite3, pair.theirs));
        }
        std::printf("  %-38s %6.2f s / %6.2f s = %5.2f×", pair.label, ours, theirs, ours / theirs);
        if (pair.goal > 0)
            std::printf("   (goal at most %.1f×)", pair.goal);
        std::printf("\n");
    }
}

} // namespace

// Gives every row of the book in folder an outcome and the facts of its casting, as a book kept for years
// would have them: a tenth cast from a count (物数占, which has no total; its raw sums varying), the rest by
// the date (四柱起卦, which has one); every third outcome with a date; topics and postures mixed.
void addOutcomes(const QString &folder)
{
    records::Store store(QDir(folder).filePath(QStringLiteral("info.db")));
    QString error;
    if (!store.open(records::Store::Access::ReadWrite, &error))
        qFatal("cannot open the book: %s", qPrintable(error));
    const bool done = store.change([&](QString *failure) {
        if (!records::castingtable::ensure(store.database(), failure))
            return false;
        QSqlQuery q(store.database());
        if (q.exec(QStringLiteral(
                "insert into zorvin_castings(info_rowid, info_title, info_question, info_note, info_time, "
                "info_upper, info_lower, info_moving, moment, method, inputs, topic, posture, qian_kun, result, "
                "result_date) select rowid, 名称, 问事, 占测, 占测时间, 本卦上, 本卦下, 动爻, "
                "'2019-03-17 12:00:00', case when rowid % 10 = 0 then 'count' else 'pillars' end, "
                "case when rowid % 10 = 0 then '{\"count\":' || (rowid % 97 + 1) || ',\"raw\":[' || (rowid % 97 + 1) "
                "|| ',7,' || (rowid % 97 + 8) || '],\"hour_number\":7}' else '{\"year\":\"2019\"}' end, "
                "case rowid % 4 when 0 then '求财' when 1 then '疾病' when 2 then '出行' else null end, "
                "case rowid % 3 when 0 then 'sitting' when 1 then 'standing' else null end, 0, "
                "case rowid % 3 when 0 then '吉' when 1 then '平' else '凶' end, "
                "case when rowid % 3 = 0 then date('2019-03-17', '+' || (rowid % 200) || ' days') end from info")))
            return true;
        *failure = q.lastError().text();
        return false;
    }, &error);
    if (!done)
        qFatal("cannot add the outcomes: %s", qPrintable(error));
}

// The statistics over a book of kRows rows, every one with an outcome: median of kRepeats.
void statisticsFigures(const QString &folder)
{
    addOutcomes(folder);
    records::Store store(QDir(folder).filePath(QStringLiteral("info.db")));
    QString error;
    if (!store.open(records::Store::Access::ReadOnly, &error))
        qFatal("cannot open the book: %s", qPrintable(error));
    casebook::Statistics stats;
    QVector<records::Case> cases;
    const double readMs = medianMs([&] {
        if (!records::readCases(store, true, &cases, nullptr, &error))
            qFatal("cannot read the cases: %s", qPrintable(error));
    });
    const double countMs = medianMs([&] { stats = casebook::compute(cases, records::LinkCount()); });
    const double allMs = medianMs([&] {
        if (!casebook::statistics(store, &stats, &error))
            qFatal("cannot count: %s", qPrintable(error));
    });
    std::printf("\nStatistics of %d outcomes (median of %d; goal: at most 300 ms):\n", stats.outcomes, kRepeats);
    std::printf("  read with their links checked      %7.1f ms\n", readMs);
    std::printf("  counted, tested, 应期 checked        %7.1f ms  (%d with a total)\n", countMs,
                int(stats.total.cases.size()));
    std::printf("  the whole, as the 统计 window opens %7.1f ms\n", allMs);
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--viewer-memory"))
        return viewerMemory(args.value(2), args.value(3) == QLatin1String("all"));
    if (args.value(1) == QLatin1String("--statistics-only")) {
        QTemporaryDir folder;
        makeBook(folder.path(), kRows);
        statisticsFigures(folder.path());
        return 0;
    }
    // Only the comparison with sqlite3, on a book of this many rows (default 10⁶).
    if (args.value(1) == QLatin1String("--versus-sqlite3")) {
        versusSqlite3(args.size() > 2 ? args.value(2).toInt() : 1000000);
        return 0;
    }

    QTemporaryDir big;
    QTemporaryDir small;
    const QString previous = QDir::currentPath();

    QElapsedTimer made;
    made.start();
    makeBook(big.path(), kRows);
    const double makeMs = made.nsecsElapsed() / 1e6;
    makeBook(small.path(), kSmallRows);
    std::printf("Book of %d rows: %.0f ms to append in one transaction, file %.1f MB\n", kRows, makeMs,
                QFileInfo(QDir(big.path()).filePath(QStringLiteral("info.db"))).size() / 1e6);

    // --- The viewer -------------------------------------------------------------------------------
    QDir::setCurrent(big.path());
    const double openMs = medianMs([] { closeViewer(openViewer()); });
    View *v = openViewer();
    auto *table = v->findChild<QTableView *>(QStringLiteral("tableView"));
    auto *model = qobject_cast<records::RecordsModel *>(table->model());
    const int fetched = model->rowCount();
    auto *filter = v->findChild<QLineEdit *>(QStringLiteral("lineEdit_filter"));

    struct Case { const char *label; QString text; };
    const Case filters[] = {
        {"no row matches (whole table scanned)", QStringLiteral("无此记录")},
        {"one row in 100,000 matches", QStringLiteral("问第99999件事")},
        {"every third row matches", QStringLiteral("待验")},
        {"ASCII text, no match", QStringLiteral("' or 1=1 --")},
    };
    std::printf("\nViewer (median of %d):\n", kRepeats);
    std::printf("  open, first rows shown                        %6.1f ms   (%d of %d rows fetched)\n", openMs,
                fetched, kRows);
    for (const Case &c : filters) {
        const double ms = medianMs([&] {
            filter->setText(c.text);
            filter->clear();
        }) / 2; // each run filters twice: by the text, then back to all rows
        filter->setText(c.text);
        std::printf("  filter: %-36s %6.1f ms   (%d rows fetched)\n", c.label, ms, model->rowCount());
        filter->clear();
    }
    const double sortMs = medianMs([&] {
        model->sort(0, Qt::AscendingOrder);
        model->sort(-1, Qt::AscendingOrder);
    }) / 2;
    std::printf("  sort by 名称, or back to stored order           %6.1f ms\n", sortMs);
    closeViewer(v);

    // --- The statistics, and the viewer on a book where every row has an outcome -----------------
    statisticsFigures(big.path());
    const double openWithOutcomesMs = medianMs([] { closeViewer(openViewer()); });
    std::printf("  viewer open, every row with an outcome %6.1f ms\n", openWithOutcomesMs);

    std::printf("\nResident memory of a process holding the viewer (kB):\n");
    std::printf("  on %6d rows, just opened       %7ld\n", kSmallRows, childViewerMemory(small.path(), false));
    std::printf("  on %6d rows, just opened       %7ld\n", kRows, childViewerMemory(big.path(), false));
    std::printf("  on %6d rows, scrolled to the end %5ld  (rows are kept once fetched)\n", kRows,
                childViewerMemory(big.path(), true));


    // --- Export -----------------------------------------------------------------------------------
    const QString db = QDir(big.path()).filePath(QStringLiteral("info.db"));
    records::Store store(db);
    QString error;
    if (!store.open(records::Store::Access::ReadOnly, &error))
        qFatal("%s", qPrintable(error));
    qint64 csvBytes = 0;
    const double csvMs = medianMs([&] {
        QFile out(QDir(big.path()).filePath(QStringLiteral("out.csv")));
        out.open(QIODevice::WriteOnly);
        if (!records::exportCsv(store, &out, &error))
            qFatal("%s", qPrintable(error));
        csvBytes = out.size();
    });
    qint64 jsonBytes = 0;
    const QString jsonPath = QDir(big.path()).filePath(QStringLiteral("out.json"));
    const double jsonMs = medianMs([&] {
        QFile out(jsonPath);
        out.open(QIODevice::WriteOnly);
        if (!records::exportJson(store, &out, &error))
            qFatal("%s", qPrintable(error));
        jsonBytes = out.size();
    });
    QFile jsonFile(jsonPath);
    jsonFile.open(QIODevice::ReadOnly);
    const QByteArray json = jsonFile.readAll();
    QVector<records::Values> rows;
    const double readMs = medianMs([&] {
        if (!records::readJson(json, &rows, &error))
            qFatal("%s", qPrintable(error));
    });

    std::printf("\nExport of %d rows (median of %d):\n", kRows, kRepeats);
    std::printf("  CSV                                %7.1f ms  %.1f MB\n", csvMs, csvBytes / 1e6);
    std::printf("  JSON                               %7.1f ms  %.1f MB (checking it for import: %.1f ms)\n", jsonMs,
                jsonBytes / 1e6, readMs);

    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty()) {
        std::printf("  sqlite3 -csv: not installed (apt-get install sqlite3), no comparison\n");
    } else {
        const QString sqlitePath = QDir(big.path()).filePath(QStringLiteral("sqlite3.csv"));
        const double sqliteMs = medianMs([&] {
            QProcess p;
            p.setStandardOutputFile(sqlitePath);
            p.start(sqlite3, {QStringLiteral("-csv"), db, QStringLiteral("select * from info")});
            if (!p.waitForFinished(60000) || p.exitCode() != 0)
                qFatal("sqlite3 failed");
        });
        std::printf("  sqlite3 -csv, its own process      %7.1f ms  %.1f MB\n", sqliteMs,
                    QFileInfo(sqlitePath).size() / 1e6);
        std::printf("  CSV export time / sqlite3 -csv time: %.2f\n", csvMs / sqliteMs);
    }
    QDir::setCurrent(previous);
    versusSqlite3(1000000);

    const bool bounded = hugeFiles(QDir(small.path()).filePath(QStringLiteral("info.db")));
    return bounded ? 0 : 1;
}
