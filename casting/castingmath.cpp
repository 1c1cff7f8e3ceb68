// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Casting arithmetic: raw numbers of every method and their reduction to a casting record.
#include "casting/castingmath.h"

#include "casting/strokes.h"

namespace casting {

const char kOneCharacterText[] = "上 汉字笔画   下 时   动 汉字笔画+时";
const char kCharactersText[] = "上 前半汉字笔画数   下 后半汉字笔画数   动 总 汉字笔画总数";
const char kFourPillarsText[] = "上 年月日   下 年月日时   动 年月日时";
const char kHourMinuteText[] = "上 时   下 分   动 时分";
const char kOneNumberText[] = "上 数   下 时   动 数时";
const char kNumbersText[] = "上 前半数   下 后半数   动 总 数";
const char kCountText[] = "上 物数   下 时   动 物数+时";
const char kSoundText[] = "上 声数   下 声数+时   动 声数+时";
const char kCountsText[] = "上 前数   下 后数   动 前数+后数+时";
const char kObjectText[] = "上 物卦   下 方卦   动 物卦数+方卦数+时";
const char kZhangChiText[] = "上 丈   下 尺   动 丈+尺";
const char kChiCunText[] = "上 尺   下 寸   动 尺+寸+时";
const char kOneWordText[] = "上 左边笔画   下 右边笔画   动 总笔画";
const char kTwoWordsText[] = "上 首字笔画   下 次字笔画   动 总笔画";
const char kThreeWordsText[] = "上 首字笔画   下 后二字笔画   动 总笔画";
const char kWordTonesText[] = "上 前半声数   下 后半声数   动 总声数";
const char kWordCountsText[] = "上 前半字数   下 后半字数   动 总字数";
const char kSentencesText[] = "上 前一句之数   下 后一句之数   动 两句之数";
const char kFirstSentenceText[] = "语多，但用初听一句：依其字数起卦";
const char kLinesText[] = "上 下 动 直接给出";

namespace {

// Remainder in [0, n): the truncating remainder for the non-negative sums that casting forms.
int remainder(qint64 value, int n)
{
    const qint64 r = value % n;
    return int(r < 0 ? r + n : r);
}

} // namespace

int characterStrokes(QChar ch, StrokeTable table)
{
    if (table == StrokeTable::Simplified)
        return strokeCount(QString(ch));
    const int n = hantStrokeCount(ch.unicode());
    return n > 0 ? n : StrokeGroupCount;
}

RawNumbers fromCharacters(const QString &text, int hourNumber, StrokeTable table)
{
    RawNumbers raw;
    const int n = text.size();
    if (n == 1) {
        raw.upper = characterStrokes(text.at(0), table);
        raw.lower = hourNumber;
        return raw;
    }
    const int half = n / 2;
    for (int i = 0; i < n; ++i)
        (i < half ? raw.upper : raw.lower) += characterStrokes(text.at(i), table);
    return raw;
}

RawNumbers fromNumbers(const QString &text, int hourNumber)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    RawNumbers raw;
    const int n = parts.size();
    if (n == 1) {
        raw.upper = parts.first().toInt(nullptr, 10);
        raw.lower = hourNumber;
        return raw;
    }
    const int half = n / 2;
    for (int i = 0; i < n; ++i)
        (i < half ? raw.upper : raw.lower) += parts.at(i).toInt(nullptr, 10); // 0 when it does not convert
    return raw;
}

RawNumbers fromFourPillars(int yearNumber, int lunarMonth, int lunarDay, int hourNumber)
{
    RawNumbers raw;
    raw.upper = qint64(yearNumber) + lunarMonth + lunarDay;
    raw.lower = raw.upper + hourNumber;
    raw.moving = raw.lower;
    return raw;
}

RawNumbers fromHourMinute(int hour, int minute)
{
    RawNumbers raw;
    raw.upper = hour;
    raw.lower = minute;
    return raw;
}

RawNumbers fromHourMinuteDigits(int hour, int minute)
{
    RawNumbers raw;
    raw.upper = hour / 10 + hour % 10;
    raw.lower = minute / 10 + minute % 10;
    return raw;
}

RawNumbers fromCount(qint64 n, int hourNumber)
{
    return {n, hourNumber, n + hourNumber};
}

RawNumbers fromSound(qint64 n, int hourNumber)
{
    return {n, n + hourNumber, n + hourNumber};
}

RawNumbers fromCounts(qint64 a, qint64 b, int hourNumber)
{
    return {a, b, a + b + hourNumber};
}

RawNumbers fromObject(int object, int direction, int hourNumber)
{
    return {object, direction, qint64(object) + direction + hourNumber};
}

RawNumbers fromZhangChi(qint64 zhang, qint64 chi)
{
    return {zhang, chi, zhang + chi};
}

RawNumbers fromChiCun(qint64 chi, qint64 cun, int hourNumber)
{
    return {chi, cun, chi + cun + hourNumber};
}

RawNumbers fromLunarDate(int yearBranch, int month, int day, qint64 added, int hourNumber)
{
    RawNumbers raw = fromFourPillars(yearBranch, month, day, hourNumber);
    raw.upper += added;
    raw.lower += added;
    raw.moving += added;
    return raw;
}

Reduction reduce(RawNumbers raw)
{
    if (raw.moving == 0)
        raw.moving = raw.upper + raw.lower;
    Reduction r;
    r.raw = raw;
    r.remUpper = remainder(raw.upper, 8);
    r.remLower = remainder(raw.lower, 8);
    r.remMoving = remainder(raw.moving, 6);
    r.upper = r.remUpper == 0 ? 8 : r.remUpper;
    r.lower = r.remLower == 0 ? 8 : r.remLower;
    r.moving = r.remMoving == 0 ? 6 : r.remMoving;
    return r;
}

} // namespace casting
