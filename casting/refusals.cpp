// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of refusals and their words in each view.
#include "casting/refusals.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include <array>

namespace casting {

namespace {

// The arguments of a refusal's text, %1 %2 … in order.
using Arguments = QStringList (*)(const Casting &);

QString n(qint64 value)
{
    return QString::number(value);
}

// The character a refusal names: the engine keeps the characters it counted (white space left out).
QString character(const Casting &c)
{
    const auto &characters = c.words.characters;
    const int p = c.refusalPosition;
    return p >= 0 && p < characters.size() ? QString::fromUcs4(&characters.at(p).code, 1) : QString();
}

QStringList none(const Casting &)
{
    return {};
}

// One refusal. A text that differs by the refusal's position (0 the first number, 1 the second …) has
// one entry per position; otherwise the first entry serves every position.
struct RefusalRow
{
    Refusal refusal;
    std::array<const char *, 3> command; // the command line's words
    Arguments commandArguments;
    std::array<const char *, 2> window;  // the casting window's (context "CastingWindow"); nullptr: none
    Arguments windowArguments;
    const char *warningTitle; // the main window's warning box (context "Widget"); nullptr: none
    const char *warningText;
};

const QVector<RefusalRow> &refusalTable()
{
    static const QVector<RefusalRow> table = {
        {Refusal::NoCharacters, {"no characters to cast from"}, none, {}, none,
         QT_TRANSLATE_NOOP("Widget", "没有输入汉字"), QT_TRANSLATE_NOOP("Widget", "确定输入了汉字？请输入!")},
        {Refusal::NoCalendarData,
         {"no calendar data for this moment: the calendar library Velmor is not loaded, or the moment lies outside "
          "its range (1901-02-19 to 2048-12-31)"},
         none, {}, none, QT_TRANSLATE_NOOP("Widget", "加载失败!"),
         QT_TRANSLATE_NOOP("Widget", "未获取到本机时间信息!请在当前目录下检查Velmor.dll文件是否存在!")},
        {Refusal::BadDate, {"四柱起卦 takes a Gregorian date of 1902 to 2047 that exists: %1-%2-%3"},
         [](const Casting &c) { return QStringList{c.input.year, c.input.month, c.input.day}; }, {}, none,
         QT_TRANSLATE_NOOP("Widget", "警告:"), QT_TRANSLATE_NOOP("Widget", "公历时间输入有误,请重新输入!")},
        {Refusal::NoNumbers, {"no numbers to cast from"}, none, {}, none,
         QT_TRANSLATE_NOOP("Widget", "没有输入数字"), QT_TRANSLATE_NOOP("Widget", "确定输入了数字？请输入!")},
        {Refusal::BadRecord, {"a record needs upper and lower trigrams 1–8 and a moving line 1–6, not %1 %2 %3"},
         [](const Casting &c) {
             return QStringList{n(c.input.recordUpper), n(c.input.recordLower), n(c.input.recordMoving)};
         },
         {}, none, QT_TRANSLATE_NOOP("Widget", "记录有误!"),
         QT_TRANSLATE_NOOP("Widget", "所选记录的卦数据无效(本卦上:%1 本卦下:%2 动爻:%3),无法显示!")},
        {Refusal::BadMoment, {"the moment is not a real date and time: %1-%2-%3"},
         [](const Casting &c) { return QStringList{c.input.year, c.input.month, c.input.day}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "时刻不是真实的日期与时间。")}, none, nullptr, nullptr},
        {Refusal::BadHour, {"the hour branch must be 子 to 亥 or 1 to 12: %1"},
         [](const Casting &c) { return QStringList{n(c.input.hourBranch)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "时辰应为子至亥。")}, none, nullptr, nullptr},
        {Refusal::BadCount, {"a count must be 1 or more: %1"},
         [](const Casting &c) {
             return QStringList{n(c.refusalPosition == 1 ? c.input.secondCount : c.input.count)};
         },
         {QT_TRANSLATE_NOOP("CastingWindow", "数应为 1 或以上。")}, none, nullptr, nullptr},
        {Refusal::BadLength,
         {"the larger unit must be 1 or more: %1", "the smaller unit must be 0 to 9 (ten of it make the larger one): %1"},
         [](const Casting &c) {
             return QStringList{n(c.refusalPosition == 0 ? c.input.larger : c.input.smaller)};
         },
         {QT_TRANSLATE_NOOP("CastingWindow", "大的单位应为 1 或以上。"),
          QT_TRANSLATE_NOOP("CastingWindow", "小的单位应为 0 至 9（十个即进一）。")},
         none, nullptr, nullptr},
        {Refusal::BadTrigram, {"the %1 must be a trigram 1–8: %2"},
         [](const Casting &c) {
             const bool object = c.refusalPosition == 0;
             return QStringList{object ? QStringLiteral("object") : QStringLiteral("direction"),
                                n(object ? c.input.object : c.input.direction)};
         },
         {QT_TRANSLATE_NOOP("CastingWindow", "请选物卦与方位。")}, none, nullptr, nullptr},
        {Refusal::BadLunarDate,
         {"the year branch must be 子 to 亥 or 1 to 12: %1", "the lunar month must be 1 to 12: %1",
          "the lunar day must be 1 to 30: %1"},
         [](const Casting &c) {
             const int p = c.refusalPosition;
             return QStringList{n(p == 0 ? c.input.lunarYearBranch : p == 1 ? c.input.lunarMonth : c.input.lunarDay)};
         },
         {QT_TRANSLATE_NOOP("CastingWindow", "农历年支、月（1–12）、日（1–30）有误。")}, none, nullptr, nullptr},
        {Refusal::BadAdded, {"the added number must be 1 or more: %1"},
         [](const Casting &c) { return QStringList{n(c.input.added)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "加数应为 0 或以上。")}, none, nullptr, nullptr},
        {Refusal::NoWords, {"no characters to cast from"}, none,
         {QT_TRANSLATE_NOOP("CastingWindow", "请输入字。")}, none, nullptr, nullptr},
        {Refusal::StrokesCount, {"--strokes gives %1 counts for %2 characters"},
         [](const Casting &c) { return QStringList{n(c.input.strokes.size()), n(c.words.characters.size())}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "笔画给了 %1 个数，字却有 %2 个。")},
         [](const Casting &c) { return QStringList{n(c.input.strokes.size()), n(c.words.characters.size())}; },
         nullptr, nullptr},
        {Refusal::TonesCount, {"--tones gives %1 tones for %2 characters"},
         [](const Casting &c) { return QStringList{n(c.input.tones.size()), n(c.words.characters.size())}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "声调给了 %1 个，字却有 %2 个。")},
         [](const Casting &c) { return QStringList{n(c.input.tones.size()), n(c.words.characters.size())}; },
         nullptr, nullptr},
        {Refusal::StrokesNotUsed,
         {"--strokes counts only for one to three characters; four to ten count by tone, more by their number"},
         none, {QT_TRANSLATE_NOOP("CastingWindow", "四字以上按声调或字数起卦，不用笔画：请清空笔画。")}, none,
         nullptr, nullptr},
        {Refusal::TonesNotUsed, {"--tones counts only for four to ten characters"}, none,
         {QT_TRANSLATE_NOOP("CastingWindow", "声调只用于四至十字：请清空声调。")}, none, nullptr, nullptr},
        {Refusal::SplitNotUsed, {"--split counts only for one character"}, none,
         {QT_TRANSLATE_NOOP("CastingWindow", "左右只用于一字：请清空左右。")}, none, nullptr, nullptr},
        {Refusal::BadStrokes, {"a stroke count must be 1 or more: %1 for %2"},
         [](const Casting &c) { return QStringList{n(c.input.strokes.value(c.refusalPosition)), character(c)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "「%1」的笔画有误。")},
         [](const Casting &c) { return QStringList{character(c)}; }, nullptr, nullptr},
        {Refusal::BadTone, {"a tone must be 平 上 去 入 or 1 to 4: %1 for %2"},
         [](const Casting &c) { return QStringList{n(c.input.tones.value(c.refusalPosition)), character(c)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "「%1」的声调有误。")},
         [](const Casting &c) { return QStringList{character(c)}; }, nullptr, nullptr},
        {Refusal::BadSplit, {"--split %1,%2 needs two parts of 1 or more that add up to the character's strokes"},
         [](const Casting &c) { return QStringList{n(c.input.splitLeft), n(c.input.splitRight)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "左右两边应各为 1 画以上，且合起来等于所给的笔画。")}, none, nullptr,
         nullptr},
        {Refusal::UnknownStrokes, {"the stroke table has no count for %1: give it with --strokes"},
         [](const Casting &c) { return QStringList{character(c)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "笔画表中没有「%1」：请在笔画中逐字给出。")},
         [](const Casting &c) { return QStringList{character(c)}; }, nullptr, nullptr},
        {Refusal::UnknownTone, {"the tone of %1 is not known: give it with --tones"},
         [](const Casting &c) { return QStringList{character(c)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "查不到「%1」的声调：请在声调中逐字给出。")},
         [](const Casting &c) { return QStringList{character(c)}; }, nullptr, nullptr},
        {Refusal::UnknownSplit,
         {"the left and right parts of %1 cannot be looked up: give them with --split LEFT,RIGHT"},
         [](const Casting &c) { return QStringList{character(c)}; },
         {QT_TRANSLATE_NOOP("CastingWindow", "「%1」的左右无法按部首查得：请在左右中给出，如 4,4。")},
         [](const Casting &c) { return QStringList{character(c)}; }, nullptr, nullptr},
        {Refusal::BadLines, {"--lines needs upper and lower trigrams 1–8 and a moving line 1–6, not %1 %2 %3"},
         [](const Casting &c) {
             return QStringList{n(c.input.recordUpper), n(c.input.recordLower), n(c.input.recordMoving)};
         },
         {QT_TRANSLATE_NOOP("CastingWindow", "上卦、下卦应为乾至坤，动爻应为 1 至 6。")}, none, nullptr, nullptr},
    };
    return table;
}

