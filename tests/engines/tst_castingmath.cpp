// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Casting arithmetic: each method's raw numbers, the reduction, the branch and stem-branch helpers.
#include "calendar/names.h"
#include "casting/castingmath.h"
#include "casting/strokes.h"

#include <QtTest>

using namespace casting;

// Checks casting arithmetic and calendar helpers with table-driven Qt tests. Each _data slot fills
// a table, and Qt Test then runs the slot of the same name once per row. In methods() a row
// carries the RawNumbers that one casting method produced; reduce() turns them into remainders and
// a record, and traced() prints all nine numbers as one string to compare. RawNumbers travels
// between the two slots inside a QVariant, so it has to be registered as a metatype here. The
// calendar tests check numbers and names of the 60-step cycle.
Q_DECLARE_METATYPE(casting::RawNumbers)

namespace {

// A reduction as "raw numbers | remainders | record", upper, lower and moving in each part.
QString traced(const Reduction &r)
{
    // Each arg() call fills the lowest-numbered place marker left, so the order of the calls fixes
    // the order of the output. Raw 12, 0, 12 prints as "12 0 12 | 4 0 0 | 4 8 6": upper and lower
    // are taken mod 8 and a remainder of 0 is recorded as 8; moving is taken mod 6 and 0 is
    // recorded as 6.
    return QString("%1 %2 %3 | %4 %5 %6 | %7 %8 %9")
        .arg(r.raw.upper).arg(r.raw.lower).arg(r.raw.moving)
        .arg(r.remUpper).arg(r.remLower).arg(r.remMoving)
        .arg(r.upper).arg(r.lower).arg(r.moving);
}

} // namespace

// Slots are paired by name alone: renaming a test without its _data twin leaves QFETCH without its
// columns.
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
    void yearSexagenary_data();
    void yearSexagenary();
};

void TestCastingMath::methods_data()
{
    QTest::addColumn<RawNumbers>("raw");
    QTest::addColumn<QString>("expected"); // traced(): raw numbers | remainders | record

    // Two parts supply both halves, so the hour 7 goes unused. The moving number is their sum, 3 +
    // 5 = 8, which leaves 2 mod 6.
    QTest::newRow("numbers 3.5") << fromNumbers("3.5", 7) << "3 5 8 | 3 5 2 | 3 5 2";
    QTest::newRow("numbers 12. (empty last part)") << fromNumbers("12.", 7) << "12 0 12 | 4 0 0 | 4 8 6";
    QTest::newRow("numbers 1.2.3 (odd count: extra part below)") << fromNumbers("1.2.3", 7) << "1 5 6 | 1 5 0 | 1 5 6";
    // With a single part the hour becomes the lower number: 20 + 7 = 27, reduced to 20 mod 8 = 4,
    // 7, and 27 mod 6 = 3.
    QTest::newRow("one number with the hour") << fromNumbers("20", 7) << "20 7 27 | 4 7 3 | 4 7 3";
    QTest::newRow("numbers .. (all parts empty)") << fromNumbers("..", 7) << "0 0 0 | 0 0 0 | 8 8 6";
    QTest::newRow("numbers with text parts") << fromNumbers("a.9", 7) << "0 9 9 | 0 1 3 | 8 1 3";
    QTest::newRow("时分1 at 00:00") << fromHourMinute(0, 0) << "0 0 0 | 0 0 0 | 8 8 6";
    QTest::newRow("时分1 at 12:34") << fromHourMinute(12, 34) << "12 34 46 | 4 2 4 | 4 2 4";
    // This method adds up digits: 2 + 3 = 5 above, 5 + 9 = 14 below, and the sum 19 leaves 1 mod
    // 6.
    QTest::newRow("时分2 at 23:59") << fromHourMinuteDigits(23, 59) << "5 14 19 | 5 6 1 | 5 6 1";
    // The first three arguments add up to 16 above; adding the fourth gives 23 below, and the same
    // 23 is the moving number.
    QTest::newRow("四柱起卦, 己亥 year (branch 12)") << fromFourPillars(12, 3, 1, 7) << "16 23 23 | 0 7 5 | 8 7 5";
    QTest::newRow("one character with the hour") << fromCharacters("马", 12) << "3 12 15 | 3 4 3 | 3 4 3";
    // 梅 has 11 strokes, 花 7; the full stop is not in the table and counts 27.
    QTest::newRow("梅.花: the full stop joins the lower half") << fromCharacters("梅.花", 7) << "11 34 45 | 3 2 3 | 3 2 3";
    QTest::newRow("四 characters split evenly") << fromCharacters("一二三四", 7) << "3 7 10 | 3 7 4 | 3 7 4";
    // Text that the number field would refuse still reduces into range, signs included.
    QTest::newRow("refused text -5") << fromNumbers("-5", 12) << "-5 12 7 | 3 4 1 | 3 4 1";
    // Remainders must not be negative, as a plain % would give here: -5 is -8 + 3 and -8 is -12 +
    // 4, hence 3 and 4.
    QTest::newRow("refused text -5.-3") << fromNumbers("-5.-3", 12) << "-5 -3 -8 | 3 5 4 | 3 5 4";
    QTest::newRow("refused text +7.0") << fromNumbers("+7.0", 12) << "7 0 7 | 7 0 1 | 7 8 1";
    QTest::newRow("refused text -2147483648.-2147483648")
        << fromNumbers("-2147483648.-2147483648", 12) << "-2147483648 -2147483648 -4294967296 | 0 0 2 | 8 8 2";
    QTest::newRow("refused text with spaces") << fromNumbers(" 4 . 9", 12) << "4 9 13 | 4 1 1 | 4 1 1";
}

