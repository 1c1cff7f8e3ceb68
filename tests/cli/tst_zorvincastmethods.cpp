// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-cast with the book's methods end to end: castings read back from their JSON and text, bad input
// (exit 1, one line on standard error, nothing on standard output) including a moment that does not
// exist, a moment outside the calendar's range, and --batch with its JSON Lines.
#include "program.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ProgramRun run(const QStringList &arguments, const QByteArray &input = QByteArray(),
               const QString &program = QStringLiteral(ZORVIN_CAST_PATH))
{
    ProgramSetup setup;
    setup.input = input;
    return runProgram(program, arguments, setup);
}

QJsonObject parsed(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

QString numbersOf(const QJsonObject &o)
{
    const QJsonObject n = o["numbers"].toObject();
    return QString("%1 %2 %3").arg(n["upper"].toInt()).arg(n["lower"].toInt()).arg(n["moving"].toInt());
}

// "name moving → changed" of a casting.
QString figuresOf(const QJsonObject &o)
{
    const QJsonObject p = o["primary"].toObject();
    return QString("%1 %2 → %3").arg(p["name"].toString()).arg(p["moving"].toInt()).arg(o["changed"].toObject()["name"].toString());
}

} // namespace

class TestZorvinCastMethods : public QObject
{
    Q_OBJECT

private slots:
    void methods_data();
    void methods();
    void arithmeticInTheText_data();
    void arithmeticInTheText();
    void badInput_data();
    void badInput();
    void outsideTheCalendar_data();
    void outsideTheCalendar();
    void withoutTheLibrary();
    void batch();
    void batchAlone();
};

void TestZorvinCastMethods::methods_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<bool>("calendar");

    QTest::newRow("观梅占 by --lunar") << QStringList{"--lunar", "辰", "12", "17", "申"} << "lunar" << "34 43 43"
                                  << "泽火革 1 → 泽山咸" << false;
    QTest::newRow("起卦加数, 王 4") << QStringList{"--lunar", "寅", "12", "1", "午", "--add", "4"} << "lunar"
                                << "20 27 27" << "雷火丰 3 → 震为雷" << false;
    QTest::newRow("lunar by numbers") << QStringList{"--lunar", "5", "12", "17", "9"} << "lunar" << "34 43 43"
                                      << "泽火革 1 → 泽山咸" << false;
    QTest::newRow("邻夜扣门: two counts at 酉") << QStringList{"--counts", "1", "5", "--hour", "酉"} << "counts"
                                          << "1 5 16" << "天风姤 4 → 巽为风" << false;
    QTest::newRow("老人有忧色: 端法") << QStringList{"--object", "乾", "--direction", "东南", "--hour", "卯"} << "object"
                                 << "1 5 10" << "天风姤 4 → 巽为风" << false;
    QTest::newRow("牛哀鸣: direction by trigram") << QStringList{"--object", "8", "--direction", "坎", "--hour", "7"}
                                             << "object" << "8 6 21" << "地水师 3 → 地风升" << false;
    QTest::newRow("今日动静如何 by tone") << QStringList{"--words", "今日动静如何"} << "words" << "8 5 13"
                                    << "地风升 1 → 地天泰" << true;
    QTest::newRow("西林 with the book's strokes") << QStringList{"--words", "西林", "--strokes", "7,8"} << "words"
                                            << "7 8 15" << "山地剥 3 → 艮为山" << true;
    // 为人占: two sentences, the first for the upper trigram, the second for the lower (14 and 27 strokes).
    QTest::newRow("为人占 by sentences") << QStringList{"--words", "今日动，静如何"} << "sentences" << "14 27 41"
                                      << "水火既济 5 → 地火明夷" << true;
    QTest::newRow("one character with its split") << QStringList{"--words", "林", "--split", "5,5"} << "words"
                                            << "5 5 10" << "巽为风 4 → 天风姤" << true;
    QTest::newRow("tones given, one looked up") << QStringList{"--words", "梅花易数", "--tones", "入,-,去,3"} << "words"
                                          << "5 6 11" << "风水涣 5 → 山水蒙" << true;
    QTest::newRow("物数 at 午") << QStringList{"--count", "12", "--at", "2018-04-16 12:00"} << "count" << "12 7 19"
                            << "雷山小过 1 → 雷火丰" << true;
    QTest::newRow("声音 at 午") << QStringList{"--sound", "3", "--hour", "午"} << "sound" << "3 10 10"
                            << "火泽睽 4 → 山泽损" << false;
    QTest::newRow("丈尺") << QStringList{"--zhang-chi", "3", "5", "--at", "2018-04-16 12:00"} << "zhang-chi" << "3 5 8"
                        << "火风鼎 2 → 火山旅" << true;
    QTest::newRow("尺寸 at 子") << QStringList{"--chi-cun", "2", "7", "--hour", "子"} << "chi-cun" << "2 7 10"
                            << "泽山咸 4 → 水山蹇" << false;
    QTest::newRow("direct entry") << QStringList{"--lines", "坤", "1", "6", "--at", "2018-04-16 12:00"} << "lines"
                                  << "8 1 6" << "地天泰 6 → 山天大畜" << true;
    QTest::newRow("四柱起卦 with --add") << QStringList{"--date", "2018-04-16 12:00", "--add", "4"} << "pillars"
                                      << "19 26 26" << "火泽睽 2 → 火雷噬嗑" << true;
}

