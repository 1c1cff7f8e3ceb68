// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading rules by tables (phases, relations and grades, 旺衰, 体用), and readings of real castings
// with the calendar library: the relations in order, the calendar block, its notes and the solar terms;
// the aids: the topic's line, the 生体 and 克体 notes, 应期, the parties, 乾坤无互 and their renderings.
#include "calendar/names.h"
#include "calendar/calendarlibrary.h"
#include "casting/casting.h"
#include "language/language.h"
#include "reading/reading.h"
#include "reading/render.h"
#include "reading/renderjson.h"

#include "castingtest.h"

#include <QtTest>

using namespace reading;

Q_DECLARE_METATYPE(reading::Topic)
Q_DECLARE_METATYPE(reading::Side)
Q_DECLARE_METATYPE(reading::Posture)
Q_DECLARE_METATYPE(casting::Input)

namespace {

casting::Casting castAt(const QString &year, const QString &month, const QString &day, int hour, int minute,
                        int second, casting::Method method = casting::Method::Pillars)
{
    CalendarLibrary library;
    return casting::cast(inputAt(method, year, month, day, hour, minute, second), library);
}

// "stage trigram relation days branches number" of each row: "用 艮 克体 戊己辰戌丑未 丑寅 7".
QStringList timingTexts(const QVector<TimingRow> &rows)
{
    QStringList out;
    for (const TimingRow &row : rows) {
        QString branches;
        for (const int b : row.branches)
            branches += calendar::branchName(b);
        out << QStringList{stageWord(row.stage), hexagram::trigramName(row.trigram),
                           relationName(row.relation, Stage::Primary).remove("用"), row.days.join(QString()), branches,
                           QString::number(row.trigram)}
                   .join(' ');
    }
    return out;
}

// "stage trigram" of each member of a party: "互 坤".
QString membersText(const QVector<RelationRow> &rows)
{
    QStringList out;
    for (const RelationRow &row : rows)
        out << stageWord(row.stage) + ' ' + hexagram::trigramName(row.trigram);
    return out.join(", ");
}

Reading readRecord(int shang, int xia, int dong, Topic topic = Topic::None, bool qianKun = false)
{
    Options options;
    options.topic = topic;
    options.qianKunNuclearFromChanged = qianKun;
    return read(casting::fromRecord(shang, xia, dong), options);
}

QStringList relationTexts(const Reading &r)
{
    QStringList rows;
    for (const RelationRow &row : r.relations)
        rows << QStringList{stageName(row.stage), hexagram::trigramName(row.trigram), elementName(row.element),
                            relationName(row.relation, row.stage), gradeName(row.grade)}
                    .join(' ');
    return rows;
}

} // namespace

class TestReading : public QObject
{
    Q_OBJECT

private slots:
    void relationOfEveryTrigramPair_data();
    void relationOfEveryTrigramPair();
    void gradeOfEveryRelation_data();
    void gradeOfEveryRelation();
    void stateInEveryMonthBranch_data();
    void stateInEveryMonthBranch();
    void tiYongByMovingLine_data();
    void tiYongByMovingLine();
    void relationsInOrder_data();
    void relationsInOrder();
    void calendarOfACasting();
    void calendarNotes_data();
    void calendarNotes();
    void termInForceChangesAtItsSecond();
    void unknownWithoutMoment();
    void lunarDateWords_data();
    void lunarDateWords();
    void classicalTexts_data();
    void classicalTexts();
    void topicLine_data();
    void topicLine();
    void weatherLooksAtEveryTrigram();
    void trigramNotes();
    void daysOfEachTrigram_data();
    void daysOfEachTrigram();
    void ownBranchesOfEachTrigram_data();
    void ownBranchesOfEachTrigram();
    void timing_data();
    void timing();
    void wealthTiming_data();
    void wealthTiming();
    void castingTotal_data();
    void castingTotal();
    void castingKindAndTotal_data();
    void castingKindAndTotal();
    void parties_data();
    void parties();
    void qianKunNuclear_data();
    void qianKunNuclear();
    void aidsInTheRenderings();
    void jsonLayoutsAgree();
};

void TestReading::relationOfEveryTrigramPair_data()
{
    // 体 in the row, 用 in the column (1 乾 2 兑 3 离 4 震 5 巽 6 坎 7 艮 8 坤).
    QTest::addColumn<int>("ti");
    QTest::addColumn<QString>("relations");
    QTest::newRow("体 乾 金") << 1 << "比和 比和 用克体 体克用 体克用 体生用 用生体 用生体";
    QTest::newRow("体 兑 金") << 2 << "比和 比和 用克体 体克用 体克用 体生用 用生体 用生体";
    QTest::newRow("体 离 火") << 3 << "体克用 体克用 比和 用生体 用生体 用克体 体生用 体生用";
    QTest::newRow("体 震 木") << 4 << "用克体 用克体 体生用 比和 比和 用生体 体克用 体克用";
    QTest::newRow("体 巽 木") << 5 << "用克体 用克体 体生用 比和 比和 用生体 体克用 体克用";
    QTest::newRow("体 坎 水") << 6 << "用生体 用生体 体克用 体生用 体生用 比和 用克体 用克体";
    QTest::newRow("体 艮 土") << 7 << "体生用 体生用 用生体 用克体 用克体 体克用 比和 比和";
    QTest::newRow("体 坤 土") << 8 << "体生用 体生用 用生体 用克体 用克体 体克用 比和 比和";
}

void TestReading::relationOfEveryTrigramPair()
{
    QFETCH(int, ti);
    QFETCH(QString, relations);
    QStringList got;
    for (int yong = 1; yong <= 8; ++yong)
        got << relationName(relationToTi(trigramElement(ti), trigramElement(yong)), Stage::Primary);
    QCOMPARE(got.join(' '), relations);
}

void TestReading::gradeOfEveryRelation_data()
{
    QTest::addColumn<int>("relation");
    QTest::addColumn<QString>("names"); // at the stages 本, 互, 变
    QTest::addColumn<QString>("grade");
    QTest::newRow("生体") << int(Relation::GeneratesTi) << "用生体 互生体 变生体" << "大吉";
    QTest::newRow("比和") << int(Relation::Same) << "比和 比和 比和" << "吉";
    QTest::newRow("体克") << int(Relation::TiOvercomes) << "体克用 体克互 体克变" << "小吉";
    QTest::newRow("体生") << int(Relation::TiGenerates) << "体生用 体生互 体生变" << "小凶";
    QTest::newRow("克体") << int(Relation::OvercomesTi) << "用克体 互克体 变克体" << "凶";
}

