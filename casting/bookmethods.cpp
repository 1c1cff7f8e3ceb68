// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The book's ways of casting from what happens: names as typed, the hour, each method's checks and
// numbers, and the words by the book.
#include "casting/bookmethods.h"

#include "casting/castingsteps.h"
#include "casting/radicals.h"
#include "casting/strokes.h"
#include "calendar/calendarlibrary.h"
#include "calendar/names.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace casting {

namespace {

using steps::refuse;
using steps::traceLine;

// The eight directions by trigram number (乾 1 西北 … 坤 8 西南), simplified (translated in the context
// "casting" to name them) and traditional, as the user may write them.
const char *const kDirections[8][2] = {
    {QT_TRANSLATE_NOOP("casting", "西北"), "西北"}, {QT_TRANSLATE_NOOP("casting", "西"), "西"},
    {QT_TRANSLATE_NOOP("casting", "南"), "南"},     {QT_TRANSLATE_NOOP("casting", "东"), "東"},
    {QT_TRANSLATE_NOOP("casting", "东南"), "東南"}, {QT_TRANSLATE_NOOP("casting", "北"), "北"},
    {QT_TRANSLATE_NOOP("casting", "东北"), "東北"}, {QT_TRANSLATE_NOOP("casting", "西南"), "西南"},
};

// A whole number "1"–"max" written in ASCII digits without a sign or leading zero; 0 otherwise.
int smallNumber(const QString &text, int max)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    if (!ok || n < 1 || n > max || text != QString::number(n))
        return 0;
    return n;
}

QString number(qint64 n)
{
    return QString::number(n);
}

// The strokes of one character: the simplified stroke table (the simplified characters of GB 2312, all
// in the Basic Multilingual Plane), else the traditional counts, so that 觀 or 與 is counted in either
// language; 0 when neither has one.
int tableStrokes(char32_t code)
{
    if (code <= 0xFFFF) {
        const int n = strokeCount(QString(QChar(char16_t(code))));
        if (n > 0 && n < StrokeGroupCount)
            return n;
    }
    return hantStrokeCount(code);
}

const char *wordsText(WordsRule rule)
{
    switch (rule) {
    case WordsRule::OneCharacter: return kOneWordText;
    case WordsRule::TwoCharacters: return kTwoWordsText;
    case WordsRule::ThreeCharacters: return kThreeWordsText;
    case WordsRule::Tones: return kWordTonesText;
    case WordsRule::CharacterCounts: return kWordCountsText;
    case WordsRule::Sentences: return kSentencesText;
    case WordsRule::FirstSentence: return kFirstSentenceText;
    }
    return "";
}

} // namespace

int trigramFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (int trigram = 1; trigram <= 8; ++trigram) {
        for (const bool traditional : {false, true}) {
            if (t == QString::fromUtf8(hexagram::trigramNameIn(trigram, traditional)))
                return trigram;
        }
    }
    return smallNumber(t, 8);
}

const int kCompassTrigrams[8] = {6, 7, 4, 5, 3, 8, 2, 1};

int directionFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (int trigram = 1; trigram <= 8; ++trigram) {
        for (const char *name : kDirections[trigram - 1]) {
            if (t == QString::fromUtf8(name))
                return trigram;
        }
    }
    return trigramFromText(t);
}

QString directionName(int trigram)
{
    return trigram >= 1 && trigram <= 8 ? QCoreApplication::translate("casting", kDirections[trigram - 1][0]) : QString();
}

int branchFromText(const QString &text)
{
    const QString t = text.trimmed();
    for (int branch = 1; branch <= 12; ++branch) {
        if (t == calendar::branchName(branch))
            return branch;
    }
    return smallNumber(t, 12);
}

int toneFromText(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("0") || t == QLatin1String("-"))
        return 0;
    for (int tone = 1; tone <= 4; ++tone) {
        if (t == QString::fromUtf8(toneName(Tone(tone))))
            return tone;
    }
    const int n = smallNumber(t, 4);
    return n == 0 ? -1 : n;
}

