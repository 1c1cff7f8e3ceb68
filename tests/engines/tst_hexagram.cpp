// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Trigram patterns, the 64 names and the derived hexagrams.
#include "casting/hexagram.h"

#include <QSet>
#include <QtTest>

using hexagram::Lines;

namespace {

// Lines from a bottom-first string such as "000111" (line 1 first).
Lines lines(const char *bottomFirst)
{
    // Six characters are read with no length check, so a shorter string must not be passed. A
    // character other than '1' counts as an open line. "000111" sets l[3] to l[5], which is 乾
    // above 坤.
    Lines l{};
    for (int k = 0; k < 6; ++k)
        l[k] = bottomFirst[k] == '1';
    return l;
}

} // namespace

class TestHexagram : public QObject
{
    Q_OBJECT

private slots:
    void trigramPatterns_data();
    void trigramPatterns();
    void trigramOutOfRangeWritesNothing();
    void allPairs();
    void workedExample();
    void movingLineAtBothEnds_data();
    void movingLineAtBothEnds();
    void selfReversed();
    void doubledHexagrams_data();
    void doubledHexagrams();
    void namedFromLines_data();
    void namedFromLines();
};

void TestHexagram::trigramPatterns_data()
{
    // This string runs from the top line down, the other way round from lines(): "011" for 兑 means
    // an open top line over two solid ones.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("topFirst");
    QTest::newRow("1 乾") << 1 << "111";
    QTest::newRow("2 兑") << 2 << "011";
    QTest::newRow("3 离") << 3 << "101";
    QTest::newRow("4 震") << 4 << "001";
    QTest::newRow("5 巽") << 5 << "110";
    QTest::newRow("6 坎") << 6 << "010";
    QTest::newRow("7 艮") << 7 << "100";
    QTest::newRow("8 坤") << 8 << "000";
}

void TestHexagram::trigramPatterns()
{
    QFETCH(int, n);
    QFETCH(QString, topFirst);
    bool top = false, middle = false, bottom = false;
    QVERIFY(hexagram::trigramLines(n, top, middle, bottom));
    QCOMPARE(QString("%1%2%3").arg(int(top)).arg(int(middle)).arg(int(bottom)), topFirst);
    // Going back from the pattern to the number catches a table that is read differently in the
    // two directions.
    QCOMPARE(hexagram::trigramNumber(top, middle, bottom), n);
}

void TestHexagram::trigramOutOfRangeWritesNothing()
{
    for (int n : {0, -1, 9, 1000}) {
        // The start values are mixed on purpose: a function that cleared or set all three before
        // refusing would be caught by the check below.
        bool top = true, middle = false, bottom = true;
        QVERIFY(!hexagram::trigramLines(n, top, middle, bottom));
        QVERIFY(top && !middle && bottom);
    }
}

void TestHexagram::allPairs()
{
    QSet<QString> names;
    for (int upper = 1; upper <= 8; ++upper) {
        for (int lower = 1; lower <= 8; ++lower) {
            const QString name = hexagram::name(upper, lower);
            QVERIFY(!name.isEmpty());
            names.insert(name);
            const Lines p = hexagram::primaryLines(upper, lower);
            // The name looked up by lines has to agree with the one looked up by trigram numbers,
            // for each of the 64 pairs.
            QCOMPARE(hexagram::name(p), name);
            // Upper and lower trigrams sit in lines 6–4 and 3–1.
            QCOMPARE(hexagram::trigramNumber(p[5], p[4], p[3]), upper);
            QCOMPARE(hexagram::trigramNumber(p[2], p[1], p[0]), lower);
            // Opposite and reverse are involutions.
            QCOMPARE(hexagram::opposite(hexagram::opposite(p)), p);
            QCOMPARE(hexagram::reversed(hexagram::reversed(p)), p);
            // The changed hexagram differs in exactly the moving line.
            for (int dong = 1; dong <= 6; ++dong) {
                // dong counts lines from 1 and the array from 0, so dong 6 may flip c[5] and
                // nothing else.
                const Lines c = hexagram::changed(p, dong);
                for (int k = 0; k < 6; ++k)
                    QCOMPARE(c[k] != p[k], k == dong - 1);
            }
        }
    }
    QCOMPARE(names.size(), 64);
}

