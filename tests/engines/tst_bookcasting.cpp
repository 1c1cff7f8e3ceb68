// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The book's ways of casting from what happens, through casting::cast: the worked cases of 梅花易数 卷一
// (and 起卦加数例) with the figures the book prints, a few castings of each method, where the hour comes
// from, how words count and what was given or looked up, the 起卦加数 of 四柱起卦, and every refusal.
#include "calendar/calendarlibrary.h"
#include "casting/bookmethods.h"
#include "casting/casting.h"
#include "casting/hexagram.h"

#include "castingtest.h"

#include <QtTest>

#include <limits>

using casting::HourOrigin;
using casting::Input;
using casting::Method;
using casting::Origin;
using casting::Refusal;

Q_DECLARE_METATYPE(casting::Input)
Q_DECLARE_METATYPE(casting::Refusal)
Q_DECLARE_METATYPE(casting::HourOrigin)

namespace {

// The inputs of each method, at a moment or with an hour branch alone.
Input counted(Method method, int count, int hourBranch, int second = 0)
{
    Input in;
    in.method = method;
    in.count = count;
    in.secondCount = second;
    in.hourBranch = hourBranch;
    return in;
}

Input object(int trigram, int direction, int hourBranch)
{
    Input in;
    in.method = Method::Object;
    in.object = trigram;
    in.direction = direction;
    in.hourBranch = hourBranch;
    return in;
}

Input length(Method method, int larger, int smaller, int hourBranch)
{
    Input in;
    in.method = method;
    in.larger = larger;
    in.smaller = smaller;
    in.hourBranch = hourBranch;
    return in;
}

Input lunar(int yearBranch, int month, int day, int hourBranch, int added = 0)
{
    Input in;
    in.method = Method::Lunar;
    in.lunarYearBranch = yearBranch;
    in.lunarMonth = month;
    in.lunarDay = day;
    in.hourBranch = hourBranch;
    in.added = added;
    return in;
}

Input words(const QString &text, const QVector<int> &strokes = {}, const QVector<int> &tones = {})
{
    Input in = inputAt(Method::Words, "2018", "4", "16", 12, 0);
    in.words = text;
    in.strokes = strokes;
    in.tones = tones;
    return in;
}

// One character with its left and right parts given.
Input splitWords(const QString &text, int left, int right)
{
    Input in = words(text);
    in.splitLeft = left;
    in.splitRight = right;
    return in;
}

Input lines(int upper, int lower, int moving)
{
    Input in = inputAt(Method::Lines, "2018", "4", "16", 12, 0);
    in.recordUpper = upper;
    in.recordLower = lower;
    in.recordMoving = moving;
    return in;
}

QString rawOf(const casting::Casting &c)
{
    const casting::RawNumbers &r = c.reduction.raw;
    return QStringLiteral("%1 %2 %3").arg(r.upper).arg(r.lower).arg(r.moving);
}

QString nameOf(const casting::Casting &c, hexagram::Figure f)
{
    return hexagram::name(hexagram::linesOf(c.hexagrams, f));
}

} // namespace

class TestBookCasting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void bookCases_data();
    void bookCases();
    void methods_data();
    void methods();
    void hour_data();
    void hour();
    void wordsOrigins();
    void sentences_data();
    void sentences();
    void addedToPillars();
    void refusals_data();
    void refusals();
    void namesAsTyped();

private:
    CalendarLibrary *library = nullptr;
};

void TestBookCasting::initTestCase()
{
    static CalendarLibrary loaded;
    library = &loaded;
    QVERIFY(library->isLoaded());
}

