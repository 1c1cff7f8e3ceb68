// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The calendar bridge on its own, without a window: reading a field's integer, the date check, the
// conversion with its carried values, the solar terms around a moment, and loading the library beside
// the program, a stand-in without exports, or none at all.
#include "calendar/names.h"
#include "calendar/calendarlibrary.h"
#include "calendar/lunartime.h"

#include "program.h"

#include <QDir>
#include <QLibrary>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Puts all eight fields into one string, the lunar date left of the bar and the pillars right of
// it, so a single comparison covers every field and a failure prints both sides whole. The "after"
// column of conversion_data is written in this same format.
QString lunarText(const LunarTime &t)
{
    return QString("%1 %2 %3 %4 | %5 %6 %7 %8")
        .arg(t.lunarYear).arg(t.lunarMonth).arg(t.lunarDay).arg(t.leapMonth ? "true" : "false")
        .arg(t.yearNum).arg(t.monthNum).arg(t.dayNum).arg(t.hourNum);
}

// Nothing is checked here, so impossible values such as 30 February or hour 24 reach the code
// under test unchanged.
SolarInputs moment(int year, int month, int day, int hour, int minute, int second)
{
    SolarInputs m;
    m.year = year;
    m.month = month;
    m.day = day;
    m.hour = hour;
    m.minute = minute;
    m.second = second;
    return m;
}

// The probe run from a folder of its own, beside `library` when given (as kVelmorFile), looking
// nowhere else for it.
QStringList probeBeside(const QString &library, int *exitCode)
{
    // The folder is deleted when this function returns. The run is over by then and its output is
    // held in r, so the lines outlive the folder.
    QTemporaryDir dir;
    const ProgramRun r = runCopied(QStringLiteral(PROBE_PATH), dir.path(), library, {"--all", "--only-here"});
    *exitCode = r.exitCode;
    return r.lines();
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows for a slot from the one with the
// same name plus _data. The class has no fields: a test that needs a CalendarLibrary constructs
// its own, so no test depends on what another left behind.
class TestCalendarBridge : public QObject
{
    Q_OBJECT

private slots:
    void readInteger_data();
    void readInteger();
    void acceptedSolarDate_data();
    void acceptedSolarDate();
    void conversion_data();
    void conversion();
    void solarTermsAround_data();
    void solarTermsAround();
    void loadsBesideTheProgram();
    void answers_data();
    void answers();
    void noLibrary();
    void libraryWithoutExports();
    void libraryCopiedBesideTheProgram();
};

// 0 is the answer both for empty text and for text that is not a base 10 integer, so the result
// alone cannot tell a typed 0 from an unreadable field.
void TestCalendarBridge::readInteger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("+7") << "+7" << 7;
    QTest::newRow("-5") << "-5" << -5;
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("largest 32-bit") << "2147483647" << 2147483647;
    // One more than the largest int must give 0, neither wrapping to -2147483648 nor stopping at
    // 2147483647.
    QTest::newRow("beyond 32 bits") << "2147483648" << 0;
    QTest::newRow("hexadecimal is not base 10") << "0x10" << 0;
    QTest::newRow("exponent") << "1e3" << 0;
    QTest::newRow("Chinese numeral") << "四" << 0;
    // No prefix is taken: 12a gives 0, not 12, although blanks around a number are allowed.
    QTest::newRow("trailing text") << "12a" << 0;
}

void TestCalendarBridge::readInteger()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // The leading :: is needed: inside this class the plain name finds the test slot, which takes
    // no argument.
    QCOMPARE(::readInteger(text), value);
}

// The accepted range is whole years, 1902 to 2047, and is narrower than what the library answers:
// 1901-02-19 still converts in conversion_data, and 2048-12-31 still has a lunar date in
// answers_data.
void TestCalendarBridge::acceptedSolarDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("2020-02-29, leap year") << 2020 << 2 << 29 << true;
    // 2000 is divisible by 100 and is a leap year only through the rule of 400, so a check that
    // stopped at the rule of 100 would fail here.
    QTest::newRow("2000-02-29, divisible by 400") << 2000 << 2 << 29 << true;
    QTest::newRow("2019-02-29") << 2019 << 2 << 29 << false;
    QTest::newRow("1902-01-01, first day") << 1902 << 1 << 1 << true;
    QTest::newRow("1901-12-31") << 1901 << 12 << 31 << false;
    QTest::newRow("2047-12-31, last day") << 2047 << 12 << 31 << true;
    QTest::newRow("2048-01-01") << 2048 << 1 << 1 << false;
    QTest::newRow("30 April") << 2018 << 4 << 30 << true;
    QTest::newRow("31 April") << 2018 << 4 << 31 << false;
    QTest::newRow("31 December") << 2018 << 12 << 31 << true;
    QTest::newRow("32 January") << 2018 << 1 << 32 << false;
    QTest::newRow("month 0") << 2018 << 0 << 1 << false;
    QTest::newRow("month 13") << 2018 << 13 << 1 << false;
    QTest::newRow("day 0") << 2018 << 4 << 0 << false;
    QTest::newRow("negative day") << 2018 << 4 << -1 << false;
}

