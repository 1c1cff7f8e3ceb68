// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The case book: what a casting was, as it is kept beside its record, and what the outcomes the user gave
// say when counted: by the relation of 用, 互 and 变 to 体, by topic and by method, and against the
// reading's 应期 (no widgets). It stands above the records and the reading, and reads each case through
// the reading's own rules.
#pragma once

#include "casebook/statistics.h"
#include "casting/casting.h"
#include "json/json.h"
#include "reading/reading.h"
#include "records/outcomes.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace casebook {

using records::castingtable::CastingFacts;
using records::castingtable::Result;

// What a casting was, to be kept with its record: moment, method key, inputs (with the raw sums and the
// hour number it took, a JSON object), topic, posture and the 乾坤无互 choice.
CastingFacts factsOf(const casting::Casting &casting, const reading::Options &options);

// The casting and options a case stands for, read back from its facts: the record's hexagram with the
// method, moment and raw sums that were kept (what the reading's 应期 needs). A case without facts (or
// with facts this program cannot read) is its bare record read with the default options.
void castingOf(const records::Case &c, casting::Casting *casting, reading::Options *options);

// The sexagenary number 1–60 (1 甲子) of a civil day, by the day count (2000-01-01 is 戊午, 55). 0 for an
// invalid date.
int daySexagenary(const QDate &date);

// What a table counts by.
enum class By { Yong, NuclearUpper, NuclearLower, Changed, Topic, Method };
// Its key in the JSON: yong, nuclear_upper, nuclear_lower, changed, topic, method.
QString byKey(By by);
// Its title: 用与体, 上互与体, 下互与体, 变与体, 所占, 起卦法.
QString byTitle(By by);

// The three results counted, in this order: 吉, 平, 凶.
constexpr int resultCount = 3;

// One row of a table: a relation, topic or method, with its counts of 吉, 平 and 凶.
struct Row
{
    QString key;  // the relation in the reading's terms (用生体 …), the topic's simplified name, the method's key
    QString name; // as shown, in the language in force
    int counts[resultCount] = {0, 0, 0};
    int total = 0;
    Interval shares[resultCount]; // Wilson 95 %
};

struct Table
{
    By by = By::Yong;
    QVector<Row> rows;      // every category in its fixed order, those without outcomes included
    int counted = 0;        // outcomes in the table
    int notCounted = 0;     // outcomes left out: no topic, or no method kept (records saved without one)
    TestResult test;        // whether the result depends on the row at all
    QString words;          // the test in plain words
};

// 应期 by the 卦气: how many outcomes came on a day whose stem or branch is among those the reading named
// (吉 on the days of the trigrams that generate 体, 凶 on those of the trigrams that overcome it).
struct DayCheck
{
    int dated = 0;        // outcomes of this result with a date and at least one trigram named
    int onNamedDay = 0;
    Interval share;       // onNamedDay of dated
    double chance = 0;    // the share of days that chance alone would give: the mean, over the dated
                          // outcomes, of the part of the sixty days whose stem or branch is named
};

// 应期 by the casting's total (成卦之数): days from the casting to the outcome against the total, as the
// reading counts it (halved, kept or doubled by posture; the total itself when no posture was given).
struct TotalCase
{
    qint64 rowid = 0;
    qint64 elapsed = 0;  // days from the casting's day to the outcome's
    double expected = 0; // days the total names
};

struct TotalCheck
{
    QVector<TotalCase> cases; // in the order of the book
    int withinOneDay = 0;     // |elapsed − expected| ≤ 1
    double medianDistance = 0; // median of |elapsed − expected|; 0 without cases
};

struct Statistics
{
    int outcomes = 0;            // cases with a result whose record was found
    records::LinkCount links;    // of every case with a result
    QVector<Table> tables;       // By::Yong … By::Method
    DayCheck favourable;         // 吉 on the days of 生体
    DayCheck adverse;            // 凶 on the days of 克体
    TotalCheck total;
};

// Counts the cases that have a result and a record (Link::Linked or Relinked).
Statistics compute(const QVector<records::Case> &cases, const records::LinkCount &links);

// Reads the cases with a result from the store and counts them. False with the store's text.
bool statistics(const records::Store &store, Statistics *out, QString *error);

// The test in plain words, saying which test and never more than it shows: e.g. "共 23 个结果：看不出
// 结果随用与体之关系而不同，与偶然无从分辨（Fisher 精确检验，p = 0.41）。"
QString testWords(const Table &table);

// A share as a percentage with its interval: "40%（12%–74%）".
QString shareText(const Interval &interval);

// The statistics as JSON (zorvin-records stats --json) and as plain text, one table after another.
json::Value toJson(const Statistics &s);
QString toText(const Statistics &s);

// Every table as CSV (RFC 4180, UTF-8 with a byte-order mark): one line per row of each table, with the
// table's key, the row's name, its total and, for 吉, 平 and 凶, the count, the share and its interval,
// then the test's kind and p-value.
QByteArray toCsv(const Statistics &s);

// What the statistics count and how, for the window and the text: the kinds of outcome, the interval, the
// tests, and that the figures are the book's own.
QString methodNote();

} // namespace casebook
