// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and JSON export of the records, and the import of a JSON export through the store's staging.
#include "records/exchange.h"

#include "records/files.h"

#include "casting/hexagram.h"
#include "json/json.h"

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

// Output is handed to the device in pieces of about this size (bytes).
constexpr int kFlushSize = 256 * 1024;

// The keys of the tagged forms of a value.
const char kBlobKey[] = "base64";
const char kTextBytesKey[] = "text_base64";
const char kRealKey[] = "real";
const char kInfinity[] = "Infinity";
const char kMinusInfinity[] = "-Infinity";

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

// Writes everything in buffer to out and empties it; false with the device's text when it cannot.
bool flush(QIODevice *out, QByteArray &buffer, QString *failure)
{
    if (!buffer.isEmpty() && out->write(buffer) != buffer.size()) {
        *failure = QCoreApplication::translate("records", "cannot write the export: %1").arg(out->errorString());
        return false;
    }
    buffer.clear();
    return true;
}

// Reads every row through visit, which appends to buffer; the buffer goes to out whenever it is
// full and once more at the end. A failure to write stops the reading.
bool stream(const Store &store, QIODevice *out, QByteArray &buffer,
            const std::function<void(QByteArray &, const Values &)> &visit, QString *error, Side *side)
{
    QString failure;
    bool written = true;
    const bool read = store.forEach([&](const Values &row) {
        visit(buffer, row);
        if (buffer.size() >= kFlushSize)
            written = flush(out, buffer, &failure);
        return written;
    }, &failure);
    if (read && written)
        written = flush(out, buffer, &failure);
    if (!read || !written) {
        tell(error, failure);
        tellSide(side, written ? Side::Book : Side::File);
        return false;
    }
    return true;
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
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (std::isinf(d))
            out += d > 0 ? kInfinity : kMinusInfinity;
        else
            out += json::write(json::Value(d));
        return;
    }
    case QMetaType::QByteArray:
        appendCsvField(out, v.toByteArray());
        return;
    default:
        appendCsvField(out, v.toString().toUtf8());
        return;
    }
}

json::Value jsonValue(const QVariant &v)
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

// One record of an import file as the row it stands for, or an error naming the record and field.
bool recordRow(int index, const json::Value &record, Values *row, QString *error)
{
    const QString where = QCoreApplication::translate("records", "record %1").arg(index);
    if (!record.is_object()) {
        tell(error,
             QCoreApplication::translate("records", "%1: not an object but %2").arg(where, json::shown(record)));
        return false;
    }
    const std::vector<std::string> &keys = columnKeys();
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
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

bool exportCsv(const Store &store, QIODevice *out, QString *error, Side *side)
{
    QByteArray buffer("\xEF\xBB\xBF");
    buffer += schema::columns.join(QLatin1Char(',')).toUtf8() + "\r\n";
    return stream(store, out, buffer, [](QByteArray &b, const Values &row) {
        for (int c = 0; c < row.size(); ++c) {
            if (c > 0)
                b += ',';
            appendCsvValue(b, row.at(c));
        }
        b += "\r\n";
    }, error, side);
}

bool exportJson(const Store &store, QIODevice *out, QString *error, Side *side)
{
    QByteArray buffer("[");
    bool first = true;
    const std::vector<std::string> &keys = columnKeys();
    const bool done = stream(store, out, buffer, [&first, &keys](QByteArray &b, const Values &row) {
        json::Value object = json::Value::object();
        for (int c = 0; c < row.size(); ++c)
            object[keys[size_t(c)]] = jsonValue(row.at(c));
        b += first ? "\n  " : ",\n  ";
        b += json::write(object);
        first = false;
    }, error, side);
    if (!done)
        return false;
    QByteArray end = first ? "]\n" : "\n]\n";
    QString failure;
    if (!flush(out, end, &failure)) {
        tell(error, failure);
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
    }, &failure);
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
        if (!recordRow(index, record, &row, why)) {
            recordRefused = true;
            return false;
        }
        if (!store.stage(row, why)) {
            stagingFailed = true;
            return false;
        }
        return true;
    }, &failure);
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