void TestCalendarBridge::acceptedSolarDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(bool, accepted);
    QCOMPARE(isAcceptedSolarDate(year, month, day), accepted);
}

// The pillars and the lunar date are written independently and reported by separate flags, so the
// rows cover both written, neither written, and the lunar date alone.
void TestCalendarBridge::conversion_data()
{
    QTest::addColumn<QString>("fields"); // year month day hour minute second
    QTest::addColumn<QString>("after"); // the values after the call, from a start of all 7 and leap true
    QTest::addColumn<bool>("pillars");
    QTest::addColumn<bool>("lunarDate");
    QTest::newRow("2018-04-16 12:00:00")
        << "2018 4 16 12 0 0" << "2018 3 1 false | 35 53 15 55" << true << true;
    QTest::newRow("2020-05-23, the leap fourth month")
        << "2020 5 23 12 0 0" << "2020 4 1 true | 37 18 3 31" << true << true;
    QTest::newRow("30 February: nothing written, the values stay")
        << "2018 2 30 12 0 0" << "7 7 7 true | 7 7 7 7" << false << false;
    // The date is good and only the hour is bad: the lunar date is written as 2018 3 1, while the
    // four pillars keep their 7s and their flag is false.
    QTest::newRow("hour 24: nothing written")
        << "2018 4 16 24 0 0" << "2018 3 1 false | 7 7 7 7" << false << true;
    // Here the pillars do change, from 7 to 0, yet their flag is false. A caller has to go by the
    // flag, not by whether the values moved.
    QTest::newRow("1901-01-01: zeros for the pillars, no lunar date")
        << "1901 1 1 12 0 0" << "7 7 7 true | 0 0 0 0" << false << false;
    QTest::newRow("1901-02-19, the first day") << "1901 2 19 12 0 0" << "1901 1 1 false | 38 27 5 55"
                                               << true << true;
}

void TestCalendarBridge::conversion()
{
    QFETCH(QString, fields);
    QFETCH(QString, after);
    QFETCH(bool, pillars);
    QFETCH(bool, lunarDate);
    const QStringList f = fields.split(' ');
    CalendarLibrary library;
    // The start values are neither 0 nor false, so a field left alone shows as 7 or true and
    // cannot be mistaken for the zeros written for a moment out of range.
    LunarTime time{7, 7, 7, true, 7, 7, 7, 7};
    const Conversion written = convertLunarTime(
        library, moment(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt()), time);
    QCOMPARE(lunarText(time), after);
    QCOMPARE(written.pillars, pillars);
    QCOMPARE(written.lunarDate, lunarDate);
}

// An empty string stands for no term on that side. Terms are compared by day only, so a change of
// a few minutes in a term's moment shows only if it crosses midnight.
void TestCalendarBridge::solarTermsAround_data()
{
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("inForce");
    QTest::addColumn<QString>("next");
    QTest::newRow("mid April") << "2018 4 16 12 0 0" << "清明 2018-04-05" << "谷雨 2018-04-20";
    // The term in force on 1 January belongs to the December before, so looking through the terms
    // of the moment's own year is not enough. The next row needs the same at the other end.
    QTest::newRow("1 January: 冬至 of the year before") << "2018 1 1 0 0 0" << "冬至 2017-12-22" << "小寒 2018-01-05";
    QTest::newRow("31 December: 小寒 of the year after") << "2018 12 31 23 59 59" << "冬至 2018-12-22"
                                                           << "小寒 2019-01-05";
    QTest::newRow("the library's first year: before its first term")
        << "1880 1 2 0 0 0" << "" << "小寒 1880-01-06";
    QTest::newRow("the library's last year: after its last term")
        << "2079 12 31 0 0 0" << "冬至 2079-12-22" << "";
    QTest::newRow("30 February: no moment") << "2018 2 30 0 0 0" << "" << "";
}