void TestReading::gradeOfEveryRelation()
{
    QFETCH(int, relation);
    QFETCH(QString, names);
    QFETCH(QString, grade);
    const Relation r = Relation(relation);
    QCOMPARE(QStringList({relationName(r, Stage::Primary), relationName(r, Stage::Nuclear),
                          relationName(r, Stage::Changed)}).join(' '),
             names);
    QCOMPARE(gradeName(gradeOf(r)), grade);
}

void TestReading::stateInEveryMonthBranch_data()
{
    QTest::addColumn<int>("branch");
    QTest::addColumn<QString>("states"); // of 金 木 水 火 土
    const char *const spring = "囚 旺 休 相 死";
    const char *const summer = "死 休 囚 旺 相";
    const char *const autumn = "旺 死 相 囚 休";
    const char *const winter = "休 相 旺 死 囚";
    const char *const earth = "相 囚 死 休 旺";
    QTest::newRow("子") << 1 << winter;
    QTest::newRow("丑") << 2 << earth;
    QTest::newRow("寅") << 3 << spring;
    QTest::newRow("卯") << 4 << spring;
    QTest::newRow("辰") << 5 << earth;
    QTest::newRow("巳") << 6 << summer;
    QTest::newRow("午") << 7 << summer;
    QTest::newRow("未") << 8 << earth;
    QTest::newRow("申") << 9 << autumn;
    QTest::newRow("酉") << 10 << autumn;
    QTest::newRow("戌") << 11 << earth;
    QTest::newRow("亥") << 12 << winter;
}

void TestReading::stateInEveryMonthBranch()
{
    QFETCH(int, branch);
    QFETCH(QString, states);
    QStringList got;
    for (Element e : {Element::Metal, Element::Wood, Element::Water, Element::Fire, Element::Earth})
        got << stateName(monthState(e, branchElement(branch)));
    QCOMPARE(got.join(' '), states);
}

void TestReading::tiYongByMovingLine_data()
{
    QTest::addColumn<int>("dong");
    QTest::addColumn<int>("ti");
    QTest::addColumn<int>("yong");
    // 天地否: upper 乾 (1), lower 坤 (8).
    QTest::newRow("line 1") << 1 << 1 << 8;
    QTest::newRow("line 2") << 2 << 1 << 8;
    QTest::newRow("line 3") << 3 << 1 << 8;
    QTest::newRow("line 4") << 4 << 8 << 1;
    QTest::newRow("line 5") << 5 << 8 << 1;
    QTest::newRow("line 6") << 6 << 8 << 1;
}

void TestReading::tiYongByMovingLine()
{
    QFETCH(int, dong);
    QFETCH(int, ti);
    QFETCH(int, yong);
    const TiYong t = tiYong(1, 8, dong);
    QCOMPARE(t.ti, ti);
    QCOMPARE(t.yong, yong);
}

void TestReading::relationsInOrder_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QStringList>("rows");
    // 山水蒙, line 4 moving: 用 艮; 互 地雷复; 变 火水未济 (its upper trigram changed).
    QTest::newRow("山水蒙 4") << 7 << 6 << 4
                           << QStringList{"本 艮 土 用克体 凶", "互 坤 土 互克体 凶", "互 震 木 体生互 小凶",
                                          "变 离 火 体克变 小吉"};
    // 天地否, line 1 moving: 用 坤; 互 风山渐; 变 天雷无妄 (its lower trigram changed).
    QTest::newRow("天地否 1") << 1 << 8 << 1
                           << QStringList{"本 坤 土 用生体 大吉", "互 巽 木 体克互 小吉", "互 艮 土 互生体 大吉",
                                          "变 震 木 体克变 小吉"};
    // 乾为天, line 6 moving: 体 and 用 alike; 变 泽天夬.
    QTest::newRow("乾为天 6") << 1 << 1 << 6
                           << QStringList{"本 乾 金 比和 吉", "互 乾 金 比和 吉", "互 乾 金 比和 吉",
                                          "变 兑 金 比和 吉"};
}

void TestReading::relationsInOrder()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QStringList, rows);
    const Reading r = read(casting::fromRecord(shang, xia, dong));
    QCOMPARE(relationTexts(r), rows);
}

void TestReading::calendarOfACasting()
{
    // 2018-04-16 12:00: 戊戌 丙辰 戊寅 戊午; 三月初一; 山水蒙, line 4 moving (戌 11 + 3 + 1 = 15, + 午 7 = 22).
    const casting::Casting c = castAt("2018", "4", "16", 12, 0, 0);
    QVERIFY(c.isCast());
    const Reading r = read(c);
    QVERIFY(r.calendar.known);
    QCOMPARE(r.calendar.moment, QString("2018-04-16 12:00:00"));
    QCOMPARE(QString("%1 %2 %3 %4").arg(r.calendar.lunarYear).arg(r.calendar.lunarMonth).arg(r.calendar.lunarDay)
                 .arg(r.calendar.leap),
             QString("2018 3 1 0"));
    QStringList pillars;
    for (int i = 0; i < 4; ++i)
        pillars << calendar::pillarText(r.calendar.pillars[i], i);
    QCOMPARE(pillars.join(' '), QString("戊戌年 丙辰月 戊寅日 戊午时"));
    QCOMPARE(calendar::solarTermName(r.calendar.term.number), QString("清明"));
    QCOMPARE(momentText(r.calendar.term.moment).left(10), QString("2018-04-05"));
    QCOMPARE(calendar::solarTermName(r.calendar.nextTerm.number), QString("谷雨"));
    QCOMPARE(momentText(r.calendar.nextTerm.moment).left(10), QString("2018-04-20"));
    QCOMPARE(calendar::branchName(r.monthBranch), QString("辰"));
    QCOMPARE(hexagram::trigramName(r.ti.trigram) + stateName(r.ti.state), QString("坎死"));   // 水 in an 土 month
    QCOMPARE(hexagram::trigramName(r.yong.trigram) + stateName(r.yong.state), QString("艮旺")); // 土 in an 土 month
    QVERIFY(r.calendar.notes.isEmpty());
    QVERIFY(r.calendar.conventions.join('\n').contains("年数取年柱地支"));
}