void TestBookCasting::bookCases_data()
{
    // Each case as the book states it: the raw numbers of its arithmetic, the primary with its moving
    // line, the changed hexagram and the nuclear one (互见). The hour of a case is the branch the book
    // names; the cases give a day's stem and branch but no year, so no moment.
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<int>("moving");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<QString>("nuclear");

    // 观梅占: 辰年十二月十七日申时; 5 + 12 + 17 = 34, 兑; 34 + 9 = 43, 离; 43 → 初爻. 革之咸, 互见乾巽.
    QTest::newRow("观梅占") << lunar(5, 12, 17, 9) << "34 43 43" << "泽火革" << 1 << "泽山咸" << "天风姤";
    // 牡丹占: 巳年三月十六日卯时; 6 + 3 + 16 = 25, 乾; 29, 巽; 五爻. 姤之鼎, 互见重乾.
    QTest::newRow("牡丹占") << lunar(6, 3, 16, 4) << "25 29 29" << "天风姤" << 5 << "火风鼎" << "乾为天";
    // 邻夜扣门借物占: 酉时, one knock then five; 1 乾, 5 巽, 1 + 5 + 10 = 16 → 四爻. 姤之巽, 互见重乾.
    QTest::newRow("邻夜扣门借物占") << counted(Method::Counts, 1, 10, 5) << "1 5 16" << "天风姤" << 4 << "巽为风"
                               << "乾为天";
    // 今日动静如何: six characters by tone, 今日动 平 入 去 = 1 + 4 + 3 = 8 坤, 静如何 去 平 平 = 3 + 1 + 1
    // = 5 巽, 13 → 初爻. 升之泰, 互见震兑. Every tone looked up.
    QTest::newRow("今日动静如何") << words(QStringLiteral("今日动静如何")) << "8 5 13" << "地风升" << 1 << "地天泰"
                              << "雷泽归妹";
    // 西林寺牌额占, as the book counts it: 西 7 strokes 艮, 林 without its two hooks 8 坤, 15 → 三爻. 剥之艮,
    // 互见重坤. With the hooks 林 has 10: 兑, 17 → 五爻, 损之中孚, 互见坤震. The book counts these two
    // characters of the three on the board (see the note below the table).
    QTest::newRow("西林寺牌额占, 林 without hooks") << words(QStringLiteral("西林"), {7, 8}) << "7 8 15" << "山地剥" << 3
                                             << "艮为山" << "坤为地";
    QTest::newRow("西林寺牌额占, 林 with hooks") << words(QStringLiteral("西林"), {7, 10}) << "7 10 17" << "山泽损" << 5
                                          << "风泽中孚" << "地雷复";
    // 老人有忧色占: 己丑日卯时, an old man (乾) going south-east (巽); 1 + 5 + 4 = 10 → 四爻. 姤之巽.
    QTest::newRow("老人有忧色占") << object(1, 5, 4) << "1 5 10" << "天风姤" << 4 << "巽为风" << "乾为天";
    // 少年有喜色占: 壬申日午时, a youth (艮) coming from the south (离); 7 + 3 + 7 = 17 → 五爻. 贲之家人, 互见震坎.
    QTest::newRow("少年有喜色占") << object(7, 3, 7) << "7 3 17" << "山火贲" << 5 << "风火家人" << "雷水解";
    // 牛哀鸣占: 癸卯日午时, an ox (坤) lowing in the north (坎); 8 + 6 + 7 = 21 → 三爻. 师之升, 互见坤震.
    QTest::newRow("牛哀鸣占") << object(8, 6, 7) << "8 6 21" << "地水师" << 3 << "地风升" << "地雷复";
    // 鸡悲鸣占: 甲申日卯时, a cock (巽) crowing in the north-west (乾); 5 + 1 + 4 = 10 → 四爻. 小畜之乾, 互见离兑.
    QTest::newRow("鸡悲鸣占") << object(5, 1, 4) << "5 1 10" << "风天小畜" << 4 << "乾为天" << "火泽睽";
    // 枯枝坠地占: 戊子日辰时, a dead branch (槁木, 离) falling in the west (兑); 3 + 2 + 5 = 10 → 四爻. 睽之损,
    // 互见坎离.
    QTest::newRow("枯枝坠地占") << object(3, 2, 5) << "3 2 10" << "火泽睽" << 4 << "山泽损" << "水火既济";
    // 起卦加数例: 寅年十二月初一日午时, three houses built at once, each casting with its surname's strokes as
    // the book counts them: 王 4 (20 震, 27 离, 27 → 三爻: 丰之震, 互见兑巽), 田 6 (22 坎, 29 巽, 五爻: 井之升,
    // 互见离兑), 韩 21 (37 巽, 44 震, 二爻: 益之中孚, 互见艮坤). 井 is 水封井 in the program's table of names,
    // as the main window has always shown it.
    QTest::newRow("起卦加数例, 王") << lunar(3, 12, 1, 7, 4) << "20 27 27" << "雷火丰" << 3 << "震为雷" << "泽风大过";
    QTest::newRow("起卦加数例, 田") << lunar(3, 12, 1, 7, 6) << "22 29 29" << "水封井" << 5 << "地风升" << "火泽睽";
    QTest::newRow("起卦加数例, 韩") << lunar(3, 12, 1, 7, 21) << "37 44 44" << "风雷益" << 2 << "风泽中孚" << "山地剥";
    // Left out: 西林寺牌额占 read as the three characters of the board. By the rule of three characters (the
    // first above, the other two below) it is 西 / 林寺, while the book counts 西 and 林 alone; the rows above
    // cast the two it counts.
    // Noted but kept: in 起卦加数例 the printed text of 王 reads "余三为初爻" where its own result 丰之震
    // (and the arithmetic 27 − 24 = 3) is the third line.
}

