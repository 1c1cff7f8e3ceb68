// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The eighteen topics and the 生体 and 克体 notes: both compiled-in masters are well formed and have the
// same entries, each topic's relations stand where the book puts them, names go both ways, and the
// loader refuses what is malformed.
#include "reading/reading.h"
#include "reading/topics.h"

#include "datafiletest.h"

#include <QtTest>

using reading::Relation;
using reading::Script;
using reading::Topic;

Q_DECLARE_METATYPE(reading::Topic)

namespace {

const char *const kBlockNames[20] = {"天时", "人事", "家宅", "屋舍", "婚姻", "生产", "饮食", "求谋", "求名", "求财",
                                     "交易", "出行", "行人", "谒见", "失物", "疾病", "官讼", "坟墓", "生体", "克体"};
const char *const kTrigramNames[8] = {"乾", "坤", "震", "巽", "坎", "离", "艮", "兑"};
const char *const kRelationLabels[5] = {"体克用", "用克体", "体生用", "用生体", "比和"};

// A small well-formed file: every block in order; each topic with 总, its lines and one 注.
QByteArray wellFormed()
{
    QByteArray text = "# a comment\n\n";
    for (int b = 0; b < 20; ++b) {
        text += QByteArray("[") + kBlockNames[b] + "]\n";
        if (b < 18)
            text += "总 甲。\n";
        if (b == 0 || b >= 18) {
            for (const char *t : kTrigramNames)
                text += QByteArray(t) + " " + t + "乙。\n";
        } else {
            for (const char *r : kRelationLabels)
                text += QByteArray(r) + " 丙。\n";
        }
        if (b < 18)
            text += "注 丁。\n";
    }
    return text;
}

// The 1-based line of the first line of `text` that is exactly `line`.
int lineOf(const QByteArray &text, const QByteArray &line)
{
    const QList<QByteArray> lines = text.split('\n');
    return lines.indexOf(line) + 1;
}

// Every text of a parse, in file order, to compare the masters.
QStringList allTexts(const reading::TopicsParse &p)
{
    QStringList texts;
    for (const reading::TopicText &t : p.topics) {
        texts << t.general;
        for (const QString &s : t.relations)
            texts << s;
        for (const QString &s : t.trigrams)
            texts << s;
        texts << t.notes;
    }
    for (const QString &s : p.generating)
        texts << s;
    for (const QString &s : p.overcoming)
        texts << s;
    return texts;
}

} // namespace

class TestTopics : public QObject
{
    Q_OBJECT

private slots:
    void compiledMastersAreWellFormed_data();
    void compiledMastersAreWellFormed();
    void mastersHaveTheSameEntries();
    void names_data();
    void names();
    void relationLines_data();
    void relationLines();
    void weatherAndTrigramNotes();
    void refused_data();
    void refused();
};

void TestTopics::compiledMastersAreWellFormed_data()
{
    addScriptRows();
}

void TestTopics::compiledMastersAreWellFormed()
{
    QFETCH(Script, script);
    const reading::TopicsParse parse = reading::parseTopics(reading::compiledTopicsFile(script), script);
    QVERIFY2(parse.error.isEmpty(), qPrintable(QStringLiteral("line %1: %2").arg(parse.errorLine).arg(parse.error)));
    for (const Topic topic : reading::allTopics()) {
        const reading::TopicText &t = parse.topics[int(topic) - 1];
        const QString name = reading::topicName(topic, script);
        // The opening names its topic: 凡占家宅, 占婚姻, 人事之占 …
        QVERIFY2(t.general.contains(name), qPrintable(name + QStringLiteral(": ") + t.general));
        // 天时 is read from the trigrams; every other topic from the five relations.
        for (const QString &s : t.relations)
            QVERIFY2(s.isEmpty() == (topic == Topic::Weather), qPrintable(name));
        for (const QString &s : t.trigrams)
            QVERIFY2(s.isEmpty() == (topic != Topic::Weather), qPrintable(name));
    }
    for (int t = 0; t < 8; ++t) {
        QVERIFY(!parse.generating[t].isEmpty());
        QVERIFY(!parse.overcoming[t].isEmpty());
    }
}

void TestTopics::mastersHaveTheSameEntries()
{
    // The same blocks, lines and notes; every text as long as its counterpart, character for character.
    const QStringList s = allTexts(reading::compiledTopics(Script::Simplified));
    const QStringList h = allTexts(reading::compiledTopics(Script::Traditional));
    QCOMPARE(s.size(), h.size());
    for (int i = 0; i < s.size(); ++i)
        QVERIFY2(s.at(i).size() == h.at(i).size(), qPrintable(s.at(i) + QStringLiteral(" / ") + h.at(i)));
}

