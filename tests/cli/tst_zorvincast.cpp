// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-cast end to end: worked castings read back from its JSON, the reading's aids (topic, 应期,
// parties, 类象, 乾坤无互) with their options, its text, the castings it refuses as the window does
// (exit 2), the input the form would not take (exit 1), and a run without the library.
#include "program.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

ProgramRun run(const QStringList &arguments, const QString &program = QStringLiteral(ZORVIN_CAST_PATH))
{
    return runProgram(program, arguments);
}

QJsonObject parsed(const ProgramRun &r)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// "name upper lower lines moving" of the primary hexagram.
QString primaryOf(const QJsonObject &o)
{
    const QJsonObject p = o["primary"].toObject();
    return QStringList{p["name"].toString(), QString::number(p["upper"].toInt()), QString::number(p["lower"].toInt()),
                       p["lines"].toString(), QString::number(p["moving"].toInt())}
        .join(' ');
}

QString numbersOf(const QJsonObject &o)
{
    const QJsonObject n = o["numbers"].toObject();
    return QString("%1 %2 %3").arg(n["upper"].toInt()).arg(n["lower"].toInt()).arg(n["moving"].toInt());
}

QStringList relationsOf(const QJsonObject &o)
{
    QStringList rows;
    for (const QJsonValue &v : o["reading"].toObject()["relations"].toArray()) {
        const QJsonObject row = v.toObject();
        rows << QStringList{row["stage"].toString(), row["name"].toString(), row["element"].toString(),
                            row["relation"].toString(), row["grade"].toString()}
                    .join(' ');
    }
    return rows;
}

QString factOf(const QJsonObject &o, const char *which)
{
    const QJsonObject f = o["reading"].toObject()[which].toObject();
    return f["name"].toString() + f["element"].toString() + f["state"].toString();
}

} // namespace

class TestZorvinCast : public QObject
{
    Q_OBJECT

private slots:
    void workedCastings_data();
    void workedCastings();
    void calendarOfADate();
    void recordWithAMoment();
    void randomCasting();
    void topic_data();
    void topic();
    void timingAndParties();
    void qianKunNuclearFromChanged();
    void posture();
    void textOutput();
    void refusedCastings_data();
    void refusedCastings();
    void refusedInput_data();
    void refusedInput();
    void withoutTheLibrary();
};

void TestZorvinCast::workedCastings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QString>("primary");
    QTest::addColumn<QString>("others"); // nuclear, changed, opposite, reversed

    const QString at = "2018-04-16 12:00";
    QTest::newRow("date, 四柱起卦: 戌 11 + 3 + 1, + 午 7")
        << QStringList{"--date", at} << "pillars" << "15 22 22" << "山水蒙 7 6 010001 4"
        << "地雷复 火水未济 泽火革 水雷屯";
    QTest::newRow("date, 时分1 at 12:34")
        << QStringList{"--date", "2018-04-16 12:34", "--way", "hm1"} << "hm1" << "12 34 46" << "雷泽归妹 4 2 110100 4"
        << "水火既济 地泽临 风山渐 风山渐";
    QTest::newRow("date, 时分2 at 23:59")
        << QStringList{"--date", "2018-04-16 23:59:30", "--way", "hm2"} << "hm2" << "5 14 19" << "风水涣 5 6 010011 1"
        << "山雷颐 风泽中孚 雷火丰 水泽节";
    QTest::newRow("numbers 3.5") << QStringList{"--numbers", "3.5", "--at", at} << "numbers" << "3 5 8"
                                 << "火风鼎 3 5 011101 2" << "泽天夬 火山旅 水雷屯 泽火革";
    QTest::newRow("one number with the hour 午") << QStringList{"--numbers", "20", "--at", at} << "numbers" << "20 7 27"
                                                << "雷山小过 4 7 001100 3" << "泽风大过 雷地豫 风泽中孚 雷山小过";
    QTest::newRow("characters 梅.花: the full stop counts 27")
        << QStringList{"--characters", "梅.花", "--at", at} << "characters" << "11 34 45" << "火泽睽 3 2 110101 3"
        << "水火既济 火天大有 水山蹇 风火家人";
    QTest::newRow("record") << QStringList{"--record", "1", "8", "1", "--at", at} << "record" << "1 8 1"
                            << "天地否 1 8 000111 1" << "风山渐 天雷无妄 地天泰 地天泰";
}

