// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The case book's statistics: intervals and tests against values worked by hand and against SciPy at test
// time, and small books of known outcomes counted by relation, topic and method, with the 应期 checks.
#include "casebook/casebook.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using casebook::By;
using casebook::Interval;
using casebook::TestKind;
using records::castingtable::Result;

Q_DECLARE_METATYPE(QVector<QVector<int>>)

namespace {

// A case with a result, as the store hands it over.
records::Case outcomeCase(qint64 rowid, int upper, int lower, int moving, Result result, const QDate &date = QDate(),
                          const QString &method = QString(), const QString &topic = QString())
{
    records::Case c;
    c.id = rowid;
    c.rowid = c.storedRowid = rowid;
    c.upper = upper;
    c.lower = lower;
    c.moving = moving;
    c.outcome.result = result;
    c.outcome.date = date;
    c.facts.method = method;
    c.facts.topic = topic;
    return c;
}

const casebook::Row &rowKeyed(const casebook::Table &t, const QString &key)
{
    for (const casebook::Row &row : t.rows)
        if (row.key == key)
            return row;
    qFatal("no row %s", qPrintable(key));
}

} // namespace

class TestCasebook : public QObject
{
    Q_OBJECT

private slots:
    void wilsonByHand_data();
    void wilsonByHand();
    void fisherByHand_data();
    void fisherByHand();
    void chiSquareSurvivalAtKnownPoints_data();
    void chiSquareSurvivalAtKnownPoints();
    void largeTablesFallBackToChiSquare();
    void nothingToCompare_data();
    void nothingToCompare();
    void agreesWithScipy();
    void daySexagenaryAtAnchors_data();
    void daySexagenaryAtAnchors();
    void smallBookCounted();
    void timingChecks();
    void totalIsEachCasesOwn_data();
    void totalIsEachCasesOwn();
    void factsRoundTrip();
};

void TestCasebook::wilsonByHand_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // (p + z²/2n ± z √(p(1−p)/n + z²/4n²)) / (1 + z²/n), z = 1.96
    QTest::newRow("3 of 10") << 3 << 10 << 0.107791 << 0.603222;
    QTest::newRow("none of 5") << 0 << 5 << 0.0 << 0.434482;
    QTest::newRow("all of 5") << 5 << 5 << 0.565518 << 1.0;
    QTest::newRow("no trials") << 0 << 0 << 0.0 << 1.0;
}

void TestCasebook::wilsonByHand()
{
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(double, low);
    QFETCH(double, high);
    const Interval i = casebook::wilson(k, n);
    QVERIFY2(std::fabs(i.low - low) < 1e-6, qPrintable(QString::number(i.low, 'g', 10)));
    QVERIFY2(std::fabs(i.high - high) < 1e-6, qPrintable(QString::number(i.high, 'g', 10)));
    QCOMPARE(i.share, n ? double(k) / n : 0.0);
}

void TestCasebook::fisherByHand_data()
{
    QTest::addColumn<QVector<QVector<int>>>("table");
    QTest::addColumn<double>("p");
    // Margins 4, 4 / 4, 4: the tables' probabilities are 1, 16, 36, 16, 1 in 70; the observed one is 16.
    QTest::newRow("2 x 2") << QVector<QVector<int>>{{3, 1}, {1, 3}} << 34.0 / 70;
    // Rows of 2, columns of 3: the six orders of (2, 1, 0) weigh 2 in 20 each, (1, 1, 1) weighs 8.
    QTest::newRow("3 x 2") << QVector<QVector<int>>{{2, 0}, {0, 2}, {1, 1}} << 12.0 / 20;
    // The observed table is the only one with its margins.
    QTest::newRow("forced") << QVector<QVector<int>>{{4, 0}, {0, 0}} << 1.0;
}

void TestCasebook::fisherByHand()
{
    QFETCH(QVector<QVector<int>>, table);
    QFETCH(double, p);
    const casebook::TestResult t = casebook::independence(table);
    if (p == 1.0 && t.kind == TestKind::None)
        return; // a table that reduces to one row tests nothing
    QCOMPARE(t.kind, TestKind::FisherExact);
    QVERIFY2(std::fabs(t.p - p) < 1e-12, qPrintable(QString::number(t.p, 'g', 17)));
}

