// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-records outcome and stats end to end on real books: outcomes given and counted, also in books
// whose table info has a column of its own named rowid; wrong command lines refused with status 2, a
// missing record or book with status 1.
#include "program.h"
#include "recordstest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

const QString kProgram = QStringLiteral(ZORVIN_RECORDS_PATH);

// 山水蒙 line 4 (用克体) twice, 地天泰 line 1 (体生用) once.
const QList<QVariantList> kRows = {
    {"蒙一", "问", "验", "2019/3/17 9:5", "7", "6", "4"},
    {"蒙二", "问", "验", "2019/3/18 9:5", "7", "6", "4"},
    {"泰一", "问", "验", "2019/3/19 9:5", "8", "1", "1"},
};

ProgramRun records(const QStringList &arguments)
{
    return runProgram(kProgram, arguments);
}

// Each record's title and the result of its case ("" without one), from an export in JSON.
QStringList resultsExported()
{
    const ProgramRun run = records({"export", "--format", "json"});
    if (run.exitCode != 0)
        return {QStringLiteral("export failed: ") + run.err};
    QStringList results;
    for (const QJsonValue &record : QJsonDocument::fromJson(run.out).array())
        results << record[schema::columns.first()].toString() + QLatin1Char(' ')
                       + record["zorvin_casting"]["result"].toString();
    return results;
}

} // namespace

class TestOutcomesCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outcomesGivenAndCounted();
    void outcomesFollowTheRealRowid_data();
    void outcomesFollowTheRealRowid();
    void wrongCommandLines_data();
    void wrongCommandLines();
    void missingRecordOrBook();

private:
    std::unique_ptr<WorkFolder> work;
};

void TestOutcomesCli::init()
{
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
}

void TestOutcomesCli::cleanup()
{
    work.reset();
}