int clockBranch(int hour)
{
    return (hour + 1) / 2 % 12 + 1;
}

bool countWords(const Input &in, WordsCount *count, RawNumbers *raw, Refusal *why, int *position)
{
    WordsCount w;
    // A refusal keeps what was counted so far, so that a view can name the characters.
    auto refused = [&](Refusal r, int p = -1) {
        *count = w;
        *why = r;
        *position = p;
        return false;
    };
    for (const uint code : in.words.toUcs4()) {
        if (QChar::isSpace(code))
            continue;
        WordCharacter ch;
        ch.code = code;
        w.characters.append(ch);
    }
    const int n = w.characters.size();
    if (n == 0)
        return refused(Refusal::NoWords);
    if (n == 1)
        w.rule = WordsRule::OneCharacter;
    else if (n == 2)
        w.rule = WordsRule::TwoCharacters;
    else if (n == 3)
        w.rule = WordsRule::ThreeCharacters;
    else if (n <= 10)
        w.rule = WordsRule::Tones;
    else
        w.rule = WordsRule::CharacterCounts;
    const bool byStrokes = n <= 3;
    const bool byTones = w.rule == WordsRule::Tones;
    const bool splitGiven = in.splitLeft != 0 || in.splitRight != 0;
    if (!in.strokes.isEmpty() && in.strokes.size() != n)
        return refused(Refusal::StrokesCount);
    if (!in.strokes.isEmpty() && !byStrokes)
        return refused(Refusal::StrokesNotUsed);
    if (!in.tones.isEmpty() && in.tones.size() != n)
        return refused(Refusal::TonesCount);
    if (!in.tones.isEmpty() && !byTones)
        return refused(Refusal::TonesNotUsed);
    if (splitGiven && n != 1)
        return refused(Refusal::SplitNotUsed);
    for (int i = 0; i < in.strokes.size(); ++i) {
        if (in.strokes.at(i) < 0)
            return refused(Refusal::BadStrokes, i);
    }
    for (int i = 0; i < in.tones.size(); ++i) {
        if (in.tones.at(i) < 0 || in.tones.at(i) > 4)
            return refused(Refusal::BadTone, i);
    }

    w.upperCount = n / 2; // the fewer characters on top: the lighter 天 above the heavier 地
    if (n == 1) {
        WordCharacter &ch = w.characters[0];
        const int given = in.strokes.value(0);
        if (splitGiven) {
            const qint64 total = qint64(in.splitLeft) + in.splitRight; // two ints: no overflow in 64 bits
            if (in.splitLeft < 1 || in.splitRight < 1 || (given > 0 && given != total))
                return refused(Refusal::BadSplit, 0);
            w.splitLeft = in.splitLeft;
            w.splitRight = in.splitRight;
            w.splitOrigin = Origin::Given;
            ch.strokes = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
            ch.strokesOrigin = Origin::Given;
        } else {
            ch.strokes = given > 0 ? given : tableStrokes(ch.code);
            ch.strokesOrigin = given > 0 ? Origin::Given : Origin::LookedUp;
            if (ch.strokes == 0)
                return refused(Refusal::UnknownStrokes, 0);
            const int left = radicalLeftStrokes(ch.code);
            if (left == 0 || left >= ch.strokes)
                return refused(Refusal::UnknownSplit, 0);
            w.splitLeft = left;
            w.splitRight = ch.strokes - left;
            w.splitOrigin = Origin::LookedUp;
        }
        *raw = {w.splitLeft, w.splitRight, qint64(w.splitLeft) + w.splitRight}; // exact, in 64 bits
    } else if (byStrokes) {
        qint64 sums[2] = {0, 0};
        for (int i = 0; i < n; ++i) {
            WordCharacter &ch = w.characters[i];
            const int given = in.strokes.value(i);
            ch.strokes = given > 0 ? given : tableStrokes(ch.code);
            ch.strokesOrigin = given > 0 ? Origin::Given : Origin::LookedUp;
            if (ch.strokes == 0)
                return refused(Refusal::UnknownStrokes, i);
            sums[i < w.upperCount ? 0 : 1] += ch.strokes;
        }
        *raw = {sums[0], sums[1], sums[0] + sums[1]};
    } else if (byTones) {
        qint64 sums[2] = {0, 0};
        for (int i = 0; i < n; ++i) {
            WordCharacter &ch = w.characters[i];
            const int given = in.tones.value(i);
            ch.tone = given > 0 ? Tone(given) : toneOf(ch.code);
            ch.toneOrigin = given > 0 ? Origin::Given : Origin::LookedUp;
            if (ch.tone == Tone::Unknown)
                return refused(Refusal::UnknownTone, i);
            sums[i < w.upperCount ? 0 : 1] += int(ch.tone);
        }
        *raw = {sums[0], sums[1], sums[0] + sums[1]};
    } else {
        *raw = {w.upperCount, n - w.upperCount, n};
    }
    *count = w;
    return true;
}

