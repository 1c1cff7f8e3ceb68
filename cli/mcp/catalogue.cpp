// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The tools, resources and prompt of zorvin-mcp: each a thin layer over the casting, reading and records
// engines, answering with the same JSON and text as zorvin-cast and zorvin-records.
#include "cli/mcp/catalogue.h"

#include "casebook/casebook.h"
#include "casting/casting.h"
#include "casting/methods.h"
#include "cli/castoptions.h"
#include "casting/hexagram.h"
#include "reading/classics.h"
#include "reading/images.h"
#include "reading/reading.h"
#include "reading/render.h"
#include "reading/renderjson.h"
#include "records/exchange.h"
#include "records/outcomes.h"
#include "records/schema.h"
#include "records/store.h"
#include "terminal/terminal.h"

#include <QCommandLineOption>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace mcp {

namespace {

// The language of one call, put back as it was when the call is done.
class ScopedLanguage
{
public:
    explicit ScopedLanguage(std::optional<language::Language> wanted)
        : before(language::current())
    {
        if (wanted && *wanted != before)
            language::apply(*wanted);
    }
    ~ScopedLanguage()
    {
        if (language::current() != before)
            language::apply(before);
    }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;

private:
    const language::Language before;
};

// Where an argument error goes: a JSON-RPC error (-32602) under the versions before 2025-11-25, a tool
// result with isError from that version on, which lets the model read it and correct its call.
bool argumentError(bool asResult, const QString &message, ToolResult *result, Failure *failure)
{
    if (asResult) {
        *result = {message, QByteArray(), true};
        return true;
    }
    *failure = {InvalidParams, message};
    return false;
}

// A tool that ran and could not do what was asked: always a result with isError.
bool toolError(const QString &message, ToolResult *result)
{
    *result = {message, QByteArray(), true};
    return true;
}

// --- the options of a casting ---------------------------------------------------------------------

// How an option of zorvin-cast takes its value.
enum class Takes {
    Switch,    // no value: true sets it, false leaves it out
    Value,     // one value: a string, or a number
    Values,    // several values, a list of exactly `count` strings or numbers
    CommaList, // one value of items separated by commas: a string, or a list of items
};

struct CastOption
{
    QString name; // the long option without its dashes
    Takes takes;
    int count;    // for Values: how many
    QString description;
};

// The options of one casting: zorvin-cast's own list, with the number of values each takes from the
// method table. --json and --batch are the command line's, not a casting's; lang is the tool's own.
const QVector<CastOption> &castOptionTable()
{
    static const QVector<CastOption> table = [] {
        QVector<CastOption> options;
        for (const QCommandLineOption &o : castoptions::castOptions()) {
            const QString name = o.names().constFirst();
            if (name == QLatin1String("json") || name == QLatin1String("batch") || name == QLatin1String("lang"))
                continue;
            int arity = o.valueName().isEmpty() ? 0 : 1;
            for (const casting::MethodTraits &row : casting::methodTable()) {
                if (row.option && name == QLatin1String(row.option))
                    arity = row.arity;
            }
            CastOption c{name, Takes::Switch, 0, o.description()};
            if (arity > 1) {
                c.takes = Takes::Values;
                c.count = arity;
                c.description += QStringLiteral(" A list of %1 values.").arg(arity);
            } else if (arity == 1) {
                c.takes = o.valueName().contains(QLatin1Char(',')) ? Takes::CommaList : Takes::Value;
                if (c.takes == Takes::CommaList)
                    c.description += QStringLiteral(" A text such as \"7,8\", or a list.");
            }
            options << c;
        }
        return options;
    }();
    return table;
}

const CastOption *castOption(const std::string &name)
{
    const QString wanted = QString::fromStdString(name);
    for (const CastOption &o : castOptionTable()) {
        if (o.name == wanted)
            return &o;
    }
    return nullptr;
}

// One value of an option as the command line has it: a string as it is, a number in decimal (a
// whole number without point). False for anything else.
bool commandLineValue(const json::Value &v, QString *text)
{
    if (v.is_string()) {
        *text = json::toQString(v);
        return true;
    }
    if (v.is_number_integer()) {
        *text = v.is_number_unsigned() ? QString::number(v.get<quint64>()) : QString::number(v.get<qint64>());
        return true;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            *text = QString::number(qint64(d));
        else
            *text = QString::fromUtf8(json::write(v)); // the casting refuses it as no whole number
        return true;
    }
    return false;
}

json::Value valueSchema()
{
    return {{"type", json::Value::array({"string", "number"})}};
}

json::Value optionSchema(const CastOption &o)
{
    json::Value schema;
    switch (o.takes) {
    case Takes::Switch: schema = {{"type", "boolean"}}; break;
    case Takes::Value: schema = valueSchema(); break;
    case Takes::Values:
        schema = {{"type", "array"}, {"items", valueSchema()}, {"minItems", o.count}, {"maxItems", o.count}};
        break;
    case Takes::CommaList:
        schema = {{"type", json::Value::array({"string", "array"})}, {"items", valueSchema()}};
        break;
    }
    schema["description"] = o.description;
    return schema;
}

// --- records -----------------------------------------------------------------------------------------

// A row as the tools give it: its id (SQLite's rowid, which show_record takes) and the seven columns
// in the JSON form of zorvin-records export.
json::Value recordJson(const records::Row &row)
{
    json::Value object = {{"id", row.rowid}};
    for (int c = 0; c < schema::columnCount && c < row.values.size(); ++c)
        object[json::utf8(schema::columns.at(c))] = records::valueJson(row.values.at(c));
    return object;
}

// The same row as one line of text: the id and the seven values separated by tabs, texts as they are
// (control characters escaped), other values in their JSON form.
QString recordLine(const json::Value &record)
{
    QStringList fields;
    for (const auto &item : record.items()) {
        const json::Value &v = item.value();
        fields << (v.is_string() ? terminal::escaped(json::toQString(v)) : QString::fromUtf8(json::write(v)));
    }
    return fields.join(QLatin1Char('\t'));
}

// The outcomes the user gave (a result, a date or a note), by the rowid of the record they belong to. A
// case whose record another program deleted or changed belongs to none and is left out, as the viewer
// leaves it out.
bool outcomesByRowid(const records::Store &store, QHash<qint64, records::castingtable::Outcome> *outcomes,
                     QString *error)
{
    outcomes->clear();
    QVector<records::Case> cases;
    if (!records::readCases(store, false, &cases, nullptr, error))
        return false;
    for (const records::Case &c : cases) {
        const records::castingtable::Outcome &o = c.outcome;
        if (c.rowid >= 0 && (o.result != records::castingtable::Result::Unknown || o.date.isValid() || !o.note.isEmpty()))
            outcomes->insert(c.rowid, o);
    }
    return true;
}

// An outcome's three keys as the JSON export writes them in "zorvin_casting": result 吉, 平 or 凶,
// result_date YYYY-MM-DD, result_note the user's words, each null when not given.
void addOutcome(json::Value &record, const records::castingtable::Outcome &outcome)
{
    const QString result = records::castingtable::resultText(outcome.result);
    record["result"] = result.isEmpty() ? json::Value() : json::Value(result);
    record["result_date"] = outcome.date.isValid() ? json::Value(outcome.date.toString(Qt::ISODate)) : json::Value();
    record["result_note"] = outcome.note.isEmpty() ? json::Value() : json::Value(outcome.note);
}

// The keys of an outcome that have a value, each with it: "result 吉", "result_date 2019-03-20",
// "result_note …" (escaped).
QStringList outcomeFields(const records::castingtable::Outcome &outcome)
{
    QStringList fields;
    const QString result = records::castingtable::resultText(outcome.result);
    if (!result.isEmpty())
        fields << QStringLiteral("result ") + result;
    if (outcome.date.isValid())
        fields << QStringLiteral("result_date ") + outcome.date.toString(Qt::ISODate);
    if (!outcome.note.isEmpty())
        fields << QStringLiteral("result_note ") + terminal::escaped(outcome.note);
    return fields;
}

// The line that follows a record's line in the text when it has an outcome: a tab (under the id), then
// its fields separated by tabs.
QString outcomeLine(const records::castingtable::Outcome &outcome)
{
    return (QStringList{QString()} + outcomeFields(outcome)).join(QLatin1Char('\t'));
}

// Opens the book for reading only: nothing is ever created or written.
bool openBook(records::Store &store, const QString &path, QString *error)
{
    const QString notAFile = records::notADatabaseFile(path);
    if (!notAFile.isEmpty()) {
        *error = QStringLiteral("%1: %2").arg(terminal::escaped(path), notAFile);
        return false;
    }
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("%1: no such database (save a casting in Zorvin first, or start zorvin-mcp with --db)")
                     .arg(terminal::escaped(path));
        return false;
    }
    if (!store.open(records::Store::Access::ReadOnly, error)) {
        *error = QStringLiteral("%1: %2").arg(terminal::escaped(path), *error);
        return false;
    }
    return true;
}