void TestReading::calendarNotes_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("after 立春, before the new year (2018-02-10)")
        << "2018-2-10" << 12 << QStringList{"此刻在立春之后、农历新年之前：年柱已是戊戌，农历月日仍属丁酉年。"};
    QTest::newRow("after the new year, before 立春 (2023-01-25)")
        << "2023-1-25" << 12 << QStringList{"此刻在农历新年之后、立春之前：农历月日已属癸卯年，年柱仍是壬寅。"};
    QTest::newRow("23:00, next day's pillars (2018-04-16)")
        << "2018-4-16" << 23 << QStringList{"此刻在 23:00 之后：日柱、时柱已按次日计，农历日期仍是当日。"};
    QTest::newRow("22:59 the same day") << "2018-4-16" << 22 << QStringList{};
    QTest::newRow("both at once (2018-02-10 23:00)")
        << "2018-2-10" << 23
        << QStringList{"此刻在立春之后、农历新年之前：年柱已是戊戌，农历月日仍属丁酉年。",
                       "此刻在 23:00 之后：日柱、时柱已按次日计，农历日期仍是当日。"};
}

void TestReading::calendarNotes()
{
    QFETCH(QString, date);
    QFETCH(int, hour);
    QFETCH(QStringList, notes);
    const QStringList ymd = date.split('-');
    const Reading r = read(castAt(ymd[0], ymd[1], ymd[2], hour, 30, 0));
    QVERIFY(r.calendar.known);
    QCOMPARE(r.calendar.notes, notes);
}

void TestReading::termInForceChangesAtItsSecond()
{
    // 立春 2018 as the library places it; one second before it 大寒 is in force, at it 立春.
    CalendarLibrary library;
    const std::optional<SolarInputs> m = library.solarTermMoment(2018, 1);
    QVERIFY(m);
    QCOMPARE(QString("%1-%2-%3 %4").arg(m->year).arg(m->month).arg(m->day).arg(m->hour), QString("2018-2-4 5"));
    const QDateTime term(QDate(m->year, m->month, m->day), QTime(m->hour, m->minute, m->second));
    auto readAt = [](const QDateTime &t) {
        return read(castAt(QString::number(t.date().year()), QString::number(t.date().month()),
                           QString::number(t.date().day()), t.time().hour(), t.time().minute(), t.time().second()));
    };
    const Reading at = readAt(term);
    const Reading before = readAt(term.addSecs(-1));
    QCOMPARE(calendar::solarTermName(at.calendar.term.number), QString("立春"));
    QCOMPARE(calendar::solarTermName(at.calendar.nextTerm.number), QString("雨水"));
    QCOMPARE(calendar::solarTermName(before.calendar.term.number), QString("大寒"));
    QCOMPARE(calendar::solarTermName(before.calendar.nextTerm.number), QString("立春"));
    // The month pillar turns with the term: 癸丑 before, 甲寅 at it; so do 旺衰's month branch.
    QCOMPARE(calendar::branchName(before.monthBranch) + calendar::branchName(at.monthBranch), QString("丑寅"));
}

void TestReading::unknownWithoutMoment()
{
    // A record shown again has no moment: no calendar, no month, so no 旺衰; the relations stand.
    const Reading r = read(casting::fromRecord(7, 6, 4));
    QVERIFY(!r.calendar.known);
    QVERIFY(r.calendar.moment.isEmpty());
    QCOMPARE(r.monthBranch, 0);
    QCOMPARE(r.ti.state, State::Unknown);
    QCOMPARE(r.relations.size(), 4);
    QVERIFY(toText(r).contains("记录未存起卦时刻，历法未知。"));

    // A moment the library refuses (30 February) is unknown too, not the values of an earlier casting.
    CalendarLibrary library;
    casting::Input in;
    in.method = casting::Method::Random;
    in.year = "2018";
    in.month = "4";
    in.day = "16";
    const casting::Casting first = casting::cast(in, library);
    in.month = "2";
    in.day = "30";
    const casting::Casting second = casting::cast(in, library, first.calendar);
    QCOMPARE(second.calendar.yearNum, first.calendar.yearNum); // carried over, as the window keeps it
    QVERIFY(!read(second).calendar.known);
    QCOMPARE(read(second).monthBranch, 0);
}

void TestReading::lunarDateWords_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("leap");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("words");
    QTest::newRow("正月初一") << 1 << false << 1 << "正月初一";
    QTest::newRow("闰四月初十") << 4 << true << 10 << "闰四月初十";
    QTest::newRow("十月十一") << 10 << false << 11 << "十月十一";
    QTest::newRow("冬月二十") << 11 << false << 20 << "冬月二十";
    QTest::newRow("腊月廿九") << 12 << false << 29 << "腊月廿九";
    QTest::newRow("三月三十") << 3 << false << 30 << "三月三十";
}

void TestReading::lunarDateWords()
{
    QFETCH(int, month);
    QFETCH(bool, leap);
    QFETCH(int, day);
    QFETCH(QString, words);
    QCOMPARE(calendar::lunarMonthName(month, leap) + calendar::lunarDayName(day), words);
}

void TestReading::classicalTexts_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QStringList>("texts"); // name, judgement, image, moving line, extra, changed
    QTest::newRow("山水蒙 4 → 火水未济")
        << 7 << 6 << 4
        << QStringList{"蒙", "亨。匪我求童蒙，童蒙求我。初筮告，再三渎，渎则不告。利贞。", "山下出泉，蒙。君子以果行育德。",
                       "六四 困蒙，吝。", "", "未济 亨，小狐汔济，濡其尾，无攸利。"};
    QTest::newRow("乾为天 1: 用九 under the moving line")
        << 1 << 1 << 1
        << QStringList{"乾", "元亨利贞。", "天行健，君子以自强不息。", "初九 潜龙勿用。", "用九 见群龙无首，吉。",
                       "姤 女壮，勿用取女。"};
    QTest::newRow("坤为地 6: 用六 under the moving line")
        << 8 << 8 << 6
        << QStringList{"坤", "元亨，利牝马之贞。君子有攸往，先迷后得主，利。西南得朋，东北丧朋。安贞吉。",
                       "地势坤，君子以厚德载物。", "上六 龙战于野，其血玄黄。", "用六 利永贞。", "剥 不利有攸往。"};
    QTest::newRow("水封井 5 → 地风升")
        << 6 << 5 << 5
        << QStringList{"井", "改邑不改井，无丧无得，往来井井。汔至，亦未繘井，羸其瓶，凶。", "木上有水，井。君子以劳民劝相。",
                       "九五 井洌，寒泉食。", "", "升 元亨，用见大人，勿恤，南征吉。"};
}

