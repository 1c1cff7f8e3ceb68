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

#include <utility>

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
bool entryLines(const QByteArray &utf8, QString *text, QVector<TextLine> *lines, int *badLine, int *endLine);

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

// One of the built-in data files, kept in a master for each script.
template <typename Parse>
struct BuiltInFile
{
    const char *paths[2];                        // the resources, simplified and traditional
    Parse (*parse)(const QByteArray &utf8, Script script);
    const char *what;                            // what it holds, for the warning ("the 周易 texts")
    const char *instead;                         // what the program shows instead ("every text stays empty")
    Parse (*empty)();                            // what stands in for a malformed file
};

// The bytes of a built-in file's master of `script`.
template <typename Parse>
QByteArray builtInBytes(const BuiltInFile<Parse> &file, Script script)
{
    return compiledFile(QString::fromLatin1(file.paths[scriptIndex(script)]));
}

// A built-in file parsed once per script, on first use (thread-safe): a run that speaks one script
// never reads the other. Were a master malformed (the tests prove they are not), this warns once and
// returns file.empty(). There is one file for each Parse type; the reference stays valid for the
// program's lifetime.
template <typename Parse>
const Parse &parsedOnce(const BuiltInFile<Parse> &file, Script script)
{
    const auto load = [&file](Script s) {
        Parse parse = file.parse(builtInBytes(file, s), s);
        if (!parse.error.isEmpty()) {
            qWarning("reading: %s are malformed, line %d: %s; %s", file.what, parse.errorLine, qPrintable(parse.error),
                     file.instead);
            parse = file.empty();
        }
        return new Parse(std::move(parse));
    };
    // Kept to the end and never freed: freeing thousands of small texts would only slow every exit.
    if (script == Script::Traditional) {
        static const Parse *const traditional = load(Script::Traditional);
        return *traditional;
    }
    static const Parse *const simplified = load(Script::Simplified);
    return *simplified;
}

} // namespace reading
