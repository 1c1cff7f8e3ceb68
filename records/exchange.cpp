// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and JSON export of the records, and the import of a JSON export through the store's staging.
#include "records/exchange.h"

#include "records/files.h"

#include "casting/hexagram.h"
#include "json/json.h"
#include "json/writer.h"
#include "records/outcomes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryFile>

#include <cerrno>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace records {

namespace {

// The columns' names as the JSON keys of a record, in column order; made once, as every record of an
// import or export uses them.
const std::vector<std::string> &columnKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const QString &column : schema::columns)
            k.push_back(json::utf8(column));
        return k;
    }();
    return keys;
}

// The most members the reader lets an object of an import have before the object is complete: one
// more than a record's columns and its case (a case has nine), so that a record with one field too many
// is still named by the record's own check ("unknown field"), and an object of thousands of keys is
// refused at its tenth.
constexpr int kMaxMembers = schema::columnCount + 2;

// The keys of the tagged forms of a value.
const char kBlobKey[] = "base64";
const char kTextBytesKey[] = "text_base64";
const char kRealKey[] = "real";

// A record's case from the table beside info (records/castingtable.h): the key of its object in a JSON
// export, and that object's keys.
const char kCaseKey[] = "zorvin_casting";
const char kMoment[] = "moment";
const char kMethod[] = "method";
const char kInputs[] = "inputs";
const char kTopic[] = "topic";
const char kPosture[] = "posture";
const char kQianKun[] = "qian_kun_nuclear_from_changed";
const char kResult[] = "result";
const char kResultDate[] = "result_date";
const char kResultNote[] = "result_note";

void tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void tellSide(Side *side, Side which)
{
    if (side)
        *side = which;
}

bool isTextBytes(const QVariant &v)
{
    return v.userType() == qMetaTypeId<TextBytes>();
}

void appendCsvField(QByteArray &out, const QByteArray &bytes)
{
    bool quote = bytes.isEmpty();
    for (const char c : bytes) {
        if (c == '"' || c == ',' || c == '\r' || c == '\n') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += bytes;
        return;
    }
    out += '"';
    int from = 0;
    for (int at; (at = bytes.indexOf('"', from)) >= 0; from = at + 1) {
        out.append(bytes.constData() + from, at + 1 - from);
        out += '"';
    }
    out.append(bytes.constData() + from, bytes.size() - from);
    out += '"';
}

void appendCsvValue(QByteArray &out, const QVariant &v)
{
    if (isTextBytes(v)) {
        appendCsvField(out, v.value<TextBytes>().bytes);
        return;
    }
    if (v.isNull())
        return;
    switch (v.userType()) {
    case QMetaType::LongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
        appendReal(out, v.toDouble());
        return;
    case QMetaType::QByteArray:
        appendCsvField(out, v.toByteArray());
        return;
    default:
        appendCsvField(out, v.toString().toUtf8());
        return;
    }
}

// A value of an export as JSON (see the table in exchange.h).
void writeJsonValue(json::Writer &w, const QVariant &v)
{
    auto tagged = [&w](const auto &key, const QByteArray &text) {
        w.beginObject();
        w.key(key);
        w.utf8String(text.constData(), std::size_t(text.size()));
        w.endObject();
    };
    if (isTextBytes(v)) {
        tagged(kTextBytesKey, v.value<TextBytes>().bytes.toBase64());
        return;
    }
    if (v.isNull()) {
        w.null();
        return;
    }
    switch (v.userType()) {
    case QMetaType::LongLong:
        w.integer(v.toLongLong());
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isinf(d))
            tagged(kRealKey, d > 0 ? kInfinity : kMinusInfinity);
        else
            w.real(d);
        return;
    }
    case QMetaType::QByteArray:
        tagged(kBlobKey, v.toByteArray().toBase64());
        return;
    default:
        w.string(v.toString());
        return;
    }
}

json::Value textOrNull(const QString &text)
{
    return text.isEmpty() ? json::Value() : json::Value(text);
}

// A case as its object in an export.
json::Value caseValue(const Case &c)
{
    json::Value v = json::Value::object();
    v[kMoment] = textOrNull(c.facts.moment);
    v[kMethod] = textOrNull(c.facts.method);
    v[kInputs] = textOrNull(c.facts.inputs);
    v[kTopic] = textOrNull(c.facts.topic);
    v[kPosture] = textOrNull(c.facts.posture);
    v[kQianKun] = c.facts.qianKunNuclearFromChanged ? json::Value(*c.facts.qianKunNuclearFromChanged) : json::Value();
    v[kResult] = textOrNull(castingtable::resultText(c.outcome.result));
    v[kResultDate] = c.outcome.date.isValid() ? json::Value(c.outcome.date.toString(Qt::ISODate)) : json::Value();
    v[kResultNote] = textOrNull(c.outcome.note);
    return v;
}

