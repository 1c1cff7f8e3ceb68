// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting engine: the form's inputs (or the command line's) to a complete casting, without windows.
#pragma once

#include "casting/castingmath.h"
#include "casting/hexagram.h"
#include "casting/script.h"
#include "casting/tones.h"
#include "calendar/lunartime.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class CalendarLibrary;

namespace casting {

// The ways of casting: the date and time (three sub-methods), random, numbers, characters, and a
// stored record shown again; then the book's ways of casting from what happens (卷一 象数易理篇), whose
// numbers are the 先天 numbers 乾1 兑2 离3 震4 巽5 坎6 艮7 坤8 and the hour number 子1 … 亥12:
//   Count     物数占: a count N of things seen          上 N      下 hour      动 N + hour
//   Sound     声音占: a count N of sounds                上 N      下 N + hour  动 N + hour
//   Counts    two counts, such as knocks: A then B     上 A      下 B         动 A + B + hour
//   Object    端法: an object's trigram, a direction's  上 object 下 direction 动 object + direction + hour
//   ZhangChi  丈尺占 (寸 not used)                      上 丈     下 尺        动 丈 + 尺
//   ChiCun    尺寸占 (分 not used)                      上 尺     下 寸        动 尺 + 寸 + hour
//   Lunar     年月日时 of a given lunar date, plus the added number K (起卦加数):
//             上 year branch + month + day + K, 下 and 动 that + hour
//   Words     字占 by the book: see WordsRule
//   Lines     direct entry of upper, lower and moving line, as a book or another tool gives them
//   Sentences 为人占 by what was said, the words divided into sentences by punctuation (the engine casts
//             Words so when its text has more than one sentence): 如说两句，即用先一句为上卦，后一句为下卦
//             — each sentence's number by the 字占 rule for its length (its strokes for one to three
//             characters, its tones for four to ten, its number of characters from eleven), 上 the
//             first's, 下 the second's, 动 both, no hour; with more sentences 语多，则但用初听一句 … 余句不用:
//             the first sentence alone, cast as 字占
// A trigram is its number mod 8 (0 坤), the moving line the number mod 6 (0 the sixth); every sum is of
// the raw numbers.
enum class Method {
    Pillars, HourMinute, HourMinuteDigits, Random, Numbers, Characters, Record,
    Count, Sound, Counts, Object, ZhangChi, ChiCun, Lunar, Words, Lines, Sentences
};

// Why a casting was refused; each view words it in its own way (the main window has a warning box
// for each of the first six). Casting::refusalPosition names the character or number concerned where
// a refusal says "position".
enum class Refusal {
    None, NoCharacters, NoCalendarData, BadDate, NoNumbers, BadRecord,
    BadMoment,        // the moment is not a real date and time of day, and the method needs its hour
    BadHour,          // an hour branch outside 1–12 (a lunar date needs one)
    BadCount,         // a count below 1 (position: 0 the first or only count, 1 the second)
    BadLength,        // 丈 or 尺 (尺 or 寸) out of range: the larger unit 1 or more, the smaller 0–9
                      // (position 0 the larger, 1 the smaller)
    BadTrigram,       // the object's (position 0) or the direction's (1) trigram outside 1–8
    BadLunarDate,     // a year branch outside 1–12 (position 0), a month outside 1–12 (1), a day outside 1–30 (2)
    BadAdded,         // an added number below 0
    NoWords,          // no characters, white space aside
    StrokesCount,     // stroke counts given for another number of characters than the text has
    TonesCount,       // tones given for another number of characters
    StrokesNotUsed,   // stroke counts given for four characters or more, which count by tone or number
    TonesNotUsed,     // tones given for other than four to ten characters
    SplitNotUsed,     // a left and right split given for more than one character
    BadStrokes,       // a stroke count below 0 (position)
    BadTone,          // a tone outside 0–4 (position)
    BadSplit,         // a split part below 1, or a split that does not add up to the given strokes
    UnknownStrokes,   // the stroke table has no count for the character (position)
    UnknownTone,      // the tone table has no tone for the character (position)
    UnknownSplit,     // the one character's left part could not be looked up
    BadLines          // direct entry outside 1–8, 1–8, 1–6
};

// Where a number of a casting came from: given by the user (typed or picked), or looked up by the
// program (the stroke table, the tone table, the radical table).
enum class Origin { Given, LookedUp };

// Where the hour number came from.
enum class HourOrigin {
    None,    // the method takes no hour
    Pillar,  // the hour pillar that the calendar gave for the moment
    Clock,   // the clock time of a moment the calendar could not place (23:00 counts as 子)
    Given    // an hour branch given alone
};

// How the words by the book are counted, by the number of characters n:
//   OneCharacter     1: the strokes of its left part 上, of its right part 下, all its strokes 动
//   TwoCharacters    2: the first character's strokes 上, the second's 下, both 动
//   ThreeCharacters  3: the first 上, the other two 下, all 动
//   Tones            4–10: the fewer characters on top (⌊n/2⌋), each counted by its tone (平 1 上 2 去 3
//                    入 4), the sums 上 and 下, all 动
//   CharacterCounts  11 and more: the number of characters of the two halves (⌊n/2⌋ on top) 上 and 下, n 动
//   Sentences        为人占, two sentences: the first sentence's number 上, the second's 下, both 动
//   FirstSentence    为人占, more sentences: the first alone, by the rule for its length
enum class WordsRule { OneCharacter, TwoCharacters, ThreeCharacters, Tones, CharacterCounts, Sentences, FirstSentence };

// One sentence of 为人占: where its characters stand among WordsCount::characters, the rule its length
// gives it and its number by that rule.
struct Sentence
{
    int first = 0;  // index of its first character
    int length = 0; // its characters, punctuation and white space left out
    WordsRule rule = WordsRule::OneCharacter;
    qint64 number = 0; // 0 for a sentence after the ones the casting uses
};

// One character of a casting from words, with what it counted and where that came from (a number the
// rule does not use stays 0 / Unknown).
struct WordCharacter
{
    char32_t code = 0;
    int strokes = 0; // a split's two given parts may add up beyond 32 bits: then the largest int, the raw
                     // numbers (RawNumbers::moving) keeping the exact sum
    Origin strokesOrigin = Origin::LookedUp;
    Tone tone = Tone::Unknown;
    Origin toneOrigin = Origin::LookedUp;
};

// How a casting from words by the book counted.
struct WordsCount
{
    WordsRule rule = WordsRule::OneCharacter;
    QVector<WordCharacter> characters; // white space left out
    int upperCount = 0;                // characters counted for the upper trigram
    int splitLeft = 0, splitRight = 0; // one character: the strokes of its left and right parts
    Origin splitOrigin = Origin::LookedUp;
    QVector<Sentence> sentences;       // 为人占: every sentence, in order; empty for 字占
};

// What the user gave, in the form's own terms.
struct Input
{
    Method method = Method::Pillars;
    // The date and time inputs as the form holds them: the texts of the year, month and day fields and
    // the indexes of the hour, minute and second boxes. Every method reads them for the calendar.
    QString year, month, day;
    int hour = 0;   // [0, 23]
    int minute = 0; // [0, 59]
    int second = 0; // [0, 59]
    QString numbers;    // Method::Numbers: numbers separated by "."
    QString characters; // Method::Characters: taken whole, one stroke count per UTF-16 code unit
    // Method::Characters: the script the characters are counted in (the traditional counts for
    // traditional Chinese, the simplified table otherwise). Windows and command lines pass the
    // language in force.
    Script script = Script::Simplified;
    int recordUpper = 0, recordLower = 0, recordMoving = 0; // Method::Record and Method::Lines