void TestCasebook::chiSquareSurvivalAtKnownPoints_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<double>("p");
    // The 95 % points of the chi-square distribution, and Q(1, x/2) = e^(−x/2) for two degrees.
    QTest::newRow("1 df") << 3.841458820694124 << 1 << 0.05;
    QTest::newRow("2 df") << 5.991464547107979 << 2 << 0.05;
    QTest::newRow("4 df") << 9.487729036781154 << 4 << 0.05;
    QTest::newRow("8 df") << 15.50731305586545 << 8 << 0.05;
    QTest::newRow("2 df far out") << 60.0 << 2 << std::exp(-30.0);
    QTest::newRow("zero") << 0.0 << 3 << 1.0;
}

void TestCasebook::chiSquareSurvivalAtKnownPoints()
{
    QFETCH(double, x);
    QFETCH(int, degrees);
    QFETCH(double, p);
    const double got = casebook::chiSquareSurvival(x, degrees);
    QVERIFY2(std::fabs(got - p) <= 1e-10 * std::max(1.0, p) || std::fabs(got / p - 1) < 1e-9,
             qPrintable(QString::number(got, 'g', 17)));
}

void TestCasebook::largeTablesFallBackToChiSquare()
{
    // 5 × 3 with a thousand outcomes: far too many tables to enumerate within the budget.
    const QVector<QVector<int>> table{{80, 60, 60}, {70, 70, 60}, {60, 60, 80}, {90, 50, 60}, {50, 70, 80}};
    const casebook::TestResult t = casebook::independence(table, 100000);
    QCOMPARE(t.kind, TestKind::ChiSquare);
    QCOMPARE(t.degrees, 8);
    QVERIFY(t.smallestExpected >= 5);
    casebook::Table shown;
    shown.counted = 1000;
    shown.test = t;
    QVERIFY2(casebook::testWords(shown).contains(QStringLiteral("卡方检验，自由度 8")),
             qPrintable(casebook::testWords(shown)));
}

void TestCasebook::nothingToCompare_data()
{
    QTest::addColumn<QVector<QVector<int>>>("table");
    QTest::newRow("empty") << QVector<QVector<int>>{{0, 0, 0}, {0, 0, 0}};
    QTest::newRow("one relation") << QVector<QVector<int>>{{3, 1, 2}, {0, 0, 0}};
    QTest::newRow("one kind of outcome") << QVector<QVector<int>>{{3, 0, 0}, {2, 0, 0}};
}

void TestCasebook::nothingToCompare()
{
    QFETCH(QVector<QVector<int>>, table);
    casebook::Table t;
    t.test = casebook::independence(table);
    QCOMPARE(t.test.kind, TestKind::None);
    QVERIFY(casebook::testWords(t).contains(QStringLiteral("尚无可比较者")));
}

