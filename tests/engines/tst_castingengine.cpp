// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting engine without a window: every method through casting::cast and the real calendar
// library, with its trace, record and five hexagrams written out; every refusal; what a refused casting
// keeps; and a seeded run over arbitrary input.
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "casting/hexagram.h"

#include "castingtest.h"

#include <QRandomGenerator>
#include <QtTest>

using casting::Input;
using casting::Method;
using casting::Refusal;

Q_DECLARE_METATYPE(casting::Input)
Q_DECLARE_METATYPE(casting::Method)
Q_DECLARE_METATYPE(casting::Refusal)

namespace {

QString record(const casting::Casting &c)
{
    return QStringLiteral("%1 %2 %3").arg(c.upper).arg(c.lower).arg(c.moving);
}

// The five names as the main window labels them.
QString figureNames(const casting::Casting &c)
{
    QStringList out;
    for (const hexagram::Figure f : hexagram::figures)
        out << hexagram::figureWord(f) + QStringLiteral(":") + hexagram::name(hexagram::linesOf(c.hexagrams, f));
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestCastingEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void methods_data();
    void methods();
    void randomCasting();
    void randomSource();
    void refusals_data();
    void refusals();
    void charactersNeedNoCalendar();
    void storedRecord();
    void fieldPatterns_data();
    void fieldPatterns();
    void digitsFieldsAgreeWithTheirPatterns();
    void arbitraryInput();

private:
    CalendarLibrary *library = nullptr;
};

void TestCastingEngine::initTestCase()
{
    static CalendarLibrary loaded; // the library beside the test, as the program finds it beside itself
    library = &loaded;
    QVERIFY(library->isLoaded());
}

void TestCastingEngine::methods_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<QStringList>("trace"); // after the two lines of the lunar-time step
    QTest::addColumn<QString>("expectedRecord");
    QTest::addColumn<QString>("names");

    // 2018-04-16 (lunar 2018-3-1), year 戊戌 (branch 11); at 12:xx the hour 午 has branch 7.
    QTest::newRow("四柱起卦") << inputAt(Method::Pillars, "2018", "4", "16", 12, 0)
        << QStringList{"时支序号: 7", "相关数据: 11 3 1 7", "起卦方式: 上 年月日   下 年月日时   动 年月日时",
                       "15 22 22", "7 6 4", "上: 7 下: 6 动: 4"}
        << "7 6 4" << "本:山水蒙 互:地雷复 变:火水未济 错:泽火革 综:水雷屯";
    QTest::newRow("时分1") << inputAt(Method::HourMinute, "2018", "4", "16", 12, 34)
        << QStringList{"时支序号: 7", "相关数据: 12 34", "起卦方式: 上 时   下 分   动 时分",
                       "12 34 46", "4 2 4", "上: 4 下: 2 动: 4"}
        << "4 2 4" << "本:雷泽归妹 互:水火既济 变:地泽临 错:风山渐 综:风山渐";
    QTest::newRow("时分2 at 23:59") << inputAt(Method::HourMinuteDigits, "2018", "4", "16", 23, 59)
        << QStringList{"时支序号: 1", "相关数据: 23 59", "起卦方式: 上 时   下 分   动 时分",
                       "5 14 19", "5 6 1", "上: 5 下: 6 动: 1"}
        << "5 6 1" << "本:风水涣 互:山雷颐 变:风泽中孚 错:雷火丰 综:水泽节";
    Input numbers = inputAt(Method::Numbers, "2018", "4", "16", 12, 0);
    numbers.numbers = "3.5";
    QTest::newRow("numbers 3.5") << numbers
        << QStringList{"时支序号: 7", "起卦方式: 上 前半数   下 后半数   动 总 数", "3 5 8", "3 5 2",
                       "上: 3 下: 5 动: 2"}
        << "3 5 2" << "本:火风鼎 互:泽天夬 变:火山旅 错:水雷屯 综:泽火革";
    numbers.numbers = "20";
    QTest::newRow("one number") << numbers
        << QStringList{"时支序号: 7", "起卦方式: 上 数   下 时   动 数时", "20 7 27", "4 7 3", "上: 4 下: 7 动: 3"}
        << "4 7 3" << "本:雷山小过 互:泽风大过 变:雷地豫 错:风泽中孚 综:雷山小过";
    numbers.numbers = "12.30.7"; // ⌊3/2⌋ = 1 part above, 2 below
    QTest::newRow("three numbers") << numbers
        << QStringList{"时支序号: 7", "起卦方式: 上 前半数   下 后半数   动 总 数", "12 37 49", "4 5 1",
                       "上: 4 下: 5 动: 1"}
        << "4 5 1" << "本:雷风恒 互:泽天夬 变:雷天大壮 错:风雷益 综:泽山咸";
    Input characters = inputAt(Method::Characters, "2018", "4", "16", 12, 0);
    characters.characters = QStringLiteral("梅.花");
    QTest::newRow("characters 梅.花") << characters
        << QStringList{"起卦方式: 上 前半汉字笔画数   下 后半汉字笔画数   动 总 汉字笔画总数", "11 34 45", "3 2 3",
                       "上: 3 下: 2 动: 3"}
        << "3 2 3" << "本:火泽睽 互:水火既济 变:火天大有 错:水山蹇 综:风火家人";
    characters.characters = QStringLiteral("马");
    QTest::newRow("one character") << characters
        << QStringList{"起卦方式: 上 汉字笔画   下 时   动 汉字笔画+时", "3 7 10", "3 7 4", "上: 3 下: 7 动: 4"}
        << "3 7 4" << "本:火山旅 互:泽风大过 变:艮为山 错:水泽节 综:雷火丰";
    Input stored = inputAt(Method::Record, "2018", "4", "16", 12, 0);
    stored.recordUpper = 6;
    stored.recordLower = 5;
    stored.recordMoving = 3;
    QTest::newRow("a record") << stored << QStringList{} << "6 5 3"
                              << "本:水封井 互:火泽睽 变:坎为水 错:火雷噬嗑 综:泽水困";
}