    // The book's methods. Their hour comes from the moment in the date fields, or from an hour branch
    // given alone; a lunar date always has its own.
    int hourBranch = 0;  // 1 (子) … 12 (亥): the hour without a moment (the calendar is then unknown); 0: none
    int count = 0;       // Count and Sound: N; Counts: the first group A
    int secondCount = 0; // Counts: the second group B
    int object = 0;      // Object: the object's trigram 1–8
    QString objectName;  // Object: what was seen (老人, 鸡), for the reading; may be empty
    int direction = 0;   // Object: the trigram 1–8 of the direction it is in or comes from (北 坎 6 …)
    int larger = 0;      // ZhangChi: 丈; ChiCun: 尺
    int smaller = 0;     // ZhangChi: 尺; ChiCun: 寸 (0–9)
    int lunarYearBranch = 0, lunarMonth = 0, lunarDay = 0; // Lunar: 1–12, 1–12, 1–30; its hour is hourBranch
    int added = 0;       // Pillars and Lunar: the added number K of 起卦加数 (a surname's strokes); 0 for none
    QString words;       // Words: the text; white space is left out
    QVector<int> strokes; // Words: one stroke count per character, 0 to look it up; empty: look every one up
    QVector<int> tones;   // Words: one tone 1–4 per character, 0 to look it up; empty: look every one up
    int splitLeft = 0, splitRight = 0; // Words, one character: strokes of its left and right parts; 0: look up
    // Characters: when the calendar library is loaded but has no hour pillar for a real moment (a moment
    // outside its range), take the hour from the moment's clock time instead of the 亥 that the main
    // window's form takes then. The command line sets it; the main window keeps its form's behaviour.
    bool clockHour = false;
};

// Everything a casting knows. A refused casting still carries its calendar data and the trace up to
// the refusal; its record is 0/0/0.
struct Casting
{
    Input input;
    SolarInputs moment;   // the date inputs read as integers (0 for a field that does not read)
    bool hasMoment = false; // false for a stored record shown without a moment
    LunarTime calendar;   // lunar date, leap flag and four pillars; carried over where the library wrote nothing
    Conversion fresh;     // which parts the library wrote for this moment
    SolarTerm term;       // the solar term in force at the moment
    SolarTerm nextTerm;   // and the one after it
    int hourNumber = 0;   // branch 1 (子) … 12 (亥) of the hour pillar (the book's methods: of the hour they took)
    HourOrigin hourOrigin = HourOrigin::Pillar; // the book's methods: where hourNumber came from
    int yearNumber = 0;   // branch of the year pillar (四柱起卦 only)
    StrokeTable strokeTable = StrokeTable::Simplified; // Method::Characters: the table that counted
    WordsCount words;     // Method::Words: how the characters counted
    Refusal refusal = Refusal::None;
    int refusalPosition = -1; // the character (0-based, white space left out) or number a refusal names
    Reduction reduction{}; // raw sums, remainders and the record; valid only when not refused
    int upper = 0, lower = 0, moving = 0; // the casting record: 1–8, 1–8, 1–6, or 0/0/0 when refused
    hexagram::Derived hexagrams{};        // valid only when not refused

