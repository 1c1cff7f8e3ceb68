// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and checking a texts file, and the compiled-in copy behind classicTexts().
#include "reading/classics.h"

#include "reading/textfile.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <utility>

namespace reading {

namespace {

// Index into ClassicsParse::hexagrams: bit k set when line k+1 is yang. [0, 63]
int figureIndex(const hexagram::Lines &lines)
{
    int index = 0;
    for (int k = 0; k < 6; ++k) {
        if (lines[k])
            index |= 1 << k;
    }
    return index;
}

// The figure as the file writes it, line 1 first: "100010" for 屯.
QString bitsOf(int index)
{
    QString bits;
    for (int k = 0; k < 6; ++k)
        bits += (index >> k) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}

// The labels a hexagram's block holds, in file order: 卦辞 (卦辭 in the traditional master), 大象, the
// six lines, then 用九 or 用六 for 乾 and 坤.
QStringList blockLabels(int index, Script script)
{
    QStringList labels{script == Script::Traditional ? QStringLiteral("卦辭") : QStringLiteral("卦辞"),
                       QStringLiteral("大象")};
    for (int k = 0; k < 6; ++k)
        labels << hexagram::lineLabel(k + 1, (index >> k) & 1);
    if (index == 63)
        labels << QStringLiteral("用九");
    else if (index == 0)
        labels << QStringLiteral("用六");
    return labels;
}

// Stores field number `field` of a block (its position in blockLabels).
void store(HexagramTexts &texts, int field, const QString &label, const QString &text)
{
    if (field == 0)
        texts.judgement = text;
    else if (field == 1)
        texts.image = text;
    else if (field < 8)
        texts.lines[field - 2] = {label, text};
    else
        texts.extra = {label, text};
}

// The parse stopped at its first fault.
constexpr auto failure = parseFailure<ClassicsParse>;

// The whole file, or one hexagram's block (the block is the figure's index).
ClassicsParse parseClassicsPart(const QByteArray &utf8, Script script, const FilePart &part)
{
    QString decoded;
    QVector<TextLine> lines;
    int badLine = 0;
    int endLine = 0;
    if (!entryLines(utf8, &decoded, &lines, &badLine, &endLine, part.firstLine))
        return failure(badLine, QStringLiteral("not valid UTF-8"));

    ClassicsParse parse;
    std::array<int, 64> headerLine{}; // line of each hexagram's header; 0 until it is seen
    int current = -1;                 // hexagram whose block is being read; -1 between blocks
    QStringList expected;             // its labels, in order
    int field = 0;                    // how many of them have been read

    for (const TextLine &entry : qAsConst(lines)) {
        const int lineNumber = entry.number;
        const QStringRef &line = entry.text;
        if (line.startsWith(QLatin1Char('['))) {
            if (current >= 0) {
                return failure(lineNumber, QStringLiteral("%1 of [%2] %3 is missing before the next hexagram")
                                               .arg(expected.at(field), bitsOf(current),
                                                    parse.hexagrams[current].name));
            }
            // "[bbbbbb] NAME": six digits 0 or 1, one space, a name without white space.
            const bool wellFormed = line.size() > 9 && line.at(7) == QLatin1Char(']') && line.at(8) == QLatin1Char(' ')
                && std::all_of(line.begin() + 1, line.begin() + 7,
                               [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('1'); })
                && std::none_of(line.begin() + 9, line.end(), [](QChar c) { return c.isSpace(); });
            if (!wellFormed) {
                return failure(lineNumber, QStringLiteral("malformed hexagram header; expected \"[bbbbbb] NAME\": "
                                                          "six digits 0 or 1, line 1 first, one space, the name"));
            }
            int index = 0;
            for (int k = 0; k < 6; ++k) {
                if (line.at(1 + k) == QLatin1Char('1'))
                    index |= 1 << k;
            }
            if (headerLine[index] != 0) {
                return failure(lineNumber, QStringLiteral("hexagram [%1] appears a second time (first on line %2)")
                                               .arg(bitsOf(index))
                                               .arg(headerLine[index]));
            }
            headerLine[index] = lineNumber;
            parse.hexagrams[index].name = line.mid(9).toString();
            current = index;
            expected = blockLabels(index, script);
            field = 0;
            continue;
        }

        if (current < 0) {
            return failure(lineNumber, QStringLiteral("expected a hexagram header such as \"[111111] %1\", a comment "
                                                      "or a blank line")
                                           .arg(QStringLiteral("乾")));
        }
        const int space = line.indexOf(QLatin1Char(' '));
        const QStringRef label = space < 0 ? line : line.left(space); // compared; copied only to keep
        if (label != expected.at(field)) {
            return failure(lineNumber,
                           QStringLiteral("expected %1 of [%2] %3, found \"%4\"")
                               .arg(expected.at(field), bitsOf(current), parse.hexagrams[current].name, label));
        }
        const QString text = space < 0 ? QString() : line.mid(space + 1).toString();
        if (text.isEmpty())
            return failure(lineNumber, QStringLiteral("%1 has no text").arg(label));
        if (isWhiteSpace(text.front()) || isWhiteSpace(text.back()))
            return failure(lineNumber, QStringLiteral("white space at an end of the text of %1").arg(label));
        store(parse.hexagrams[current], field, expected.at(field), text); // the label, shared
        if (++field == expected.size())
            current = -1;
    }

    if (current >= 0) {
        return failure(endLine, QStringLiteral("the input ends before %1 of [%2] %3")
                                    .arg(expected.at(field), bitsOf(current), parse.hexagrams[current].name));
    }
    for (int index = 0; index < 64 && part.whole; ++index) {
        if (headerLine[index] == 0)
            return failure(endLine, QStringLiteral("hexagram [%1] is missing").arg(bitsOf(index)));
    }
    return parse;
}

// The hexagram a header line "[bbbbbb] NAME" opens, as its figure's index; -1 for any other line.
int headerBlock(const QByteArray &line, Script)
{
    if (line.size() < 9 || line.at(7) != ']')
        return -1;
    int index = 0;
    for (int k = 0; k < 6; ++k) {
        const char c = line.at(1 + k);
        if (c != '0' && c != '1')
            return -1;
        if (c == '1')
            index |= 1 << k;
    }
    return index;
}

const BuiltInFile<ClassicsParse> kClassicsFile = {
    {":/reading/zhouyi.txt", ":/reading/zhouyi-hant.txt"},
    parseClassicsPart,
    "the compiled-in 周易 texts",
    64,
    headerBlock,
    [](ClassicsParse &into, ClassicsParse &from, int block) { into.hexagrams[block] = std::move(from.hexagrams[block]); },
    [](ClassicsParse &, int) {}, // a hexagram left empty
};

} // namespace

ClassicsParse parseClassics(const QByteArray &utf8, Script script)
{
    return parseClassicsPart(utf8, script, FilePart());
}

QByteArray compiledClassicsFile(Script script)
{
    return builtInBytes(kClassicsFile, script);
}

const HexagramTexts &classicTexts(const hexagram::Lines &lines, Script script)
{
    const int index = figureIndex(lines);
    return builtIn(kClassicsFile, script).with(index).hexagrams[index];
}

} // namespace reading