QStringList sentencesOf(const QString &text)
{
    static const QString kMarks = QStringLiteral("，。！？；：、,.!?;:…");
    QStringList sentences;
    QString current;
    for (const QChar ch : text) {
        if (kMarks.contains(ch)) {
            if (!current.isEmpty())
                sentences << current;
            current.clear();
        } else if (!ch.isSpace()) {
            current += ch;
        }
    }
    if (!current.isEmpty())
        sentences << current;
    return sentences;
}

bool countSentences(const Input &in, const QStringList &sentences, WordsCount *count, RawNumbers *raw,
                    Refusal *why, int *position)
{
    WordsCount w;
    w.rule = sentences.size() == 2 ? WordsRule::Sentences : WordsRule::FirstSentence;
    auto refused = [&](Refusal r, int p = -1) {
        *count = w;
        *why = r;
        *position = p;
        return false;
    };
    int total = 0;
    for (const QString &s : sentences) {
        Sentence sentence;
        sentence.first = total;
        for (const uint code : s.toUcs4()) {
            WordCharacter ch;
            ch.code = code;
            w.characters.append(ch);
        }
        sentence.length = w.characters.size() - total;
        total = w.characters.size();
        const int n = sentence.length;
        sentence.rule = n == 1   ? WordsRule::OneCharacter
                        : n == 2 ? WordsRule::TwoCharacters
                        : n == 3 ? WordsRule::ThreeCharacters
                        : n <= 10 ? WordsRule::Tones
                                  : WordsRule::CharacterCounts;
        w.sentences.append(sentence);
    }
    if (!in.strokes.isEmpty() && in.strokes.size() != total)
        return refused(Refusal::StrokesCount);
    if (!in.tones.isEmpty() && in.tones.size() != total)
        return refused(Refusal::TonesCount);
    const bool splitGiven = in.splitLeft != 0 || in.splitRight != 0;
    // Only the first sentence of more than two may be one character split by the book's rule.
    if (splitGiven && (w.rule == WordsRule::Sentences || w.sentences.first().length != 1))
        return refused(Refusal::SplitNotUsed);

    const int used = w.rule == WordsRule::Sentences ? 2 : 1;
    for (int i = 0; i < used; ++i) {
        Sentence &sentence = w.sentences[i];
        const bool byStrokes = sentence.length <= 3;
        const bool byTones = sentence.rule == WordsRule::Tones;
        Input part = in;
        part.words = sentences.at(i);
        part.strokes = byStrokes && !in.strokes.isEmpty() ? in.strokes.mid(sentence.first, sentence.length)
                                                          : QVector<int>();
        part.tones = byTones && !in.tones.isEmpty() ? in.tones.mid(sentence.first, sentence.length) : QVector<int>();
        if (w.rule == WordsRule::Sentences && sentence.length == 1) {
            // A one-character sentence gives its whole strokes: its parts are not asked for.
            WordCharacter &ch = w.characters[sentence.first];
            const int given = part.strokes.value(0);
            ch.strokes = given > 0 ? given : tableStrokes(ch.code);
            ch.strokesOrigin = given > 0 ? Origin::Given : Origin::LookedUp;
            if (given < 0)
                return refused(Refusal::BadStrokes, sentence.first);
            if (ch.strokes == 0)
                return refused(Refusal::UnknownStrokes, sentence.first);
            sentence.number = ch.strokes;
            continue;
        }
        if (w.rule == WordsRule::Sentences) {
            part.splitLeft = 0;
            part.splitRight = 0;
        }
        WordsCount counted;
        RawNumbers numbers{};
        Refusal partWhy = Refusal::None;
        int partPosition = -1;
        const bool ok = countWords(part, &counted, &numbers, &partWhy, &partPosition);
        for (int k = 0; k < counted.characters.size() && k < sentence.length; ++k)
            w.characters[sentence.first + k] = counted.characters.at(k);
        if (!ok)
            return refused(partWhy, partPosition < 0 ? -1 : sentence.first + partPosition);
        sentence.number = numbers.moving;
        if (w.rule == WordsRule::FirstSentence) {
            w.upperCount = counted.upperCount;
            w.splitLeft = counted.splitLeft;
            w.splitRight = counted.splitRight;
            w.splitOrigin = counted.splitOrigin;
            *raw = numbers;
        }
    }
    if (w.rule == WordsRule::Sentences) {
        const qint64 upper = w.sentences.at(0).number;
        const qint64 lower = w.sentences.at(1).number;
        *raw = {upper, lower, upper + lower};
    }
    *count = w;
    return true;
}