void TestHexagram::workedExample()
{
    const hexagram::Derived d = hexagram::derive(1, 8, 1);
    QCOMPARE(d.primary, lines("000111"));
    QCOMPARE(d.nuclear, lines("001011"));
    QCOMPARE(d.changed, lines("100111"));
    QCOMPARE(d.opposite, lines("111000"));
    QCOMPARE(d.reversed, lines("111000"));
    QCOMPARE(hexagram::name(d.primary), QString("天地否"));
    QCOMPARE(hexagram::name(d.nuclear), QString("风山渐"));
    QCOMPARE(hexagram::name(d.changed), QString("天雷无妄"));
    QCOMPARE(hexagram::name(d.opposite), QString("地天泰"));
    QCOMPARE(hexagram::name(d.reversed), QString("地天泰"));
}

void TestHexagram::movingLineAtBothEnds_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QString>("changedName");
    QTest::newRow("乾为天, line 6") << 1 << 1 << 6 << "泽天夬";
    QTest::newRow("乾为天, line 1") << 1 << 1 << 1 << "天风姤";
    QTest::newRow("坤为地, line 1") << 8 << 8 << 1 << "地雷复";
    QTest::newRow("坤为地, line 6") << 8 << 8 << 6 << "山地剥";
}

void TestHexagram::movingLineAtBothEnds()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QString, changedName);
    QCOMPARE(hexagram::name(hexagram::derive(shang, xia, dong).changed), changedName);
}

void TestHexagram::selfReversed()
{
    const QSet<QString> expected = {"乾为天", "坤为地", "坎为水", "离为火",
                                    "山雷颐", "泽风大过", "风泽中孚", "雷山小过"};
    QSet<QString> found;
    for (int upper = 1; upper <= 8; ++upper)
        for (int lower = 1; lower <= 8; ++lower) {
            const Lines p = hexagram::primaryLines(upper, lower);
            if (hexagram::reversed(p) == p)
                found.insert(hexagram::name(p));
        }
    QCOMPARE(found, expected);
}

void TestHexagram::doubledHexagrams_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("name");
    const char *names[] = {"乾为天", "兑为泽", "离为火", "震为雷", "巽为风", "坎为水", "艮为山", "坤为地"};
    for (int n = 1; n <= 8; ++n)
        QTest::newRow(names[n - 1]) << n << QString::fromUtf8(names[n - 1]);
}

void TestHexagram::doubledHexagrams()
{
    QFETCH(int, n);
    QFETCH(QString, name);
    QCOMPARE(hexagram::name(n, n), name);
    if (n == 1 || n == 8) { // the nuclear hexagram of 乾 and 坤 is the hexagram itself
        const Lines p = hexagram::primaryLines(n, n);
        QCOMPARE(hexagram::nuclear(p), p);
    }
}

void TestHexagram::namedFromLines_data()
{
    QTest::addColumn<QString>("bottomFirst");
    QTest::addColumn<QString>("name");
    QTest::newRow("six solid lines") << "111111" << "乾为天";
    QTest::newRow("水封井 (upper 坎, lower 巽)") << "011010" << "水封井";
    QTest::newRow("火水未济") << "010101" << "火水未济";
    QTest::newRow("水火既济") << "101010" << "水火既济";
}

void TestHexagram::namedFromLines()
{
    QFETCH(QString, bottomFirst);
    QFETCH(QString, name);
    // The temporary from toLatin1() lives until the end of the full expression, so the pointer
    // stays valid while lines() reads it.
    QCOMPARE(hexagram::name(lines(bottomFirst.toLatin1().constData())), name);
}

QTEST_GUILESS_MAIN(TestHexagram)
#include "tst_hexagram.moc"
