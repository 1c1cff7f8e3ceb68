// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 类象 files: their strict loader, the compiled-in copies and the search over them.
#include "reading/images.h"

#include "reading/textfile.h"

#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

namespace reading {

namespace {

// Category labels in category order; the simplified master's, then the traditional one's.
const char *const kLabels[2][imageCategoryCount] = {
    {"天时", "地理", "人物", "人事", "身体", "时序", "动物", "静物", "屋舍", "家宅", "婚姻", "饮食", "生产", "求名", "谋望",
     "交易", "求利", "出行", "谒见", "疾病", "官讼", "坟墓", "姓字", "数目", "方道", "五色", "五味", "说卦", "类象", "端法"},
    {"天時", "地理", "人物", "人事", "身體", "時序", "動物", "靜物", "屋舍", "家宅", "婚姻", "飲食", "生產", "求名", "謀望",
     "交易", "求利", "出行", "謁見", "疾病", "官訟", "墳墓", "姓字", "數目", "方道", "五色", "五味", "說卦", "類象", "端法"},
};

// The labels of kLabels as texts, made once for both scripts.
const std::array<QString, imageCategoryCount> &labelTexts(int script)
{
    static const std::array<std::array<QString, imageCategoryCount>, 2> texts = [] {
        std::array<std::array<QString, imageCategoryCount>, 2> made;
        for (int s = 0; s < 2; ++s)
            for (int c = 0; c < imageCategoryCount; ++c)
                made[s][c] = QString::fromUtf8(kLabels[s][c]);
        return made;
    }();
    return texts[size_t(script)];
}

// The parse stopped at its first fault.
constexpr auto failure = parseFailure<ImagesParse>;

// Whether the file's block for a trigram has every category it must have: the book's 27 and 说卦.
QString missingCategory(const TrigramImages &t, Script script)
{
    for (int c = 0; c <= int(ImageCategory::ShuoGua); ++c) {
        if (t.items(ImageCategory(c)).isEmpty())
            return imageCategoryLabel(ImageCategory(c), script);
    }
    return QString();
}

} // namespace

QString imageCategoryLabel(ImageCategory category, Script script)
{
    return labelTexts(scriptIndex(script))[size_t(category)];
}

QStringList TrigramImages::items(ImageCategory category) const
{
    for (const ImageLine &line : lines) {
        if (line.category == category)
            return line.items;
    }
    return {};
}

namespace {

// The whole file, or one trigram's block (the block is its place in the file, 0–7).
ImagesParse parseImagesPart(const QByteArray &utf8, Script script, const FilePart &part)
{
    QString decoded;
    QVector<TextLine> lines;
    int badLine = 0;
    int endLine = 0;
    if (!entryLines(utf8, &decoded, &lines, &badLine, &endLine, part.firstLine))
        return failure(badLine, QStringLiteral("not valid UTF-8"));

    const int s = scriptIndex(script);
    const std::array<QString, imageCategoryCount> &labels = labelTexts(s);
    // Punctuation a line of items may not end with.
    const QString badEnds = QStringLiteral("。，；：？！、,.;:?!");
    const QChar separator(0x3001); // 、
    const QChar noteOpen(0xFF08);  // （
    const QChar noteClose(0xFF09); // ）

    ImagesParse parse;
    int seen = part.whole ? 0 : part.block; // trigrams begun so far, in file order
    int current = -1;    // index into parse.trigrams of the block being read
    int headerLine = 0;  // its header's line
    int lastCategory = -1;

    auto finishBlock = [&](int line) -> QString {
        if (current < 0)
            return QString();
        const QString missing = missingCategory(parse.trigrams[current], script);
        if (!missing.isEmpty()) {
            return QStringLiteral("[%1] (line %2) has no %3 before line %4")
                .arg(fileTrigramName(kFileTrigrams[seen - 1], s))
                .arg(headerLine)
                .arg(missing)
                .arg(line);
        }
        return QString();
    };

    for (const TextLine &entry : qAsConst(lines)) {
        const QStringRef &line = entry.text;
        const QString name = bracketedName(line);
        if (!name.isNull()) {
            const QString problem = finishBlock(entry.number);
            if (!problem.isEmpty())
                return failure(entry.number, problem);
            if (seen == 8)
                return failure(entry.number, QStringLiteral("a ninth trigram [%1]").arg(name));
            const int expected = kFileTrigrams[seen];
            if (name != fileTrigramName(expected, s)) {
                return failure(entry.number, QStringLiteral("expected [%1] here, found [%2]")
                                                 .arg(fileTrigramName(expected, s), name));
            }
            current = expected - 1;
            parse.trigrams[current].trigram = expected;
            headerLine = entry.number;
            lastCategory = -1;
            ++seen;
            continue;
        }
        if (current < 0)
            return failure(entry.number, QStringLiteral("expected a trigram header such as \"[乾]\" first"));

        const int space = line.indexOf(QLatin1Char(' '));
        const QStringRef label = space < 0 ? line : line.left(space); // compared; copied only to keep
        int category = -1;
        for (int c = 0; c < imageCategoryCount && category < 0; ++c) {
            if (label == labels[c])
                category = c;
        }
        if (category < 0)
            return failure(entry.number, QStringLiteral("unknown category \"%1\"").arg(label));
        if (category <= lastCategory) {
            return failure(entry.number, QStringLiteral("%1 comes after %2: out of order or twice")
                                             .arg(label, labels[lastCategory]));
        }
        lastCategory = category;
        const QStringRef text = space < 0 ? QStringRef() : line.mid(space + 1);
        if (text.isEmpty())
            return failure(entry.number, QStringLiteral("%1 has no items").arg(label));
        if (!text.isEmpty() && badEnds.contains(text.back()))
            return failure(entry.number, QStringLiteral("%1 ends in punctuation").arg(label));
        QStringList items;
        for (int from = 0;;) {
            const int separatorAt = text.indexOf(separator, from);
            const QStringRef item = text.mid(from, separatorAt < 0 ? -1 : separatorAt - from);
            if (item.isEmpty())
                return failure(entry.number, QStringLiteral("%1 has an empty item").arg(label));
            bool spaced = false;
            bool ascii = false;
            int opens = 0;
            int closes = 0;
            for (const QChar c : item) {
                spaced = spaced || isWhiteSpace(c);
                ascii = ascii || c.unicode() < 0x80;
                opens += c == noteOpen;
                closes += c == noteClose;
            }
            if (spaced)
                return failure(entry.number, QStringLiteral("%1: white space in \"%2\"").arg(label, item));
            if (ascii)
                return failure(entry.number, QStringLiteral("%1: ASCII in \"%2\"").arg(label, item));
            // A note on an item is one "（…）" that ends it.
            if (opens != closes || opens > 1 || (opens == 1 && !item.endsWith(noteClose))) {
                return failure(entry.number,
                               QStringLiteral("%1: a note in \"%2\" is not one \"（…）\" at its end").arg(label, item));
            }
            items << item.toString();
            if (separatorAt < 0)
                break;
            from = separatorAt + 1;
        }
        parse.trigrams[current].lines.append({ImageCategory(category), items});
    }
    const QString problem = finishBlock(endLine);
    if (!problem.isEmpty())
        return failure(endLine, problem);
    if (!part.whole)
        return parse;
    if (seen < 8)
        return failure(endLine, QStringLiteral("[%1] is missing").arg(fileTrigramName(kFileTrigrams[seen], s)));
    const QString unended = missingFinalNewline(utf8);
    if (!unended.isEmpty())
        return failure(endLine - 1, unended);
    return parse;
}

// The place in the file (0–7) of the trigram a header line "[乾]" names; -1 for any other line.
int headerBlock(const QByteArray &line, Script script)
{
    if (line.size() < 3 || !line.startsWith('[') || !line.endsWith(']'))
        return -1;
    const QByteArray name = QByteArray::fromRawData(line.constData() + 1, line.size() - 2);
    for (int p = 0; p < 8; ++p) {
        if (name == hexagram::trigramNameIn(kFileTrigrams[p], script == Script::Traditional))
            return p;
    }
    return -1;
}

const BuiltInFile<ImagesParse> kImagesFile = {
    {":/reading/images.txt", ":/reading/images-hant.txt"},
    parseImagesPart,
    "the compiled-in 类象",
    8,
    headerBlock,
    [](ImagesParse &into, ImagesParse &from, int block) {
        const size_t index = size_t(kFileTrigrams[block] - 1);
        into.trigrams[index] = std::move(from.trigrams[index]);
    },
    [](ImagesParse &into, int block) { into.trigrams[size_t(kFileTrigrams[block] - 1)].trigram = kFileTrigrams[block]; },
};

} // namespace

ImagesParse parseImages(const QByteArray &utf8, Script script)
{
    return parseImagesPart(utf8, script, FilePart());
}

QByteArray compiledImagesFile(Script script)
{
    return builtInBytes(kImagesFile, script);
}

const TrigramImages &trigramImages(int trigram, Script script)
{
    const int index = trigram >= 1 && trigram <= 8 ? trigram - 1 : 0;
    const int block = int(std::find(std::begin(kFileTrigrams), std::end(kFileTrigrams), index + 1) - kFileTrigrams);
    return builtIn(kImagesFile, script).with(block).trigrams[size_t(index)];
}

std::array<int, 8> bookOrder()
{
    std::array<int, 8> order{};
    for (int i = 0; i < 8; ++i)
        order[size_t(i)] = kFileTrigrams[i];
    return order;
}

QString foldVariants(const QString &text)
{
    // Each string: the form searched for first, then the forms folded into it.
    static const char16_t *const kVariants[] = {
        u"台臺檯", u"裏裡", u"為爲", u"眾衆", u"床牀", u"群羣", u"峰峯", u"雞鷄", u"著着", u"線綫", u"真眞",
        u"說説", u"況况", u"沖冲", u"衛衞", u"污汙", u"吳吴", u"產産", u"卻却", u"即卽", u"既旣", u"脫脱",
        u"悅悦", u"銳鋭", u"閱閲", u"獎奬", u"黃黄", u"冊册", u"鉤鈎", u"教敎", u"啟啓", u"清淸", u"青靑",
        u"麵麪", u"蔥葱", u"杯盃", u"嘆歎", u"煙烟", u"繡綉",
    };
    static const QHash<QChar, QChar> folded = [] {
        QHash<QChar, QChar> map;
        for (const char16_t *group : kVariants) {
            for (const char16_t *c = group + 1; *c; ++c)
                map.insert(QChar(*c), QChar(group[0]));
        }
        return map;
    }();
    QString out = text;
    for (QChar &c : out)
        c = folded.value(c, c);
    return out;
}

QVector<ImageHit> findImages(const QString &text, Script script)
{
    QVector<ImageHit> hits;
    if (text.isEmpty())
        return hits;
    const QString wanted = foldVariants(text);
    for (int t = 1; t <= 8; ++t) {
        for (const ImageLine &line : trigramImages(t, script).lines) {
            for (const QString &item : line.items) {
                if (foldVariants(item).contains(wanted))
                    hits.append({t, line.category, item});
            }
        }
    }
    return hits;
}

int colourRuleTrigram(const QString &item)
{
    // By the rule's colours, in both scripts (紅 黃 are the traditional forms).
    static const struct { const char16_t *colours; int trigram; } kRule[] = {
        {u"青", 4}, {u"红紅紫赤", 3}, {u"黄黃", 8}, {u"白", 2}, {u"黑", 6},
    };
    for (const auto &rule : kRule) {
        const QString colours = QString::fromUtf16(rule.colours);
        for (const QChar ch : item) {
            if (colours.contains(ch))
                return rule.trigram;
        }
    }
    return 0;
}

QVector<ObjectChoice> objectChoices(Script script)
{
    static const ImageCategory kSeen[] = {ImageCategory::People, ImageCategory::Animals,    ImageCategory::Things,
                                          ImageCategory::Body,   ImageCategory::Colours,    ImageCategory::ShuoGua,
                                          ImageCategory::ShortList, ImageCategory::UpperPeople};
    QVector<ObjectChoice> rule, rest;
    for (int t = 1; t <= 8; ++t) {
        const TrigramImages &images = trigramImages(t, script);
        QStringList seen;
        for (const ImageCategory category : kSeen) {
            const QStringList things = images.items(category);
            for (int k = 0; k < things.size(); ++k) {
                if (seen.contains(things.at(k)))
                    continue;
                seen << things.at(k);
                ObjectSource source = ObjectSource::Lists;
                if (category == ImageCategory::Colours)
                    source = colourRuleTrigram(things.at(k)) == t ? ObjectSource::ColourRule : ObjectSource::ColourList;
                (source == ObjectSource::ColourRule ? rule : rest).append({t, category, k, things.at(k), source});
            }
        }
    }
    return rule + rest;
}

} // namespace reading
