// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading as plain text and as rich text, from one set of phrases.
#include "reading/render.h"

#include "casting/bookmethods.h"
#include "casting/methods.h"
#include "casting/castingmath.h"
#include "casting/strokes.h"
#include "calendar/calendarlibrary.h"
#include "calendar/names.h"
#include "reading/images.h"

#include <QCoreApplication>

#include <array>

namespace reading {

namespace {

using casting::Method;

// One line of a section: a short label and its value.
struct Item
{
    // An empty label marks a line that continues the one above: textSection indents it and
    // htmlItems leaves the first cell blank.
    QString label;
    // Plain text without any escaping; htmlItems escapes it when it builds the table, so markup
    // put in here would show up as characters.
    QString value;
};

// The five cells of a row of the relations table: stage, trigram, phase, relation, grade.
using RelationCells = std::array<QString, 5>;

using hexagram::trigramWithSymbol;

const QString kSpace = QStringLiteral("　"); // full-width: keeps the columns of Chinese text aligned

QString lineName(int line)
{
    static const char *const kLines[6] = {
        QT_TRANSLATE_NOOP("reading", "第一爻"), QT_TRANSLATE_NOOP("reading", "第二爻"),
        QT_TRANSLATE_NOOP("reading", "第三爻"), QT_TRANSLATE_NOOP("reading", "第四爻"),
        QT_TRANSLATE_NOOP("reading", "第五爻"), QT_TRANSLATE_NOOP("reading", "第六爻"),
    };
    // Lines are numbered from 1 and the table from 0. A number outside 1–6 gives an empty name
    // instead of reading past the table.
    return line >= 1 && line <= 6 ? QCoreApplication::translate("reading", kLines[line - 1]) : QString();
}

// Turning numbers into strings lets them share one multi-argument arg call with text, since that
// form of arg takes strings only.
QString n(qint64 value)
{
    return QString::number(value);
}

// After a moment: （北京时间）.
QString beijingTime()
{
    return QCoreApplication::translate("reading", "（北京时间）");
}

// Gives the branch and its number together, for instance 时支午 7, because the number is what enters
// the sums of the derivation.
QString hourBranchText(const casting::Casting &c)
{
    return QCoreApplication::translate("reading", "时支%1 %2").arg(calendar::branchName(c.hourNumber), n(c.hourNumber));
}

// Stroke counts of a run of characters by the table that counted them, joined by "+".
QString strokeSum(const QString &text, casting::StrokeTable table)
{
    // Gives only the terms, such as "8+4"; the caller prints the sum from the casting after them.
    // The table must be the one the casting used, or terms and sum would not agree.
    QStringList counts;
    for (const QChar ch : text)
        counts << n(casting::characterStrokes(ch, table));
    return counts.join(QLatin1Char('+'));
}

// Where a number came from, after it: （给定） or （查得）.
QString originText(casting::Origin origin)
{
    return origin == casting::Origin::Given ? QCoreApplication::translate("reading", "（给定）")
                                            : QCoreApplication::translate("reading", "（查得）");
}

// The hour number of the book's methods with where it came from.
QString bookHourText(const casting::Casting &c)
{
    // Nothing is added for an hour that came from the hour pillar; only an hour that was given or
    // read off the clock is marked.
    QString from;
    switch (c.hourOrigin) {
    case casting::HourOrigin::Given: from = QCoreApplication::translate("reading", "（给定）"); break;
    case casting::HourOrigin::Clock: from = QCoreApplication::translate("reading", "（按钟点）"); break;
    case casting::HourOrigin::Pillar:
    case casting::HourOrigin::None: break;
    }
    return hourBranchText(c) + from;
}

// The number follows the name because the derivation of an object casting goes on to add these
// numbers.
QString trigramNumberText(int trigram)
{
    return trigramWithSymbol(trigram) + QLatin1Char(' ') + n(trigram);
}

// One character of the words with its count and the count's origin: 「林」8 画（查得）, 「日」入 4（查得）.
QString wordCountText(const casting::WordCharacter &ch, bool byTone)
{
    // Built from the code point, so a character that takes two UTF-16 units stays in one piece.
    const QString character = QStringLiteral("「%1」").arg(QString::fromUcs4(&ch.code, 1));
    // The value of the tone's enumerator is the count itself, in the order 平 1, 上 2, 去 3, 入 4 that
    // wordsNote explains. Reordering the enum would change the numbers shown.
    if (byTone)
        return character + QString::fromUtf8(casting::toneName(ch.tone)) + QLatin1Char(' ') + n(int(ch.tone))
            + originText(ch.toneOrigin);
    return character + QCoreApplication::translate("reading", "%1 画").arg(n(ch.strokes)) + originText(ch.strokesOrigin);
}

// The words by the book: each character's number and where it came from, and the sums.
QString wordsDerivation(const casting::Casting &c)
{
    // The rule decides the form: one character with its left and right strokes, bare character
    // counts for a long text, or a list of characters with strokes or tones. The sums are read
    // from the casting and not added up again here.
    const casting::WordsCount &w = c.words;
    const casting::RawNumbers &raw = c.reduction.raw;
    const int count = w.characters.size();
    if (w.rule == casting::WordsRule::OneCharacter) {
        const casting::WordCharacter &ch = w.characters.first();
        return QCoreApplication::translate("reading", "「%1」左边 %2 画（上卦），右边 %3 画（下卦），共 %4 画（动爻）；"
                                                      "左右%5，笔画%6")
            .arg(QString::fromUcs4(&ch.code, 1), n(w.splitLeft), n(w.splitRight), n(raw.moving),
                 w.splitOrigin == casting::Origin::Given
                     ? QCoreApplication::translate("reading", "给定")
                     : QCoreApplication::translate("reading", "按部首查得（部首在左时方准，可另给出）"),
                 ch.strokesOrigin == casting::Origin::Given ? QCoreApplication::translate("reading", "给定")
                                                            : QCoreApplication::translate("reading", "查得"));
    }
    // For long texts the characters are not listed one by one, since neither their strokes nor
    // their tones enter the numbers.
    if (w.rule == casting::WordsRule::CharacterCounts)
        return QCoreApplication::translate("reading", "前 %1 字（上卦），后 %2 字（下卦），共 %3 字（动爻）")
            .arg(n(raw.upper), n(raw.lower), n(count));
    const bool byTone = w.rule == casting::WordsRule::Tones;
    QStringList upper, lower;
    // upperCount is the point of division: with five characters and an upperCount of 2, the first
    // two go to the upper trigram and the other three to the lower.
    for (int i = 0; i < count; ++i)
        (i < w.upperCount ? upper : lower) << wordCountText(w.characters.at(i), byTone);
    // Tones are plain numbers, so the unit is empty for them. For strokes it brings its own
    // leading space.
    const QString unit = byTone ? QString() : QCoreApplication::translate("reading", " 画");
    // A single character already shows its count, so repeating it as a sum would say nothing new.
    // Two characters of 3 and 5 strokes are joined by " + " and end in " = 8 画".
    auto part = [&unit](const QStringList &items, qint64 sum) {
        return items.size() == 1 ? items.first() : items.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + n(sum) + unit;
    };
    return QCoreApplication::translate("reading", "%1（上卦），%2（下卦），共 %3%4（动爻）")
        .arg(part(upper, raw.upper), part(lower, raw.lower), n(raw.moving), unit);
}

// The characters of one sentence of 为人占.
QString sentenceText(const casting::WordsCount &w, const casting::Sentence &s)
{
    // A sentence holds only a start and a length within the characters of its WordsCount, so the
    // two must belong together.
    QString text;
    for (int i = s.first; i < s.first + s.length; ++i)
        text += QString::fromUcs4(&w.characters.at(i).code, 1);
    return text;
}

// 为人占: each sentence's number by the rule for its length, or the first sentence cast as 字占.
QString sentencesDerivation(const casting::Casting &c)
{
    const casting::WordsCount &w = c.words;
    const casting::RawNumbers &raw = c.reduction.raw;
    if (w.rule == casting::WordsRule::FirstSentence) {
        // The first sentence alone, shown as a casting from its words.
        const casting::Sentence &first = w.sentences.first();
        // A copy is made to look like a casting from words, so that wordsDerivation can describe
        // it. The raw numbers and upperCount are taken over as they are and must already be those
        // of the first sentence.
        casting::Casting alone = c;
        alone.words.rule = first.rule;
        // The characters are cut down so that counting starts at 0, as wordsDerivation expects.
        alone.words.characters = w.characters.mid(first.first, first.length);
        // The sentence ranges refer to the full list of characters and would no longer fit the
        // shortened one.
        alone.words.sentences.clear();
        return QCoreApplication::translate("reading", "语多，但用初听一句「%1」：%2")
            .arg(sentenceText(w, first), wordsDerivation(alone));
    }
    QStringList parts;
    // Reads exactly the first two sentences, so every rule for spoken words other than
    // FirstSentence must come with at least two.
    for (int k = 0; k < 2; ++k) {
        const casting::Sentence &s = w.sentences.at(k);
        QString counted;
        if (s.rule == casting::WordsRule::CharacterCounts) {
            counted = QCoreApplication::translate("reading", "%1 字").arg(n(s.length));
        } else {
            // Each sentence follows the rule for its own length, so one may be counted by strokes
            // and the other by tones.
            const bool byTone = s.rule == casting::WordsRule::Tones;
            QStringList items;
            for (int i = s.first; i < s.first + s.length; ++i)
                items << wordCountText(w.characters.at(i), byTone);
            // Takes the same form as in wordsDerivation: one character stands alone, several are
            // followed by their sum, which here is the number kept with the sentence.
            counted = items.size() == 1 ? items.first()
                                        : items.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + n(s.number)
                                              + (byTone ? QString() : QCoreApplication::translate("reading", " 画"));
        }
        // A sentence of one character is named by its count alone: 「西」7 画.
        const QString named = s.length == 1 && s.rule != casting::WordsRule::CharacterCounts
                                  ? QString()
                                  : QStringLiteral("「%1」").arg(sentenceText(w, s));
        // Both values are filled in by one arg call, so quoted words that contain "%2" are not
        // taken for a placeholder.
        parts << (k == 0 ? QCoreApplication::translate("reading", "前句%1%2（上卦）")
                         : QCoreApplication::translate("reading", "后句%1%2（下卦）"))
                     .arg(named, counted);
    }
    // The numbers of the two sentences give the two trigrams and their sum the moving line: 7 and
    // 5 print as 7 + 5 = 12.
    return QCoreApplication::translate("reading", "%1；%2；%3 + %4 = %5（动爻）")
        .arg(parts.at(0), parts.at(1), n(raw.upper), n(raw.lower), n(raw.moving));
}

// The book's methods: the arithmetic of each, with where every number came from.
QString bookDerivation(const casting::Casting &c)
{
    const casting::RawNumbers &raw = c.reduction.raw;
    const casting::Input &in = c.input;
    // Each case returns its finished sentence, with the sums taken from the raw numbers of the
    // casting. A method without a case here gives an empty text.
    switch (in.method) {
    case Method::Count:
        // The hour goes in twice: once with its branch and origin for the lower trigram, once as a
        // bare number for the sum. A count of 5 in hour 7 ends in 5 + 7 = 12.
        return QCoreApplication::translate("reading", "物数 %1（上卦），%2（下卦），%1 + %3 = %4（动爻）")
            .arg(n(raw.upper), bookHourText(c), n(c.hourNumber), n(raw.moving));
    case Method::Sound:
        // One sum serves both the lower trigram and the moving line, so raw.lower is printed for
        // the two: a count of 4 in hour 9 gives 13.
        return QCoreApplication::translate("reading", "声数 %1（上卦），%1 + %2 = %3（下卦、动爻）")
            .arg(n(raw.upper), bookHourText(c), n(raw.lower));
    case Method::Counts:
        // Here the second count makes the lower trigram, and the hour enters only the sum for the
        // moving line.
        return QCoreApplication::translate("reading", "前数 %1（上卦），后数 %2（下卦），%1 + %2 + %3 = %4（动爻）")
            .arg(n(raw.upper), n(raw.lower), bookHourText(c), n(raw.moving));
    case Method::Object:
        // The two trigrams are named first and their numbers then repeated in the sum: 3 for the
        // object, 1 for the direction and hour 5 print as 3 + 1 + 5 = 9.
        return QCoreApplication::translate("reading", "物卦%1（上卦），方卦%2（下卦），%3 + %4 + %5 = %6（动爻）")
            .arg(trigramNumberText(in.object), trigramNumberText(in.direction), n(in.object), n(in.direction),
                 bookHourText(c), n(raw.moving));
    case Method::ZhangChi:
        // The hour is left out of this sum, unlike in the next case: 2 丈 4 尺 gives 6, while 2 尺 4
        // 寸 in hour 3 gives 9.
        return QCoreApplication::translate("reading", "%1 丈（上卦），%2 尺（下卦），%1 + %2 = %3（动爻，不加时；寸不用）")
            .arg(n(raw.upper), n(raw.lower), n(raw.moving));
    case Method::ChiCun:
        return QCoreApplication::translate("reading", "%1 尺（上卦），%2 寸（下卦），%1 + %2 + %3 = %4（动爻；分不用）")
            .arg(n(raw.upper), n(raw.lower), bookHourText(c), n(raw.moving));
    case Method::Lunar: {
        // An added number of 0 means that none was used and leaves no trace in the sentence.
        const QString added = in.added == 0 ? QString()
                                            : QCoreApplication::translate("reading", " + 加数 %1").arg(n(in.added));
        // Year branch 5, month 12 and day 17 make 34 for the upper trigram. With hour 9 that
        // becomes 43, which serves the lower trigram and the moving line alike.
        return QCoreApplication::translate("reading", "年支%1 %2 + 月 %3 + 日 %4%5 = %6（上卦）；%6 + %7 = %8（下卦、动爻）")
            .arg(calendar::branchName(in.lunarYearBranch), n(in.lunarYearBranch), n(in.lunarMonth), n(in.lunarDay),
                 added, n(raw.upper), bookHourText(c), n(raw.lower));
    }
    case Method::Words:
        return wordsDerivation(c);
    case Method::Sentences:
        return sentencesDerivation(c);
    case Method::Lines:
        return QCoreApplication::translate("reading", "直接给出：上卦 %1，下卦 %2，动爻 %3")
            .arg(n(raw.upper), n(raw.lower), n(raw.moving));
    default:
        break;
    }
    return QString();
}

// Raw numbers of the casting, in words: where each came from. Every value is substituted in one pass,
// so text the user typed (it may hold "%1") is never substituted again.
QString derivationText(const casting::Casting &c)
{
    const casting::RawNumbers &raw = c.reduction.raw;
    const casting::Input &in = c.input;
    // The book's methods leave here, so the switch below handles only the others.
    if (casting::isBookMethod(in.method))
        return bookDerivation(c);
    switch (in.method) {
    case Method::Pillars:
        // The version with an added number has one more term and therefore shifted placeholders,
        // which is why it is a sentence of its own and not an insertion.
        if (in.added != 0) // 起卦加数
            return QCoreApplication::translate("reading", "年支%1 %2 + 农历月 %3 + 农历日 %4 + 加数 %5 = %6（上卦）；"
                                                          "%6 + %7 = %8（下卦、动爻）")
                .arg(calendar::branchName(c.yearNumber), n(c.yearNumber), n(c.calendar.lunarMonth),
                     n(c.calendar.lunarDay), n(in.added), n(raw.upper), hourBranchText(c), n(raw.lower));
        return QCoreApplication::translate("reading", "年支%1 %2 + 农历月 %3 + 农历日 %4 = %5（上卦）；%5 + %6 = %7（下卦、动爻）")
            .arg(calendar::branchName(c.yearNumber), n(c.yearNumber), n(c.calendar.lunarMonth), n(c.calendar.lunarDay),
                 n(raw.upper), hourBranchText(c), n(raw.lower));
    case Method::HourMinute:
        return QCoreApplication::translate("reading", "时 %1（上卦），分 %2（下卦），时 + 分 = %3（动爻）")
            .arg(n(in.hour), n(in.minute), n(raw.moving));
    case Method::HourMinuteDigits:
        // The number used is not the clock value itself, so both are shown with an arrow between
        // them.
        return QCoreApplication::translate("reading", "时 %1 → %2（上卦），分 %3 → %4（下卦），和 %5（动爻）")
            .arg(n(in.hour), n(raw.upper), n(in.minute), n(raw.lower), n(raw.moving));
    case Method::Random:
        return QCoreApplication::translate("reading", "随机 %1（上卦），随机 %2（下卦），和 %3（动爻）")
            .arg(n(raw.upper), n(raw.lower), n(raw.moving));
    case Method::Numbers: {
        const QStringList parts = in.numbers.split(QLatin1Char('.'));
        // Without a dot there is a single number, and the hour takes the place of the lower half.
        if (parts.size() == 1)
            return QCoreApplication::translate("reading", "数 %1（上卦），%2（下卦），和 %3（动爻）")
                .arg(n(raw.upper), hourBranchText(c), n(raw.moving));
        // Integer division leaves the smaller part in front: 1.2.3 splits into 1 for the upper
        // trigram and 2+3 for the lower. The split must be the one the casting made, as the sums
        // beside it come from there.
        const int half = parts.size() / 2;
        return QCoreApplication::translate("reading", "前半 %1 = %2（上卦），后半 %3 = %4（下卦），总和 %5（动爻）")
            .arg(parts.mid(0, half).join(QLatin1Char('+')), n(raw.upper), parts.mid(half).join(QLatin1Char('+')),
                 n(raw.lower), n(raw.moving));
    }
    case Method::Characters: {
        const QString &text = in.characters;
        if (text.size() == 1)
            return QCoreApplication::translate("reading", "「%1」%2 画（上卦），%3（下卦），和 %4（动爻）")
                .arg(text, n(raw.upper), bookHourText(c), n(raw.moving));
        // The same division as for numbers: of three characters the first makes the upper trigram
        // and the other two the lower.
        const int half = text.size() / 2;
        return QCoreApplication::translate("reading", "前半「%1」%2 = %3 画（上卦），后半「%4」%5 = %6 画（下卦），共 %7 画（动爻）")
            .arg(text.left(half), strokeSum(text.left(half), c.strokeTable), n(raw.upper), text.mid(half),
                 strokeSum(text.mid(half), c.strokeTable), n(raw.lower), n(raw.moving));
    }
    case Method::Record:
        return QCoreApplication::translate("reading", "记录 本卦上 %1，本卦下 %2，动爻 %3")
            .arg(n(raw.upper), n(raw.lower), n(raw.moving));
    default:
        break;
    }
    return QString();
}

QString reductionText(const casting::Casting &c)
{
    // Shows for the upper, the lower and the moving number in turn the raw value, its remainder
    // and what it became. The nine values use up %1 to %9, so one more would need a second
    // sentence.
    const casting::Reduction &r = c.reduction;
    return QCoreApplication::translate("reading", "上 %1 余 %2 → %3；下 %4 余 %5 → %6；动 %7 余 %8 → %9")
        .arg(n(r.raw.upper), n(r.remUpper), trigramWithSymbol(r.upper), n(r.raw.lower), n(r.remLower),
             trigramWithSymbol(r.lower), n(r.raw.moving), n(r.remMoving), lineName(r.moving));
}

// What the user gave to one of the book's methods, as the reading lists it under 方式.
QVector<Item> bookInputItems(const casting::Casting &c)
{
    // Lists what was entered, before any arithmetic; derivationText shows how the numbers were
    // made from it.
    const casting::Input &in = c.input;
    QVector<Item> items;
    switch (in.method) {
    case Method::Count:
        items.append({QCoreApplication::translate("reading", "物数"), n(in.count)});
        break;
    case Method::Sound:
        items.append({QCoreApplication::translate("reading", "声数"), n(in.count)});
        break;
    case Method::Counts:
        items.append({QCoreApplication::translate("reading", "两数"),
                      QCoreApplication::translate("reading", "先 %1，后 %2").arg(n(in.count), n(in.secondCount))});
        break;
    case Method::Object: {
        // The name of the object is optional. Without it the arrow is dropped too, and only the
        // trigram is shown.
        const QString object = in.objectName.isEmpty() ? QString() : in.objectName + QStringLiteral(" → ");
        items.append({QCoreApplication::translate("reading", "物"), object + trigramWithSymbol(in.object)});
        items.append({QCoreApplication::translate("reading", "方位"),
                      casting::directionName(in.direction) + QStringLiteral(" → ") + trigramWithSymbol(in.direction)});
        break;
    }
    case Method::ZhangChi:
        items.append({QCoreApplication::translate("reading", "长度"),
                      QCoreApplication::translate("reading", "%1 丈 %2 尺").arg(n(in.larger), n(in.smaller))});
        break;
    case Method::ChiCun:
        items.append({QCoreApplication::translate("reading", "长度"),
                      QCoreApplication::translate("reading", "%1 尺 %2 寸").arg(n(in.larger), n(in.smaller))});
        break;
    // The hour is part of this line already, so the branch for given hours at the end passes over
    // this method.
    case Method::Lunar:
        items.append({QCoreApplication::translate("reading", "农历"),
                      QCoreApplication::translate("reading", "%1年 %2%3 %4时（给定，无公历时刻）")
                          .arg(calendar::branchName(in.lunarYearBranch), calendar::lunarMonthName(in.lunarMonth, false),
                               calendar::lunarDayName(in.lunarDay), calendar::branchName(in.hourBranch))});
        if (in.added != 0)
            items.append({QCoreApplication::translate("reading", "加数"), n(in.added)});
        break;
    case Method::Words: {
        // Put together from the characters that were counted, so the text and the count beside it
        // always agree.
        QString text;
        for (const casting::WordCharacter &ch : c.words.characters)
            text += QString::fromUcs4(&ch.code, 1);
        items.append({QCoreApplication::translate("reading", "字"),
                      QCoreApplication::translate("reading", "%1（%2 字）").arg(text, n(c.words.characters.size()))});
        break;
    }
    case Method::Sentences: {
        // Each sentence gets its own quotation marks, which keeps them apart although they are
        // joined without a separator.
        QStringList said;
        for (const casting::Sentence &s : c.words.sentences)
            said << QStringLiteral("「%1」").arg(sentenceText(c.words, s));
        items.append({QCoreApplication::translate("reading", "语句"),
                      QCoreApplication::translate("reading", "%1（%2 句，%3 字）")
                          .arg(said.join(QString()), n(c.words.sentences.size()), n(c.words.characters.size()))});
        break;
    }
    case Method::Lines:
        items.append({QCoreApplication::translate("reading", "卦"),
                      QCoreApplication::translate("reading", "上%1下%2，%3动")
                          .arg(trigramWithSymbol(in.recordUpper), trigramWithSymbol(in.recordLower), lineName(in.recordMoving))});
        break;
    default:
        break;
    }
    // A row for the hour appears only where the reader should know its source: read off the clock
    // because the calendar gave no hour pillar, or given by the user. An hour from the pillar gets
    // no row.
    if (casting::takesHour(in.method) && c.hourOrigin == casting::HourOrigin::Clock)
        items.append({QCoreApplication::translate("reading", "时辰"),
                      QCoreApplication::translate("reading", "%1（日历库未给出此刻的时柱，按钟点取时）").arg(hourBranchText(c))});
    else if (casting::takesHour(in.method) && c.hourOrigin == casting::HourOrigin::Given && in.method != Method::Lunar)
        items.append({QCoreApplication::translate("reading", "时辰"),
                      QCoreApplication::translate("reading", "%1（给定，无起卦时刻）").arg(hourBranchText(c))});
    return items;
}

// How the words by the book were counted and what the user may give instead.
QString wordsNote(const casting::WordsCount &w)
{
    // The note goes by the rule applied and not by the length of the text, so it stays true when a
    // long speech was cut down to its first sentence.
    switch (w.rule) {
    case casting::WordsRule::OneCharacter:
        // The book sorts one character's strokes, not its parts: 以左为阳画，右为阴画 … 「彳」、「丿」，此为左者；
        // 「一」、「乙」、「、」此为右者. The engine splits by the left radical, and says so.
        return QCoreApplication::translate("reading", "一字：书以笔画分左右，「彳」、「丿」为左，「一」、「乙」、「、」为右；"
                                                      "居左者之数为上卦，居右者之数为下卦，全画为动爻，不加时。"
                                                      "本程序不分笔形，以左边部首之笔画为上卦、其余为下卦；"
                                                      "依书起卦，可自数左右之画，另行给出。笔画取自笔画表，书中笔画常与字典不同。");
    // Two and three characters share one note because the division is the same: the first
    // character above, the rest below.
    case casting::WordsRule::TwoCharacters:
    case casting::WordsRule::ThreeCharacters:
        return QCoreApplication::translate("reading", "二字、三字：首字笔画为上卦，余字笔画为下卦，总笔画为动爻，不加时。"
                                                      "笔画取自笔画表；书中笔画常与字典不同（如林字有钩十画、无钩八画），可逐字给出。");
    case casting::WordsRule::Tones:
        return QCoreApplication::translate("reading", "四至十字：字少者在上，每字按声调计数，平一、上二、去三、入四，不加时。"
                                                      "声调取自 Unicode 字库：普通话一、二声为平，三声为上，四声为去；"
                                                      "粤音以 -p、-t、-k 收尾者为入声。可逐字给出。");
    case casting::WordsRule::CharacterCounts:
        return QCoreApplication::translate("reading", "十一字以上：只数字数，前半为上卦，后半为下卦，总字数为动爻，不加时。");
    case casting::WordsRule::Sentences:
        // 又听其语声者 … 如说两句，即用先一句为上卦，后一句为下卦.
        return QCoreApplication::translate("reading", "为人占，听其语声：如说两句，即用先一句为上卦，后一句为下卦；"
                                                      "每句依字占之法按其字数取数（一至三字数笔画，四至十字按声调，"
                                                      "十一字以上数字数），两句之数合为动爻，不加时。句以标点分开。");
    case casting::WordsRule::FirstSentence:
        return QCoreApplication::translate("reading", "为人占，听其语声：语多，则但用初听一句，余句不用；"
                                                      "此句依字占之法起卦，不加时。句以标点分开。");
    }
    return QString();
}

QVector<Item> castingItems(const Reading &r)
{
    const casting::Casting &c = r.casting;
    // The lines go from what was entered to what came of it: method, input, moment, derivation,
    // remainders, and for words a note on the counting.
    QVector<Item> items{{QCoreApplication::translate("reading", "方式"), methodName(c.input.method)}};
    switch (c.input.method) {
    case Method::Numbers:
        items.append({QCoreApplication::translate("reading", "数字"), c.input.numbers});
        break;
    case Method::Characters:
        items.append({QCoreApplication::translate("reading", "汉字"), c.input.characters});
        break;
    // bookInputItems adds no input line for a method it does not list, so Random, for one, goes
    // straight on to the moment and the derivation.
    default:
        items += bookInputItems(c);
        break;
    }
    // read fills in this text only for a casting with a moment, so an empty one means that there
    // is no time to show.
    if (!r.calendar.moment.isEmpty())
        items.append({QCoreApplication::translate("reading", "时刻"), r.calendar.moment + beijingTime()});
    items.append({QCoreApplication::translate("reading", "取数"), derivationText(c)});
    // Record is the only method without a line of remainders; Lines keeps it.
    if (c.input.method != Method::Record)
        items.append({QCoreApplication::translate("reading", "卦数"), reductionText(c)});
    if (c.input.method == Method::Words || c.input.method == Method::Sentences)
        items.append({QCoreApplication::translate("reading", "说明"), wordsNote(c.words)});
    return items;
}

QString termText(const SolarTerm &t)
{
    // Number 0 stands for a term that is not known; it has neither a name nor a moment to print.
    if (t.number == 0)
        return QCoreApplication::translate("reading", "未知");
    return calendar::solarTermName(t.number) + kSpace + momentText(t.moment);
}

QVector<Item> calendarItems(const Reading &r)
{
    const CalendarFacts &cal = r.calendar;
    const casting::Casting &c = r.casting;
    // Without a calendar the section shrinks to a single line that gives the reason, and none of
    // the other calendar fields are read.
    if (!cal.known) {
        QString why;
        // The order of the tests matters. A missing moment is explained first, differently for the
        // book's methods and for records; only with a moment at hand can its date be judged
        // invalid; what then remains is a valid moment the library gave no calendar for.
        if (!c.hasMoment && casting::isBookMethod(c.input.method))
            why = c.input.method == Method::Lunar
                ? QCoreApplication::translate("reading", "农历日期为给定，无公历时刻，历法未知。")
                : QCoreApplication::translate("reading", "只给了时辰，无起卦时刻，历法未知。");
        else if (!c.hasMoment)
            why = QCoreApplication::translate("reading", "记录未存起卦时刻，历法未知。");
        else if (!isValidMoment(c.moment))
            why = QCoreApplication::translate("reading", "日期无效，历法未知。");
        else
            why = QCoreApplication::translate("reading", "日历库未给出此刻的历法（未加载，或此刻不在 %1 至 %2 之内），未知。")
                      .arg(QLatin1String(kLibraryFirstDay), QLatin1String(kLibraryLastDay));
        return {{QCoreApplication::translate("reading", "历法"), why}};
    }
    // Named from the lunar year itself and not from the year pillar, because the two differ
    // between 立春 and the lunar new year.
    const QString lunarYearName = calendar::ganzhiName(calendar::yearSexagenary(cal.lunarYear));
    QStringList pillars;
    // The index tells pillarText which pillar it has: year, month, day and hour, in the order read
    // stored them.
    for (int i = 0; i < 4; ++i)
        pillars << calendar::pillarText(cal.pillars[i], i);
    const QString termChange = QCoreApplication::translate("reading", " 交节");
    QVector<Item> items{
        {QCoreApplication::translate("reading", "公历"), cal.moment + beijingTime()},
        {QCoreApplication::translate("reading", "农历"),
         QCoreApplication::translate("reading", "%1年（%2）%3%4")
             .arg(n(cal.lunarYear), lunarYearName, calendar::lunarMonthName(cal.lunarMonth, cal.leap),
                  calendar::lunarDayName(cal.lunarDay))},
        {QCoreApplication::translate("reading", "四柱"), pillars.join(kSpace)},
        {QCoreApplication::translate("reading", "节气"), termText(cal.term) + termChange},
        {QCoreApplication::translate("reading", "下一"), termText(cal.nextTerm) + termChange},
    };
    // Only the first convention carries the label; the rest follow as continuation lines. The
    // notes below work the same way, and without notes their label does not appear either.
    for (int i = 0; i < cal.conventions.size(); ++i)
        items.append({i == 0 ? QCoreApplication::translate("reading", "约定") : QString(),
                      QStringLiteral("· ") + cal.conventions.at(i)});
    for (int i = 0; i < cal.notes.size(); ++i)
        items.append({i == 0 ? QCoreApplication::translate("reading", "注意") : QString(),
                      QStringLiteral("· ") + cal.notes.at(i)});
    return items;
}

// A figure's label in the reading: 本卦, 互卦 …
QString figureLabel(hexagram::Figure f)
{
    return hexagram::figureWord(f) + QCoreApplication::translate("reading", "卦");
}

QString trigramsText(const hexagram::Lines &lines)
{
    // The upper trigram is named first, as in the names of the hexagrams and in the derivation.
    return QCoreApplication::translate("reading", "上%1下%2").arg(trigramWithSymbol(hexagram::upperTrigram(lines)),
                                         trigramWithSymbol(hexagram::lowerTrigram(lines)));
}

QVector<Item> hexagramItems(const Reading &r)
{
    const casting::Casting &c = r.casting;
    QVector<Item> items;
    for (const hexagram::Figure f : hexagram::figures) {
        // These are the hexagrams as cast. If the nuclear one was taken from the changed hexagram
        // for 乾 or 坤, that choice is shown by nuclearItems and not here.
        const hexagram::Lines &lines = hexagram::linesOf(c.hexagrams, f);
        QString value = hexagram::name(lines) + kSpace + trigramsText(lines);
        // The moving line belongs to the primary hexagram, so its place and label are added to
        // that figure alone.
        if (f == hexagram::Figure::Primary)
            value += kSpace + lineName(c.moving)
                + QCoreApplication::translate("reading", "动（%1）").arg(hexagram::lineLabel(lines, c.moving));
        items.append({figureLabel(f), value});
    }
    return items;
}

QVector<Item> textItems(const Reading &r)
{
    const Texts &t = r.texts;
    QVector<Item> items{
        {QCoreApplication::translate("reading", "卦辞"), t.name + QStringLiteral("：") + t.judgement},
        {QCoreApplication::translate("reading", "大象"), t.image},
        {QCoreApplication::translate("reading", "爻辞"), t.movingLine.label + QStringLiteral("：") + t.movingLine.text},
    };
    // An empty label means that the hexagram has no extra text. If there is one, it goes under the
    // moving line as a continuation, with its own label inside the value.
    if (!t.extra.label.isEmpty())
        items.append({QString(), t.extra.label + QStringLiteral("：") + t.extra.text});
    items.append(
        {QCoreApplication::translate("reading", "变卦"), t.changedName + QStringLiteral("：") + t.changedJudgement});
    return items;
}

QString factText(const TrigramFact &f, int monthBranch)
{
    QString text = trigramWithSymbol(f.trigram) + kSpace + elementName(f.element);
    // Without a month the strength was never judged, so this says so and does not print f.state.
    if (monthBranch == 0)
        return text + kSpace + QCoreApplication::translate("reading", "旺衰未知（无月令）");
    // The month is given with its phase so that the judgement can be followed: for 离 (火) in the
    // month 寅 (木), 木 generates 火 and the result is 相.
    return text + kSpace
        + QCoreApplication::translate("reading", "月令%1%2：%3")
              .arg(calendar::branchName(monthBranch), elementName(branchElement(monthBranch)), stateName(f.state));
}

QVector<Item> tiYongItems(const Reading &r)
{
    return {{QCoreApplication::translate("reading", "体"), factText(r.ti, r.monthBranch)},
            {QCoreApplication::translate("reading", "用"), factText(r.yong, r.monthBranch)}};
}

// Both renderings take their rows from here. With 体 震 (木), the row of a 用 离 (火) reads 本, 离, 火,
// 体生用, 小凶. The order must match the headings in relationsHtml.
QVector<RelationCells> relationCells(const Reading &r)
{
    QVector<RelationCells> rows;
    for (const RelationRow &row : r.relations)
        rows.append({stageName(row.stage), trigramWithSymbol(row.trigram), elementName(row.element),
                     relationName(row.relation, row.stage), gradeName(row.grade)});
    return rows;
}

// The heading of the plain and the rich text.
QString readingTitle()
{
    return QCoreApplication::translate("reading", "梅花易数 · 解卦");
}

// Under the relations and the topic: the grades are the book's, not a verdict.
QString relationsCaption()
{
    return QCoreApplication::translate("reading", "古法所论吉凶，仅供参考，不作断语。");
}

QString textSection(const QString &title, const QVector<Item> &items, const QString &caption)
{
    // The caption follows the bracketed title on the same line, and an empty caption leaves
    // nothing behind. Every line ends in a newline, which toText relies on for its spacing.
    QString out = QStringLiteral("【%1】%2\n").arg(title, caption);
    for (const Item &item : items) {
        // Labels are padded to two full-width characters so that the values line up: 体 gets one
        // space, an empty label two. A longer label such as 用生体 is kept whole and moves its value
        // to the right.
        const QString label = item.label.isEmpty() ? kSpace + kSpace : item.label.leftJustified(2, kSpace.at(0));
        out += label + kSpace + item.value + QLatin1Char('\n');
    }
    return out;
}

QString escaped(const QString &text)
{
    // Text the user typed, such as the name of an object, may hold < or &, which the rich text
    // would otherwise read as markup.
    return text.toHtmlEscaped();
}

// Labelled lines as a table.
QString htmlItems(const QVector<Item> &items)
{
    // Label and value are put in by one arg call per row, so a "%2" inside a label is not replaced
    // by the value.
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const Item &item : items)
        out += QStringLiteral("<tr><td valign=\"top\" style=\"white-space:nowrap\"><b>%1</b></td><td>%2</td></tr>")
                   .arg(escaped(item.label), escaped(item.value));
    return out + QStringLiteral("</table>");
}

} // namespace