void TestCalendarBridge::solarTermsAround()
{
    QFETCH(QString, at);
    QFETCH(QString, inForce);
    QFETCH(QString, next);
    const QStringList f = at.split(' ');
    CalendarLibrary library;
    SolarTerm term, following;
    ::solarTermsAround(library, moment(f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt(),
                                       f[5].toInt()),
                       &term, &following);
    // Number 0 marks a term that was not found, and it is tested before the name and moment are
    // used. The first ten characters of the moment are its date, as in 2018-04-05, which leaves
    // out the time.
    auto text = [](const SolarTerm &t) {
        return t.number == 0 ? QString() : calendar::solarTermName(t.number) + ' ' + momentText(t.moment).left(10);
    };
    QCOMPARE(text(term), inForce);
    QCOMPARE(text(following), next);
}

void TestCalendarBridge::loadsBesideTheProgram()
{
    CalendarLibrary library;
    QVERIFY(library.isLoaded());
    // Loading alone would not show which copy was taken, so the path is compared with the one
    // beside this program.
    QCOMPARE(library.loadedFrom(), QDir(QCoreApplication::applicationDirPath()).filePath(kVelmorFile));
    const std::optional<LunarDate> date = library.lunarDate(2018, 2, 16);
    // QVERIFY leaves the test on failure, so the optional is never dereferenced empty below.
    QVERIFY(date);
    QCOMPARE(QString("%1 %2 %3 %4").arg(date->year).arg(date->month).arg(date->day).arg(date->leapMonth),
             QString("2018 1 1 0"));
    // The library refusing a date is not a missing export: the export is there, the answer is none.
    QVERIFY(library.hasExport("dastin"));
    QVERIFY(!library.lunarDate(2018, 2, 30));
}

void TestCalendarBridge::answers_data()
{
    // Each call with the library's every way of answering: a value, a refusal by leaving the outputs alone,
    // and a refusal by writing fixed values (zeros for pillars, 100-01-01 for a term).
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("answer"); // the decoded answer (a term by its day), "none" or "outside range"
    QTest::newRow("pillars") << "fourPillars 2018 4 16 12 0 0" << "35 53 15 55";
    QTest::newRow("pillars, 30 February: nothing written") << "fourPillars 2018 2 30 12 0 0" << "none";
    // 1900 gives "none" but early 1901 gives "outside range": the first leaves the outputs
    // untouched, the second writes zeros, and the two answers are kept apart.
    QTest::newRow("pillars, 1900: nothing written") << "fourPillars 1900 6 1 12 0 0" << "none";
    // This is one second before 1901-02-19, the first day that conversion_data finds pillars for.
    QTest::newRow("pillars, 1901-02-18: zeros") << "fourPillars 1901 2 18 23 59 59" << "outside range";
    QTest::newRow("pillars, 2049-01-01: zeros") << "fourPillars 2049 1 1 0 0 0" << "outside range";
    QTest::newRow("lunar date, leap month") << "lunarDate 2020 5 23" << "2020 4 1 leap";
    QTest::newRow("lunar date, last day") << "lunarDate 2048 12 31" << "2048 11 27";
    QTest::newRow("lunar date, day after the last") << "lunarDate 2049 1 1" << "none";
    QTest::newRow("lunar date, month 13") << "lunarDate 2018 13 1" << "none";
    QTest::newRow("term 立春 2018") << "solarTermMoment 2018 1" << "2018-02-04";
    // Terms are numbered from 立春 as 1, but the year is the solar year in which the term falls.
    // Number 23 of 1880 is therefore 1880-01-06, before that year's number 1, and not a day in
    // January 1881.
    QTest::newRow("term 小寒 1880, the first year") << "solarTermMoment 1880 23" << "1880-01-06";
    QTest::newRow("term, 1879: 100-01-01") << "solarTermMoment 1879 1" << "none";
    QTest::newRow("term 25: 100-01-01") << "solarTermMoment 2018 25" << "none";
    QTest::newRow("term 0: 100-01-01") << "solarTermMoment 2018 0" << "none";
}