void TestBookCasting::bookCases()
{
    QFETCH(Input, input);
    QFETCH(QString, raw);
    QFETCH(QString, primary);
    QFETCH(int, moving);
    QFETCH(QString, changed);
    QFETCH(QString, nuclear);

    const casting::Casting c = casting::cast(input, *library);
    QVERIFY2(c.isCast(), qPrintable(QString::number(int(c.refusal))));
    QCOMPARE(rawOf(c), raw);
    QCOMPARE(nameOf(c, hexagram::Figure::Primary), primary);
    QCOMPARE(c.moving, moving);
    QCOMPARE(nameOf(c, hexagram::Figure::Changed), changed);
    QCOMPARE(nameOf(c, hexagram::Figure::Nuclear), nuclear);
}

void TestBookCasting::methods_data()
{
    // A few castings of each method with their trace after the hour: the method's data, its rule, the raw
    // numbers, the remainders and the record.
    QTest::addColumn<Input>("input");
    QTest::addColumn<QStringList>("trace");

    QTest::newRow("物数 12 at 午") << counted(Method::Count, 12, 7)
        << QStringList{"时支序号: 7", "相关数据: 12 7", "起卦方式: 上 物数   下 时   动 物数+时", "12 7 19", "4 7 1",
                       "上: 4 下: 7 动: 1"};
    QTest::newRow("物数 8 at 子: remainders of 0") << counted(Method::Count, 8, 1)
        << QStringList{"时支序号: 1", "相关数据: 8 1", "起卦方式: 上 物数   下 时   动 物数+时", "8 1 9", "0 1 3",
                       "上: 8 下: 1 动: 3"};
    QTest::newRow("声音 3 at 午") << counted(Method::Sound, 3, 7)
        << QStringList{"时支序号: 7", "相关数据: 3 7", "起卦方式: 上 声数   下 声数+时   动 声数+时", "3 10 10",
                       "3 2 4", "上: 3 下: 2 动: 4"};
    QTest::newRow("声音 a large count") << counted(Method::Sound, 2147483647, 12)
        << QStringList{"时支序号: 12", "相关数据: 2147483647 12", "起卦方式: 上 声数   下 声数+时   动 声数+时",
                       "2147483647 2147483659 2147483659", "7 3 1", "上: 7 下: 3 动: 1"};
    QTest::newRow("two counts 3 then 4 at 卯") << counted(Method::Counts, 3, 4, 4)
        << QStringList{"时支序号: 4", "相关数据: 3 4 4", "起卦方式: 上 前数   下 后数   动 前数+后数+时", "3 4 11",
                       "3 4 5", "上: 3 下: 4 动: 5"};
    QTest::newRow("端法 坤 from the south-west at 亥") << object(8, 8, 12)
        << QStringList{"时支序号: 12", "相关数据: 8 8 12", "起卦方式: 上 物卦   下 方卦   动 物卦数+方卦数+时",
                       "8 8 28", "0 0 4", "上: 8 下: 8 动: 4"};
    QTest::newRow("丈尺 3 丈 5 尺: no hour") << length(Method::ZhangChi, 3, 5, 0)
        << QStringList{"相关数据: 3 5", "起卦方式: 上 丈   下 尺   动 丈+尺", "3 5 8", "3 5 2", "上: 3 下: 5 动: 2"};
    QTest::newRow("丈尺 2 丈 0 尺") << length(Method::ZhangChi, 2, 0, 0)
        << QStringList{"相关数据: 2 0", "起卦方式: 上 丈   下 尺   动 丈+尺", "2 0 2", "2 0 2", "上: 2 下: 8 动: 2"};
    QTest::newRow("尺寸 2 尺 7 寸 at 子") << length(Method::ChiCun, 2, 7, 1)
        << QStringList{"时支序号: 1", "相关数据: 2 7 1", "起卦方式: 上 尺   下 寸   动 尺+寸+时", "2 7 10", "2 7 4",
                       "上: 2 下: 7 动: 4"};
    QTest::newRow("lunar 子 1 1 子") << lunar(1, 1, 1, 1)
        << QStringList{"时支序号: 1", "相关数据: 1 1 1 1", "起卦方式: 上 年月日   下 年月日时   动 年月日时", "3 4 4",
                       "3 4 4", "上: 3 下: 4 动: 4"};
    QTest::newRow("lunar 亥 12 30 亥 + 100") << lunar(12, 12, 30, 12, 100)
        << QStringList{"时支序号: 12", "相关数据: 12 12 30 12", "起卦方式: 上 年月日   下 年月日时   动 年月日时",
                       "起卦加数: 100", "154 166 166", "2 6 4", "上: 2 下: 6 动: 4"};
    // 林 8 strokes in the table; its radical 木 (4) on the left.
    QTest::newRow("one character 林, split looked up") << words(QStringLiteral("林"))
        << QStringList{"相关数据: 4 4", "起卦方式: 上 左边笔画   下 右边笔画   动 总笔画", "4 4 8", "4 4 2",
                       "上: 4 下: 4 动: 2"};
    QTest::newRow("two characters 梅花, from the table") << words(QStringLiteral("梅花"))
        << QStringList{"相关数据: 11 7", "起卦方式: 上 首字笔画   下 次字笔画   动 总笔画", "11 7 18", "3 7 0",
                       "上: 3 下: 7 动: 6"};
    QTest::newRow("three characters, one given, white space left out") << words(QStringLiteral("西 林 寺"), {7, 0, 0})
        << QStringList{"相关数据: 7 8 6", "起卦方式: 上 首字笔画   下 后二字笔画   动 总笔画", "7 14 21", "7 6 3",
                       "上: 7 下: 6 动: 3"};
    // 梅花易数: 梅 花 平 平 | 易 去, 数 去 (shù) → 2 and 6.
    QTest::newRow("four characters by tone") << words(QStringLiteral("梅花易数"))
        << QStringList{"相关数据: 1 1 3 3", "起卦方式: 上 前半声数   下 后半声数   动 总声数", "2 6 8", "2 6 2",
                       "上: 2 下: 6 动: 2"};
    // Five: two on top, three below; the first tone given as 入.
    QTest::newRow("five characters, a tone given") << words(QStringLiteral("天下大吉祥"), {}, {4, 0, 0, 0, 0})
        << QStringList{"相关数据: 4 3 3 4 1", "起卦方式: 上 前半声数   下 后半声数   动 总声数", "7 8 15", "7 0 3",
                       "上: 7 下: 8 动: 3"};
    QTest::newRow("eleven characters count by number") << words(QStringLiteral("一二三四五六七八九十百"))
        << QStringList{"相关数据: 11", "起卦方式: 上 前半字数   下 后半字数   动 总字数", "5 6 11", "5 6 5",
                       "上: 5 下: 6 动: 5"};
    // Every sum of given numbers is exact however large they are: 32-bit sums would overflow here.
    const int most = std::numeric_limits<int>::max();
    QTest::newRow("two counts of the largest int") << counted(Method::Counts, most, 12, most)
        << QStringList{"时支序号: 12", "相关数据: 2147483647 2147483647 12", "起卦方式: 上 前数   下 后数   动 前数+后数+时",
                       "2147483647 2147483647 4294967306", "7 7 2", "上: 7 下: 7 动: 2"};
    QTest::newRow("丈尺 of the largest int") << length(Method::ZhangChi, most, 9, 0)
        << QStringList{"相关数据: 2147483647 9", "起卦方式: 上 丈   下 尺   动 丈+尺", "2147483647 9 2147483656", "7 1 4",
                       "上: 7 下: 1 动: 4"};
    QTest::newRow("尺寸 of the largest int") << length(Method::ChiCun, most, 9, 1)
        << QStringList{"时支序号: 1", "相关数据: 2147483647 9 1", "起卦方式: 上 尺   下 寸   动 尺+寸+时",
                       "2147483647 9 2147483657", "7 1 5", "上: 7 下: 1 动: 5"};
    QTest::newRow("lunar with the largest added number") << lunar(12, 12, 30, 12, most)
        << QStringList{"时支序号: 12", "相关数据: 12 12 30 12", "起卦方式: 上 年月日   下 年月日时   动 年月日时",
                       "起卦加数: 2147483647", "2147483701 2147483713 2147483713", "5 1 1", "上: 5 下: 1 动: 1"};
    QTest::newRow("two characters of the largest int strokes") << words(QStringLiteral("梅花"), {most, most})
        << QStringList{"相关数据: 2147483647 2147483647", "起卦方式: 上 首字笔画   下 次字笔画   动 总笔画",
                       "2147483647 2147483647 4294967294", "7 7 2", "上: 7 下: 7 动: 2"};
    QTest::newRow("one character split in two largest ints") << splitWords(QStringLiteral("林"), most, most)
        << QStringList{"相关数据: 2147483647 2147483647", "起卦方式: 上 左边笔画   下 右边笔画   动 总笔画",
                       "2147483647 2147483647 4294967294", "7 7 2", "上: 7 下: 7 动: 2"};
    // A traditional character that the simplified table lacks is looked up in the traditional counts, in
    // either language: 觀 24, 音 9.
    QTest::newRow("two traditional characters 觀音") << words(QStringLiteral("觀音"))
        << QStringList{"相关数据: 24 9", "起卦方式: 上 首字笔画   下 次字笔画   动 总笔画", "24 9 33", "0 1 3",
                       "上: 8 下: 1 动: 3"};
    QTest::newRow("direct entry") << lines(8, 1, 6)
        << QStringList{"相关数据: 8 1 6", "起卦方式: 上 下 动 直接给出", "8 1 6", "0 1 0", "上: 8 下: 1 动: 6"};
}