void TestReading::classicalTexts()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QStringList, texts);
    const Texts t = read(casting::fromRecord(shang, xia, dong)).texts;
    auto line = [](const LineText &l) { return l.label.isEmpty() ? QString() : l.label + ' ' + l.text; };
    QCOMPARE((QStringList{t.name, t.judgement, t.image, line(t.movingLine), line(t.extra),
                          t.changedName + ' ' + t.changedJudgement}),
             texts);
}

void TestReading::topicLine_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<Topic>("topic");
    QTest::addColumn<QString>("line"); // relation, then the book's words
    QTest::newRow("山水蒙 4 求财: 艮 over 坎") << 7 << 6 << 4 << Topic::Wealth << "用克体 无财。";
    QTest::newRow("天地否 1 求财: 坤 under 乾") << 1 << 8 << 1 << Topic::Wealth << "用生体 财有进益之喜。";
    QTest::newRow("乾为天 6 求财") << 1 << 1 << 6 << Topic::Wealth << "比和 财利快意。";
    QTest::newRow("火天大有 1 婚姻: 离 over 乾") << 3 << 1 << 1 << Topic::Marriage << "体克用 可成，但成之迟。";
    QTest::newRow("天水讼 1 疾病: 乾 over 坎") << 1 << 6 << 1 << Topic::Illness << "体生用 病难愈。体生用者，迁延难好。";
    QTest::newRow("天水讼 4 疾病: the other way") << 1 << 6 << 4 << Topic::Illness << "用生体 即愈。";
    QTest::newRow("火天大有 4 官讼") << 3 << 1 << 4 << Topic::Lawsuits << "用克体 人胜己。";
}

void TestReading::topicLine()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(Topic, topic);
    QFETCH(QString, line);
    const Reading r = readRecord(shang, xia, dong, topic);
    QCOMPARE(r.topic.topic, topic);
    QVERIFY(r.topic.byRelation);
    QCOMPARE(r.topic.relation, r.relations.first().relation); // 用 to 体, as the primary reads it
    QCOMPARE(relationName(r.topic.relation, Stage::Primary) + ' ' + r.topic.text, line);
    QCOMPARE(r.topic.general, topicText(topic).general);
    QVERIFY(r.topic.weather.isEmpty());

    // Without a topic there is no line, and the rest of the reading stays as it was.
    const Reading none = readRecord(shang, xia, dong);
    QCOMPARE(none.topic.topic, Topic::None);
    QVERIFY(none.topic.text.isEmpty());
    QCOMPARE(relationTexts(none), relationTexts(r));
}

void TestReading::weatherLooksAtEveryTrigram()
{
    // 乾为天 6: 体 乾, 用 乾, 互 乾 乾, 变 兑. 天时 reads no relation: 乾 four times, 兑 once.
    const Reading r = readRecord(1, 1, 6, Topic::Weather);
    QVERIFY(!r.topic.byRelation);
    QCOMPARE(r.topic.general, QString("凡占天时，不分体用，全观诸卦，详推五行。"));
    QStringList weather;
    for (const WeatherTrigram &w : r.topic.weather)
        weather << QStringLiteral("%1 %2 %3").arg(hexagram::trigramName(w.trigram)).arg(w.count).arg(w.text);
    QCOMPARE(weather, (QStringList{"乾 4 乾主晴明。", "兑 1 兑多则不雨亦阴。"}));
    QCOMPARE(r.topic.text, QString("乾主晴明。兑多则不雨亦阴。"));
    QVERIFY(r.topic.notes.contains("全观诸卦者，谓互变卦。"));

    // 山水蒙 4: five different trigrams, each once, in the order 体 用 上互 下互 变.
    const Reading m = readRecord(7, 6, 4, Topic::Weather);
    QStringList names;
    for (const WeatherTrigram &w : m.topic.weather)
        names << hexagram::trigramName(w.trigram) + QString::number(w.count);
    QCOMPARE(names.join(' '), QString("坎1 艮1 坤1 震1 离1"));
}

void TestReading::trigramNotes()
{
    auto notesOf = [](const Reading &r) {
        QStringList out;
        for (const TrigramNote &n : r.trigramNotes) {
            QStringList stages;
            for (const Stage s : n.stages)
                stages << stageWord(s);
            const TopicsParse &book = compiledTopics();
            const auto &notes = n.relation == Relation::GeneratesTi ? book.generating : book.overcoming;
            const QString &text = notes[n.trigram - 1];
            out << QStringLiteral("%1%2 %3%4").arg(hexagram::trigramName(n.trigram),
                                                   n.relation == Relation::GeneratesTi ? "生体" : "克体",
                                                   stages.join(QString()), n.text == text ? "" : " (wrong text)");
        }
        return out.join(", ");
    };
    // 天火同人 1: 用 离 overcomes 体 乾, 变 艮 generates it; the 生体 notes come first.
    QCOMPARE(notesOf(readRecord(1, 3, 1)), QString("艮生体 变, 离克体 用"));
    // 天风姤 4: 体 巽; 乾 overcomes it as 用 and as both nuclear trigrams: one note, three stages.
    QCOMPARE(notesOf(readRecord(1, 5, 4)), QString("乾克体 用互互"));
    // 天地否 1: 用 坤 and 互 艮 generate 体 乾.
    QCOMPARE(notesOf(readRecord(1, 8, 1)), QString("坤生体 用, 艮生体 互"));
    QVERIFY(readRecord(1, 1, 6).trigramNotes.isEmpty()); // all 金: nothing generates or overcomes 体
    QVERIFY(readRecord(1, 3, 1).trigramNotes.first().text.startsWith("有东北方之财"));
}