// An integer member of arguments: absent gives `fallback`; false for anything but a whole number in
// [low, high].
bool integerArgument(const json::Value &arguments, const char *key, qint64 low, qint64 high, qint64 fallback,
                     qint64 *value, QString *error)
{
    const auto it = arguments.find(key);
    if (it == arguments.end()) {
        *value = fallback;
        return true;
    }
    if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<quint64>() > quint64(high))
        || it->get<qint64>() < low || it->get<qint64>() > high) {
        *error = QStringLiteral("%1 must be a whole number from %2 to %3").arg(QLatin1String(key)).arg(low).arg(high);
        return false;
    }
    *value = it->get<qint64>();
    return true;
}

// A string member of arguments; absent gives a null QString unless required.
bool stringArgument(const json::Value &arguments, const char *key, bool required, QString *value, QString *error)
{
    const auto it = arguments.find(key);
    if (it == arguments.end()) {
        if (required)
            *error = QStringLiteral("%1 is missing").arg(QLatin1String(key));
        return !required;
    }
    if (!it->is_string()) {
        *error = QStringLiteral("%1 must be a string").arg(QLatin1String(key));
        return false;
    }
    *value = json::toQString(*it);
    return true;
}

// Refuses any member of arguments not among `known`.
bool onlyKnown(const json::Value &arguments, std::initializer_list<const char *> known, QString *error)
{
    for (const auto &item : arguments.items()) {
        bool found = false;
        for (const char *k : known)
            found = found || item.key() == k;
        if (!found) {
            *error = QStringLiteral("unknown argument %1 (this tool takes: %2)")
                         .arg(json::shown(json::Value(item.key())),
                              QStringList([&known] {
                                  QStringList names;
                                  for (const char *k : known)
                                      names << QLatin1String(k);
                                  return names;
                              }())
                                  .join(QStringLiteral(", ")));
            return false;
        }
    }
    return true;
}

std::optional<language::Language> scriptOf(const QString &code)
{
    return language::fromCode(code);
}

// --- resources ----------------------------------------------------------------------------------------

