// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The method table and what is built from it: one casting's arguments read as another program passes
// them (a list of strings, no printing, no exit), the lists and moments shared with the casting window,
// and a text for every refusal in every view.
#include "casting/castinput.h"
#include "casting/methods.h"
#include "casting/refusals.h"
#include "cli/castoptions.h"
#include "language/language.h"

#include <QtTest>

Q_DECLARE_METATYPE(casting::Method)

namespace {

// The parts of an input that the arguments below set, as one line.
QString summary(const casting::Input &in)
{
    auto list = [](const QVector<int> &values) {
        QStringList items;
        for (const int v : values)
            items << QString::number(v);
        return items.join(QLatin1Char(','));
    };
    return QStringLiteral("%1 hour %2 at %3-%4-%5 %6:%7 count %8/%9 object %10/%11 length %12/%13 lunar %14/%15/%16 "
                          "added %17 lines %18/%19/%20 words %21 strokes %22 tones %23 split %24/%25 numbers %26")
        .arg(casting::methodKey(in.method))
        .arg(in.hourBranch)
        .arg(in.year, in.month, in.day)
        .arg(in.hour)
        .arg(in.minute)
        .arg(in.count)
        .arg(in.secondCount)
        .arg(in.object)
        .arg(in.direction)
        .arg(in.larger)
        .arg(in.smaller)
        .arg(in.lunarYearBranch)
        .arg(in.lunarMonth)
        .arg(in.lunarDay)
        .arg(in.added)
        .arg(in.recordUpper)
        .arg(in.recordLower)
        .arg(in.recordMoving)
        .arg(in.words, list(in.strokes), list(in.tones))
        .arg(in.splitLeft)
        .arg(in.splitRight)
        .arg(in.numbers);
}

const QString kNone = QStringLiteral("hour 0 at -- 0:0 count 0/0 object 0/0 length 0/0 lunar 0/0/0 added 0 "
                                     "lines 0/0/0 words  strokes  tones  split 0/0 numbers ");

} // namespace

class TestCastOptions : public QObject
{
    Q_OBJECT

private slots:
    void everyMethodHasOneRow();
    void namesInBothScripts();
    void everyRefusalIsWorded();
    void arguments_data();
    void arguments();
    void badArguments_data();
    void badArguments();
    void lists_data();
    void lists();
};

void TestCastOptions::everyMethodHasOneRow()
{
    QStringList keys, pages;
    for (int m = int(casting::Method::Pillars); m <= int(casting::Method::Lines); ++m) {
        const casting::MethodTraits &row = casting::traits(casting::Method(m));
        QCOMPARE(int(row.method), m);
        QVERIFY2(!keys.contains(QLatin1String(row.key)), row.key);
        keys << QString::fromUtf8(row.key);
        QCOMPARE(casting::methodByKey(casting::methodKey(row.method)), &row);
        // A book's method is a page of the casting window, and no other method is.
        QCOMPARE(row.page != nullptr, row.book);
        if (row.page)
            pages << QString::fromUtf8(row.page);
    }
    QCOMPARE(casting::methodTable().size(), keys.size());
    QCOMPARE(pages.removeDuplicates(), 0);
    QCOMPARE(casting::methodByKey(QStringLiteral("nothing")), nullptr);
}

void TestCastOptions::namesInBothScripts()
{
    // The table's traditional name is what the translation gives for its simplified one.
    QVERIFY(language::apply(language::Language::Traditional));
    for (const casting::MethodTraits &row : casting::methodTable())
        QCOMPARE(casting::methodName(row.method), QString::fromUtf8(row.nameHant));
    QVERIFY(language::apply(language::Language::Simplified));
    for (const casting::MethodTraits &row : casting::methodTable())
        QCOMPARE(casting::methodName(row.method), QString::fromUtf8(row.name));
}

void TestCastOptions::everyRefusalIsWorded()
{
    for (int r = int(casting::Refusal::NoCharacters); r <= int(casting::Refusal::BadLines); ++r) {
        casting::Casting c;
        c.refusal = casting::Refusal(r);
        const QString command = casting::commandRefusalMessage(c);
        QVERIFY2(!command.isEmpty(), qPrintable(QString::number(r)));
        QVERIFY2(!command.contains(QLatin1Char('%')), qPrintable(command)); // every argument filled
        const bool warned = casting::isWarnedRefusal(c.refusal);
        QCOMPARE(castoptions::refusalCode(c.refusal), warned ? int(castoptions::Refused) : int(castoptions::BadInput));
        // The main window warns about its own methods' refusals; the casting window words the others.
        QCOMPARE(casting::refusalWarning(c.refusal).title.isEmpty(), !warned);
        if (!warned)
            QVERIFY2(casting::windowRefusalMessage(c) != QStringLiteral("无法起卦。"), qPrintable(command));
    }
}

