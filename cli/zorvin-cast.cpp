// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-cast: casts and reads a hexagram on the command line with the program's own engines; no display.
#include "calendar/calendarlibrary.h"
#include "cli/console.h"
#include "casting/bookmethods.h"
#include "casting/casting.h"
#include "reading/reading.h"
#include "json/json.h"
#include "reading/render.h"
#include "language/language.h"
#include "version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

enum ExitCode { Ok = 0, BadInput = 1, Refused = 2 };

void printError(const QString &text)
{
    console::write(stderr, "zorvin-cast: " + text.toUtf8() + '\n');
}

// A moment "YYYY-MM-DD HH:MM[:SS]" written into the date fields the way the form holds them: the year as
// typed, month and day without leading zeros, hour, minute and second as the boxes' indexes.
bool readMoment(const QString &text, casting::Input &in, QString *error)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)-(\\d{1,2})-(\\d{1,2})[ T](\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch()) {
        *error = QStringLiteral("\"%1\" is not a moment of the form \"YYYY-MM-DD HH:MM[:SS]\"").arg(text);
        return false;
    }
    in.year = m.captured(1);
    in.month = QString::number(m.captured(2).toInt());
    in.day = QString::number(m.captured(3).toInt());
    in.hour = m.captured(4).toInt();
    in.minute = m.captured(5).toInt();
    in.second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The window's fields refuse these while they are typed; its boxes hold 00–23 and 00–59.
    if (!casting::fieldAccepts(casting::kYearPattern, in.year)) {
        *error = QStringLiteral("the year must have four digits and not begin with 0: %1").arg(in.year);
        return false;
    }
    if (!casting::fieldAccepts(casting::kDayPattern, in.day)) {
        *error = QStringLiteral("the day must be 1 to 99: %1").arg(m.captured(3));
        return false;
    }
    if (in.hour > 23 || in.minute > 59 || in.second > 59) {
        *error = QStringLiteral("the time must lie within 00:00:00 and 23:59:59: %1").arg(text);
        return false;
    }
    return true;
}

// --at: the moment of a casting that takes its hour (or a record's month) from it, which must be a real
// one: the window's fields take a 29 February of any year or a month 13 and cast from the 亥 hour, the
// tool does not.
bool readRealMoment(const QString &text, casting::Input &in, QString *error)
{
    if (!readMoment(text, in, error))
        return false;
    if (!isValidMoment(casting::momentOf(in))) {
        *error = QStringLiteral("there is no such day: %1").arg(text.trimmed());
        return false;
    }
    return true;
}