void TestCasebook::agreesWithScipy()
{
    const QString python = QStringLiteral(ZORVIN_SCIPY_PYTHON);
    if (python.isEmpty())
        QSKIP("SciPy is not at hand for this build (Debian python3-scipy, on a native build)");
    const QVector<QVector<QVector<int>>> tables = {
        {{3, 1}, {1, 3}},
        {{7, 2}, {1, 9}},
        {{2, 0}, {0, 2}, {1, 1}},
        {{5, 2, 1}, {1, 3, 4}},
        {{4, 1, 2}, {2, 2, 2}, {0, 3, 4}, {1, 0, 5}},
        {{3, 2, 1}, {1, 1, 4}, {2, 3, 0}, {0, 2, 2}, {1, 1, 1}},
        {{40, 25, 35}, {30, 40, 30}, {20, 30, 50}},
    };
    const QVector<QPair<int, int>> shares = {{0, 7}, {1, 7}, {3, 10}, {23, 23}, {12, 40}, {500, 1000}};
    QJsonArray request;
    for (const auto &table : tables) {
        QJsonArray rows;
        for (const auto &row : table) {
            QJsonArray cells;
            for (const int v : row)
                cells << v;
            rows << cells;
        }
        // The last table is too large to enumerate in Python: chi-square only.
        request << QJsonObject{{QStringLiteral("table"), rows}, {QStringLiteral("exact"), &table != &tables.last()}};
    }
    for (const auto &share : shares)
        request << QJsonObject{{QStringLiteral("k"), share.first}, {QStringLiteral("n"), share.second}};
    QProcess scipy;
    scipy.start(python, {QStringLiteral(ZORVIN_SCIPY_SCRIPT)});
    QVERIFY(scipy.waitForStarted());
    scipy.write(QJsonDocument(request).toJson());
    scipy.closeWriteChannel();
    QVERIFY(scipy.waitForFinished(-1));
    QVERIFY2(scipy.exitCode() == 0, scipy.readAllStandardError().constData());
    const QJsonArray answers = QJsonDocument::fromJson(scipy.readAllStandardOutput()).array();
    QCOMPARE(answers.size(), tables.size() + shares.size());
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); };
    for (int k = 0; k < tables.size(); ++k) {
        const QJsonObject a = answers.at(k).toObject();
        double p = 0, observed = 0;
        if (k + 1 < tables.size()) {
            QVERIFY(casebook::fisherExact(tables.at(k), 100000000, &p, &observed));
            QVERIFY2(near(p, a.value(QStringLiteral("fisher")).toDouble()),
                 qPrintable(QStringLiteral("table %1: Fisher %2, SciPy %3").arg(k).arg(p, 0, 'g', 17)
                                .arg(a.value(QStringLiteral("fisher")).toDouble(), 0, 'g', 17)));
        }
        int degrees = 0;
        double smallest = 0;
        const double x2 = casebook::chiSquare(tables.at(k), &degrees, &smallest);
        QCOMPARE(degrees, a.value(QStringLiteral("dof")).toInt());
        QVERIFY2(near(x2, a.value(QStringLiteral("chi2")).toDouble()), qPrintable(QString::number(k)));
        QVERIFY2(near(casebook::chiSquareSurvival(x2, degrees), a.value(QStringLiteral("chi2_p")).toDouble()),
                 qPrintable(QStringLiteral("table %1: chi-square p %2, SciPy %3")
                                .arg(k)
                                .arg(casebook::chiSquareSurvival(x2, degrees), 0, 'g', 17)
                                .arg(a.value(QStringLiteral("chi2_p")).toDouble(), 0, 'g', 17)));
    }
    for (int k = 0; k < shares.size(); ++k) {
        const QJsonObject a = answers.at(tables.size() + k).toObject();
        const Interval i = casebook::wilson(shares.at(k).first, shares.at(k).second);
        QVERIFY2(near(i.low, a.value(QStringLiteral("low")).toDouble()) && near(i.high, a.value(QStringLiteral("high")).toDouble()),
                 qPrintable(QStringLiteral("%1 of %2").arg(shares.at(k).first).arg(shares.at(k).second)));
    }
}

void TestCasebook::daySexagenaryAtAnchors_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("sexagenary");
    QTest::newRow("2000-01-01 戊午") << QDate(2000, 1, 1) << 55;
    QTest::newRow("1949-10-01 甲子") << QDate(1949, 10, 1) << 1;
    QTest::newRow("1949-09-30 癸亥") << QDate(1949, 9, 30) << 60;
    QTest::newRow("sixty days on") << QDate(1949, 11, 30) << 1;
    QTest::newRow("invalid") << QDate() << 0;
}

void TestCasebook::daySexagenaryAtAnchors()
{
    QFETCH(QDate, date);
    QFETCH(int, sexagenary);
    QCOMPARE(casebook::daySexagenary(date), sexagenary);
}