// The first word of the call picks the library method and the words after it are its integer
// arguments. The answer is turned into text so that three different result types share one column.
void TestCalendarBridge::answers()
{
    QFETCH(QString, call);
    QFETCH(QString, answer);
    const QStringList f = call.split(' ');
    auto at = [&f](int i) { return f.at(i).toInt(); };
    CalendarLibrary library;
    QString got;
    if (f[0] == "fourPillars") {
        const PillarsAnswer a = library.fourPillars(moment(at(1), at(2), at(3), at(4), at(5), at(6)));
        // Pillars and outsideRange exclude each other. With both absent the answer is the third
        // state, "none".
        QVERIFY(!(a.pillars && a.outsideRange));
        got = a.pillars ? QString("%1 %2 %3 %4").arg(a.pillars->year).arg(a.pillars->month).arg(a.pillars->day)
                              .arg(a.pillars->hour)
            : a.outsideRange ? QString("outside range") : QString("none");
    } else if (f[0] == "lunarDate") {
        const std::optional<LunarDate> d = library.lunarDate(at(1), at(2), at(3));
        // The word leap brings its own space, so an ordinary month ends without a trailing blank.
        got = d ? QString("%1 %2 %3%4").arg(d->year).arg(d->month).arg(d->day).arg(d->leapMonth ? " leap" : "")
                : QString("none");
    } else {
        const std::optional<SolarInputs> m = library.solarTermMoment(at(1), at(2));
        got = m ? momentText(*m).left(10) : QString("none"); // the day: the second is the library's own test

    }
    QCOMPARE(got, answer);
}

// Without the library the probe must still run to its end: it exits with 1, prints the failure and
// its message, then reports each call as not made with its outputs still -1.
void TestCalendarBridge::noLibrary()
{
    int exitCode = 0;
    const QStringList out = probeBeside(QString(), &exitCode);
    QCOMPARE(exitCode, 1);
    const int at = out.indexOf("load library failed");
    QVERIFY2(at >= 0, qPrintable(out.join('\n')));
    // value() gives an empty string past the end of the list, so output that is cut short fails
    // the comparison instead of stopping the test program.
    QCOMPARE(out.value(at + 1), QString("动态链接库Velmor加载失败"));
    QVERIFY(out.value(at + 2).contains("Velmor"));
    // The list is searched for a whole line, so this matches only when no path follows the colon.
    QVERIFY2(out.contains("loaded from: "), qPrintable(out.join('\n')));
    QVERIFY(out.contains("dastin 2018-02-16: -1 -1 -1 -1"));
    QVERIFY(out.contains("fourNums 2018-04-16 12:00:00: -1 -1 -1 -1"));
    QVERIFY(out.contains("jqHMS 2018 1: -1 -1 -1 -1"));
    QVERIFY(out.contains("calls: not called, not called, not called"));
}

// A file that loads but lacks the exports is not a load failure: the exit code is 0 and a path is
// printed, yet the calls are not made and the outputs stay -1 as with no library.
void TestCalendarBridge::libraryWithoutExports()
{
    int exitCode = 0;
    const QStringList out = probeBeside(QStringLiteral(STANDIN_PATH), &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY2(!out.contains("load library failed"), qPrintable(out.join('\n')));
    // "loaded from: " is 13 characters long, so mid(13) is the path alone.
    QVERIFY2(out.first().startsWith("loaded from: ") && QDir::isAbsolutePath(out.first().mid(13))
                 && out.first().endsWith('/' + kVelmorFile),
             qPrintable(out.first()));
    QVERIFY(out.contains("dastin 2018-02-16: -1 -1 -1 -1"));
    QVERIFY(out.contains("fourNums 2018-04-16 12:00:00: -1 -1 -1 -1"));
    QVERIFY(out.contains("calls: not called, not called, not called"));
}

// The counterpart of the two tests above: with the real library beside it the probe makes all
// three calls. The pillars are those conversion_data expects for the same moment, and the term's
// 2018 2 4 agrees with 立春 in answers_data.
void TestCalendarBridge::libraryCopiedBesideTheProgram()
{
    int exitCode = 0;
    const QStringList out =
        probeBeside(QDir(QCoreApplication::applicationDirPath()).filePath(kVelmorFile), &exitCode);
    QCOMPARE(exitCode, 0);
    QVERIFY(out.contains("dastin 2018-02-16: 2018 1 1 0"));
    QVERIFY(out.contains("fourNums 2018-04-16 12:00:00: 35 53 15 55"));
    QVERIFY(out.contains("jqHMS 2018 1: 2018 2 4 5"));
    QVERIFY2(out.contains("calls: called, called, called"), qPrintable(out.join('\n')));
}

// The guiless main creates a QCoreApplication before the tests run, which applicationDirPath
// needs, and no display is required.
QTEST_GUILESS_MAIN(TestCalendarBridge)
#include "tst_calendarbridge.moc"