void TestBookCasting::methods()
{
    QFETCH(Input, input);
    QFETCH(QStringList, trace);
    const casting::Casting c = casting::cast(input, *library);
    QVERIFY2(c.isCast(), qPrintable(QString::number(int(c.refusal))));
    QCOMPARE(c.trace, trace);
    QCOMPARE(c.hexagrams.primary, hexagram::primaryLines(c.upper, c.lower));
}

void TestBookCasting::hour_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("hourNumber");
    QTest::addColumn<HourOrigin>("origin");
    QTest::addColumn<bool>("calendar"); // the reading has the moment's calendar

    Input count = inputAt(Method::Count, "2018", "4", "16", 12, 0);
    count.count = 5;
    QTest::newRow("a moment: the hour pillar") << count << 7 << HourOrigin::Pillar << true;
    count.hour = 23; // the hour pillar is already the next day's 子
    QTest::newRow("23:00 counts as 子") << count << 1 << HourOrigin::Pillar << true;
    count = inputAt(Method::Count, "2049", "6", "1", 12, 0);
    count.count = 5;
    QTest::newRow("a moment outside the calendar: the clock") << count << 7 << HourOrigin::Clock << false;
    count = inputAt(Method::Count, "1800", "1", "1", 0, 30);
    count.count = 5;
    QTest::newRow("00:30 of 1800 by the clock: 子") << count << 1 << HourOrigin::Clock << false;
    QTest::newRow("an hour branch alone") << counted(Method::Count, 5, 10) << 10 << HourOrigin::Given << false;
    Input noHour = inputAt(Method::ZhangChi, "2018", "4", "16", 12, 0);
    noHour.larger = 3;
    QTest::newRow("丈尺 takes no hour; the moment gives the calendar") << noHour << 0 << HourOrigin::None << true;
}