// Why the engine refused a casting, in the tool's words.
QString refusalMessage(const casting::Casting &c)
{
    const casting::Input &in = c.input;
    const int p = c.refusalPosition;
    // The character a refusal names: the engine keeps the characters it counted (white space left out).
    auto character = [&c, p]() {
        const auto &characters = c.words.characters;
        return p >= 0 && p < characters.size() ? QString::fromUcs4(&characters.at(p).code, 1) : QString();
    };
    switch (c.refusal) {
    case casting::Refusal::None: break;
    case casting::Refusal::NoCharacters: return QStringLiteral("no characters to cast from");
    case casting::Refusal::NoNumbers: return QStringLiteral("no numbers to cast from");
    case casting::Refusal::NoCalendarData:
        return QStringLiteral("no calendar data for this moment: the calendar library Velmor is not loaded, or the "
                              "moment lies outside its range (1901-02-19 to 2048-12-31)");
    case casting::Refusal::BadDate:
        return QStringLiteral("四柱起卦 takes a Gregorian date of 1902 to 2047 that exists: %1-%2-%3")
            .arg(in.year, in.month, in.day);
    case casting::Refusal::BadRecord:
        return QStringLiteral("a record needs upper and lower trigrams 1–8 and a moving line 1–6, not %1 %2 %3")
            .arg(in.recordUpper)
            .arg(in.recordLower)
            .arg(in.recordMoving);
    case casting::Refusal::BadMoment:
        return QStringLiteral("the moment is not a real date and time: %1-%2-%3").arg(in.year, in.month, in.day);
    case casting::Refusal::BadHour:
        return QStringLiteral("the hour branch must be 子 to 亥 or 1 to 12: %1").arg(in.hourBranch);
    case casting::Refusal::BadCount:
        return QStringLiteral("a count must be 1 or more: %1").arg(p == 1 ? in.secondCount : in.count);
    case casting::Refusal::BadLength:
        return p == 0 ? QStringLiteral("the larger unit must be 1 or more: %1").arg(in.larger)
                      : QStringLiteral("the smaller unit must be 0 to 9 (ten of it make the larger one): %1")
                            .arg(in.smaller);
    case casting::Refusal::BadTrigram:
        return QStringLiteral("the %1 must be a trigram 1–8: %2")
            .arg(p == 0 ? QStringLiteral("object") : QStringLiteral("direction"))
            .arg(p == 0 ? in.object : in.direction);
    case casting::Refusal::BadLunarDate:
        if (p == 0)
            return QStringLiteral("the year branch must be 子 to 亥 or 1 to 12: %1").arg(in.lunarYearBranch);
        if (p == 1)
            return QStringLiteral("the lunar month must be 1 to 12: %1").arg(in.lunarMonth);
        return QStringLiteral("the lunar day must be 1 to 30: %1").arg(in.lunarDay);
    case casting::Refusal::BadAdded: return QStringLiteral("the added number must be 1 or more: %1").arg(in.added);
    case casting::Refusal::NoWords: return QStringLiteral("no characters to cast from");
    case casting::Refusal::StrokesCount:
        return QStringLiteral("--strokes gives %1 counts for %2 characters").arg(in.strokes.size()).arg(c.words.characters.size());
    case casting::Refusal::TonesCount:
        return QStringLiteral("--tones gives %1 tones for %2 characters").arg(in.tones.size()).arg(c.words.characters.size());
    case casting::Refusal::StrokesNotUsed:
        return QStringLiteral("--strokes counts only for one to three characters; four to ten count by tone, more by "
                              "their number");
    case casting::Refusal::TonesNotUsed:
        return QStringLiteral("--tones counts only for four to ten characters");
    case casting::Refusal::SplitNotUsed: return QStringLiteral("--split counts only for one character");
    case casting::Refusal::BadStrokes:
        return QStringLiteral("a stroke count must be 1 or more: %1 for %2").arg(in.strokes.value(p)).arg(character());
    case casting::Refusal::BadTone:
        return QStringLiteral("a tone must be 平 上 去 入 or 1 to 4: %1 for %2").arg(in.tones.value(p)).arg(character());
    case casting::Refusal::BadSplit:
        return QStringLiteral("--split %1,%2 needs two parts of 1 or more that add up to the character's strokes")
            .arg(in.splitLeft)
            .arg(in.splitRight);
    case casting::Refusal::UnknownStrokes:
        return QStringLiteral("the stroke table has no count for %1: give it with --strokes").arg(character());
    case casting::Refusal::UnknownTone:
        return QStringLiteral("the tone of %1 is not known: give it with --tones").arg(character());
    case casting::Refusal::UnknownSplit:
        return QStringLiteral("the left and right parts of %1 cannot be looked up: give them with --split LEFT,RIGHT")
            .arg(character());
    case casting::Refusal::BadLines:
        return QStringLiteral("--lines needs upper and lower trigrams 1–8 and a moving line 1–6, not %1 %2 %3")
            .arg(in.recordUpper)
            .arg(in.recordLower)
            .arg(in.recordMoving);
    }
    return QString();
}

// The refusals of the window's own methods, which it answers with a warning box, exit with 2; the
// book's methods refuse only input they cannot cast from, which is bad input.
int refusalCode(casting::Refusal refusal)
{
    switch (refusal) {
    case casting::Refusal::NoCharacters:
    case casting::Refusal::NoCalendarData:
    case casting::Refusal::BadDate:
    case casting::Refusal::NoNumbers:
    case casting::Refusal::BadRecord:
        return Refused;
    default:
        return BadInput;
    }
}

void readNow(casting::Input &in)
{
    // The machine's clock read as Beijing time, as the window's "当前时间" button does.
    const QDateTime now = QDateTime::currentDateTime();
    in.year = QString::number(now.date().year());
    in.month = QString::number(now.date().month());
    in.day = QString::number(now.date().day());
    in.hour = now.time().hour();
    in.minute = now.time().minute();
    in.second = now.time().second();
}

// The options that take several values (--counts A B): how many each takes.
const QMap<QString, int> &multiValueOptions()
{
    static const QMap<QString, int> options = {
        {QStringLiteral("record"), 3}, {QStringLiteral("counts"), 2}, {QStringLiteral("zhang-chi"), 2},
        {QStringLiteral("chi-cun"), 2}, {QStringLiteral("lunar"), 4},   {QStringLiteral("lines"), 3},
    };
    return options;
}