void TestZorvinCast::workedCastings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, method);
    QFETCH(QString, numbers);
    QFETCH(QString, primary);
    QFETCH(QString, others);
    const ProgramRun r = run(QStringList{"--json"} + arguments);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject o = parsed(r);
    QCOMPARE(o["method"].toString(), method);
    QCOMPARE(numbersOf(o), numbers);
    QCOMPARE(primaryOf(o), primary);
    QStringList names;
    for (const char *key : {"nuclear", "changed", "opposite", "reversed"})
        names << o[key].toObject()["name"].toString();
    QCOMPARE(names.join(' '), others);
    const QJsonObject reading = o["reading"].toObject();
    QCOMPARE(reading["relations"].toArray().size(), 4);

    // The aids, for every casting: 类象 of the five trigrams, 应期, the parties; no topic unless asked.
    const QJsonArray images = reading["images"].toArray();
    QStringList roles;
    for (const QJsonValue &v : images) {
        const QJsonObject t = v.toObject();
        roles << t["role"].toString();
        QVERIFY(t["categories"].toObject().size() >= 28); // the book's 27 and 说卦
        QVERIFY(!t["categories"].toObject()["人物"].toArray().isEmpty());
    }
    QCOMPARE(roles, (QStringList{"体", "用", "上互", "下互", "变"}));
    QCOMPARE(images.first().toObject()["name"].toString(), reading["ti"].toObject()["name"].toString());
    QVERIFY(reading["topic"].isNull());
    const QJsonObject timing = reading["timing"].toObject();
    // Without a posture there are no days; a total only for a 年月日时 casting (the four pillars).
    for (const char *key : {"posture", "days"})
        QVERIFY2(timing.contains(key) && timing[key].isNull(), key);
    QCOMPARE(timing["count"].isNull(), method != "pillars" && method != "lunar");
    QVERIFY(timing["favourable"].isArray() && timing["adverse"].isArray());
    const QJsonObject parties = reading["parties"].toObject();
    QVERIFY(parties["ti"].isDouble() && parties["yong"].isDouble());
    QCOMPARE(reading["nuclear"].toObject()["from"].toString(), QString("primary"));
    QCOMPARE(reading["nuclear"].toObject()["name"].toString(), o["nuclear"].toObject()["name"].toString());
}

