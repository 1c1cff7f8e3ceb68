// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading as plain text and as rich text, from one set of phrases.
#include "reading/render.h"

#include "casting/bookmethods.h"
#include "casting/methods.h"
#include "casting/castingmath.h"
#include "casting/strokes.h"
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
    QString label;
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
    return line >= 1 && line <= 6 ? QCoreApplication::translate("reading", kLines[line - 1]) : QString();
}

QString n(qint64 value)
{
    return QString::number(value);
}

// After a moment: （北京时间）.
QString beijingTime()
{
    return QCoreApplication::translate("reading", "（北京时间）");
}

QString hourBranchText(const casting::Casting &c)
{
    return QCoreApplication::translate("reading", "时支%1 %2").arg(calendar::branchName(c.hourNumber), n(c.hourNumber));
}

// Stroke counts of a run of characters, joined by "+".
QString strokeSum(const QString &text)
{
    QStringList counts;
    for (int i = 0; i < text.size(); ++i)
        counts << n(strokeCount(text.mid(i, 1)));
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
    QString from;
    switch (c.hourOrigin) {
    case casting::HourOrigin::Given: from = QCoreApplication::translate("reading", "（给定）"); break;
    case casting::HourOrigin::Clock: from = QCoreApplication::translate("reading", "（按钟点）"); break;
    case casting::HourOrigin::Pillar:
    case casting::HourOrigin::None: break;
    }
    return hourBranchText(c) + from;
}

QString trigramNumberText(int trigram)
{
    return trigramWithSymbol(trigram) + QLatin1Char(' ') + n(trigram);
}

// One character of the words with its count and the count's origin: 「林」8 画（查得）, 「日」入 4（查得）.
QString wordCountText(const casting::WordCharacter &ch, bool byTone)
{
    const QString character = QStringLiteral("「%1」").arg(QString::fromUcs4(&ch.code, 1));
    if (byTone)
        return character + QString::fromUtf8(casting::toneName(ch.tone)) + QLatin1Char(' ') + n(int(ch.tone))
            + originText(ch.toneOrigin);
    return character + QCoreApplication::translate("reading", "%1 画").arg(n(ch.strokes)) + originText(ch.strokesOrigin);
}

// The words by the book: each character's number and where it came from, and the sums.
QString wordsDerivation(const casting::Casting &c)
{
    const casting::WordsCount &w = c.words;
    const casting::RawNumbers &raw = c.reduction.raw;
    const int count = w.characters.size();
    if (w.rule == casting::WordsRule::OneCharacter) {
        const casting::WordCharacter &ch = w.characters.first();
        return QCoreApplication::translate("reading", "「%1」左边 %2 画（上卦），右边 %3 画（下卦），共 %4 画（动爻）；"
                                                      "左右%5，笔画%6")
            .arg(QString::fromUcs4(&ch.code, 1), n(w.splitLeft), n(w.splitRight), n(ch.strokes),
                 w.splitOrigin == casting::Origin::Given
                     ? QCoreApplication::translate("reading", "给定")
                     : QCoreApplication::translate("reading", "按部首查得（部首在左时方准，可另给出）"),
                 ch.strokesOrigin == casting::Origin::Given ? QCoreApplication::translate("reading", "给定")
                                                            : QCoreApplication::translate("reading", "查得"));
    }
    if (w.rule == casting::WordsRule::CharacterCounts)
        return QCoreApplication::translate("reading", "前 %1 字（上卦），后 %2 字（下卦），共 %3 字（动爻）")
            .arg(n(raw.shang), n(raw.xia), n(count));
    const bool byTone = w.rule == casting::WordsRule::Tones;
    QStringList upper, lower;
    for (int i = 0; i < count; ++i)
        (i < w.upperCount ? upper : lower) << wordCountText(w.characters.at(i), byTone);
    const QString unit = byTone ? QString() : QCoreApplication::translate("reading", " 画");
    auto part = [&unit](const QStringList &items, qint64 sum) {
        return items.size() == 1 ? items.first() : items.join(QStringLiteral(" + ")) + QStringLiteral(" = ") + n(sum) + unit;
    };
    return QCoreApplication::translate("reading", "%1（上卦），%2（下卦），共 %3%4（动爻）")
        .arg(part(upper, raw.shang), part(lower, raw.xia), n(raw.dong), unit);
}