// A case's object of an import file as the facts and outcome it stands for, or an error text.
bool caseOf(const json::Value &v, castingtable::CastingFacts *facts, castingtable::Outcome *outcome, QString *what)
{
    if (!v.is_object()) {
        *what = QCoreApplication::translate("records", "must be an object, found %1").arg(json::shown(v));
        return false;
    }
    static const std::vector<std::string> keys = {kMoment, kPosture, kMethod, kInputs, kTopic, kQianKun,
                                                  kResult, kResultDate, kResultNote};
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            *what = QCoreApplication::translate("records", "unknown field %1").arg(json::shown(json::Value(it.key())));
            return false;
        }
    }
    // Each key may be missing or null; otherwise a text (the flag: true or false).
    const auto text = [&](const char *key, QString *into) {
        if (!v.contains(key) || v.at(key).is_null())
            return true;
        if (!v.at(key).is_string()) {
            *what = QCoreApplication::translate("records", "%1 must be text or null, found %2")
                        .arg(QLatin1String(key), json::shown(v.at(key)));
            return false;
        }
        *into = json::toQString(v.at(key));
        return true;
    };
    QString result, date;
    if (!text(kMoment, &facts->moment) || !text(kMethod, &facts->method) || !text(kInputs, &facts->inputs)
        || !text(kTopic, &facts->topic) || !text(kPosture, &facts->posture) || !text(kResult, &result)
        || !text(kResultDate, &date) || !text(kResultNote, &outcome->note))
        return false;
    if (v.contains(kQianKun) && !v.at(kQianKun).is_null()) {
        if (!v.at(kQianKun).is_boolean()) {
            *what = QCoreApplication::translate("records", "%1 must be true, false or null, found %2")
                        .arg(QLatin1String(kQianKun), json::shown(v.at(kQianKun)));
            return false;
        }
        facts->qianKunNuclearFromChanged = v.at(kQianKun).get<bool>();
    }
    const std::optional<castingtable::Result> r = castingtable::resultOf(result);
    if (!r) {
        *what = QCoreApplication::translate("records", "result must be 吉, 平, 凶 or null, found %1")
                    .arg(json::shown(v.at(kResult)));
        return false;
    }
    outcome->result = *r;
    if (!date.isEmpty()) {
        outcome->date = QDate::fromString(date, Qt::ISODate);
        if (!outcome->date.isValid() || outcome->date.toString(Qt::ISODate) != date) {
            *what = QCoreApplication::translate("records", "result_date must be a date YYYY-MM-DD or null, found %1")
                        .arg(json::shown(v.at(kResultDate)));
            return false;
        }
    }
    return true;
}

// The bytes of base64 text in the one form that export writes (standard alphabet, padded, the
// unused bits zero); false for anything else.
bool fromBase64(const json::Value &text, QByteArray *bytes)
{
    if (!text.is_string())
        return false;
    const QByteArray in = QByteArray::fromStdString(text.get_ref<const std::string &>());
    const QByteArray out = QByteArray::fromBase64(in);
    if (out.toBase64() != in)
        return false;
    *bytes = out.isNull() ? QByteArray("") : out; // an empty blob is not a null
    return true;
}

// The one key of a tagged form, or an empty string when v is not an object with exactly one key.
std::string tag(const json::Value &v)
{
    return v.is_object() && v.size() == 1 ? v.begin().key() : std::string();
}