Casting castByTheBook(const Input &input, CalendarLibrary &library, const LunarTime &carried)
{
    Casting c;
    c.input = input;
    c.calendar = carried;
    c.hourOrigin = HourOrigin::None;
    const Method method = input.method;
    if (input.hourBranch < 0 || input.hourBranch > 12 || (method == Method::Lunar && input.hourBranch == 0))
        return refuse(c, Refusal::BadHour);
    if (input.hourBranch == 0) {
        // A moment: the calendar for the reading, and the hour of the methods that take one.
        c.moment = momentOf(input);
        c.hasMoment = true;
        c.fresh = lunarStep(input, library, c.calendar, &c.lunarTrace);
        solarTermsAround(library, c.moment, &c.term, &c.nextTerm);
    }
    if (takesHour(method)) {
        if (input.hourBranch != 0) {
            c.hourNumber = input.hourBranch;
            c.hourOrigin = HourOrigin::Given;
        } else if (c.fresh.pillars) {
            c.hourNumber = calendar::branchNumber(c.calendar.hourNum);
            c.hourOrigin = HourOrigin::Pillar;
        } else if (isValidMoment(c.moment)) {
            c.hourNumber = clockBranch(c.moment.hour);
            c.hourOrigin = HourOrigin::Clock;
        } else {
            return refuse(c, Refusal::BadMoment);
        }
        c.trace << traceLine({QStringLiteral("时支序号:"), number(c.hourNumber)});
    }
    auto traceMethod = [&c](const char *text, const QStringList &data) {
        c.trace << traceLine(QStringList{QStringLiteral("相关数据:")} + data)
                << traceLine({QStringLiteral("起卦方式:"), QString::fromUtf8(text)});
    };

    const int h = c.hourNumber;
    RawNumbers raw;
    switch (method) {
    case Method::Count:
    case Method::Sound:
        if (input.count < 1)
            return refuse(c, Refusal::BadCount, 0);
        traceMethod(method == Method::Count ? kCountText : kSoundText, {number(input.count), number(h)});
        raw = method == Method::Count ? fromCount(input.count, h) : fromSound(input.count, h);
        break;
    case Method::Counts:
        if (input.count < 1 || input.secondCount < 1)
            return refuse(c, Refusal::BadCount, input.count < 1 ? 0 : 1);
        traceMethod(kCountsText, {number(input.count), number(input.secondCount), number(h)});
        raw = fromCounts(input.count, input.secondCount, h);
        break;
    case Method::Object:
        if (!hexagram::isTrigramNumber(input.object) || !hexagram::isTrigramNumber(input.direction))
            return refuse(c, Refusal::BadTrigram, hexagram::isTrigramNumber(input.object) ? 1 : 0);
        traceMethod(kObjectText, {number(input.object), number(input.direction), number(h)});
        raw = fromObject(input.object, input.direction, h);
        break;
    case Method::ZhangChi:
    case Method::ChiCun:
        // A length in 丈 and 尺 (尺 and 寸): at least one of the larger unit, 0–9 of the smaller.
        if (input.larger < 1 || input.smaller < 0 || input.smaller > 9)
            return refuse(c, Refusal::BadLength, input.larger < 1 ? 0 : 1);
        if (method == Method::ZhangChi) {
            traceMethod(kZhangChiText, {number(input.larger), number(input.smaller)});
            raw = fromZhangChi(input.larger, input.smaller);
        } else {
            traceMethod(kChiCunText, {number(input.larger), number(input.smaller), number(h)});
            raw = fromChiCun(input.larger, input.smaller, h);
        }
        break;
    case Method::Lunar:
        if (input.lunarYearBranch < 1 || input.lunarYearBranch > 12)
            return refuse(c, Refusal::BadLunarDate, 0);
        if (input.lunarMonth < 1 || input.lunarMonth > 12)
            return refuse(c, Refusal::BadLunarDate, 1);
        if (input.lunarDay < 1 || input.lunarDay > 30)
            return refuse(c, Refusal::BadLunarDate, 2);
        if (input.added < 0)
            return refuse(c, Refusal::BadAdded);
        c.yearNumber = input.lunarYearBranch;
        traceMethod(kFourPillarsText, {number(input.lunarYearBranch), number(input.lunarMonth),
                                       number(input.lunarDay), number(h)});
        if (input.added != 0)
            c.trace << traceLine({QStringLiteral("起卦加数:"), number(input.added)});
        raw = fromLunarDate(input.lunarYearBranch, input.lunarMonth, input.lunarDay, input.added, h);
        break;
    case Method::Words:
    case Method::Sentences: {
        Refusal why = Refusal::None;
        int position = -1;
        // Words divided into sentences are 为人占 (如说两句 …); one sentence, its marks left out, is 字占.
        const QStringList sentences = sentencesOf(input.words);
        if (sentences.size() >= 2) {
            c.input.method = Method::Sentences;
            if (!countSentences(input, sentences, &c.words, &raw, &why, &position))
                return refuse(c, why, position);
            QStringList data;
            for (const Sentence &s : qAsConst(c.words.sentences)) {
                if (s.number > 0)
                    data << number(s.number);
            }
            traceMethod(wordsText(c.words.rule), data);
            break;
        }
        c.input.method = Method::Words;
        Input one = input;
        one.words = sentences.value(0);
        if (!countWords(one, &c.words, &raw, &why, &position))
            return refuse(c, why, position);
        QStringList data;
        for (const WordCharacter &ch : qAsConst(c.words.characters))
            data << number(c.words.rule == WordsRule::Tones ? int(ch.tone) : ch.strokes);
        if (c.words.rule == WordsRule::OneCharacter)
            data = QStringList{number(c.words.splitLeft), number(c.words.splitRight)};
        else if (c.words.rule == WordsRule::CharacterCounts)
            data = QStringList{number(c.words.characters.size())};
        traceMethod(wordsText(c.words.rule), data);
        break;
    }
    case Method::Lines:
        if (!hexagram::isValidRecord(input.recordUpper, input.recordLower, input.recordMoving))
            return refuse(c, Refusal::BadLines);
        traceMethod(kLinesText, {number(input.recordUpper), number(input.recordLower), number(input.recordMoving)});
        raw = {input.recordUpper, input.recordLower, input.recordMoving};
        break;
    default:
        return refuse(c, Refusal::BadRecord); // not a book method: cast() never sends one here
    }
    return steps::finish(c, raw);
}

} // namespace casting
