// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of castings and outcomes beside info, on real SQLite files: the migration from a book of info
// alone, the save's one transaction, links that survive edits and a renumbering VACUUM (also where info has
// a column of its own named rowid), and links that cannot be kept, which are reported and never attached to
// another casting.
#include "records/exchange.h"
#include "records/outcomes.h"
#include "records/store.h"

#include "recordstest.h"

#include <QBuffer>
#include <QtTest>

using records::Case;
using records::Link;
using records::Store;
using records::castingtable::CastingFacts;
using records::castingtable::Outcome;
using records::castingtable::Result;

namespace {

records::Entry entry(const QString &title, int upper = 6, int lower = 5, int moving = 3)
{
    records::Entry e;
    e.title = title;
    e.question = QStringLiteral("问");
    e.outcome = QStringLiteral("验");
    e.moment = QDateTime(QDate(2019, 3, 17), QTime(9, 5));
    e.upper = upper;
    e.lower = lower;
    e.moving = moving;
    return e;
}

CastingFacts facts(const QString &method)
{
    CastingFacts f;
    f.moment = QStringLiteral("2019-03-17 09:05:00");
    f.method = method;
    f.inputs = QStringLiteral("{}");
    f.topic = QStringLiteral("求财");
    f.qianKunNuclearFromChanged = false;
    return f;
}

Outcome outcome(Result result, const QDate &date = QDate(), const QString &note = QString())
{
    Outcome o;
    o.result = result;
    o.date = date;
    o.note = note;
    return o;
}

// The title of info's row at rowid, read by a connection of the test's own.
QString titleAt(qint64 rowid)
{
    const QList<QStringList> rows = query(QStringLiteral("select 名称 from info where rowid = %1").arg(rowid));
    return rows.isEmpty() ? QString() : rows.first().first();
}

QVector<Case> cases(const Store &store, records::LinkCount *count = nullptr)
{
    QVector<Case> found;
    QString error;
    if (!records::readCases(store, false, &found, count, &error))
        qFatal("readCases: %s", qPrintable(error));
    return found;
}

// The case of the record titled `title` as the store sees it now, by its resolved rowid.
const Case *caseTitled(const QVector<Case> &found, const QString &title)
{
    for (const Case &c : found)
        if (c.rowid >= 0 && titleAt(c.rowid) == title)
            return &c;
    return nullptr;
}

} // namespace

class TestOutcomes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bookOfInfoAloneMigrates();
    void saveWritesBothRowsInOneTransaction();
    void outcomeOnRecordWithoutCasting();
    void outcomeOnMissingRecordFails();
    void editKeepsLinkAndDeleteTakesCase();
    void linksFollowTheRealRowid_data();
    void linksFollowTheRealRowid();
    void vacuumThatRenumbersIsRelinked();
    void brokenLinksAreReportedNeverMisattached_data();
    void brokenLinksAreReportedNeverMisattached();
    void newerSchemaIsLeftAlone();
    void storedValuesReadAsKept();
    void exportAndImportCarryCases();
    void importRefusesBadCase_data();
    void importRefusesBadCase();

private:
    QScopedPointer<WorkFolder> work;
};

void TestOutcomes::init()
{
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
    Store::setBusyTimeout(kTestBusyTimeout);
}

void TestOutcomes::cleanup()
{
    work.reset();
}

