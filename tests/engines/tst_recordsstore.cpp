// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records store on real SQLite files: values and storage classes as the save dialog always stored
// them, filter and sort, update and delete by rowid, and changes that fail leaving the file as it was.
#include "records/store.h"

#include "recordstest.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <sys/stat.h>

using records::Store;

namespace {

const QDateTime kMoment(QDate(2019, 3, 17), QTime(9, 5, 30));

records::Entry entry(const QString &title, const QString &question = QStringLiteral("问"),
                     const QString &outcome = QStringLiteral("验"))
{
    records::Entry e;
    e.title = title;
    e.question = question;
    e.outcome = outcome;
    e.moment = kMoment;
    e.upper = 6;
    e.lower = 5;
    e.moving = 3;
    return e;
}

constexpr qint64 kFirst = std::numeric_limits<qint64>::min();

// The value of column `column` (a name) in each row, as texts.
QStringList columnOf(const QVector<records::Row> &rows, const QString &column)
{
    QStringList values;
    for (const records::Row &row : rows)
        values << row.values.at(schema::columns.indexOf(column)).toString();
    return values;
}

// Every row whose 名称, 问事 or 占测 contain filter, in stored order, through reads of `chunk` rows.
QVector<records::Row> readAll(const Store &store, const QString &filter, int chunk = 1000)
{
    QVector<records::Row> rows;
    QString error;
    qint64 from = kFirst;
    for (bool end = false; !end;) {
        const int before = rows.size();
        if (!store.readFrom(from, filter, chunk, &rows, &end, &error))
            qFatal("read: %s", qPrintable(error));
        if (rows.size() > before)
            from = rows.last().rowid + 1;
    }
    return rows;
}

enum class Fault { ReadOnlyFile, Locked, Trigger };
enum class Change { Insert, Append, Update, Remove };

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Change)

class TestRecordsStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstInsertCreatesTableAsEver();
    void insertStoresTexts_data();
    void insertStoresTexts();
    void appendKeepsStorageClasses();
    void readsEveryStorageClass();
    void filter_data();
    void filter();
    void sort_data();
    void sort();
    void updateTouchesOnlyEditedFields();
    void removeByRowid();
    void missingRowRefused();
    void failedChangeLeavesFile_data();
    void failedChangeLeavesFile();
    void readOnlyAccessCreatesNothing();
    void notDatabaseFiles_data();
    void notDatabaseFiles();
    void readsInShortPieces();
    void interruptedChangeRolledBack_data();
    void interruptedChangeRolledBack();
    void connectionsOfTheirOwn();

private:
    std::unique_ptr<WorkFolder> work;
};

void TestRecordsStore::init()
{
    // A lock held by the test's other connection fails a change after this wait, not the user's 5 s.
    records::Store::setBusyTimeout(kTestBusyTimeout);
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
}

void TestRecordsStore::cleanup()
{
    work.reset();
}

void TestRecordsStore::firstInsertCreatesTableAsEver()
{
    QVERIFY(!QFile::exists(kDatabase));
    Store store;
    QString error;
    QVERIFY2(store.open(Store::Access::ReadWrite, &error), qPrintable(error));
    bool exists = true;
    QVERIFY(store.tableExists(&exists, &error));
    QVERIFY(!exists);
    QVERIFY2(store.insert(entry(QStringLiteral("天地否1")), &error), qPrintable(error));
    QVERIFY(store.tableExists(&exists, &error));
    QVERIFY(exists);
    // Other programs read this table: its statement is the one the program has always used.
    QCOMPARE(query(QStringLiteral("select type, name, sql from sqlite_master")),
             (QList<QStringList>{{"table", "info",
                                  "CREATE TABLE info(名称 varint(50), 问事 varint(255), 占测 varint(255), "
                                  "占测时间 varint(50), 本卦上 varint(50), 本卦下 varint(50), 动爻 varint(50))"}}));
    QVERIFY(store.insert(entry(QStringLiteral("second")), &error));
    QCOMPARE(query(kAllColumns), (QList<QStringList>{{"天地否1", "问", "验", "2019/3/17 9:5", "6", "5", "3"},
                                                     {"second", "问", "验", "2019/3/17 9:5", "6", "5", "3"}}));
}

