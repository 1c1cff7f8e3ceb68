// Casting arithmetic: each method's raw numbers, the reduction, the branch and stem-branch helpers.
#include "castingmath.h"
#include "strokes.h"

#include <QtTest>

using namespace casting;

Q_DECLARE_METATYPE(casting::RawNumbers)

class TestCastingMath : public QObject
{
    Q_OBJECT

private slots:
    void methods_data();
    void methods();
    void largeNumbers_data();
    void largeNumbers();
    void branchNumber_data();
    void branchNumber();
    void ganzhiName_data();
    void ganzhiName();
    void reductionAlwaysInRange();
};

void TestCastingMath::methods_data()
{
    QTest::addColumn<RawNumbers>("raw");
    QTest::addColumn<QString>("expected"); // raw numbers | remainders | record

    QTest::newRow("numbers 3.5") << fromNumbers("3.5", 7) << "3 5 8 | 3 5 2 | 3 5 2";
    QTest::newRow("numbers 12. (empty last part)") << fromNumbers("12.", 7) << "12 0 12 | 4 0 0 | 4 8 6";
    QTest::newRow("numbers 1.2.3 (odd count: extra part below)") << fromNumbers("1.2.3", 7) << "1 5 6 | 1 5 0 | 1 5 6";
    QTest::newRow("one number with the hour") << fromNumbers("20", 7) << "20 7 27 | 4 7 3 | 4 7 3";
    QTest::newRow("numbers .. (all parts empty)") << fromNumbers("..", 7) << "0 0 0 | 0 0 0 | 8 8 6";
    QTest::newRow("numbers with text parts") << fromNumbers("a.9", 7) << "0 9 9 | 0 1 3 | 8 1 3";
    QTest::newRow("时分1 at 00:00") << fromHourMinute(0, 0) << "0 0 0 | 0 0 0 | 8 8 6";
    QTest::newRow("时分1 at 12:34") << fromHourMinute(12, 34) << "12 34 46 | 4 2 4 | 4 2 4";
    QTest::newRow("时分2 at 23:59") << fromHourMinuteDigits(23, 59) << "5 14 19 | 5 6 1 | 5 6 1";
    QTest::newRow("四柱起卦, 己亥 year (number 36) gives 12")
        << fromFourPillars(casting::branchNumber(36), 3, 1, 7) << "16 23 23 | 0 7 5 | 8 7 5";
    QTest::newRow("one character with the hour") << fromCharacters("马", 12) << "3 12 15 | 3 4 3 | 3 4 3";
    // 梅 has 11 strokes, 花 7; the full stop is not in the table and counts 27.
    QTest::newRow("梅.花: the full stop joins the lower half") << fromCharacters("梅.花", 7) << "11 34 45 | 3 2 3 | 3 2 3";
    QTest::newRow("四 characters split evenly") << fromCharacters("一二三四", 7) << "3 7 10 | 3 7 4 | 3 7 4";
}

void TestCastingMath::methods()
{
    QFETCH(RawNumbers, raw);
    QFETCH(QString, expected);
    const Reduction r = reduce(raw);
    QCOMPARE(QString("%1 %2 %3 | %4 %5 %6 | %7 %8 %9")
                 .arg(r.raw.shang).arg(r.raw.xia).arg(r.raw.dong)
                 .arg(r.remShang).arg(r.remXia).arg(r.remDong)
                 .arg(r.shang).arg(r.xia).arg(r.dong),
             expected);
}

void TestCastingMath::largeNumbers_data()
{
    QTest::addColumn<int>("parts");
    QTest::newRow("2 parts") << 2;
    QTest::newRow("3 parts") << 3;
    QTest::newRow("4 parts") << 4;
    QTest::newRow("5001 parts") << 5001;
}

void TestCastingMath::largeNumbers()
{
    // Every part at the largest value the field accepts: the sums leave 32 bits but reduce exactly.
    QFETCH(int, parts);
    const QString text = QStringList(QVector<QString>(parts, "2147483647").toList()).join('.');
    const Reduction r = reduce(fromNumbers(text, 5));
    const qint64 upper = qint64(parts / 2) * 2147483647;
    const qint64 lower = qint64(parts - parts / 2) * 2147483647;
    QCOMPARE(r.raw.shang, upper);
    QCOMPARE(r.raw.xia, lower);
    QCOMPARE(r.raw.dong, upper + lower);
    QCOMPARE(r.shang, int(upper % 8 == 0 ? 8 : upper % 8));
    QCOMPARE(r.xia, int(lower % 8 == 0 ? 8 : lower % 8));
    QCOMPARE(r.dong, int((upper + lower) % 6 == 0 ? 6 : (upper + lower) % 6));

    // A part beyond 32 bits does not convert and counts 0.
    QCOMPARE(fromNumbers("2147483648.5", 5).shang, qint64(0));
    QCOMPARE(fromNumbers("99999999999999999999", 5).shang, qint64(0));
}

void TestCastingMath::branchNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("branch");
    QTest::newRow("0 (no pillar) gives 亥") << 0 << 12;
    QTest::newRow("1 甲子") << 1 << 1;
    QTest::newRow("12 乙亥") << 12 << 12;
    QTest::newRow("13 丙子") << 13 << 1;
    QTest::newRow("35 戊戌") << 35 << 11;
    QTest::newRow("36 己亥") << 36 << 12;
    QTest::newRow("55 戊午") << 55 << 7;
    QTest::newRow("60 癸亥") << 60 << 12;
}

void TestCastingMath::branchNumber()
{
    QFETCH(int, n);
    QFETCH(int, branch);
    QCOMPARE(casting::branchNumber(n), branch);
}

void TestCastingMath::ganzhiName_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    QTest::newRow("1") << 1 << "甲子";
    QTest::newRow("2") << 2 << "乙丑";
    QTest::newRow("11") << 11 << "甲戌";
    QTest::newRow("35") << 35 << "戊戌";
    QTest::newRow("53") << 53 << "丙辰";
    QTest::newRow("60") << 60 << "癸亥";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("61") << 61 << "";
}

void TestCastingMath::ganzhiName()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    QCOMPARE(casting::ganzhiName(n), name);
    // Stem and branch agree with the sexagenary numbering.
    if (n >= 1 && n <= 60) {
        QCOMPARE(QString("甲乙丙丁戊己庚辛壬癸").indexOf(name.at(0)), (n - 1) % 10);
        QCOMPARE(QString("子丑寅卯辰巳午未申酉戌亥").indexOf(name.at(1)), (n - 1) % 12);
    }
}

void TestCastingMath::reductionAlwaysInRange()
{
    // Text that the number field would refuse still reduces into range, signs included.
    for (const char *text : {"-5", "-5.-3", "+7.0", "-2147483648.-2147483648", " 4 . 9"}) {
        const Reduction r = reduce(fromNumbers(text, 12));
        QVERIFY2(r.shang >= 1 && r.shang <= 8 && r.xia >= 1 && r.xia <= 8 && r.dong >= 1 && r.dong <= 6, text);
    }
}

QTEST_GUILESS_MAIN(TestCastingMath)
#include "tst_castingmath.moc"