void TestOutcomes::bookOfInfoAloneMigrates()
{
    // Today's book: table info as the program has always made it, rows written by another program.
    seed({{QStringLiteral("旧"), QStringLiteral("问"), QStringLiteral("验"), QStringLiteral("2018/1/1 0:0"), 1, 8, 1}});
    const QList<QStringList> before = query(kExactColumns);
    const QList<QStringList> schemaBefore = query(QStringLiteral("select sql from sqlite_master where name = 'info'"));
    QCOMPARE(query(QStringLiteral("pragma user_version")).first().first(), QStringLiteral("0"));

    Store store(kDatabase);
    QString error;
    QVERIFY2(store.open(Store::Access::ReadWrite, &error), qPrintable(error));
    QVERIFY(cases(store).isEmpty()); // opens as before: no table, no cases

    records::Entry e = entry(QStringLiteral("新"));
    e.casting = facts(QStringLiteral("pillars"));
    QVERIFY2(store.insert(e, &error), qPrintable(error));

    QCOMPARE(query(QStringLiteral("pragma user_version")).first().first(), QStringLiteral("1"));
    // info is as it was, its create statement included, with the new row after the old one.
    QCOMPARE(query(QStringLiteral("select sql from sqlite_master where name = 'info'")), schemaBefore);
    const QList<QStringList> after = query(kExactColumns);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after.first(), before.first());
    const QVector<Case> found = cases(store);
    QCOMPARE(found.size(), 1);
    QCOMPARE(titleAt(found.first().rowid), QStringLiteral("新"));
    QCOMPARE(found.first().facts.method, QStringLiteral("pillars"));
    QCOMPARE(found.first().facts.topic, QStringLiteral("求财"));
    QCOMPARE(found.first().outcome.result, Result::Unknown);
    QCOMPARE(found.first().upper, 6);
}

void TestOutcomes::saveWritesBothRowsInOneTransaction()
{
    // A trigger makes the second table refuse the row: the save must then leave info as it was.
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    records::Entry first = entry(QStringLiteral("一"));
    first.casting = facts(QStringLiteral("numbers"));
    QVERIFY2(store.insert(first, &error), qPrintable(error));
    execute({QStringLiteral("create trigger refuse before insert on zorvin_castings begin "
                            "select raise(abort, 'refused'); end")});
    records::Entry second = entry(QStringLiteral("二"));
    second.casting = facts(QStringLiteral("numbers"));
    QVERIFY(!store.insert(second, &error));
    QVERIFY2(error.contains(QLatin1String("refused")), qPrintable(error));
    QCOMPARE(query(QStringLiteral("select count(*) from info")).first().first(), QStringLiteral("1"));
}

void TestOutcomes::outcomeOnRecordWithoutCasting()
{
    seed({{QStringLiteral("旧"), QStringLiteral("问"), QStringLiteral("验"), QStringLiteral("2018/1/1 0:0"), 2, 7, 4}});
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY2(records::setOutcome(store, 1, outcome(Result::Bad, QDate(2018, 2, 3), QStringLiteral("失")), &error),
             qPrintable(error));
    // Given again: the same case changes, no second one appears.
    QVERIFY2(records::setOutcome(store, 1, outcome(Result::Good, QDate(2018, 2, 4)), &error), qPrintable(error));
    const QVector<Case> found = cases(store);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first().rowid, 1);
    QVERIFY(found.first().facts.isEmpty());
    QCOMPARE(found.first().outcome.result, Result::Good);
    QCOMPARE(found.first().outcome.date, QDate(2018, 2, 4));
    QVERIFY(found.first().outcome.note.isEmpty());
    QCOMPARE(found.first().upper, 2);
    QCOMPARE(found.first().moving, 4);
}

void TestOutcomes::outcomeOnMissingRecordFails()
{
    seed({{QStringLiteral("旧"), QStringLiteral("问"), QStringLiteral("验"), QStringLiteral("2018/1/1 0:0"), 2, 7, 4}});
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY(!records::setOutcome(store, 9, outcome(Result::Good), &error));
    QVERIFY2(error.contains(QLatin1String("no longer")), qPrintable(error));
    // Nothing was made, not even the table.
    QCOMPARE(query(QStringLiteral("select count(*) from sqlite_master where name = 'zorvin_castings'")).first().first(),
             QStringLiteral("0"));
}

void TestOutcomes::editKeepsLinkAndDeleteTakesCase()
{
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    for (const QString &title : {QStringLiteral("甲"), QStringLiteral("乙")}) {
        records::Entry e = entry(title);
        e.casting = facts(QStringLiteral("numbers"));
        QVERIFY(store.insert(e, &error));
    }
    records::Edit edit;
    edit.title = QStringLiteral("12"); // stored as the integer 12 by the column's affinity
    edit.outcome = QStringLiteral("后来应了");
    QVERIFY2(store.update(1, edit, &error), qPrintable(error));
    records::LinkCount count;
    QVector<Case> found = cases(store, &count);
    QCOMPARE(count.linked, 2);
    QCOMPARE(found.first().rowid, 1);

    QVERIFY2(store.remove(1, &error), qPrintable(error));
    found = cases(store, &count);
    QCOMPARE(found.size(), 1);
    QCOMPARE(titleAt(found.first().rowid), QStringLiteral("乙"));
}

