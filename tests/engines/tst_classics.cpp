// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The classical texts: the compiled-in file, its agreement with the hexagram model, the parser's faults, and
// the data files read block by block as they are read whole.
#include "reading/classics.h"
#include "reading/images.h"
#include "reading/reading.h"
#include "reading/textfile.h"
#include "reading/topics.h"

#include "datafiletest.h"

#include <QSet>
#include <QtTest>

using hexagram::Lines;
using reading::HexagramTexts;

namespace {

// The 64 hexagrams in the received order: lines from line 1 (bottom) to line 6, the short name
// the file gives and the model's name. The short name is the classical one: for a doubled
// hexagram the first character of the model's "X为Y" (乾为天 -> 乾), for any other the model's
// name without its two trigram images (天雷无妄 -> 无妄, 水封井 -> 井).
struct Hexagram
{
    // The first three characters are the lower trigram, while the model's name puts the upper one
    // first: 100010 has 100 (雷) below and 010 (水) above, hence 水雷屯.
    const char *bottomFirst;
    const char *shortName;
    const char *modelName;
};
// The order of the entries matters: blocksInReceivedOrderEachOnce() compares it with the order of
// the headers in the file. The text is UTF-8, so it is converted with fromUtf8() wherever it
// becomes a QString.
const Hexagram kHexagrams[64] = {
    {"111111", "乾", "乾为天"},     {"000000", "坤", "坤为地"},     {"100010", "屯", "水雷屯"},
    {"010001", "蒙", "山水蒙"},     {"111010", "需", "水天需"},     {"010111", "讼", "天水讼"},
    {"010000", "师", "地水师"},     {"000010", "比", "水地比"},     {"111011", "小畜", "风天小畜"},
    {"110111", "履", "天泽履"},     {"111000", "泰", "地天泰"},     {"000111", "否", "天地否"},
    {"101111", "同人", "天火同人"}, {"111101", "大有", "火天大有"}, {"001000", "谦", "地山谦"},
    {"000100", "豫", "雷地豫"},     {"100110", "随", "泽雷随"},     {"011001", "蛊", "山风蛊"},
    {"110000", "临", "地泽临"},     {"000011", "观", "风地观"},     {"100101", "噬嗑", "火雷噬嗑"},
    {"101001", "贲", "山火贲"},     {"000001", "剥", "山地剥"},     {"100000", "复", "地雷复"},
    {"100111", "无妄", "天雷无妄"}, {"111001", "大畜", "山天大畜"}, {"100001", "颐", "山雷颐"},
    {"011110", "大过", "泽风大过"}, {"010010", "坎", "坎为水"},     {"101101", "离", "离为火"},
    {"001110", "咸", "泽山咸"},     {"011100", "恒", "雷风恒"},     {"001111", "遁", "天山遁"},
    {"111100", "大壮", "雷天大壮"}, {"000101", "晋", "火地晋"},     {"101000", "明夷", "地火明夷"},
    {"101011", "家人", "风火家人"}, {"110101", "睽", "火泽睽"},     {"001010", "蹇", "水山蹇"},
    {"010100", "解", "雷水解"},     {"110001", "损", "山泽损"},     {"100011", "益", "风雷益"},
    {"111110", "夬", "泽天夬"},     {"011111", "姤", "天风姤"},     {"000110", "萃", "泽地萃"},
    {"011000", "升", "地风升"},     {"010110", "困", "泽水困"},     {"011010", "井", "水封井"},
    {"101110", "革", "泽火革"},     {"011101", "鼎", "火风鼎"},     {"100100", "震", "震为雷"},
    {"001001", "艮", "艮为山"},     {"001011", "渐", "风山渐"},     {"110100", "归妹", "雷泽归妹"},
    {"101100", "丰", "雷火丰"},     {"001101", "旅", "火山旅"},     {"011011", "巽", "巽为风"},
    {"110110", "兑", "兑为泽"},     {"010011", "涣", "风水涣"},     {"110010", "节", "水泽节"},
    {"110011", "中孚", "风泽中孚"}, {"001100", "小过", "雷山小过"}, {"101010", "既济", "水火既济"},
    {"010101", "未济", "火水未济"},
};

// Line labels by position, line 1 first, for a yang and for a yin line.
const char *const kYangLabels[6] = {"初九", "九二", "九三", "九四", "九五", "上九"};
// The value of each line picks the table and its position picks the entry. 屯, 100010, takes 初九
// from the yang table, then 六二, 六三 and 六四 from this one, then 九五, and 上六 from this one again.
const char *const kYinLabels[6] = {"初六", "六二", "六三", "六四", "六五", "上六"};

Lines lines(const QString &bottomFirst)
{
    Lines l{};
    for (int k = 0; k < 6; ++k)
        l[k] = bottomFirst.at(k) == QLatin1Char('1');
    return l;
}

// All 64 figures, each once.
QVector<Lines> allFigures()
{
    // Bit k of the counter is line k + 1, so the list runs from 坤 (0, all yin) to 乾 (63, all
    // yang), not in the received order. 屯, 100010, has bits 0 and 4 set and comes at index 17.
    QVector<Lines> figures;
    for (int bits = 0; bits < 64; ++bits) {
        Lines l{};
        for (int k = 0; k < 6; ++k)
            l[k] = (bits >> k) & 1;
        figures << l;
    }
    return figures;
}

QString bottomFirst(const Lines &l)
{
    QString s;
    for (bool yang : l)
        s += yang ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// The text a label stands for in a hexagram's texts; a null string when it has no such label.
QString textOf(const HexagramTexts &texts, const QString &label)
{
    // The judgement and the image are separate fields without a label of their own, so their
    // simplified labels are matched by hand; only the other texts carry a label to compare.
    if (label == QStringLiteral("卦辞"))
        return texts.judgement;
    if (label == QStringLiteral("大象"))
        return texts.image;
    for (const reading::LineText &line : texts.lines) {
        if (line.label == label)
            return line.text;
    }
    // Most figures have no extra line and leave its label empty. The check keeps an empty label
    // from matching that unused entry.
    if (!texts.extra.label.isEmpty() && texts.extra.label == label)
        return texts.extra.text;
    return QString();
}

// Every text of a hexagram, labelled for messages.
QVector<QPair<QString, QString>> allTexts(const HexagramTexts &texts)
{
    QVector<QPair<QString, QString>> all{{QStringLiteral("卦辞"), texts.judgement}, {QStringLiteral("大象"), texts.image}};
    for (const reading::LineText &line : texts.lines)
        all.append({line.label, line.text});
    if (!texts.extra.label.isEmpty())
        all.append({texts.extra.label, texts.extra.text});
    return all;
}

// Well-formed blocks for the parser's fixtures; the line numbers are those of the block alone.
const QByteArray kQian = "[111111] 乾\n"                    // 1
                         "卦辞 元亨利贞。\n"                // 2
                         "大象 天行健，君子以自强不息。\n"  // 3
                         "初九 潜龙勿用。\n"                // 4
                         "九二 见龙在田，利见大人。\n"      // 5
                         "九三 君子终日乾乾，夕惕若，厉，无咎。\n" // 6
                         "九四 或跃在渊，无咎。\n"          // 7
                         "九五 飞龙在天，利见大人。\n"      // 8
                         "上九 亢龙有悔。\n"                // 9
                         "用九 见群龙无首，吉。\n";         // 10
const QByteArray kKun = "[000000] 坤\n"                     // 1
                        "卦辞 元亨，利牝马之贞。\n"         // 2
                        "大象 地势坤，君子以厚德载物。\n"   // 3
                        "初六 履霜，坚冰至。\n"             // 4
                        "六二 直方大，不习无不利。\n"       // 5
                        "六三 含章可贞。\n"                 // 6
                        "六四 括囊，无咎无誉。\n"           // 7
                        "六五 黄裳，元吉。\n"               // 8
                        "上六 龙战于野，其血玄黄。\n"       // 9
                        "用六 利永贞。\n";                  // 10
// A mixed figure has no line after 上六, so the block is complete after nine lines and whatever
// follows must be a new header.
const QByteArray kZhun = "[100010] 屯\n"                    // 1
                         "卦辞 元亨利贞。\n"                // 2
                         "大象 云雷，屯。\n"                // 3
                         "初九 磐桓，利居贞，利建侯。\n"    // 4
                         "六二 屯如邅如，乘马班如。\n"      // 5
                         "六三 即鹿无虞，惟入于林中。\n"    // 6
                         "六四 乘马班如，求婚媾。\n"        // 7
                         "九五 屯其膏，小贞吉，大贞凶。\n"  // 8
                         "上六 乘马班如，泣血涟如。\n";     // 9

// The first n lines of a fixture block.
QByteArray firstLines(const QByteArray &block, int n)
{
    // The blocks end with a newline, so split() yields one empty piece after the last line; n must
    // stay within the real lines. Each line gets its newline back, so another block can be
    // appended and the line numbers still add up.
    const QList<QByteArray> all = block.split('\n');
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += all.at(i) + '\n';
    return out;
}

} // namespace

// Most tests walk all 64 figures in one loop and put the figure's key in the message, since the
// first failed check ends the test. Those with a _data slot run once per row and go on to the next
// row after a failure.
class TestClassics : public QObject
{
    Q_OBJECT

private slots:
    void compiledFileIsWellFormed();
    void traditionalMasterLinesUp();
    void blocksInReceivedOrderEachOnce();
    void shortNamesMatchTheModel_data();
    void shortNamesMatchTheModel();
    void everyHexagramHasEveryText();
    void lineLabelsAgreeWithLines();
    void extraLineOnlyForQianAndKun();
    void judgementBeginsWithTheNameOnlyWhereItIsAWord();
    void textsUseFullWidthPunctuationAndBasicIdeographs();
    void wellKnownSentences_data();
    void wellKnownSentences();
    void malformedInputIsRefused_data();
    void malformedInputIsRefused();
    void entryLinesDecodeStrictly_data();
    void entryLinesDecodeStrictly();
    void blocksReadAloneAsInTheWholeFile_data();
    void blocksReadAloneAsInTheWholeFile();
};

void TestClassics::compiledFileIsWellFormed()
{
    // Without a script argument both calls mean the simplified file. Comparing the error text
    // first makes a failure show what is wrong; an error line of 0 goes with no error.
    const reading::ClassicsParse parse = reading::parseClassics(reading::compiledClassicsFile());
    QCOMPARE(parse.error, QString());
    QCOMPARE(parse.errorLine, 0);
}

void TestClassics::traditionalMasterLinesUp()
{
    // The traditional master is well formed by the same rules (with its label 卦辭), and holds the
    // same texts of every hexagram under the same labels, each as long as its simplified twin.
    const reading::ClassicsParse parse =
        reading::parseClassics(reading::compiledClassicsFile(reading::Script::Traditional), reading::Script::Traditional);
    QCOMPARE(parse.error, QString());
    // The simplified label is refused there, and the traditional one in the simplified master.
    QByteArray swapped = reading::compiledClassicsFile(reading::Script::Traditional);
    // The space after the label limits the replacement to the label followed by its text. If
    // nothing were replaced, the file would parse without error and the check below would fail, so
    // the test cannot pass by accident.
    swapped.replace("卦辭 ", "卦辞 ");
    QVERIFY(!reading::parseClassics(swapped, reading::Script::Traditional).error.isEmpty());
    QVERIFY(!reading::parseClassics(reading::compiledClassicsFile(reading::Script::Traditional)).error.isEmpty());

    for (const Lines &figure : allFigures()) {
        const HexagramTexts &s = reading::classicTexts(figure);
        const HexagramTexts &t = reading::classicTexts(figure, reading::Script::Traditional);
        QCOMPARE(t.name.size(), s.name.size());
        const auto simplified = allTexts(s);
        const auto traditional = allTexts(t);
        // Checked before the loop because the loop reads both lists with the same index, and at()
        // must not run past the shorter one.
        QCOMPARE(traditional.size(), simplified.size());
        for (int i = 0; i < simplified.size(); ++i) {
            const QString where = QStringLiteral("[%1] %2 %3").arg(bottomFirst(figure), s.name, simplified.at(i).first);
            // The characters differ between the scripts, so only the lengths can be compared.
            // QVERIFY2 is used so that a failure names the figure and the label instead of two
            // bare numbers.
            QVERIFY2(traditional.at(i).second.size() == simplified.at(i).second.size(), qPrintable(where));
        }
    }
    QCOMPARE(reading::classicTexts(lines("111111"), reading::Script::Traditional).image,
             QStringLiteral("天行健，君子以自強不息。"));
    QCOMPARE(reading::classicTexts(lines("001111"), reading::Script::Traditional).name, QStringLiteral("遯"));
}

void TestClassics::blocksInReceivedOrderEachOnce()
{
    // Read the headers straight from the file, not through the parser.
    QStringList headers;
    for (const QByteArray &line : reading::compiledClassicsFile().split('\n')) {
        // split() removes only the newline, so a stray carriage return or trailing space would
        // stay in the header and show up as a difference below.
        if (line.startsWith('['))
            headers << QString::fromUtf8(line);
    }
    QStringList expected;
    for (const Hexagram &h : kHexagrams)
        expected << QStringLiteral("[%1] %2").arg(QLatin1String(h.bottomFirst), QString::fromUtf8(h.shortName));
    // One comparison of the whole lists covers a missing, repeated, misplaced or misspelt header
    // alike.
    QCOMPARE(headers, expected);
}

void TestClassics::shortNamesMatchTheModel_data()
{
    QTest::addColumn<QString>("bottomFirst");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("modelName");
    for (const Hexagram &h : kHexagrams)
        QTest::newRow(h.modelName) << QString(h.bottomFirst) << QString::fromUtf8(h.shortName)
                                   << QString::fromUtf8(h.modelName);
}

void TestClassics::shortNamesMatchTheModel()
{
    QFETCH(QString, bottomFirst);
    QFETCH(QString, shortName);
    QFETCH(QString, modelName);
    // The same key is looked up in the model and in the texts. If one of them read its lines top
    // first, the names would disagree for figures that change when turned over, such as 屯 and 蒙.
    QCOMPARE(hexagram::name(lines(bottomFirst)), modelName);
    QCOMPARE(reading::classicTexts(lines(bottomFirst)).name, shortName);
}

void TestClassics::everyHexagramHasEveryText()
{
    for (const Lines &figure : allFigures()) {
        const HexagramTexts &texts = reading::classicTexts(figure);
        // The key is plain ASCII, and the QByteArray stays alive for the whole round, so QVERIFY2
        // can use its characters directly as the message.
        const QByteArray where = bottomFirst(figure).toLatin1();
        QVERIFY2(!texts.name.isEmpty(), where);
        QVERIFY2(!texts.judgement.isEmpty(), where);
        QVERIFY2(!texts.image.isEmpty(), where);
        for (const reading::LineText &line : texts.lines)
            QVERIFY2(!line.label.isEmpty() && !line.text.isEmpty(), where);
    }
}

void TestClassics::lineLabelsAgreeWithLines()
{
    for (const Lines &figure : allFigures()) {
        const HexagramTexts &texts = reading::classicTexts(figure);
        for (int k = 0; k < 6; ++k) {
            // The line's value chooses between the two tables and k gives the position, so a label
            // is wrong if either its place or its yin or yang does not fit the figure.
            const QString expected = QString::fromUtf8(figure[k] ? kYangLabels[k] : kYinLabels[k]);
            QVERIFY2(texts.lines[k].label == expected,
                     qPrintable(QStringLiteral("[%1] %2 line %3: %4, expected %5")
                                    .arg(bottomFirst(figure), texts.name)
                                    .arg(k + 1)
                                    .arg(texts.lines[k].label, expected)));
        }
    }
}

void TestClassics::extraLineOnlyForQianAndKun()
{
    for (const Lines &figure : allFigures()) {
        const reading::LineText &extra = reading::classicTexts(figure).extra;
        const QString bits = bottomFirst(figure);
        if (bits == QStringLiteral("111111")) {
            QCOMPARE(extra.label, QStringLiteral("用九"));
            QCOMPARE(extra.text, QStringLiteral("见群龙无首，吉。"));
        } else if (bits == QStringLiteral("000000")) {
            QCOMPARE(extra.label, QStringLiteral("用六"));
            QCOMPARE(extra.text, QStringLiteral("利永贞。"));
        } else {
            // Label and text must both be empty: a text without a label would be passed over by
            // textOf() and allTexts(), and so escape the other tests.
            QVERIFY2(extra.label.isEmpty() && extra.text.isEmpty(), qPrintable(bits));
        }
    }
}

void TestClassics::judgementBeginsWithTheNameOnlyWhereItIsAWord()
{
    // The heading name is not repeated in the judgement, except where the received text writes
    // the name once as the first word of the judgement's sentence.
    const QSet<QString> nameIsAWord = {QStringLiteral("履"), QStringLiteral("否"), QStringLiteral("同人"),
                                       QStringLiteral("艮")};
    QSet<QString> found;
    for (const Lines &figure : allFigures()) {
        const HexagramTexts &texts = reading::classicTexts(figure);
        // A plain prefix test on the short name, so a name of two characters such as 同人 must match
        // in full.
        if (texts.judgement.startsWith(texts.name))
            found.insert(texts.name);
    }
    // Comparing sets works in both directions: a further judgement that begins with its name
    // fails, and so does one of the four that no longer does.
    QCOMPARE(found, nameIsAWord);
    QCOMPARE(reading::classicTexts(lines("110111")).judgement, QStringLiteral("履虎尾，不咥人，亨。"));
}

void TestClassics::textsUseFullWidthPunctuationAndBasicIdeographs()
{
    // Only CJK Unified Ideographs of the basic block, which every CJK font covers, and the four
    // full-width marks; every text ends with a full stop or a question mark.
    const QString marks = QStringLiteral("，。；？");
    for (const Lines &figure : allFigures()) {
        const HexagramTexts &texts = reading::classicTexts(figure);
        for (const auto &labelled : allTexts(texts)) {
            const QString &text = labelled.second;
            const QString where = QStringLiteral("[%1] %2 %3: %4").arg(bottomFirst(figure), texts.name,
                                                                         labelled.first, text);
            for (const QChar c : text) {
                // The loop sees UTF-16 units. Ideographs beyond the basic plane come as
                // surrogates, D800 to DFFF, which lie outside this range and are refused, as are
                // ASCII punctuation and spaces.
                const bool ideograph = c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF;
                QVERIFY2(ideograph || marks.contains(c), qPrintable(where));
            }
            // This also catches an empty text, which passes the character loop without a single
            // check.
            QVERIFY2(text.endsWith(QStringLiteral("。")) || text.endsWith(QStringLiteral("？")), qPrintable(where));
        }
    }
}

void TestClassics::wellKnownSentences_data()
{
    QTest::addColumn<QString>("bottomFirst");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("乾 great image") << "111111" << "大象" << "天行健，君子以自强不息。";
    QTest::newRow("坤 great image") << "000000" << "大象" << "地势坤，君子以厚德载物。";
    QTest::newRow("乾 line 1") << "111111" << "初九" << "潜龙勿用。";
    QTest::newRow("乾 line 5") << "111111" << "九五" << "飞龙在天，利见大人。";
    QTest::newRow("坤 judgement") << "000000" << "卦辞"
                                 << "元亨，利牝马之贞。君子有攸往，先迷后得主，利。西南得朋，东北丧朋。安贞吉。";
    // 屯 and 蒙 are each other turned upside down: a key read top-first would swap them.
    QTest::newRow("屯 line 1") << "100010" << "初九" << "磐桓，利居贞，利建侯。";
    // With a top-first key this row would look in 屯, whose highest line is 上六. textOf() would find
    // no 上九 and return a null string, so the row would fail.
    QTest::newRow("蒙 line 6") << "010001" << "上九" << "击蒙，不利为寇，利御寇。";
    QTest::newRow("井 judgement") << "011010" << "卦辞"
                                 << "改邑不改井，无丧无得，往来井井。汔至，亦未繘井，羸其瓶，凶。";
    QTest::newRow("艮 judgement") << "001001" << "卦辞" << "艮其背，不获其身；行其庭，不见其人，无咎。";
    QTest::newRow("既济 judgement") << "101010" << "卦辞" << "亨小，利贞，初吉终乱。";
    QTest::newRow("既济 great image") << "101010" << "大象" << "水在火上，既济。君子以思患而豫防之。";
    // 既济 101010 and 未济 010101 are also each other turned over, so these rows guard the reading
    // direction a second time.
    QTest::newRow("未济 judgement") << "010101" << "卦辞" << "亨，小狐汔济，濡其尾，无攸利。";
    QTest::newRow("未济 line 6") << "010101" << "上九" << "有孚于饮酒，无咎。濡其首，有孚失是。";
}

void TestClassics::wellKnownSentences()
{
    QFETCH(QString, bottomFirst);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QCOMPARE(textOf(reading::classicTexts(lines(bottomFirst)), label), text);
}

void TestClassics::malformedInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("line");
    // Only a part of the message has to match, so a row can give the words that matter and leave
    // out the rest. The line is compared exactly.
    QTest::addColumn<QString>("fault");