    // The casting trace: the two lines of the lunar-time step, then the casting's own lines.
    QStringList lunarTrace;
    QStringList trace;

    bool isCast() const { return refusal == Refusal::None; }
    // The calendar answered for this very moment (not values carried over from an earlier one).
    bool hasCalendar() const { return hasMoment && fresh.pillars && fresh.lunarDate; }
};

// The form's validator patterns: a text that cannot become a match is refused while it is typed. The
// month field has none.
extern const char kYearPattern[];
extern const char kDayPattern[];
extern const char kNumbersPattern[];
extern const char kCharactersPattern[];
// True when `text` could stand in a field with this validator: a match, or a prefix of one.
bool fieldAccepts(const char *pattern, const QString &text);
// What fieldAccepts says of the year's field (most = 4) and the day's (most = 2): nothing yet, or one to
// `most` ASCII digits, the first not 0. Compiling their patterns would cost a command line more than
// the rest of its casting.
bool digitsFieldAccepts(int most, const QString &text);

// The date inputs of `input` read as integers (0 for a field that does not read), as Casting::moment
// holds them.
SolarInputs momentOf(const Input &input);

// The lunar-time step alone: reads the date inputs, converts them through the library into `time` (a
// part the library does not write keeps its value) and returns what was written. Appends the two trace
// lines to `trace` when given.
Conversion lunarStep(const Input &input, CalendarLibrary &library, LunarTime &time, QStringList *trace = nullptr);

// Casts: runs the lunar-time step from `carried` (the calendar data an earlier casting left), checks the
// input as the main window does, forms the raw numbers of the method, reduces them and derives the five
// hexagrams. Random casting draws from randNum. A record (Method::Record) is checked for
// 1–8, 1–8, 1–6 and taken as it is. The book's methods check their input (every refusal after
// Refusal::BadRecord), take the hour as Input says, and run the lunar-time step only for a moment.
Casting cast(const Input &input, CalendarLibrary &library, const LunarTime &carried = LunarTime());

// A stored record shown again without a moment: no calendar data, no trace. Refused unless 1–8, 1–8, 1–6.
Casting fromRecord(int upper, int lower, int moving);

// Pseudo-random integer in [low, high] (low ≤ high) from the random source. Every draw comes from one
// generator seeded once per process from QRandomGenerator::global(), so castings in the same
// millisecond differ.
int randNum(int low, int high);

// Where randNum draws from: a function giving uniformly distributed 32-bit values. An empty function
// (the default) stands for the generator seeded once per process. For tests, which inject a source to
// see what a stuck or a fixed generator gives; safe from any thread.
using RandomSource = std::function<quint32()>;
void setRandomSource(RandomSource source);

} // namespace casting