void TestRecordsStore::insertStoresTexts_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("exact"); // storage class and SQLite's literal of 名称

    // Bound as text, a value is stored by the columns' integer affinity, exactly as before.
    QTest::newRow("text") << "天风姤3" << "text '天风姤3'";
    QTest::newRow("quotes and SQL") << "it's'); drop table info; --" << "text 'it''s''); drop table info; --'";
    QTest::newRow("empty") << "" << "text ''";
    QTest::newRow("null QString is an empty text, not NULL") << QString() << "text ''";
    QTest::newRow("emoji and newline") << "梅🌸\n" << "text '梅🌸\n'";
    QTest::newRow("whole number becomes an integer") << "12" << "integer 12";
    QTest::newRow("leading zeros are lost to affinity") << "0012" << "integer 12";
    QTest::newRow("17 digits stay exact") << "12345678901234567" << "integer 12345678901234567";
    QTest::newRow("decimal becomes a real") << "3.5" << "real 3.5";
    QTest::newRow("number with a word stays text") << "3 cats" << "text '3 cats'";
}

void TestRecordsStore::insertStoresTexts()
{
    QFETCH(QString, title);
    QFETCH(QString, exact);
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY2(store.insert(entry(title), &error), qPrintable(error));
    QCOMPARE(query(kExactColumns), (QList<QStringList>{{exact, "text '问'", "text '验'", "text '2019/3/17 9:5'",
                                                        "integer 6", "integer 5", "integer 3"}}));
}

void TestRecordsStore::appendKeepsStorageClasses()
{
    const QVector<records::Values> rows = {
        {QStringLiteral("文"), qlonglong(42), 2.5, QByteArray("\x00\xff", 2), QVariant(), QString(""), qlonglong(-7)},
        {QStringLiteral("007"), QStringLiteral("1e3"), 1e300, qlonglong(9223372036854775807LL), QStringLiteral("x"),
         qlonglong(8), qlonglong(6)},
    };
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY2(store.append(rows, &error), qPrintable(error));
    QCOMPARE(query(kExactColumns),
             (QList<QStringList>{
                 {"text '文'", "integer 42", "real 2.5", "blob X'00FF'", "null NULL", "text ''", "integer -7"},
                 // Texts still pass through the affinity: "007" and "1e3" become numbers.
                 {"integer 7", "integer 1000", "real 1.0e+300", "integer 9223372036854775807", "text 'x'",
                  "integer 8", "integer 6"}}));
}

void TestRecordsStore::readsEveryStorageClass()
{
    seed({{"文", qlonglong(42), 2.5, QByteArray("\x00\xff", 2), QVariant(), QString(""), "3"}});
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    QList<records::Values> rows;
    QVERIFY(store.forEach([&](const records::Values &v) { return rows << v, true; }, &error));
    QCOMPARE(rows.size(), 1);
    const records::Values &v = rows.at(0);
    QCOMPARE(v.size(), 7);
    QCOMPARE(v.at(0).userType(), int(QMetaType::QString));
    QCOMPARE(v.at(1).userType(), int(QMetaType::LongLong));
    QCOMPARE(v.at(2).userType(), int(QMetaType::Double));
    QCOMPARE(v.at(3).userType(), int(QMetaType::QByteArray));
    QCOMPARE(v.at(3).toByteArray(), QByteArray("\x00\xff", 2));
    QVERIFY(v.at(4).isNull());
    QVERIFY(!v.at(5).isNull());
    QCOMPARE(v.at(5).toString(), QString(""));
    QCOMPARE(v.at(6).toLongLong(), qlonglong(3));
}

void TestRecordsStore::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("found"); // 占测时间 of the rows found, which names each row below

    QTest::newRow("empty shows all") << "" << QStringList{"r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    QTest::newRow("SQL-looking text finds itself") << "' or 1=1 --" << QStringList{"r2"};
    QTest::newRow("LIKE wildcards find themselves") << "%_" << QStringList{"r3"};
    QTest::newRow("a lone percent sign") << "%" << QStringList{"r3"};
    QTest::newRow("a lone underscore") << "_" << QStringList{"r3"};
    QTest::newRow("a backslash") << "\\" << QStringList{"r6"};
    QTest::newRow("ASCII letters in any case") << "aBc" << QStringList{"r4", "r5"};
    QTest::newRow("in 问事") << "财" << QStringList{"r1"};
    QTest::newRow("in 占测") << "应验" << QStringList{"r1"};
    QTest::newRow("integers are searched as text") << "1" << QStringList{"r1", "r2", "r3", "r7"};
    QTest::newRow("the casting numbers are not searched") << "8" << QStringList{};
    QTest::newRow("the time is not searched") << "2019" << QStringList{};
    QTest::newRow("nothing matches") << "无此" << QStringList{};
}