void TestZorvinCastMethods::methods()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, method);
    QFETCH(QString, numbers);
    QFETCH(QString, figures);
    QFETCH(bool, calendar);
    const ProgramRun r = run(QStringList{"--json"} + arguments);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject o = parsed(r.out);
    QCOMPARE(o["method"].toString(), method);
    QCOMPARE(numbersOf(o), numbers);
    QCOMPARE(figuresOf(o), figures);
    QCOMPARE(!o["calendar"].isNull(), calendar);
}

void TestZorvinCastMethods::arithmeticInTheText_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("words, given and looked up") << QStringList{"--words", "西林寺", "--strokes", "7,-,-"}
        << QStringList{"方式　字占 · 依书", "字　　西林寺（3 字）",
                       "取数　「西」7 画（给定）（上卦），「林」8 画（查得） + 「寺」6 画（查得） = 14 画（下卦），共 21 画（动爻）",
                       "卦数　上 7 余 7 → 艮☶；下 14 余 6 → 坎☵；动 21 余 3 → 第三爻"};
    QTest::newRow("one character, split looked up") << QStringList{"--words", "林"}
        << QStringList{"取数　「林」左边 4 画（上卦），右边 4 画（下卦），共 8 画（动爻）；左右按部首查得（部首在左时方准，可另给出），笔画查得"};
    QTest::newRow("端法 with the hour alone") << QStringList{"--object", "巽", "--direction", "西北", "--hour", "卯"}
        << QStringList{"方式　端法 · 物与方位", "物　　巽☴", "方位　西北 → 乾☰", "时辰　时支卯 4（给定，无起卦时刻）",
                       "取数　物卦巽☴ 5（上卦），方卦乾☰ 1（下卦），5 + 1 + 时支卯 4（给定） = 10（动爻）",
                       "历法　只给了时辰，无起卦时刻，历法未知。", "本卦　风天小畜　上巽☴下乾☰　第四爻动（六四）"};
    QTest::newRow("a given lunar date") << QStringList{"--lunar", "寅", "12", "1", "午", "--add", "21"}
        << QStringList{"农历　寅年 腊月初一 午时（给定，无公历时刻）", "加数　21",
                       "取数　年支寅 3 + 月 12 + 日 1 + 加数 21 = 37（上卦）；37 + 时支午 7（给定） = 44（下卦、动爻）",
                       "历法　农历日期为给定，无公历时刻，历法未知。"};
}

void TestZorvinCastMethods::arithmeticInTheText()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    const ProgramRun r = run(arguments);
    QCOMPARE(r.exitCode, 0);
    const QStringList text = QString::fromUtf8(r.out).split('\n');
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(line + "\n-- not in --\n" + QString::fromUtf8(r.out)));
}