const QString kScriptCodes[] = {QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")};

reading::Script scriptFor(language::Language l)
{
    return l == language::Language::Traditional ? reading::Script::Traditional : reading::Script::Simplified;
}

// A hexagram's lines as the JSON of a casting writes them: six characters from the bottom line up, "1"
// for yang.
QString linesText(const hexagram::Lines &lines)
{
    QString text;
    for (bool yang : lines)
        text += yang ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

// The 周易 text of a hexagram in the language in force.
QString hexagramText(const hexagram::Lines &lines, reading::Script script)
{
    const reading::HexagramTexts &t = reading::classicTexts(lines, script);
    const bool traditional = script == reading::Script::Traditional;
    QStringList out;
    out << QStringLiteral("%1（%2）").arg(hexagram::name(lines), t.name);
    out << (traditional ? QStringLiteral("卦辭　") : QStringLiteral("卦辞　")) + t.judgement;
    out << QStringLiteral("大象　") + t.image;
    for (const reading::LineText &line : t.lines)
        out << line.label + QStringLiteral("　") + line.text;
    if (!t.extra.label.isEmpty())
        out << t.extra.label + QStringLiteral("　") + t.extra.text;
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The 类象 of a trigram in the language in force.
QString imagesText(int trigram, reading::Script script)
{
    QStringList out;
    out << hexagram::trigramWithSymbol(trigram);
    for (const reading::ImageLine &line : reading::trigramImages(trigram, script).lines)
        out << reading::imageCategoryLabel(line.category, script) + QStringLiteral("　")
                   + line.items.join(QStringLiteral("、"));
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

const char kPromptName[] = "read_casting";

} // namespace

bool castCommandLine(const json::Value &arguments, QStringList *commandLine, QString *language, QString *error)
{
    commandLine->clear();
    language->clear();
    for (const auto &item : arguments.items()) {
        const std::string &key = item.key();
        const json::Value &v = item.value();
        const QString name = QString::fromStdString(key);
        if (key == "lang") {
            if (!v.is_string() || !language::fromCode(json::toQString(v))) {
                *error = QStringLiteral("lang must be \"zh-Hans\" or \"zh-Hant\"");
                return false;
            }
            *language = json::toQString(v);
            continue;
        }
        const CastOption *o = castOption(key);
        if (!o) {
            *error = QStringLiteral("%1 is not an option of a casting (see the tool's input schema)")
                         .arg(json::shown(json::Value(key)));
            return false;
        }
        QString text;
        switch (o->takes) {
        case Takes::Switch:
            if (!v.is_boolean()) {
                *error = QStringLiteral("%1 is a switch: true or false").arg(name);
                return false;
            }
            if (v.get<bool>())
                *commandLine << QStringLiteral("--") + name;
            break;
        case Takes::Value:
            if (!commandLineValue(v, &text)) {
                *error = QStringLiteral("%1 takes a string or a number").arg(name);
                return false;
            }
            // One word "--name=value", so that a value that begins with a dash stays a value.
            *commandLine << QStringLiteral("--%1=%2").arg(name, text);
            break;
        case Takes::Values: {
            if (!v.is_array() || int(v.size()) != o->count) {
                *error = QStringLiteral("%1 takes a list of %2 values").arg(name).arg(o->count);
                return false;
            }
            *commandLine << QStringLiteral("--") + name;
            for (const json::Value &item2 : v) {
                if (!commandLineValue(item2, &text)) {
                    *error = QStringLiteral("%1 takes a list of strings or numbers").arg(name);
                    return false;
                }
                if (text.startsWith(QLatin1String("--"))) {
                    *error = QStringLiteral("a value of %1 cannot begin with --: %2").arg(name, terminal::escaped(text));
                    return false;
                }
                *commandLine << text;
            }
            break;
        }
        case Takes::CommaList:
            if (v.is_array()) {
                QStringList items;
                for (const json::Value &item2 : v) {
                    if (!commandLineValue(item2, &text)) {
                        *error = QStringLiteral("%1 takes a list of strings or numbers").arg(name);
                        return false;
                    }
                    items << text;
                }
                text = items.join(QLatin1Char(','));
            } else if (!commandLineValue(v, &text)) {
                *error = QStringLiteral("%1 takes a string such as \"7,8\" or a list").arg(name);
                return false;
            }
            *commandLine << QStringLiteral("--%1=%2").arg(name, text);
            break;
        }
    }
    return true;
}

Tools::Tools(const Settings &s, CastFunction cast)
    : settings(s)
    , castWith(std::move(cast))
{
}

json::Value Tools::tools(Version version) const
{
    const bool annotations = version >= Version::V2025_03_26;
    const bool structured = version >= Version::V2025_06_18;
    json::Value list = json::Value::array();
    auto add = [&](const char *name, const char *title, const QString &description, json::Value input,
                   json::Value output, bool readOnly) {
        json::Value tool = {{"name", name}};
        if (structured)
            tool["title"] = title;
        tool["description"] = description;
        tool["inputSchema"] = std::move(input);
        if (structured && !output.is_null())
            tool["outputSchema"] = std::move(output);
        if (annotations)
            tool["annotations"] = {{"title", title},
                                   {"readOnlyHint", readOnly},
                                   {"destructiveHint", false},
                                   {"idempotentHint", readOnly},
                                   {"openWorldHint", false}};
        list.push_back(std::move(tool));
    };
    const json::Value nullableObject = {{"type", json::Value::array({"object", "null"})}};
    const json::Value object = {{"type", "object"}};
    const json::Value string = {{"type", "string"}};
    const json::Value langSchema = {{"type", "string"},
                                    {"enum", json::Value::array({"zh-Hans", "zh-Hant"})},
                                    {"description", "The script of names, texts and reading: simplified or traditional "
                                                    "Chinese (default: the server's)."}};

    // cast
    json::Value castProperties = json::Value::object();
    for (const CastOption &o : castOptionTable())
        castProperties[json::utf8(o.name)] = optionSchema(o);
    castProperties["lang"] = langSchema;
    add("cast", "Cast a hexagram (梅花易数)",
        QStringLiteral(
            "Casts a hexagram with every method of zorvin-cast and reads it as the book does. The arguments are "
            "zorvin-cast's long options without the dashes, with their values: exactly one method (date, numbers, "
            "characters, random, record, count, sound, counts, object with direction, zhang-chi, chi-cun, lunar, "
            "words, lines), the hour from at or hour where the method takes one, and optionally topic, posture, "
            "qian-kun-nuclear-from-changed and lang. Numbers may be numbers or strings. Examples: "
            "{\"lunar\": [\"辰\", 12, 17, \"申\"]}, {\"object\": \"乾\", \"direction\": \"东南\", \"hour\": \"卯\"}, "
            "{\"words\": \"今日动静如何\"}, {\"date\": \"2018-04-16 12:00\", \"topic\": \"求财\"}. The structured "
            "result is the JSON of zorvin-cast --json; the text is its reading. Moments are Beijing time."),
        {{"type", "object"}, {"properties", castProperties}, {"additionalProperties", false}},
        {{"type", "object"},
         {"properties",
          {{"method", string},
           {"moment", {{"type", json::Value::array({"string", "null"})}}},
           {"calendar", nullableObject},
           {"numbers", object},
           {"remainders", object},
           {"primary", object},
           {"nuclear", object},
           {"changed", object},
           {"opposite", object},
           {"reversed", object},
           {"texts", object},
           {"reading", object}}},
         {"required", json::Value::array({"method", "moment", "calendar", "numbers", "remainders", "primary",
                                          "nuclear", "changed", "opposite", "reversed", "texts", "reading"})}},
        true);

    // calendar
    add("calendar", "The Chinese calendar at a moment",
        QStringLiteral("The Chinese calendar at a moment of Beijing time (1901-02-19 to 2048-12-31): the lunar date "
                       "(with the leap month), the four pillars, the solar term in force and the next one, each to "
                       "the second, and the conventions the reading takes (the year changes at 立春 for the pillars "
                       "and at the new moon for the lunar date; the day pillar changes at 23:00)."),
        {{"type", "object"},
         {"properties",
          {{"at", {{"type", "string"}, {"description", "The moment, \"YYYY-MM-DD HH:MM[:SS]\", Beijing time."}}},
           {"lang", langSchema}}},
         {"required", json::Value::array({"at"})},
         {"additionalProperties", false}},
        {{"type", "object"},
         {"properties",
          {{"moment", string},
           {"lunar", object},
           {"pillars", {{"type", "array"}, {"items", string}}},
           {"term", object},
           {"next_term", object},
           {"conventions", {{"type", "array"}, {"items", string}}},
           {"notes", {{"type", "array"}, {"items", string}}}}},
         {"required", json::Value::array({"moment", "lunar", "pillars", "term", "next_term", "conventions", "notes"})}},
        true);

    // lookup_images
    add("lookup_images", "Find a thing among the 类象",
        QStringLiteral("Searches the 梅花易数's 八卦万物属类 (类象) for a thing: every item of the eight trigrams that "
                       "contains the text, with its trigram and category (马 gives 乾 动物 and more; 股 gives 巽)."),
        {{"type", "object"},
         {"properties",
          {{"text", {{"type", "string"}, {"description", "What to look for, in Chinese characters (马, 老人, 白)."}}},
           {"lang", langSchema}}},
         {"required", json::Value::array({"text"})},
         {"additionalProperties", false}},
        {{"type", "object"},
         {"properties", {{"text", string}, {"hits", {{"type", "array"}, {"items", object}}}}},
         {"required", json::Value::array({"text", "hits"})}},
        true);

    // list_records, show_record
    const json::Value recordsOutput = {{"type", "object"},
                                       {"properties",
                                        {{"records", {{"type", "array"}, {"items", object}}},
                                         {"more", {{"type", "boolean"}}},
                                         {"next_after", {{"type", json::Value::array({"integer", "null"})}}}}},
                                       {"required", json::Value::array({"records", "more", "next_after"})}};
    add("list_records", "List the stored castings",
        QStringLiteral("Lists the castings kept in the book (%1), read-only, in stored order: each record's id and "
                       "its seven columns (名称 问事 占测 占测时间 本卦上 本卦下 动爻). filter keeps the records whose "
                       "名称, 问事 or 占测 contain the text as written, as the records viewer does; limit caps the "
                       "number (default 50); after continues behind the id of the last record listed.")
            .arg(terminal::escaped(settings.database)),
        {{"type", "object"},
         {"properties",
          {{"filter", {{"type", "string"}, {"description", "Text that 名称, 问事 or 占测 contain; empty: all."}}},
           {"limit", {{"type", "integer"}, {"minimum", 1}, {"maximum", 500}, {"description", "At most this many (50)."}}},
           {"after", {{"type", "integer"}, {"description", "List only records after this id (next_after of the last list)."}}}}},
         {"additionalProperties", false}},
        recordsOutput, true);
    add("show_record", "Show one stored casting and its reading",
        QStringLiteral("One record of the book (%1) by its id, with the reading of its figures (a record keeps no "
                       "moment, so its calendar is unknown).")
            .arg(terminal::escaped(settings.database)),
        {{"type", "object"},
         {"properties", {{"id", {{"type", "integer"}, {"description", "The record's id, as list_records gives it."}}},
                         {"lang", langSchema}}},
         {"required", json::Value::array({"id"})},
         {"additionalProperties", false}},
        {{"type", "object"},
         {"properties", {{"record", object}, {"reading", nullableObject}}},
         {"required", json::Value::array({"record", "reading"})}},
        true);

    add("case_statistics", "Count the outcomes of the stored castings",
        QStringLiteral(
            "The outcomes the user gave to the records of the book (%1), counted as zorvin-records stats counts them: "
            "only records with a result (吉, 平 or 凶) count; by the relation of 用, the two 互 and 变 to 体, by topic "
            "and by method, each share with its Wilson 95% interval and a test of whether the result depends on the "
            "row at all (Fisher's exact test, chi-square for large tables); and the 应期 checks (outcomes on the days "
            "of the 卦气, days against the casting's total). The structured result is the JSON of zorvin-records stats "
            "--json, the text its plain text. The figures show only what this book holds: with few outcomes they "
            "say little, and a test that finds no difference does not show that there is none.")
            .arg(terminal::escaped(settings.database)),
        {{"type", "object"}, {"properties", {{"lang", langSchema}}}, {"additionalProperties", false}},
        {{"type", "object"},
         {"properties",
          {{"outcomes", {{"type", "integer"}}},
           {"links", object},
           {"tables", {{"type", "array"}, {"items", object}}},
           {"timing", object}}},
         {"required", json::Value::array({"outcomes", "links", "tables", "timing"})}},
        true);

    if (settings.allowWrite) {
        add("save_record", "Save a casting in the book",
            QStringLiteral("WRITES to the book (%1): appends one record, as Zorvin's save dialog does. Offered only "
                           "because zorvin-mcp was started with --allow-write. Give the casting's figures (upper, "
                           "lower, moving as the cast tool's primary has them), the question and the outcome; the "
                           "title defaults to the hexagram's name and the moving line (火风鼎2), the moment to now.")
                .arg(terminal::escaped(settings.database)),
            {{"type", "object"},
             {"properties",
              {{"upper", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8}, {"description", "本卦上, trigram 1–8."}}},
               {"lower", {{"type", "integer"}, {"minimum", 1}, {"maximum", 8}, {"description", "本卦下, trigram 1–8."}}},
               {"moving", {{"type", "integer"}, {"minimum", 1}, {"maximum", 6}, {"description", "动爻, line 1–6."}}},
               {"question", {{"type", "string"}, {"description", "问事: what was asked."}}},
               {"outcome", {{"type", "string"}, {"description", "占测: what the casting said, or what came of it."}}},
               {"title", {{"type", "string"}, {"description", "名称 (default: the hexagram's name and moving line)."}}},
               {"moment", {{"type", "string"}, {"description", "占测时间, \"YYYY-MM-DD HH:MM[:SS]\" (default: now)."}}}}},
             {"required", json::Value::array({"upper", "lower", "moving", "question", "outcome"})},
             {"additionalProperties", false}},
            {{"type", "object"}, {"properties", {{"saved", object}}}, {"required", json::Value::array({"saved"})}},
            false);
        add("record_outcome", "Give the outcome of a stored casting",
            QStringLiteral("WRITES to the book (%1): how the casting of one record came out, as zorvin-records "
                           "outcome gives it; given again, it replaces the last. Offered only because zorvin-mcp "
                           "was started with --allow-write. result is 吉, 平 or 凶 as the user said it came out (未知 "
                           "takes a result back); date the day it came about; note the user's words. Give only what "
                           "the user said: the outcomes are what case_statistics counts.")
                .arg(terminal::escaped(settings.database)),
            {{"type", "object"},
             {"properties",
              {{"id", {{"type", "integer"}, {"description", "The record's id, as list_records gives it."}}},
               {"result", {{"type", "string"}, {"enum", json::Value::array({"吉", "平", "凶", "未知"})},
                           {"description", "How it came out."}}},
               {"date", {{"type", "string"}, {"description", "The day it came about, \"YYYY-MM-DD\"."}}},
               {"note", {{"type", "string"}, {"description", "The user's words on it."}}}}},
             {"required", json::Value::array({"id", "result"})},
             {"additionalProperties", false}},
            {{"type", "object"}, {"properties", {{"outcome", object}}}, {"required", json::Value::array({"outcome"})}},
            false);
    }
    return list;
}

bool Tools::callTool(const QString &name, const json::Value &arguments, Version version, ToolResult *result,
                     Failure *failure)
{
    const bool asResult = version >= Version::V2025_11_25;
    if (name == QLatin1String("cast"))
        return cast(arguments, asResult, result, failure);
    if (name == QLatin1String("calendar"))
        return calendar(arguments, asResult, result, failure);
    if (name == QLatin1String("lookup_images"))
        return lookupImages(arguments, asResult, result, failure);
    if (name == QLatin1String("list_records"))
        return listRecords(arguments, asResult, result, failure);
    if (name == QLatin1String("show_record"))
        return showRecord(arguments, asResult, result, failure);
    if (name == QLatin1String("case_statistics"))
        return caseStatistics(arguments, asResult, result, failure);
    const bool writes = name == QLatin1String("save_record") || name == QLatin1String("record_outcome");
    if (name == QLatin1String("save_record") && settings.allowWrite)
        return saveRecord(arguments, asResult, result, failure);
    if (name == QLatin1String("record_outcome") && settings.allowWrite)
        return recordOutcome(arguments, asResult, result, failure);
    *failure = {InvalidParams, writes ? QStringLiteral("unknown tool: %1 (zorvin-mcp writes to the book only when "
                                                       "started with --allow-write)")
                                            .arg(name)
                                      : QStringLiteral("unknown tool: %1").arg(terminal::escaped(name.left(80)))};
    return false;
}

bool Tools::cast(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    QStringList commandLine;
    QString lang;
    QString error;
    if (!castCommandLine(arguments, &commandLine, &lang, &error))
        return argumentError(asResult, error, result, failure);
    const ScopedLanguage scoped(lang.isEmpty() ? std::nullopt : language::fromCode(lang));
    reading::Reading r;
    if (!castWith(commandLine, &r, &error))
        return toolError(error, result);
    *result = {reading::toText(r), json::write(reading::toJson(r)), false};
    return true;
}

bool Tools::calendar(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    QString at;
    QString lang;
    QString error;
    if (!onlyKnown(arguments, {"at", "lang"}, &error) || !stringArgument(arguments, "at", true, &at, &error)
        || !stringArgument(arguments, "lang", false, &lang, &error))
        return argumentError(asResult, error, result, failure);
    if (!lang.isNull() && !scriptOf(lang))
        return argumentError(asResult, QStringLiteral("lang must be \"zh-Hans\" or \"zh-Hant\""), result, failure);
    const ScopedLanguage scoped(lang.isNull() ? std::nullopt : scriptOf(lang));
    // The calendar of a casting at that moment, as every reading states it: any direct entry will do,
    // as its figures do not depend on the moment.
    reading::Reading r;
    if (!castWith({QStringLiteral("--lines"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                   QStringLiteral("--at=") + at},
                  &r, &error))
        return toolError(error, result);
    const json::Value document = reading::toJson(r);
    const json::Value &cal = document.at("calendar");
    if (cal.is_null())
        return toolError(QStringLiteral("the calendar has no data for %1: the calendar library Velmor is not loaded, or "
                                        "the moment lies outside its range (1901-02-19 to 2048-12-31)")
                             .arg(terminal::escaped(at)),
                         result);
    json::Value out = {{"moment", document.at("moment")}};
    for (const auto &item : cal.items())
        out[item.key()] = item.value();
    // The text: the reading's own calendar section, the second (after 【起卦】), up to the next heading.
    const QStringList lines = reading::toText(r).split(QLatin1Char('\n'));
    QStringList section;
    int headings = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("【")) && ++headings > 2)
            break;
        if (headings == 2 && !line.isEmpty())
            section << line;
    }
    *result = {section.join(QLatin1Char('\n')), json::write(out), false};
    return true;
}