void TestOutcomes::linksFollowTheRealRowid_data()
{
    // Books whose table info has a column of its own named rowid, which SQLite then takes for that column,
    // with three records of another program before Zorvin saves its own.
    QTest::addColumn<QString>("columns"); // added to the seven
    QTest::addColumn<QString>("values");  // of the added columns, in SQL, with %1 the record's number (1–3)
    QTest::newRow("rowid holds text") << "rowid" << "'r' || %1";
    QTest::newRow("rowid holds one value") << "rowid" << "4";
    QTest::newRow("rowid holds null") << "rowid" << "null";
    // The saved records get the row ids 4 and 5, which records 2 and 1 hold in their column.
    QTest::newRow("rowid holds other records' numbers") << "rowid" << "6 - %1";
    QTest::newRow("ROWID and _rowid_ taken") << "ROWID, _rowid_" << "6 - %1, 6 - %1";
    QTest::newRow("all three taken") << "rowid, _rowid_, oid" << "6 - %1, 6 - %1, 6 - %1";
}

void TestOutcomes::linksFollowTheRealRowid()
{
    QFETCH(QString, columns);
    QFETCH(QString, values);
    QStringList statements{QString(schema::createInfo).replace(" varint(50))", " varint(50), " + columns + ")")};
    for (int n = 1; n <= 3; ++n)
        statements << QStringLiteral("insert into info values('旧%1', '问', '验', '2018/1/1 0:0', 2, 7, 4, %2)")
                          .arg(QString::number(n), values.arg(n));
    execute(statements);
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    // The title of the record at the real row id, as the store reads it.
    const auto titleOf = [&store](qint64 rowid) {
        QVector<records::Row> rows;
        QString why;
        return store.readRows({rowid}, &rows, &why) && rows.size() == 1 ? rows.first().values.first().toString()
                                                                       : QString();
    };

    records::Entry first = entry(QStringLiteral("甲"));
    first.casting = facts(QStringLiteral("numbers"));
    if (columns.count(',') == 2) { // no name is left for the row id: refused, info as it was
        QVERIFY(!store.insert(first, &error));
        QVERIFY2(error.contains(QLatin1String("rowid, _rowid_ and oid")), qPrintable(error));
        QCOMPARE(query(QStringLiteral("select count(*) from info")).first().first(), QStringLiteral("3"));
        QVERIFY(!records::setOutcome(store, 1, outcome(Result::Good), &error));
        QVERIFY2(error.contains(QLatin1String("rowid, _rowid_ and oid")), qPrintable(error));
        return;
    }
    QVERIFY2(store.insert(first, &error), qPrintable(error));
    records::Entry second = entry(QStringLiteral("乙"), 1, 8, 2);
    second.casting = facts(QStringLiteral("pillars"));
    QVERIFY2(store.insert(second, &error), qPrintable(error));
    QVERIFY2(records::setOutcome(store, 5, outcome(Result::Good), &error), qPrintable(error));
    QVERIFY2(records::setOutcome(store, 2, outcome(Result::Bad), &error), qPrintable(error));

    records::Edit edit;
    edit.title = QStringLiteral("丙");
    QVERIFY2(store.update(4, edit, &error), qPrintable(error));
    records::LinkCount count;
    QVector<Case> found = cases(store, &count);
    QCOMPARE(count.linked, 3);
    QCOMPARE(found.size(), 3);
    // Each case is on the record it was made for: (rowid, title, method, result).
    const auto described = [&](const Case &c) {
        return QStringList{QString::number(c.rowid), titleOf(c.rowid), c.facts.method,
                           records::castingtable::resultText(c.outcome.result)};
    };
    QCOMPARE(described(found.at(0)), (QStringList{"4", "丙", "numbers", ""}));
    QCOMPARE(described(found.at(1)), (QStringList{"5", "乙", "pillars", "吉"}));
    QCOMPARE(described(found.at(2)), (QStringList{"2", "旧2", "", "凶"}));

    QVERIFY2(store.remove(4, &error), qPrintable(error));
    found = cases(store, &count);
    QCOMPARE(count.linked, 2);
    QCOMPARE(found.size(), 2);
    QCOMPARE(described(found.at(0)), (QStringList{"5", "乙", "pillars", "吉"}));
    QCOMPARE(described(found.at(1)), (QStringList{"2", "旧2", "", "凶"}));
    QVERIFY2(store.remove(2, &error), qPrintable(error));
    found = cases(store, &count);
    QCOMPARE(found.size(), 1);
    QCOMPARE(described(found.first()), (QStringList{"5", "乙", "pillars", "吉"}));
    QCOMPARE(titleOf(1), QStringLiteral("旧1"));
    QCOMPARE(titleOf(3), QStringLiteral("旧3"));
}