    QByteArray qianSwapped = kQian;
    qianSwapped.replace("九二 见龙在田，利见大人。\n九三 君子终日乾乾，夕惕若，厉，无咎。\n",
                        "九三 君子终日乾乾，夕惕若，厉，无咎。\n九二 见龙在田，利见大人。\n");
    QByteArray kunWithYangLabel = kKun;
    kunWithYangLabel.replace("初六 履霜", "初九 履霜");

    // A missing hexagram can be known only at the end of the input, so the line reported is the
    // one after the last: 1 for empty input, 4 after three lines, 11 after the ten of kQian.
    QTest::newRow("empty input") << QByteArray() << 1 << "hexagram [000000] is missing";
    QTest::newRow("only comments and blank lines") << QByteArray("# a\n\n# b\n") << 4
                                                   << "hexagram [000000] is missing";
    QTest::newRow("63 hexagrams missing") << kQian << 11 << "hexagram [000000] is missing";
    QTest::newRow("text before any hexagram") << QByteArray("# texts\n卦辞 元亨利贞。\n") << 2
                                              << "expected a hexagram header";
    QTest::newRow("header with five digits") << QByteArray("[11111] 乾\n") << 1 << "malformed hexagram header";
    QTest::newRow("header digit other than 0 or 1") << QByteArray("[111112] 乾\n") << 1
                                                    << "malformed hexagram header";
    QTest::newRow("header without a name") << QByteArray("[111111]\n") << 1 << "malformed hexagram header";
    QTest::newRow("Windows line ends") << QByteArray(kQian).replace("\n", "\r\n") << 1
                                       << "malformed hexagram header";
    // The mark is not skipped: the first line then begins with it and not with a bracket, so it is
    // not taken for a header at all.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + kQian << 1 << "expected a hexagram header";
    QTest::newRow("invalid UTF-8") << QByteArray("# texts\n[111111] \xE4\xB9\n") << 2 << "not valid UTF-8";
    QTest::newRow("yang label on a yin line") << kunWithYangLabel << 4 << "expected 初六 of [000000] 坤";
    QTest::newRow("lines out of order") << qianSwapped << 5 << "expected 九二 of [111111] 乾";
    QTest::newRow("label without text") << QByteArray("[111111] 乾\n卦辞\n") << 2 << "卦辞 has no text";
    // The separator must be a space. With a tab the line does not count as 卦辞 at all, so the fault
    // differs from that of a label without text.
    QTest::newRow("tab after the label") << QByteArray("[111111] 乾\n卦辞\t元亨利贞。\n") << 2
                                         << "expected 卦辞 of [111111] 乾";
    QTest::newRow("space after the text") << QByteArray("[111111] 乾\n卦辞 元亨利贞。 \n") << 2
                                          << "white space at an end of the text of 卦辞";
    QTest::newRow("乾 without 用九") << firstLines(kQian, 9) + kKun << 10 << "用九 of [111111] 乾 is missing";
    QTest::newRow("用九 on 屯") << kZhun + "用九 见群龙无首，吉。\n" << 10 << "expected a hexagram header";
    QTest::newRow("input ends inside a hexagram") << firstLines(kQian, 8) << 9
                                                  << "the input ends before 上九 of [111111] 乾";
    QTest::newRow("hexagram given twice") << kQian + "\n" + kQian << 12
                                          << "hexagram [111111] appears a second time (first on line 1)";
}

