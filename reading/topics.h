// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 梅花易数's eighteen 占 (what each kind of question reads from the relation of 体 and 用) and the
// notes on a trigram that generates (生体) or overcomes (克体) 体, compiled in from reading/topics.txt
// (simplified) and reading/topics-hant.txt (traditional), with their strict loader (no widgets).
#pragma once

#include "reading/script.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace reading {

enum class Relation;

// The eighteen kinds of question in the book's order (天时占第一 … 坟墓占第十八), and None for a reading
// without one.
enum class Topic {
    None, Weather, Affairs, Household, Dwellings, Marriage, Birth, Food, Plans, Fame, Wealth, Trade, Travel,
    Traveller, Visits, LostThings, Illness, Lawsuits, Graves
};
constexpr int topicCount = 18;

// The topic's name as a master writes it: 天时 人事 家宅 屋舍 婚姻 生产 饮食 求谋 求名 求财 交易 出行 行人
// 谒见 失物 疾病 官讼 坟墓 (天時 … 墳墓 in the traditional one); empty for None. By default in the
// language's script, as every lookup below.
QString topicName(Topic topic, Script script = currentScript());
// The topic with this name in either script; None for an empty or unknown name.
Topic topicNamed(const QString &name);
// Every topic in order, Weather first (None is not among them).
std::array<Topic, topicCount> allTopics();

// What one topic's block holds.
struct TopicText
{
    QString general;                  // 总: the topic's opening sentence
    std::array<QString, 5> relations; // indexed by int(Relation); empty for 天时
    std::array<QString, 8> trigrams;  // 天时 only: the weather of trigram 1–8 at index 0–7; empty otherwise
    QStringList notes;                // 注: sentences that belong to no single relation (or trigram)

    // What the book says of this relation of 用 to 体; empty for 天时, which is not read from 体 and 用.
    QString relationText(Relation relation) const;
};

struct TopicsParse
{
    std::array<TopicText, topicCount> topics; // index = int(topic) − 1; all filled when error is empty
    std::array<QString, 8> generating;        // 生体 note of trigram 1–8 at index 0–7
    std::array<QString, 8> overcoming;        // 克体 note of trigram 1–8 at index 0–7
    int errorLine = 0;                        // 1-based line of the first fault; 0 when well formed
    QString error;                            // empty when well formed
};

// Parses a topics file in the given script (the format is described at the top of reading/topics.txt);
// this parser is the format's definition, which tools/check_meihua_data.py builds on.
// Well formed only if it is valid UTF-8 and holds the twenty blocks once each in their order (the
// eighteen topics, then 生体 and 克体), each with the labels of its own script in their order: in a
// topic block 总 first, then the eight trigrams (乾 坤 震 巽 坎 离 艮 兑) for 天时 or the five relations
// (体克用 用克体 体生用 用生体 比和) for the others, then any number of 注; in 生体 and 克体 the eight
// trigrams. Every text is one run without white space or ASCII ending in "。", each 天时 line begins with
// its trigram's name, and the last line ends with a newline. Stops at the first fault and reports it with its line.
TopicsParse parseTopics(const QByteArray &utf8, Script script);

// The compiled-in file of a script (":/reading/topics.txt" or ":/reading/topics-hant.txt").
QByteArray compiledTopicsFile(Script script);

// The compiled-in topics of a script; each block is parsed once, on its first use (thread-safe), and
// this one reads them all. Were a block malformed (the tests prove none is), this warns once and its
// texts are empty. The references below stay valid for the life of the program.
const TopicsParse &compiledTopics(Script script = currentScript());

// The compiled-in text of a topic (not None; None gives an empty TopicText).
const TopicText &topicText(Topic topic, Script script = currentScript());

// The compiled-in notes of trigram 1–8 (at index 0–7) as 用 that generates 体 (生体, for
// Relation::GeneratesTi) or overcomes it (克体, Relation::OvercomesTi); empty texts for another relation.
const std::array<QString, 8> &relationNotes(Relation relation, Script script = currentScript());

} // namespace reading
