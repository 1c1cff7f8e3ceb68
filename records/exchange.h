// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Backing up and restoring the records: CSV and JSON export, and the import of a JSON export, checked
// record by record as it is read (no widgets).
//
// Every value leaves as SQLite holds it, in stored order:
//   storage class            JSON                                     CSV field
//   text                     string                                   its UTF-8 bytes; "" when empty
//   text, bytes not UTF-8    {"text_base64": "<its bytes>"}           its bytes as they are
//   integer                  number without point                     decimal digits
//   real                     number with point or exponent            the same text as in JSON
//   real, ±infinity          {"real": "Infinity"} / "-Infinity"       Infinity / -Infinity
//   null                     null                                     nothing
//   blob                     {"base64": "<its bytes>"}, even empty    its bytes
// base64 is RFC 4648's standard alphabet with padding, in the one form that gives the bytes ("" for
// none); an import refuses any other. A CSV field is quoted (with inner quotes doubled) when it holds
// '"', ',', CR or LF, or is an empty text; nothing else is changed, not even text that a spreadsheet
// would take for a formula. So CSV cannot tell a blob from a text, nor an infinite real from the
// text "Infinity", and its bytes are not UTF-8 where a blob's or such a text's are not; JSON keeps
// every value exactly.
#pragma once

#include "json/json.h"
#include "records/store.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <functional>
#include <string>

class QIODevice;

namespace records {

// The words of the exports that the list shares.
constexpr int kFlushSize = 256 * 1024; // output goes to the device in pieces of about this size (bytes)
constexpr char kInfinity[] = "Infinity";
constexpr char kMinusInfinity[] = "-Infinity";

// Which file an exchange failed on, so that a message can name the right one.
enum class Side {
    Book, // the database (reading, staging or appending)
    File, // the export written, or the file imported
};

// Output gathered in one buffer, which goes to a device whenever it holds kFlushSize bytes.
class Output
{
public:
    explicit Output(QIODevice *to)
        : device(to)
    {
    }
    std::string buffer; // what is not written yet
    // Writes the buffer out when it holds kFlushSize bytes or more. Returns false once a write failed.
    bool flushIfFull() { return buffer.size() < std::size_t(kFlushSize) ? !failed() : flush(); }
    // Writes the buffer out. Returns false once a write failed (failure() says why).
    bool flush();
    bool failed() const { return !why.isNull(); }
    QString failure() const { return why; }

private:
    QIODevice *device;
    QString why;
};

// Streams every row of store in stored order (Store::scan, previewChars as there): `row` appends a
// row to output.buffer (which may hold a head already), and may flush it midway through a value larger
// than kFlushSize; the buffer goes to the device whenever it holds kFlushSize bytes and once at the
// end, so memory stays bounded whatever the size of the book. Returns false with the driver's text
// (*side Book) or with the device's error text (*side File), which the caller puts in its own words;
// side may be null.
bool streamRows(const Store &store, int previewChars, Output &output,
                const std::function<void(Output &, const ScannedRow &)> &row, QString *error, Side *side);

// A real as the exports and the list write it: JSON's shortest form that reads back as the same
// double (always with '.' or an exponent), and kInfinity or kMinusInfinity for the infinities.
void appendReal(std::string &out, double d);

// One stored value in the JSON form of an export (the table above).
json::Value valueJson(const QVariant &value);

// Writes RFC 4180 CSV: a UTF-8 byte-order mark, a header of the seven column names, then one record
// per row, every record ending in CRLF. Returns false with the driver's text, or with "cannot write
// the export: " and the device's text; *side (may be null) says which.
bool exportCsv(const Store &store, QIODevice *out, QString *error, Side *side = nullptr);

// Writes one JSON array with an object per row, keyed by the seven column names in table order, one
// object per line. A row with a case in the table beside info (records/castingtable.h) has one more
// key, "zorvin_casting": {"moment", "method", "inputs", "topic", "posture",
// "qian_kun_nuclear_from_changed", "result", "result_date", "result_note"}, each text (the flag true or
// false) or null; a row without one is written exactly as before that table. Fails as exportCsv().
bool exportJson(const Store &store, QIODevice *out, QString *error, Side *side = nullptr);

// The checks of an import, on a text in memory: the text must be JSON, hold one array, and each
// element an object with exactly the seven columns (and, optionally, "zorvin_casting" as exportJson()
// writes it; a key of it may be missing, its result 吉, 平, 凶 or null, its date YYYY-MM-DD); 本卦上 and 本卦下 whole numbers 1–8, 动爻 1–6; the
// other four text, a number, null or one of the tagged forms above. Returns true with the rows in
// file order in *rows; otherwise false and *error names the record (1-based) and the field, quoting
// what was found in short (json::shown), and *rows is left empty.
bool readJson(const QByteArray &text, QVector<Values> *rows, QString *error);

// Appends the records of a JSON export read from in to store's table info (created when missing),
// all or none: each record is checked as it is read (the checks of readJson()) and set aside in the
// store's staging table, so memory stays near the size of one record whatever the size of the file,
// and the first wrong record stops the reading; the rows are appended in one transaction once the
// whole file has passed, with the cases the records carry, each linked to its new row. Sets *count to the records appended. On failure nothing is changed, *error
// says why and *side (may be null) which file it concerns.
bool importJson(QIODevice *in, Store &store, int *count, QString *error, Side *side = nullptr);

// The same into the database file at path. A file that is there is checked (see Store::open and
// Store::tableExists) before a byte of in is read. A file that is not there yet is built aside, in a
// hidden file of the same folder (".<name>.import-XXXXXX", left behind only if the process is
// killed), and linked into place complete, so a refused or failed import never leaves a file
// behind, not even an empty one; if another program creates the file meanwhile, the import fails
// and changes nothing.
bool importJson(QIODevice *in, const QString &path, int *count, QString *error, Side *side = nullptr);

} // namespace records