void TestCastingEngine::methods()
{
    QFETCH(Input, input);
    QFETCH(QStringList, trace);
    QFETCH(QString, expectedRecord);
    QFETCH(QString, names);

    const casting::Casting c = casting::cast(input, *library);
    QVERIFY(c.isCast());
    QCOMPARE(c.lunarTrace, (QStringList{"农历时间: 2018 3 1 false",
                                       input.hour == 23 ? "四柱序号: 35 53 16 1" : "四柱序号: 35 53 15 55"}));
    QCOMPARE(c.trace, trace);
    QCOMPARE(record(c), expectedRecord);
    QCOMPARE(figureNames(c), names);
    QVERIFY(c.hasCalendar());
    QCOMPARE(c.term.number, 5); // 清明, in force since 2018-04-05
}

void TestCastingEngine::randomCasting()
{
    Input in = inputAt(Method::Random, "2018", "4", "16", 12, 0);
    QSet<qint64> drawn;
    for (int i = 0; i < 200; ++i) {
        const casting::Casting c = casting::cast(in, *library);
        QVERIFY(c.isCast());
        const qint64 upper = c.reduction.raw.upper, lower = c.reduction.raw.lower;
        QVERIFY2(upper >= 1 && upper <= 64 && lower >= 1 && lower <= 64, qPrintable(c.trace.join(" / ")));
        QCOMPARE(c.reduction.raw.moving, upper + lower);
        QCOMPARE(c.trace.value(0), QStringLiteral("%1 %2 %3").arg(upper).arg(lower).arg(upper + lower));
        // Reduced as every method is: 1–8, 1–8, 1–6 with the remainder 0 standing for the cycle.
        QCOMPARE(record(c), QStringLiteral("%1 %2 %3")
                                .arg((upper - 1) % 8 + 1)
                                .arg((lower - 1) % 8 + 1)
                                .arg((upper + lower - 1) % 6 + 1));
        drawn.insert(upper * 100 + lower);
    }
    // 200 castings in a loop, many in the same millisecond: a generator stuck on one value (or reseeded
    // from the clock) gives one pair, or very few, where 4,096 pairs are equally likely.
    QVERIFY2(drawn.size() > 100, qPrintable(QStringLiteral("%1 distinct pairs").arg(drawn.size())));
}

void TestCastingEngine::randomSource()
{
    // The source is injectable: a stuck one is seen as stuck, a counting one maps its draws in order
    // (0 → 1, 63 → 64, 64 → 1); an empty source goes back to the process's own generator.
    Input in = inputAt(Method::Random, "2018", "4", "16", 12, 0);
    casting::setRandomSource([] { return quint32(5); });
    QSet<QString> stuck;
    for (int i = 0; i < 20; ++i)
        stuck.insert(casting::cast(in, *library).trace.value(0));
    QCOMPARE(stuck, QSet<QString>{QStringLiteral("6 6 12")});
    quint32 next = 63;
    casting::setRandomSource([&next] { return next++; });
    QCOMPARE(casting::cast(in, *library).trace.value(0), QStringLiteral("64 1 65"));
    casting::setRandomSource({});
    QSet<QString> free;
    for (int i = 0; i < 20; ++i)
        free.insert(casting::cast(in, *library).trace.value(0));
    QVERIFY(free.size() > 1);
}