void TestRecordsStore::filter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, found);
    seed({
        {"天地否1", "问财运", "应验", "r1", "1", "8", "1"},
        {"' or 1=1 --", "q", "n", "r2", "2", "7", "2"},
        {"100%_done", "q", "n", "r3", "3", "6", "3"},
        {"ABC", "问", "x", "r4", "4", "5", "4"},
        {"t", "含 abc 的问事", "n", "r5", "5", "4", "5"},
        {"t2", "q", "back\\slash", "r6", "6", "3", "6"},
        {qlonglong(12), QVariant(), "n", "r7", "7", "2", "6"},
    });
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    // In reads of any size, and sorted by rowid.
    QCOMPARE(columnOf(readAll(store, filter), schema::columnTime), found);
    QCOMPARE(columnOf(readAll(store, filter, 2), schema::columnTime), found);
    QVector<qint64> rowids;
    QVERIFY2(store.sortedRowids(filter, -1, Qt::AscendingOrder, &rowids, &error), qPrintable(error));
    QVector<records::Row> rows;
    QVERIFY2(store.readRows(rowids, &rows, &error), qPrintable(error));
    QCOMPARE(columnOf(rows, schema::columnTime), found);
}

void TestRecordsStore::sort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("sorted"); // 占测 of each row, which names it

    QTest::newRow("stored order") << -1 << int(Qt::AscendingOrder) << QStringList{"r1", "r2", "r3", "r4"};
    QTest::newRow("beyond the columns is stored order") << 7 << int(Qt::DescendingOrder)
                                                        << QStringList{"r1", "r2", "r3", "r4"};
    // Equal titles keep their stored order in both directions.
    QTest::newRow("名称 ascending") << 0 << int(Qt::AscendingOrder) << QStringList{"r2", "r4", "r1", "r3"};
    QTest::newRow("名称 descending") << 0 << int(Qt::DescendingOrder) << QStringList{"r3", "r1", "r2", "r4"};
    // Integers sort as numbers: 2 < 3 < 10.
    QTest::newRow("本卦上 ascending") << 4 << int(Qt::AscendingOrder) << QStringList{"r3", "r1", "r2", "r4"};
    QTest::newRow("动爻 descending") << 6 << int(Qt::DescendingOrder) << QStringList{"r4", "r3", "r2", "r1"};
}

void TestRecordsStore::sort()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, sorted);
    seed({
        {"b", "q", "r1", "t", "3", "1", "1"},
        {"a", "q", "r2", "t", "10", "1", "2"},
        {"c", "q", "r3", "t", "2", "1", "3"},
        {"a", "q", "r4", "t", "10", "1", "4"},
    });
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    QVector<qint64> rowids;
    QVERIFY2(store.sortedRowids(QString(), column, Qt::SortOrder(order), &rowids, &error), qPrintable(error));
    QVector<records::Row> rows;
    QVERIFY2(store.readRows(rowids, &rows, &error), qPrintable(error));
    QCOMPARE(columnOf(rows, schema::columnOutcome), sorted);
}