bool Tools::lookupImages(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    QString text;
    QString lang;
    QString error;
    if (!onlyKnown(arguments, {"text", "lang"}, &error) || !stringArgument(arguments, "text", true, &text, &error)
        || !stringArgument(arguments, "lang", false, &lang, &error))
        return argumentError(asResult, error, result, failure);
    if (!lang.isNull() && !scriptOf(lang))
        return argumentError(asResult, QStringLiteral("lang must be \"zh-Hans\" or \"zh-Hant\""), result, failure);
    if (text.trimmed().isEmpty())
        return argumentError(asResult, QStringLiteral("text must name something to look for"), result, failure);
    const ScopedLanguage scoped(lang.isNull() ? std::nullopt : scriptOf(lang));
    const reading::Script script = reading::currentScript();
    json::Value hits = json::Value::array();
    QStringList lines;
    for (const reading::ImageHit &hit : reading::findImages(text.trimmed(), script)) {
        const QString category = reading::imageCategoryLabel(hit.category, script);
        hits.push_back({{"trigram", hit.trigram},
                        {"name", hexagram::trigramName(hit.trigram)},
                        {"category", category},
                        {"item", hit.item}});
        lines << QStringLiteral("%1　%2　%3").arg(hexagram::trigramWithSymbol(hit.trigram), category, hit.item);
    }
    if (lines.isEmpty())
        lines << QStringLiteral("no 类象 contains %1").arg(terminal::escaped(text.trimmed()));
    *result = {lines.join(QLatin1Char('\n')), json::write(json::Value{{"text", text.trimmed()}, {"hits", hits}}), false};
    return true;
}