void TestReading::daysOfEachTrigram_data()
{
    QTest::addColumn<int>("trigram");
    QTest::addColumn<QString>("days");
    QTest::newRow("乾") << 1 << "庚辛申酉";
    QTest::newRow("兑") << 2 << "庚辛申酉";
    QTest::newRow("离") << 3 << "丙丁巳午";
    QTest::newRow("震") << 4 << "甲乙寅卯";
    QTest::newRow("巽") << 5 << "甲乙寅卯";
    QTest::newRow("坎") << 6 << "壬癸亥子";
    QTest::newRow("艮") << 7 << "戊己辰戌丑未";
    QTest::newRow("坤") << 8 << "戊己辰戌丑未";
    QTest::newRow("none outside 1–8") << 9 << "";
}

void TestReading::daysOfEachTrigram()
{
    QFETCH(int, trigram);
    QFETCH(QString, days);
    QCOMPARE(trigramDays(trigram).join(QString()), days);
}

void TestReading::ownBranchesOfEachTrigram_data()
{
    QTest::addColumn<int>("trigram");
    QTest::addColumn<QString>("branches");
    // From each trigram's 时序 in the 类象; the book's examples: 兑为酉日时, 震取卯, 巽取辰.
    QTest::newRow("乾 戌亥") << 1 << "戌亥";
    QTest::newRow("兑 酉") << 2 << "酉";
    QTest::newRow("离 午") << 3 << "午";
    QTest::newRow("震 卯") << 4 << "卯";
    QTest::newRow("巽 辰巳") << 5 << "辰巳";
    QTest::newRow("坎 子") << 6 << "子";
    QTest::newRow("艮 丑寅") << 7 << "丑寅";
    QTest::newRow("坤 未申") << 8 << "未申";
    QTest::newRow("none outside 1–8") << 0 << "";
}

void TestReading::ownBranchesOfEachTrigram()
{
    QFETCH(int, trigram);
    QFETCH(QString, branches);
    QString got;
    for (const int b : trigramSeasonBranches(trigram))
        got += calendar::branchName(b);
    QCOMPARE(got, branches);
}

void TestReading::timing_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QStringList>("favourable");
    QTest::addColumn<QStringList>("adverse");
    QTest::newRow("山水蒙 4: 体 坎, only 土 against it")
        << 7 << 6 << 4 << QStringList{} << QStringList{"用 艮 克体 戊己辰戌丑未 丑寅 7", "互 坤 克体 戊己辰戌丑未 未申 8"};
    QTest::newRow("天地否 1: 体 乾, 土 for it")
        << 1 << 8 << 1 << QStringList{"用 坤 生体 戊己辰戌丑未 未申 8", "互 艮 生体 戊己辰戌丑未 丑寅 7"} << QStringList{};
    QTest::newRow("天火同人 1: both") << 1 << 3 << 1 << QStringList{"互 乾 比和 庚辛申酉 戌亥 1", "变 艮 生体 戊己辰戌丑未 丑寅 7"}
                                   << QStringList{"用 离 克体 丙丁巳午 午 3"};
    QTest::newRow("火水未济 1: 坎 against 离") << 3 << 6 << 1 << QStringList{"互 离 比和 丙丁巳午 午 3"}
                                          << QStringList{"用 坎 克体 壬癸亥子 子 6", "互 坎 克体 壬癸亥子 子 6"};
    QTest::newRow("火雷噬嗑 1: 震 for 离") << 3 << 4 << 1 << QStringList{"用 震 生体 甲乙寅卯 卯 4"}
                                       << QStringList{"互 坎 克体 壬癸亥子 子 6"};
    QTest::newRow("水天需 1: 乾 for 坎") << 6 << 1 << 1 << QStringList{"用 乾 生体 庚辛申酉 戌亥 1", "互 兑 生体 庚辛申酉 酉 2"}
                                      << QStringList{};
    // 风雷益 2, the 韩 house: 用 震 比和 with 体 巽 (当见寅卯年月后), 变 兑 克体 (申酉年后凶).
    QTest::newRow("风雷益 2: 比和 is good timing") << 5 << 4 << 2 << QStringList{"用 震 比和 甲乙寅卯 卯 4"}
                                             << QStringList{"变 兑 克体 庚辛申酉 酉 2"};
    QTest::newRow("乾为天 6: all 比和") << 1 << 1 << 6
                                    << QStringList{"用 乾 比和 庚辛申酉 戌亥 1", "互 乾 比和 庚辛申酉 戌亥 1",
                                                   "互 乾 比和 庚辛申酉 戌亥 1", "变 兑 比和 庚辛申酉 酉 2"}
                                    << QStringList{};
}

void TestReading::timing()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QStringList, favourable);
    QFETCH(QStringList, adverse);
    const Reading r = readRecord(shang, xia, dong);
    QCOMPARE(timingTexts(r.timing.favourable), favourable);
    QCOMPARE(timingTexts(r.timing.adverse), adverse);
    // A stored record is neither 先天 nor 后天 as far as anyone knows: no total, no posture, no days, and
    // without the topic 求财 no wealth rule.
    QCOMPARE(r.timing.kind, CastingKind::Unknown);
    QCOMPARE(r.timing.totalKind, TotalKind::None);
    QCOMPARE(r.timing.count, 0);
    QCOMPARE(r.timing.posture, Posture::Unknown);
    QCOMPARE(r.timing.halfDays, 0);
    QVERIFY(!r.timing.wealthRule);
}

void TestReading::wealthTiming_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QStringList>("gain");
    QTest::addColumn<QStringList>("loss");
    // 体克用之卦及生体之卦 … 见财之日；克体之卦及体生用之卦 … 破财之日.
    // 风雷益 2: 体 巽 木; 互 艮 坤 土 (体克), 变 兑 金 (克体).
    QTest::newRow("风雷益 2") << 5 << 4 << 2 << QStringList{"互 艮 体克 戊己辰戌丑未 丑寅 7", "互 坤 体克 戊己辰戌丑未 未申 8"}
                            << QStringList{"变 兑 克体 庚辛申酉 酉 2"};
    // 山水蒙 4: 体 坎 水; 用 艮 互 坤 克体, 互 震 体生, 变 离 体克.
    QTest::newRow("山水蒙 4") << 7 << 6 << 4 << QStringList{"变 离 体克 丙丁巳午 午 3"}
                            << QStringList{"用 艮 克体 戊己辰戌丑未 丑寅 7", "互 坤 克体 戊己辰戌丑未 未申 8",
                                           "互 震 体生 甲乙寅卯 卯 4"};
}