void TestRecordsStore::updateTouchesOnlyEditedFields()
{
    seed({{"one", "q1", "n1", "t1", "1", "1", "1"},
          {QByteArray("\x01", 1), 0.1, "n2", "t2", "2", "2", "2"},
          {"three", "q3", "n3", "t3", "3", "3", "3"}});
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    const QList<QStringList> rowids = query(QStringLiteral("select rowid from info order by rowid"));
    const qint64 second = rowids.at(1).at(0).toLongLong();

    records::Edit edit;
    edit.outcome = QStringLiteral("后来应验了 'yes'");
    QVERIFY2(store.update(second, edit, &error), qPrintable(error));
    QCOMPARE(query(kExactColumns),
             (QList<QStringList>{
                 {"text 'one'", "text 'q1'", "text 'n1'", "text 't1'", "integer 1", "integer 1", "integer 1"},
                 // The blob and the real that were not edited stay exactly as they were.
                 {"blob X'01'", "real 0.1", "text '后来应验了 ''yes'''", "text 't2'", "integer 2", "integer 2",
                  "integer 2"},
                 {"text 'three'", "text 'q3'", "text 'n3'", "text 't3'", "integer 3", "integer 3", "integer 3"}}));

    edit.title = QStringLiteral("42");
    edit.question = QString(); // an empty text, not NULL
    QVERIFY2(store.update(second, edit, &error), qPrintable(error));
    QCOMPARE(query(kExactColumns).at(1).mid(0, 3),
             (QStringList{"integer 42", "text ''", "text '后来应验了 ''yes'''"}));

    // Nothing to change is done at once, without writing.
    const QByteArray before = fileBytes(kDatabase);
    QVERIFY(store.update(second, records::Edit(), &error));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsStore::removeByRowid()
{
    seed({{"one", "q", "n", "t", "1", "1", "1"}, {"two", "q", "n", "t", "2", "2", "2"},
          {"three", "q", "n", "t", "3", "3", "3"}});
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY2(store.remove(2, &error), qPrintable(error));
    // The others keep their rowids: the file is never vacuumed.
    QCOMPARE(query(QStringLiteral("select rowid, 名称 from info order by rowid")),
             (QList<QStringList>{{"1", "one"}, {"3", "three"}}));
    QVERIFY(store.insert(entry(QStringLiteral("four")), &error));
    QCOMPARE(query(QStringLiteral("select rowid from info order by rowid")),
             (QList<QStringList>{{"1"}, {"3"}, {"4"}}));
}

void TestRecordsStore::missingRowRefused()
{
    seed({{"one", "q", "n", "t", "1", "1", "1"}});
    const QByteArray before = fileBytes(kDatabase);
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    records::Edit edit;
    edit.title = QStringLiteral("x");
    QVERIFY(!store.update(2, edit, &error));
    QCOMPARE(error, QStringLiteral("the record is no longer in the database"));
    error.clear();
    QVERIFY(!store.remove(2, &error));
    QCOMPARE(error, QStringLiteral("the record is no longer in the database"));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsStore::failedChangeLeavesFile_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("error"); // part of the driver's text

    QTest::newRow("insert, read-only file") << Fault::ReadOnlyFile << Change::Insert << "readonly database";
    QTest::newRow("append, read-only file") << Fault::ReadOnlyFile << Change::Append << "readonly database";
    QTest::newRow("update, read-only file") << Fault::ReadOnlyFile << Change::Update << "readonly database";
    QTest::newRow("remove, read-only file") << Fault::ReadOnlyFile << Change::Remove << "readonly database";
    QTest::newRow("update, locked") << Fault::Locked << Change::Update << "database is locked";
    QTest::newRow("remove, locked") << Fault::Locked << Change::Remove << "database is locked";
    // A trigger of another program refuses the third row: the two before it go too.
    QTest::newRow("append, refused at the third row") << Fault::Trigger << Change::Append << "refused by trigger";
    QTest::newRow("update, refused") << Fault::Trigger << Change::Update << "refused by trigger";
}

void TestRecordsStore::failedChangeLeavesFile()
{
    QFETCH(Fault, fault);
    QFETCH(Change, change);
    QFETCH(QString, error);

    seed({{"one", "q", "n", "t", "1", "1", "1"}, {"two", "q", "n", "t", "2", "2", "2"}});
    if (fault == Fault::Trigger) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("trigger"));
        db.setDatabaseName(kDatabase);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("create trigger refuse_bad before insert on info when new.名称 = 'bad' "
                                      "begin select raise(abort, 'refused by trigger'); end")));
        QVERIFY(q.exec(QStringLiteral("create trigger refuse_edit before update on info "
                                      "begin select raise(abort, 'refused by trigger'); end")));
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("trigger"));
    }
    const QByteArray before = fileBytes(kDatabase);

    // Read-only before the store opens it: a file already open for writing stays writable.
    QScopedPointer<PermissionsApply> permissions;
    if (fault == Fault::ReadOnlyFile && !makeReadOnly(permissions))
        SKIP_WITHOUT_READ_ONLY("this process writes read-only files anyway");
    Store store;
    QString opened;
    QVERIFY2(store.open(Store::Access::ReadWrite, &opened), qPrintable(opened));
    QScopedPointer<Locker> locker;
    if (fault == Fault::Locked)
        locker.reset(new Locker);

    QString got;
    bool done = true;
    records::Edit edit;
    edit.title = QStringLiteral("edited");
    switch (change) {
    case Change::Insert:
        done = store.insert(entry(QStringLiteral("new")), &got);
        break;
    case Change::Append:
        done = store.append({{"a", "q", "n", "t", "1", "1", "1"}, {"b", "q", "n", "t", "1", "1", "1"},
                             {"bad", "q", "n", "t", "1", "1", "1"}},
                            &got);
        break;
    case Change::Update:
        done = store.update(1, edit, &got);
        break;
    case Change::Remove:
        done = store.remove(1, &got);
        break;
    }
    QVERIFY(!done);
    QVERIFY2(got.contains(error), qPrintable(got));
    locker.reset();
    permissions.reset();
    QCOMPARE(fileBytes(kDatabase), before);
    QVERIFY(!QFile::exists(kDatabase + QStringLiteral("-journal")));

    // Once the lock is gone the same store changes the file.
    if (fault == Fault::Locked) {
        QVERIFY2(store.remove(2, &got), qPrintable(got));
        QCOMPARE(query(kAllColumns), (QList<QStringList>{{"one", "q", "n", "t", "1", "1", "1"}}));
    }
}