void TestCasebook::smallBookCounted()
{
    // 山水蒙 line 4: 用 艮 overcomes 体 坎 (用克体); its nuclear 地雷复 has 坤 over 震: 坤 overcomes 坎
    // (互克体), 震 is generated by 坎 (体生互); the changed 火水未济 has 离 on 用's side: 体克变.
    // 地天泰 line 1: 用 is 乾 (金), 体 坤 (土), which generates it: 体生用.
    QVector<records::Case> cases = {
        outcomeCase(1, 7, 6, 4, Result::Bad, QDate(), QStringLiteral("numbers"), QStringLiteral("求财")),
        outcomeCase(2, 7, 6, 4, Result::Bad, QDate(), QStringLiteral("numbers"), QStringLiteral("求财")),
        outcomeCase(3, 7, 6, 4, Result::Good, QDate(), QStringLiteral("count")),
        outcomeCase(4, 8, 1, 1, Result::Even),
        outcomeCase(5, 8, 1, 1, Result::Good),
        outcomeCase(6, 8, 1, 1, Result::Unknown), // no result yet: not counted
    };
    records::Case lost = outcomeCase(7, 8, 1, 1, Result::Bad);
    lost.rowid = -1; // its record is gone: not counted
    cases << lost;
    const casebook::Statistics s = casebook::compute(cases, records::LinkCount());
    QCOMPARE(s.outcomes, 5);
    const casebook::Table &yong = s.tables.at(int(By::Yong));
    QCOMPARE(yong.counted, 5);
    const casebook::Row &overcomes = rowKeyed(yong, QStringLiteral("用克体"));
    QCOMPARE(overcomes.total, 3);
    QCOMPARE(overcomes.counts[0], 1);
    QCOMPARE(overcomes.counts[2], 2);
    QVERIFY(std::fabs(overcomes.shares[2].share - 2.0 / 3) < 1e-12);
    const casebook::Row &tiGenerates = rowKeyed(yong, QStringLiteral("体生用"));
    QCOMPARE(tiGenerates.total, 2);
    QCOMPARE(tiGenerates.counts[1], 1);
    QCOMPARE(rowKeyed(yong, QStringLiteral("用生体")).total, 0);
    // 用克体 1 吉 0 平 2 凶, 体生用 1 吉 1 平 0 凶: with five outcomes nothing can be told from chance.
    QCOMPARE(yong.test.kind, TestKind::FisherExact);
    QVERIFY(yong.test.p > 0.05);
    QVERIFY(yong.words.startsWith(QStringLiteral("共 5 个结果：看不出结果随用与体的关系而不同")));
    // 泰's nuclear 雷泽归妹: 震 overcomes 坤 (互克体), 坤 generates 兑 (体生互), as for 蒙.
    QCOMPARE(rowKeyed(s.tables.at(int(By::NuclearUpper)), QStringLiteral("互克体")).total, 5);
    QCOMPARE(rowKeyed(s.tables.at(int(By::NuclearLower)), QStringLiteral("体生互")).total, 5);
    QCOMPARE(rowKeyed(s.tables.at(int(By::Changed)), QStringLiteral("变克体")).total, 2); // 泰 → 升: 巽
    QCOMPARE(rowKeyed(s.tables.at(int(By::Changed)), QStringLiteral("体克变")).total, 3);
    const casebook::Table &topic = s.tables.at(int(By::Topic));
    QCOMPARE(topic.counted, 2);
    QCOMPARE(topic.notCounted, 3);
    QCOMPARE(rowKeyed(topic, QStringLiteral("求财")).counts[2], 2);
    const casebook::Table &method = s.tables.at(int(By::Method));
    QCOMPARE(method.counted, 3);
    QCOMPARE(rowKeyed(method, QStringLiteral("count")).counts[0], 1);
}

void TestCasebook::timingChecks()
{
    // 山水蒙 line 4 names no trigram that generates 体, and 艮 and 坤 (戊己辰戌丑未) as overcoming it.
    // 2000-01-01 is 戊午 (named by its stem), 2000-01-02 己未 (both), 2000-01-03 庚申 (neither).
    QVector<records::Case> cases = {
        outcomeCase(1, 7, 6, 4, Result::Bad, QDate(2000, 1, 1)),
        outcomeCase(2, 7, 6, 4, Result::Bad, QDate(2000, 1, 2)),
        outcomeCase(3, 7, 6, 4, Result::Bad, QDate(2000, 1, 3)),
        outcomeCase(4, 7, 6, 4, Result::Good, QDate(2000, 1, 3)), // no 生体 trigram: nothing to check
    };
    // A casting from an object and a direction (后天, so it has a total) whose raw sums were kept as
    // [5, 7, 12]: the total 12, doubled for one sitting, is 24 days.
    records::Case counted = outcomeCase(5, 5, 7, 6, Result::Good, QDate(2019, 4, 10), QStringLiteral("object"));
    counted.facts.moment = QStringLiteral("2019-03-17 12:00:00");
    counted.facts.inputs = QStringLiteral("{\"object\":5,\"direction\":7,\"raw\":[5,7,12],\"hour_number\":7}");
    counted.facts.posture = QStringLiteral("sitting");
    cases << counted;
    const casebook::Statistics s = casebook::compute(cases, records::LinkCount());
    QCOMPARE(s.adverse.dated, 3);
    QCOMPARE(s.adverse.onNamedDay, 2);
    // 戊 and 己 name 12 of the sixty days, 辰戌丑未 20, both together 4: 28 in 60.
    QVERIFY2(std::fabs(s.adverse.chance - 28.0 / 60) < 1e-12, qPrintable(QString::number(s.adverse.chance)));
    QCOMPARE(s.total.cases.size(), 1);
    QCOMPARE(s.total.cases.first().elapsed, 24);
    QCOMPARE(s.total.cases.first().expected, 24.0);
    QCOMPARE(s.total.withinOneDay, 1);
}