void TestOutcomes::vacuumThatRenumbersIsRelinked()
{
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    const QStringList titles = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                QStringLiteral("四"), QStringLiteral("五")};
    for (int k = 0; k < titles.size(); ++k) {
        records::Entry e = entry(titles.at(k), k + 1);
        e.casting = facts(QStringLiteral("numbers"));
        QVERIFY(store.insert(e, &error));
    }
    QVERIFY(records::setOutcome(store, 4, outcome(Result::Good), &error));
    QVERIFY(records::setOutcome(store, 5, outcome(Result::Bad), &error));

    // Another program deletes the first two records and vacuums: info's rowids are renumbered, so
    // rowid 4 no longer exists and rowid 3 holds 五.
    execute({QStringLiteral("delete from info where rowid in (1, 2)"), QStringLiteral("vacuum")});
    QCOMPARE(titleAt(3), QStringLiteral("五"));
    QCOMPARE(titleAt(2), QStringLiteral("四"));

    records::LinkCount count;
    QVector<Case> found = cases(store, &count);
    // The cases of 一 and 二 are lost with their records; 三 (stored rowid 3, now 五's) is relinked to 1.
    QCOMPARE(count.lost, 2);
    QCOMPARE(count.relinked, 3);
    QCOMPARE(caseTitled(found, QStringLiteral("四"))->outcome.result, Result::Good);
    QCOMPARE(caseTitled(found, QStringLiteral("五"))->outcome.result, Result::Bad);
    QCOMPARE(caseTitled(found, QStringLiteral("三"))->outcome.result, Result::Unknown);
    QCOMPARE(caseTitled(found, QStringLiteral("四"))->upper, 4);

    // Written back, the links hold as plain links; an outcome given now goes to the right casting.
    QVERIFY2(records::relink(store, &count, &error), qPrintable(error));
    found = cases(store, &count);
    QCOMPARE(count.linked, 3);
    QCOMPARE(count.lost, 2);
    QVERIFY(records::setOutcome(store, 1, outcome(Result::Even), &error));
    QCOMPARE(caseTitled(cases(store), QStringLiteral("三"))->outcome.result, Result::Even);
    QCOMPARE(cases(store).size(), 5); // no new case: 三's own was found
}

void TestOutcomes::brokenLinksAreReportedNeverMisattached_data()
{
    QTest::addColumn<QStringList>("titles"); // of rows 1, 2, 3; the case is on row 3
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<int>("relinkedTo"); // -1: reported
    QTest::addColumn<int>("lost");
    QTest::addColumn<int>("ambiguous");
    const QStringList distinct = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    const QStringList twins = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("乙")};
    QTest::newRow("changed by another program")
        << distinct << QStringList{QStringLiteral("update info set 问事 = '别的' where rowid = 3")} << -1 << 1 << 0;
    QTest::newRow("deleted by another program")
        << distinct << QStringList{QStringLiteral("delete from info where rowid = 3")} << -1 << 1 << 0;
    QTest::newRow("changed where a row reads the same as it was")
        << distinct
        << QStringList{QStringLiteral("update info set 名称 = '丙' where rowid = 2"),
                       QStringLiteral("update info set 名称 = '丁' where rowid = 3")}
        << 2 << 0 << 0;
    QTest::newRow("identical records renumbered")
        << twins << QStringList{QStringLiteral("delete from info where rowid = 1"), QStringLiteral("vacuum")} << -1
        << 0 << 1;
    // Its twin is all that is left: info cannot tell the two apart, so the case goes to it.
    QTest::newRow("twin left after its deletion")
        << twins << QStringList{QStringLiteral("delete from info where rowid = 3")} << 2 << 0 << 0;
}