void TestCastOptions::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("topic");

    auto with = [](const char *method, const QString &rest) {
        return QString::fromUtf8(method) + QLatin1Char(' ') + rest;
    };
    QString s = kNone;
    QTest::newRow("lunar with a topic, as a program passes it")
        << QStringList{"--lunar", "辰", "12", "17", "申", "--topic", "求财"}
        << with("lunar", QString(s).replace("hour 0", "hour 9").replace("lunar 0/0/0", "lunar 5/12/17"))
        << int(reading::Topic::Wealth);
    QTest::newRow("counts below zero, hour by name")
        << QStringList{"--counts", "-3", "5", "--hour", "子"}
        << with("counts", QString(s).replace("hour 0", "hour 1").replace("count 0/0", "count -3/5")) << 0;
    QTest::newRow("object and direction")
        << QStringList{"--object", "兑", "--direction", "西北", "--hour", "3"}
        << with("object", QString(s).replace("hour 0", "hour 3").replace("object 0/0", "object 2/1")) << 0;
    QTest::newRow("lines by name")
        << QStringList{"--lines", "乾", "坤", "3", "--at", "2024-02-10 10:05"}
        << with("lines", QString(s).replace("at --", "at 2024-2-10").replace("0:0", "10:5")
                             .replace("lines 0/0/0", "lines 1/8/3")) << 0;
    QTest::newRow("words with lists in every separator")
        << QStringList{"--words", "天地", "--strokes", "4，-", "--hour", "2"}
        << with("words", QString(s).replace("hour 0", "hour 2").replace("words  strokes ", "words 天地 strokes 4,0"))
        << 0;
    QTest::newRow("tones")
        << QStringList{"--words", "春眠不觉晓", "--tones", "平、平,去，入,-", "--hour", "2"}
        << with("words", QString(s).replace("hour 0", "hour 2").replace("words  strokes  tones ",
                                                                      "words 春眠不觉晓 strokes  tones 1,1,3,4,0"))
        << 0;
    QTest::newRow("split")
        << QStringList{"--words", "林", "--split", "4,4", "--hour", "2"}
        << with("words", QString(s).replace("hour 0", "hour 2").replace("words ", "words 林").replace("split 0/0", "split 4/4"))
        << 0;
    QTest::newRow("date, second way")
        << QStringList{"--date", "2024-02-30 09:07", "--way", "hm2"}
        << with("hm2", QString(s).replace("at --", "at 2024-2-30").replace("0:0", "9:7")) << 0;
    QTest::newRow("date with the added number")
        << QStringList{"--date", "2024-02-10 09:07", "--add", "4"}
        << with("pillars", QString(s).replace("at --", "at 2024-2-10").replace("0:0", "9:7").replace("added 0", "added 4"))
        << 0;
    QTest::newRow("numbers at a moment")
        << QStringList{"--numbers", "3.15", "--at", "2024-02-10 09:07"}
        << with("numbers", QString(s).replace("at --", "at 2024-2-10").replace("0:0", "9:7").replace("numbers ", "numbers 3.15"))
        << 0;
}

void TestCastOptions::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, input);
    QFETCH(int, topic);
    const castoptions::Parsed parsed = castoptions::parseCastArguments(arguments);
    QVERIFY2(parsed.ok(), qPrintable(parsed.error));
    QCOMPARE(summary(parsed.request.input), input);
    QCOMPARE(int(parsed.request.options.topic), topic);
    QVERIFY(parsed.request.input.clockHour);
}