void TestReading::wealthTiming()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QStringList, gain);
    QFETCH(QStringList, loss);
    const Reading r = readRecord(shang, xia, dong, Topic::Wealth);
    QVERIFY(r.timing.wealthRule);
    QCOMPARE(timingTexts(r.timing.gain), gain);
    QCOMPARE(timingTexts(r.timing.loss), loss);
    const json::Value w = toJson(r)["reading"]["timing"]["wealth"];
    QCOMPARE(w["gain"].size(), size_t(gain.size()));
    QCOMPARE(w["loss"].size(), size_t(loss.size()));
    QCOMPARE(w["gain"][0]["relation"].get<QString>(), gain.first().section(' ', 2, 2));
    QVERIFY(toText(r).contains("见财　" + gain.first().section(' ', 0, 0)));
    QVERIFY(toJson(readRecord(shang, xia, dong, Topic::Trade))["reading"]["timing"]["wealth"].is_null());
}

void TestReading::castingTotal_data()
{
    QTest::addColumn<int>("object");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("hour");
    QTest::addColumn<Posture>("posture");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("days"); // as the reading writes them
    QTest::addColumn<QString>("json"); // reading.timing's count, posture and days
    // The book's 老人有忧色占: 老人 乾 1, going south-east 巽 5, 卯时 4: 成卦之数 10, and the old man
    // walking, half of it: five days.
    QTest::newRow("老人有忧色占, walking") << 1 << 5 << 4 << Posture::Walking << 10 << "问者行，成卦之数减半：5"
                                         << R"({"count":10,"posture":"walking","days":5})";
    // 少年有喜色占: 少年 艮 7, from the south 离 3, 午时 7: 17; the young man standing: the total.
    QTest::newRow("少年有喜色占, standing") << 7 << 3 << 7 << Posture::Standing << 17 << "问者立，如成卦之数：17"
                                          << R"({"count":17,"posture":"standing","days":17})";
    QTest::newRow("an odd total halved") << 7 << 3 << 7 << Posture::Walking << 17 << "问者行，成卦之数减半：8.5"
                                         << R"({"count":17,"posture":"walking","days":8.5})";
    QTest::newRow("sitting doubles it") << 7 << 3 << 7 << Posture::Sitting << 17 << "问者坐，成卦之数加倍：34"
                                        << R"({"count":17,"posture":"sitting","days":34})";
    // 走则愈速，卧则愈迟: the book gives them no count.
    QTest::newRow("running: no count") << 7 << 3 << 7 << Posture::Running << 17 << "问者走：走则愈速，速于行者之半；书无其数。"
                                       << R"({"count":17,"posture":"running","days":null})";
    QTest::newRow("lying: no count") << 7 << 3 << 7 << Posture::Lying << 17 << "问者卧：卧则愈迟，迟于坐者之倍；书无其数。"
                                     << R"({"count":17,"posture":"lying","days":null})";
    QTest::newRow("no posture given") << 1 << 5 << 4 << Posture::Unknown << 10
                                      << "未给问者之姿：行者减半，立者如数，坐者加倍；走者愈速，卧者愈迟，书无其数。"
                                      << R"({"count":10,"posture":null,"days":null})";
}

void TestReading::castingTotal()
{
    QFETCH(int, object);
    QFETCH(int, direction);
    QFETCH(int, hour);
    QFETCH(Posture, posture);
    QFETCH(int, count);
    QFETCH(QString, days);
    QFETCH(QString, json);
    casting::Input in;
    in.method = casting::Method::Object;
    in.object = object;
    in.direction = direction;
    in.hourBranch = hour;
    CalendarLibrary library;
    const casting::Casting c = casting::cast(in, library);
    QVERIFY(c.isCast());
    Options options;
    options.posture = posture;
    const Reading r = read(c, options);
    QCOMPARE(r.timing.kind, CastingKind::Houtian);
    QCOMPARE(r.timing.totalKind, TotalKind::Posture);
    QCOMPARE(r.timing.count, qint64(count));
    QVERIFY2(toText(r).contains("卦数　成卦之数 " + QString::number(count) + "\n应数　" + days + "\n"),
             qPrintable(toText(r)));
    const json::Value t = toJson(r)["reading"]["timing"];
    const json::Value head = {{"count", t["count"]}, {"posture", t["posture"]}, {"days", t["days"]}};
    QCOMPARE(QString::fromUtf8(json::write(head)), json);
    QCOMPARE(t["kind"].get<QString>(), QString("houtian"));
}

void TestReading::castingKindAndTotal_data()
{
    QTest::addColumn<casting::Input>("input");
    QTest::addColumn<QString>("kind");  // reading.timing.kind, "" for null
    QTest::addColumn<QString>("total"); // reading.timing.total, "" for null
    QTest::addColumn<int>("count");     // 0 for null
    QTest::addColumn<QString>("text");  // the reading's line for it
    casting::Input knocks;
    knocks.method = casting::Method::Counts;
    knocks.count = 1;
    knocks.secondCount = 5;
    knocks.hourBranch = 10;
    // 邻夜扣门 is 先天 (以上并是先得数 … 先天之数): 卦气 only, no 成卦之数 and no posture.
    QTest::newRow("counts: 先天, no total") << knocks << "xiantian" << "" << 0 << "起卦　先天之卦（先得数，以数起卦）：应期取卦气。";
    // 田 house: 寅年十二月初一日午时 + 田 6 strokes: 全卦之数 29 (二十九年后，此屋当毁 … 全卦之成数也).
    casting::Input tian;
    tian.method = casting::Method::Lunar;
    tian.lunarYearBranch = 3;
    tian.lunarMonth = 12;
    tian.lunarDay = 1;
    tian.hourBranch = 7;
    tian.added = 6;
    QTest::newRow("年月日时 with 田: the whole total 29") << tian << "xiantian" << "whole" << 29 << "卦数　全卦之数 29";
    // The four pillars are a 年月日时 casting too: 戌 11 + 3 + 1 + 午 7 = 22.
    QTest::newRow("the four pillars: the whole total")
        << inputAt(casting::Method::Pillars, "2018", "4", "16", 12, 0) << "xiantian" << "whole" << 22 << "卦数　全卦之数 22";
    casting::Input lines;
    lines.method = casting::Method::Lines;
    lines.recordUpper = 8;
    lines.recordLower = 1;
    lines.recordMoving = 6;
    QTest::newRow("a hexagram given directly: neither kind") << lines << "" << "" << 0 << "起卦　卦由给定，不知先天后天：只取卦气。";
}