QString figureImageName(int index)
{
    // The rich text holds only these names, figure:0 to figure:4. Whoever displays it has to
    // supply a picture under each of them.
    return QStringLiteral("figure:%1").arg(index);
}

// The book's aids to a reading: which nuclear hexagram it read, the topic's line, the 生体 and 克体
// notes, 应期, the two parties and the 类象 of its five trigrams.
namespace {

// The categories the reading shows at a glance, in this order.
constexpr ImageCategory kGlance[] = {ImageCategory::People, ImageCategory::Body, ImageCategory::Animals,
                                     ImageCategory::Things, ImageCategory::Directions, ImageCategory::Colours,
                                     ImageCategory::Numbers};

const QString kListSeparator = QStringLiteral("、");

QString stagesText(const QVector<Stage> &stages)
{
    // The primary stage appears as 用 here, so a note found at the first and the last stage reads
    // 用、变.
    QStringList words;
    for (const Stage s : stages)
        words << stageWord(s);
    return words.join(kListSeparator);
}

QString rowsText(const QVector<RelationRow> &rows)
{
    QStringList parts;
    for (const RelationRow &row : rows)
        parts << stageWord(row.stage) + trigramWithSymbol(row.trigram);
    // An empty party is written out as 无, so the line never ends in a bare colon.
    return parts.isEmpty() ? QCoreApplication::translate("reading", "无") : parts.join(kListSeparator);
}

QString nuclearRuleText(const Reading &r)
{
    const hexagram::Lines &changed = r.casting.hexagrams.changed;
    // There are three answers: the rule was applied; it was switched on but does not concern this
    // hexagram; or it was switched off. The second keeps a reader who chose the option from
    // wondering why nothing changed.
    if (r.nuclearFromChanged)
        return QCoreApplication::translate("reading", "乾坤无互，互其变卦：取变卦%1之互，%2。")
            .arg(hexagram::name(changed), hexagram::name(r.nuclear));
    if (r.options.qianKunNuclearFromChanged)
        return QCoreApplication::translate("reading", "取本卦之互，%1（乾坤无互之法只用于乾为天、坤为地）。")
            .arg(hexagram::name(r.nuclear));
    return QCoreApplication::translate("reading", "取本卦之互，%1。").arg(hexagram::name(r.nuclear));
}

QVector<Item> nuclearItems(const Reading &r)
{
    return {{QCoreApplication::translate("reading", "取法"), nuclearRuleText(r)}};
}

QVector<Item> topicItems(const Reading &r)
{
    // Runs only when hasTopic lets the section through, so there is a topic to name and a general
    // text to show.
    const TopicReading &t = r.topic;
    QVector<Item> items{{QCoreApplication::translate("reading", "所占"), topicName(t.topic)},
                        {QCoreApplication::translate("reading", "总论"), t.general}};
    if (t.byRelation) {
        // The relation serves as the label, in the form for 用: 用生体, 体克用 or 比和.
        items.append({relationName(t.relation, Stage::Primary), t.text});
    } else {
        // The weather is shown in two steps: first all the trigrams by role, repeats included,
        // then each different one with its text and the number of times it was seen.
        QStringList looked;
        for (const RoleTrigram &rt : r.trigrams)
            looked << roleName(rt.role) + hexagram::trigramName(rt.trigram);
        items.append({QCoreApplication::translate("reading", "诸卦"),
                      QCoreApplication::translate("reading", "不分体用，全观诸卦：%1。").arg(looked.join(kListSeparator))});
        // topicReading has already put the most frequent trigram first, so the order is kept as it
        // comes.
        for (const WeatherTrigram &w : t.weather)
            items.append({hexagram::trigramName(w.trigram),
                          QCoreApplication::translate("reading", "%1（见 %2 次）").arg(w.text).arg(w.count)});
    }
    for (int i = 0; i < t.notes.size(); ++i)
        items.append({i == 0 ? QCoreApplication::translate("reading", "注") : QString(), t.notes.at(i)});
    return items;
}

QVector<Item> trigramNoteItems(const Reading &r)
{
    QVector<Item> items;
    for (const TrigramNote &note : r.trigramNotes)
        items.append({note.relation == Relation::GeneratesTi ? QCoreApplication::translate("reading", "生体")
                                                             : QCoreApplication::translate("reading", "克体"),
                      QCoreApplication::translate("reading", "%1（%2）%3")
                          .arg(trigramWithSymbol(note.trigram), stagesText(note.stages), note.text)});
    // The section is always shown, so it has to say something when all four rows are 比和, 体生 or 体克.
    if (items.isEmpty())
        items.append({QString(), QCoreApplication::translate("reading", "用、互、变之中无生体、克体之卦。")});
    return items;
}

// How a trigram stands to 体, in the words of the timing: 生体, 比和, 克体, 体克, 体生.
QString relationWord(Relation r)
{
    // Unlike relationName this leaves out the stage, because daysText writes the stage and the
    // trigram just before it.
    switch (r) {
    case Relation::Same: return QCoreApplication::translate("reading", "比和");
    case Relation::GeneratesTi: return QCoreApplication::translate("reading", "生体");
    case Relation::TiGenerates: return QCoreApplication::translate("reading", "体生");
    case Relation::TiOvercomes: return QCoreApplication::translate("reading", "体克");
    case Relation::OvercomesTi: return QCoreApplication::translate("reading", "克体");
    }
    return QString();
}

QString branchesText(const QVector<int> &branches)
{
    // Branch numbers become names without a separator: 11 and 12 read 戌亥. An empty list gives an
    // empty text.
    QString out;
    for (const int b : branches)
        out += calendar::branchName(b);
    return out;
}

QString daysText(const TimingRow &row)
{
    // The five texts go in together and the trigram number follows as %6, since the multi-argument
    // arg takes no integers. 乾 gives 庚辛申酉 for its days and 1 for its number.
    return QCoreApplication::translate("reading", "%1%2（%3）　卦气 %4；时序 %5；卦数 %6")
        .arg(stageWord(row.stage), trigramWithSymbol(row.trigram), relationWord(row.relation),
             row.days.join(QString()), branchesText(row.branches))
        .arg(row.trigram);
}

// Half days as days: "5", or "4.5" for half an odd total.
QString halfDaysText(qint64 halfDays)
{
    // An odd number of half days loses its half in the integer division and gets it back as ".5":
    // 9 gives 4 and then "4.5", while 8 gives "4".
    return halfDays % 2 == 0 ? QString::number(halfDays / 2) : QStringLiteral("%1.5").arg(halfDays / 2);
}

QString castingKindText(CastingKind kind)
{
    // Unknown leaves the switch and takes the text below, as would a value that is not listed.
    switch (kind) {
    case CastingKind::Xiantian:
        return QCoreApplication::translate("reading", "先天之卦（先得数，以数起卦）：应期取卦气。");
    case CastingKind::Houtian:
        return QCoreApplication::translate("reading", "后天之卦（先得卦，以卦起数）：以卦数加时数，分行卧坐立之迟速；"
                                                      "亦取卦气。");
    case CastingKind::Unknown:
        break;
    }
    return QCoreApplication::translate("reading", "卦由给定，不知先天后天：只取卦气。");
}

QString postureDaysText(const Timing &t)
{
    // Used only for walking, standing and sitting. For the other postures totalTiming sets no half
    // days, so their texts must not print this number.
    const QString days = halfDaysText(t.halfDays);
    switch (t.posture) {
    case Posture::Unknown:
        return QCoreApplication::translate("reading", "未给问者之姿：行者减半，立者如数，坐者加倍；走者愈速，卧者愈迟，书无其数。");
    case Posture::Walking: return QCoreApplication::translate("reading", "问者行，成卦之数减半：%1").arg(days);
    case Posture::Standing: return QCoreApplication::translate("reading", "问者立，如成卦之数：%1").arg(days);
    case Posture::Sitting: return QCoreApplication::translate("reading", "问者坐，成卦之数加倍：%1").arg(days);
    case Posture::Running:
        return QCoreApplication::translate("reading", "问者走：走则愈速，速于行者之半；书无其数。");
    case Posture::Lying:
        return QCoreApplication::translate("reading", "问者卧：卧则愈迟，迟于坐者之倍；书无其数。");
    }
    return QString();
}

// Adds at least one line in every case: the rows with the label on the first of them, or the label
// with the text for none. A heading therefore never vanishes without an explanation.
void appendRows(QVector<Item> *items, const QString &label, const QVector<TimingRow> &rows, const QString &none)
{
    for (int i = 0; i < rows.size(); ++i)
        items->append({i == 0 ? label : QString(), daysText(rows.at(i))});
    if (rows.isEmpty())
        items->append({label, none});
}

QVector<Item> timingItems(const Reading &r)
{
    const Timing &t = r.timing;
    QVector<Item> items{{QCoreApplication::translate("reading", "起卦"), castingKindText(t.kind)}};
    // A casting has one of the two kinds of total or neither. Without a total both branches are
    // skipped, and the timing rests on the trigrams alone.
    if (t.totalKind == TotalKind::Posture) {
        items.append({QCoreApplication::translate("reading", "卦数"),
                      QCoreApplication::translate("reading", "成卦之数 %1").arg(t.count)});
        // Follows the line with the total itself, so the reader sees both the count and what the
        // posture made of it.
        items.append({QCoreApplication::translate("reading", "应数"), postureDaysText(t)});
        items.append({QString(), QCoreApplication::translate("reading", "其数或为日，或为月，或为年，视所占之事久暂而定。")});
    } else if (t.totalKind == TotalKind::WholeHexagram) {
        items.append({QCoreApplication::translate("reading", "卦数"),
                      QCoreApplication::translate("reading", "全卦之数 %1").arg(t.count)});
        items.append({QString(), QCoreApplication::translate("reading", "年月日时起卦，以全卦之数刻其期：远者为年，近者为月，"
                                                                       "又近者为日；不分行坐。")});
    }
    // The favourable and the adverse list are printed for every topic, and an empty one says so.
    appendRows(&items, QCoreApplication::translate("reading", "吉应"), t.favourable,
               QCoreApplication::translate("reading", "无生体、比和之卦"));
    appendRows(&items, QCoreApplication::translate("reading", "凶应"), t.adverse,
               QCoreApplication::translate("reading", "无克体之卦"));
    // The flag and not the length of the lists decides, so a question about wealth shows both
    // headings even when no trigram fits.
    if (t.wealthRule) {
        appendRows(&items, QCoreApplication::translate("reading", "见财"), t.gain,
                   QCoreApplication::translate("reading", "无体克、生体之卦"));
        appendRows(&items, QCoreApplication::translate("reading", "破财"), t.loss,
                   QCoreApplication::translate("reading", "无克体、体生之卦"));
    }
    items.append({QCoreApplication::translate("reading", "说明"),
                  QCoreApplication::translate("reading", "吉事应于生体、比和之卦的卦气，凶事应于克体之卦的卦气（年月日时）；"
                                                         "时序是其卦于八卦时序类中自己的地支；卦数亦可作日数。")});
    // Explains the two extra lists, under the same condition that showed them.
    if (t.wealthRule)
        items.append({QString(), QCoreApplication::translate("reading", "求财：体克用之卦及生体之卦，其卦气即见财之日；"
                                                                       "克体之卦及体生用之卦，其卦气即破财之日。")});
    return items;
}

QString partiesVerdict(const Reading &r)
{
    // This has to come before the comparison: with one phase for both, partiesOf gives the two
    // parties the same members and names no stronger side, and calling them evenly matched would
    // suggest two separate groups.
    if (r.ti.element == r.yong.element)
        return QCoreApplication::translate("reading", "体用同为%1，两党同是一党。").arg(elementName(r.ti.element));
    switch (r.parties.stronger) {
    case Side::Ti: return QCoreApplication::translate("reading", "体党多而体势盛。");
    case Side::Yong: return QCoreApplication::translate("reading", "用党多则体势衰。");
    case Side::Even: break;
    }
    return QCoreApplication::translate("reading", "两党相当。");
}

// The phase that generates e: 木 for 火, 土 for 金 …
Element generatorOf(Element e)
{
    // Each phase has exactly one that generates it, so the order of the trial does not matter: for
    // 火 only 木 passes. The return after the loop is not reached for the five phases.
    for (const Element g : {Element::Metal, Element::Wood, Element::Water, Element::Fire, Element::Earth}) {
        if (generates(g, e))
            return g;
    }
    return e;
}

QVector<Item> partyItems(const Reading &r)
{
    const Parties &p = r.parties;
    const Element ti = r.ti.element;
    // Words the same condition that partiesOf applies: for 体 火 the party is 火 itself and 木, which
    // generates it. The two have to change together.
    const QString tiWho = QCoreApplication::translate("reading", "同体之%1、生体之%2")
                              .arg(elementName(ti), elementName(generatorOf(ti)));
    // With one phase for 体 and 用 the parties are the same, and so is their description. Otherwise
    // the exception matters when 用 generates 体: its phase then counts for 体 and this party is
    // empty.
    const QString yongWho = r.yong.element == ti
                                ? tiWho
                                : QCoreApplication::translate("reading", "同用之%1，生体者除外").arg(elementName(r.yong.element));
    // The size stands beside the members, so an empty party reads 0 卦 and then 无.
    auto party = [](const QString &who, const QVector<RelationRow> &members) {
        return QCoreApplication::translate("reading", "%1（%2 卦）：%3").arg(who).arg(members.size()).arg(rowsText(members));
    };
    return {{QCoreApplication::translate("reading", "体党"), party(tiWho, p.ti)},
            {QCoreApplication::translate("reading", "用党"), party(yongWho, p.yong)},
            {QCoreApplication::translate("reading", "强弱"), partiesVerdict(r)}};
}

// One trigram's categories at a glance: "人物 中男、舟人；身体 耳、血 …".
QString glanceText(int trigram)
{
    // The label and the items both come in the current language's script, as neither lookup names
    // one. A category without items would still show its label.
    const TrigramImages &images = trigramImages(trigram);
    QStringList parts;
    for (const ImageCategory c : kGlance)
        parts << imageCategoryLabel(c) + QLatin1Char(' ') + images.items(c).join(kListSeparator);
    return parts.join(QStringLiteral("；"));
}

QVector<Item> imageItems(const Reading &r)
{
    // Used for the plain text only, since toHtml draws a table for this section. Both go through
    // kGlance, so they show the same categories in the same order.
    QVector<Item> items;
    for (const RoleTrigram &rt : r.trigrams)
        items.append({roleName(rt.role), trigramWithSymbol(rt.trigram) + kSpace + glanceText(rt.trigram)});
    return items;
}

QString imagesHtml(const Reading &r)
{
    // The empty first heading stands above the column with the role and the trigram. Headings and
    // cells are produced by the same loop over kGlance, so the columns stay in step when a
    // category is added.
    QString out = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th></th>");
    for (const ImageCategory c : kGlance)
        out += QStringLiteral("<th>%1</th>").arg(escaped(imageCategoryLabel(c)));
    out += QStringLiteral("</tr>");
    // One row per role and not per trigram, so a trigram that fills two roles has its images shown
    // twice.
    for (const RoleTrigram &rt : r.trigrams) {
        out += QStringLiteral("<tr><td style=\"white-space:nowrap\"><b>%1</b> %2</td>")
                   .arg(escaped(roleName(rt.role)), escaped(trigramWithSymbol(rt.trigram)));
        const TrigramImages &images = trigramImages(rt.trigram);
        for (const ImageCategory c : kGlance)
            out += QStringLiteral("<td>%1</td>").arg(escaped(images.items(c).join(kListSeparator)));
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

// What a section shows under its heading.
enum class Body {
    Items,     // labelled lines
    Figures,   // the rich text draws the five figures above the lines
    Relations, // the relations with 体: lines of cells, a table in the rich text
    Images,    // the 类象: lines, a table of the chief categories in the rich text
};

// The sections of a reading, in order, for the plain text and the rich text alike (the JSON document
// has its own shape). A caption, where there is one, follows the title.
struct Section
{
    const char *title;                          // translated in the context "reading"
    QString (*caption)();                       // nullptr: none
    QVector<Item> (*items)(const Reading &r);   // nullptr for Body::Relations
    Body body;
    bool (*shown)(const Reading &r);            // nullptr: always
};

QString timingCaption()
{
    return QCoreApplication::translate("reading", "古法应期，只列卦气与卦数，不断定哪一日。");
}

bool hasTopic(const Reading &r)
{
    // topicReading stores the topic in every case, so None here means that the user asked about
    // nothing in particular.
    return r.topic.topic != Topic::None;
}

// Both toText and toHtml walk this table, so a section added or moved here changes in the two
// outputs at once. A row needs an items function unless its body is Relations, because toText
// calls it without a check.
const Section kSections[] = {
    //  title                                    caption           items               body             shown
    {QT_TRANSLATE_NOOP("reading", "起卦"), nullptr, castingItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "历法"), nullptr, calendarItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "卦象"), nullptr, hexagramItems, Body::Figures, nullptr},
    {QT_TRANSLATE_NOOP("reading", "经文"), nullptr, textItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "体用"), nullptr, tiYongItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "生克"), relationsCaption, nullptr, Body::Relations, nullptr},
    {QT_TRANSLATE_NOOP("reading", "互卦"), nullptr, nuclearItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "所占"), relationsCaption, topicItems, Body::Items, hasTopic},
    {QT_TRANSLATE_NOOP("reading", "生体克体"), nullptr, trigramNoteItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "应期"), timingCaption, timingItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "体党用党"), nullptr, partyItems, Body::Items, nullptr},
    {QT_TRANSLATE_NOOP("reading", "类象"), nullptr, imageItems, Body::Images, nullptr},
};