void TestBookCasting::hour()
{
    QFETCH(Input, input);
    QFETCH(int, hourNumber);
    QFETCH(HourOrigin, origin);
    QFETCH(bool, calendar);
    const casting::Casting c = casting::cast(input, *library);
    QVERIFY(c.isCast());
    QCOMPARE(c.hourNumber, hourNumber);
    QCOMPARE(c.hourOrigin, origin);
    QCOMPARE(c.hasCalendar(), calendar);
    QCOMPARE(c.hasMoment, input.hourBranch == 0);
}

void TestBookCasting::wordsOrigins()
{
    // What was given stays given, the rest is looked up, and the reading can tell them apart.
    Input in = words(QStringLiteral("西林"), {7, 0});
    casting::Casting c = casting::cast(in, *library);
    QVERIFY(c.isCast());
    QCOMPARE(c.words.characters.size(), 2);
    QCOMPARE(c.words.characters[0].strokes, 7);
    QCOMPARE(c.words.characters[0].strokesOrigin, Origin::Given);
    QCOMPARE(c.words.characters[1].strokes, 8);
    QCOMPARE(c.words.characters[1].strokesOrigin, Origin::LookedUp);
    QCOMPARE(c.words.upperCount, 1);

    // One character: the user's split wins over the radical, and sets the strokes.
    in = words(QStringLiteral("林"));
    in.splitLeft = 5;
    in.splitRight = 5;
    c = casting::cast(in, *library);
    QVERIFY(c.isCast());
    QCOMPARE(rawOf(c), QStringLiteral("5 5 10"));
    QCOMPARE(c.words.splitOrigin, Origin::Given);
    QCOMPARE(c.words.characters[0].strokesOrigin, Origin::Given);
    // Strokes given alone: the split is still looked up, and the right part is the rest.
    in = words(QStringLiteral("林"), {10});
    c = casting::cast(in, *library);
    QCOMPARE(rawOf(c), QStringLiteral("4 6 10"));
    QCOMPARE(c.words.splitOrigin, Origin::LookedUp);

    // Tones: looked up, one given.
    in = words(QStringLiteral("今日动静如何"), {}, {0, 0, 0, 0, 0, 3});
    c = casting::cast(in, *library);
    QCOMPARE(rawOf(c), QStringLiteral("8 7 15"));
    QCOMPARE(c.words.characters[1].tone, casting::Tone::Entering);
    QCOMPARE(c.words.characters[1].toneOrigin, Origin::LookedUp);
    QCOMPARE(c.words.characters[5].toneOrigin, Origin::Given);
}