bool Tools::listRecords(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    QString filter;
    qint64 limit = 0;
    qint64 after = 0;
    QString error;
    if (!onlyKnown(arguments, {"filter", "limit", "after"}, &error)
        || !stringArgument(arguments, "filter", false, &filter, &error)
        || !integerArgument(arguments, "limit", 1, 500, 50, &limit, &error)
        || !integerArgument(arguments, "after", std::numeric_limits<qint64>::min(),
                            std::numeric_limits<qint64>::max() - 1, std::numeric_limits<qint64>::min(), &after, &error))
        return argumentError(asResult, error, result, failure);
    const bool fromStart = !arguments.contains("after");
    records::Store store(settings.database);
    if (!openBook(store, settings.database, &error))
        return toolError(error, result);
    bool exists = false;
    if (!store.tableExists(&exists, &error))
        return toolError(error, result);
    QVector<records::Row> rows;
    bool end = !exists;
    qint64 from = fromStart ? std::numeric_limits<qint64>::min() : after + 1;
    while (!end && rows.size() < limit) {
        QVector<records::Row> more;
        if (!store.readFrom(from, filter, int(limit - rows.size()), &more, &end, &error))
            return toolError(error, result);
        if (more.isEmpty())
            break;
        from = more.last().rowid + 1;
        rows += more;
    }
    // The records stay readable when their outcomes cannot be read (a book whose table of outcomes a newer
    // Zorvin wrote): they are listed without them, and the text says why.
    QHash<qint64, records::castingtable::Outcome> outcomes;
    QString outcomesUnread;
    if (!rows.isEmpty() && !outcomesByRowid(store, &outcomes, &outcomesUnread))
        outcomes.clear();
    json::Value list = json::Value::array();
    QStringList lines{QStringLiteral("id\t") + schema::columns.join(QLatin1Char('\t'))};
    for (const records::Row &row : rows) {
        json::Value record = recordJson(row);
        lines << recordLine(record);
        const auto outcome = outcomes.constFind(row.rowid);
        if (outcome != outcomes.constEnd()) {
            addOutcome(record, *outcome);
            lines << outcomeLine(*outcome);
        }
        list.push_back(std::move(record));
    }
    const bool more = !end;
    json::Value out = {{"records", list},
                       {"more", more},
                       {"next_after", more && !rows.isEmpty() ? json::Value(rows.last().rowid) : json::Value()}};
    if (!outcomesUnread.isEmpty())
        lines << QStringLiteral("outcomes not shown: %1").arg(outcomesUnread);
    if (more)
        lines << QStringLiteral("… more records follow: list again with after = %1").arg(rows.last().rowid);
    *result = {lines.join(QLatin1Char('\n')), json::write(out), false};
    return true;
}