const RefusalRow *rowOf(Refusal refusal)
{
    for (const RefusalRow &row : refusalTable()) {
        if (row.refusal == refusal)
            return &row;
    }
    return nullptr; // Refusal::None
}

// The entry for the refusal's position, or the first when the text does not differ by position.
template <std::size_t N>
const char *byPosition(const std::array<const char *, N> &texts, int position)
{
    return position >= 0 && position < int(N) && texts[std::size_t(position)] ? texts[std::size_t(position)]
                                                                                 : texts[0];
}

// %1 %2 … of `text` replaced by `arguments` in order.
QString filled(QString text, const QStringList &arguments)
{
    for (const QString &argument : arguments)
        text = text.arg(argument);
    return text;
}

} // namespace

bool isWarnedRefusal(Refusal refusal)
{
    const RefusalRow *row = rowOf(refusal);
    return row && row->warningTitle;
}

QString commandRefusalMessage(const Casting &c)
{
    const RefusalRow *row = rowOf(c.refusal);
    if (!row)
        return QString();
    return filled(QString::fromUtf8(byPosition(row->command, c.refusalPosition)), row->commandArguments(c));
}

QString windowRefusalMessage(const Casting &c)
{
    const RefusalRow *row = rowOf(c.refusal);
    if (!row || !row->window[0])
        return QCoreApplication::translate("CastingWindow", "无法起卦。");
    return filled(QCoreApplication::translate("CastingWindow", byPosition(row->window, c.refusalPosition)),
                  row->windowArguments(c));
}

RefusalWarning refusalWarning(Refusal refusal)
{
    const RefusalRow *row = rowOf(refusal);
    if (!row || !row->warningTitle)
        return {};
    return {QCoreApplication::translate("Widget", row->warningTitle),
            QCoreApplication::translate("Widget", row->warningText)};
}

} // namespace casting
