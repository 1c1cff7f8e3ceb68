// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tables generated from the Unicode character database for the words by the book: the classical tone
// of well-known characters (入声 ones whose Mandarin tone is 1 or 2 above all), the left parts looked up by
// the radical, and the layout of every entry of both tables.
#include "casting/radicals.h"
#include "casting/tones.h"

#include <QtTest>

#include <cstring>

using casting::Tone;

Q_DECLARE_METATYPE(casting::Tone)

namespace {

// Every symbol of a table's runs, checked against the symbols it may hold; the first fault, or empty.
QString checkRuns(const IdeographRun (&runs)[ideographRunCount], const char *allowed)
{
    const std::pair<char32_t, char32_t> expected[ideographRunCount] = {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}};
    for (int i = 0; i < ideographRunCount; ++i) {
        const IdeographRun &run = runs[i];
        if (run.first != expected[i].first || run.last != expected[i].second)
            return QStringLiteral("run %1 covers U+%2–U+%3").arg(i).arg(uint(run.first), 4, 16).arg(uint(run.last), 4, 16);
        const size_t length = std::strlen(run.symbols);
        if (length != run.last - run.first + 1)
            return QStringLiteral("run %1 holds %2 symbols").arg(i).arg(length);
        for (size_t k = 0; k < length; ++k) {
            if (!std::strchr(allowed, run.symbols[k]))
                return QStringLiteral("U+%1 has %2").arg(uint(run.first + k), 4, 16).arg(QLatin1Char(run.symbols[k]));
        }
    }
    return QString();
}

} // namespace

class TestTones : public QObject
{
    Q_OBJECT

private slots:
    void tones_data();
    void tones();
    void everyToneEntry();
    void leftParts_data();
    void leftParts();
    void everyRadicalEntry();
};

void TestTones::tones_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<Tone>("tone");

    // 入声 whatever the Mandarin tone: yī qī bā shí bái shí guó hēi fú are tones 1 and 2.
    for (const char *ch : {"一", "七", "八", "十", "白", "石", "国", "黑", "福", "日", "月", "木"})
        QTest::addRow("入 %s", ch) << QString::fromUtf8(ch).toUcs4().first() << Tone::Entering;
    // A simplified character without a Cantonese reading of its own takes its traditional form's: 学 (學 hok6).
    QTest::addRow("入 学") << QStringLiteral("学").toUcs4().first() << Tone::Entering;
    for (const char *ch : {"天", "今", "人", "如", "何", "梅", "花"})
        QTest::addRow("平 %s", ch) << QString::fromUtf8(ch).toUcs4().first() << Tone::Level;
    for (const char *ch : {"好", "马", "手", "子"}) // 子: kMandarin has the neutral zi, kHanyuPinyin zǐ
        QTest::addRow("上 %s", ch) << QString::fromUtf8(ch).toUcs4().first() << Tone::Rising;
    for (const char *ch : {"去", "动", "静", "地"}) // 地: kMandarin de, then dì
        QTest::addRow("去 %s", ch) << QString::fromUtf8(ch).toUcs4().first() << Tone::Departing;
    QTest::newRow("a Latin letter") << uint('A') << Tone::Unknown;
    QTest::newRow("a full-width comma") << uint(0xFF0C) << Tone::Unknown;
    QTest::newRow("Extension B, outside the table") << uint(0x20000) << Tone::Unknown;
}

void TestTones::tones()
{
    QFETCH(uint, code);
    QFETCH(Tone, tone);
    QCOMPARE(casting::toneOf(code), tone);
}

void TestTones::everyToneEntry()
{
    const QString fault = checkRuns(toneRuns, "01234");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestTones::leftParts_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("left");
    QTest::newRow("林: 木 on the left") << QStringLiteral("林") << 4;
    QTest::newRow("江: 氵") << QStringLiteral("江") << 3;
    QTest::newRow("计: 讠") << QStringLiteral("计") << 2;
    QTest::newRow("铁: 钅") << QStringLiteral("铁") << 5;
    QTest::newRow("快: 忄") << QStringLiteral("快") << 3;
    QTest::newRow("想: 心 below, not looked up") << QStringLiteral("想") << 0;
    QTest::newRow("热: 灬 below, not looked up") << QStringLiteral("热") << 0;
    QTest::newRow("和: radical 口 on the right, not looked up") << QStringLiteral("和") << 0;
    QTest::newRow("木: the radical alone") << QStringLiteral("木") << 0;
    QTest::newRow("a Latin letter") << QStringLiteral("A") << 0;
}

void TestTones::leftParts()
{
    QFETCH(QString, character);
    QFETCH(int, left);
    QCOMPARE(casting::radicalLeftStrokes(character.toUcs4().first()), left);
}

void TestTones::everyRadicalEntry()
{
    const QString fault = checkRuns(radicalRuns, "abcdefghijklmnopqrstuvwxyz");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestTones)
#include "tst_tones.moc"