// Every option of the tool, made once and given to each parser (one per batch line).
struct Options
{
    QCommandLineOption json{QStringLiteral("json"), QStringLiteral("Print the reading as one JSON object.")};
    QCommandLineOption date{QStringLiteral("date"), QStringLiteral("Cast from this date and time."),
                            QStringLiteral("moment")};
    QCommandLineOption way{QStringLiteral("way"),
                           QStringLiteral("With --date: pillars (四柱起卦, the default), hm1 (时分1) or hm2 (时分2)."),
                           QStringLiteral("way"), QStringLiteral("pillars")};
    QCommandLineOption numbers{QStringLiteral("numbers"), QStringLiteral("Cast from numbers separated by \".\"."),
                               QStringLiteral("text")};
    QCommandLineOption characters{QStringLiteral("characters"),
                                  QStringLiteral("Cast from Chinese characters by their strokes."), QStringLiteral("text")};
    QCommandLineOption random{QStringLiteral("random"), QStringLiteral("Cast at random.")};
    QCommandLineOption record{QStringLiteral("record"),
                              QStringLiteral("Read a stored casting: upper and lower trigram 1–8, moving line 1–6, "
                                             "given as the three arguments that follow.")};
    QCommandLineOption count{QStringLiteral("count"), QStringLiteral("物数占: a count of things seen."),
                             QStringLiteral("N")};
    QCommandLineOption sound{QStringLiteral("sound"), QStringLiteral("声音占: a count of sounds."), QStringLiteral("N")};
    QCommandLineOption counts{QStringLiteral("counts"),
                              QStringLiteral("Two counts, such as knocks: the first group A, then the second B "
                                             "(the two arguments that follow).")};
    QCommandLineOption object{QStringLiteral("object"),
                              QStringLiteral("端法: the trigram of what was seen (乾 … 坤 or 1–8); needs --direction."),
                              QStringLiteral("trigram")};
    QCommandLineOption direction{QStringLiteral("direction"),
                                 QStringLiteral("With --object: 北 东北 东 东南 南 西南 西 西北, or its trigram."),
                                 QStringLiteral("direction")};
    QCommandLineOption zhangChi{QStringLiteral("zhang-chi"),
                                QStringLiteral("丈尺占: 丈 and 尺 (0–9), the two arguments that follow.")};
    QCommandLineOption chiCun{QStringLiteral("chi-cun"),
                              QStringLiteral("尺寸占: 尺 and 寸 (0–9), the two arguments that follow.")};
    QCommandLineOption lunar{QStringLiteral("lunar"),
                             QStringLiteral("年月日时 of a given lunar date: YEAR_BRANCH MONTH DAY HOUR_BRANCH, "
                                            "such as 辰 12 17 申.")};
    QCommandLineOption add{QStringLiteral("add"),
                           QStringLiteral("With --lunar or --date: the added number K of 起卦加数 (a surname's "
                                          "strokes)."),
                           QStringLiteral("K")};
    QCommandLineOption words{QStringLiteral("words"), QStringLiteral("字占 by the book."), QStringLiteral("text")};
    QCommandLineOption strokes{QStringLiteral("strokes"),
                               QStringLiteral("With --words: each character's strokes, such as 7,8 (\"-\" to look one "
                                              "up)."),
                               QStringLiteral("a,b,…")};
    QCommandLineOption split{QStringLiteral("split"),
                             QStringLiteral("With --words of one character: the strokes of its left and right parts."),
                             QStringLiteral("L,R")};
    QCommandLineOption tones{QStringLiteral("tones"),
                             QStringLiteral("With --words of four to ten characters: each character's tone, 平 上 去 "
                                            "入 or 1–4 (\"-\" to look one up)."),
                             QStringLiteral("t1,t2,…")};
    QCommandLineOption lines{QStringLiteral("lines"),
                             QStringLiteral("Direct entry: UPPER LOWER MOVING, trigrams 1–8 (or 乾 … 坤) and a line "
                                            "1–6.")};
    QCommandLineOption at{QStringLiteral("at"),
                          QStringLiteral("The moment for the hour (and for a record's month); default: the machine's "
                                         "clock, read as Beijing time."),
                          QStringLiteral("moment")};
    QCommandLineOption hour{QStringLiteral("hour"),
                            QStringLiteral("For the book's methods, instead of --at: the hour branch alone (子 … 亥 "
                                           "or 1–12); the calendar is then unknown."),
                            QStringLiteral("branch")};
    QCommandLineOption batch{QStringLiteral("batch"),
                             QStringLiteral("Read one casting's options per line of standard input (shell-quoted) "
                                            "and write one JSON object per line.")};
    QCommandLineOption topic{QStringLiteral("topic"),
                             QStringLiteral("Read the casting for this kind of question: %1 (or the same in "
                                            "traditional characters).")
                                 .arg(topicNames()),
                             QStringLiteral("name")};
    QCommandLineOption posture{QStringLiteral("posture"),
                               QStringLiteral("For the 应期 of a casting from an object and direction, counts, sounds or "
                                              "lengths: how the asker stood, walking (half the total), standing (the "
                                              "total) or sitting (twice the total)."),
                               QStringLiteral("posture")};
    QCommandLineOption qianKun{QStringLiteral("qian-kun-nuclear-from-changed"),
                               QStringLiteral("The rule 乾坤无互，互其变卦: 乾为天 and 坤为地 take the nuclear "
                                              "trigrams of their changed hexagram.")};