void TestBookCasting::addedToPillars()
{
    // 2018-04-16 12:00: 戌 11 + 3 + 1 = 15 and 午 7; with the added 4 every sum is 4 more, and the trace
    // says so. Without it the trace is the window's own.
    Input in = inputAt(Method::Pillars, "2018", "4", "16", 12, 0);
    in.added = 4;
    const casting::Casting c = casting::cast(in, *library);
    QVERIFY(c.isCast());
    QCOMPARE(c.trace, (QStringList{"时支序号: 7", "相关数据: 11 3 1 7", "起卦方式: 上 年月日   下 年月日时   动 年月日时",
                                   "起卦加数: 4", "19 26 26", "3 2 2", "上: 3 下: 2 动: 2"}));
    in.added = -1;
    QCOMPARE(casting::cast(in, *library).refusal, Refusal::BadAdded);
}

void TestBookCasting::sentences_data()
{
    // 为人占 by what was said: 如说两句，即用先一句为上卦，后一句为下卦; each sentence by the rule for its length.
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("method"); // Method
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("sentences"); // each sentence's length and number
    // 今 4 日 4 动 6 = 14; 静 14 如 6 何 7 = 27 (strokes, three characters each).
    QTest::newRow("two sentences by strokes") << words(QStringLiteral("今日动，静如何")) << int(Method::Sentences)
                                              << "14 27 41" << "3:14 3:27";
    // 梅花易数 by tone 1 1 3 3 = 8; 西 6 in the table (one character: its whole strokes, no split).
    QTest::newRow("tones, then one character") << words(QStringLiteral("梅花易数。西")) << int(Method::Sentences)
                                               << "8 6 14" << "4:8 1:6";
    // Eleven characters count by their number.
    QTest::newRow("eleven characters, then two") << words(QStringLiteral("一二三四五六七八九十百！梅花"))
                                                 << int(Method::Sentences) << "11 18 29" << "11:11 2:18";
    // Strokes given one per character of every sentence.
    QTest::newRow("strokes given across sentences") << words(QStringLiteral("西, 林"), {7, 10}) << int(Method::Sentences)
                                                   << "7 10 17" << "1:7 1:10";
    // 语多，则但用初听一句: the first of three, cast as 字占 (梅花: 11 and 7).
    QTest::newRow("three sentences: the first alone") << words(QStringLiteral("梅花；今日；如何")) << int(Method::Sentences)
                                                      << "11 7 18" << "2:18 2:0 2:0";
    // One sentence with its closing mark is 字占 as before.
    QTest::newRow("one sentence and its mark") << words(QStringLiteral("今日动静如何？")) << int(Method::Words)
                                               << "8 5 13" << "";
}

