// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of the stroke-count table: fixed points, absent characters and the GB 2312 repertoire.
#include "casting/strokes.h"

#include <QSet>
#include <QTextCodec>
#include <QtTest>

#include <algorithm>

namespace {

// The fixed points of the table are written out here on purpose instead of read from tools/gen_strokes.py, which
// applies the same lists when it builds the table. Read from there they would check the generator against itself (it
// already refuses to write a table that misses one of its lists, and strokes_table_unchanged pins what it writes);
// written out, they hold the committed table and strokeCount() to the points that castings depend on, so that a
// change to one of them has to be made in both places.

// Groups whose members are fixed exactly.
const QMap<int, QString> &fixedWholeGroups()
{
    static const QMap<int, QString> groups = {
        {0, QStringLiteral("⚪")},
        {1, QStringLiteral("一乙")},
        {2, QStringLiteral("二丁乃乜了人亻儿入冂几凵刀刁力勹匕厂厶又")},
        {3, QStringLiteral("三万丈上下丌个丫丸久乇么义乞也习乡亍于亏亡亿兀凡刃勺千卫叉口囗土士夕大女子孑孓寸"
                           "小尢尸山巛川工己已巳巾干幺广廾弋弓才门飞马")},
        {20, QStringLiteral("麴黢黼鼗嚷嚼壤孀巍攘曦瀵瀹灌獾瓒矍籍糯纂耀蘖蘩蠕蠛譬躁躅酆醴醵镳霰颥馨骧鬓魔鳜鳝鳞")},
        {21, QStringLiteral("鳟黥黧黩黪鼍鼯夔曩灏爝癫礴禳羼蠡蠢赣躏醺鐾露霸霹颦髓")},
        {22, QStringLiteral("鳢麝黯鼙囊懿氍瓤穰耱蘸蘼躐躔镶")},
        {23, QStringLiteral("霾饔饕髑鬻鹳麟攥攫癯罐趱躜颧")},
        {24, QStringLiteral("鬟鼷鼹齄灞矗蠲蠹衢襻躞鑫")},
        {25, QStringLiteral("鬣馕囔戆攮纛")},
        {26, QStringLiteral("蠼爨")},
    };
    return groups;
}

// Characters of GB 2312 that the table leaves out.
const QString absentCharacters = QStringLiteral(
    "卜恰稀铡丨丿丶匚刂亠冫冖讠卩阝廴艹扌彳彡犭夂饣忄丬氵宀辶彐屮纟灬礻铢铪铩稂疒衤");

QString sortedCharacters(const QString &s)
{
    QString sorted = s;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

class TestStrokes : public QObject
{
    Q_OBJECT

private slots:
    void edgeCases_data();
    void edgeCases();
    void wholeGroups_data();
    void wholeGroups();
    void leadingCharacters_data();
    void leadingCharacters();
    void absentCharactersCount27();
    void repertoireIsGb2312();
    void entryCounts();
};

void TestStrokes::edgeCases_data()
{
    QTest::addColumn<QString>("ch");
    QTest::addColumn<int>("count");

    QTest::newRow("一") << QStringLiteral("一") << 1;
    QTest::newRow("乙") << QStringLiteral("乙") << 1;
    QTest::newRow("马") << QStringLiteral("马") << 3;
    QTest::newRow("蠼") << QStringLiteral("蠼") << 26;
    QTest::newRow("爨") << QStringLiteral("爨") << 26;
    QTest::newRow("numeral 八") << QStringLiteral("八") << 8;
    QTest::newRow("numeral 十") << QStringLiteral("十") << 10;
    QTest::newRow("争 in 6 and 11") << QStringLiteral("争") << 6;
    QTest::newRow("宵 in 10 and 12") << QStringLiteral("宵") << 10;
    QTest::newRow("稔 in 11 and 13") << QStringLiteral("稔") << 11;
    QTest::newRow("弢 added") << QStringLiteral("弢") << 10;
    QTest::newRow("absent 卜") << QStringLiteral("卜") << 27;
    QTest::newRow("absent 恰") << QStringLiteral("恰") << 27;
    QTest::newRow("absent 稀") << QStringLiteral("稀") << 27;
    QTest::newRow("traditional 與") << QStringLiteral("與") << 27;
    QTest::newRow("Latin A") << QStringLiteral("A") << 27;
    QTest::newRow("digit 0") << QStringLiteral("0") << 27;
    QTest::newRow("full stop") << QStringLiteral(".") << 27;
    QTest::newRow("placeholder ⚪") << QStringLiteral("⚪") << 0;
    // U+20000 𠀀 as UTF-16: each half is looked up on its own.
    QTest::newRow("high surrogate half") << QString(QChar(0xD840)) << 27;
    QTest::newRow("low surrogate half") << QString(QChar(0xDC00)) << 27;
}

void TestStrokes::edgeCases()
{
    QFETCH(QString, ch);
    QFETCH(int, count);
    QCOMPARE(strokeCount(ch), count);
}

void TestStrokes::wholeGroups_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("members");
    for (auto it = fixedWholeGroups().cbegin(); it != fixedWholeGroups().cend(); ++it)
        QTest::addRow("group %d", it.key()) << it.key() << it.value();
}

void TestStrokes::wholeGroups()
{
    QFETCH(int, group);
    QFETCH(QString, members);

    // Exactly these characters, whatever their order.
    QCOMPARE(sortedCharacters(strokeGroups().at(group)), sortedCharacters(members));
    for (const QChar ch : members)
        QVERIFY2(strokeCount(QString(ch)) == group, qPrintable(QString(ch)));
}

void TestStrokes::leadingCharacters_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("leading");