void TestZorvinCast::calendarOfADate()
{
    const ProgramRun r = run({"--json", "--date", "2018-04-16 12:00"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = parsed(r);
    QCOMPARE(o["moment"].toString(), QString("2018-04-16 12:00:00"));
    const QJsonObject cal = o["calendar"].toObject();
    const QJsonObject lunar = cal["lunar"].toObject();
    QCOMPARE(QString("%1 %2 %3 %4").arg(lunar["year"].toInt()).arg(lunar["month"].toInt()).arg(lunar["day"].toInt())
                 .arg(lunar["leap"].toBool()),
             QString("2018 3 1 0"));
    QCOMPARE(cal["pillars"].toArray(), (QJsonArray{"戊戌", "丙辰", "戊寅", "戊午"}));
    QCOMPARE(cal["term"].toObject()["name"].toString(), QString("清明"));
    QVERIFY(cal["term"].toObject()["moment"].toString().startsWith("2018-04-05 "));
    QCOMPARE(cal["next_term"].toObject()["name"].toString(), QString("谷雨"));
    QVERIFY(cal["next_term"].toObject()["moment"].toString().startsWith("2018-04-20 "));
    QCOMPARE(cal["notes"].toArray().size(), 0);
    QCOMPARE(o["reading"].toObject()["month_branch"].toString(), QString("辰"));
    QCOMPARE(factOf(o, "ti"), QString("坎水死"));
    QCOMPARE(factOf(o, "yong"), QString("艮土旺"));
    QCOMPARE(relationsOf(o), (QStringList{"本 艮 土 用克体 凶", "互 坤 土 互克体 凶", "互 震 木 体生互 小凶",
                                          "变 离 火 体克变 小吉"}));
    const QJsonObject texts = o["texts"].toObject();
    QCOMPARE(texts["judgement"].toString(), QString("亨。匪我求童蒙，童蒙求我。初筮告，再三渎，渎则不告。利贞。"));
    QCOMPARE(texts["image"].toString(), QString("山下出泉，蒙。君子以果行育德。"));
    QCOMPARE(texts["moving_line"].toObject()["label"].toString(), QString("六四"));
    QCOMPARE(texts["moving_line"].toObject()["text"].toString(), QString("困蒙，吝。"));
    QVERIFY(texts["extra"].isNull());
    QCOMPARE(texts["changed_judgement"].toString(), QString("亨，小狐汔济，濡其尾，无攸利。"));
}

void TestZorvinCast::recordWithAMoment()
{
    // --at gives a record its month: 2018-02-10 lies after 立春 (甲寅 month) and before the lunar new year.
    const ProgramRun r = run({"--json", "--record", "7", "6", "4", "--at", "2018-02-10 12:00"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = parsed(r);
    QCOMPARE(primaryOf(o), QString("山水蒙 7 6 010001 4"));
    QCOMPARE(o["reading"].toObject()["month_branch"].toString(), QString("寅"));
    QCOMPARE(factOf(o, "ti"), QString("坎水休"));  // 水 gives birth to the month's 木
    QCOMPARE(factOf(o, "yong"), QString("艮土死")); // 木 overcomes 土
    QCOMPARE(o["calendar"].toObject()["notes"].toArray(),
             QJsonArray{"此刻在立春之后、农历新年之前：年柱已是戊戌，农历月日仍属丁酉年。"});
}

void TestZorvinCast::randomCasting()
{
    const ProgramRun r = run({"--json", "--random"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject o = parsed(r);
    const QJsonObject n = o["numbers"].toObject();
    QVERIFY(n["upper"].toInt() >= 1 && n["upper"].toInt() <= 64);
    QVERIFY(n["lower"].toInt() >= 1 && n["lower"].toInt() <= 64);
    QCOMPARE(n["moving"].toInt(), n["upper"].toInt() + n["lower"].toInt());
    QVERIFY(QRegularExpression("^[01]{6}$").match(o["primary"].toObject()["lines"].toString()).hasMatch());
    QVERIFY(!o["moment"].toString().isEmpty()); // now, from the clock
}

void TestZorvinCast::topic_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relation"); // empty for 天时, which reads no relation
    QTest::addColumn<QString>("text");
    // 山水蒙 4 at 2018-04-16 12:00: 用 艮 overcomes 体 坎.
    QTest::newRow("求财") << "求财" << "求财" << "用克体" << "无财。";
    QTest::newRow("求財, the traditional name") << "求財" << "求财" << "用克体" << "无财。";
    QTest::newRow("疾病") << "疾病" << "疾病" << "用克体" << "虽药无功。";
    QTest::newRow("天时") << "天时" << "天时" << "" << "坎多主雨。艮多则久雨必晴。坤乃阴晦。震多则春夏雷轰。离多主晴。";
}

void TestZorvinCast::topic()
{
    QFETCH(QString, topic);
    QFETCH(QString, name);
    QFETCH(QString, relation);
    QFETCH(QString, text);
    const ProgramRun r = run({"--json", "--date", "2018-04-16 12:00", "--topic", topic});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject t = parsed(r)["reading"].toObject()["topic"].toObject();
    QCOMPARE(t["name"].toString(), name);
    QCOMPARE(t["relation"].isNull(), relation.isEmpty());
    QCOMPARE(t["relation"].toString(), relation);
    QCOMPARE(t["text"].toString(), text);

    // The text shows the same line under 【所占】.
    const ProgramRun plain = run({"--date", "2018-04-16 12:00", "--topic", topic});
    QCOMPARE(plain.exitCode, 0);
    const QString out = QString::fromUtf8(plain.out);
    QVERIFY(out.contains("【所占】古法所论吉凶，仅供参考，不作断语。\n所占　" + name + "\n"));
    if (!relation.isEmpty())
        QVERIFY(out.contains(relation + "　" + text + "\n"));
}

void TestZorvinCast::timingAndParties()
{
    // 山水蒙 4: 体 坎 水; 用 艮 and 互 坤 (土) overcome it; nothing generates it. 互 坤 is of 用's phase.
    const ProgramRun r = run({"--json", "--date", "2018-04-16 12:00"});
    QCOMPARE(r.exitCode, 0);
    const QJsonObject reading = parsed(r)["reading"].toObject();
    const QJsonObject timing = reading["timing"].toObject();
    QCOMPARE(timing["favourable"].toArray().size(), 0);
    const QJsonArray adverse = timing["adverse"].toArray();
    QCOMPARE(adverse.size(), 2);
    QCOMPARE(adverse.at(0).toObject(), (QJsonObject{{"trigram", 7}, {"name", "艮"}, {"stage", "本"},
                                                    {"relation", "克体"},
                                                    {"days", QJsonArray{"戊", "己", "辰", "戌", "丑", "未"}},
                                                    {"branches", QJsonArray{"丑", "寅"}},
                                                    {"number", 7}}));
    // The four pillars are a 年月日时 casting: its whole total, 22, without a posture.
    QCOMPARE(timing["kind"].toString(), QString("xiantian"));
    QCOMPARE(timing["total"].toString(), QString("whole"));
    QCOMPARE(timing["count"].toInt(), 22);
    QCOMPARE(adverse.at(1).toObject()["name"].toString() + adverse.at(1).toObject()["stage"].toString(), QString("坤互"));
    QCOMPARE(adverse.at(1).toObject()["number"].toInt(), 8);
    QCOMPARE(reading["parties"].toObject(), (QJsonObject{{"ti", 0}, {"yong", 1}, {"stronger", "yong"}}));
    const QJsonArray notes = reading["trigram_notes"].toArray();
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(0).toObject()["relation"].toString(), QString("克体"));
    QVERIFY(notes.at(0).toObject()["text"].toString().startsWith("诸事多违"));
}

void TestZorvinCast::qianKunNuclearFromChanged()
{
    // 乾为天, line 2 moving: by the rule its nuclear trigrams are those of the changed 天火同人 (天风姤).
    const QStringList record{"--json", "--record", "1", "1", "2", "--at", "2018-04-16 12:00"};
    const QJsonObject plain = parsed(run(record));
    const QJsonObject ruled = parsed(run(record + QStringList{"--qian-kun-nuclear-from-changed"}));
    QCOMPARE(plain["reading"].toObject()["nuclear"].toObject()["name"].toString(), QString("乾为天"));
    QCOMPARE(ruled["reading"].toObject()["nuclear"].toObject()["name"].toString(), QString("天风姤"));
    QCOMPARE(ruled["reading"].toObject()["nuclear"].toObject()["from"].toString(), QString("changed"));
    QCOMPARE(relationsOf(ruled).value(2), QString("互 巽 木 体克互 小吉"));
    QCOMPARE(relationsOf(plain).value(2), QString("互 乾 金 比和 吉"));
    // The casting's own nuclear hexagram, as the main window shows it, is the same either way.
    QCOMPARE(ruled["nuclear"].toObject()["name"].toString(), QString("乾为天"));

    const ProgramRun text = run({"--record", "1", "1", "2", "--qian-kun-nuclear-from-changed"});
    QVERIFY(QString::fromUtf8(text.out).contains("取法　乾坤无互，互其变卦：取变卦天火同人之互，天风姤。\n"));
}

void TestZorvinCast::posture()
{
    // 老人有忧色占: an old man (乾) going south-east (巽) at 卯时: 成卦之数 10; walking, half: 5 days.
    const QStringList oldMan{"--json", "--object", "乾", "--direction", "东南", "--hour", "卯"};
    const QJsonObject walking = parsed(run(oldMan + QStringList{"--posture", "walking"}))["reading"].toObject();
    QCOMPARE(walking["timing"].toObject()["count"].toInt(), 10);
    QCOMPARE(walking["timing"].toObject()["posture"].toString(), QString("walking"));
    QCOMPARE(walking["timing"].toObject()["days"].toDouble(), 5.0);
    const QJsonObject unknown = parsed(run(oldMan))["reading"].toObject();
    QVERIFY(unknown["timing"].toObject()["days"].isNull());

    const QJsonObject lying = parsed(run(oldMan + QStringList{"--posture", "lying"}))["reading"].toObject();
    QCOMPARE(lying["timing"].toObject()["posture"].toString(), QString("lying"));
    QVERIFY(lying["timing"].toObject()["days"].isNull()); // 卧则愈迟: no count

    // 邻夜扣门 is 先天: no total, so a posture counts nothing.
    const QJsonObject knocks =
        parsed(run({"--json", "--counts", "1", "5", "--hour", "酉", "--posture", "walking"}))["reading"].toObject();
    QVERIFY(knocks["timing"].toObject()["count"].isNull());
    QVERIFY(knocks["timing"].toObject()["posture"].isNull());
    QCOMPARE(knocks["timing"].toObject()["kind"].toString(), QString("xiantian"));

    const ProgramRun wrong = run(oldMan + QStringList{"--posture", "crawling"});
    QCOMPARE(wrong.exitCode, 1);
    QVERIFY(wrong.out.isEmpty());
    QCOMPARE(wrong.err,
             QString("zorvin-cast: --posture must be walking, running, standing, sitting or lying, not crawling\n"));
}

void TestZorvinCast::textOutput()
{
    const ProgramRun r = run({"--numbers", "3.5", "--at", "2018-04-16 12:00"});
    QCOMPARE(r.exitCode, 0);
    const QString text = QString::fromUtf8(r.out);
    for (const char *line : {"方式　数字起卦\n", "数字　3.5\n", "时刻　2018-04-16 12:00:00（北京时间）\n",
                             "四柱　戊戌年　丙辰月　戊寅日　戊午时\n", "本卦　火风鼎　上离☲下巽☴　第二爻动（九二）\n",
                             "体　　离☲　火　月令辰土：休\n", "用　　巽☴　木　月令辰土：囚\n"})
        QVERIFY2(text.contains(QString::fromUtf8(line)), line);
}

void TestZorvinCast::refusedCastings_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("warning");
    const QString noCalendar = QStringLiteral("zorvin-cast: no calendar data for this moment: the calendar library "
                                              "Velmor is not loaded, or the moment lies outside its range "
                                              "(1901-02-19 to 2048-12-31)");
    QTest::newRow("四柱起卦 after 2047") << QStringList{"--date", "2048-01-01 12:00"}
                                        << "zorvin-cast: 四柱起卦 takes a Gregorian date of 1902 to 2047 that exists: 2048-1-1";
    QTest::newRow("四柱起卦 before 1902") << QStringList{"--date", "1901-12-31 12:00"}
                                         << "zorvin-cast: 四柱起卦 takes a Gregorian date of 1902 to 2047 that exists: "
                                            "1901-12-31";
    QTest::newRow("时分1 on 30 February, the calendar has nothing")
        << QStringList{"--date", "2018-02-30 12:00", "--way", "hm1"} << noCalendar;
    QTest::newRow("no characters") << QStringList{"--characters", ""} << "zorvin-cast: no characters to cast from";
    QTest::newRow("no numbers") << QStringList{"--numbers", ""} << "zorvin-cast: no numbers to cast from";
    QTest::newRow("record out of range") << QStringList{"--record", "9", "1", "1"}
                                         << "zorvin-cast: a record needs upper and lower trigrams 1–8 and a moving line "
                                            "1–6, not 9 1 1";
}

void TestZorvinCast::refusedCastings()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, warning);
    for (const QStringList &form : {arguments, QStringList{"--json"} + arguments}) {
        const ProgramRun r = run(form);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        QCOMPARE(r.err.trimmed(), warning);
    }
}

void TestZorvinCast::refusedInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message"); // a part of it
    QTest::newRow("numbers 1..2") << QStringList{"--numbers", "1..2"} << "groups of digits";
    QTest::newRow("numbers 0") << QStringList{"--numbers", "0"} << "groups of digits";
    QTest::newRow("numbers 1.0") << QStringList{"--numbers", "1.0"} << "groups of digits";
    QTest::newRow("year 0999") << QStringList{"--date", "0999-01-01 12:00"} << "four digits";
    QTest::newRow("hour 24") << QStringList{"--date", "2018-04-16 24:00"} << "00:00:00 and 23:59:59";
    QTest::newRow("no time") << QStringList{"--date", "2018-04-16"} << "YYYY-MM-DD HH:MM[:SS]";
    QTest::newRow("unknown way") << QStringList{"--date", "2018-04-16 12:00", "--way", "hm3"} << "pillars, hm1 or hm2";
    QTest::newRow("two methods") << QStringList{"--random", "--numbers", "3.5"} << "exactly one";
    QTest::newRow("no method") << QStringList{} << "exactly one";
    QTest::newRow("record of two numbers") << QStringList{"--record", "1", "2"} << "three whole numbers";
    QTest::newRow("bad --at") << QStringList{"--random", "--at", "tomorrow"} << "YYYY-MM-DD HH:MM[:SS]";
    QTest::newRow("unknown topic") << QStringList{"--random", "--topic", "求爱"} << "--topic must be one of 天时 人事";
}

