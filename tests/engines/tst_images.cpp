// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 类象 lists: both compiled-in masters are well formed and line up entry by entry, well-known
// items stand under their trigram, the search finds them, and the loader refuses what is malformed.
#include "reading/images.h"

#include "datafiletest.h"

#include <QtTest>

using reading::ImageCategory;
using reading::Script;

// Lets ImageCategory travel through QVariant, which the test table needs for addColumn and QFETCH.
Q_DECLARE_METATYPE(reading::ImageCategory)

namespace {

// A small well-formed file: 乾 to 兑 in the file's order, each with the 28 categories it must have.
QByteArray wellFormed()
{
    // This is the order of the sections in the file, not the numbering 1 to 8 used elsewhere: 坤 is
    // second here but is trigram 8.
    const char *const names[8] = {"乾", "坤", "震", "巽", "坎", "离", "艮", "兑"};
    QByteArray text = "# a comment\n\n";
    for (const char *name : names) {
        text += QByteArray("[") + name + "]\n";
        // Walks the enum by number, so its values must run without gaps from 0 to ShuoGua, in the
        // order in which the parser wants the categories.
        for (int c = 0; c <= int(ImageCategory::ShuoGua); ++c)
            text += reading::imageCategoryLabel(ImageCategory(c)).toUtf8() + " 甲、乙\n";
    }
    return text;
}

} // namespace

class TestImages : public QObject
{
    Q_OBJECT

private slots:
    void compiledMastersAreWellFormed_data();
    void compiledMastersAreWellFormed();
    void mastersLineUp();
    void knownItems_data();
    void knownItems();
    void search_data();
    void search();
    void colourRule_data();
    void colourRule();
    void objectChoicesPutTheColourRuleFirst();
    void refused_data();
    void refused();
};

void TestImages::compiledMastersAreWellFormed_data()
{
    // This has to provide the "script" column that the test fetches, so both masters are checked.
    addScriptRows();
}

void TestImages::compiledMastersAreWellFormed()
{
    QFETCH(Script, script);
    // The master is parsed directly here, so that a malformed entry is reported with its line and
    // reason.
    const reading::ImagesParse parse = reading::parseImages(reading::compiledImagesFile(script), script);
    QVERIFY2(parse.error.isEmpty(), qPrintable(QStringLiteral("line %1: %2").arg(parse.errorLine).arg(parse.error)));
    for (int t = 1; t <= 8; ++t) {
        // The result is indexed by trigram number minus 1, whatever the order in the file: 坤, the
        // second section, must end up in slot 7.
        QCOMPARE(parse.trigrams[t - 1].trigram, t);
        // This is a lower bound, so a trigram may carry further categories without breaking the
        // test.
        QVERIFY(parse.trigrams[t - 1].lines.size() >= reading::bookCategoryCount + 1);
    }
}

void TestImages::mastersLineUp()
{
    // The same trigrams, the same categories in the same order, as many items in every line.
    for (int t = 1; t <= 8; ++t) {
        const reading::TrigramImages &s = reading::trigramImages(t, Script::Simplified);
        const reading::TrigramImages &h = reading::trigramImages(t, Script::Traditional);
        // Comparing the sizes first keeps the index below valid for both lists, because a failed
        // QCOMPARE leaves the function.
        QCOMPARE(s.lines.size(), h.lines.size());
        for (int i = 0; i < s.lines.size(); ++i) {
            QCOMPARE(s.lines.at(i).category, h.lines.at(i).category);
            // The texts differ between the scripts, so the number of items is what can be
            // compared. A separator missing in one master shows up here, and the message prints
            // both lists side by side.
            QVERIFY2(s.lines.at(i).items.size() == h.lines.at(i).items.size(),
                     qPrintable(QStringLiteral("trigram %1, %2: %3 against %4")
                                    .arg(t)
                                    .arg(reading::imageCategoryLabel(s.lines.at(i).category))
                                    .arg(s.lines.at(i).items.join("、"), h.lines.at(i).items.join("、"))));
        }
    }
}

