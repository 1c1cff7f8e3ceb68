// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The lunar-time step through the real form and the real calendar library, the date check, and
// the program's behaviour when the library is missing or lacks its exports.
#include "gui/widget.h"

#include "formtest.h"
#include "program.h"

#include <QComboBox>
#include <QLibrary>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString members(const Widget &w)
{
    return QString("%1 %2 %3 %4 | %5 %6 %7 %8")
        .arg(w.lunarYear).arg(w.lunarMonth).arg(w.lunarDay).arg(w.leapMonth ? "true" : "false")
        .arg(w.yearNum).arg(w.monthNum).arg(w.dayNum).arg(w.hourNum);
}

} // namespace

class TestLunarTime : public QObject
{
    Q_OBJECT

private slots:
    void convertsFormInputs_data();
    void convertsFormInputs();
    void refusedDateKeepsMembers();
    void checkSolarDate_data();
    void checkSolarDate();
    void missingLibrary();
    void libraryWithoutExports();
};

void TestLunarTime::convertsFormInputs_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("lunar");
    QTest::addColumn<QString>("pillars");
    QTest::newRow("2018-04-16 12:00:00") << "2018-4-16" << 12 << "2018 3 1 false" << "35 53 15 55";
    QTest::newRow("2018-04-16 23:00:00, next day's pillars") << "2018-4-16" << 23 << "2018 3 1 false" << "35 53 16 1";
    QTest::newRow("2020-05-23, leap fourth month") << "2020-5-23" << 12 << "2020 4 1 true" << "37 18 3 31";
    QTest::newRow("2018-02-04 05:00:00, before 立春") << "2018-2-4" << 5 << "2017 12 19 false" << "34 50 4 40";
    QTest::newRow("2018-02-04 06:00:00, after 立春") << "2018-2-4" << 6 << "2017 12 19 false" << "35 51 4 40";
}

void TestLunarTime::convertsFormInputs()
{
    QFETCH(QString, date);
    QFETCH(int, hour);
    QFETCH(QString, lunar);
    QFETCH(QString, pillars);
    MessageLog log;
    Widget w;
    const QStringList ymd = date.split('-');
    enterDate(w, ymd[0], ymd[1], ymd[2], hour, 0, 0);
    w.getLunarTime();
    QCOMPARE(members(w), lunar + " | " + pillars);
    QCOMPARE(log.messages, (QStringList{"农历时间: " + lunar, "四柱序号: " + pillars}));
}

void TestLunarTime::refusedDateKeepsMembers()
{
    MessageLog log;
    Widget w;
    enterDate(w, "2018", "4", "", 12, 0, 0);
    w.getLunarTime();
    QCOMPARE(members(w), QString("0 0 0 false | 0 0 0 0"));
    QCOMPARE(log.messages, (QStringList{"农历时间: 0 0 0 false", "四柱序号: 0 0 0 0"}));

    enterDate(w, "2020", "5", "23", 12, 0, 0);
    w.getLunarTime();
    const QString valid = members(w);
    for (const QString &day : {QString(""), QString("30")}) { // empty, and 30 February
        enterDate(w, "2020", day.isEmpty() ? "5" : "2", day, 12, 0, 0);
        w.getLunarTime();
        QCOMPARE(members(w), valid);
    }
}

void TestLunarTime::checkSolarDate_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2020-02-29") << "2020" << "2" << "29" << true;
    QTest::newRow("2000-02-29") << "2000" << "2" << "29" << true;
    QTest::newRow("2019-02-29") << "2019" << "2" << "29" << false;
    QTest::newRow("2019-02-28") << "2019" << "2" << "28" << true;
    QTest::newRow("2047-12-31") << "2047" << "12" << "31" << true;
    QTest::newRow("1902-01-01") << "1902" << "1" << "1" << true;
    QTest::newRow("2048-01-01") << "2048" << "1" << "1" << false;
    QTest::newRow("1901-12-31") << "1901" << "12" << "31" << false;
    QTest::newRow("month 13") << "2018" << "13" << "1" << false;
    QTest::newRow("month 0") << "2018" << "0" << "1" << false;
    QTest::newRow("31 April") << "2018" << "4" << "31" << false;
    QTest::newRow("31 May") << "2018" << "5" << "31" << true;
    QTest::newRow("day 0") << "2018" << "4" << "0" << false;
    QTest::newRow("empty day") << "2018" << "4" << "" << false;
    QTest::newRow("month as text") << "2018" << "四" << "1" << false;
}

void TestLunarTime::checkSolarDate()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(bool, accepted);
    Widget w;
    enterDate(w, year, month, day, 0, 0, 0);
    QCOMPARE(w.checkSolarDate(), accepted);
}

void TestLunarTime::missingLibrary()
{
    QTemporaryDir dir;
    const ProgramRun r = runCopied(QStringLiteral(PROBE_PATH), dir.path(), QString(), {});
    const QStringList out = r.lines();
    QCOMPARE(r.exitCode, 0);
    const int at = out.indexOf("load library failed");
    QVERIFY2(at >= 0, qPrintable(out.join('\n')));
    QCOMPARE(out.value(at + 1), QString("动态链接库Velmor加载失败"));
    QVERIFY(out.value(at + 2).contains("Velmor"));
    // The program lives on: members untouched, the casting warns, character casting still works.
    QVERIFY2(out.contains("members: 0 0 0 false | 0 0 0 0"), qPrintable(out.join('\n')));
    QVERIFY2(out.contains("numbers: 加载失败! 0 0 0"), qPrintable(out.join('\n')));
    QVERIFY2(out.contains("characters: 3 4 3"), qPrintable(out.join('\n')));
    QVERIFY2(out.last() == "probe done", qPrintable(out.join('\n')));
}

void TestLunarTime::libraryWithoutExports()
{
    QTemporaryDir dir;
    const ProgramRun r = runCopied(QStringLiteral(PROBE_PATH), dir.path(), QStringLiteral(STANDIN_PATH), {});
    const QStringList out = r.lines();
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(!out.contains("load library failed"), qPrintable(out.join('\n')));
    QVERIFY2(out.contains("members: 0 0 0 false | 0 0 0 0"), qPrintable(out.join('\n')));
    QVERIFY2(out.last() == "probe done", qPrintable(out.join('\n')));
}

QTEST_MAIN(TestLunarTime)
#include "tst_lunartime.moc"