// The five figures with their labels and names, as a table of images (figureImageName) in the rich text.
QString figuresHtml(const Reading &r)
{
    QString out = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"4\"><tr>");
    // The pictures go by index and the names below by hexagram::figures. Whoever supplies the
    // images must number them in that order, or a picture would stand above the wrong name.
    for (int i = 0; i < 5; ++i)
        out += QStringLiteral("<td align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></td>")
                   .arg(figureImageName(i)).arg(figureWidth).arg(figureHeight);
    out += QStringLiteral("</tr><tr>");
    for (const hexagram::Figure f : hexagram::figures)
        out += QStringLiteral("<td align=\"center\">%1<br><b>%2</b></td>")
                   .arg(escaped(figureLabel(f)), escaped(hexagram::name(hexagram::linesOf(r.casting.hexagrams, f))));
    return out + QStringLiteral("</tr></table>");
}

QString relationsHtml(const Reading &r)
{
    // The five headings name the cells of relationCells from left to right, so a change to one
    // needs the same change to the other.
    QString out = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
    for (const char *heading : {QT_TRANSLATE_NOOP("reading", "阶段"), QT_TRANSLATE_NOOP("reading", "卦"),
                                QT_TRANSLATE_NOOP("reading", "五行"), QT_TRANSLATE_NOOP("reading", "与体"),
                                QT_TRANSLATE_NOOP("reading", "古法")})
        out += QStringLiteral("<th>%1</th>").arg(escaped(QCoreApplication::translate("reading", heading)));
    out += QStringLiteral("</tr>");
    for (const RelationCells &cells : relationCells(r)) {
        out += QStringLiteral("<tr>");
        for (const QString &cell : cells)
            out += QStringLiteral("<td align=\"center\">%1</td>").arg(escaped(cell));
        out += QStringLiteral("</tr>");
    }
    return out + QStringLiteral("</table>");
}

} // namespace