void TestCastingEngine::refusals_data()
{
    QTest::addColumn<Input>("input");
    QTest::addColumn<bool>("afterACasting"); // carries the calendar data a good casting left
    QTest::addColumn<Refusal>("refusal");
    QTest::addColumn<QStringList>("trace");  // what the trace holds up to the refusal

    Input empty = inputAt(Method::Characters, "2018", "4", "16", 12, 0);
    QTest::newRow("characters, empty") << empty << false << Refusal::NoCharacters << QStringList{};
    empty.method = Method::Numbers;
    QTest::newRow("numbers, empty") << empty << false << Refusal::NoNumbers << QStringList{"时支序号: 7"};
    QTest::newRow("四柱起卦, 30 February") << inputAt(Method::Pillars, "2018", "2", "30", 12, 0) << true
                                         << Refusal::BadDate << QStringList{"时支序号: 7"};
    QTest::newRow("四柱起卦, 2048") << inputAt(Method::Pillars, "2048", "1", "1", 12, 0) << true << Refusal::BadDate
                                   << QStringList{"时支序号: 7"};
    for (const Method m : {Method::Pillars, Method::HourMinute, Method::Numbers})
        QTest::addRow("no calendar data, method %d", int(m)) << inputAt(m, "2018", "4", "", 12, 0) << false
                                                             << Refusal::NoCalendarData << QStringList{};
    Input stored = inputAt(Method::Record, "2018", "4", "16", 12, 0);
    stored.recordUpper = 9;
    stored.recordLower = 1;
    stored.recordMoving = 1;
    QTest::newRow("record with trigram 9") << stored << false << Refusal::BadRecord << QStringList{};
    stored.recordUpper = 1;
    stored.recordMoving = 0;
    QTest::newRow("record with moving line 0") << stored << false << Refusal::BadRecord << QStringList{};
}

void TestCastingEngine::refusals()
{
    QFETCH(Input, input);
    QFETCH(bool, afterACasting);
    QFETCH(Refusal, refusal);
    QFETCH(QStringList, trace);

    LunarTime carried;
    if (afterACasting)
        carried = casting::cast(inputAt(Method::Pillars, "2018", "4", "16", 12, 0), *library).calendar;
    const casting::Casting c = casting::cast(input, *library, carried);
    QVERIFY(!c.isCast());
    QCOMPARE(c.refusal, refusal);
    QCOMPARE(record(c), QStringLiteral("0 0 0"));
    QCOMPARE(c.trace, trace);
    // The calendar data a refused date leaves is what was carried in.
    if (afterACasting && !c.fresh.lunarDate)
        QCOMPARE(c.calendar.lunarYear, 2018);
}

void TestCastingEngine::charactersNeedNoCalendar()
{
    // A date the calendar refuses leaves no calendar data; characters still cast, and the hour number
    // of an empty hour pillar is 12 (亥).
    Input in = inputAt(Method::Characters, "2018", "4", "", 12, 0);
    in.characters = QStringLiteral("马");
    const casting::Casting c = casting::cast(in, *library);
    QVERIFY(c.isCast());
    QVERIFY(!c.hasCalendar());
    QCOMPARE(c.hourNumber, 12);
    QCOMPARE(record(c), QStringLiteral("3 4 3"));
}

void TestCastingEngine::storedRecord()
{
    const casting::Casting c = casting::fromRecord(1, 8, 1);
    QVERIFY(c.isCast());
    QVERIFY(!c.hasMoment);
    QVERIFY(!c.hasCalendar());
    QCOMPARE(figureNames(c), QStringLiteral("本:天地否 互:风山渐 变:天雷无妄 错:地天泰 综:地天泰"));
    QCOMPARE(casting::fromRecord(1, 8, 7).refusal, Refusal::BadRecord);
    QCOMPARE(casting::fromRecord(0, 8, 1).refusal, Refusal::BadRecord);
}