void TestTopics::names_data()
{
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<QString>("simplified");
    QTest::addColumn<QString>("traditional");
    QTest::newRow("天时") << Topic::Weather << "天时" << "天時";
    QTest::newRow("人事") << Topic::Affairs << "人事" << "人事";
    QTest::newRow("生产") << Topic::Birth << "生产" << "生產";
    QTest::newRow("求财") << Topic::Wealth << "求财" << "求財";
    QTest::newRow("谒见") << Topic::Visits << "谒见" << "謁見";
    QTest::newRow("坟墓") << Topic::Graves << "坟墓" << "墳墓";
}

void TestTopics::names()
{
    QFETCH(Topic, topic);
    QFETCH(QString, simplified);
    QFETCH(QString, traditional);
    QCOMPARE(reading::topicName(topic), simplified);
    QCOMPARE(reading::topicName(topic, Script::Traditional), traditional);
    QCOMPARE(reading::topicNamed(simplified), topic);
    QCOMPARE(reading::topicNamed(traditional), topic);
    QCOMPARE(reading::topicNamed(simplified + "占"), Topic::None);
    QCOMPARE(reading::topicNamed(QString()), Topic::None);
    QCOMPARE(reading::topicName(Topic::None), QString());
}

void TestTopics::relationLines_data()
{
    // What the book says, in a word or a phrase, for 体克用 用克体 体生用 用生体 比和.
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<QStringList>("phrases");
    QTest::newRow("求财, whole") << Topic::Wealth
                               << QStringList{"有财。", "无财。", "财有损耗之忧。", "财有进益之喜。", "财利快意。"};
    QTest::newRow("人事") << Topic::Affairs << QStringList{"吉。", "不宜。", "耗失", "进益", "谋为吉利"};
    QTest::newRow("家宅") << Topic::Household << QStringList{"家宅多吉", "家宅多凶", "耗散", "进益", "安稳"};
    QTest::newRow("屋舍") << Topic::Dwellings << QStringList{"居之吉", "居之凶", "资财衰退", "门户兴隆", "安稳"};
    QTest::newRow("婚姻") << Topic::Marriage << QStringList{"可成，但成之迟。", "不可成", "婚难成", "婚易成", "婚姻吉利"};
    QTest::newRow("生产") << Topic::Birth << QStringList{"不利于子", "不利于母", "利于子", "利于母", "顺快"};
    QTest::newRow("饮食") << Topic::Food << QStringList{"有阻", "必无", "难就", "必丰", "丰足"};
    QTest::newRow("求谋") << Topic::Plans << QStringList{"成迟", "谋不成", "多谋少遂", "不谋而成", "称意"};
    QTest::newRow("求名") << Topic::Fame << QStringList{"名可成", "名不可成", "名不可就", "名易成", "功名称意"};
    QTest::newRow("交易") << Topic::Trade << QStringList{"有财。", "不成。", "难成", "即成", "易成。"};
    QTest::newRow("出行") << Topic::Travel << QStringList{"可行", "有祸", "破耗", "意外之财", "顺快"};
    QTest::newRow("行人") << Topic::Traveller << QStringList{"归迟", "不归", "未归", "即归", "不日"};
    QTest::newRow("谒见") << Topic::Visits << QStringList{"可见。", "不见。", "难见", "见之且有得", "欢然相见。"};
    QTest::newRow("失物") << Topic::LostThings << QStringList{"可寻", "不可寻", "难见", "易寻", "不失"};
    QTest::newRow("疾病") << Topic::Illness << QStringList{"易安", "虽药无功。", "迁延", "即愈。", "易安"};
    QTest::newRow("官讼") << Topic::Lawsuits << QStringList{"己胜人", "人胜己", "失理", "得理", "最吉"};
    QTest::newRow("坟墓") << Topic::Graves << QStringList{"葬之吉", "葬之凶", "运退", "荫益后嗣", "吉地"};
}

void TestTopics::relationLines()
{
    QFETCH(Topic, topic);
    QFETCH(QStringList, phrases);
    const Relation order[5] = {Relation::TiOvercomes, Relation::OvercomesTi, Relation::TiGenerates,
                               Relation::GeneratesTi, Relation::Same};
    const reading::TopicText &t = reading::topicText(topic);
    for (int i = 0; i < 5; ++i) {
        const QString text = t.relationText(order[i]);
        QVERIFY2(phrases.at(i).endsWith("。") ? text == phrases.at(i) : text.contains(phrases.at(i)),
                 qPrintable(QStringLiteral("%1: %2").arg(kRelationLabels[i], text)));
    }
    // The 体克用 line is never also the 用克体 one: the labels are not mixed up.
    QVERIFY(t.relationText(Relation::TiOvercomes) != t.relationText(Relation::OvercomesTi));
}