void TestBookCasting::sentences()
{
    QFETCH(Input, input);
    QFETCH(int, method);
    QFETCH(QString, raw);
    QFETCH(QString, sentences);
    const casting::Casting c = casting::cast(input, *library);
    QVERIFY2(c.isCast(), qPrintable(QString::number(int(c.refusal))));
    QCOMPARE(int(c.input.method), method);
    QCOMPARE(rawOf(c), raw);
    QStringList got;
    for (const casting::Sentence &s : c.words.sentences)
        got << QStringLiteral("%1:%2").arg(s.length).arg(s.number);
    QCOMPARE(got.join(' '), sentences);
    QCOMPARE(casting::methodKey(c.input.method), method == int(Method::Sentences) ? QString("sentences") : QString("words"));
}

void TestBookCasting::refusals_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<int>("position");

    Input badMoment = inputAt(Method::Count, "2019", "2", "29", 12, 0);
    badMoment.count = 3;
    QTest::newRow("29 February 2019, for a method with an hour") << badMoment << Refusal::BadMoment << -1;
    QTest::newRow("hour branch 13") << counted(Method::Count, 3, 13) << Refusal::BadHour << -1;
    QTest::newRow("a lunar date without its hour") << lunar(5, 12, 17, 0) << Refusal::BadHour << -1;
    QTest::newRow("count 0") << counted(Method::Count, 0, 1) << Refusal::BadCount << 0;
    QTest::newRow("sound -3") << counted(Method::Sound, -3, 1) << Refusal::BadCount << 0;
    QTest::newRow("second count 0") << counted(Method::Counts, 2, 1, 0) << Refusal::BadCount << 1;
    QTest::newRow("0 丈") << length(Method::ZhangChi, 0, 5, 0) << Refusal::BadLength << 0;
    QTest::newRow("10 寸") << length(Method::ChiCun, 1, 10, 1) << Refusal::BadLength << 1;
    QTest::newRow("object 9") << object(9, 1, 1) << Refusal::BadTrigram << 0;
    QTest::newRow("direction 0") << object(1, 0, 1) << Refusal::BadTrigram << 1;
    QTest::newRow("year branch 13") << lunar(13, 1, 1, 1) << Refusal::BadLunarDate << 0;
    QTest::newRow("month 13") << lunar(1, 13, 1, 1) << Refusal::BadLunarDate << 1;
    QTest::newRow("day 31") << lunar(1, 12, 31, 1) << Refusal::BadLunarDate << 2;
    QTest::newRow("lunar, added -2") << lunar(1, 1, 1, 1, -2) << Refusal::BadAdded << -1;
    QTest::newRow("no words") << words(QStringLiteral(" \t")) << Refusal::NoWords << -1;
    QTest::newRow("strokes for 3 of 2") << words(QStringLiteral("西林"), {7, 8, 6}) << Refusal::StrokesCount << -1;
    QTest::newRow("strokes for 4 characters") << words(QStringLiteral("梅花易数"), {1, 1, 1, 1})
                                              << Refusal::StrokesNotUsed << -1;
    QTest::newRow("tones for 5 of 6") << words(QStringLiteral("今日动静如何"), {}, {1, 1, 1, 1, 1})
                                      << Refusal::TonesCount << -1;
    QTest::newRow("tones for 2 characters") << words(QStringLiteral("西林"), {}, {1, 1}) << Refusal::TonesNotUsed << -1;
    Input split = words(QStringLiteral("西林"));
    split.splitLeft = 3;
    split.splitRight = 4;
    QTest::newRow("split for 2 characters") << split << Refusal::SplitNotUsed << -1;
    QTest::newRow("strokes -1") << words(QStringLiteral("西林"), {7, -1}) << Refusal::BadStrokes << 1;
    QTest::newRow("tone 5") << words(QStringLiteral("梅花易数"), {}, {0, 0, 5, 0}) << Refusal::BadTone << 2;
    split = words(QStringLiteral("林"), {9});
    split.splitLeft = 4;
    split.splitRight = 4;
    QTest::newRow("a split that is not the given strokes") << split << Refusal::BadSplit << 0;
    split.strokes.clear();
    split.splitRight = 0;
    QTest::newRow("half a split") << split << Refusal::BadSplit << 0;
    // 與 was refused here before the traditional counts came: now only a character of neither table is.
    QTest::newRow("strokes unknown: beyond both tables") << words(QStringLiteral("西\U00020000")) << Refusal::UnknownStrokes << 1;
    QTest::newRow("strokes unknown: a letter") << words(QStringLiteral("A")) << Refusal::UnknownStrokes << 0;
    QTest::newRow("tone unknown: a letter") << words(QStringLiteral("梅花易A")) << Refusal::UnknownTone << 3;
    QTest::newRow("split not looked up: 想") << words(QStringLiteral("想")) << Refusal::UnknownSplit << 0;
    QTest::newRow("split not looked up: the radical alone") << words(QStringLiteral("木")) << Refusal::UnknownSplit << 0;
    QTest::newRow("sentences: strokes for 2 of 3") << words(QStringLiteral("西，林寺"), {7, 8}) << Refusal::StrokesCount << -1;
    split = words(QStringLiteral("西，林"));
    split.splitLeft = 3;
    split.splitRight = 4;
    QTest::newRow("sentences: no split for two") << split << Refusal::SplitNotUsed << -1;
    // The position counts the characters of every sentence, marks left out: 梅花易A's A is the 6th.
    QTest::newRow("sentences: tone unknown in the second") << words(QStringLiteral("西林，梅花易A"))
                                                           << Refusal::UnknownTone << 5;
    QTest::newRow("direct entry 9") << lines(9, 1, 1) << Refusal::BadLines << -1;
    QTest::newRow("direct entry moving 7") << lines(1, 1, 7) << Refusal::BadLines << -1;
}