void TestReading::castingKindAndTotal()
{
    QFETCH(casting::Input, input);
    QFETCH(QString, kind);
    QFETCH(QString, total);
    QFETCH(int, count);
    QFETCH(QString, text);
    CalendarLibrary library;
    const casting::Casting c = casting::cast(input, library);
    QVERIFY(c.isCast());
    Options options;
    options.posture = Posture::Standing; // counts only for 后天 castings
    const Reading r = read(c, options);
    const json::Value t = toJson(r)["reading"]["timing"];
    QCOMPARE(t["kind"].is_null() ? QString() : t["kind"].get<QString>(), kind);
    QCOMPARE(t["total"].is_null() ? QString() : t["total"].get<QString>(), total);
    QCOMPARE(t["count"].is_null() ? 0 : t["count"].get<int>(), count);
    QVERIFY(t["posture"].is_null());
    QVERIFY(t["days"].is_null());
    QCOMPARE(r.timing.halfDays, 0);
    QVERIFY2(toText(r).contains(text), qPrintable(toText(r)));
    QVERIFY(!toText(r).contains("成卦之数"));
}

void TestReading::parties_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<QString>("ti");
    QTest::addColumn<QString>("yong");
    QTest::addColumn<Side>("stronger");
    // 天风姤 1: 体 乾 金, 用 巽 木; 互 乾 乾, 变 乾: the book's own case, 互变皆金.
    QTest::newRow("天风姤 1: 体党 3") << 1 << 5 << 1 << "互 乾, 互 乾, 变 乾" << "" << Side::Ti;
    // 山水蒙 4: 体 坎 水, 用 艮 土; 互 坤 震, 变 离.
    QTest::newRow("山水蒙 4: 用党 1") << 7 << 6 << 4 << "" << "互 坤" << Side::Yong;
    // 天雷无妄 2: 体 乾 金, 用 震 木; 互 巽 艮, 变 兑: 艮 generates 体 and stands with it.
    QTest::newRow("天雷无妄 2: 生体 in 体党") << 1 << 4 << 2 << "互 艮, 变 兑" << "互 巽" << Side::Ti;
    // 西林 with hooks, 山泽损 5: 体 兑 金, 用 艮 土; 互 坤 震, 变 巽. 坤 has 用's phase but generates 体:
    // 用互俱生体，为吉卦.
    QTest::newRow("山泽损 5 (西林 with hooks): 体党") << 7 << 2 << 5 << "互 坤" << "" << Side::Ti;
    // 牡丹, 天风姤 5: 体 巽 木, 用 乾 金; 互 乾 乾, 变 离: 克体之卦多矣.
    QTest::newRow("天风姤 5 (牡丹): 用党") << 1 << 5 << 5 << "" << "互 乾, 互 乾" << Side::Yong;
    // 天水讼 1: 体 乾 金, 用 坎 水; 互 巽 离, 变 兑: 离 has neither phase nor generates 体.
    QTest::newRow("天水讼 1: 离 in neither party") << 1 << 6 << 1 << "变 兑" << "" << Side::Ti;
    // 乾为天 6: 体 and 用 both 金, and so are 互 and 变: one party, neither the stronger.
    QTest::newRow("乾为天 6: one party") << 1 << 1 << 6 << "互 乾, 互 乾, 变 兑" << "互 乾, 互 乾, 变 兑" << Side::Even;
}

void TestReading::parties()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(QString, ti);
    QFETCH(QString, yong);
    QFETCH(Side, stronger);
    const Reading r = readRecord(shang, xia, dong);
    QCOMPARE(membersText(r.parties.ti), ti);
    QCOMPARE(membersText(r.parties.yong), yong);
    QCOMPARE(r.parties.stronger, stronger);
}

void TestReading::qianKunNuclear_data()
{
    QTest::addColumn<int>("shang");
    QTest::addColumn<int>("xia");
    QTest::addColumn<int>("dong");
    QTest::addColumn<bool>("rule");
    QTest::addColumn<QString>("nuclear");
    QTest::addColumn<bool>("fromChanged");
    QTest::addColumn<QStringList>("rows");
    const QStringList pureQian{"本 乾 金 比和 吉", "互 乾 金 比和 吉", "互 乾 金 比和 吉", "变 离 火 变克体 凶"};
    QTest::newRow("乾为天 2, rule off") << 1 << 1 << 2 << false << "乾为天" << false << pureQian;
    // 变卦 天火同人: its nuclear hexagram is 天风姤.
    QTest::newRow("乾为天 2, rule on") << 1 << 1 << 2 << true << "天风姤" << true
                                   << QStringList{"本 乾 金 比和 吉", "互 乾 金 比和 吉", "互 巽 木 体克互 小吉",
                                                  "变 离 火 变克体 凶"};
    // 变卦 地山谦: its nuclear hexagram is 雷水解.
    QTest::newRow("坤为地 3, rule on") << 8 << 8 << 3 << true << "雷水解" << true
                                   << QStringList{"本 坤 土 比和 吉", "互 震 木 互克体 凶", "互 坎 水 体克互 小吉",
                                                  "变 艮 土 比和 吉"};
    // 变卦 天风姤 has 乾为天 again as its nuclear hexagram: the rule changes nothing at line 1.
    QTest::newRow("乾为天 1, rule on") << 1 << 1 << 1 << true << "乾为天" << true
                                   << QStringList{"本 乾 金 比和 吉", "互 乾 金 比和 吉", "互 乾 金 比和 吉",
                                                  "变 巽 木 体克变 小吉"};
    // Every other hexagram keeps its own nuclear hexagram.
    QTest::newRow("山水蒙 4, rule on") << 7 << 6 << 4 << true << "地雷复" << false
                                   << QStringList{"本 艮 土 用克体 凶", "互 坤 土 互克体 凶", "互 震 木 体生互 小凶",
                                                  "变 离 火 体克变 小吉"};
}