void TestCastingEngine::fieldPatterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("year, four digits") << casting::kYearPattern << "2019" << true;
    QTest::newRow("year, on the way") << casting::kYearPattern << "20" << true;
    QTest::newRow("year, leading 0") << casting::kYearPattern << "0201" << false;
    QTest::newRow("year, five digits") << casting::kYearPattern << "20195" << false;
    QTest::newRow("year, newline") << casting::kYearPattern << "2019\n" << false;
    QTest::newRow("day, 31") << casting::kDayPattern << "31" << true;
    QTest::newRow("day, leading 0") << casting::kDayPattern << "05" << false;
    QTest::newRow("numbers, one so far") << casting::kNumbersPattern << "12" << true;
    QTest::newRow("numbers, dot last") << casting::kNumbersPattern << "12." << true;
    QTest::newRow("numbers, double dot") << casting::kNumbersPattern << "1..2" << false;
    QTest::newRow("numbers, group from 0") << casting::kNumbersPattern << "1.0" << false;
    QTest::newRow("characters, no dot yet") << casting::kCharactersPattern << "梅花" << true;
    QTest::newRow("empty") << casting::kNumbersPattern << "" << true;
}

void TestCastingEngine::fieldPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QCOMPARE(casting::fieldAccepts(pattern.toLatin1().constData(), text), accepted);
}

void TestCastingEngine::digitsFieldsAgreeWithTheirPatterns()
{
    // Every text of up to five characters from digits (0 among them), a letter, a full-width digit and
    // a newline: the hand-written check of the year and the day says what their patterns say.
    const QString alphabet = QStringLiteral("019x\uFF11\n");
    QStringList texts{QString()};
    for (int length = 1, from = 0; length <= 5; ++length) {
        const int to = texts.size();
        for (int k = from; k < to; ++k)
            for (const QChar c : alphabet)
                texts << texts.at(k) + c;
        from = to;
    }
    for (const QString &text : qAsConst(texts)) {
        QCOMPARE(casting::digitsFieldAccepts(4, text), casting::fieldAccepts(casting::kYearPattern, text));
        QCOMPARE(casting::digitsFieldAccepts(2, text), casting::fieldAccepts(casting::kDayPattern, text));
    }
}

void TestCastingEngine::arbitraryInput()
{
    // Random text of every kind in every input, many castings: never a crash, and each casting ends
    // in a valid record whose hexagrams are those of the record, or in a refusal with an empty record.
    QRandomGenerator random(20261215);
    const QStringList pieces = {"", ".", "..", "0", "1", "9", "2147483647", "2147483648", "-3", "+4", " ",
                                "梅", "花", "马", "⚪", "與", "A", "😀", "\n", "99999999999999999999"};
    auto randomText = [&]() {
        QString s;
        const int kind = random.bounded(10);
        if (kind == 0)
            return QString();
        if (kind == 1)
            return QString(random.bounded(1, 3000), QLatin1Char('.'));
        if (kind == 2) { // arbitrary UTF-16 code units, lone surrogates included
            for (int i = random.bounded(1, 40); i > 0; --i)
                s += QChar(ushort(random.bounded(1, 0x10000)));
            return s;
        }
        if (kind == 3)
            return QStringList(QVector<QString>(random.bounded(1, 3000), "2147483647").toList()).join('.');
        for (int i = random.bounded(1, 12); i > 0; --i)
            s += pieces.at(random.bounded(pieces.size())) + (random.bounded(2) ? "." : "");
        return s;
    };
    const Method methods[] = {Method::Pillars, Method::HourMinute, Method::HourMinuteDigits, Method::Random,
                              Method::Numbers, Method::Characters};
    LunarTime carried;
    for (int i = 0; i < 2000; ++i) {
        Input in;
        in.method = methods[random.bounded(6)];
        in.year = random.bounded(2) ? QString::number(random.bounded(-5, 3000)) : randomText();
        in.month = random.bounded(2) ? QString::number(random.bounded(-5, 15)) : randomText();
        in.day = random.bounded(2) ? QString::number(random.bounded(-5, 40)) : randomText();
        in.hour = random.bounded(24);
        in.minute = random.bounded(60);
        in.numbers = randomText();
        in.characters = randomText();
        const casting::Casting c = casting::cast(in, *library, carried);
        carried = c.calendar;
        if (c.isCast()) {
            QVERIFY2(hexagram::isValidRecord(c.upper, c.lower, c.moving), qPrintable(c.trace.join(" / ")));
            QCOMPARE(c.hexagrams.primary, hexagram::primaryLines(c.upper, c.lower));
        } else {
            QCOMPARE(record(c), QStringLiteral("0 0 0"));
        }
    }
}

QTEST_GUILESS_MAIN(TestCastingEngine)
#include "tst_castingengine.moc"