void TestBookCasting::refusals()
{
    QFETCH(Input, input);
    QFETCH(Refusal, refusal);
    QFETCH(int, position);
    const casting::Casting c = casting::cast(input, *library);
    QCOMPARE(c.refusal, refusal);
    QCOMPARE(c.refusalPosition, position);
    QCOMPARE(QStringLiteral("%1 %2 %3").arg(c.upper).arg(c.lower).arg(c.moving), QStringLiteral("0 0 0"));
}

void TestBookCasting::namesAsTyped()
{
    QCOMPARE(casting::trigramFromText(QStringLiteral("坤")), 8);
    QCOMPARE(casting::trigramFromText(QStringLiteral("離")), 3);
    QCOMPARE(casting::trigramFromText(QStringLiteral("5")), 5);
    QCOMPARE(casting::trigramFromText(QStringLiteral("9")), 0);
    QCOMPARE(casting::trigramFromText(QStringLiteral("05")), 0);
    const std::pair<const char *, int> directions[] = {{"北", 6}, {"东北", 7}, {"东", 4}, {"东南", 5}, {"南", 3},
                                                       {"西南", 8}, {"西", 2}, {"西北", 1}, {"東南", 5}, {"巽", 5}};
    for (const auto &[name, trigram] : directions)
        QCOMPARE(casting::directionFromText(QString::fromUtf8(name)), trigram);
    QCOMPARE(casting::directionFromText(QStringLiteral("中")), 0);
    QCOMPARE(casting::directionName(5), QStringLiteral("东南"));
    QCOMPARE(casting::branchFromText(QStringLiteral("申")), 9);
    QCOMPARE(casting::branchFromText(QStringLiteral("12")), 12);
    QCOMPARE(casting::branchFromText(QStringLiteral("13")), 0);
    QCOMPARE(casting::toneFromText(QStringLiteral("入")), 4);
    QCOMPARE(casting::toneFromText(QStringLiteral("-")), 0);
    QCOMPARE(casting::toneFromText(QStringLiteral("5")), -1);
    const int branches[24] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 1};
    for (int h = 0; h < 24; ++h)
        QCOMPARE(casting::clockBranch(h), branches[h]);
}

QTEST_GUILESS_MAIN(TestBookCasting)
#include "tst_bookcasting.moc"