void TestCastOptions::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("error");

    const int line = int(castoptions::Source::BatchLine);
    QTest::newRow("no method") << QStringList{"--hour", "3"} << 0
                               << "choose exactly one of --date, --numbers, --characters, --random, --record, --count, "
                                  "--sound, --counts, --object, --zhang-chi, --chi-cun, --lunar, --words, --lines "
                                  "(see --help)";
    QTest::newRow("direction alone") << QStringList{"--count", "3", "--direction", "北"} << 0
                                     << "--object and --direction go together";
    QTest::newRow("way without date") << QStringList{"--random", "--way", "hm1"} << 0 << "--way goes with --date";
    QTest::newRow("lists without words") << QStringList{"--count", "3", "--tones", "1"} << 0
                                         << "--strokes, --split and --tones go with --words";
    QTest::newRow("hour with a window method") << QStringList{"--random", "--hour", "3"} << 0
                                               << "--hour goes with --count, --sound, --counts, --object, --zhang-chi, "
                                                  "--chi-cun, --words and --lines (--lunar names its own hour)";
    QTest::newRow("at with lunar") << QStringList{"--lunar", "辰", "12", "17", "申", "--at", "2024-01-01 10:00"} << 0
                                   << "--lunar names its own hour and has no moment: --at does not go with it";
    QTest::newRow("at with date") << QStringList{"--date", "2024-01-01 10:00", "--at", "2024-01-01 10:00"} << 0
                                  << "--at goes with the other methods; --date is the moment itself";
    QTest::newRow("added with hm1") << QStringList{"--date", "2024-01-01 10:00", "--way", "hm1", "--add", "3"} << 0
                                    << "--add goes with --lunar and with --date (四柱起卦)";
    QTest::newRow("unknown way") << QStringList{"--date", "2024-01-01 10:00", "--way", "hm3"} << 0
                                 << "--way must be pillars, hm1 or hm2, not hm3";
    QTest::newRow("lunar short") << QStringList{"--lunar", "辰", "12", "17"} << 0
                                 << "--lunar takes four values: YEAR_BRANCH MONTH DAY HOUR_BRANCH, such as 辰 12 17 申";
    QTest::newRow("lunar hour before month") << QStringList{"--lunar", "辰", "x", "17", "丁"} << 0
                                             << "the hour branch must be 子 to 亥 or 1 to 12: 丁";
    QTest::newRow("record") << QStringList{"--record", "1", "x", "3"} << 0
                            << "--record takes three whole numbers: UPPER LOWER MOVING";
    QTest::newRow("bad stroke") << QStringList{"--words", "天地", "--strokes", "4、x", "--hour", "1"} << 0
                                << "--strokes takes whole numbers of 1 or more (or -), separated by commas: 4、x";
    QTest::newRow("split of one part") << QStringList{"--words", "林", "--split", "4", "--hour", "1"} << 0
                                       << "--split takes two whole numbers of 1 or more: LEFT,RIGHT";
    QTest::newRow("unreal --at") << QStringList{"--count", "3", "--at", "2023-02-29 10:00"} << 0
                                 << "there is no such day: 2023-02-29 10:00";
    QTest::newRow("batch in a batch line") << QStringList{"--count", "3", "--batch"} << line
                                           << "--batch is not an option of a batch line";
    QTest::newRow("lang in a batch line") << QStringList{"--count", "3", "--lang", "zh-Hant"} << line
                                          << "--lang goes on the command line, for the whole batch";
}

void TestCastOptions::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, source);
    QFETCH(QString, error);
    const castoptions::Parsed parsed = castoptions::parseCastArguments(arguments, castoptions::Source(source));
    QCOMPARE(parsed.code, int(castoptions::BadInput));
    QCOMPARE(parsed.error, error);
}

void TestCastOptions::lists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVector<int>>("strokes");

    QTest::newRow("commas") << "4,5,6" << true << QVector<int>{4, 5, 6};
    QTest::newRow("full-width commas and 顿号") << "4，5、6" << true << QVector<int>{4, 5, 6};
    QTest::newRow("spaces and look-up") << " 4 , - " << true << QVector<int>{4, 0};
    QTest::newRow("empty: look every one up") << "  " << true << QVector<int>{};
    QTest::newRow("empty item") << "4,,5" << false << QVector<int>{};
    QTest::newRow("zero") << "0" << false << QVector<int>{};
    QTest::newRow("semicolon") << "4;5" << false << QVector<int>{};
}

void TestCastOptions::lists()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVector<int>, strokes);
    QVector<int> read{99};
    QCOMPARE(casting::readStrokes(text, &read), ok);
    QCOMPARE(read, strokes);
}

QTEST_GUILESS_MAIN(TestCastOptions)
#include "tst_castoptions.moc"