bool Tools::showRecord(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    qint64 id = 0;
    QString lang;
    QString error;
    if (!onlyKnown(arguments, {"id", "lang"}, &error) || !arguments.contains("id")
        || !integerArgument(arguments, "id", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0,
                            &id, &error)
        || !stringArgument(arguments, "lang", false, &lang, &error))
        return argumentError(asResult, error.isEmpty() ? QStringLiteral("id is missing") : error, result, failure);
    if (!lang.isNull() && !scriptOf(lang))
        return argumentError(asResult, QStringLiteral("lang must be \"zh-Hans\" or \"zh-Hant\""), result, failure);
    const ScopedLanguage scoped(lang.isNull() ? std::nullopt : scriptOf(lang));
    records::Store store(settings.database);
    if (!openBook(store, settings.database, &error))
        return toolError(error, result);
    bool exists = false;
    if (!store.tableExists(&exists, &error))
        return toolError(error, result);
    QVector<records::Row> rows;
    if (exists && !store.readRows({id}, &rows, &error))
        return toolError(error, result);
    if (rows.isEmpty())
        return toolError(QStringLiteral("the book has no record with id %1").arg(id), result);
    json::Value record = recordJson(rows.first());
    QString text = QStringLiteral("id\t") + schema::columns.join(QLatin1Char('\t')) + QLatin1Char('\n')
        + recordLine(record) + QLatin1Char('\n');
    // Shown without its outcome when the outcomes cannot be read, as list_records does.
    QHash<qint64, records::castingtable::Outcome> outcomes;
    QString outcomesUnread;
    if (!outcomesByRowid(store, &outcomes, &outcomesUnread)) {
        outcomes.clear();
        text += QStringLiteral("outcomes not shown: %1\n").arg(outcomesUnread);
    }
    const auto outcome = outcomes.constFind(id);
    if (outcome != outcomes.constEnd()) {
        addOutcome(record, *outcome);
        text += outcomeLine(*outcome) + QLatin1Char('\n');
    }
    // The figures as the records viewer hands them to the main window: a number that is not whole gives 0.
    const records::Values &v = rows.first().values;
    auto number = [](const QVariant &value) {
        bool ok = false;
        const int n = value.toString().toInt(&ok);
        return ok ? n : 0;
    };
    const casting::Casting c = casting::fromRecord(number(v.value(4)), number(v.value(5)), number(v.value(6)));
    json::Value reading;
    if (c.isCast()) {
        const reading::Reading r = reading::read(c);
        reading = reading::toJson(r);
        text += QLatin1Char('\n') + reading::toText(r);
    } else {
        text += QStringLiteral("\nits 本卦上, 本卦下 and 动爻 are no casting (1–8, 1–8, 1–6), so it has no reading");
    }
    *result = {text, json::write(json::Value{{"record", record}, {"reading", reading}}), false};
    return true;
}

bool Tools::saveRecord(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    qint64 upper = 0, lower = 0, moving = 0;
    records::Entry entry;
    QString moment;
    QString error;
    if (!onlyKnown(arguments, {"upper", "lower", "moving", "question", "outcome", "title", "moment"}, &error)
        || !arguments.contains("upper") || !arguments.contains("lower") || !arguments.contains("moving")
        || !integerArgument(arguments, "upper", 1, 8, 0, &upper, &error)
        || !integerArgument(arguments, "lower", 1, 8, 0, &lower, &error)
        || !integerArgument(arguments, "moving", 1, 6, 0, &moving, &error)
        || !stringArgument(arguments, "question", true, &entry.question, &error)
        || !stringArgument(arguments, "outcome", true, &entry.outcome, &error)
        || !stringArgument(arguments, "title", false, &entry.title, &error)
        || !stringArgument(arguments, "moment", false, &moment, &error))
        return argumentError(asResult, error.isEmpty() ? QStringLiteral("upper, lower and moving are required") : error,
                             result, failure);
    entry.upper = int(upper);
    entry.lower = int(lower);
    entry.moving = int(moving);
    if (entry.title.isNull()) // as the save dialog fills it in: the primary's name and the moving line
        entry.title = hexagram::name(entry.upper, entry.lower) + QString::number(entry.moving);
    if (moment.isNull()) {
        entry.moment = QDateTime::currentDateTime();
    } else {
        static const QRegularExpression pattern(
            QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
        const QRegularExpressionMatch m = pattern.match(moment.trimmed());
        if (m.hasMatch())
            entry.moment = QDateTime(QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()),
                                     QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt()));
        if (!entry.moment.isValid())
            return argumentError(asResult,
                                 QStringLiteral("moment must be a real date and time, \"YYYY-MM-DD HH:MM[:SS]\": %1")
                                     .arg(terminal::escaped(moment)),
                                 result, failure);
    }
    if (!records::isComplete(entry.title, entry.question, entry.outcome))
        return argumentError(asResult, QStringLiteral("a record needs a title, a question and an outcome"), result,
                             failure);
    records::Store store(settings.database);
    if (!store.open(records::Store::Access::ReadWrite, &error) || !store.insert(entry, &error))
        return toolError(QStringLiteral("%1: %2").arg(terminal::escaped(settings.database), error), result);
    const json::Value saved = {{"名称", entry.title},
                               {"问事", entry.question},
                               {"占测", entry.outcome},
                               {"占测时间", schema::castingTime(entry.moment)},
                               {"本卦上", entry.upper},
                               {"本卦下", entry.lower},
                               {"动爻", entry.moving}};
    *result = {QStringLiteral("saved in %1: %2").arg(terminal::escaped(settings.database), recordLine(saved)),
               json::write(json::Value{{"saved", saved}}), false};
    return true;
}

