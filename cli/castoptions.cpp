// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A casting's command-line arguments, read by one loop over the method table.
#include "cli/castoptions.h"

#include "casting/bookmethods.h"
#include "casting/castinput.h"
#include "casting/methods.h"
#include "casting/refusals.h"
#include "language/language.h"
#include "reading/script.h"
#include "terminal/terminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMap>

#include <algorithm>

namespace castoptions {

namespace {

const char kProgram[] = "zorvin-cast"; // the parser's program name; no message names it

Parsed badInput(const QString &error)
{
    Parsed p;
    p.code = BadInput;
    p.error = error;
    return p;
}

// The messages of a casting's command line: English, translated where the messages' language is Chinese.
QString translate(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

// A value the user gave, as a message quotes it.
QString quoted(const QString &value)
{
    return terminal::quote(value);
}

QString dashed(const char *option)
{
    return QStringLiteral("--") + QString::fromUtf8(option);
}

// "--a", "--a and --b", "--a, --b and --c" (or, with `orList`, "--a or --b").
QString listed(const QStringList &options, bool orList = false)
{
    if (options.size() < 2)
        return options.join(QString());
    const QString last = orList ? translate("zorvin-cast", " or ") : translate("zorvin-cast", " and ");
    return options.mid(0, options.size() - 1).join(translate("zorvin-cast", ", ")) + last + options.last();
}

// The method options in the table's order, each once (the date's three ways share one).
QVector<const casting::MethodTraits *> findOptionRows()
{
    QVector<const casting::MethodTraits *> rows;
    QStringList seen;
    for (const casting::MethodTraits &row : casting::methodTable()) {
        if (!row.option || seen.contains(QLatin1String(row.option)))
            continue;
        seen << QString::fromUtf8(row.option);
        rows << &row;
    }
    return rows;
}

const QVector<const casting::MethodTraits *> &optionRows()
{
    static const QVector<const casting::MethodTraits *> rows = findOptionRows();
    return rows;
}

// What the checks of every casting need from the tables, worked out once: the method options as the
// messages list them, and the groups of options that go with one option.
struct Group
{
    const char *goesWith;
    QStringList names;             // the group's options, dashed
    QVector<const char *> members; // the same, as the parser knows them
    bool required = false;
};

struct Tables
{
    QStringList methodOptions, hourMethods, ownHourMethods;
    QVector<Group> groups; // in the order of the companion table
    QMap<QString, int> arity; // the options that take several values: how many each takes

    Tables()
    {
        for (const casting::MethodTraits *row : optionRows()) {
            methodOptions << dashed(row->option);
            if (row->book && !row->namesOwnHour)
                hourMethods << dashed(row->option);
            if (row->namesOwnHour)
                ownHourMethods << dashed(row->option);
            if (row->arity > 1)
                arity.insert(QString::fromUtf8(row->option), row->arity);
        }
        QStringList seen;
        for (const casting::CompanionOption &c : casting::companionOptions()) {
            if (!c.goesWith || seen.contains(QLatin1String(c.goesWith)))
                continue;
            seen << QString::fromUtf8(c.goesWith);
            Group group{c.goesWith, {}, {}, false};
            for (const casting::CompanionOption &other : casting::companionOptions()) {
                if (other.goesWith && qstrcmp(other.goesWith, c.goesWith) == 0) {
                    group.names << dashed(other.name);
                    group.members << other.name;
                    group.required = group.required || other.required;
                }
            }
            groups << group;
        }
    }
};

const Tables &tables()
{
    static const Tables t;
    return t;
}

// The rows that share the option of `row` (the date's ways), in the table's order.
QVector<const casting::MethodTraits *> sharing(const casting::MethodTraits &row)
{
    QVector<const casting::MethodTraits *> rows;
    for (const casting::MethodTraits &other : casting::methodTable()) {
        if (other.option && qstrcmp(other.option, row.option) == 0)
            rows << &other;
    }
    return rows;
}

bool takesMoment(const casting::MethodTraits &row)
{
    for (const casting::MethodValue &v : row.values) {
        if (v.kind == casting::ValueKind::Moment)
            return true;
    }
    return false;
}

// A whole number by the command line's one rule (casting::readWholeNumber); false for anything else.
bool readWhole(const QString &text, int *value)
{
    return casting::readWholeNumber(text, value);
}

// True when every group of a numbers text converts to a 32-bit integer: the window counts a group that
// does not as 0, which the reading would print as a false equation.
bool numbersInRange(const QString &text)
{
    if (text.isEmpty())
        return true; // no numbers: the engine refuses it as the window does
    for (const QString &group : text.split(QLatin1Char('.'))) {
        bool ok = false;
        group.toInt(&ok, 10);
        if (!ok)
            return false;
    }
    return true;
}

// Reads one value into `in`; false when it does not read.
bool readValue(const casting::MethodValue &v, const QString &text, casting::Input *in, QString *momentError)
{
    using K = casting::ValueKind;
    int *const number = v.number ? &(in->*v.number) : nullptr;
    switch (v.kind) {
    case K::Whole: return readWhole(text, number);
    case K::TrigramOrWhole:
        if (readWhole(text, number))
            return true;
        *number = casting::trigramFromText(text);
        return *number != 0;
    case K::Trigram: *number = casting::trigramFromText(text); return *number != 0;
    case K::Direction: *number = casting::directionFromText(text); return *number != 0;
    case K::Branch: *number = casting::branchFromText(text); return *number != 0;
    case K::Text: in->*v.text = text; return true;
    case K::Numbers: in->*v.text = text; return casting::fieldAccepts(casting::kNumbersPattern, text);
    case K::Moment: return casting::readMoment(text, in, casting::MomentRule::AsTyped, momentError);
    case K::Strokes: return casting::readStrokes(text, &in->strokes);
    case K::Tones: return casting::readTones(text, &in->tones);
    case K::Split: return casting::readSplit(text, &in->splitLeft, &in->splitRight);
    }
    return false;
}

} // namespace

QStringList takeMultiValues(const QStringList &arguments, QMap<QString, QStringList> *values)
{
    const QMap<QString, int> &arity = tables().arity;
    QStringList rest;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        rest << a;
        const QString name = a.startsWith(QLatin1String("--")) ? a.mid(2) : QString();
        const int n = arity.value(name, 0);
        if (n == 0)
            continue;
        QStringList &taken = (*values)[name];
        for (int k = 0; k < n && i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(QLatin1String("--")); ++k)
            taken << arguments.at(++i);
    }
    return rest;
}

namespace {

QCommandLineOption option(const char *name, const char *help, const char *valueName = nullptr,
                          const char *defaultValue = nullptr)
{
    QCommandLineOption o(QString::fromUtf8(name), QString::fromUtf8(help));
    if (valueName)
        o.setValueName(QString::fromUtf8(valueName));
    if (defaultValue)
        o.setDefaultValue(QString::fromUtf8(defaultValue));
    return o;
}

} // namespace

QString topicNames()
{
    QStringList names;
    for (const reading::Topic t : reading::allTopics())
        names << reading::topicName(t, reading::currentScript());
    return names.join(QLatin1Char(' '));
}

QCommandLineOption batchOption()
{
    return option("batch", "Read one casting's options per line of standard input (shell-quoted) and write one JSON "
                           "object per line.");
}

namespace {

QList<QCommandLineOption> makeCastOptions()
{
    QList<QCommandLineOption> options{option("json", "Print the reading as one JSON object.")};
    for (const casting::MethodTraits *row : optionRows()) {
        options << option(row->option, row->help, row->arity == 1 ? row->valueName : nullptr);
        for (const casting::CompanionOption &c : casting::companionOptions()) {
            if (qstrcmp(c.after, row->option) == 0)
                options << option(c.name, c.help, c.valueName, c.defaultValue);
        }
    }
    options << option("at", "The moment for the hour (and for a record's month); default: the machine's clock, read "
                            "as Beijing time.",
                      "moment")
            << option("hour", "For the book's methods, instead of --at: the hour branch alone (子 … 亥 or 1–12); the "
                              "calendar is then unknown.",
                      "branch")
            << batchOption()
            << QCommandLineOption(QStringLiteral("topic"),
                                  QStringLiteral("Read the casting for this kind of question: %1 (or the same in "
                                                 "traditional characters).")
                                      .arg(topicNames()),
                                  QStringLiteral("name"))
            << option("posture", "For the 应期 of a casting from an object and direction (后天): how the asker was, "
                                 "walking (half the total), standing (the total), sitting (twice the total), running "
                                 "or lying (faster or slower still; the book gives no count).",
                      "posture")
            << option("qian-kun-nuclear-from-changed", "The rule 乾坤无互，互其变卦: 乾为天 and 坤为地 take the "
                                                       "nuclear trigrams of their changed hexagram.")
            << language::commandLineOption();
    return options;
}

} // namespace

const QList<QCommandLineOption> &castOptions()
{
    static const QList<QCommandLineOption> options = makeCastOptions();
    return options;
}

int refusalCode(casting::Refusal refusal)
{
    return casting::isWarnedRefusal(refusal) ? Refused : BadInput;
}

Parsed parseCastArguments(const QStringList &arguments, Source source)
{
    QMap<QString, QStringList> multi;
    const QStringList rest = takeMultiValues(arguments, &multi);
    // One parser for every casting of a thread (each line of a batch): parse() starts afresh, and
    // building a parser with its options costs more than the casting.
    thread_local QCommandLineParser shared;
    thread_local const bool optionsAdded = shared.addOptions(castOptions());
    Q_UNUSED(optionsAdded)
    QCommandLineParser &parser = shared;
    if (!parser.parse(QStringList{QString::fromLatin1(kProgram)} + rest))
        return badInput(parser.errorText());
    // The few options given, looked through by name: QCommandLineParser::isSet() makes a QString and
    // searches its tables on every call, a tenth of a batch line. (No option has a second name.)
    const QStringList found = parser.optionNames();
    auto isSet = [&found](const char *name) {
        return std::any_of(found.begin(), found.end(), [name](const QString &f) { return f == QLatin1String(name); });
    };
    auto value = [&parser](const char *name) { return parser.value(QString::fromUtf8(name)); };
    if (source == Source::BatchLine && isSet("batch"))
        return badInput(translate("zorvin-cast", "--batch is not an option of a batch line"));
    if (source == Source::BatchLine && isSet("lang"))
        return badInput(translate("zorvin-cast", "--lang goes on the command line, for the whole batch"));

    // Exactly one method.
    const Tables &t = tables();
    const casting::MethodTraits *chosen = nullptr;
    int given = 0;
    for (const casting::MethodTraits *row : optionRows()) {
        if (isSet(row->option)) {
            chosen = row;
            ++given;
        }
    }
    if (given != 1)
        return badInput(translate("zorvin-cast", "choose exactly one of %1 (see --help)")
                            .arg(t.methodOptions.join(translate("zorvin-cast", ", "))));
    if (!parser.positionalArguments().isEmpty())
        return badInput(translate("zorvin-cast", "unexpected argument: %1").arg(quoted(parser.positionalArguments().first())));
    if (takesMoment(*chosen) && isSet("at"))
        return badInput(translate("zorvin-cast", "--at goes with the other methods; %1 is the moment itself")
                            .arg(dashed(chosen->option)));

    // The options that go with one method: each group in the order of the companion table.
    for (const Group &group : t.groups) {
        bool anySet = false;
        for (const char *member : group.members)
            anySet = anySet || isSet(member);
        const QStringList &names = group.names;
        if (group.required && anySet != isSet(group.goesWith))
            return badInput(translate("zorvin-cast", "%1 and %2 go together").arg(dashed(group.goesWith), listed(names)));
        if (!group.required && anySet && !isSet(group.goesWith))
            return badInput((names.size() == 1 ? translate("zorvin-cast", "%1 goes with %2")
                                                : translate("zorvin-cast", "%1 go with %2"))
                                .arg(listed(names), dashed(group.goesWith)));
    }
    if (isSet("hour") && !(chosen->book && !chosen->namesOwnHour))
        return badInput(translate("zorvin-cast", "--hour goes with %1 (%2 names its own hour)")
                            .arg(listed(t.hourMethods), listed(t.ownHourMethods)));
    if (isSet("hour") && isSet("at"))
        return badInput(translate("zorvin-cast", "give the hour with --at or with --hour, not both"));
    if (chosen->namesOwnHour && isSet("at"))
        return badInput(translate("zorvin-cast", "%1 names its own hour and has no moment: --at does not go with it")
                            .arg(dashed(chosen->option)));

    // Several methods share an option (the date's ways): --way names one by its key.
    const QVector<const casting::MethodTraits *> ways = sharing(*chosen);
    const casting::MethodTraits *method = ways.size() == 1 ? chosen : nullptr;
    QStringList wayKeys;
    for (const casting::MethodTraits *row : ways) {
        wayKeys << QString::fromUtf8(row->key);
        if (ways.size() > 1 && value("way") == QLatin1String(row->key))
            method = row;
    }
    if (isSet("add") && !(method && method->takesAdded))
        return badInput(translate("zorvin-cast", "--add goes with --lunar and with --date (四柱起卦)"));

    Request request;
    casting::Input &in = request.input;
    in.clockHour = true; // a moment outside the library's range still has its hour
    in.script = reading::currentScript(); // characters are counted in the script of the language in force
    if (isSet("add")) {
        if (!readWhole(value("add"), &in.added) || in.added < 1)
            return badInput(translate("zorvin-cast", "the added number must be a whole number of 1 or more: %1")
                                .arg(quoted(value("add"))));
    }
    if (!method)
        return badInput(translate("zorvin-cast", "--way must be %1, not %2").arg(listed(wayKeys, true), quoted(value("way"))));
    in.method = method->method;

    QString error;
    if (!takesMoment(*method) && !method->namesOwnHour) {
        if (isSet("at")) {
            if (!casting::readMoment(value("at"), &in, casting::MomentRule::Real, &error))
                return badInput(error);
        } else if (isSet("hour")) {
            in.hourBranch = casting::branchFromText(value("hour"));
            if (in.hourBranch == 0)
                return badInput(translate("zorvin-cast", "the hour branch must be 子 to 亥 or 1 to 12: %1").arg(quoted(value("hour"))));
        } else {
            casting::readClock(&in);
        }
    }
    const QStringList several = multi.value(QString::fromUtf8(method->option));
    if (method->arity > 1 && several.size() != method->arity)
        return badInput(translate("zorvin-cast", method->arityError));
    for (const casting::MethodValue &v : method->values) {
        const char *from = v.option ? v.option : method->option;
        if (v.optional && !isSet(from))
            continue;
        const QString text = method->arity > 1 && !v.option ? several.at(v.index) : value(from);
        if (!readValue(v, text, &in, &error)) {
            if (v.kind == casting::ValueKind::Moment)
                return badInput(error);
            const QString words = translate("zorvin-cast", v.error ? v.error : method->arityError);
            return badInput(words.contains(QLatin1String("%1")) ? words.arg(quoted(text)) : words);
        }
        if (v.kind == casting::ValueKind::Numbers && !numbersInRange(text))
            return badInput(translate("zorvin-cast", "each group of numbers must be at most 2147483647: %1")
                                .arg(quoted(text)));
    }

    reading::Options &options = request.options;
    options.qianKunNuclearFromChanged = isSet("qian-kun-nuclear-from-changed");
    if (isSet("posture")) {
        const QString p = value("posture");
        if (p == QLatin1String("walking"))
            options.posture = reading::Posture::Walking;
        else if (p == QLatin1String("standing"))
            options.posture = reading::Posture::Standing;
        else if (p == QLatin1String("sitting"))
            options.posture = reading::Posture::Sitting;
        else if (p == QLatin1String("running"))
            options.posture = reading::Posture::Running;
        else if (p == QLatin1String("lying"))
            options.posture = reading::Posture::Lying;
        else
            return badInput(translate("zorvin-cast", "--posture must be walking, running, standing, sitting or lying, not %1")
                                .arg(quoted(p)));
    }
    if (isSet("topic")) {
        options.topic = reading::topicNamed(value("topic"));
        if (options.topic == reading::Topic::None)
            return badInput(translate("zorvin-cast", "--topic must be one of %1, not %2").arg(topicNames(), quoted(value("topic"))));
    }
    request.json = isSet("json");
    Parsed parsed;
    parsed.request = request;
    return parsed;
}

} // namespace castoptions