void TestTopics::weatherAndTrigramNotes()
{
    const reading::TopicText &weather = reading::topicText(Topic::Weather);
    QCOMPARE(weather.general, QString("凡占天时，不分体用，全观诸卦，详推五行。"));
    QCOMPARE(weather.trigrams[1 - 1], QString("乾主晴明。"));
    QCOMPARE(weather.trigrams[3 - 1], QString("离多主晴。"));
    QCOMPARE(weather.trigrams[6 - 1], QString("坎多主雨。"));
    QCOMPARE(weather.trigrams[7 - 1], QString("艮多则久雨必晴。"));
    QVERIFY(weather.notes.contains("久雨不晴，逢艮必止；久晴不雨，得此亦然。"));
    QCOMPARE(reading::topicText(Topic::Weather, Script::Traditional).trigrams[2 - 1], QString("兌多則不雨亦陰。"));

    const reading::TopicsParse &book = reading::compiledTopics();
    QVERIFY(book.generating[1 - 1].startsWith("主公门中有喜益"));   // 乾卦生体
    QVERIFY(book.generating[6 - 1].startsWith("有北方之喜"));       // 坎卦生体
    QVERIFY(book.overcoming[8 - 1].startsWith("主有田土之忧"));     // 坤卦克体
    QVERIFY(book.overcoming[2 - 1].contains("口舌"));              // 兑卦克体
    QVERIFY(reading::topicText(Topic::None).general.isEmpty());
}

void TestTopics::refused_data()
{
    addRefusedColumns();

    const QByteArray good = wellFormed();
    auto replaced = [&good](const char *before, const char *after) {
        QByteArray t = good;
        const int at = t.indexOf(before);
        return t.replace(at, int(qstrlen(before)), after);
    };
    const int weatherLine = lineOf(good, "[天时]");
    const int affairsLine = lineOf(good, "[人事]");
    const int overcomingLine = lineOf(good, "[克体]");
    QTest::newRow("well formed") << good << 0 << "";
    QTest::newRow("blocks out of order") << replaced("[人事]", "[家宅]") << affairsLine
                                         << "expected [人事] here, found [家宅]";
    QTest::newRow("traditional name in the simplified master") << replaced("[天时]", "[天時]") << weatherLine
                                                                 << "expected [天时] here, found [天時]";
    QTest::newRow("relations out of order") << replaced("体克用 丙。", "用克体 丙。") << affairsLine + 2
                                            << "expected 体克用 in [人事], found \"用克体\"";
    QTest::newRow("a note among the relations") << replaced("比和 丙。", "注 丙。") << affairsLine + 6
                                                << "expected 比和 in [人事], found \"注\"";
    QTest::newRow("总 missing") << replaced("总 甲。\n体克用", "体克用") << affairsLine + 1
                                << "expected 总 in [人事], found \"体克用\"";
    QTest::newRow("no full stop at the end") << replaced("比和 丙。", "比和 丙") << affairsLine + 6
                                             << "比和: the text does not end with 。";
    QTest::newRow("white space in a text") << replaced("比和 丙。", "比和 丙 丙。") << affairsLine + 6
                                           << "比和: white space in the text";
    QTest::newRow("full-width space in a text") << replaced("比和 丙。", "比和 丙　丙。") << affairsLine + 6
                                                << "比和: white space in the text";
    QTest::newRow("no text") << replaced("比和 丙。", "比和") << affairsLine + 6 << "比和 has no text";
    QTest::newRow("ASCII in a text") << replaced("比和 丙。", "比和 丙,丙。") << affairsLine + 6
                                     << "比和: ASCII in the text";
    QTest::newRow("weather without its trigram") << replaced("坎 坎乙。", "坎 乙。") << weatherLine + 6
                                                 << "坎: the text does not begin with the trigram's name";
    QTest::newRow("a block ends early") << replaced("比和 丙。\n注 丁。\n[家宅]", "[家宅]") << affairsLine + 6
                                        << QString("[人事] (line %1) has no 比和 before line %2")
                                               .arg(affairsLine).arg(affairsLine + 6);
    const int afterTheEnd = good.count('\n') + 1;
    QTest::newRow("a note under 克体") << good + "注 丁。\n" << afterTheEnd << "[克体] ends with 兑; found \"注\"";
    QTest::newRow("a block after 克体") << good + "[其他]\n" << afterTheEnd << "a block after [克体]: [其他]";
    QTest::newRow("克体 missing") << good.left(good.indexOf("[克体]")) << overcomingLine << "[克体] is missing";
    QTest::newRow("克体 ends early") << good.left(good.indexOf("兑 兑乙。", good.indexOf("[克体]"))) << overcomingLine + 8
                                     << QString("[克体] (line %1) has no 兑 before line %2")
                                            .arg(overcomingLine).arg(overcomingLine + 8);
    QTest::newRow("text before the first block") << "总 甲。\n" + good << 1
                                                 << "expected the block header \"[天时]\" first";
    QTest::newRow("not UTF-8") << replaced("坟墓", "\xE5\x9D") << lineOf(good, "[坟墓]") << "not valid UTF-8";
    QTest::newRow("no newline after the last line") << good.chopped(1) << afterTheEnd - 1
                                                    << "the last line has no newline";
}

void TestTopics::refused()
{
    checkRefused(reading::parseTopics);
}

QTEST_GUILESS_MAIN(TestTopics)
#include "tst_topics.moc"
