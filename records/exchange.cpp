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

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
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

// A long value goes out in pieces of this many bytes (a multiple of 3, so that its base64 pieces need
// no padding but the last), the buffer flushed between them when full.
constexpr qint64 kPiece = 48 * 1024;

// After the piece at `at` of a value of `size` bytes: a full buffer goes out when more of the value
// follows. So only a value larger than a piece is ever written out while the read is open; every
// other flush waits until the read is closed (see streamRows).
void between(Output &out, qint64 at, qint64 size)
{
    if (at + kPiece < size)
        out.flushIfFull();
}

// bytes as a CSV field.
void appendCsvField(Output &out, const char *bytes, qint64 size)
{
    bool quote = size == 0;
    for (qint64 i = 0; i < size && !quote; ++i) {
        const char c = bytes[i];
        quote = c == '"' || c == ',' || c == '\r' || c == '\n';
    }
    if (!quote) {
        for (qint64 at = 0; at < size; at += kPiece) {
            out.buffer.append(bytes + at, std::size_t(std::min(kPiece, size - at)));
            between(out, at, size);
        }
        return;
    }
    out.buffer += '"';
    for (qint64 at = 0; at < size; at += kPiece) {
        const char *piece = bytes + at;
        const qint64 n = std::min(kPiece, size - at);
        qint64 from = 0;
        for (const char *q; (q = static_cast<const char *>(std::memchr(piece + from, '"', std::size_t(n - from))));) {
            const qint64 quoteAt = q - piece;
            out.buffer.append(piece + from, std::size_t(quoteAt + 1 - from));
            out.buffer += '"';
            from = quoteAt + 1;
        }
        out.buffer.append(piece + from, std::size_t(n - from));
        between(out, at, size);
    }
    out.buffer += '"';
}

void appendInteger(std::string &out, qint64 n)
{
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, n);
    out.append(digits, std::size_t(r.ptr - digits));
}

void appendCsvValue(Output &out, const Cell &v)
{
    switch (v.type) {
    case Cell::Type::Null:
        return;
    case Cell::Type::Integer:
        appendInteger(out.buffer, v.integer);
        return;
    case Cell::Type::Real:
        appendReal(out.buffer, v.real);
        return;
    case Cell::Type::Text:
    case Cell::Type::Blob:
        appendCsvField(out, v.bytes, v.size);
        return;
    }
}

// {"key":"<base64 of bytes>"}, written in pieces.
void appendTaggedBase64(Output &out, const char *key, const char *bytes, qint64 size)
{
    out.buffer += "{\"";
    out.buffer += key;
    out.buffer += "\":\"";
    for (qint64 at = 0; at < size; at += kPiece) {
        const QByteArray piece =
            QByteArray::fromRawData(bytes + at, int(std::min(kPiece, size - at))).toBase64();
        out.buffer.append(piece.constData(), std::size_t(piece.size()));
        between(out, at, size);
    }
    out.buffer += "\"}";
}