void TestRecordsStore::readOnlyAccessCreatesNothing()
{
    {
        Store store;
        QString error;
        QVERIFY(!store.open(Store::Access::ReadOnly, &error));
        QVERIFY2(error.contains(QStringLiteral("unable to open")), qPrintable(error));
    }
    QVERIFY(!QFile::exists(kDatabase));

    seed({{"one", "q", "n", "t", "1", "1", "1"}});
    const QByteArray before = fileBytes(kDatabase);
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    QVERIFY(!store.insert(entry(QStringLiteral("x")), &error));
    QVERIFY2(error.contains(QStringLiteral("readonly database")), qPrintable(error));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestRecordsStore::notDatabaseFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("error"); // empty: it opens, as a file of exactly that name

    QTest::newRow("empty name") << "" << "no database file named (an empty name)";
    QTest::newRow("SQLite's memory database") << ":memory:" << "\":memory:\" is SQLite's database in memory, not a file";
    QTest::newRow("a folder") << "folder" << "a folder, not a database file";
#ifndef Q_OS_WIN // Windows has no named pipe or device in a folder
    QTest::newRow("a pipe") << "pipe" << "not a regular file (a pipe, a device or a socket), so not a database file";
    QTest::newRow("a device") << "/dev/null" << "not a regular file (a pipe, a device or a socket), so not a database file";
#endif
    QTest::newRow("a name that reads as a URI") << "file::memory:" << "";
}

void TestRecordsStore::notDatabaseFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, error);
    QVERIFY(QDir().mkdir(QStringLiteral("folder")));
#ifndef Q_OS_WIN
    QCOMPARE(mkfifo("pipe", 0644), 0);
#endif
    const QStringList before = QDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const Store::Access access : {Store::Access::ReadWrite, Store::Access::ReadOnly}) {
        Store store(path);
        QString got;
        if (!error.isEmpty()) {
            // Refused before SQLite opens anything: a pipe does not block, nothing is created.
            QVERIFY(!store.open(access, &got));
            QCOMPARE(got, error);
            QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), before);
        } else if (access == Store::Access::ReadWrite) {
            QVERIFY2(store.open(access, &got), qPrintable(got));
            QVERIFY2(store.insert(entry(QStringLiteral("kept")), &got), qPrintable(got));
            QCOMPARE(query(kAllColumns, path).value(0).value(0), QStringLiteral("kept"));
        }
    }
}