void TestImages::knownItems_data()
{
    // Each row claims that one item stands under one trigram in one category. The item must be
    // written just as the master of that script has it, since no variant folding takes place in
    // this test.
    QTest::addColumn<int>("trigram");
    QTest::addColumn<ImageCategory>("category");
    QTest::addColumn<QString>("item");
    QTest::addColumn<Script>("script");
    QTest::newRow("乾 人物 老人") << 1 << ImageCategory::People << "老人" << Script::Simplified;
    QTest::newRow("乾 动物 马") << 1 << ImageCategory::Animals << "马" << Script::Simplified;
    QTest::newRow("乾 方道 西北") << 1 << ImageCategory::Directions << "西北" << Script::Simplified;
    QTest::newRow("兑 人物 少女") << 2 << ImageCategory::People << "少女" << Script::Simplified;
    QTest::newRow("兑 身体 口") << 2 << ImageCategory::Body << "口" << Script::Simplified;
    QTest::newRow("离 动物 雉") << 3 << ImageCategory::Animals << "雉" << Script::Simplified;
    QTest::newRow("离 身体 目") << 3 << ImageCategory::Body << "目" << Script::Simplified;
    QTest::newRow("震 人物 长男") << 4 << ImageCategory::People << "长男" << Script::Simplified;
    QTest::newRow("震 身体 足") << 4 << ImageCategory::Body << "足" << Script::Simplified;
    QTest::newRow("巽 身体 股") << 5 << ImageCategory::Body << "股" << Script::Simplified;
    QTest::newRow("巽 动物 鸡") << 5 << ImageCategory::Animals << "鸡" << Script::Simplified;
    QTest::newRow("坎 身体 耳") << 6 << ImageCategory::Body << "耳" << Script::Simplified;
    QTest::newRow("坎 动物 豕") << 6 << ImageCategory::Animals << "豕" << Script::Simplified;
    QTest::newRow("艮 动物 狗") << 7 << ImageCategory::Animals << "狗" << Script::Simplified;
    QTest::newRow("坤 动物 牛") << 8 << ImageCategory::Animals << "牛" << Script::Simplified;
    QTest::newRow("坤 数目 八") << 8 << ImageCategory::Numbers << "八" << Script::Simplified;
    QTest::newRow("乾 動物 馬") << 1 << ImageCategory::Animals << "馬" << Script::Traditional;
    QTest::newRow("巽 動物 雞") << 5 << ImageCategory::Animals << "雞" << Script::Traditional;
    QTest::newRow("震 人物 長男") << 4 << ImageCategory::People << "長男" << Script::Traditional;
    // Item boundaries as the base text prints them.
    QTest::newRow("离 疾病 上焦热病, one ailment") << 3 << ImageCategory::Illness << "上焦热病" << Script::Simplified;
    // 胃冷 and 水泻 have to be two items of the same category; run together as one item, neither row
    // would pass.
    QTest::newRow("坎 疾病 胃冷") << 6 << ImageCategory::Illness << "胃冷" << Script::Simplified;
    QTest::newRow("坎 疾病 水泻") << 6 << ImageCategory::Illness << "水泻" << Script::Simplified;
    // The same holds for 无利 and 主口舌, which are looked up one by one.
    QTest::newRow("兑 求利 无利") << 2 << ImageCategory::Profit << "无利" << Script::Simplified;
    QTest::newRow("兑 求利 主口舌") << 2 << ImageCategory::Profit << "主口舌" << Script::Simplified;
    QTest::newRow("兑 求利 主口舌, traditional") << 2 << ImageCategory::Profit << "主口舌" << Script::Traditional;
    QTest::newRow("离 坟墓 南向之墓") << 3 << ImageCategory::Graves << "南向之墓" << Script::Simplified;
    // The people the book names for the 端法's upper trigram.
    QTest::newRow("坤 端法 老妇") << 8 << ImageCategory::UpperPeople << "老妇" << Script::Simplified;
    QTest::newRow("艮 端法 童子") << 7 << ImageCategory::UpperPeople << "童子" << Script::Simplified;
    QTest::newRow("艮 端法 少年") << 7 << ImageCategory::UpperPeople << "少年" << Script::Simplified;
    QTest::newRow("兑 端法 奴仆") << 2 << ImageCategory::UpperPeople << "奴仆" << Script::Simplified;
    QTest::newRow("兌 端法 奴僕") << 2 << ImageCategory::UpperPeople << "奴僕" << Script::Traditional;
    QTest::newRow("坤 端法 老婦") << 8 << ImageCategory::UpperPeople << "老婦" << Script::Traditional;
}