void TestOutcomesCli::outcomesGivenAndCounted()
{
    seed(kRows);
    const QList<QStringList> before = query(kExactColumns);
    for (const QStringList &args : {QStringList{"outcome", "1", "--result", "凶", "--date", "2000-01-01"},
                                    QStringList{"outcome", "2", "--result", "凶", "--note", "失物未得"},
                                    QStringList{"outcome", "3", "--result", "吉"}}) {
        const ProgramRun run = records(args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }
    QCOMPARE(query(kExactColumns), before); // info is untouched
    const ProgramRun run = records({"stats", "--json"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QJsonObject stats = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(stats.value("outcomes").toInt(), 3);
    const QJsonObject yong = stats.value("tables").toArray().first().toObject();
    QCOMPARE(yong.value("by").toString(), QStringLiteral("yong"));
    const QJsonArray rows = yong.value("rows").toArray();
    QCOMPARE(rows.at(4).toObject().value("key").toString(), QStringLiteral("用克体"));
    QCOMPARE(rows.at(4).toObject().value("bad").toObject().value("count").toInt(), 2);
    QCOMPARE(rows.at(3).toObject().value("good").toObject().value("count").toInt(), 1);
    // 体生用 1 吉, 用克体 2 凶: of the two tables with these margins the observed one weighs 1/3 and the
    // other 2/3, so p = 1/3.
    const QJsonObject test = yong.value("test").toObject();
    QCOMPARE(test.value("kind").toString(), QStringLiteral("fisher_exact"));
    QVERIFY(std::fabs(test.value("p").toDouble() - 1.0 / 3) < 1e-12);
    QVERIFY(test.value("words").toString().startsWith(QStringLiteral("共 3 个结果：看不出")));
    // 2000-01-01 is 戊午: a 凶 on a day of 艮 and 坤's 卦气.
    const QJsonObject adverse = stats.value("timing").toObject().value("bad_on_overcoming_days").toObject();
    QCOMPARE(adverse.value("dated").toInt(), 1);
    QCOMPARE(adverse.value("on_named_day").toInt(), 1);

    const ProgramRun text = records({"stats"});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.startsWith("【统计】共 3 个结果：吉 1，平 0，凶 2。\n"));
    QVERIFY(text.out.contains("用克体　2 个　吉 0%（0%–66%）　平 0%（0%–66%）　凶 100%（34%–100%）\n"));
}

void TestOutcomesCli::outcomesFollowTheRealRowid_data()
{
    // Books whose table info has a column of its own named rowid (or ROWID and _rowid_ too, or all three),
    // which SQLite then takes for that column; ROWID on the command line is still the row's real row id.
    QTest::addColumn<QString>("columns"); // added to the seven
    QTest::addColumn<QString>("values");  // of the added columns, in SQL, with %1 the record's number (1–3)
    QTest::newRow("rowid holds text") << "rowid" << "'r' || %1";
    QTest::newRow("rowid holds one value") << "rowid" << "1";
    QTest::newRow("rowid holds null") << "rowid" << "null";
    QTest::newRow("rowid holds other records' numbers") << "rowid" << "4 - %1";
    QTest::newRow("ROWID and _rowid_ taken") << "ROWID, _rowid_" << "4 - %1, 4 - %1";
    QTest::newRow("all three taken") << "rowid, _rowid_, oid" << "4 - %1, 4 - %1, 4 - %1";
}

void TestOutcomesCli::outcomesFollowTheRealRowid()
{
    QFETCH(QString, columns);
    QFETCH(QString, values);
    QStringList statements{QString(schema::createInfo).replace(" varint(50))", " varint(50), " + columns + ")")};
    for (int n = 1; n <= kRows.size(); ++n) {
        QStringList row;
        for (const QVariant &value : kRows.at(n - 1))
            row << "'" + value.toString() + "'";
        statements << QStringLiteral("insert into info values(%1, %2)").arg(row.join(", "), values.arg(n));
    }
    execute(statements);
    const QByteArray listed = records({"list"}).out;

    if (columns.count(',') == 2) { // no name is left for the row id: refused, the book unchanged
        const QByteArray before = fileBytes(kDatabase);
        const ProgramRun run = records({"outcome", "1", "--result", "凶"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("table info has columns of its own named rowid, _rowid_ and oid"),
                 qPrintable(run.err));
        QCOMPARE(fileBytes(kDatabase), before);
        return;
    }
    for (const QStringList &args : {QStringList{"outcome", "1", "--result", "凶"},
                                    QStringList{"outcome", "3", "--result", "吉", "--note", "应"}}) {
        const ProgramRun run = records(args);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    }
    QCOMPARE(records({"list"}).out, listed); // info is untouched
    const QStringList linked = {"蒙一 凶", "蒙二 ", "泰一 吉"};
    QCOMPARE(resultsExported(), linked);
    // Given again, the outcome replaces the one of the same record.
    ProgramRun run = records({"outcome", "3", "--result", "吉"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(resultsExported(), linked);

    // Counted on the right castings: 蒙 (用克体) 凶 and 泰 (体生用) 吉.
    run = records({"stats", "--json"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QJsonObject stats = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(stats.value("outcomes").toInt(), 2);
    QJsonArray yong = stats.value("tables").toArray().first().toObject().value("rows").toArray();
    QCOMPARE(yong.at(4).toObject().value("key").toString(), QStringLiteral("用克体"));
    QCOMPARE(yong.at(4).toObject().value("bad").toObject().value("count").toInt(), 1);
    QCOMPARE(yong.at(3).toObject().value("key").toString(), QStringLiteral("体生用"));
    QCOMPARE(yong.at(3).toObject().value("good").toObject().value("count").toInt(), 1);

    // An export imported again into the same book: each copy keeps its record's outcome.
    run = records({"export", "--format", "json"});
    QCOMPARE(run.exitCode, 0);
    QFile file(QStringLiteral("book.json"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(run.out) == run.out.size());
    file.close();
    run = records({"import", "book.json"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(resultsExported(), linked + linked);
    run = records({"stats", "--json"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    stats = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(stats.value("outcomes").toInt(), 4);
    yong = stats.value("tables").toArray().first().toObject().value("rows").toArray();
    QCOMPARE(yong.at(4).toObject().value("bad").toObject().value("count").toInt(), 2);
    QCOMPARE(yong.at(3).toObject().value("good").toObject().value("count").toInt(), 2);
}

void TestOutcomesCli::wrongCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("said");
    QTest::newRow("no result") << QStringList{"outcome", "1"} << "outcome needs --result";
    QTest::newRow("result not one of three") << QStringList{"outcome", "1", "--result", "大吉"} << "--result takes";
    QTest::newRow("rowid not a number") << QStringList{"outcome", "x", "--result", "吉"} << "whole number";
    QTest::newRow("date not a day") << QStringList{"outcome", "1", "--result", "吉", "--date", "2019-02-30"}
                                    << "--date takes";
    QTest::newRow("result for another command") << QStringList{"list", "--result", "吉"} << "--result belongs to outcome";
    QTest::newRow("json for another command") << QStringList{"list", "--json"} << "--json belongs to stats";
    // In the language asked for.
    QTest::newRow("rowid not a number, simplified") << QStringList{"--lang", "zh-Hans", "outcome", "x", "--result", "吉"}
                                                    << "outcome 取记录的 rowid，一个整数；此处为 \"x\"（见 --help）";
    QTest::newRow("result not one of three, traditional")
        << QStringList{"--lang", "zh-Hant", "outcome", "1", "--result", "大吉"} << "--result 取吉、平或凶（見 --help）";
    QTest::newRow("date not a day, simplified")
        << QStringList{"--lang", "zh-Hans", "outcome", "1", "--result", "吉", "--date", "2019-02-30"}
        << "--date 取 YYYY-MM-DD 形式的日期；此处为 \"2019-02-30\"";
}

void TestOutcomesCli::wrongCommandLines()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, said);
    seed(kRows);
    const QByteArray before = fileBytes(kDatabase);
    const ProgramRun run = records(arguments);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    QCOMPARE(fileBytes(kDatabase), before);
}

void TestOutcomesCli::missingRecordOrBook()
{
    ProgramRun run = records({"outcome", "1", "--result", "吉"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("no such database"), qPrintable(run.err));
    QVERIFY(!QFile::exists(kDatabase));
    seed(kRows);
    run = records({"outcome", "9", "--result", "吉"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("record 9: the record is no longer in the database"), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestOutcomesCli)
#include "tst_outcomescli.moc"