    QCommandLineOption lang = language::commandLineOption();

    void addTo(QCommandLineParser &parser) const
    {
        parser.addOptions({json, date, way, numbers, characters, random, record, count, sound, counts, object,
                           direction, zhangChi, chiCun, lunar, add, words, strokes, split, tones, lines, at, hour,
                           batch, topic, posture, qianKun, lang});
    }

    // The eighteen topic names, as --topic takes them.
    static QString topicNames()
    {
        QStringList names;
        for (const reading::Topic t : reading::allTopics())
            names << reading::topicName(t, reading::Script::Simplified);
        return names.join(QLatin1Char(' '));
    }
};

// The calendar library, loaded when the first casting needs it (bad input is refused without it), with
// a warning when it is not found.
class Library
{
public:
    CalendarLibrary &get()
    {
        if (!library) {
            library = std::make_unique<CalendarLibrary>();
            if (!library->isLoaded())
                printError(QStringLiteral("warning: the calendar library Velmor was not found; the calendar is unknown"));
        }
        return *library;
    }

private:
    std::unique_ptr<CalendarLibrary> library;
};

// What one casting's arguments gave: the exit code, the output (text or JSON) or the error.
struct Outcome
{
    int code = Ok;
    QByteArray out;
    QString error;
    json::Value document; // the JSON object of the reading, when cast
};

Outcome badInput(const QString &error)
{
    return {BadInput, QByteArray(), error, json::Value()};
}

// A whole number as typed; false for anything else.
bool readWhole(const QString &text, int *value)
{
    bool ok = false;
    *value = text.trimmed().toInt(&ok, 10);
    return ok;
}

// A list "a,b,c" of numbers read by `read` (which returns false for a bad item).
bool readList(const QString &text, QVector<int> *values, const std::function<bool(const QString &, int *)> &read)
{
    values->clear();
    for (const QString &item : text.split(QLatin1Char(','))) {
        int value = 0;
        if (!read(item, &value))
            return false;
        values->append(value);
    }
    return true;
}

// Takes the values of the options that have several (--counts 3 5) out of the argument list, so that a
// value such as -3 is not taken for an option. Each such option stays in the list as a flag.
QStringList takeMultiValues(const QStringList &arguments, QMap<QString, QStringList> *values)
{
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        rest << a;
        const QString name = a.startsWith(QLatin1String("--")) ? a.mid(2) : QString();
        const int n = multiValueOptions().value(name, 0);
        if (n == 0)
            continue;
        QStringList &taken = (*values)[name];
        for (int k = 0; k < n && i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")); ++k)
            taken << arguments.at(++i);
    }
    return rest;
}