void TestImages::knownItems()
{
    QFETCH(int, trigram);
    QFETCH(ImageCategory, category);
    QFETCH(QString, item);
    QFETCH(Script, script);
    const QStringList items = reading::trigramImages(trigram, script).items(category);
    // QStringList::contains compares whole items, so 马 is not satisfied by a longer item that
    // merely has 马 in it. This is what makes the rows on item boundaries meaningful.
    QVERIFY2(items.contains(item), qPrintable(items.join("、")));
}

void TestImages::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Script>("script");
    // Written as "1 马": the number, a space and the item, the form in which the test puts together
    // its first hit. An empty string stands for no hit at all.
    QTest::addColumn<QString>("found"); // trigram number and item of the first hit
    QTest::newRow("马 is 乾's") << "马" << Script::Simplified << "1 马";
    QTest::newRow("股 is 巽's") << "股" << Script::Simplified << "5 股";
    QTest::newRow("雉 is 离's") << "雉" << Script::Simplified << "3 雉";
    QTest::newRow("traditional 馬") << "馬" << Script::Traditional << "1 馬";
    QTest::newRow("老妇 is 坤's") << "老妇" << Script::Simplified << "8 老妇";
    QTest::newRow("童子 is 艮's") << "童子" << Script::Simplified << "7 童子";
    QTest::newRow("奴仆 is 兑's") << "奴仆" << Script::Simplified << "2 奴仆";
    QTest::newRow("少年 is 艮's") << "少年" << Script::Simplified << "7 少年";
    // A traditional word that the simplified lists do not hold must give an empty result, not an
    // error.
    QTest::newRow("nothing") << "電腦" << Script::Simplified << "";
    QTest::newRow("empty text finds nothing") << "" << Script::Simplified << "";
    // Variant forms fold: 台 as Taiwanese readers type it for 臺, and 臺 typed in the simplified program.
    QTest::newRow("樓台 finds 樓臺") << "樓台" << Script::Traditional << "1 樓臺";
    // One character is enough to find a longer item: 台 folds to the same form as the 臺 in 樓臺. That
    // item is expected first, under trigram 1.
    QTest::newRow("台 finds 臺") << "台" << Script::Traditional << "1 樓臺";
    QTest::newRow("楼臺 finds 楼台") << "楼臺" << Script::Simplified << "1 楼台";
    // The longer text passes over 乾's 樓臺 and reaches 巽's item, with 檯 folded like 臺. The hit shows
    // the item as the master spells it, not as it was typed.
    QTest::newRow("檯 finds 臺") << "寺觀樓檯" << Script::Traditional << "5 寺觀樓臺";
}

