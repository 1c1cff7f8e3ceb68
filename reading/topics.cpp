// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The topics files: their strict loader and the compiled-in copies.
#include "reading/topics.h"

#include "reading/reading.h"
#include "reading/textfile.h"

#include <QHash>

#include <utility>

namespace reading {

namespace {

// Column 0 the simplified master's label, column 1 the traditional one's.
// The twenty blocks in file order: the eighteen topics (as enum Topic from Weather), 生体, 克体.
constexpr int blockCount = topicCount + 2;
const char *const kBlocks[blockCount][2] = {
    {"天时", "天時"}, {"人事", "人事"}, {"家宅", "家宅"}, {"屋舍", "屋舍"}, {"婚姻", "婚姻"},
    {"生产", "生產"}, {"饮食", "飲食"}, {"求谋", "求謀"}, {"求名", "求名"}, {"求财", "求財"},
    {"交易", "交易"}, {"出行", "出行"}, {"行人", "行人"}, {"谒见", "謁見"}, {"失物", "失物"},
    {"疾病", "疾病"}, {"官讼", "官訟"}, {"坟墓", "墳墓"}, {"生体", "生體"}, {"克体", "克體"},
};
constexpr int generatingBlock = topicCount;     // 生体
constexpr int overcomingBlock = topicCount + 1; // 克体

// The relations in the order a topic block lists them, with their labels.
struct FileRelation
{
    Relation relation;
    const char *label[2];
};
const FileRelation kRelations[5] = {
    {Relation::TiOvercomes, {"体克用", "體克用"}}, {Relation::OvercomesTi, {"用克体", "用克體"}},
    {Relation::TiGenerates, {"体生用", "體生用"}}, {Relation::GeneratesTi, {"用生体", "用生體"}},
    {Relation::Same, {"比和", "比和"}},
};

const char *const kGeneral[2] = {"总", "總"};
const char *const kNote = "注";

QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// The parse stopped at its first fault.
constexpr auto failure = parseFailure<TopicsParse>;

// The labels block `block` must hold before its 注 lines, in order.
QStringList blockLabels(int block, int s)
{
    QStringList labels;
    if (block < topicCount)
        labels << u(kGeneral[s]);
    if (block == 0 || block >= topicCount) {
        for (const int t : kFileTrigrams)
            labels << fileTrigramName(t, s);
    } else {
        for (const FileRelation &r : kRelations)
            labels << u(r.label[s]);
    }
    return labels;
}

// Stores line `field` (its position in blockLabels) of block `block`.
void store(TopicsParse &parse, int block, int field, const QString &text)
{
    if (block == generatingBlock || block == overcomingBlock) {
        auto &notes = block == generatingBlock ? parse.generating : parse.overcoming;
        notes[kFileTrigrams[field] - 1] = text;
        return;
    }
    TopicText &topic = parse.topics[block];
    if (field == 0)
        topic.general = text;
    else if (block == 0)
        topic.trigrams[kFileTrigrams[field - 1] - 1] = text;
    else
        topic.relations[int(kRelations[field - 1].relation)] = text;
}

} // namespace

QString topicName(Topic topic, Script script)
{
    if (topic == Topic::None)
        return QString();
    return u(kBlocks[int(topic) - 1][scriptIndex(script)]);
}

Topic topicNamed(const QString &name)
{
    // Both scripts' names, made once: a case book reads a topic for each of its cases. A name the two
    // scripts share is the first topic's that has it, as a search in order would find.
    static const QHash<QString, Topic> byName = [] {
        QHash<QString, Topic> names;
        for (int t = 0; t < topicCount; ++t)
            for (int s = 0; s < 2; ++s)
                if (!names.contains(u(kBlocks[t][s])))
                    names.insert(u(kBlocks[t][s]), Topic(t + 1));
        return names;
    }();
    return byName.value(name, Topic::None);
}

std::array<Topic, topicCount> allTopics()
{
    std::array<Topic, topicCount> topics{};
    for (int t = 0; t < topicCount; ++t)
        topics[t] = Topic(t + 1);
    return topics;
}

QString TopicText::relationText(Relation relation) const
{
    return relations[int(relation)];
}

namespace {

// The whole file, or one of its blocks (the block is its place in the file, 0–19).
TopicsParse parseTopicsPart(const QByteArray &utf8, Script script, const FilePart &part)
{
    QString decoded;
    QVector<TextLine> lines;
    int badLine = 0;
    int endLine = 0;
    if (!entryLines(utf8, &decoded, &lines, &badLine, &endLine, part.firstLine))
        return failure(badLine, QStringLiteral("not valid UTF-8"));

    const int s = scriptIndex(script);
    const QChar fullStop(0x3002); // 。

    TopicsParse parse;
    int block = part.whole ? -1 : part.block - 1; // block being read; one before the first header
    int headerLine = 0;  // its header's line
    QStringList labels;  // the labels it must hold before any 注
    int field = 0;       // how many of them have been read

    // The fault of a block that ends (at `line`) before all its labels were read; empty if complete.
    auto unfinished = [&](int line) -> QString {
        if (block < 0 || field == labels.size())
            return QString();
        return QStringLiteral("[%1] (line %2) has no %3 before line %4")
            .arg(u(kBlocks[block][s]))
            .arg(headerLine)
            .arg(labels.at(field))
            .arg(line);
    };

    for (const TextLine &entry : qAsConst(lines)) {
        const QStringRef &line = entry.text;
        const QString name = bracketedName(line);
        if (!name.isNull()) {
            const QString problem = unfinished(entry.number);
            if (!problem.isEmpty())
                return failure(entry.number, problem);
            if (block + 1 == blockCount)
                return failure(entry.number, QStringLiteral("a block after [%1]: [%2]")
                                                 .arg(u(kBlocks[block][s]), name));
            const QString expected = u(kBlocks[block + 1][s]);
            if (name != expected)
                return failure(entry.number, QStringLiteral("expected [%1] here, found [%2]").arg(expected, name));
            ++block;
            headerLine = entry.number;
            labels = blockLabels(block, s);
            field = 0;
            continue;
        }
        if (block < 0)
            return failure(entry.number,
                           QStringLiteral("expected the block header \"[%1]\" first").arg(u(kBlocks[0][s])));

        const int space = line.indexOf(QLatin1Char(' '));
        const QStringRef label = space < 0 ? line : line.left(space); // compared; copied only to keep
        const QString text = space < 0 ? QString() : line.mid(space + 1).toString();
        const bool complete = field == labels.size();
        if (complete) {
            if (block >= topicCount || label != u(kNote)) {
                return failure(entry.number, block >= topicCount
                                                 ? QStringLiteral("[%1] ends with %2; found \"%3\"")
                                                       .arg(u(kBlocks[block][s]), labels.last(), label)
                                                 : QStringLiteral("only 注 may follow %1 in [%2]; found \"%3\"")
                                                       .arg(labels.last(), u(kBlocks[block][s]), label));
            }
        } else if (label != labels.at(field)) {
            return failure(entry.number, QStringLiteral("expected %1 in [%2], found \"%3\"")
                                             .arg(labels.at(field), u(kBlocks[block][s]), label));
        }
        if (text.isEmpty())
            return failure(entry.number, QStringLiteral("%1 has no text").arg(label));
        for (const QChar c : text) {
            if (isWhiteSpace(c))
                return failure(entry.number, QStringLiteral("%1: white space in the text").arg(label));
        }
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                return failure(entry.number, QStringLiteral("%1: ASCII in the text").arg(label));
        }
        if (!text.endsWith(fullStop))
            return failure(entry.number, QStringLiteral("%1: the text does not end with 。").arg(label));
        if (block == 0 && !complete && field > 0 && !text.startsWith(label))
            return failure(entry.number,
                           QStringLiteral("%1: the text does not begin with the trigram's name").arg(label));

        if (complete)
            parse.topics[block].notes << text;
        else
            store(parse, block, field++, text);
    }
    const QString problem = unfinished(endLine);
    if (!problem.isEmpty())
        return failure(endLine, problem);
    if (!part.whole)
        return parse;
    if (block + 1 < blockCount)
        return failure(endLine, QStringLiteral("[%1] is missing").arg(u(kBlocks[block + 1][s])));
    const QString unended = missingFinalNewline(utf8);
    if (!unended.isEmpty())
        return failure(endLine - 1, unended);
    return parse;
}

// The block (0–19) a header line "[天时]" opens; -1 for any other line.
int headerBlock(const QByteArray &line, Script script)
{
    if (line.size() < 3 || !line.startsWith('[') || !line.endsWith(']'))
        return -1;
    const QByteArray name = QByteArray::fromRawData(line.constData() + 1, line.size() - 2);
    for (int b = 0; b < blockCount; ++b) {
        if (name == kBlocks[b][scriptIndex(script)])
            return b;
    }
    return -1;
}

void takeBlock(TopicsParse &into, TopicsParse &from, int block)
{
    if (block == generatingBlock)
        into.generating = std::move(from.generating);
    else if (block == overcomingBlock)
        into.overcoming = std::move(from.overcoming);
    else
        into.topics[block] = std::move(from.topics[block]);
}

const BuiltInFile<TopicsParse> kTopicsFile = {
    {":/reading/topics.txt", ":/reading/topics-hant.txt"},
    parseTopicsPart,
    "the compiled-in topics",
    blockCount,
    headerBlock,
    takeBlock,
    [](TopicsParse &, int) {}, // its texts stay empty
};

} // namespace

TopicsParse parseTopics(const QByteArray &utf8, Script script)
{
    return parseTopicsPart(utf8, script, FilePart());
}

QByteArray compiledTopicsFile(Script script)
{
    return builtInBytes(kTopicsFile, script);
}

const TopicsParse &compiledTopics(Script script)
{
    return builtIn(kTopicsFile, script).whole();
}

const TopicText &topicText(Topic topic, Script script)
{
    static const TopicText none;
    if (topic == Topic::None)
        return none;
    const int block = int(topic) - 1;
    return builtIn(kTopicsFile, script).with(block).topics[block];
}

const std::array<QString, 8> &relationNotes(Relation relation, Script script)
{
    static const std::array<QString, 8> none;
    if (relation == Relation::GeneratesTi)
        return builtIn(kTopicsFile, script).with(generatingBlock).generating;
    if (relation == Relation::OvercomesTi)
        return builtIn(kTopicsFile, script).with(overcomingBlock).overcoming;
    return none;
}

} // namespace reading