// The book's methods: the arithmetic of each, with where every number came from.
QString bookDerivation(const casting::Casting &c)
{
    const casting::RawNumbers &raw = c.reduction.raw;
    const casting::Input &in = c.input;
    switch (in.method) {
    case Method::Count:
        return QCoreApplication::translate("reading", "物数 %1（上卦），%2（下卦），%1 + %3 = %4（动爻）")
            .arg(n(raw.shang), bookHourText(c), n(c.hourNumber), n(raw.dong));
    case Method::Sound:
        return QCoreApplication::translate("reading", "声数 %1（上卦），%1 + %2 = %3（下卦、动爻）")
            .arg(n(raw.shang), bookHourText(c), n(raw.xia));
    case Method::Counts:
        return QCoreApplication::translate("reading", "前数 %1（上卦），后数 %2（下卦），%1 + %2 + %3 = %4（动爻）")
            .arg(n(raw.shang), n(raw.xia), bookHourText(c), n(raw.dong));
    case Method::Object:
        return QCoreApplication::translate("reading", "物卦%1（上卦），方卦%2（下卦），%3 + %4 + %5 = %6（动爻）")
            .arg(trigramNumberText(in.object), trigramNumberText(in.direction), n(in.object), n(in.direction),
                 bookHourText(c), n(raw.dong));
    case Method::ZhangChi:
        return QCoreApplication::translate("reading", "%1 丈（上卦），%2 尺（下卦），%1 + %2 = %3（动爻，不加时；寸不用）")
            .arg(n(raw.shang), n(raw.xia), n(raw.dong));
    case Method::ChiCun:
        return QCoreApplication::translate("reading", "%1 尺（上卦），%2 寸（下卦），%1 + %2 + %3 = %4（动爻；分不用）")
            .arg(n(raw.shang), n(raw.xia), bookHourText(c), n(raw.dong));
    case Method::Lunar: {
        const QString added = in.added == 0 ? QString()
                                            : QCoreApplication::translate("reading", " + 加数 %1").arg(n(in.added));
        return QCoreApplication::translate("reading", "年支%1 %2 + 月 %3 + 日 %4%5 = %6（上卦）；%6 + %7 = %8（下卦、动爻）")
            .arg(calendar::branchName(in.lunarYearBranch), n(in.lunarYearBranch), n(in.lunarMonth), n(in.lunarDay),
                 added, n(raw.shang), bookHourText(c), n(raw.xia));
    }
    case Method::Words:
        return wordsDerivation(c);
    case Method::Lines:
        return QCoreApplication::translate("reading", "直接给出：上卦 %1，下卦 %2，动爻 %3")
            .arg(n(raw.shang), n(raw.xia), n(raw.dong));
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
    if (casting::isBookMethod(in.method))
        return bookDerivation(c);
    switch (in.method) {
    case Method::Pillars:
        if (in.added != 0) // 起卦加数
            return QCoreApplication::translate("reading", "年支%1 %2 + 农历月 %3 + 农历日 %4 + 加数 %5 = %6（上卦）；"
                                                          "%6 + %7 = %8（下卦、动爻）")
                .arg(calendar::branchName(c.yearNumber), n(c.yearNumber), n(c.calendar.lunarMonth),
                     n(c.calendar.lunarDay), n(in.added), n(raw.shang), hourBranchText(c), n(raw.xia));
        return QCoreApplication::translate("reading", "年支%1 %2 + 农历月 %3 + 农历日 %4 = %5（上卦）；%5 + %6 = %7（下卦、动爻）")
            .arg(calendar::branchName(c.yearNumber), n(c.yearNumber), n(c.calendar.lunarMonth), n(c.calendar.lunarDay),
                 n(raw.shang), hourBranchText(c), n(raw.xia));
    case Method::HourMinute:
        return QCoreApplication::translate("reading", "时 %1（上卦），分 %2（下卦），时 + 分 = %3（动爻）")
            .arg(n(in.hour), n(in.minute), n(raw.dong));
    case Method::HourMinuteDigits:
        return QCoreApplication::translate("reading", "时 %1 → %2（上卦），分 %3 → %4（下卦），和 %5（动爻）")
            .arg(n(in.hour), n(raw.shang), n(in.minute), n(raw.xia), n(raw.dong));
    case Method::Random:
        return QCoreApplication::translate("reading", "随机 %1（上卦），随机 %2（下卦），和 %3（动爻）")
            .arg(n(raw.shang), n(raw.xia), n(raw.dong));
    case Method::Numbers: {
        const QStringList parts = in.numbers.split(QLatin1Char('.'));
        if (parts.size() == 1)
            return QCoreApplication::translate("reading", "数 %1（上卦），%2（下卦），和 %3（动爻）")
                .arg(n(raw.shang), hourBranchText(c), n(raw.dong));
        const int half = parts.size() / 2;
        return QCoreApplication::translate("reading", "前半 %1 = %2（上卦），后半 %3 = %4（下卦），总和 %5（动爻）")
            .arg(parts.mid(0, half).join(QLatin1Char('+')), n(raw.shang), parts.mid(half).join(QLatin1Char('+')),
                 n(raw.xia), n(raw.dong));
    }
    case Method::Characters: {
        const QString &text = in.characters;
        if (text.size() == 1)
            return QCoreApplication::translate("reading", "「%1」%2 画（上卦），%3（下卦），和 %4（动爻）")
                .arg(text, n(raw.shang), bookHourText(c), n(raw.dong));
        const int half = text.size() / 2;
        return QCoreApplication::translate("reading", "前半「%1」%2 = %3 画（上卦），后半「%4」%5 = %6 画（下卦），共 %7 画（动爻）")
            .arg(text.left(half), strokeSum(text.left(half)), n(raw.shang), text.mid(half), strokeSum(text.mid(half)),
                 n(raw.xia), n(raw.dong));
    }
    case Method::Record:
        return QCoreApplication::translate("reading", "记录 本卦上 %1，本卦下 %2，动爻 %3")
            .arg(n(raw.shang), n(raw.xia), n(raw.dong));
    default:
        break;
    }
    return QString();
}

QString reductionText(const casting::Casting &c)
{
    const casting::Reduction &r = c.reduction;
    return QCoreApplication::translate("reading", "上 %1 余 %2 → %3；下 %4 余 %5 → %6；动 %7 余 %8 → %9")
        .arg(n(r.raw.shang), n(r.remShang), trigramWithSymbol(r.shang), n(r.raw.xia), n(r.remXia),
             trigramWithSymbol(r.xia), n(r.raw.dong), n(r.remDong), lineName(r.dong));
}

// What the user gave to one of the book's methods, as the reading lists it under 方式.
QVector<Item> bookInputItems(const casting::Casting &c)
{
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
    case Method::Lunar:
        items.append({QCoreApplication::translate("reading", "农历"),
                      QCoreApplication::translate("reading", "%1年 %2%3 %4时（给定，无公历时刻）")
                          .arg(calendar::branchName(in.lunarYearBranch), calendar::lunarMonthName(in.lunarMonth, false),
                               calendar::lunarDayName(in.lunarDay), calendar::branchName(in.hourBranch))});
        if (in.added != 0)
            items.append({QCoreApplication::translate("reading", "加数"), n(in.added)});
        break;
    case Method::Words: {
        QString text;
        for (const casting::WordCharacter &ch : c.words.characters)
            text += QString::fromUcs4(&ch.code, 1);
        items.append({QCoreApplication::translate("reading", "字"),
                      QCoreApplication::translate("reading", "%1（%2 字）").arg(text, n(c.words.characters.size()))});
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
    switch (w.rule) {
    case casting::WordsRule::OneCharacter:
        return QCoreApplication::translate("reading", "一字：左边笔画为上卦，右边笔画为下卦，全字笔画为动爻，不加时。"
                                                      "笔画取自笔画表，左右按部首查得；书中笔画常与字典不同，均可逐字给出。");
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
    }
    return QString();
}

QVector<Item> castingItems(const Reading &r)
{
    const casting::Casting &c = r.casting;
    QVector<Item> items{{QCoreApplication::translate("reading", "方式"), methodName(c.input.method)}};
    switch (c.input.method) {
    case Method::Numbers:
        items.append({QCoreApplication::translate("reading", "数字"), c.input.numbers});
        break;
    case Method::Characters:
        items.append({QCoreApplication::translate("reading", "汉字"), c.input.characters});
        break;
    default:
        items += bookInputItems(c);
        break;
    }
    if (!r.calendar.moment.isEmpty())
        items.append({QCoreApplication::translate("reading", "时刻"), r.calendar.moment + beijingTime()});
    items.append({QCoreApplication::translate("reading", "取数"), derivationText(c)});
    if (c.input.method != Method::Record)
        items.append({QCoreApplication::translate("reading", "卦数"), reductionText(c)});
    if (c.input.method == Method::Words)
        items.append({QCoreApplication::translate("reading", "说明"), wordsNote(c.words)});
    return items;
}

QString termText(const SolarTerm &t)
{
    if (t.number == 0)
        return QCoreApplication::translate("reading", "未知");
    return calendar::solarTermName(t.number) + kSpace + momentText(t.moment);
}

QVector<Item> calendarItems(const Reading &r)
{
    const CalendarFacts &cal = r.calendar;
    const casting::Casting &c = r.casting;
    if (!cal.known) {
        QString why;
        if (!c.hasMoment && casting::isBookMethod(c.input.method))
            why = c.input.method == Method::Lunar
                ? QCoreApplication::translate("reading", "农历日期为给定，无公历时刻，历法未知。")
                : QCoreApplication::translate("reading", "只给了时辰，无起卦时刻，历法未知。");
        else if (!c.hasMoment)
            why = QCoreApplication::translate("reading", "记录未存起卦时刻，历法未知。");
        else if (!isValidMoment(c.moment))
            why = QCoreApplication::translate("reading", "日期无效，历法未知。");
        else
            why = QCoreApplication::translate("reading", "日历库未给出此刻的历法（未加载，或此刻不在 1901-02-19 至 2048-12-31 之内），未知。");
        return {{QCoreApplication::translate("reading", "历法"), why}};
    }
    const QString lunarYearName = calendar::ganzhiName(calendar::yearSexagenary(cal.lunarYear));
    QStringList pillars;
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
    return QCoreApplication::translate("reading", "上%1下%2").arg(trigramWithSymbol(hexagram::upperTrigram(lines)),
                                         trigramWithSymbol(hexagram::lowerTrigram(lines)));
}

QVector<Item> hexagramItems(const Reading &r)
{
    const casting::Casting &c = r.casting;
    QVector<Item> items;
    for (const hexagram::Figure f : hexagram::figures) {
        const hexagram::Lines &lines = hexagram::linesOf(c.hexagrams, f);
        QString value = hexagram::name(lines) + kSpace + trigramsText(lines);
        if (f == hexagram::Figure::Primary)
            value += kSpace + lineName(c.dong)
                + QCoreApplication::translate("reading", "动（%1）").arg(hexagram::lineLabel(lines, c.dong));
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
    if (!t.extra.label.isEmpty())
        items.append({QString(), t.extra.label + QStringLiteral("：") + t.extra.text});
    items.append(
        {QCoreApplication::translate("reading", "变卦"), t.changedName + QStringLiteral("：") + t.changedJudgement});
    return items;
}

QString factText(const TrigramFact &f, int monthBranch)
{
    QString text = trigramWithSymbol(f.trigram) + kSpace + elementName(f.element);
    if (monthBranch == 0)
        return text + kSpace + QCoreApplication::translate("reading", "旺衰未知（无月令）");
    return text + kSpace
        + QCoreApplication::translate("reading", "月令%1%2：%3")
              .arg(calendar::branchName(monthBranch), elementName(branchElement(monthBranch)), stateName(f.state));
}

QVector<Item> tiYongItems(const Reading &r)
{
    return {{QCoreApplication::translate("reading", "体"), factText(r.ti, r.monthBranch)},
            {QCoreApplication::translate("reading", "用"), factText(r.yong, r.monthBranch)}};
}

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

QString textSection(const QString &title, const QVector<Item> &items, const QString &caption = QString())
{
    QString out = QStringLiteral("【%1】%2\n").arg(title, caption);
    for (const Item &item : items) {
        const QString label = item.label.isEmpty() ? kSpace + kSpace : item.label.leftJustified(2, kSpace.at(0));
        out += label + kSpace + item.value + QLatin1Char('\n');
    }
    return out;
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A section of labelled lines, under its heading when it has one.
QString htmlSection(const QString &title, const QVector<Item> &items)
{
    QString out = title.isEmpty() ? QString() : QStringLiteral("<h3>%1</h3>").arg(escaped(title));
    out += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    for (const Item &item : items)
        out += QStringLiteral("<tr><td valign=\"top\" style=\"white-space:nowrap\"><b>%1</b></td><td>%2</td></tr>")
                   .arg(escaped(item.label), escaped(item.value));
    return out + QStringLiteral("</table>");
}

} // namespace

QString figureImageName(int index)
{
    return QStringLiteral("figure:%1").arg(index);
}

namespace {

json::Value termJson(const SolarTerm &t)
{
    if (t.number == 0)
        return json::Value();
    return {{"name", calendar::solarTermName(t.number)}, {"moment", momentText(t.moment)}};
}

json::Value stringsJson(const QStringList &strings)
{
    json::Value list = json::Value::array();
    for (const QString &s : strings)
        list.push_back(s);
    return list;
}

json::Value hexagramJson(const hexagram::Lines &lines)
{
    QString bits;
    for (bool yang : lines)
        bits += yang ? QLatin1Char('1') : QLatin1Char('0');
    return {{"name", hexagram::name(lines)},
            {"upper", hexagram::upperTrigram(lines)},
            {"lower", hexagram::lowerTrigram(lines)},
            {"lines", bits}};
}

json::Value factJson(const TrigramFact &f)
{
    return {{"trigram", f.trigram},
            {"name", hexagram::trigramName(f.trigram)},
            {"element", elementName(f.element)},
            {"state", f.state == State::Unknown ? json::Value() : json::Value(stateName(f.state))}};
}

json::Value calendarJson(const CalendarFacts &cal)
{
    if (!cal.known)
        return json::Value();
    json::Value pillars = json::Value::array();
    for (int p : cal.pillars)
        pillars.push_back(calendar::ganzhiName(p));
    return {{"lunar", {{"year", cal.lunarYear}, {"month", cal.lunarMonth}, {"day", cal.lunarDay}, {"leap", cal.leap}}},
            {"pillars", pillars},
            {"term", termJson(cal.term)},
            {"next_term", termJson(cal.nextTerm)},
            {"conventions", stringsJson(cal.conventions)},
            {"notes", stringsJson(cal.notes)}};
}

json::Value lineJson(const LineText &line)
{
    if (line.label.isEmpty())
        return json::Value();
    return {{"label", line.label}, {"text", line.text}};
}

json::Value textsJson(const Texts &t)
{
    return {{"name", t.name},
            {"judgement", t.judgement},
            {"image", t.image},
            {"moving_line", lineJson(t.movingLine)},
            {"extra", lineJson(t.extra)},
            {"changed_name", t.changedName},
            {"changed_judgement", t.changedJudgement}};
}

} // namespace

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
    return parts.isEmpty() ? QCoreApplication::translate("reading", "无") : parts.join(kListSeparator);
}

QString nuclearRuleText(const Reading &r)
{
    const hexagram::Lines &changed = r.casting.hexagrams.changed;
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
    const TopicReading &t = r.topic;
    QVector<Item> items{{QCoreApplication::translate("reading", "所占"), topicName(t.topic)},
                        {QCoreApplication::translate("reading", "总论"), t.general}};
    if (t.byRelation) {
        items.append({relationName(t.relation, Stage::Primary), t.text});
    } else {
        QStringList looked;
        for (const RoleTrigram &rt : r.trigrams)
            looked << roleName(rt.role) + hexagram::trigramName(rt.trigram);
        items.append({QCoreApplication::translate("reading", "诸卦"),
                      QCoreApplication::translate("reading", "不分体用，全观诸卦：%1。").arg(looked.join(kListSeparator))});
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
    if (items.isEmpty())
        items.append({QString(), QCoreApplication::translate("reading", "用、互、变之中无生体、克体之卦。")});
    return items;
}

QString daysText(const TimingRow &row)
{
    return QCoreApplication::translate("reading", "%1%2　%3日；卦数 %4")
        .arg(stageWord(row.stage), trigramWithSymbol(row.trigram), row.days.join(QString()))
        .arg(row.trigram);
}

// Half days as days: "5", or "4.5" for half an odd total.
QString halfDaysText(qint64 halfDays)
{
    return halfDays % 2 == 0 ? QString::number(halfDays / 2) : QStringLiteral("%1.5").arg(halfDays / 2);
}

QVector<Item> timingItems(const Reading &r)
{
    QVector<Item> items;
    const Timing &t = r.timing;
    if (t.count > 0) {
        items.append({QCoreApplication::translate("reading", "卦数"),
                      QCoreApplication::translate("reading", "成卦之数 %1").arg(t.count)});
        QString days;
        switch (t.posture) {
        case Posture::Unknown:
            days = QCoreApplication::translate("reading", "未给问者之姿：行者减半，立者如数，坐者加倍。");
            break;
        case Posture::Walking:
            days = QCoreApplication::translate("reading", "问者行，成卦之数减半：%1").arg(halfDaysText(t.halfDays));
            break;
        case Posture::Standing:
            days = QCoreApplication::translate("reading", "问者立，如成卦之数：%1").arg(halfDaysText(t.halfDays));
            break;
        case Posture::Sitting:
            days = QCoreApplication::translate("reading", "问者坐，成卦之数加倍：%1").arg(halfDaysText(t.halfDays));
            break;
        }
        items.append({QCoreApplication::translate("reading", "应数"), days});
        items.append({QString(), QCoreApplication::translate("reading", "其数或为日，或为月，或为年，视所占之事久暂而定。")});
    }
    const QString good = QCoreApplication::translate("reading", "吉应");
    const QString bad = QCoreApplication::translate("reading", "凶应");
    for (int i = 0; i < t.favourable.size(); ++i)
        items.append({i == 0 ? good : QString(), daysText(t.favourable.at(i))});
    if (t.favourable.isEmpty())
        items.append({good, QCoreApplication::translate("reading", "无生体之卦")});
    for (int i = 0; i < t.adverse.size(); ++i)
        items.append({i == 0 ? bad : QString(), daysText(t.adverse.at(i))});
    if (t.adverse.isEmpty())
        items.append({bad, QCoreApplication::translate("reading", "无克体之卦")});
    items.append({QCoreApplication::translate("reading", "说明"),
                  QCoreApplication::translate("reading", "吉事应于生体之卦的卦气之日，凶事应于克体之卦的卦气之日；"
                                                         "卦数亦可作日数。")});
    return items;
}

QString partiesVerdict(const Reading &r)
{
    if (r.ti.element == r.yong.element)
        return QCoreApplication::translate("reading", "体用同为%1，两党同是一党。").arg(elementName(r.ti.element));
    switch (r.parties.stronger) {
    case Side::Ti: return QCoreApplication::translate("reading", "体党多而体势盛。");
    case Side::Yong: return QCoreApplication::translate("reading", "用党多则体势衰。");
    case Side::Even: break;
    }
    return QCoreApplication::translate("reading", "两党相当。");
}

QVector<Item> partyItems(const Reading &r)
{
    const Parties &p = r.parties;
    auto party = [](Element e, const QVector<RelationRow> &members) {
        return QCoreApplication::translate("reading", "%1（%2 卦）：%3")
            .arg(elementName(e))
            .arg(members.size())
            .arg(rowsText(members));
    };
    return {{QCoreApplication::translate("reading", "体党"), party(r.ti.element, p.ti)},
            {QCoreApplication::translate("reading", "用党"), party(r.yong.element, p.yong)},
            {QCoreApplication::translate("reading", "强弱"), partiesVerdict(r)}};
}

// One trigram's categories at a glance: "人物 中男、舟人；身体 耳、血 …".
QString glanceText(int trigram)
{
    const TrigramImages &images = trigramImages(trigram);
    QStringList parts;
    for (const ImageCategory c : kGlance)
        parts << imageCategoryLabel(c) + QLatin1Char(' ') + images.items(c).join(kListSeparator);
    return parts.join(QStringLiteral("；"));
}

QVector<Item> imageItems(const Reading &r)
{
    QVector<Item> items;
    for (const RoleTrigram &rt : r.trigrams)
        items.append({roleName(rt.role), trigramWithSymbol(rt.trigram) + kSpace + glanceText(rt.trigram)});
    return items;
}

QString imagesHtml(const Reading &r)
{
    QString out = QStringLiteral("<h3>%1</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr><th></th>")
                      .arg(escaped(QCoreApplication::translate("reading", "类象")));
    for (const ImageCategory c : kGlance)
        out += QStringLiteral("<th>%1</th>").arg(escaped(imageCategoryLabel(c)));
    out += QStringLiteral("</tr>");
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

QString postureKey(Posture p)
{
    switch (p) {
    case Posture::Unknown: break;
    case Posture::Walking: return QStringLiteral("walking");
    case Posture::Standing: return QStringLiteral("standing");
    case Posture::Sitting: return QStringLiteral("sitting");
    }
    return QString();
}

json::Value timingRowsJson(const QVector<TimingRow> &rows)
{
    json::Value list = json::Value::array();
    for (const TimingRow &row : rows) {
        list.push_back({{"trigram", row.trigram},
                        {"name", hexagram::trigramName(row.trigram)},
                        {"stage", stageName(row.stage)},
                        {"days", stringsJson(row.days)},
                        {"number", row.trigram}});
    }
    return list;
}

// Half days as a JSON number: a whole number of days, or a half for half an odd total; null for none.
json::Value halfDaysJson(qint64 halfDays)
{
    if (halfDays <= 0)
        return json::Value();
    return halfDays % 2 == 0 ? json::Value(halfDays / 2) : json::Value(double(halfDays) / 2);
}

json::Value timingJson(const Timing &t)
{
    return {{"count", t.count > 0 ? json::Value(t.count) : json::Value()},
            {"posture", t.count > 0 && t.posture != Posture::Unknown ? json::Value(postureKey(t.posture)) : json::Value()},
            {"days", halfDaysJson(t.halfDays)},
            {"favourable", timingRowsJson(t.favourable)},
            {"adverse", timingRowsJson(t.adverse)}};
}

json::Value topicJson(const Reading &r)
{
    const TopicReading &t = r.topic;
    if (t.topic == Topic::None)
        return json::Value();
    json::Value out = {{"name", topicName(t.topic)},
                       {"relation",
                        t.byRelation ? json::Value(relationName(t.relation, Stage::Primary)) : json::Value()},
                       {"text", t.text},
                       {"general", t.general},
                       {"notes", stringsJson(t.notes)}};
    if (!t.byRelation) {
        json::Value weather = json::Value::array();
        for (const WeatherTrigram &w : t.weather)
            weather.push_back({{"trigram", w.trigram},
                               {"name", hexagram::trigramName(w.trigram)},
                               {"count", w.count},
                               {"text", w.text}});
        out["trigrams"] = weather;
    }
    return out;
}

json::Value trigramNotesJson(const Reading &r)
{
    json::Value list = json::Value::array();
    for (const TrigramNote &note : r.trigramNotes) {
        json::Value stages = json::Value::array();
        for (const Stage s : note.stages)
            stages.push_back(stageName(s));
        list.push_back({{"trigram", note.trigram},
                        {"name", hexagram::trigramName(note.trigram)},
                        {"relation", note.relation == Relation::GeneratesTi ? "生体" : "克体"},
                        {"stages", stages},
                        {"text", note.text}});
    }
    return list;
}

json::Value imagesJson(const Reading &r)
{
    json::Value list = json::Value::array();
    for (const RoleTrigram &rt : r.trigrams) {
        json::Value categories = json::Value::object();
        for (const ImageLine &line : trigramImages(rt.trigram).lines) {
            // A key: the same in every language.
            categories[imageCategoryLabel(line.category, Script::Simplified).toStdString()] = stringsJson(line.items);
        }
        list.push_back({{"role", roleKey(rt.role)},
                        {"trigram", rt.trigram},
                        {"name", hexagram::trigramName(rt.trigram)},
                        {"categories", categories}});
    }
    return list;
}

json::Value partiesJson(const Parties &p)
{
    json::Value stronger;
    if (p.stronger == Side::Ti)
        stronger = "ti";
    else if (p.stronger == Side::Yong)
        stronger = "yong";
    return {{"ti", int(p.ti.size())}, {"yong", int(p.yong.size())}, {"stronger", stronger}};
}

// The reading's aids, appended to its JSON "reading" object.
void addAidsJson(json::Value &reading, const Reading &r)
{
    json::Value nuclear = hexagramJson(r.nuclear);
    nuclear["from"] = r.nuclearFromChanged ? "changed" : "primary";
    reading["nuclear"] = nuclear;
    reading["images"] = imagesJson(r);
    reading["topic"] = topicJson(r);
    reading["trigram_notes"] = trigramNotesJson(r);
    reading["timing"] = timingJson(r.timing);
    reading["parties"] = partiesJson(r.parties);
}

// The same sections in the plain text and the rich text, in this order; the caption, where there is
// one, follows the title.
struct AidSection
{
    QString title;
    QString caption;
    QVector<Item> items;
    bool images = false; // the 类象: a table in the rich text
};

QVector<AidSection> aidSections(const Reading &r)
{
    QVector<AidSection> sections{{QCoreApplication::translate("reading", "互卦"), QString(), nuclearItems(r)}};
    if (r.topic.topic != Topic::None)
        sections.append({QCoreApplication::translate("reading", "所占"), relationsCaption(), topicItems(r)});
    sections.append({QCoreApplication::translate("reading", "生体克体"), QString(), trigramNoteItems(r)});
    sections.append({QCoreApplication::translate("reading", "应期"),
                     QCoreApplication::translate("reading", "古法应期，只列卦气与卦数，不断定哪一日。"), timingItems(r)});
    sections.append({QCoreApplication::translate("reading", "体党用党"), QString(), partyItems(r)});
    sections.append({QCoreApplication::translate("reading", "类象"), QString(), imageItems(r), true});
    return sections;
}

} // namespace

json::Value toJson(const Reading &r)
{
    const casting::Casting &c = r.casting;
    const casting::Reduction &red = c.reduction;
    json::Value primary = hexagramJson(c.hexagrams.primary);
    primary["moving"] = c.dong;
    primary["moving_label"] = hexagram::lineLabel(c.hexagrams.primary, c.dong);

    json::Value relations = json::Value::array();
    for (const RelationRow &row : r.relations)
        relations.push_back({{"stage", stageName(row.stage)},
                             {"trigram", row.trigram},
                             {"name", hexagram::trigramName(row.trigram)},
                             {"element", elementName(row.element)},
                             {"relation", relationName(row.relation, row.stage)},
                             {"grade", gradeName(row.grade)}});

    json::Value out = json::Value::object();
    out["method"] = methodKey(c.input.method);
    out["moment"] = r.calendar.moment.isEmpty() ? json::Value() : json::Value(r.calendar.moment);
    out["calendar"] = calendarJson(r.calendar);
    out["numbers"] = {{"upper", red.raw.shang}, {"lower", red.raw.xia}, {"moving", red.raw.dong}};
    out["remainders"] = {{"upper", red.remShang}, {"lower", red.remXia}, {"moving", red.remDong}};
    out["primary"] = primary;
    out["nuclear"] = hexagramJson(c.hexagrams.nuclear);
    out["changed"] = hexagramJson(c.hexagrams.changed);
    out["opposite"] = hexagramJson(c.hexagrams.opposite);
    out["reversed"] = hexagramJson(c.hexagrams.reversed);
    out["texts"] = textsJson(r.texts);
    out["reading"] = {{"month_branch", r.monthBranch == 0 ? json::Value()
                                                          : json::Value(calendar::branchName(r.monthBranch))},
                      {"ti", factJson(r.ti)},
                      {"yong", factJson(r.yong)},
                      {"relations", relations}};
    addAidsJson(out["reading"], r);
    return out;
}

QString toText(const Reading &r)
{
    QString out = readingTitle() + QStringLiteral("\n\n");
    out += textSection(QCoreApplication::translate("reading", "起卦"), castingItems(r)) + QLatin1Char('\n');
    out += textSection(QCoreApplication::translate("reading", "历法"), calendarItems(r)) + QLatin1Char('\n');
    out += textSection(QCoreApplication::translate("reading", "卦象"), hexagramItems(r)) + QLatin1Char('\n');
    out += textSection(QCoreApplication::translate("reading", "经文"), textItems(r)) + QLatin1Char('\n');
    out += textSection(QCoreApplication::translate("reading", "体用"), tiYongItems(r)) + QLatin1Char('\n');
    out += QStringLiteral("【%1】%2\n").arg(QCoreApplication::translate("reading", "生克"), relationsCaption());
    for (const RelationCells &cells : relationCells(r))
        out += QStringList(cells.begin(), cells.end()).join(kSpace) + QLatin1Char('\n');
    for (const AidSection &section : aidSections(r))
        out += QLatin1Char('\n') + textSection(section.title, section.items, section.caption);
    return out;
}

QString toHtml(const Reading &r)
{
    QString out = QStringLiteral("<html><body><h2>%1</h2>").arg(escaped(readingTitle()));
    out += htmlSection(QCoreApplication::translate("reading", "起卦"), castingItems(r));
    out += htmlSection(QCoreApplication::translate("reading", "历法"), calendarItems(r));

    out += QStringLiteral("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"4\"><tr>")
               .arg(escaped(QCoreApplication::translate("reading", "卦象")));
    for (int i = 0; i < 5; ++i)
        out += QStringLiteral("<td align=\"center\"><img src=\"%1\" width=\"%2\" height=\"%3\"></td>")
                   .arg(figureImageName(i)).arg(figureWidth).arg(figureHeight);
    out += QStringLiteral("</tr><tr>");
    for (const hexagram::Figure f : hexagram::figures)
        out += QStringLiteral("<td align=\"center\">%1<br><b>%2</b></td>")
                   .arg(escaped(figureLabel(f)), escaped(hexagram::name(hexagram::linesOf(r.casting.hexagrams, f))));
    out += QStringLiteral("</tr></table>");
    out += htmlSection(QString(), hexagramItems(r));
    out += htmlSection(QCoreApplication::translate("reading", "经文"), textItems(r));

    out += htmlSection(QCoreApplication::translate("reading", "体用"), tiYongItems(r));
    out += QStringLiteral("<h3>%1</h3><p><i>%2</i></p>")
               .arg(escaped(QCoreApplication::translate("reading", "生克")), escaped(relationsCaption()));
    out += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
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
    out += QStringLiteral("</table>");
    for (const AidSection &section : aidSections(r)) {
        if (section.images) {
            out += imagesHtml(r);
            continue;
        }
        out += QStringLiteral("<h3>%1</h3>").arg(escaped(section.title));
        if (!section.caption.isEmpty())
            out += QStringLiteral("<p><i>%1</i></p>").arg(escaped(section.caption));
        out += htmlSection(QString(), section.items);
    }
    out += QStringLiteral("</body></html>");
    return out;
}

} // namespace reading