// Casts from one command line's arguments (without the program's name).
Outcome castArguments(const QStringList &arguments, const Options &o, Library &library, bool inBatch)
{
    QMap<QString, QStringList> multi;
    const QStringList rest = takeMultiValues(arguments, &multi);
    QCommandLineParser parser;
    o.addTo(parser);
    if (!parser.parse(QStringList{QStringLiteral("zorvin-cast")} + rest))
        return badInput(parser.errorText());
    if (inBatch && parser.isSet(o.batch))
        return badInput(QStringLiteral("--batch is not an option of a batch line"));
    if (inBatch && parser.isSet(o.lang))
        return badInput(QStringLiteral("--lang goes on the command line, for the whole batch"));

    const QList<const QCommandLineOption *> methods{&o.date, &o.numbers, &o.characters, &o.random, &o.record,
                                                    &o.count, &o.sound, &o.counts, &o.object, &o.zhangChi,
                                                    &o.chiCun, &o.lunar, &o.words, &o.lines};
    int chosen = 0;
    for (const QCommandLineOption *m : methods)
        chosen += parser.isSet(*m) ? 1 : 0;
    if (chosen != 1)
        return badInput(QStringLiteral("choose exactly one of --date, --numbers, --characters, --random, --record, "
                                       "--count, --sound, --counts, --object, --zhang-chi, --chi-cun, --lunar, "
                                       "--words, --lines (see --help)"));
    if (!parser.positionalArguments().isEmpty())
        return badInput(QStringLiteral("unexpected argument: %1").arg(parser.positionalArguments().first()));
    if (parser.isSet(o.date) && parser.isSet(o.at))
        return badInput(QStringLiteral("--at goes with the other methods; --date is the moment itself"));
    if (parser.isSet(o.way) && !parser.isSet(o.date))
        return badInput(QStringLiteral("--way goes with --date"));
    if (parser.isSet(o.direction) != parser.isSet(o.object))
        return badInput(QStringLiteral("--object and --direction go together"));
    if ((parser.isSet(o.strokes) || parser.isSet(o.split) || parser.isSet(o.tones)) && !parser.isSet(o.words))
        return badInput(QStringLiteral("--strokes, --split and --tones go with --words"));
    const bool book = parser.isSet(o.count) || parser.isSet(o.sound) || parser.isSet(o.counts)
        || parser.isSet(o.object) || parser.isSet(o.zhangChi) || parser.isSet(o.chiCun) || parser.isSet(o.words)
        || parser.isSet(o.lines);
    if (parser.isSet(o.hour) && !book)
        return badInput(QStringLiteral("--hour goes with --count, --sound, --counts, --object, --zhang-chi, "
                                       "--chi-cun, --words and --lines (--lunar names its own hour)"));
    if (parser.isSet(o.hour) && parser.isSet(o.at))
        return badInput(QStringLiteral("give the hour with --at or with --hour, not both"));
    if (parser.isSet(o.lunar) && parser.isSet(o.at))
        return badInput(QStringLiteral("--lunar names its own hour and has no moment: --at does not go with it"));
    if (parser.isSet(o.add) && !parser.isSet(o.lunar) && !(parser.isSet(o.date) && parser.value(o.way) == QLatin1String("pillars")))
        return badInput(QStringLiteral("--add goes with --lunar and with --date (四柱起卦)"));

    casting::Input in;
    in.clockHour = true; // a moment outside the library's range still has its hour
    QString error;
    if (parser.isSet(o.add)) {
        if (!readWhole(parser.value(o.add), &in.added) || in.added < 1)
            return badInput(QStringLiteral("the added number must be a whole number of 1 or more: %1").arg(parser.value(o.add)));
    }
    if (parser.isSet(o.date)) {
        const QString w = parser.value(o.way);
        if (w == QLatin1String("pillars"))
            in.method = casting::Method::Pillars;
        else if (w == QLatin1String("hm1"))
            in.method = casting::Method::HourMinute;
        else if (w == QLatin1String("hm2"))
            in.method = casting::Method::HourMinuteDigits;
        else
            return badInput(QStringLiteral("--way must be pillars, hm1 or hm2, not %1").arg(w));
        if (!readMoment(parser.value(o.date), in, &error))
            return badInput(error);
    } else if (parser.isSet(o.lunar)) {
        in.method = casting::Method::Lunar;
        const QStringList v = multi.value(QStringLiteral("lunar"));
        if (v.size() != 4)
            return badInput(QStringLiteral("--lunar takes four values: YEAR_BRANCH MONTH DAY HOUR_BRANCH, such as 辰 12 17 申"));
        in.lunarYearBranch = casting::branchFromText(v[0]);
        in.hourBranch = casting::branchFromText(v[3]);
        if (in.lunarYearBranch == 0)
            return badInput(QStringLiteral("the year branch must be 子 to 亥 or 1 to 12: %1").arg(v[0]));
        if (in.hourBranch == 0)
            return badInput(QStringLiteral("the hour branch must be 子 to 亥 or 1 to 12: %1").arg(v[3]));
        if (!readWhole(v[1], &in.lunarMonth))
            return badInput(QStringLiteral("the lunar month must be a whole number: %1").arg(v[1]));
        if (!readWhole(v[2], &in.lunarDay))
            return badInput(QStringLiteral("the lunar day must be a whole number: %1").arg(v[2]));
    } else {
        if (parser.isSet(o.at)) {
            if (!readRealMoment(parser.value(o.at), in, &error))
                return badInput(error);
        } else if (parser.isSet(o.hour)) {
            in.hourBranch = casting::branchFromText(parser.value(o.hour));
            if (in.hourBranch == 0)
                return badInput(QStringLiteral("the hour branch must be 子 to 亥 or 1 to 12: %1").arg(parser.value(o.hour)));
        } else {
            readNow(in);
        }
        if (parser.isSet(o.numbers)) {
            in.method = casting::Method::Numbers;
            in.numbers = parser.value(o.numbers);
            if (!casting::fieldAccepts(casting::kNumbersPattern, in.numbers)) {
                return badInput(QStringLiteral("numbers are groups of digits separated by single dots, each group "
                                               "beginning with 1–9 (such as 3.5 or 12.30.7): %1")
                                    .arg(in.numbers));
            }
        } else if (parser.isSet(o.characters)) {
            in.method = casting::Method::Characters;
            in.characters = parser.value(o.characters);
        } else if (parser.isSet(o.random)) {
            in.method = casting::Method::Random;
        } else if (parser.isSet(o.record) || parser.isSet(o.lines)) {
            const bool lines = parser.isSet(o.lines);
            in.method = lines ? casting::Method::Lines : casting::Method::Record;
            const QStringList v = multi.value(lines ? QStringLiteral("lines") : QStringLiteral("record"));
            bool ok[3] = {false, false, false};
            int *const targets[3] = {&in.recordUpper, &in.recordLower, &in.recordMoving};
            for (int i = 0; i < 3 && v.size() == 3; ++i) {
                ok[i] = readWhole(v[i], targets[i]);
                if (lines && i < 2 && !ok[i]) { // a trigram may be named
                    *targets[i] = casting::trigramFromText(v[i]);
                    ok[i] = *targets[i] != 0;
                }
            }
            if (!ok[0] || !ok[1] || !ok[2])
                return badInput(lines ? QStringLiteral("--lines takes three values: UPPER LOWER MOVING, trigrams 1–8 "
                                                       "or 乾 … 坤 and a line 1–6")
                                      : QStringLiteral("--record takes three whole numbers: UPPER LOWER MOVING"));
        } else if (parser.isSet(o.count) || parser.isSet(o.sound)) {
            const bool count = parser.isSet(o.count);
            in.method = count ? casting::Method::Count : casting::Method::Sound;
            const QString value = parser.value(count ? o.count : o.sound);
            if (!readWhole(value, &in.count))
                return badInput(QStringLiteral("a count must be a whole number: %1").arg(value));
        } else if (parser.isSet(o.counts)) {
            in.method = casting::Method::Counts;
            const QStringList v = multi.value(QStringLiteral("counts"));
            if (v.size() != 2 || !readWhole(v[0], &in.count) || !readWhole(v[1], &in.secondCount))
                return badInput(QStringLiteral("--counts takes two whole numbers: the first group and the second"));
        } else if (parser.isSet(o.object)) {
            in.method = casting::Method::Object;
            in.object = casting::trigramFromText(parser.value(o.object));
            in.direction = casting::directionFromText(parser.value(o.direction));
            if (in.object == 0)
                return badInput(QStringLiteral("--object takes a trigram, 乾 兑 离 震 巽 坎 艮 坤 or 1–8: %1")
                                    .arg(parser.value(o.object)));
            if (in.direction == 0)
                return badInput(QStringLiteral("unknown direction: %1 (北 东北 东 东南 南 西南 西 西北, or a trigram)")
                                    .arg(parser.value(o.direction)));
        } else if (parser.isSet(o.zhangChi) || parser.isSet(o.chiCun)) {
            const bool zhang = parser.isSet(o.zhangChi);
            in.method = zhang ? casting::Method::ZhangChi : casting::Method::ChiCun;
            const QStringList v = multi.value(zhang ? QStringLiteral("zhang-chi") : QStringLiteral("chi-cun"));
            if (v.size() != 2 || !readWhole(v[0], &in.larger) || !readWhole(v[1], &in.smaller))
                return badInput(zhang ? QStringLiteral("--zhang-chi takes two whole numbers: 丈 and 尺")
                                      : QStringLiteral("--chi-cun takes two whole numbers: 尺 and 寸"));
        } else if (parser.isSet(o.words)) {
            in.method = casting::Method::Words;
            in.words = parser.value(o.words);
            auto stroke = [](const QString &item, int *value) {
                if (item.trimmed() == QLatin1String("-")) {
                    *value = 0;
                    return true;
                }
                return readWhole(item, value) && *value >= 1;
            };
            auto tone = [](const QString &item, int *value) {
                *value = casting::toneFromText(item);
                return *value >= 0;
            };
            if (parser.isSet(o.strokes) && !readList(parser.value(o.strokes), &in.strokes, stroke))
                return badInput(QStringLiteral("--strokes takes whole numbers of 1 or more (or -), separated by "
                                               "commas: %1").arg(parser.value(o.strokes)));
            if (parser.isSet(o.tones) && !readList(parser.value(o.tones), &in.tones, tone))
                return badInput(QStringLiteral("--tones takes 平 上 去 入 or 1 to 4 (or -), separated by commas: %1")
                                    .arg(parser.value(o.tones)));
            if (parser.isSet(o.split)) {
                const QStringList parts = parser.value(o.split).split(QLatin1Char(','));
                if (parts.size() != 2 || !readWhole(parts[0], &in.splitLeft) || !readWhole(parts[1], &in.splitRight)
                    || in.splitLeft < 1 || in.splitRight < 1)
                    return badInput(QStringLiteral("--split takes two whole numbers of 1 or more: LEFT,RIGHT"));
            }
        }
    }

    reading::Options readingOptions;
    readingOptions.qianKunNuclearFromChanged = parser.isSet(o.qianKun);
    if (parser.isSet(o.posture)) {
        const QString p = parser.value(o.posture);
        if (p == QLatin1String("walking"))
            readingOptions.posture = reading::Posture::Walking;
        else if (p == QLatin1String("standing"))
            readingOptions.posture = reading::Posture::Standing;
        else if (p == QLatin1String("sitting"))
            readingOptions.posture = reading::Posture::Sitting;
        else
            return badInput(QStringLiteral("--posture must be walking, standing or sitting, not %1").arg(p));
    }
    if (parser.isSet(o.topic)) {
        readingOptions.topic = reading::topicNamed(parser.value(o.topic));
        if (readingOptions.topic == reading::Topic::None)
            return badInput(QStringLiteral("--topic must be one of %1, not %2")
                                .arg(Options::topicNames(), parser.value(o.topic)));
    }

    const casting::Casting c = casting::cast(in, library.get());
    if (!c.isCast())
        return {refusalCode(c.refusal), QByteArray(), refusalMessage(c), json::Value()};
    const reading::Reading r = reading::read(c, readingOptions);
    Outcome outcome;
    if (inBatch)
        outcome.document = reading::toJson(r);
    else
        outcome.out = parser.isSet(o.json) ? json::write(reading::toJson(r), json::Indent::Spaces2) + '\n'
                                           : reading::toText(r).toUtf8();
    return outcome;
}