void TestRecordsStore::readsInShortPieces()
{
    // Rowids below zero (another program may set them), and rows of 300 KB: a read stops after about
    // 1 MiB of values, whatever the limit, and the next goes on from where it stopped.
    const QString big(300000, QLatin1Char('x'));
    seed({});
    execute({QStringLiteral("insert into info(rowid, 名称) values(-5, 'first'), (-1, 'second')")});
    seed({{big, "q", "n", "t", "1", "1", "1"}, {big, "q", "n", "t", "1", "1", "1"}, {big, "q", "n", "t", "1", "1", "1"},
          {big, "q", "n", "t", "1", "1", "1"}, {"last", "q", "n", "t", "1", "1", "1"}});
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    QVector<records::Row> rows;
    bool end = true;
    QVERIFY2(store.readFrom(kFirst, QString(), 1000, &rows, &end, &error), qPrintable(error));
    QCOMPARE(rows.size(), 6); // two small rows, then four of 300 KB, the fourth past 1 MiB
    QVERIFY(!end);
    QCOMPARE(rows.at(0).rowid, qint64(-5));
    QCOMPARE(rows.at(1).values.at(0).toString(), QStringLiteral("second"));
    QVERIFY2(store.readFrom(rows.last().rowid + 1, QString(), 1000, &rows, &end, &error), qPrintable(error));
    QVERIFY(end);
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows.last().values.at(0).toString(), QStringLiteral("last"));
    // A limit below what fits stops at the limit.
    rows.clear();
    QVERIFY(store.readFrom(kFirst, QString(), 1, &rows, &end, &error));
    QCOMPARE(rows.size(), 1);
    QVERIFY(!end);
}

void TestRecordsStore::interruptedChangeRolledBack_data()
{
    QTest::addColumn<bool>("writable"); // whether the folder and the file may be written
    QTest::newRow("writable") << true;
    QTest::newRow("read-only") << false;
}

void TestRecordsStore::interruptedChangeRolledBack()
{
    QFETCH(bool, writable);
    QList<QVariantList> rows;
    for (int i = 0; i < 400; ++i)
        rows << QVariantList{QStringLiteral("row %1").arg(i), QString(2000, QLatin1Char('q')), "n", "t", "1", "1", "1"};
    seed(rows);
    const QList<QStringList> committed = query(kAllColumns);

    // What a crash in the middle of a change leaves behind: the change in the file, and its journal.
    QVERIFY(QDir().mkdir(QStringLiteral("crash")));
    copyInterruptedChange(QStringLiteral("crash"));
    QVERIFY(QDir::setCurrent(QStringLiteral("crash")));

    QScopedPointer<PermissionsApply> permissions;
    if (!writable) {
        QVERIFY(chmod(".", 0555) == 0);
        if (!makeReadOnly(permissions) || canWrite(QStringLiteral(".")))
            SKIP_WITHOUT_READ_ONLY("this process writes read-only files anyway");
    }
    const QByteArray before = fileBytes(kDatabase);
    QList<QStringList> read;
    QString error;
    bool done;
    {
        Store store;
        QVERIFY(store.open(Store::Access::ReadOnly, &error));
        done = store.forEach([&read](const records::Values &v) {
            QStringList texts;
            for (const QVariant &value : v)
                texts << value.toString();
            return read << texts, true;
        }, &error);
    }
    permissions.reset();
    chmod(".", 0755);
    if (writable) {
        QVERIFY2(done, qPrintable(error));
        QCOMPARE(read, committed);
        QVERIFY(!QFile::exists(kDatabase + QStringLiteral("-journal")));
    } else {
        QVERIFY(!done);
        QCOMPARE(error, QStringLiteral("a change to the database was interrupted, and SQLite must roll it back from "
                                       "./info.db-journal before the database can be read; that needs write access "
                                       "to the database file and its folder"));
        QCOMPARE(fileBytes(kDatabase), before);
    }
    QVERIFY(QDir::setCurrent(work->path()));
}

void TestRecordsStore::connectionsOfTheirOwn()
{
    const QStringList before = QSqlDatabase::connectionNames();
    {
        Store first;
        Store second;
        QString error;
        QVERIFY(first.open(Store::Access::ReadWrite, &error));
        QVERIFY(second.open(Store::Access::ReadWrite, &error));
        QCOMPARE(QSqlDatabase::connectionNames().size(), before.size() + 2);
        QVERIFY(first.insert(entry(QStringLiteral("a")), &error));
        QCOMPARE(columnOf(readAll(second, QString()), schema::columnTitle), QStringList{"a"});
        QVERIFY2(second.insert(entry(QStringLiteral("b")), &error), qPrintable(error));
        QCOMPARE(columnOf(readAll(first, QString()), schema::columnTitle), (QStringList{"a", "b"}));
    }
    QCOMPARE(QSqlDatabase::connectionNames(), before);
    QCOMPARE(query(QStringLiteral("select 名称 from info order by rowid")), (QList<QStringList>{{"a"}, {"b"}}));
}

QTEST_GUILESS_MAIN(TestRecordsStore)
#include "tst_recordsstore.moc"