// The stored form of a value in one of the four free columns, or an error text.
bool freeValue(const json::Value &v, QVariant *value, QString *what)
{
    if (v.is_null()) {
        *value = QVariant();
        return true;
    }
    if (v.is_string()) {
        *value = json::toQString(v);
        return true;
    }
    if (v.is_number_integer()) {
        *value = qlonglong(v.get<qint64>());
        return true;
    }
    if (v.is_number_float()) {
        *value = v.get<double>();
        return true;
    }
    const std::string key = tag(v);
    if (key == kBlobKey) {
        QByteArray bytes;
        if (!fromBase64(v.at(key), &bytes)) {
            *what = QCoreApplication::translate("records", "the blob is not valid base64");
            return false;
        }
        *value = bytes;
        return true;
    }
    if (key == kTextBytesKey) {
        QByteArray bytes;
        if (!fromBase64(v.at(key), &bytes)) {
            *what = QCoreApplication::translate("records", "the text's bytes are not valid base64");
            return false;
        }
        if (isUtf8(bytes))
            *value = QString::fromUtf8(bytes.constData(), bytes.size());
        else
            *value = QVariant::fromValue(TextBytes{bytes});
        return true;
    }
    if (key == kRealKey) {
        const json::Value &word = v.at(key);
        if (word == kInfinity || word == kMinusInfinity) {
            *value = word == kInfinity ? std::numeric_limits<double>::infinity()
                                       : -std::numeric_limits<double>::infinity();
            return true;
        }
        *what = QCoreApplication::translate("records", "{\"real\": ...} must be \"Infinity\" or \"-Infinity\", "
                                                       "found %1")
                    .arg(json::shown(word));
        return false;
    }
    *what = QCoreApplication::translate("records", "must be text, a number, null or {\"base64\": ...}, "
                                                   "{\"text_base64\": ...} or {\"real\": ...}, "
               "found %1")
                .arg(json::shown(v));
    return false;
}

// The number in a casting column (a trigram, or the moving line when `line`), or an error text.
bool castingNumber(const json::Value &v, bool line, QVariant *value, QString *what)
{
    const qint64 n = v.is_number_integer() ? v.get<qint64>() : 0;
    if (!(line ? hexagram::isLineNumber(int(n)) : hexagram::isTrigramNumber(int(n))) || n != int(n)) {
        *what = QCoreApplication::translate("records", "must be a whole number from 1 to %1, found %2")
                    .arg(line ? 6 : 8)
                    .arg(json::shown(v));
        return false;
    }
    *value = qlonglong(n);
    return true;
}

// One record of an import file as the row it stands for (and, when it has one, its case in *facts and
// *outcome, with *hasCase set), or an error naming the record and field.
bool recordRow(int index, const json::Value &record, Values *row, QString *error, bool *hasCase = nullptr,
               castingtable::CastingFacts *facts = nullptr, castingtable::Outcome *outcome = nullptr)
{
    const QString where = QCoreApplication::translate("records", "record %1").arg(index);
    if (!record.is_object()) {
        tell(error,
             QCoreApplication::translate("records", "%1: not an object but %2").arg(where, json::shown(record)));
        return false;
    }
    const std::vector<std::string> &keys = columnKeys();
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it.key() != kCaseKey && std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            tell(error, QCoreApplication::translate("records", "%1: unknown field %2")
                            .arg(where, json::shown(json::Value(it.key()))));
            return false;
        }
    }
    row->clear();
    row->reserve(schema::columnCount);
    for (int c = 0; c < schema::columnCount; ++c) {
        const QString &column = schema::columns.at(c);
        const std::string &key = keys[size_t(c)];
        if (!record.contains(key)) {
            tell(error, QCoreApplication::translate("records", "%1: missing field %2").arg(where, column));
            return false;
        }
        const json::Value &v = record.at(key);
        QVariant value;
        QString what;
        bool ok;
        if (column == schema::columnUpper || column == schema::columnLower)
            ok = castingNumber(v, false, &value, &what);
        else if (column == schema::columnMoving)
            ok = castingNumber(v, true, &value, &what);
        else
            ok = freeValue(v, &value, &what);
        if (!ok) {
            tell(error, QCoreApplication::translate("records", "%1, field %2: %3").arg(where, column, what));
            return false;
        }
        *row << value;
    }
    castingtable::CastingFacts readFacts;
    castingtable::Outcome readOutcome;
    if (record.contains(kCaseKey)) {
        QString what;
        if (!caseOf(record.at(kCaseKey), &readFacts, &readOutcome, &what)) {
            tell(error, QCoreApplication::translate("records", "%1, field %2: %3")
                            .arg(where, QLatin1String(kCaseKey), what));
            return false;
        }
    }
    if (hasCase)
        *hasCase = record.contains(kCaseKey);
    if (facts)
        *facts = readFacts;
    if (outcome)
        *outcome = readOutcome;
    return true;
}

// What a reading of an import file that stopped says: a refused record or a failed read as it is,
// anything else as the text not being an export.
QString whyNotRead(const QString &failure, bool recordRefused)
{
    if (recordRefused || failure.startsWith(QLatin1String("cannot read: ")))
        return failure;
    return QCoreApplication::translate("records", "not a JSON array of records: %1").arg(failure);
}

} // namespace