bool Tools::caseStatistics(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    QString lang;
    QString error;
    if (!onlyKnown(arguments, {"lang"}, &error) || !stringArgument(arguments, "lang", false, &lang, &error))
        return argumentError(asResult, error, result, failure);
    if (!lang.isNull() && !scriptOf(lang))
        return argumentError(asResult, QStringLiteral("lang must be \"zh-Hans\" or \"zh-Hant\""), result, failure);
    const ScopedLanguage scoped(lang.isNull() ? std::nullopt : scriptOf(lang));
    records::Store store(settings.database);
    if (!openBook(store, settings.database, &error))
        return toolError(error, result);
    // zorvin-records stats: the same count, its JSON as the structured content and its text, which opens
    // with what is counted and how, as the text content.
    casebook::Statistics s;
    if (!casebook::statistics(store, &s, &error))
        return toolError(QStringLiteral("%1: %2").arg(terminal::escaped(settings.database), error), result);
    *result = {casebook::toText(s), json::write(casebook::toJson(s)), false};
    return true;
}

bool Tools::recordOutcome(const json::Value &arguments, bool asResult, ToolResult *result, Failure *failure)
{
    qint64 id = 0;
    QString resultText;
    QString dateText;
    records::castingtable::Outcome outcome;
    QString error;
    if (!onlyKnown(arguments, {"id", "result", "date", "note"}, &error) || !arguments.contains("id")
        || !integerArgument(arguments, "id", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0,
                            &id, &error)
        || !stringArgument(arguments, "result", true, &resultText, &error)
        || !stringArgument(arguments, "date", false, &dateText, &error)
        || !stringArgument(arguments, "note", false, &outcome.note, &error))
        return argumentError(asResult, error.isEmpty() ? QStringLiteral("id is missing") : error, result, failure);
    // zorvin-records outcome's checks: 吉, 平 or 凶 (兇 too), and a real day written YYYY-MM-DD. 未知 takes
    // the result back, as 结果 → 未知 does in the records viewer; an empty text is no result.
    const std::optional<records::castingtable::Result> given = resultText == QStringLiteral("未知")
        ? std::optional<records::castingtable::Result>(records::castingtable::Result::Unknown)
        : resultText.isEmpty() ? std::nullopt : records::castingtable::resultOf(resultText);
    if (!given)
        return argumentError(asResult, QStringLiteral("result must be 吉, 平, 凶 or 未知: %1").arg(terminal::escaped(resultText)),
                             result, failure);
    outcome.result = *given;
    if (!dateText.isEmpty()) {
        const std::optional<QDate> day = records::castingtable::outcomeDateOf(dateText);
        if (!day)
            return argumentError(asResult,
                                 QStringLiteral("date must be a real day, \"YYYY-MM-DD\": %1").arg(terminal::escaped(dateText)),
                                 result, failure);
        outcome.date = *day;
    }
    // The book must be there already: giving an outcome never creates one.
    const QString notAFile = records::notADatabaseFile(settings.database);
    if (!notAFile.isEmpty())
        return toolError(QStringLiteral("%1: %2").arg(terminal::escaped(settings.database), notAFile), result);
    if (!QFileInfo::exists(settings.database))
        return toolError(QStringLiteral("%1: no such database (save a casting in Zorvin first, or start zorvin-mcp with --db)")
                             .arg(terminal::escaped(settings.database)),
                         result);
    records::Store store(settings.database);
    bool exists = false;
    if (!store.open(records::Store::Access::ReadWrite, &error) || !store.tableExists(&exists, &error))
        return toolError(QStringLiteral("%1: %2").arg(terminal::escaped(settings.database), error), result);
    if (!exists || !records::setOutcome(store, id, outcome, &error))
        return toolError(QStringLiteral("%1: record %2: %3")
                             .arg(terminal::escaped(settings.database))
                             .arg(id)
                             .arg(exists ? error : QStringLiteral("the book has no records yet")),
                         result);
    json::Value written = {{"id", id}};
    addOutcome(written, outcome);
    const QStringList fields = outcomeFields(outcome);
    *result = {QStringLiteral("record %1 in %2: %3")
                   .arg(id)
                   .arg(terminal::escaped(settings.database),
                        fields.isEmpty() ? QStringLiteral("no result, date or note") : fields.join(QStringLiteral(", "))),
               json::write(json::Value{{"outcome", written}}), false};
    return true;
}

json::Value Tools::resources() const
{
    json::Value list = json::Value::array();
    for (const QString &code : kScriptCodes) {
        const ScopedLanguage scoped(language::fromCode(code));
        const bool traditional = code == kScriptCodes[1];
        for (int upper = 1; upper <= 8; ++upper) {
            for (int lower = 1; lower <= 8; ++lower) {
                const hexagram::Lines lines = hexagram::primaryLines(upper, lower);
                list.push_back({{"uri", QStringLiteral("zorvin://zhouyi/%1/%2").arg(code, linesText(lines))},
                                {"name", QStringLiteral("周易 %1").arg(hexagram::name(lines))},
                                {"description", traditional ? QStringLiteral("卦辭、大象、爻辭（繁體）")
                                                            : QStringLiteral("卦辞、大象、爻辞（简体）")},
                                {"mimeType", "text/plain"}});
            }
        }
        for (int trigram = 1; trigram <= 8; ++trigram)
            list.push_back({{"uri", QStringLiteral("zorvin://images/%1/%2").arg(code).arg(trigram)},
                            {"name", (traditional ? QStringLiteral("類象 %1") : QStringLiteral("类象 %1"))
                                         .arg(hexagram::trigramWithSymbol(trigram))},
                            {"description", traditional ? QStringLiteral("八卦萬物屬類（繁體）")
                                                        : QStringLiteral("八卦万物属类（简体）")},
                            {"mimeType", "text/plain"}});
    }
    return list;
}

json::Value Tools::resourceTemplates() const
{
    return json::Value::array(
        {{{"uriTemplate", "zorvin://zhouyi/{script}/{lines}"},
          {"name", "周易"},
          {"description", "The 周易 text of a hexagram: script zh-Hans or zh-Hant; lines six characters from the "
                          "bottom line up, 1 for yang, as a casting's JSON gives them (011101 is 火风鼎)."},
          {"mimeType", "text/plain"}},
         {{"uriTemplate", "zorvin://images/{script}/{trigram}"},
          {"name", "类象"},
          {"description", "The 类象 of a trigram: script zh-Hans or zh-Hant; trigram 1–8 (乾 1 兑 2 离 3 震 4 巽 5 坎 6 "
                          "艮 7 坤 8)."},
          {"mimeType", "text/plain"}}});
}