void TestOutcomes::brokenLinksAreReportedNeverMisattached()
{
    QFETCH(QStringList, titles);
    QFETCH(QStringList, statements);
    QFETCH(int, relinkedTo);
    QFETCH(int, lost);
    QFETCH(int, ambiguous);
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    for (int k = 0; k < titles.size(); ++k) {
        records::Entry e = entry(titles.at(k));
        if (k == 2)
            e.casting = facts(QStringLiteral("count"));
        QVERIFY(store.insert(e, &error));
    }
    QVERIFY(records::setOutcome(store, 3, outcome(Result::Good), &error));
    execute(statements);

    records::LinkCount count;
    const QVector<Case> found = cases(store, &count);
    QCOMPARE(found.size(), 1);
    QCOMPARE(count.lost, lost);
    QCOMPARE(count.ambiguous, ambiguous);
    QCOMPARE(found.first().rowid, qint64(relinkedTo));
    QHash<qint64, Result> results;
    QVERIFY(records::resultsByRowid(store, &results, &error));
    QCOMPARE(results.size(), relinkedTo < 0 ? 0 : 1);
    // Reported, the case stays as it was, so that nothing is lost should the record come back.
    QVERIFY(records::relink(store, &count, &error));
    QCOMPARE(query(QStringLiteral("select info_rowid from zorvin_castings")).first().first(),
             QString::number(relinkedTo < 0 ? 3 : relinkedTo));
}

void TestOutcomes::newerSchemaIsLeftAlone()
{
    seed({{QStringLiteral("旧"), QStringLiteral("问"), QStringLiteral("验"), QStringLiteral("2018/1/1 0:0"), 2, 7, 4}});
    execute({records::castingtable::createTable, QStringLiteral("pragma user_version = 2")});
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVector<Case> found;
    QVERIFY(!records::readCases(store, false, &found, nullptr, &error));
    QVERIFY2(error.contains(QLatin1String("newer")), qPrintable(error));
    QVERIFY(!records::setOutcome(store, 1, outcome(Result::Good), &error));
    records::Entry e = entry(QStringLiteral("新"));
    e.casting = facts(QStringLiteral("numbers"));
    QVERIFY(!store.insert(e, &error));
    // info itself reads and takes rows as before.
    QVERIFY2(store.insert(entry(QStringLiteral("新")), &error), qPrintable(error));
    QCOMPARE(query(QStringLiteral("select count(*) from info")).first().first(), QStringLiteral("2"));
}