void TestZorvinCastMethods::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // a part of it

    QTest::newRow("count 0") << QStringList{"--count", "0"} << "a count must be 1 or more: 0";
    QTest::newRow("count -3") << QStringList{"--count", "-3"} << "a count must be 1 or more: -3";
    QTest::newRow("sound abc") << QStringList{"--sound", "abc"} << "a count must be a whole number: abc";
    QTest::newRow("counts, a negative second") << QStringList{"--counts", "2", "-1", "--hour", "子"}
                                               << "a count must be 1 or more: -1";
    QTest::newRow("counts, one value") << QStringList{"--counts", "2"} << "--counts takes two whole numbers";
    QTest::newRow("lunar month 13") << QStringList{"--lunar", "辰", "13", "17", "申"} << "the lunar month must be 1 to 12: 13";
    QTest::newRow("lunar day 31") << QStringList{"--lunar", "辰", "12", "31", "申"} << "the lunar day must be 1 to 30: 31";
    QTest::newRow("lunar hour 时") << QStringList{"--lunar", "辰", "12", "17", "时"} << "the hour branch must be";
    QTest::newRow("lunar with --at") << QStringList{"--lunar", "辰", "12", "17", "申", "--at", "2018-04-16 12:00"}
                                     << "--at does not go with it";
    QTest::newRow("unknown direction") << QStringList{"--object", "乾", "--direction", "中"} << "unknown direction: 中";
    QTest::newRow("object 9") << QStringList{"--object", "9", "--direction", "北"} << "--object takes a trigram";
    QTest::newRow("object without a direction") << QStringList{"--object", "乾"} << "--object and --direction go together";
    QTest::newRow("tone 5") << QStringList{"--words", "梅花易数", "--tones", "1,2,5,1"} << "--tones takes 平 上 去 入";
    QTest::newRow("strokes for another number of characters") << QStringList{"--words", "西林", "--strokes", "7,8,6"}
                                                              << "--strokes gives 3 counts for 2 characters";
    QTest::newRow("strokes 0") << QStringList{"--words", "西林", "--strokes", "7,0"} << "--strokes takes whole numbers";
    QTest::newRow("tones for two characters") << QStringList{"--words", "西林", "--tones", "1,1"}
                                              << "--tones counts only for four to ten characters";
    QTest::newRow("split for two characters") << QStringList{"--words", "西林", "--split", "3,4"}
                                              << "--split counts only for one character";
    QTest::newRow("split of one part") << QStringList{"--words", "林", "--split", "4"} << "--split takes two whole numbers";
    QTest::newRow("split not looked up") << QStringList{"--words", "想"} << "give them with --split LEFT,RIGHT";
    QTest::newRow("strokes not in the table") << QStringList{"--words", "與"} << "the stroke table has no count for 與";
    QTest::newRow("tone not known") << QStringList{"--words", "梅花易X"} << "the tone of X is not known";
    QTest::newRow("strokes without words") << QStringList{"--count", "3", "--strokes", "3"} << "go with --words";
    QTest::newRow("10 寸") << QStringList{"--chi-cun", "2", "10"} << "the smaller unit must be 0 to 9";
    QTest::newRow("0 丈") << QStringList{"--zhang-chi", "0", "3"} << "the larger unit must be 1 or more";
    QTest::newRow("lines 9") << QStringList{"--lines", "9", "1", "1"} << "--lines needs upper and lower trigrams";
    QTest::newRow("lines of a name that is no trigram") << QStringList{"--lines", "天", "1", "1"} << "--lines takes three values";
    QTest::newRow("lines moving 7") << QStringList{"--lines", "1", "1", "7"} << "--lines needs upper and lower trigrams";
    QTest::newRow("hour 13") << QStringList{"--count", "3", "--hour", "13"} << "the hour branch must be";
    QTest::newRow("hour and at") << QStringList{"--count", "3", "--hour", "午", "--at", "2018-04-16 12:00"}
                                 << "not both";
    QTest::newRow("hour with the window's methods") << QStringList{"--numbers", "3.5", "--hour", "午"}
                                                    << "--hour goes with";
    QTest::newRow("add with a count") << QStringList{"--count", "3", "--add", "4"} << "--add goes with --lunar";
    QTest::newRow("add with 时分1") << QStringList{"--date", "2018-04-16 12:00", "--way", "hm1", "--add", "4"}
                                  << "--add goes with --lunar";
    QTest::newRow("add 0") << QStringList{"--lunar", "辰", "12", "17", "申", "--add", "0"} << "the added number must be";
    QTest::newRow("two methods") << QStringList{"--count", "3", "--sound", "4"} << "choose exactly one";
    // --at must be a real moment for every method that reads it.
    QTest::newRow("29 February 2019, characters") << QStringList{"--characters", "马", "--at", "2019-02-29 12:00"}
                                                  << "there is no such day: 2019-02-29 12:00";
    QTest::newRow("month 13, random") << QStringList{"--random", "--at", "2018-13-01 12:00"} << "there is no such day";
    QTest::newRow("hour 25, record") << QStringList{"--record", "1", "8", "1", "--at", "2018-04-16 25:00"}
                                     << "the time must lie within";
    QTest::newRow("31 April, count") << QStringList{"--count", "3", "--at", "2018-04-31 12:00"} << "there is no such day";
}