void TestCasebook::totalIsEachCasesOwn_data()
{
    QTest::addColumn<bool>("countFirst");
    QTest::newRow("count, then pillars") << true;
    QTest::newRow("pillars, then count") << false;
}

void TestCasebook::totalIsEachCasesOwn()
{
    // Two castings of 山水蒙 line 4 on the same moment, both dated 24 days on: one by a count of things
    // (先天: no total), one from the date (年月日时: 全卦之数) whose inputs kept no raw sums, so its
    // total is the record's own, the moving line 4. Sharing a hexagram, they must not share a total,
    // whichever comes first.
    records::Case count = outcomeCase(1, 7, 6, 4, Result::Good, QDate(2019, 4, 10), QStringLiteral("count"));
    count.facts.inputs = QStringLiteral("{\"count\":12,\"raw\":[12,7,19],\"hour_number\":7}");
    records::Case pillars = outcomeCase(2, 7, 6, 4, Result::Good, QDate(2019, 4, 10), QStringLiteral("pillars"));
    pillars.facts.inputs = QStringLiteral("{\"year\":\"2019\"}");
    for (records::Case *c : {&count, &pillars})
        c->facts.moment = QStringLiteral("2019-03-17 12:00:00");
    QFETCH(bool, countFirst);
    const QVector<records::Case> cases =
        countFirst ? QVector<records::Case>{count, pillars} : QVector<records::Case>{pillars, count};
    const casebook::Statistics s = casebook::compute(cases, records::LinkCount());
    QCOMPARE(s.total.cases.size(), 1);
    QCOMPARE(s.total.cases.first().rowid, 2);
    QCOMPARE(s.total.cases.first().elapsed, 24);
    QCOMPARE(s.total.cases.first().expected, 4.0);
    QCOMPARE(s.total.withinOneDay, 0);
}

void TestCasebook::factsRoundTrip()
{
    casting::Input in;
    in.method = casting::Method::Object;
    in.object = 5;
    in.direction = 7;
    in.hourBranch = 7;
    casting::Casting c;
    c.input = in;
    c.reduction.raw = {5, 7, 12};
    c.upper = 5 % 8;
    c.hasMoment = true;
    c.moment = {2019, 3, 17, 12, 0, 0};
    reading::Options options;
    options.topic = reading::Topic::Wealth;
    options.posture = reading::Posture::Walking;
    options.qianKunNuclearFromChanged = true;
    const casebook::CastingFacts f = casebook::factsOf(c, options);
    QCOMPARE(f.method, QStringLiteral("object"));
    QCOMPARE(f.moment, QStringLiteral("2019-03-17 12:00:00"));
    QCOMPARE(f.topic, QStringLiteral("求财"));
    QCOMPARE(f.posture, QStringLiteral("walking"));
    QVERIFY(f.inputs.contains(QLatin1String("\"object\":5,\"direction\":7")));
    QVERIFY(f.inputs.contains(QLatin1String("\"raw\":[5,7,12]")));

    records::Case stored = outcomeCase(1, 5, 7, 6, Result::Good);
    stored.facts = f;
    casting::Casting back;
    reading::Options backOptions;
    casebook::castingOf(stored, &back, &backOptions);
    QCOMPARE(back.input.method, casting::Method::Object);
    QCOMPARE(back.reduction.raw.moving, 12);
    QVERIFY(back.hasMoment);
    QCOMPARE(back.moment.day, 17);
    QCOMPARE(backOptions.topic, reading::Topic::Wealth);
    QCOMPARE(backOptions.posture, reading::Posture::Walking);
    QVERIFY(backOptions.qianKunNuclearFromChanged);
}

QTEST_GUILESS_MAIN(TestCasebook)
#include "tst_casebook.moc"
