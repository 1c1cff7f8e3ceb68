// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-records outcome and stats end to end on real books: outcomes given and counted, wrong command
// lines refused with status 2, a missing record or book with status 1.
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

} // namespace

class TestOutcomesCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void outcomesGivenAndCounted();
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