void TestClassics::malformedInputIsRefused()
{
    QFETCH(QByteArray, input);
    QFETCH(int, line);
    QFETCH(QString, fault);
    const reading::ClassicsParse parse = reading::parseClassics(input);
    // Input that is accepted by mistake leaves the error empty, so it fails here too, because an
    // empty message does not contain the fault.
    QVERIFY2(parse.error.contains(fault), qPrintable(parse.error));
    QCOMPARE(parse.errorLine, line);
    // Nothing read before the fault is handed out.
    for (const HexagramTexts &texts : parse.hexagrams)
        QVERIFY(texts.name.isEmpty() && texts.judgement.isEmpty() && texts.lines[0].text.isEmpty());
}

void TestClassics::blocksReadAloneAsInTheWholeFile_data()
{
    // The rows must provide a column named "script" of type reading::Script, since that is what
    // the test fetches.
    addScriptRows();
}

void TestClassics::blocksReadAloneAsInTheWholeFile()
{
    // A casting reads only the blocks it needs, each cut from its file at the header lines; every one
    // of them must hold what the strict reading of the whole file holds.
    QFETCH(reading::Script, script);
    using reading::Relation;

    const reading::ClassicsParse classics = reading::parseClassics(reading::compiledClassicsFile(script), script);
    QCOMPARE(classics.error, QString());
    for (const Lines &figure : allFigures()) {
        // The parse result is indexed by the figure's bits, not by the place in the file: 屯,
        // 100010, is 1 + 16 = 17, although its block comes third. The bit order must match
        // allFigures().
        int index = 0;
        for (int k = 0; k < 6; ++k)
            index |= figure[k] ? 1 << k : 0;
        const HexagramTexts &alone = reading::classicTexts(figure, script);
        const HexagramTexts &whole = classics.hexagrams[index];
        QCOMPARE(alone.name, whole.name);
        QCOMPARE(allTexts(alone), allTexts(whole));
    }

    const reading::ImagesParse images = reading::parseImages(reading::compiledImagesFile(script), script);
    QCOMPARE(images.error, QString());
    // Trigrams are numbered from 1 to 8 while the parsed array starts at 0, hence the t - 1 below.
    for (int t = 1; t <= 8; ++t) {
        const reading::TrigramImages &alone = reading::trigramImages(t, script);
        const reading::TrigramImages &whole = images.trigrams[t - 1];
        QCOMPARE(alone.trigram, t);
        // Checked first so that the loop, which runs to the whole file's count, cannot read past
        // the end of the list read alone.
        QCOMPARE(alone.lines.size(), whole.lines.size());
        for (int i = 0; i < whole.lines.size(); ++i) {
            QCOMPARE(alone.lines.at(i).category, whole.lines.at(i).category);
            QCOMPARE(alone.lines.at(i).items, whole.lines.at(i).items);
        }
    }

    const reading::TopicsParse topics = reading::parseTopics(reading::compiledTopicsFile(script), script);
    QCOMPARE(topics.error, QString());
    for (const reading::Topic topic : reading::allTopics()) {
        const reading::TopicText &alone = reading::topicText(topic, script);
        // The enumerators are expected to start at 1; a topic with value 0 would index in front of
        // the first entry.
        const reading::TopicText &whole = topics.topics[int(topic) - 1];
        QCOMPARE(alone.general, whole.general);
        QCOMPARE(alone.relations, whole.relations);
        QCOMPARE(alone.trigrams, whole.trigrams);
        QCOMPARE(alone.notes, whole.notes);
    }
    // Only these two relations are compared with notes from the file. Same stands for a relation
    // without notes, and its first entry must be empty.
    QCOMPARE(reading::relationNotes(Relation::GeneratesTi, script), topics.generating);
    QCOMPARE(reading::relationNotes(Relation::OvercomesTi, script), topics.overcoming);
    QVERIFY(reading::relationNotes(Relation::Same, script)[0].isEmpty());
}

