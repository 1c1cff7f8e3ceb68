// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each casting method is, one row per method: its key and names, what it takes, its page in the
// casting window and its command-line option. Every view and the engine ask this table.
#pragma once

#include "casting/casting.h"

#include <QString>
#include <QVector>

namespace casting {

// How one value of a method's command-line option (or of an option that goes with it) is read into
// Input. A value that does not read is refused with the value's error text.
enum class ValueKind {
    Whole,          // a whole number as typed (sign allowed; the engine checks the range)
    TrigramOrWhole, // a whole number, or a trigram's name 乾 … 坤
    Trigram,        // trigramFromText: a trigram's name or 1–8
    Direction,      // directionFromText: a direction or a trigram
    Branch,         // branchFromText: 子 … 亥 or 1–12
    Text,           // taken as it is
    Numbers,        // numbers as the main window's field takes them (kNumbersPattern)
    Moment,         // readMoment as typed: the date fields
    Strokes,        // readStrokes: Input::strokes
    Tones,          // readTones: Input::tones
    Split,          // readSplit: Input::splitLeft and splitRight
};

// One value a method reads from the command line.
struct MethodValue
{
    const char *option;          // the option it comes from; nullptr: the method's own option
    int index;                   // its place among that option's values
    ValueKind kind;
    int Input::*number;          // where a number goes (Whole … Branch); nullptr otherwise
    QString Input::*text;        // where a text goes (Text, Numbers); nullptr otherwise
    const char *error;           // the command line's words when it does not read; "%1" is the value.
                                 // nullptr: the method's arityError
    bool optional;               // read only when its option is given
};

// The traits of one method. The rows are in the order the command line names the methods.
struct MethodTraits
{
    Method method;
    const char *key;      // "count": the JSON key, the --way value of the date's methods, the option's name
    const char *name;     // the name in the reading, simplified (translated in the context "reading")
    const char *nameHant; // the same name in traditional characters
    bool book;            // one of the book's methods (卷一): a page of the casting window, cast by the book
    bool takesHour;       // its numbers take the hour number
    bool hasTotal;        // it has a 成卦之数 from which the 应期 is counted (by the asker's posture)
    bool takesAdded;      // it takes the added number K of 起卦加数
    bool namesOwnHour;    // its values name the hour: no moment, no --at or --hour
    const char *page;     // the object name of its page in the casting window; nullptr for none

    // The command line. Rows that share an option (the date's three ways) are told apart by --way,
    // whose value is the row's key; the first of them defines the option.
    const char *option;     // without "--"; nullptr for none (a stored record shown again has --record)
    int arity;              // 0: a flag; 1: one value; n > 1: the n arguments that follow
    const char *valueName;  // of a one-value option
    const char *help;
    const char *arityError; // when an option of several values has another number of them
    QVector<MethodValue> values; // in the order they are checked
};

// Every method, in the command line's order (the date's three ways, numbers, characters, random,
// record, then the book's methods as the casting window's pages run).
const QVector<MethodTraits> &methodTable();
// The row of a method; every Method has one.
const MethodTraits &traits(Method method);
// The row of a key ("count"); nullptr for an unknown key.
const MethodTraits *methodByKey(const QString &key);

// The key of a method (pillars, hm1, hm2, random, numbers, characters, record, count, sound, counts,
// object, zhang-chi, chi-cun, lunar, words, lines).
QString methodKey(Method method);
// The method's name in the language in force.
QString methodName(Method method);

// True for the book's methods (castByTheBook casts them).
bool isBookMethod(Method method);
// True for the methods whose numbers take the hour number (Count, Sound, Counts, Object, ChiCun, Lunar).
bool takesHour(Method method);
// True for the methods that have a total (成卦之数) to count the 应期 from: from an object and a
// direction, counts, sounds and lengths.
bool hasCastingTotal(Method method);

// An option given with a method's option: it belongs to that method (--way to --date), or is listed
// after it in the help (--add after --lunar).
struct CompanionOption
{
    const char *name;
    const char *valueName; // nullptr: a flag
    const char *help;
    const char *defaultValue; // nullptr: none
    const char *after;        // the method option the help lists it after
    const char *goesWith;     // the method option it needs; nullptr: a rule of its own (--add)
    bool required;            // the method option needs it as well (--object and --direction)
};
const QVector<CompanionOption> &companionOptions();

} // namespace casting
