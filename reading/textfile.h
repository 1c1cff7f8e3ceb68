// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the classical texts' data files: strict UTF-8, one entry a line, comments and blank lines
// skipped (no widgets).
#pragma once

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

// A resource compiled into the reading engine (":/reading/…"); empty, with a warning, when it cannot be
// read.
QByteArray compiledFile(const QString &path);

} // namespace reading