QString toText(const Reading &r)
{
    // The title, a blank line, and the sections with a blank line between each two.
    QStringList sections;
    for (const Section &section : kSections) {
        // A section without a condition is always printed; the test for the pointer has to come
        // first.
        if (section.shown && !section.shown(r))
            continue;
        const QString title = QCoreApplication::translate("reading", section.title);
        const QString caption = section.caption ? section.caption() : QString();
        // Figures and images have no special form in plain text and are printed through their
        // labelled lines like the rest. Only the relations have no items function and are handled
        // below.
        if (section.body != Body::Relations) {
            sections << textSection(title, section.items(r), caption);
            continue;
        }
        // The same heading as textSection writes, followed by rows of cells. The rows have no
        // label, so the cells are simply set apart by full-width spaces.
        QString out = QStringLiteral("【%1】%2\n").arg(title, caption);
        for (const RelationCells &cells : relationCells(r))
            out += QStringList(cells.begin(), cells.end()).join(kSpace) + QLatin1Char('\n');
        sections << out;
    }
    // Each section already ends in a newline, so joining them with one more makes the blank line
    // between them. Nothing is added after the last.
    return readingTitle() + QStringLiteral("\n\n") + sections.join(QLatin1Char('\n'));
}

QString toHtml(const Reading &r)
{
    QString out = QStringLiteral("<html><body><h2>%1</h2>").arg(escaped(readingTitle()));
    for (const Section &section : kSections) {
        if (section.shown && !section.shown(r))
            continue;
        // Title and caption are escaped as well, since translated text may also contain characters
        // that mean something in HTML.
        out += QStringLiteral("<h3>%1</h3>").arg(escaped(QCoreApplication::translate("reading", section.title)));
        if (section.caption)
            out += QStringLiteral("<p><i>%1</i></p>").arg(escaped(section.caption()));
        // The body decides the form here, while the plain text needs only one exception. A new
        // kind of body needs a case, or its section would show a heading with nothing under it.
        switch (section.body) {
        case Body::Items: out += htmlItems(section.items(r)); break;
        // The pictures do not replace the lines: the lines below them add the trigrams of each
        // figure and the moving line.
        case Body::Figures: out += figuresHtml(r) + htmlItems(section.items(r)); break;
        case Body::Relations: out += relationsHtml(r); break;
        // The section's own items function is not called here; the table is built directly from
        // the reading.
        case Body::Images: out += imagesHtml(r); break;
        }
    }
    return out + QStringLiteral("</body></html>");
}

} // namespace reading
