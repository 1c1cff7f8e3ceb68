// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The language of the three programs end to end: chosen by the locale variables, by the choice kept in
// the settings, and by --lang over both for one run without keeping it; zorvin-cast's traditional
// names, texts and reading in JSON and text; --lang refused where it is not a code.
#include "json/json.h"

#include "program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Env = QMap<QString, QString>; // locale variables

const QString kCast = QStringLiteral(ZORVIN_CAST_PATH);
const QString kRecords = QStringLiteral(ZORVIN_RECORDS_PATH);
const QString kZorvin = QStringLiteral(ZORVIN_PATH);

// A run with these locale variables and, when `kept` is not empty, a settings file that keeps that
// choice, in a folder of the test's own.
ProgramRun runWith(const QString &program, const QStringList &arguments, const Env &locale,
                   const QString &kept, QString *settingsAfter = nullptr)
{
    QTemporaryDir config;
    ProgramSetup setup;
    setup.set.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    for (auto it = locale.cbegin(); it != locale.cend(); ++it)
        setup.set.insert(it.key(), it.value());
    const QString settings = config.filePath(QStringLiteral("Zorvin/Zorvin.conf"));
    if (!kept.isEmpty()) {
        QDir(config.path()).mkpath(QStringLiteral("Zorvin"));
        QFile file(settings);
        file.open(QIODevice::WriteOnly);
        file.write("[General]\nlanguage=" + kept.toUtf8() + "\n");
    }
    const ProgramRun run = runProgram(program, arguments, setup);
    if (settingsAfter) {
        QFile file(settings);
        *settingsAfter = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    return run;
}

} // namespace

class TestLanguageOption : public QObject
{
    Q_OBJECT

private slots:
    void chosenByLocaleSettingsAndOption_data();
    void chosenByLocaleSettingsAndOption();
    void traditionalJsonAndText();
    void refusedWhereNotACode_data();
    void refusedWhereNotACode();
    void everyProgramOffersIt_data();
    void everyProgramOffersIt();
};

void TestLanguageOption::chosenByLocaleSettingsAndOption_data()
{
    QTest::addColumn<Env>("locale");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<QString>("name"); // of the primary hexagram of 辰年 腊月十七 申时
    QTest::newRow("C.UTF-8") << Env{} << "" << QStringList{} << "泽火革";
    QTest::newRow("en_US") << Env{{"LANG", "en_US.UTF-8"}} << "" << QStringList{} << "泽火革";
    QTest::newRow("zh_CN") << Env{{"LANG", "zh_CN.UTF-8"}} << "" << QStringList{} << "泽火革";
    QTest::newRow("zh_TW") << Env{{"LANG", "zh_TW.UTF-8"}} << "" << QStringList{} << "澤火革";
    QTest::newRow("zh_HK") << Env{{"LANG", "zh_HK.UTF-8"}} << "" << QStringList{} << "澤火革";
    QTest::newRow("zh_MO") << Env{{"LANG", "zh_MO.UTF-8"}} << "" << QStringList{} << "澤火革";
    QTest::newRow("LC_ALL over LANG") << Env{{"LANG", "zh_CN.UTF-8"}, {"LC_ALL", "zh_TW.UTF-8"}} << ""
                                      << QStringList{} << "澤火革";
    QTest::newRow("LANGUAGE, Taiwan after English")
        << Env{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "en_US:zh_TW"}} << "" << QStringList{} << "澤火革";
    QTest::newRow("kept simplified over zh_TW") << Env{{"LANG", "zh_TW.UTF-8"}} << "zh-Hans" << QStringList{}
                                                << "泽火革";
    QTest::newRow("kept traditional over en_US") << Env{{"LANG", "en_US.UTF-8"}} << "zh-Hant" << QStringList{}
                                                 << "澤火革";
    QTest::newRow("--lang zh-Hans over both") << Env{{"LANG", "zh_TW.UTF-8"}} << "zh-Hant"
                                              << QStringList{"--lang", "zh-Hans"} << "泽火革";
    QTest::newRow("--lang zh-Hant over both") << Env{{"LANG", "zh_CN.UTF-8"}} << "zh-Hans"
                                              << QStringList{"--lang=zh-Hant"} << "澤火革";
    QTest::newRow("--lang, nothing kept") << Env{} << "" << QStringList{"--lang", "zh-Hant"} << "澤火革";
}