void TestOutcomes::storedValuesReadAsKept()
{
    // Rows as another program may have left them: each result word and a date of each form, and methods
    // that repeat and change from row to row.
    struct Row
    {
        const char *result; // nullptr: null
        const char *date;
        const char *method;
        Result expectedResult;
        QDate expectedDate;
    };
    const Row rows[] = {
        {"吉", "2019-03-22", "count", Result::Good, QDate(2019, 3, 22)},
        {"兇", "2020-12-01", nullptr, Result::Bad, QDate(2020, 12, 1)},
        {"凶", "2019-02-30", "count", Result::Bad, QDate()}, // no such day
        {"平", nullptr, "pillars", Result::Even, QDate()},
        {"大吉", "2019-3-22", "", Result::Unknown, QDate()}, // not a word of the table; not ten characters
        {"", "2019-03-2２", "count", Result::Unknown, QDate()}, // a digit that is not ASCII
        {nullptr, "2019/03/22", "pillars", Result::Unknown, QDate(2019, 3, 22)},
    };
    QList<QVariantList> records;
    for (int k = 0; k < int(std::size(rows)); ++k)
        records << QVariantList{QStringLiteral("记%1").arg(k), QStringLiteral("问"), QStringLiteral("验"),
                                QStringLiteral("2018/1/1 0:0"), 2, 7, 4};
    seed(records);
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QStringList statements;
    for (int k = 0; k < int(std::size(rows)); ++k) {
        QVERIFY2(records::setOutcome(store, k + 1, outcome(Result::Good), &error), qPrintable(error));
        const auto text = [](const char *value) {
            return value ? QStringLiteral("'%1'").arg(QString::fromUtf8(value)) : QStringLiteral("null");
        };
        statements << QStringLiteral("update zorvin_castings set result = %1, result_date = %2, method = %3 "
                                     "where info_rowid = %4")
                          .arg(text(rows[k].result), text(rows[k].date), text(rows[k].method))
                          .arg(k + 1);
    }
    execute(statements);
    const QVector<Case> found = cases(store);
    QCOMPARE(found.size(), int(std::size(rows)));
    for (int k = 0; k < found.size(); ++k) {
        const Row &row = rows[k];
        QCOMPARE(found.at(k).rowid, qint64(k + 1));
        QCOMPARE(found.at(k).outcome.result, row.expectedResult);
        QCOMPARE(found.at(k).outcome.date, row.expectedDate);
        QCOMPARE(found.at(k).facts.method, row.method ? QString::fromUtf8(row.method) : QString());
        QCOMPARE(found.at(k).facts.method.isNull(), !row.method);
    }
}

void TestOutcomes::exportAndImportCarryCases()
{
    Store store(kDatabase);
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    QVERIFY(store.insert(entry(QStringLiteral("无")), &error)); // a row of info alone
    records::Entry e = entry(QStringLiteral("有"));
    e.casting = facts(QStringLiteral("count"));
    e.casting->inputs = QStringLiteral("{\"count\":5}");
    e.casting->posture = QStringLiteral("sitting");
    QVERIFY(store.insert(e, &error));
    QVERIFY(records::setOutcome(store, 2, outcome(Result::Bad, QDate(2019, 3, 22), QStringLiteral("如期")), &error));
    QVERIFY(store.insert(entry(QStringLiteral("旧")), &error));
    QVERIFY(records::setOutcome(store, 3, outcome(Result::Even), &error));

    QBuffer exported;
    exported.open(QIODevice::WriteOnly);
    QVERIFY2(records::exportJson(store, &exported, &error), qPrintable(error));
    const QByteArray text = exported.data();
    const QList<QByteArray> lines = text.split('\n');
    // The row without a case is written exactly as before the table existed.
    QCOMPARE(lines.at(1), QByteArray("  {\"名称\":\"无\",\"问事\":\"问\",\"占测\":\"验\",\"占测时间\":\"2019/3/17 9:5\","
                                     "\"本卦上\":6,\"本卦下\":5,\"动爻\":3},"));
    QCOMPARE(lines.at(2), QByteArray("  {\"名称\":\"有\",\"问事\":\"问\",\"占测\":\"验\",\"占测时间\":\"2019/3/17 9:5\","
                                     "\"本卦上\":6,\"本卦下\":5,\"动爻\":3,\"zorvin_casting\":{\"moment\":"
                                     "\"2019-03-17 09:05:00\",\"method\":\"count\",\"inputs\":\"{\\\"count\\\":5}\","
                                     "\"topic\":\"求财\",\"posture\":\"sitting\",\"qian_kun_nuclear_from_changed\":false,"
                                     "\"result\":\"凶\",\"result_date\":\"2019-03-22\",\"result_note\":\"如期\"}},"));

    // Into a book that already has rows (and cases), so the new rows get new rowids.
    QDir().mkdir(QStringLiteral("other"));
    const QString other = QStringLiteral("other/info.db");
    {
        Store target(other);
        QVERIFY(target.open(Store::Access::ReadWrite, &error));
        records::Entry first = entry(QStringLiteral("先"));
        first.casting = facts(QStringLiteral("numbers"));
        QVERIFY(target.insert(first, &error));
        QBuffer in;
        in.setData(text);
        in.open(QIODevice::ReadOnly);
        int count = 0;
        QVERIFY2(records::importJson(&in, target, &count, &error), qPrintable(error));
        QCOMPARE(count, 3);
        records::LinkCount links;
        const QVector<Case> found = cases(target, &links);
        QCOMPARE(links.linked, 3);
        QCOMPARE(found.size(), 3);
        QCOMPARE(found.at(1).rowid, 3);
        QCOMPARE(found.at(1).facts.inputs, QStringLiteral("{\"count\":5}"));
        QCOMPARE(found.at(1).facts.posture, QStringLiteral("sitting"));
        QCOMPARE(found.at(1).outcome.result, Result::Bad);
        QCOMPARE(found.at(1).outcome.note, QStringLiteral("如期"));
        QCOMPARE(found.at(2).rowid, 4);
        QCOMPARE(found.at(2).outcome.result, Result::Even);
        QVERIFY(found.at(2).facts.isEmpty());
        QCOMPARE(query(QStringLiteral("select 名称 from info where rowid = 3"), other).first().first(),
                 QStringLiteral("有"));
    }

    // An export made before the table: imports as ever, making no cases.
    const QString older = QStringLiteral("other/older.db");
    QBuffer old;
    old.setData(QByteArray("[\n  {\"名称\":\"旧\",\"问事\":\"问\",\"占测\":\"验\",\"占测时间\":\"2019/3/17 9:5\","
                           "\"本卦上\":6,\"本卦下\":5,\"动爻\":3}\n]\n"));
    old.open(QIODevice::ReadOnly);
    int count = 0;
    QVERIFY2(records::importJson(&old, older, &count, &error), qPrintable(error));
    QCOMPARE(count, 1);
    QCOMPARE(query(QStringLiteral("select count(*) from sqlite_master where name = 'zorvin_castings'"), older)
                 .first().first(),
             QStringLiteral("0"));
}

