// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the classical texts' data files: strict UTF-8, one entry a line, comments and blank lines
// skipped (no widgets).
#pragma once

#include "reading/script.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace reading {

struct TextLine
{
    int number = 0; // 1-based line of the file
    QString text;
};

// The lines of a data file that hold an entry: every line but blank ones and those starting with "#".
// Returns false with the 1-based number of the first line that is not valid UTF-8 (a byte-order mark
// counts as text, so a file that starts with one is refused at its first entry); *endLine is the line
// after the last one, where a fault found at the end of the input is reported.
bool entryLines(const QByteArray &utf8, QVector<TextLine> *lines, int *badLine, int *endLine);

// The eight trigrams in the order the 类象 and topic files list them (the family order of the book:
// 乾 坤 震 巽 坎 离 艮 兑), each with its name in the two scripts and its number (乾 1 … 坤 8).
struct FileTrigram
{
    const char *name[2]; // simplified, traditional: index by scriptIndex()
    int number;
};
extern const FileTrigram kFileTrigrams[8];

// 0 for simplified, 1 for traditional: the index of a script in tables written in both.
inline int scriptIndex(Script script)
{
    return script == Script::Traditional ? 1 : 0;
}

// A resource compiled into the reading engine (":/reading/…"); empty, with a warning, when it cannot be
// read.
QByteArray compiledFile(const QString &path);

} // namespace reading