    const char *const firsts[] = {
        "四不与丐丑专中丰丹为", "五且丕世丘丙业丛东丝", "六丞丢乒乓乔乩买争亘", "七两严串丽乱亨亩伯估",
        "八丧乖乳事些亟享京佩", "九临举亭亮亲侮侯侵便", "十乘亳俯俱俳俸俺俾倌", "龛鸶龀乾偃假偈偎偏偕",
        "亵傅傈傍傣傥傧储傩傲", "催傺傻像剽剿勤叠嗄嗅", "龅龆僖僚僦僧僬僭僮僳", "龇龈僵僻儇儋凛劈劐勰",
        "齑龉龊儒冀凝劓嘴噤器", "鼽儡嚅嚎嚏嚓壑壕嬲嬷", "龌龠冁嚣彝懵戳曛曜檫", "黝黟黠鼬嚯孽巅攀攉攒",
    };
    int group = 4;
    for (const char *leading : firsts) {
        QTest::addRow("group %d", group) << group << QString::fromUtf8(leading);
        ++group;
    }
}

void TestStrokes::leadingCharacters()
{
    QFETCH(int, group);
    QFETCH(QString, leading);

    QVERIFY(strokeGroups().at(group).startsWith(leading));
    // Each leading character counts its group, except 争, which stands lower in group 6 too.
    for (const QChar ch : leading) {
        const int expected = ch == QChar(0x4E89) ? 6 : group;
        QVERIFY2(strokeCount(QString(ch)) == expected, qPrintable(QString(ch)));
    }
}

void TestStrokes::absentCharactersCount27()
{
    QCOMPARE(absentCharacters.size(), 39);
    for (const QChar ch : absentCharacters)
        QVERIFY2(strokeCount(QString(ch)) == StrokeGroupCount, qPrintable(QString(ch)));
}

void TestStrokes::repertoireIsGb2312()
{
    // Decode GB 2312 rows 16–87 independently of the generator's iconv.
    QTextCodec *codec = QTextCodec::codecForName("GB2312");
    QVERIFY(codec);
    QSet<QChar> expected;
    for (int row = 16; row <= 87; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            const char bytes[] = {char(0xA0 + row), char(0xA0 + cell)};
            const QString decoded = codec->toUnicode(bytes, 2);
            // The five unassigned cells at the end of row 55 decode to private-use characters.
            if (decoded.size() == 1 && decoded.at(0).category() != QChar::Other_PrivateUse)
                expected.insert(decoded.at(0));
        }
    }
    QCOMPARE(expected.size(), 6763);
    for (const QChar ch : absentCharacters)
        expected.remove(ch);
    expected.insert(QChar(0x5F22)); // 弢

    QSet<QChar> held;
    for (int group = 1; group < StrokeGroupCount; ++group) {
        for (const QChar ch : strokeGroups().at(group))
            held.insert(ch);
    }
    QCOMPARE(held.size(), 6725);
    QVERIFY(held == expected);
}

void TestStrokes::entryCounts()
{
    QCOMPARE(strokeGroups().size(), StrokeGroupCount);
    int entries = 0;
    QMap<QChar, int> timesHeld;
    for (const QString &group : strokeGroups()) {
        entries += group.size();
        for (const QChar ch : group)
            ++timesHeld[ch];
    }
    QCOMPARE(entries, 6729); // what the generator counted from Unihan 15.0 over GB 2312

    // Only 争 宵 稔 stand in two groups; the numerals and all others in one.
    QString doubled;
    for (auto it = timesHeld.cbegin(); it != timesHeld.cend(); ++it) {
        if (it.value() > 1)
            doubled.append(it.key());
    }
    QCOMPARE(doubled, sortedCharacters(QStringLiteral("争宵稔")));
}

QTEST_GUILESS_MAIN(TestStrokes)
#include "tst_strokes.moc"