void TestZorvinCastMethods::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun r = run(arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.startsWith("zorvin-cast: ") && r.err.count('\n') == 1, qPrintable(r.err));
}

void TestZorvinCastMethods::outsideTheCalendar_data()
{
    // 2049-06-01 is a real day the calendar library cannot place: what needs it is refused as before
    // (exit 2), what needs only the hour takes 午 from the clock time, and the calendar is unknown.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("numbers");
    const QString at = "2049-06-01 12:00";
    QTest::newRow("characters, one: the hour 午") << QStringList{"--characters", "马", "--at", at} << 0 << "3 7 10";
    QTest::newRow("count: the hour 午") << QStringList{"--count", "5", "--at", at} << 0 << "5 7 12";
    QTest::newRow("words need no hour") << QStringList{"--words", "西林", "--at", at} << 0 << "6 8 14";
    QTest::newRow("numbers need the calendar") << QStringList{"--numbers", "3.5", "--at", at} << 2 << "";
    QTest::newRow("时分1 needs the calendar") << QStringList{"--date", at, "--way", "hm1"} << 2 << "";
}

void TestZorvinCastMethods::outsideTheCalendar()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, numbers);
    const ProgramRun r = run(QStringList{"--json"} + arguments);
    QCOMPARE(r.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("no calendar data for this moment"), qPrintable(r.err));
        return;
    }
    const QJsonObject o = parsed(r.out);
    QCOMPARE(numbersOf(o), numbers);
    QVERIFY(o["calendar"].isNull());
    QCOMPARE(o["moment"].toString(), QString("2049-06-01 12:00:00"));
}

void TestZorvinCastMethods::withoutTheLibrary()
{
    QLibrary system(QStringLiteral("Velmor"));
    if (system.load())
        QSKIP("a Velmor library is installed on the system search path");
    QTemporaryDir dir;
    const QString lonely = QDir(dir.path()).filePath("zorvin-cast");
    QVERIFY(QFile::copy(QStringLiteral(ZORVIN_CAST_PATH), lonely));
    // The book's methods take the hour from the clock; the window's characters keep their 亥, as before.
    const ProgramRun r = run({"--json", "--count", "5", "--at", "2018-04-16 12:00"}, QByteArray(), lonely);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("Velmor was not found"), qPrintable(r.err));
    QCOMPARE(numbersOf(parsed(r.out)), QString("5 7 12"));
}

void TestZorvinCastMethods::batch()
{
    const QByteArray input = "--lunar 辰 12 17 申\n"
                             "\n"
                             "# a comment\n"
                             "--words '今日 动静如何' --json\n"
                             "--count 0\n"
                             "--numbers 3.5 --at \"2049-06-01 12:00\"\n"
                             "--object 乾 --direction \"东南\" --hour 卯\n"
                             "--words 'unterminated\n";
    const ProgramRun r = run({"--batch"}, input);
    QCOMPARE(r.exitCode, 2); // the highest status of a line
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(figuresOf(parsed(lines[0])), QString("泽火革 1 → 泽山咸"));
    QCOMPARE(numbersOf(parsed(lines[1])), QString("8 5 13"));
    QCOMPARE(parsed(lines[2]), (QJsonObject{{"line", 5}, {"error", "a count must be 1 or more: 0"}, {"status", 1}}));
    const QJsonObject refused = parsed(lines[3]);
    QCOMPARE(refused["line"].toInt(), 6);
    QCOMPARE(refused["status"].toInt(), 2);
    QVERIFY(refused["error"].toString().startsWith("no calendar data for this moment"));
    QCOMPARE(figuresOf(parsed(lines[4])), QString("天风姤 4 → 巽为风"));
    QCOMPARE(parsed(lines[5]), (QJsonObject{{"line", 8}, {"error", "unterminated quote"}, {"status", 1}}));
    for (const QByteArray &line : lines)
        QVERIFY2(!line.contains("\n  "), line.constData()); // one object per line

    // A line's document is the one --json writes for the same options.
    const ProgramRun single = run({"--json", "--lunar", "辰", "12", "17", "申"});
    QCOMPARE(parsed(lines[0]), parsed(single.out));
}

void TestZorvinCastMethods::batchAlone()
{
    const ProgramRun r = run({"--batch", "--json"}, "--count 3\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains("--batch takes its castings from standard input"), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestZorvinCastMethods)
#include "tst_zorvincastmethods.moc"