// A value of an export as JSON (see the table in exchange.h).
void appendJsonValue(Output &out, const Cell &v)
{
    switch (v.type) {
    case Cell::Type::Null:
        out.buffer += "null";
        return;
    case Cell::Type::Integer:
        appendInteger(out.buffer, v.integer);
        return;
    case Cell::Type::Real:
        if (std::isinf(v.real)) {
            out.buffer += v.real > 0 ? "{\"real\":\"Infinity\"}" : "{\"real\":\"-Infinity\"}";
            return;
        }
        json::Writer::appendReal(out.buffer, v.real);
        return;
    case Cell::Type::Text:
        if (!v.wellFormed && !json::wellFormedUtf8(v.bytes, std::size_t(v.size))) {
            appendTaggedBase64(out, kTextBytesKey, v.bytes, v.size);
            return;
        }
        out.buffer += '"';
        for (qint64 at = 0; at < v.size; at += kPiece) {
            json::Writer::appendEscapedUtf8(out.buffer, v.bytes + at, std::size_t(std::min(kPiece, v.size - at)));
            between(out, at, v.size);
        }
        out.buffer += '"';
        return;
    case Cell::Type::Blob:
        appendTaggedBase64(out, kBlobKey, v.bytes, v.size);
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
        const std::optional<QDate> day = castingtable::outcomeDateOf(date);
        if (!day) {
            *what = QCoreApplication::translate("records", "result_date must be a date YYYY-MM-DD or null, found %1")
                        .arg(json::shown(v.at(kResultDate)));
            return false;
        }
        outcome->date = *day;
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

bool Output::flush()
{
    if (failed())
        return false;
    if (!buffer.empty() && device->write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size())) {
        why = device->errorString();
        if (why.isNull())
            why = QLatin1String("");
        return false;
    }
    buffer.clear();
    return true;
}

bool streamRows(const Store &store, int previewChars, Output &output,
                const std::function<void(Output &, const ScannedRow &)> &row, QString *error, Side *side)
{
    QString failure;
    const bool read = store.scan(previewChars, [&](const ScannedRow &r) {
        row(output, r);
        // A full buffer closes the read, and goes out once it is closed.
        return output.buffer.size() < std::size_t(kFlushSize) && !output.failed();
    }, [&] { return output.flushIfFull(); }, &failure);
    const bool written = read ? output.flush() : !output.failed();
    if (!read || !written) {
        tell(error, written ? failure : output.failure());
        tellSide(side, written ? Side::Book : Side::File);
        return false;
    }
    return true;
}

void appendReal(std::string &out, double d)
{
    if (std::isinf(d)) {
        out += d > 0 ? kInfinity : kMinusInfinity;
        return;
    }
    json::Writer::appendReal(out, d);
}

namespace {

// An export streamed to out; a failure to write is put in the exports' words.
bool streamExport(const Store &store, Output &output, const std::function<void(Output &, const ScannedRow &)> &row,
                  QString *error, Side *side)
{
    Side failed = Side::Book;
    if (streamRows(store, 0, output, row, error, &failed))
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
    Output output(out);
    output.buffer = "\xEF\xBB\xBF" + schema::columns.join(QLatin1Char(',')).toUtf8().toStdString() + "\r\n";
    return streamExport(store, output, [](Output &o, const ScannedRow &row) {
        for (int c = 0; c < schema::columnCount; ++c) {
            if (c > 0)
                o.buffer += ',';
            appendCsvValue(o, row.cells[c]);
        }
        o.buffer += "\r\n";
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
    // What goes before each value: the columns' names as keys, made once.
    std::vector<std::string> before;
    for (int c = 0; c < schema::columnCount; ++c)
        before.push_back((c == 0 ? "{\"" : ",\"") + columnKeys()[size_t(c)] + "\":");
    Output output(out);
    output.buffer = "[";
    bool first = true;
    const bool done = streamExport(store, output, [&](Output &o, const ScannedRow &row) {
        o.buffer += first ? "\n  " : ",\n  ";
        first = false;
        for (int c = 0; c < schema::columnCount; ++c) {
            o.buffer += before[size_t(c)];
            appendJsonValue(o, row.cells[c]);
        }
        const auto it = caseAt.constFind(row.rowid);
        if (it != caseAt.constEnd()) {
            o.buffer += ",\"";
            o.buffer += kCaseKey;
            o.buffer += "\":";
            const QByteArray value = json::write(caseValue(cases.at(*it)));
            o.buffer.append(value.constData(), std::size_t(value.size()));
        }
        o.buffer += '}';
    }, error, side);
    if (!done)
        return false;
    output.buffer = first ? "]\n" : "\n]\n";
    if (!output.flush()) {
        tell(error, QCoreApplication::translate("records", "cannot write the export: %1").arg(output.failure()));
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