void TestOutcomes::importRefusesBadCase_data()
{
    QTest::addColumn<QByteArray>("theCase");
    QTest::addColumn<QString>("said");
    QTest::newRow("not an object") << QByteArray("5") << QStringLiteral("must be an object");
    QTest::newRow("unknown key") << QByteArray("{\"mood\":\"good\"}") << QStringLiteral("unknown field");
    QTest::newRow("result not one of three") << QByteArray("{\"result\":\"大吉\"}") << QStringLiteral("result must be");
    QTest::newRow("date not a day") << QByteArray("{\"result_date\":\"2019-02-30\"}")
                                    << QStringLiteral("result_date must be");
    QTest::newRow("flag as text") << QByteArray("{\"qian_kun_nuclear_from_changed\":\"yes\"}")
                                  << QStringLiteral("must be true, false or null");
    QTest::newRow("number for text") << QByteArray("{\"method\":3}") << QStringLiteral("method must be text");
}

void TestOutcomes::importRefusesBadCase()
{
    QFETCH(QByteArray, theCase);
    QFETCH(QString, said);
    QBuffer in;
    in.setData("[{\"名称\":\"甲\",\"问事\":\"问\",\"占测\":\"验\",\"占测时间\":\"2019/3/17 9:5\",\"本卦上\":6,"
               "\"本卦下\":5,\"动爻\":3},\n{\"名称\":\"乙\",\"问事\":\"问\",\"占测\":\"验\",\"占测时间\":\"2019/3/17 "
               "9:5\",\"本卦上\":6,\"本卦下\":5,\"动爻\":3,\"zorvin_casting\":"
               + theCase + "}]");
    in.open(QIODevice::ReadOnly);
    int count = 0;
    QString error;
    QVERIFY(!records::importJson(&in, kDatabase, &count, &error));
    QVERIFY2(error.startsWith(QLatin1String("record 2, field zorvin_casting: ")), qPrintable(error));
    QVERIFY2(error.contains(said), qPrintable(error));
    QVERIFY(!QFile::exists(kDatabase));
}

QTEST_GUILESS_MAIN(TestOutcomes)
#include "tst_outcomes.moc"