bool streamRows(const Store &store, QIODevice *out, QByteArray &buffer,
                const std::function<void(QByteArray &, const Values &)> &row, QString *error, Side *side)
{
    return streamRows(store, out, buffer, [&row](QByteArray &b, const Row &r) { row(b, r.values); }, error, side);
}

bool streamRows(const Store &store, QIODevice *out, QByteArray &buffer,
                const std::function<void(QByteArray &, const Row &)> &row, QString *error, Side *side)
{
    QString failure;
    bool written = true;
    auto flush = [&] {
        if (!buffer.isEmpty() && out->write(buffer) != buffer.size()) {
            failure = out->errorString();
            return false;
        }
        buffer.clear();
        return true;
    };
    const bool read = store.forEachRow([&](const Row &values) {
        row(buffer, values);
        if (buffer.size() >= kFlushSize)
            written = flush();
        return written;
    }, &failure);
    if (read && written)
        written = flush();
    if (!read || !written) {
        tell(error, failure);
        tellSide(side, written ? Side::Book : Side::File);
        return false;
    }
    return true;
}

void appendReal(QByteArray &out, double d)
{
    if (std::isinf(d)) {
        out += d > 0 ? kInfinity : kMinusInfinity;
        return;
    }
    std::string text;
    json::Writer(text).real(d);
    out.append(text.data(), int(text.size()));
}

namespace {

// An export streamed to out; a failure to write is put in the exports' words.
bool streamExport(const Store &store, QIODevice *out, QByteArray &buffer,
                  const std::function<void(QByteArray &, const Row &)> &row, QString *error, Side *side)
{
    Side failed = Side::Book;
    if (streamRows(store, out, buffer, row, error, &failed))
        return true;
    tellSide(side, failed);
    if (failed == Side::File && error)
        *error = QCoreApplication::translate("records", "cannot write the export: %1").arg(*error);
    return false;
}

} // namespace

json::Value valueJson(const QVariant &v)
{
    if (isTextBytes(v))
        return {{kTextBytesKey, v.value<TextBytes>().bytes.toBase64().toStdString()}};
    if (v.isNull())
        return json::Value();
    switch (v.userType()) {
    case QMetaType::LongLong:
        return json::Value(qint64(v.toLongLong()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isinf(d))
            return {{kRealKey, d > 0 ? kInfinity : kMinusInfinity}};
        return json::Value(d);
    }
    case QMetaType::QByteArray:
        return {{kBlobKey, v.toByteArray().toBase64().toStdString()}};
    default:
        return json::Value(v.toString());
    }
}

bool exportCsv(const Store &store, QIODevice *out, QString *error, Side *side)
{
    QByteArray buffer("\xEF\xBB\xBF");
    buffer += schema::columns.join(QLatin1Char(',')).toUtf8() + "\r\n";
    return streamExport(store, out, buffer, [](QByteArray &b, const Row &row) {
        for (int c = 0; c < row.values.size(); ++c) {
            if (c > 0)
                b += ',';
            appendCsvValue(b, row.values.at(c));
        }
        b += "\r\n";
    }, error, side);
}

bool exportJson(const Store &store, QIODevice *out, QString *error, Side *side)
{
    // The cases of the table beside info go with the rows they are linked to; one whose link is lost
    // goes nowhere (it stays in the book).
    QVector<Case> cases;
    if (!readCases(store, false, &cases, nullptr, error)) {
        tellSide(side, Side::Book);
        return false;
    }
    QHash<qint64, int> caseAt;
    for (int k = 0; k < cases.size(); ++k)
        if (cases.at(k).rowid >= 0)
            caseAt.insert(cases.at(k).rowid, k);
    QByteArray buffer("[");
    bool first = true;
    const std::vector<std::string> &keys = columnKeys();
    std::string record; // one record's JSON, its room kept from record to record
    const bool done = streamExport(store, out, buffer, [&](QByteArray &b, const Row &row) {
        record.clear();
        json::Writer w(record);
        w.beginObject();
        for (int c = 0; c < row.values.size(); ++c) {
            w.plainKey(keys[size_t(c)]); // the columns' names, made once
            writeJsonValue(w, row.values.at(c));
        }
        const auto it = caseAt.constFind(row.rowid);
        if (it != caseAt.constEnd()) {
            w.key(std::string(kCaseKey));
            w.raw(json::write(caseValue(cases.at(*it))).toStdString());
        }
        w.endObject();
        b += first ? "\n  " : ",\n  ";
        b.append(record.data(), int(record.size()));
        first = false;
    }, error, side);
    if (!done)
        return false;
    const QByteArray end = first ? "]\n" : "\n]\n";
    if (out->write(end) != end.size()) {
        tell(error, QCoreApplication::translate("records", "cannot write the export: %1").arg(out->errorString()));
        tellSide(side, Side::File);
        return false;
    }
    return true;
}

