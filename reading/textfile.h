// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the classical texts' data files: strict UTF-8, one entry a line, comments and blank lines
// skipped (no widgets).
#pragma once

#include "casting/hexagram.h"
#include "reading/script.h"

#include <QByteArray>
#include <QtGlobal>
#include <QString>
#include <QVector>

#include <memory>
#include <mutex>

namespace reading {

struct TextLine
{
    int number = 0; // 1-based line of the file
    QStringRef text; // in the decoded file that entryLines() filled
};

// The lines of a data file that hold an entry: every line but blank ones and those starting with "#".
// Returns false with the 1-based number of the first line that is not valid UTF-8 (a byte-order mark
// counts as text, so a file that starts with one is refused at its first entry); *endLine is the line
// after the last one, where a fault found at the end of the input is reported. *text is the decoded
// file, which the lines refer to: keep it, unchanged, while they are used.
// firstLine is the number of utf8's first line: more than 1 when utf8 is one block cut from a file.
bool entryLines(const QByteArray &utf8, QString *text, QVector<TextLine> *lines, int *badLine, int *endLine,
                int firstLine = 1);

// QChar::isSpace, without the look-up of the character's category for the many characters above
// U+3000 (the ideographic space), none of which is white space.
inline bool isWhiteSpace(QChar c)
{
    return c.unicode() <= 0x3000 && c.isSpace();
}

// The name of a header line "[name]": what stands between the brackets when the line is one name,
// with no ASCII white space in it, in brackets; a null text for any other line.
QString bracketedName(const QStringRef &line);

// A fault of the file as a whole that the line reader lets pass: a last line without its newline.
// Returns the message for line *endLine − 1, or an empty text when there is none.
QString missingFinalNewline(const QByteArray &utf8);

// The eight trigrams in the order the 类象 and topic files list them (the family order of the book:
// 乾 坤 震 巽 坎 离 艮 兑), by number (乾 1 … 坤 8).
extern const int kFileTrigrams[8];

// The name of trigram 1–8 in the script of scriptIndex() (0 simplified, 1 traditional).
inline QString fileTrigramName(int trigram, int script)
{
    return QString::fromUtf8(hexagram::trigramNameIn(trigram, script == 1));
}

// 0 for simplified, 1 for traditional: the index of a script in tables written in both.
inline int scriptIndex(Script script)
{
    return script == Script::Traditional ? 1 : 0;
}

// A resource compiled into the reading engine (":/reading/…"); empty, with a warning, when it cannot be
// read.
QByteArray compiledFile(const QString &path);

// A parse that stopped at its first fault: line (1-based; the line after the last one for a fault
// found at the end of the input) and words. Parse is one of the data files' parse results, each with
// errorLine and error.
template <typename Parse>
Parse parseFailure(int line, const QString &message)
{
    Parse parse;
    parse.errorLine = line;
    parse.error = message;
    return parse;
}

// What a parse reads: a whole file, or one block of it. A block starts at its header line and runs to
// the next line that starts with "[" (or to the end); it is read by the rules the whole file is read by,
// except those that concern the file as a whole (every block there once, the final newline).
struct FilePart
{
    bool whole = true;
    int block = 0;     // with !whole: the block, as the file's blockOf numbers it
    int firstLine = 1; // the 1-based line of the input's first byte within the file
};

// Where each block of a data file lies: byte offsets from its header line to the next header (or the
// end), and the header's line. A block the file does not have keeps line 0.
struct BlockSpan
{
    int line = 0;
    int begin = 0;
    int end = 0;
};

// Cuts a data file at the lines that start with "[", without decoding it: blockOf names the block a
// header line (its bytes, without the newline) opens, or -1. The first header of a block wins.
QVector<BlockSpan> blockSpans(const QByteArray &utf8, int count, Script script,
                              int (*blockOf)(const QByteArray &line, Script script));

// One of the built-in data files, kept in a master for each script and read block by block.
template <typename Parse>
struct BuiltInFile
{
    const char *paths[2];                        // the resources, simplified and traditional
    Parse (*parse)(const QByteArray &utf8, Script script, const FilePart &part);
    const char *what;                            // what it holds, for the warning ("the 周易 texts")
    int blockCount;
    int (*blockOf)(const QByteArray &line, Script script); // as blockSpans() takes it
    void (*take)(Parse &into, Parse &from, int block);     // moves a block that was read into the file's
    void (*empty)(Parse &into, int block);                  // what stands in for a malformed block
};

// The bytes of a built-in file's master of `script`.
template <typename Parse>
QByteArray builtInBytes(const BuiltInFile<Parse> &file, Script script)
{
    return compiledFile(QString::fromLatin1(file.paths[scriptIndex(script)]));
}

// A built-in file of one script, whose blocks are read on first use, each once (thread-safe): a casting
// needs a few of the 64 hexagrams' texts and of the eight trigrams' 类象, so it reads only those. Were a
// block malformed (the tests read every master whole and prove them well formed), this warns once and
// the block stays empty.
template <typename Parse>
class BlockFile
{
public:
    BlockFile(const BuiltInFile<Parse> &file, Script script)
        : m_file(file), m_script(script), m_bytes(builtInBytes(file, script)),
          m_spans(blockSpans(m_bytes, file.blockCount, script, file.blockOf)),
          m_once(new std::once_flag[size_t(file.blockCount)])
    {
    }

    // The file with at least this block read; the reference stays valid for the program's lifetime.
    const Parse &with(int block)
    {
        std::call_once(m_once[size_t(block)], [this, block] { read(block); });
        return m_parse;
    }

    // The file with every block read.
    const Parse &whole()
    {
        for (int b = 0; b < m_file.blockCount; ++b)
            with(b);
        return m_parse;
    }

private:
    void read(int block)
    {
        const BlockSpan &span = m_spans.at(block);
        if (span.line == 0) {
            qWarning("reading: %s are malformed: block %d of %d is missing; it stays empty", m_file.what, block + 1,
                     m_file.blockCount);
            m_file.empty(m_parse, block);
            return;
        }
        Parse part = m_file.parse(QByteArray::fromRawData(m_bytes.constData() + span.begin, span.end - span.begin),
                                  m_script, FilePart{false, block, span.line});
        if (!part.error.isEmpty()) {
            qWarning("reading: %s are malformed, line %d: %s; that part stays empty", m_file.what, part.errorLine,
                     qPrintable(part.error));
            m_file.empty(m_parse, block);
            return;
        }
        m_file.take(m_parse, part, block);
    }

    const BuiltInFile<Parse> &m_file;
    const Script m_script;
    const QByteArray m_bytes; // the blocks are cut from it, so it is kept
    const QVector<BlockSpan> m_spans;
    const std::unique_ptr<std::once_flag[]> m_once;
    Parse m_parse;
};

// The built-in file of `script`, made on first use (thread-safe): a run that speaks one script never
// reads the other. There is one file for each Parse type. It is never freed: freeing thousands of small
// texts would only slow every exit.
template <typename Parse>
BlockFile<Parse> &builtIn(const BuiltInFile<Parse> &file, Script script)
{
    if (script == Script::Traditional) {
        static BlockFile<Parse> *const traditional = new BlockFile<Parse>(file, Script::Traditional);
        return *traditional;
    }
    static BlockFile<Parse> *const simplified = new BlockFile<Parse>(file, Script::Simplified);
    return *simplified;
}

} // namespace reading