void TestCastingMath::methods()
{
    QFETCH(RawNumbers, raw);
    QFETCH(QString, expected);
    QCOMPARE(traced(reduce(raw)), expected);
}

void TestCastingMath::largeNumbers_data()
{
    QTest::addColumn<int>("parts");
    QTest::addColumn<QString>("expected"); // traced()
    // 2147483647 = 8 * 268435455 + 7 = 6 * 357913941 + 1; the first ⌊n/2⌋ parts go above.
    QTest::newRow("2 parts") << 2 << "2147483647 2147483647 4294967294 | 7 7 2 | 7 7 2";
    QTest::newRow("3 parts") << 3 << "2147483647 4294967294 6442450941 | 7 6 3 | 7 6 3";
    QTest::newRow("4 parts") << 4 << "4294967294 4294967294 8589934588 | 6 6 4 | 6 6 4";
    // 2500 parts go above and 2501 below. Each part leaves 7 mod 8 and 1 mod 6, so 2500 * 7 =
    // 17500 leaves 4, 2501 * 7 = 17507 leaves 3, and 5001 leaves 3.
    QTest::newRow("5001 parts") << 5001 << "5368709117500 5370856601147 10739565718647 | 4 3 3 | 4 3 3";
}

void TestCastingMath::largeNumbers()
{
    // Every part at the largest value the field accepts: the sums leave 32 bits but reduce exactly.
    QFETCH(int, parts);
    QFETCH(QString, expected);
    const QString text = QStringList(QVector<QString>(parts, "2147483647").toList()).join('.');
    QCOMPARE(traced(reduce(fromNumbers(text, 5))), expected);

    // A part beyond 32 bits does not convert and counts 0.
    QCOMPARE(fromNumbers("2147483648.5", 5).upper, qint64(0));
    // Twenty nines exceed 64 bits as well; the part must still count 0 and not wrap round to
    // another number.
    QCOMPARE(fromNumbers("99999999999999999999", 5).upper, qint64(0));
}

void TestCastingMath::branchNumber_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("branch");
    // All rows fit n % 12 with 0 read as 12: 35 gives 11, 36 gives 12 and 55 gives 7.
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
    QCOMPARE(calendar::branchNumber(n), branch);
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
    // Numbers just outside 1 to 60 give no name and do not wrap round, while branchNumber() does
    // map 0 to 12.
    QTest::newRow("0") << 0 << "";
    QTest::newRow("61") << 61 << "";
}

void TestCastingMath::ganzhiName()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    QCOMPARE(calendar::ganzhiName(n), name);
    // Stem and branch agree with the sexagenary numbering.
    if (n >= 1 && n <= 60) {
        // The range check keeps at(0) and at(1) away from the empty names of rows 0 and 61. For
        // 53, 52 % 10 = 2 is 丙 and 52 % 12 = 4 is 辰.
        QCOMPARE(QString("甲乙丙丁戊己庚辛壬癸").indexOf(name.at(0)), (n - 1) % 10);
        QCOMPARE(QString("子丑寅卯辰巳午未申酉戌亥").indexOf(name.at(1)), (n - 1) % 12);
    }
}

void TestCastingMath::yearSexagenary_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("name");
    // The rows fit (year - 4) % 60 + 1: 1900 gives 1896 % 60 + 1 = 37, which is 庚子, and 1984 gives
    // 1.
    QTest::newRow("1900 庚子") << 1900 << "庚子";
    QTest::newRow("1901 辛丑") << 1901 << "辛丑";
    QTest::newRow("1983 癸亥, the cycle's end before 1984") << 1983 << "癸亥";
    QTest::newRow("1984 甲子") << 1984 << "甲子";
    QTest::newRow("2017 丁酉") << 2017 << "丁酉";
    QTest::newRow("2018 戊戌") << 2018 << "戊戌";
    QTest::newRow("2043 癸亥") << 2043 << "癸亥";
    QTest::newRow("2044 甲子") << 2044 << "甲子";
}

void TestCastingMath::yearSexagenary()
{
    QFETCH(int, year);
    QFETCH(QString, name);
    QCOMPARE(calendar::ganzhiName(calendar::yearSexagenary(year)), name);
}

// The main it defines uses QCoreApplication, so no display is needed. The .moc include below must
// stay because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestCastingMath)
#include "tst_castingmath.moc"