void TestReading::qianKunNuclear()
{
    QFETCH(int, shang);
    QFETCH(int, xia);
    QFETCH(int, dong);
    QFETCH(bool, rule);
    QFETCH(QString, nuclear);
    QFETCH(bool, fromChanged);
    QFETCH(QStringList, rows);
    const Reading r = readRecord(shang, xia, dong, Topic::None, rule);
    QCOMPARE(hexagram::name(r.nuclear), nuclear);
    QCOMPARE(r.nuclearFromChanged, fromChanged);
    QCOMPARE(relationTexts(r), rows);
    // The casting's own nuclear hexagram, which the main window shows, stays as it is.
    QCOMPARE(r.casting.hexagrams.nuclear, hexagram::nuclear(r.casting.hexagrams.primary));
    QCOMPARE(r.trigrams.at(2).trigram, hexagram::upperTrigram(r.nuclear));
    QCOMPARE(r.trigrams.at(3).trigram, hexagram::lowerTrigram(r.nuclear));
}

void TestReading::aidsInTheRenderings()
{
    // 天火同人 1 for 求财: each aid in the plain text, after the sections that were there before, and in
    // the JSON.
    const Reading r = readRecord(1, 3, 1, Topic::Wealth);
    const QString text = toText(r);
    const QStringList sections{"【生克】", "【互卦】", "【所占】", "【生体克体】", "【应期】", "【体党用党】", "【类象】"};
    int at = 0;
    for (const QString &section : sections) {
        const int found = text.indexOf(section, at);
        QVERIFY2(found > at, qPrintable(section));
        at = found;
    }
    for (const char *line : {"取法　取本卦之互，天风姤。", "用克体　无财。", "生体　艮☶（变）有东北方之财",
                             "克体　离☲（用）主文书之忧", "吉应　互乾☰（比和）　卦气 庚辛申酉；时序 戌亥；卦数 1",
                             "　　　变艮☶（生体）　卦气 戊己辰戌丑未；时序 丑寅；卦数 7",
                             "凶应　用离☲（克体）　卦气 丙丁巳午；时序 午；卦数 3",
                             "体党　同体之金、生体之土（2 卦）：互乾☰、变艮☶", "用党　同用之火，生体者除外（0 卦）：无",
                             "强弱　体党多而体势盛。", "体　　乾☰　人物 君、父、大人、老人", "变　　艮☶　人物 少男"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), line);
    QVERIFY(!toText(readRecord(1, 3, 1)).contains("【所占】")); // no topic, no section

    const QString html = toHtml(r);
    for (const char *part : {"<h3>所占</h3>", "<h3>应期</h3>", "<h3>类象</h3>", "<th>身体</th>", "卦气 丙丁巳午", "无财。"})
        QVERIFY2(html.contains(QString::fromUtf8(part)), part);
    QVERIFY(!html.contains("财利快意")); // only the line of this casting's relation

    const json::Value j = toJson(r)["reading"];
    QCOMPARE(j["topic"]["name"].get<QString>(), QString("求财"));
    QCOMPARE(j["topic"]["relation"].get<QString>(), QString("用克体"));
    QCOMPARE(j["topic"]["text"].get<QString>(), QString("无财。"));
    QVERIFY(j["timing"]["count"].is_null());
    QVERIFY(j["timing"]["posture"].is_null());
    QVERIFY(j["timing"]["days"].is_null());
    QCOMPARE(j["timing"]["favourable"].size(), size_t(2));
    QCOMPARE(j["timing"]["adverse"][0]["trigram"].get<int>(), 3);
    QCOMPARE(j["parties"]["ti"].get<int>(), 2);
    QCOMPARE(j["parties"]["yong"].get<int>(), 0);
    QCOMPARE(j["images"].size(), size_t(5));
    QCOMPARE(j["images"][0]["categories"]["人物"][3].get<QString>(), QString("老人"));
    QCOMPARE(j["nuclear"]["from"].get<QString>(), QString("primary"));
    QVERIFY(toJson(readRecord(1, 3, 1))["reading"]["topic"].is_null());
    QVERIFY(toJson(readRecord(8, 8, 3))["reading"]["topic"].is_null());
    const json::Value weather = toJson(readRecord(1, 1, 6, Topic::Weather))["reading"]["topic"];
    QVERIFY(weather["relation"].is_null());
    QCOMPARE(weather["trigrams"][0]["count"].get<int>(), 4);
}


void TestReading::jsonLayoutsAgree()
{
    // The two-space layout splices fixed parts laid out once for each depth where they go: over every
    // hexagram and moving line, with and without a topic, in both scripts and in one process (so that
    // parts made for one reading serve the next), it is the tree's own layout of the compact document.
    for (const language::Language script : {language::Language::Simplified, language::Language::Traditional}) {
        QVERIFY(language::apply(script, language::Use::CommandLine));
        for (int shang = 1; shang <= 8; ++shang) {
            for (int xia = 1; xia <= 8; ++xia) {
                for (int dong = 1; dong <= 6; ++dong) {
                    const Topic topic = dong % 2 ? Topic::None : Topic::Trade;
                    const Reading r = readRecord(shang, xia, dong, topic, shang == xia);
                    const QByteArray pretty = toJsonText(r, json::Indent::Spaces2);
                    const QByteArray expected = json::write(json::parse(toJsonText(r), nullptr), json::Indent::Spaces2);
                    if (pretty != expected)
                        QFAIL(qPrintable(QStringLiteral("%1 %2 %3 %4").arg(shang).arg(xia).arg(dong).arg(int(script))));
                }
            }
        }
    }
    QVERIFY(language::apply(language::Language::Simplified, language::Use::CommandLine));
}

QTEST_GUILESS_MAIN(TestReading)
#include "tst_reading.moc"
