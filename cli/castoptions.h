// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One casting's command-line arguments read into the engine's input and the reading's options, from the
// method table; no output, no exit. zorvin-cast and any other program that takes a casting as
// arguments (["--lunar", "辰", "12", "17", "申", "--topic", "求财"]) share it.
#pragma once

#include "casting/casting.h"
#include "reading/reading.h"

#include <QCommandLineOption>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace castoptions {

// The exit codes of a casting's command line.
enum ExitCode {
    Ok = 0,
    BadInput = 1, // arguments that do not read, or input the book's methods cannot cast from
    Refused = 2,  // a refusal of the main window's methods, which it answers with a warning box
};

// Where the arguments come from: a program's command line, or a line of zorvin-cast --batch (which
// takes neither --batch nor --lang).
enum class Source { CommandLine, BatchLine };

// What one casting's arguments ask for.
struct Request
{
    casting::Input input;      // the casting's input; a moment defaults to the machine's clock
    reading::Options options;  // --topic, --posture, --qian-kun-nuclear-from-changed
    bool json = false;         // --json was given
};

// The arguments read, or why not: code is Ok with the request, or BadInput with the message (one line,
// in English or the messages' language, values quoted by terminal::quote, without the program's name).
struct Parsed
{
    int code = Ok;
    QString error;
    Request request;
    bool ok() const { return code == Ok; }
};

// Reads one casting's arguments (without the program's name). Checks everything that needs no calendar:
// exactly one method option, the options that go with it, each value. Never prints, never exits.
Parsed parseCastArguments(const QStringList &arguments, Source source = Source::CommandLine);

// Takes the values of the options that have several (--counts 3 5) out of `arguments`, so that a value
// such as -3 is not taken for an option; each such option stays in the list as a flag, its values go to
// (*values)[name]. parseCastArguments does this itself; a program that parses its own command line
// first (for --help) does it too.
QStringList takeMultiValues(const QStringList &arguments, QMap<QString, QStringList> *values);

// The exit code of a casting the engine refused: Refused for the main window's own refusals,
// BadInput for the book's methods'.
int refusalCode(casting::Refusal refusal);

// Every option a casting takes (with --batch, --json, --lang …), in the order --help lists them. Made
// once, on the first call, for zorvin-cast's parser and each casting's alike: the topic names in the
// descriptions, which only --help shows, are in the script in force at that call.
const QList<QCommandLineOption> &castOptions();
// The options of a program's own (not of one casting): --batch.
QCommandLineOption batchOption();
// The topics --topic takes, separated by spaces, in the script of the language in force.
QString topicNames();

} // namespace castoptions