void TestImages::search()
{
    QFETCH(QString, text);
    QFETCH(Script, script);
    QFETCH(QString, found);
    const QVector<reading::ImageHit> hits = reading::findImages(text, script);
    // first() must not be called on an empty list, hence the test before it. The order of the hits
    // matters here, because the table pins down the first one.
    QCOMPARE(hits.isEmpty() ? QString() : QStringLiteral("%1 %2").arg(hits.first().trigram).arg(hits.first().item),
             found);
    // The later hits are held to a weaker rule: each has to contain the text once both sides are
    // folded. Without the folding, 樓台 would not be found in 樓臺.
    for (const reading::ImageHit &hit : hits)
        QVERIFY(reading::foldVariants(hit.item).contains(reading::foldVariants(text)));
}

void TestImages::colourRule_data()
{
    QTest::addColumn<QString>("colour");
    // A result of 0 means that the rule names no trigram for this colour.
    QTest::addColumn<int>("trigram");
    // 凡占色之青者属震，红紫赤者属离，黄色者属坤，白色属兑，黑色属坎.
    QTest::newRow("青 震") << "青" << 4;
    QTest::newRow("红 离") << "红" << 3;
    QTest::newRow("紫 离") << "紫" << 3;
    // The colour is recognised inside a longer name: 大赤色 holds 赤 and so belongs to 离, just as 洁白
    // below holds 白 and belongs to 兑.
    QTest::newRow("大赤色 离") << "大赤色" << 3;
    QTest::newRow("黄 坤") << "黄" << 8;
    QTest::newRow("黃 坤 (traditional)") << "黃" << 8;
    QTest::newRow("洁白 兑") << "洁白" << 2;
    QTest::newRow("黑 坎") << "黑" << 6;
    QTest::newRow("绿: none") << "绿" << 0;
    // 玄色 gets no trigram from the rule, although it is a dark colour: near synonyms are not
    // guessed at.
    QTest::newRow("玄色: none") << "玄色" << 0;
}

void TestImages::colourRule()
{
    QFETCH(QString, colour);
    QFETCH(int, trigram);
    QCOMPARE(reading::colourRuleTrigram(colour), trigram);
}

void TestImages::objectChoicesPutTheColourRuleFirst()
{
    // For each colour with two trigrams in the lists the rule's comes first and the other is marked.
    for (const Script script : {Script::Simplified, Script::Traditional}) {
        const QVector<reading::ObjectChoice> choices = reading::objectChoices(script);
        // Returns the first choice for a thing in list order, which is the order under test.
        // Sorting the choices by something else would change the answers.
        auto firstOf = [&](const QString &thing) {
            for (const reading::ObjectChoice &c : choices) {
                if (c.thing == thing)
                    return c;
            }
            // No trigram has the number 0, so a thing that is not in the list fails when its
            // trigram is compared.
            return reading::ObjectChoice{0, ImageCategory::Colours, 0, QString(), reading::ObjectSource::Lists};
        };
        const bool simplified = script == Script::Simplified;
        // Each case holds the colour, the trigram the rule gives and the other trigram that lists
        // the same colour. 青 goes to 震 (4) by the rule and also stands under 巽 (5). Only the
        // yellow is spelt differently in the two scripts.
        const struct { QString colour; int rule; int other; } cases[] = {
            {"青", 4, 5}, {simplified ? "黄" : "黃", 8, 7}, {"黑", 6, 8}};
        for (const auto &c : cases) {
            QCOMPARE(firstOf(c.colour).trigram, c.rule);
            QCOMPARE(firstOf(c.colour).source, reading::ObjectSource::ColourRule);
            // The second trigram has to appear exactly once: ranking the rule first must neither
            // drop the other entry nor list it twice.
            int others = 0;
            for (const reading::ObjectChoice &choice : choices) {
                if (choice.thing == c.colour && choice.trigram == c.other) {
                    QCOMPARE(choice.source, reading::ObjectSource::ColourList);
                    ++others;
                }
            }
            QCOMPARE(others, 1);
        }
        // Things that are no colour come from the lists, and the 端法 people are there.
        QCOMPARE(firstOf(simplified ? "老人" : "老人").source, reading::ObjectSource::Lists);
        // The people named for the upper trigram are offered as things too, and 老妇 must lead to 坤
        // first.
        QCOMPARE(firstOf(simplified ? "老妇" : "老婦").trigram, 8);
        QCOMPARE(firstOf("童子").trigram, 7);
    }
}

