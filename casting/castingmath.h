// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Casting arithmetic without the window: each method's raw numbers and the common reduction.
#pragma once

#include <QString>
#include <QStringList>

namespace casting {

// The stroke table that counts the characters method: the simplified one, where a character it lacks
// (a traditional form among them) counts 27, or the traditional counts of every ideograph
// (hantStrokeCount), where a code unit without one counts 27.
enum class StrokeTable { Simplified, Traditional };

// Raw upper, lower and moving numbers of a method, summed in 64 bits so that no input the
// fields can hold overflows. A moving number of 0 means "upper + lower" (filled in by reduce).
struct RawNumbers
{
    qint64 upper = 0;
    qint64 lower = 0;
    qint64 moving = 0;
};

// The reduction of raw numbers to a casting record, with its intermediate values for the trace.
struct Reduction
{
    RawNumbers raw;                    // after the moving number was filled in
    int remUpper, remLower, remMoving; // remainders mod 8, 8, 6: [0, 7], [0, 7], [0, 5]
    int upper, lower, moving;          // [1, 8], [1, 8], [1, 6]
};

// Method texts carried by the casting trace.
extern const char kOneCharacterText[];
extern const char kCharactersText[];
extern const char kFourPillarsText[];
extern const char kHourMinuteText[];
extern const char kOneNumberText[];
extern const char kNumbersText[];
// The book's methods (casting::Method::Count …).
extern const char kCountText[];
extern const char kSoundText[];
extern const char kCountsText[];
extern const char kObjectText[];
extern const char kZhangChiText[];
extern const char kChiCunText[];
extern const char kOneWordText[];
extern const char kTwoWordsText[];
extern const char kThreeWordsText[];
extern const char kWordTonesText[];
extern const char kWordCountsText[];
extern const char kSentencesText[];
extern const char kFirstSentenceText[];
extern const char kLinesText[];

// The count of one UTF-16 code unit in the characters method by `table`: 1–26 from the simplified
// groups or 1–61 from the traditional counts; 27 (StrokeGroupCount) for a unit the table lacks, a
// surrogate half among them.
int characterStrokes(QChar ch, StrokeTable table);
// Characters: one character gives (its strokes, hour number); n ≥ 2 characters give the stroke
// sums of the first ⌊n/2⌋ and of the rest. Counts UTF-16 code units by characterStrokes; the text
// must not be empty.
RawNumbers fromCharacters(const QString &text, int hourNumber, StrokeTable table = StrokeTable::Simplified);
// Numbers separated by "."; empty parts and parts that do not convert to a 32-bit integer count 0.
// One number gives (the number, hour number); n ≥ 2 give the sums of the first ⌊n/2⌋ and the rest.
RawNumbers fromNumbers(const QString &text, int hourNumber);
// Date, 四柱起卦: year branch + lunar month + lunar day above, that plus the hour number below and moving.
RawNumbers fromFourPillars(int yearNumber, int lunarMonth, int lunarDay, int hourNumber);
// Date, 时分1: hour and minute.
RawNumbers fromHourMinute(int hour, int minute);
// Date, 时分2: digit sums of hour and minute.
RawNumbers fromHourMinuteDigits(int hour, int minute);

// The book's methods (casting::Method gives the rules). Counts and lengths are the raw numbers as given;
// the hour number is 1–12.
// 物数占: N above, the hour below, N + hour moving.
RawNumbers fromCount(qint64 n, int hourNumber);
// 声音占: N above, N + hour below and moving.
RawNumbers fromSound(qint64 n, int hourNumber);
// Two counts: A above, B below, A + B + hour moving.
RawNumbers fromCounts(qint64 a, qint64 b, int hourNumber);
// 端法: the object's trigram number above, the direction's below, both + hour moving.
RawNumbers fromObject(int object, int direction, int hourNumber);
// 丈尺占: 丈 above, 尺 below, 丈 + 尺 moving (no hour).
RawNumbers fromZhangChi(qint64 zhang, qint64 chi);
// 尺寸占: 尺 above, 寸 below, 尺 + 寸 + hour moving.
RawNumbers fromChiCun(qint64 chi, qint64 cun, int hourNumber);
// 年月日时 of a given lunar date with the added number K: year branch + month + day + K above, that +
// hour below and moving (K = 0 gives fromFourPillars).
RawNumbers fromLunarDate(int yearBranch, int month, int day, qint64 added, int hourNumber);

// Fills a moving number of 0 with upper + lower, then reduces mod 8, 8 and 6, a remainder of 0
// standing for the whole cycle. Remainders are taken in [0, n), so any sum ends in range.
Reduction reduce(RawNumbers raw);

} // namespace casting