// The slots defined below still belong to the test: the macro needs only the class declaration,
// and the remaining definitions are found when the program is linked.
QTEST_GUILESS_MAIN(TestClassics)
void TestClassics::entryLinesDecodeStrictly_data()
{
    // Every data file is read through entryLines: the whole file decoded at once, then cut into lines.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("badLine");    // 0: accepted
    QTest::addColumn<QStringList>("lines"); // "number:text" of each entry line when accepted
    QTest::addColumn<int>("endLine");
    QTest::newRow("comments and blanks skipped, no final newline")
        << QByteArray("# c\n\n乾\n坤") << 0 << QStringList{"3:乾", "4:坤"} << 5;
    QTest::newRow("final newline ends the last line") << QByteArray("a\n\n") << 0 << QStringList{"1:a"} << 3;
    QTest::newRow("empty") << QByteArray() << 0 << QStringList() << 1;
    // The four bytes are U+1F000, held in a QString as the surrogates D83C and DC00. The second
    // line starts with U+FEFF and not with '#', so it is kept as an entry and not skipped as a
    // comment.
    QTest::newRow("four bytes, and a mark inside") << QByteArray("x\xF0\x9F\x80\x80y\n\xEF\xBB\xBF#\n")
        << 0 << QStringList{QStringLiteral("1:x") + QChar(0xD83C) + QChar(0xDC00) + "y", QStringLiteral("2:") + QChar(0xFEFF) + "#"}
        << 3;
    // The length 4 must be given, because a QByteArray made from the bare literal would end at the
    // NUL.
    QTest::newRow("NUL kept") << QByteArray("a\0b\n", 4) << 0 << QStringList{QStringLiteral("1:a") + QChar(0) + "b"} << 2;
    // The literal is split because a hex escape takes in all hex digits that follow; joined up,
    // the 'a' would become part of \xBF.
    QTest::newRow("mark at the start kept") << QByteArray("\xEF\xBB\xBF" "a\n") << 0
                                            << QStringList{QStringLiteral("1:") + QChar(0xFEFF) + "a"} << 2;
    QTest::newRow("overlong") << QByteArray("ok\n\xC0\x80\n") << 2 << QStringList() << 0;
    QTest::newRow("overlong of three") << QByteArray("\xE0\x80\x80\n") << 1 << QStringList() << 0;
    QTest::newRow("surrogate") << QByteArray("a\nb\n\xED\xA0\x80\n") << 3 << QStringList() << 0;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80\n") << 1 << QStringList() << 0;
    QTest::newRow("lone continuation") << QByteArray("a\n\x80\n") << 2 << QStringList() << 0;
    QTest::newRow("cut at a newline") << QByteArray("\xE4\xB9\n\x80\n") << 1 << QStringList() << 0;
    QTest::newRow("cut at the end") << QByteArray("a\n\xE4\xB9") << 2 << QStringList() << 0;
}

void TestClassics::entryLinesDecodeStrictly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, badLine);
    QFETCH(QStringList, lines);
    QFETCH(int, endLine);
    // The entries give up their text only through toString(), so decoded is kept alive and
    // unchanged until the loop below has copied every line.
    QString decoded;
    QVector<reading::TextLine> read;
    int bad = 0, end = 0;
    const bool ok = reading::entryLines(bytes, &decoded, &read, &bad, &end);
    QCOMPARE(ok, badLine == 0);
    // A refused input promises only the number of the bad line. The return leaves out the other
    // comparisons, for which such rows hold mere fillers.
    if (!ok) {
        QCOMPARE(bad, badLine);
        return;
    }
    QStringList got;
    // The text is inserted last, so a percent sign in it could not be taken for a place marker.
    // The number goes in front, so a line with the right text but the wrong number fails as well.
    for (const reading::TextLine &line : read)
        got << QStringLiteral("%1:%2").arg(line.number).arg(line.text.toString());
    QCOMPARE(got, lines);
    QCOMPARE(end, endLine);
}

#include "tst_classics.moc"