void TestLanguageOption::chosenByLocaleSettingsAndOption()
{
    QFETCH(Env, locale);
    QFETCH(QString, kept);
    QFETCH(QStringList, option);
    QFETCH(QString, name);
    QString settingsAfter;
    const ProgramRun r = runWith(kCast, option + QStringList{"--json", "--lunar", "辰", "12", "17", "申"}, locale,
                                 kept, &settingsAfter);
    QCOMPARE(r.exitCode, 0);
    QString error;
    const json::Value doc = json::parse(r.out, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(doc["primary"]["name"].get<QString>(), name);
    // --lang is for one run: what was kept stays, and nothing is kept where nothing was.
    QCOMPARE(settingsAfter.contains("language="), !kept.isEmpty());
    if (!kept.isEmpty())
        QVERIFY(settingsAfter.contains("language=" + kept));
}

void TestLanguageOption::traditionalJsonAndText()
{
    const QStringList casting{"--date", "2018-04-16 12:00", "--topic", "求财"};
    const ProgramRun json = runProgram(kCast, QStringList{"--lang", "zh-Hant", "--json"} + casting);
    QCOMPARE(json.exitCode, 0);
    QString error;
    const json::Value doc = json::parse(json.out, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Names, calendar, 周易 texts and the reading in traditional characters; keys and numbers as ever.
    QCOMPARE(doc["method"].get<QString>(), QString("pillars"));
    QCOMPARE(doc["changed"]["name"].get<QString>(), QString("火水未濟"));
    QCOMPARE(doc["primary"]["upper"].get<int>(), 7);
    QCOMPARE(doc["calendar"]["next_term"]["name"].get<QString>(), QString("穀雨"));
    QCOMPARE(doc["texts"]["changed_name"].get<QString>(), QString("未濟"));
    QCOMPARE(doc["texts"]["moving_line"]["text"].get<QString>(), QString("困蒙，吝。"));
    QCOMPARE(doc["reading"]["ti"]["name"].get<QString>(), QString("坎"));
    QCOMPARE(doc["reading"]["relations"][0]["relation"].get<QString>(), QString("用克體"));
    QCOMPARE(doc["reading"]["topic"]["name"].get<QString>(), QString("求財"));
    QCOMPARE(doc["reading"]["topic"]["text"].get<QString>(), QString("無財。"));
    QCOMPARE(doc["reading"]["images"][1]["categories"]["人物"][1].get<QString>(), QString("閒人"));

    const ProgramRun text = runProgram(kCast, QStringList{"--lang", "zh-Hant"} + casting);
    QCOMPARE(text.exitCode, 0);
    const QString reading = QString::fromUtf8(text.out);
    QVERIFY2(reading.startsWith("梅花易數 · 解卦\n\n【起卦】\n方式　時間起卦 · 四柱起卦\n"), qPrintable(reading.left(80)));
    QVERIFY(reading.contains("本卦　山水蒙　上艮☶下坎☵　第四爻動（六四）"));
    QVERIFY(reading.contains("爻辭　六四：困蒙，吝。"));

    // Without --lang, and in a batch with --lang on its command line, the same casting as written and in
    // traditional characters.
    const ProgramRun simplified = runProgram(kCast, casting);
    QVERIFY(QString::fromUtf8(simplified.out).startsWith("梅花易数 · 解卦\n\n【起卦】\n方式　时间起卦 · 四柱起卦\n"));
    ProgramSetup batch;
    batch.input = "--date '2018-04-16 12:00'\n";
    const ProgramRun lines = runProgram(kCast, {"--lang", "zh-Hant", "--batch"}, batch);
    QCOMPARE(lines.exitCode, 0);
    QVERIFY2(QString::fromUtf8(lines.out).contains("\"name\":\"火水未濟\""), lines.out.constData());
}

void TestLanguageOption::refusedWhereNotACode_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("zorvin-cast") << kCast << QStringList{"--lang", "zh_TW", "--random"} << 1;
    QTest::newRow("zorvin-records") << kRecords << QStringList{"--lang", "traditional", "list"} << 2;
    QTest::newRow("Zorvin") << kZorvin << QStringList{"--lang", "zh-hant"} << 1;
}

void TestLanguageOption::refusedWhereNotACode()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QTemporaryDir work;
    ProgramSetup setup;
    setup.workingDirectory = work.path();
    setup.set.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun r = runProgram(program, arguments, setup);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains("--lang must be zh-Hans or zh-Hant, not " + arguments.at(1)), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestLanguageOption::everyProgramOffersIt_data()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("zorvin-cast") << kCast;
    QTest::newRow("zorvin-records") << kRecords;
    QTest::newRow("Zorvin") << kZorvin;
}

void TestLanguageOption::everyProgramOffersIt()
{
    QFETCH(QString, program);
    ProgramSetup setup;
    setup.set.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const ProgramRun r = runProgram(program, {"--help"}, setup);
    QCOMPARE(r.exitCode, 0);
    const QString help = QString::fromUtf8(r.out);
    QVERIFY2(help.contains("--lang <zh-Hans|zh-Hant>"), qPrintable(help));
    QVERIFY2(help.simplified().contains("the choice is not kept"), qPrintable(help));
}

QTEST_GUILESS_MAIN(TestLanguageOption)
#include "tst_languageoption.moc"