void TestImages::refused_data()
{
    addRefusedColumns();

    const QByteArray good = wellFormed();
    // QByteArray::replace changes each occurrence, so an edit to a category line breaks all eight
    // sections. The expected line is that of the first section, because the parser stops at the
    // first error. The lambda returns a copy, which leaves `good` intact for the next row.
    auto replaced = [&good](const char *before, const char *after) {
        QByteArray t = good;
        return t.replace(before, after);
    };
    QTest::newRow("well formed") << good << 0 << "";
    QTest::newRow("trigrams out of order") << replaced("[坤]", "[兑]") << 32 << "expected [坤] here, found [兑]";
    QTest::newRow("traditional name in the simplified master") << replaced("[离]", "[離]") << 148
                                                                 << "expected [离] here, found [離]";
    QTest::newRow("unknown category") << replaced("天时 甲、乙\n", "天氣 甲、乙\n") << 4 << "unknown category \"天氣\"";
    QTest::newRow("category twice") << replaced("地理 甲、乙\n", "天时 甲、乙\n") << 5
                                    << "天时 comes after 天时: out of order or twice";
    QTest::newRow("empty item") << replaced("天时 甲、乙\n", "天时 甲、、乙\n") << 4 << "天时 has an empty item";
    QTest::newRow("punctuation at the end") << replaced("天时 甲、乙\n", "天时 甲、乙。\n") << 4
                                            << "天时 ends in punctuation";
    QTest::newRow("white space in an item") << replaced("天时 甲、乙\n", "天时 甲 丙、乙\n") << 4
                                            << "天时: white space in \"甲 丙\"";
    QTest::newRow("ASCII in an item") << replaced("天时 甲、乙\n", "天时 甲a、乙\n") << 4 << "天时: ASCII in \"甲a\"";
    QTest::newRow("a note that is not at the end") << replaced("天时 甲、乙\n", "天时 甲（丙）丁、乙\n") << 4
                                                   << "天时: a note in \"甲（丙）丁\" is not one \"（…）\" at its end";
    QTest::newRow("two notes on an item") << replaced("天时 甲、乙\n", "天时 甲（丙）（丁）、乙\n") << 4
                                          << "天时: a note in \"甲（丙）（丁）\" is not one \"（…）\" at its end";
    QTest::newRow("a note not closed") << replaced("天时 甲、乙\n", "天时 甲（丙、乙\n") << 4
                                       << "天时: a note in \"甲（丙\" is not one \"（…）\" at its end";
    // The accepted counterpart of the three rows above: one closed note at the end of an item is
    // allowed.
    QTest::newRow("a note on an item") << replaced("天时 甲、乙\n", "天时 甲（丙）、乙\n") << 0 << "";
    // Without its final newline the text has one '\n' fewer than `good`, but still as many lines,
    // so the count of `good` is the number of the last line.
    QTest::newRow("no newline after the last line") << good.chopped(1) << good.count('\n') << "the last line has no newline";
    QTest::newRow("a category missing") << replaced("五味 甲、乙\n说卦", "说卦") << 31
                                        << "[乾] (line 3) has no 五味 before line 31";
    QTest::newRow("not UTF-8") << replaced("地理", "\xE5\x9C") << 5 << "not valid UTF-8";
    // Cutting before [兑] leaves 205 lines, and the error is placed on the line where the missing
    // header would have stood.
    QTest::newRow("a trigram missing") << good.left(good.indexOf("[兑]")) << 206 << "[兑] is missing";
}

void TestImages::refused()
{
    // The parser is passed as a function, and the helper runs it on the current row of the table.
    checkRefused(reading::parseImages);
}

QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