bool Tools::readResource(const QString &uri, json::Value *contents, Failure *failure) const
{
    static const QRegularExpression pattern(
        QStringLiteral("^zorvin://(zhouyi|images)/(zh-Hans|zh-Hant)/([01]{6}|[1-8])$"));
    const QRegularExpressionMatch m = pattern.match(uri);
    const bool hexagramUri = m.hasMatch() && m.captured(1) == QLatin1String("zhouyi");
    if (!m.hasMatch() || hexagramUri != (m.captured(3).size() == 6)) {
        *failure = {ResourceNotFound, QStringLiteral("no such resource: %1").arg(json::shown(json::Value(uri), 80))};
        return false;
    }
    const std::optional<language::Language> l = language::fromCode(m.captured(2));
    const ScopedLanguage scoped(l);
    const reading::Script script = scriptFor(*l);
    QString text;
    if (hexagramUri) {
        hexagram::Lines lines{};
        for (int i = 0; i < 6; ++i)
            lines[size_t(i)] = m.captured(3).at(i) == QLatin1Char('1');
        text = hexagramText(lines, script);
    } else {
        text = imagesText(m.captured(3).toInt(), script);
    }
    *contents = json::Value::array({{{"uri", uri}, {"mimeType", "text/plain"}, {"text", text}}});
    return true;
}

json::Value Tools::prompts() const
{
    return json::Value::array(
        {{{"name", kPromptName},
          {"title", "Read this casting as the book reads it"},
          {"description", "Casts with the cast tool's arguments and hands the assistant the structured reading and "
                          "the book's rules that apply, saying what is the book's and what is the assistant's own."},
          {"arguments",
           json::Value::array(
               {{{"name", "casting"},
                 {"description", "The cast tool's arguments as a JSON object, such as {\"lunar\": [\"辰\", 12, 17, \"申\"]} "
                                 "or {\"date\": \"2018-04-16 12:00\", \"topic\": \"求财\"}."},
                 {"required", true}},
                {{"name", "question"}, {"description", "What the asker wants to know."}, {"required", false}}})}}});
}

bool Tools::getPrompt(const QString &name, const json::Value &arguments, json::Value *result, Failure *failure)
{
    if (name != QLatin1String(kPromptName)) {
        *failure = {InvalidParams, QStringLiteral("unknown prompt: %1").arg(json::shown(json::Value(name), 80))};
        return false;
    }
    QString castingText;
    QString question;
    QString error;
    for (const auto &item : arguments.items()) {
        if (!item.value().is_string()) {
            *failure = {InvalidParams, QStringLiteral("the arguments of a prompt are strings")};
            return false;
        }
    }
    if (!onlyKnown(arguments, {"casting", "question"}, &error)
        || !stringArgument(arguments, "casting", true, &castingText, &error)
        || !stringArgument(arguments, "question", false, &question, &error)) {
        *failure = {InvalidParams, error};
        return false;
    }
    QString parseError;
    const json::Value castArguments = json::parse(castingText.toUtf8(), &parseError);
    QStringList commandLine;
    QString lang;
    if (!parseError.isEmpty() || !castArguments.is_object()) {
        *failure = {InvalidParams, QStringLiteral("casting must be a JSON object of the cast tool's arguments")};
        return false;
    }
    if (!castCommandLine(castArguments, &commandLine, &lang, &error)) {
        *failure = {InvalidParams, QStringLiteral("casting: %1").arg(error)};
        return false;
    }
    const ScopedLanguage scoped(lang.isEmpty() ? std::nullopt : language::fromCode(lang));
    reading::Reading r;
    if (!castWith(commandLine, &r, &error)) {
        *failure = {InvalidParams, QStringLiteral("casting: %1").arg(error)};
        return false;
    }
    const json::Value document = reading::toJson(r);
    const json::Value &rd = document.at("reading");

    // The rules of the book that this casting brings in, from the reading's own facts.
    auto name_ = [](const json::Value &v) { return json::toQString(v.at("name")); };
    QStringList rules;
    rules << QStringLiteral("- 体 and 用: the trigram without the moving line is 体, the one with it is 用. Here 体 "
                            "is %1 (%2, %3 in the month) and 用 is %4 (%5).")
                 .arg(name_(rd.at("ti")), json::toQString(rd.at("ti").at("element")),
                      rd.at("ti").at("state").is_null() ? QStringLiteral("state unknown")
                                                         : json::toQString(rd.at("ti").at("state")),
                      name_(rd.at("yong")), json::toQString(rd.at("yong").at("element")));
    rules << QStringLiteral("- How each trigram stands to 体, with the grade the book gives it (a classical "
                            "reference, not a verdict):");
    for (const json::Value &rel : rd.at("relations"))
        rules << QStringLiteral("  - %1 %2 (%3): %4, %5")
                     .arg(json::toQString(rel.at("stage")), name_(rel), json::toQString(rel.at("element")),
                          json::toQString(rel.at("relation")), json::toQString(rel.at("grade")));
    if (!rd.at("topic").is_null()) {
        const json::Value &topic = rd.at("topic");
        rules << QStringLiteral("- The book on %1: %2").arg(name_(topic), json::toQString(topic.at("general")));
        if (topic.at("text").is_string())
            rules << (topic.at("relation").is_string()
                          ? QStringLiteral("  For this casting's %1: %2")
                                .arg(json::toQString(topic.at("relation")), json::toQString(topic.at("text")))
                          : QStringLiteral("  %1").arg(json::toQString(topic.at("text"))));
    }
    rules << QStringLiteral("- 应期: the book gives no single date. A good matter comes on the days of the 卦气 of the "
                            "trigrams that generate 体, a bad one on those of the trigrams that overcome it; a "
                            "trigram's number may count the days. The reading lists them under 【应期】.");

    QString text;
    text += question.isEmpty() ? QStringLiteral("Read this casting as the 梅花易数 reads it.\n\n")
                               : QStringLiteral("Read this casting as the 梅花易数 reads it, for the question: %1\n\n")
                                     .arg(question);
    text += QStringLiteral(
        "WHAT IS THE BOOK'S. Everything below was computed by Zorvin from the casting with the book's arithmetic, "
        "the Chinese calendar and the received texts: the figures, the 周易 texts, 体 and 用, the relations and "
        "their grades, the topic's line, the 生体 and 克体 notes, 应期 and the 类象. Quote it as the book's; do not "
        "recompute or change any of it.\n\nThe book's rules that apply to this casting:\n");
    text += rules.join(QLatin1Char('\n'));
    text += QStringLiteral("\n\nThe reading:\n\n") + reading::toText(r);
    text += QStringLiteral("\nThe same reading as JSON (the cast tool's structured result):\n")
        + QString::fromUtf8(json::write(document));
    text += QStringLiteral(
        "\n\nWHAT IS YOURS. How these facts bear on the question is your own reading: say so, keep it apart from "
        "what you quote, and weigh 体 against 用 and the other trigrams as the rules above do. Where the book says "
        "nothing, say that it says nothing rather than invent a rule; never name one day as the 应期; the grades are "
        "references, not verdicts.");
    *result = {{"description", "Read this casting as the book reads it"},
               {"messages", json::Value::array({{{"role", "user"}, {"content", {{"type", "text"}, {"text", text}}}}})}};
    return true;
}

} // namespace mcp