bool readJson(const QByteArray &text, QVector<Values> *rows, QString *error)
{
    rows->clear();
    QVector<Values> read;
    QString failure;
    bool recordRefused = false;
    const bool ok = json::parseArray(text, [&](int index, json::Value &record, QString *why) {
        Values row;
        if (!recordRow(index, record, &row, why)) {
            recordRefused = true;
            return false;
        }
        read << row;
        return true;
    }, &failure, kMaxMembers);
    if (!ok) {
        tell(error, whyNotRead(failure, recordRefused));
        return false;
    }
    *rows = std::move(read);
    return true;
}

bool importJson(QIODevice *in, Store &store, int *count, QString *error, Side *side)
{
    *count = 0;
    if (!store.beginStaging(error)) {
        tellSide(side, Side::Book);
        return false;
    }
    QString failure;
    bool recordRefused = false;
    bool stagingFailed = false;
    const bool read = json::parseArray(in, [&](int index, json::Value &record, QString *why) {
        Values row;
        bool hasCase = false;
        castingtable::CastingFacts facts;
        castingtable::Outcome outcome;
        if (!recordRow(index, record, &row, why, &hasCase, &facts, &outcome)) {
            recordRefused = true;
            return false;
        }
        // The case is set aside with the number of the row staged with it (rows are staged from 1 on).
        if (!store.stage(row, why)
            || (hasCase && !castingtable::stage(store.database(), index, facts, outcome, why))) {
            stagingFailed = true;
            return false;
        }
        return true;
    }, &failure, kMaxMembers);
    if (!read) {
        store.discardStaging();
        tell(error, stagingFailed ? failure : whyNotRead(failure, recordRefused));
        tellSide(side, stagingFailed ? Side::Book : Side::File);
        return false;
    }
    if (!store.appendStaged(count, error)) {
        tellSide(side, Side::Book);
        return false;
    }
    return true;
}

bool importJson(QIODevice *in, const QString &path, int *count, QString *error, Side *side)
{
    *count = 0;
    const QString notAFile = notADatabaseFile(path);
    if (!notAFile.isEmpty()) {
        tell(error, notAFile);
        tellSide(side, Side::Book);
        return false;
    }
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink()) {
        Store store(path);
        bool exists = false;
        if (!store.open(Store::Access::ReadWrite, error) || !store.tableExists(&exists, error)) {
            tellSide(side, Side::Book);
            return false;
        }
        return importJson(in, store, count, error, side);
    }

    // A new database is built aside and appears only complete; SQLite would create it with these
    // permissions, less the umask.
    QTemporaryFile aside(
        QDir(target.absolutePath()).filePath(QStringLiteral(".%1.import-XXXXXX").arg(target.fileName())));
    if (!aside.open()) {
        tell(error,
             QCoreApplication::translate("records", "cannot create the database: %1").arg(aside.errorString()));
        tellSide(side, Side::Book);
        return false;
    }
    aside.close();
    files::setNewFilePermissions(aside.fileName());
    bool done;
    {
        Store store(aside.fileName());
        done = store.open(Store::Access::ReadWrite, error) && importJson(in, store, count, error, side);
        if (!store.isOpen())
            tellSide(side, Side::Book);
    }
    QFile::remove(aside.fileName() + QStringLiteral("-journal"));
    if (!done)
        return false;
    const int why = files::hardLink(aside.fileName(), path);
    if (why == 0)
        return true; // the aside name goes with `aside`
    // A file system without hard links: renamed instead, unless the name was taken meanwhile.
    if (why != EEXIST && !QFileInfo::exists(path) && files::rename(aside.fileName(), path) == 0)
        return true;
    *count = 0;
    tellSide(side, Side::Book);
    if (why == EEXIST)
        tell(error, QCoreApplication::translate("records", "another program created the database while the records "
                                                           "were read; nothing was imported, so import them again"));
    else
        tell(error, QCoreApplication::translate("records", "cannot create the database: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(why))));
    return false;
}

} // namespace records
