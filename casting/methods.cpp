// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of casting methods and what is derived from it.
#include "casting/methods.h"

#include <QCoreApplication>

namespace casting {

namespace {

QVector<MethodTraits> makeTable()
{
    using K = ValueKind;
    // A value of the method's own option: its index, kind, target and error.
    auto own = [](int index, K kind, int Input::*number, const char *error = nullptr) {
        return MethodValue{nullptr, index, kind, number, nullptr, error, false};
    };
    auto ownText = [](K kind, QString Input::*text, const char *error = nullptr) {
        return MethodValue{nullptr, 0, kind, nullptr, text, error, false};
    };
    const char *const kCountError = "a count must be a whole number: %1";
    const char *const kRecordError = "--record takes three whole numbers: UPPER LOWER MOVING";
    const char *const kLinesError = "--lines takes three values: UPPER LOWER MOVING, trigrams 1–8 or 乾 … 坤 and a line 1–6";

    //   method  key  name  traditional name
    //   book  hour  total  added  own hour  page
    //   option  arity  value name  help  arity error
    //   values
    return {
        {Method::Pillars, "pillars", QT_TRANSLATE_NOOP("reading", "时间起卦 · 四柱起卦"), "時間起卦 · 四柱起卦",
         false, false, false, true, false, nullptr,
         "date", 1, "moment", "Cast from this date and time.", nullptr,
         {{nullptr, 0, K::Moment, nullptr, nullptr, nullptr, false}}},
        {Method::HourMinute, "hm1", QT_TRANSLATE_NOOP("reading", "时间起卦 · 时分1"), "時間起卦 · 時分1",
         false, false, false, false, false, nullptr,
         "date", 1, nullptr, nullptr, nullptr,
         {{nullptr, 0, K::Moment, nullptr, nullptr, nullptr, false}}},
        {Method::HourMinuteDigits, "hm2", QT_TRANSLATE_NOOP("reading", "时间起卦 · 时分2"), "時間起卦 · 時分2",
         false, false, false, false, false, nullptr,
         "date", 1, nullptr, nullptr, nullptr,
         {{nullptr, 0, K::Moment, nullptr, nullptr, nullptr, false}}},
        {Method::Numbers, "numbers", QT_TRANSLATE_NOOP("reading", "数字起卦"), "數字起卦",
         false, false, false, false, false, nullptr,
         "numbers", 1, "text", "Cast from numbers separated by \".\".", nullptr,
         {ownText(K::Numbers, &Input::numbers,
                  "numbers are groups of digits separated by single dots, each group beginning with 1–9 (such as "
                  "3.5 or 12.30.7): %1")}},
        {Method::Characters, "characters", QT_TRANSLATE_NOOP("reading", "汉字起卦"), "漢字起卦",
         false, false, false, false, false, nullptr,
         "characters", 1, "text", "Cast from Chinese characters by their strokes.", nullptr,
         {ownText(K::Text, &Input::characters)}},
        {Method::Random, "random", QT_TRANSLATE_NOOP("reading", "随机起卦"), "隨機起卦",
         false, false, false, false, false, nullptr,
         "random", 0, nullptr, "Cast at random.", nullptr, {}},
        {Method::Record, "record", QT_TRANSLATE_NOOP("reading", "记录"), "記錄",
         false, false, false, false, false, nullptr,
         "record", 3, nullptr,
         "Read a stored casting: upper and lower trigram 1–8, moving line 1–6, given as the three arguments that "
         "follow.",
         kRecordError,
         {own(0, K::Whole, &Input::recordUpper), own(1, K::Whole, &Input::recordLower),
          own(2, K::Whole, &Input::recordMoving)}},
        {Method::Count, "count", QT_TRANSLATE_NOOP("reading", "物数占"), "物數占",
         true, true, true, false, false, "page_count",
         "count", 1, "N", "物数占: a count of things seen.", nullptr,
         {own(0, K::Whole, &Input::count, kCountError)}},
        {Method::Sound, "sound", QT_TRANSLATE_NOOP("reading", "声音占"), "聲音占",
         true, true, true, false, false, "page_sound",
         "sound", 1, "N", "声音占: a count of sounds.", nullptr,
         {own(0, K::Whole, &Input::count, kCountError)}},
        {Method::Counts, "counts", QT_TRANSLATE_NOOP("reading", "两数占（先后两组之数）"), "兩數占（先後兩組之數）",
         true, true, true, false, false, "page_counts",
         "counts", 2, nullptr,
         "Two counts, such as knocks: the first group A, then the second B (the two arguments that follow).",
         "--counts takes two whole numbers: the first group and the second",
         {own(0, K::Whole, &Input::count), own(1, K::Whole, &Input::secondCount)}},
        {Method::Object, "object", QT_TRANSLATE_NOOP("reading", "端法 · 物与方位"), "端法 · 物與方位",
         true, true, true, false, false, "page_object",
         "object", 1, "trigram", "端法: the trigram of what was seen (乾 … 坤 or 1–8); needs --direction.", nullptr,
         {own(0, K::Trigram, &Input::object, "--object takes a trigram, 乾 兑 离 震 巽 坎 艮 坤 or 1–8: %1"),
          {"direction", 0, K::Direction, &Input::direction, nullptr,
           "unknown direction: %1 (北 东北 东 东南 南 西南 西 西北, or a trigram)", false}}},
        {Method::ZhangChi, "zhang-chi", QT_TRANSLATE_NOOP("reading", "丈尺占"), "丈尺占",
         true, false, true, false, false, "page_zhangChi",
         "zhang-chi", 2, nullptr, "丈尺占: 丈 and 尺 (0–9), the two arguments that follow.",
         "--zhang-chi takes two whole numbers: 丈 and 尺",
         {own(0, K::Whole, &Input::larger), own(1, K::Whole, &Input::smaller)}},
        {Method::ChiCun, "chi-cun", QT_TRANSLATE_NOOP("reading", "尺寸占"), "尺寸占",
         true, true, true, false, false, "page_chiCun",
         "chi-cun", 2, nullptr, "尺寸占: 尺 and 寸 (0–9), the two arguments that follow.",
         "--chi-cun takes two whole numbers: 尺 and 寸",
         {own(0, K::Whole, &Input::larger), own(1, K::Whole, &Input::smaller)}},
        {Method::Lunar, "lunar", QT_TRANSLATE_NOOP("reading", "年月日时 · 给定农历"), "年月日時 · 給定農曆",
         true, true, false, true, true, "page_lunar",
         "lunar", 4, nullptr,
         "年月日时 of a given lunar date: YEAR_BRANCH MONTH DAY HOUR_BRANCH, such as 辰 12 17 申.",
         "--lunar takes four values: YEAR_BRANCH MONTH DAY HOUR_BRANCH, such as 辰 12 17 申",
         {own(0, K::Branch, &Input::lunarYearBranch, "the year branch must be 子 to 亥 or 1 to 12: %1"),
          own(3, K::Branch, &Input::hourBranch, "the hour branch must be 子 to 亥 or 1 to 12: %1"),
          own(1, K::Whole, &Input::lunarMonth, "the lunar month must be a whole number: %1"),
          own(2, K::Whole, &Input::lunarDay, "the lunar day must be a whole number: %1")}},
        {Method::Words, "words", QT_TRANSLATE_NOOP("reading", "字占 · 依书"), "字占 · 依書",
         true, false, false, false, false, "page_words",
         "words", 1, "text", "字占 by the book.", nullptr,
         {ownText(K::Text, &Input::words),
          {"strokes", 0, K::Strokes, nullptr, nullptr,
           "--strokes takes whole numbers of 1 or more (or -), separated by commas: %1", true},
          {"tones", 0, K::Tones, nullptr, nullptr,
           "--tones takes 平 上 去 入 or 1 to 4 (or -), separated by commas: %1", true},
          {"split", 0, K::Split, nullptr, nullptr, "--split takes two whole numbers of 1 or more: LEFT,RIGHT",
           true}}},
        {Method::Lines, "lines", QT_TRANSLATE_NOOP("reading", "直接起卦"), "直接起卦",
         true, false, false, false, false, "page_lines",
         "lines", 3, nullptr, "Direct entry: UPPER LOWER MOVING, trigrams 1–8 (or 乾 … 坤) and a line 1–6.",
         kLinesError,
         {own(0, K::TrigramOrWhole, &Input::recordUpper), own(1, K::TrigramOrWhole, &Input::recordLower),
          own(2, K::Whole, &Input::recordMoving)}},
    };
}

} // namespace

const QVector<MethodTraits> &methodTable()
{
    static const QVector<MethodTraits> table = makeTable();
    return table;
}

const MethodTraits &traits(Method method)
{
    // Indexed by the enum once, so that no answer depends on the enum's order.
    static const QVector<const MethodTraits *> byMethod = [] {
        QVector<const MethodTraits *> rows(methodTable().size(), nullptr);
        for (const MethodTraits &row : methodTable()) {
            Q_ASSERT(int(row.method) >= 0 && int(row.method) < rows.size() && !rows[int(row.method)]);
            rows[int(row.method)] = &row;
        }
        return rows;
    }();
    return *byMethod.at(int(method));
}

const MethodTraits *methodByKey(const QString &key)
{
    for (const MethodTraits &row : methodTable()) {
        if (key == QLatin1String(row.key))
            return &row;
    }
    return nullptr;
}

QString methodKey(Method method)
{
    return QString::fromUtf8(traits(method).key);
}

QString methodName(Method method)
{
    return QCoreApplication::translate("reading", traits(method).name);
}

bool isBookMethod(Method method)
{
    return traits(method).book;
}

bool takesHour(Method method)
{
    return traits(method).takesHour;
}

bool hasCastingTotal(Method method)
{
    return traits(method).hasTotal;
}

const QVector<CompanionOption> &companionOptions()
{
    static const QVector<CompanionOption> options = {
        {"way", "way", "With --date: pillars (四柱起卦, the default), hm1 (时分1) or hm2 (时分2).", "pillars", "date",
         "date", false},
        {"direction", "direction", "With --object: 北 东北 东 东南 南 西南 西 西北, or its trigram.", nullptr, "object",
         "object", true},
        {"add", "K", "With --lunar or --date: the added number K of 起卦加数 (a surname's strokes).", nullptr, "lunar",
         nullptr, false},
        {"strokes", "a,b,…", "With --words: each character's strokes, such as 7,8 (\"-\" to look one up).", nullptr,
         "words", "words", false},
        {"split", "L,R", "With --words of one character: the strokes of its left and right parts.", nullptr, "words",
         "words", false},
        {"tones", "t1,t2,…",
         "With --words of four to ten characters: each character's tone, 平 上 去 入 or 1–4 (\"-\" to look one up).",
         nullptr, "words", "words", false},
    };
    return options;
}

} // namespace casting