void TestZorvinCast::refusedInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun r = run(arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestZorvinCast::withoutTheLibrary()
{
    QLibrary system(QStringLiteral("Velmor"));
    if (system.load())
        QSKIP("a Velmor library is installed on the system search path");
    QTemporaryDir dir;
    const QString lonely = QDir(dir.path()).filePath("zorvin-cast");
    QVERIFY(QFile::copy(QStringLiteral(ZORVIN_CAST_PATH), lonely));

    // Characters need no calendar: the casting stands, the calendar and the month are unknown.
    ProgramRun r = run({"--json", "--characters", "梅", "--at", "2018-04-16 12:00"}, lonely);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains("Velmor was not found"), qPrintable(r.err));
    const QJsonObject o = parsed(r);
    QVERIFY(o["calendar"].isNull());
    QVERIFY(o["reading"].toObject()["month_branch"].isNull());
    QVERIFY(o["reading"].toObject()["ti"].toObject()["state"].isNull());
    QCOMPARE(numbersOf(o), QString("11 12 23")); // no hour pillar: the hour number is 12, as in the window

    // Numbers need the calendar, as in the window.
    r = run({"--numbers", "3.5", "--at", "2018-04-16 12:00"}, lonely);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains("no calendar data for this moment"));
}

QTEST_GUILESS_MAIN(TestZorvinCast)
#include "tst_zorvincast.moc"
