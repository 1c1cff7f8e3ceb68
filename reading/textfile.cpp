// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Strict line reading of the data files and the compiled-in copies behind them.
#include "reading/textfile.h"

#include <QFile>
#include <QResource>

#include <cstring>

// A resource compiled into a static library is registered only when something calls its
// initialiser by name; Q_INIT_RESOURCE declares that initialiser, so it must stay outside any
// namespace.
static void initTextsResource()
{
    Q_INIT_RESOURCE(texts);
}

namespace reading {

namespace {

// Decodes UTF-8 that must be well formed (json::wellFormedUtf8's rule: no overlong forms, no surrogates,
// nothing above U+10FFFF) in one pass, checking as it goes. Returns -1, or the offset of the first
// ill-formed sequence. A byte-order mark stays in the text as U+FEFF.
int decodeUtf8(const char *bytes, int size, QString *text)
{
    text->resize(size); // never more UTF-16 units than bytes
    auto *const first = reinterpret_cast<char16_t *>(text->data());
    char16_t *out = first;
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes);
    const auto *const end = begin + size;
    for (const unsigned char *s = begin; s < end;) {
        const unsigned char *const lead = s;
        unsigned c = *s++;
        if (c < 0x80) {
            *out++ = char16_t(c);
            continue;
        }
        // Most of these files: three bytes whose lead allows any continuation (U+1000–U+CFFF, U+E000–U+FFFF).
        if (c >= 0xE1 && c <= 0xEF && c != 0xED && end - s >= 2 && (s[0] & 0xC0) == 0x80 && (s[1] & 0xC0) == 0x80) {
            *out++ = char16_t((c & 0x0F) << 12 | (s[0] & 0x3F) << 6 | (s[1] & 0x3F));
            s += 2;
            continue;
        }
        int more;
        unsigned low = 0x80, high = 0xBF; // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            c &= 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : low;
            high = c == 0xED ? 0x9F : high;
            c &= 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : low;
            high = c == 0xF4 ? 0x8F : high;
            c &= 0x07;
        } else {
            return int(lead - begin);
        }
        if (end - s < more || *s < low || *s > high)
            return int(lead - begin);
        for (int k = 0; k < more; ++k) {
            if ((s[k] & 0xC0) != 0x80)
                return int(lead - begin);
            c = c << 6 | (s[k] & 0x3F);
        }
        s += more;
        if (c >= 0x10000) {
            *out++ = QChar::highSurrogate(c);
            *out++ = QChar::lowSurrogate(c);
        } else {
            *out++ = char16_t(c);
        }
    }
    text->truncate(int(out - first));
    return -1;
}

} // namespace

bool entryLines(const QByteArray &utf8, QString *text, QVector<TextLine> *lines, int *badLine, int *endLine,
                int firstLine)
{
    lines->clear();
    // The whole file at once, then cut into lines that refer to it: far cheaper than a conversion and a
    // copy per line.
    const int fault = decodeUtf8(utf8.constData(), utf8.size(), text);
    if (fault >= 0) {
        *badLine = int(QByteArray::fromRawData(utf8.constData(), fault).count('\n')) + firstLine;
        return false;
    }
    // Lines end at '\n'; what follows the final newline is not a line.
    int number = 0;
    for (int from = 0; from < text->size(); ++number) {
        int end = text->indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text->size();
        if (end > from && text->at(from) != QLatin1Char('#'))
            lines->append({firstLine + number, text->midRef(from, end - from)});
        from = end + 1;
    }
    *endLine = firstLine + number;
    return true;
}

QVector<BlockSpan> blockSpans(const QByteArray &utf8, int count, Script script,
                              int (*blockOf)(const QByteArray &line, Script script))
{
    QVector<BlockSpan> spans(count);
    const char *const bytes = utf8.constData();
    const int size = utf8.size();
    int open = -1; // the block whose span runs up to the next header; -1 when it is none of ours
    int line = 1;
    for (int from = 0; from < size; ++line) {
        const char *const newline = static_cast<const char *>(std::memchr(bytes + from, '\n', size_t(size - from)));
        const int end = newline ? int(newline - bytes) : size;
        if (bytes[from] == '[') {
            if (open >= 0)
                spans[open].end = from;
            open = blockOf(QByteArray::fromRawData(bytes + from, end - from), script);
            if (open >= 0 && open < count && spans[open].line == 0)
                spans[open] = {line, from, size};
            else
                open = -1;
        }
        from = end + 1;
    }
    return spans;
}

QString bracketedName(const QStringRef &line)
{
    if (line.size() < 3 || !line.startsWith(QLatin1Char('[')) || !line.endsWith(QLatin1Char(']')))
        return QString();
    const QStringRef name = line.mid(1, line.size() - 2);
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == ' ' || (u >= '\t' && u <= '\r')) // white space as the file formats count it
            return QString();
    }
    return name.toString();
}

QString missingFinalNewline(const QByteArray &utf8)
{
    return !utf8.isEmpty() && !utf8.endsWith('\n') ? QStringLiteral("the last line has no newline") : QString();
}

QByteArray compiledFile(const QString &path)
{
    static const bool registered = (initTextsResource(), true);
    Q_UNUSED(registered)
    // The bytes where the program keeps them, not a copy: they are compiled in uncompressed, and a
    // resource that stays registered stays valid.
    const QResource resource(path);
    if (!resource.isValid()) {
        qWarning("reading: cannot open the compiled-in texts %s", qPrintable(path));
        return QByteArray();
    }
    const auto *const data = reinterpret_cast<const char *>(resource.data());
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        QFile file(path); // a build that compressed them after all: read through the decompression
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    return QByteArray::fromRawData(data, int(resource.size()));
}

const int kFileTrigrams[8] = {1, 8, 4, 5, 6, 3, 7, 2}; // 乾 坤 震 巽 坎 离 艮 兑

} // namespace reading