// Splits a line as a POSIX shell splits words: blanks separate, '…' keeps everything, "…" keeps
// everything but \" \\ \$ \` (which lose the backslash), and a backslash outside quotes keeps the
// next character. False for an unterminated quote.
bool splitShellWords(const QString &line, QStringList *words)
{
    words->clear();
    QString word;
    bool inWord = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) {
            if (inWord)
                *words << word;
            word.clear();
            inWord = false;
        } else if (ch == QLatin1Char('\'')) {
            const int end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return false;
            word += line.mid(i + 1, end - i - 1);
            i = end;
            inWord = true;
        } else if (ch == QLatin1Char('"')) {
            int j = i + 1;
            for (; j < line.size() && line.at(j) != QLatin1Char('"'); ++j) {
                if (line.at(j) == QLatin1Char('\\') && j + 1 < line.size()
                    && QStringLiteral("\"\\$`").contains(line.at(j + 1)))
                    ++j;
                word += line.at(j);
            }
            if (j >= line.size())
                return false;
            i = j;
            inWord = true;
        } else if (ch == QLatin1Char('\\') && i + 1 < line.size()) {
            word += line.at(++i);
            inWord = true;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (inWord)
        *words << word;
    return true;
}

// --batch: one casting per line of standard input, one JSON object per line of standard output; a
// line that does not cast gives {"line", "error", "status"} instead. Blank lines and lines starting
// with "#" are skipped. Returns the highest status of any line (0 when every line was cast).
int runBatch(const Options &o, Library &library)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read standard input"));
        return BadInput;
    }
    int worst = Ok;
    int number = 0;
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList words;
        Outcome outcome = splitShellWords(line, &words) ? castArguments(words, o, library, true)
                                                        : badInput(QStringLiteral("unterminated quote"));
        json::Value document = outcome.document;
        if (outcome.code != Ok) {
            document = {{"line", number}, {"error", outcome.error}, {"status", outcome.code}};
            worst = std::max(worst, outcome.code);
        }
        const QByteArray text = json::write(document) + '\n';
        console::write(stdout, text);
    }
    std::fflush(stdout);
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    console::setUp();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zorvin-cast"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZORVIN_VERSION));
    // The casting trace and the library's load messages belong to the window; this tool says what it
    // has to say itself.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            console::write(stderr, message.toUtf8() + '\n');
    });

    const Options options;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Casts a hexagram as Zorvin does and prints its reading. Moments are Beijing time (UTC+8).\n\n"
        "  zorvin-cast [--json] --date \"YYYY-MM-DD HH:MM[:SS]\" [--way pillars|hm1|hm2] [--add K]\n"
        "  zorvin-cast [--json] --numbers TEXT | --characters TEXT | --random\n"
        "              | --record UPPER LOWER MOVING   [--at \"YYYY-MM-DD HH:MM[:SS]\"]\n"
        "  zorvin-cast [--json] --count N | --sound N | --counts A B | --object TRIGRAM --direction DIR\n"
        "              | --zhang-chi 丈 尺 | --chi-cun 尺 寸\n"
        "              | --words TEXT [--strokes a,b,…] [--split L,R] [--tones t1,t2,…]\n"
        "              | --lines UPPER LOWER MOVING   [--at \"YYYY-MM-DD HH:MM[:SS]\" | --hour BRANCH]\n"
        "  zorvin-cast [--json] --lunar YEAR_BRANCH MONTH DAY HOUR_BRANCH [--add K]\n"
        "  zorvin-cast --batch < castings.txt   (one line of the options above per casting; JSON Lines out)\n"
        "  with any casting: [--topic NAME] [--posture walking|standing|sitting] [--qian-kun-nuclear-from-changed]\n"
        "  and on the command line: [--lang zh-Hans|zh-Hant] (names, texts and reading in that script; JSON keys\n"
        "  stay as they are)"));
    parser.addHelpOption();
    parser.addVersionOption();
    options.addTo(parser);
    QMap<QString, QStringList> multi;
    // Parsed once here for --help, --version and --batch; each casting parses its own arguments again.
    if (!parser.parse(takeMultiValues(app.arguments(), &multi))) {
        printError(parser.errorText());
        return BadInput;
    }
    if (parser.isSet(QStringLiteral("help")))
        console::showHelp(parser, Ok);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    // The names, texts and reading in the language asked for (JSON keys stay as they are).
    language::Language chosen = language::Language::Simplified;
    QString error;
    if (!language::fromCommandLine(parser, &chosen, &error)) {
        printError(error);
        return BadInput;
    }
    language::apply(chosen);

    Library library;
    if (parser.isSet(options.batch)) {
        const QStringList given = parser.optionNames();
        const bool onlyBatch = std::all_of(given.begin(), given.end(), [&options](const QString &name) {
            return options.batch.names().contains(name) || options.lang.names().contains(name);
        });
        if (!onlyBatch || !parser.positionalArguments().isEmpty() || !multi.isEmpty()) {
            printError(QStringLiteral("--batch takes its castings from standard input, one per line, and no other "
                                      "option but --lang"));
            return BadInput;
        }
        return runBatch(options, library);
    }
    const Outcome outcome = castArguments(app.arguments().mid(1), options, library, false);
    if (outcome.code != Ok) {
        printError(outcome.error);
        return outcome.code;
    }
    console::write(stdout, outcome.out);
    return Ok;
}
