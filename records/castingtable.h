// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table kept beside info: what each casting was (moment, method, inputs, topic, posture, the
// 乾坤无互 choice) and, later, how it came out; its schema, its version and the statements the store
// runs on it inside its own transactions (no widgets).
//
// Table info has no key, and a VACUUM by another program may renumber its rowids. So each row here
// keeps, beside the rowid of its info row, that row's seven values as they were when it was last
// linked (copied by SQLite, type and all). A row is linked only while info's row at that rowid still
// holds those values; otherwise its link is broken, and it is linked again to the one info row that
// holds them, or reported, never attached to another casting (records/outcomes.h).
#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

namespace records {

namespace castingtable {

inline const QString table = QStringLiteral("zorvin_castings");
// The schema's version, kept in SQLite's user_version: 0 for a book of info alone (as every book
// before this table), 1 with this table. A larger number is a newer program's, which this one leaves alone.
constexpr int schemaVersion = 1;

// The columns that keep info's seven values, in the order of schema::columns.
inline const QStringList keyColumns = {
    QStringLiteral("info_title"), QStringLiteral("info_question"), QStringLiteral("info_note"),
    QStringLiteral("info_time"),  QStringLiteral("info_upper"),    QStringLiteral("info_lower"),
    QStringLiteral("info_moving")};

// The table of version 1. The seven key columns have no declared type, so they hold info's values
// exactly as SQLite stores them there; the rest is text but for the rule's flag.
inline const QString createTable = QStringLiteral(
    "create table zorvin_castings("
    "id integer primary key, info_rowid integer not null, "
    "info_title, info_question, info_note, info_time, info_upper, info_lower, info_moving, "
    "moment text, method text, inputs text, topic text, posture text, qian_kun integer, "
    "result text, result_date text, result_note text)");
inline const QString createIndex =
    QStringLiteral("create index zorvin_castings_info on zorvin_castings(info_rowid)");

// How a casting came out; Unknown until the user says.
enum class Result { Unknown, Good, Even, Bad };
// 吉 平 凶 as stored and shown in both scripts; empty for Unknown.
QString resultText(Result result);
// The result of 吉, 平 or 凶 (traditional forms included); nullopt for any other text. An empty text is Unknown.
std::optional<Result> resultOf(const QString &text);
// The day an outcome came about, written YYYY-MM-DD as it is kept and exchanged; nullopt for any other
// text, a day that does not exist included.
std::optional<QDate> outcomeDateOf(const QString &text);

// What the casting was, as the save stores it. Every field is empty (the flag unknown) for a row made
// only to keep an outcome, for a record saved before this table or by another program.
struct CastingFacts
{
    QString moment;  // "YYYY-MM-DD HH:MM:SS", Beijing time; empty without a moment
    QString method;  // the method's key (pillars, numbers, count …)
    QString inputs;  // the inputs and the casting's raw numbers, a JSON object (records/… casebook)
    QString topic;   // the topic's simplified name (求财 …); empty for none
    QString posture; // walking, standing or sitting; empty when not given
    std::optional<bool> qianKunNuclearFromChanged;

    bool isEmpty() const
    {
        return moment.isEmpty() && method.isEmpty() && inputs.isEmpty() && topic.isEmpty() && posture.isEmpty()
            && !qianKunNuclearFromChanged;
    }
};

// How it came out.
struct Outcome
{
    Result result = Result::Unknown;
    QDate date;   // when it came about; invalid when not given
    QString note; // the user's words
};

// Statements the store runs within a change of its own (db is its connection, inside its transaction).
// Those that address info's rows take `infoRowid`, the name under which info's row id can be read
// (Store::rowidName(): rowid, or _rowid_ or oid when info has a column of its own named rowid).

// The version in user_version and whether the table is there. False with SQLite's text when they
// cannot be read.
bool state(const QSqlDatabase &db, int *version, bool *exists, QString *error);

// Creates the table (and its index) and sets the version, unless it is there. Fails, changing nothing,
// when the book is of a newer version.
bool ensure(const QSqlDatabase &db, QString *error);

// A new row for info's row `rowid`, its key copied from that row, with the facts and an outcome.
bool add(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, const CastingFacts &facts,
         const Outcome &outcome, QString *error);

// The ids of the rows linked to info's row `rowid` as it stands now (rowid and all seven values
// agree). None when the table is not there.
bool linkedTo(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, QVector<qint64> *ids, QString *error);

// Copies the seven values of info's row `rowid` again into the rows with these ids (after an edit).
bool copyKey(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, const QVector<qint64> &ids,
             QString *error);

// Deletes the rows with these ids.
bool removeRows(const QSqlDatabase &db, const QVector<qint64> &ids, QString *error);

// An import's rows, set aside beside the store's staged info rows: `stagedRow` is the 1-based number of
// the info row staged with it. The temporary table is made on first use and goes with the connection.
bool stage(const QSqlDatabase &db, int stagedRow, const CastingFacts &facts, const Outcome &outcome,
           QString *error);
// Whether rows of this table are set aside; false with SQLite's text when that cannot be read.
bool hasStaged(const QSqlDatabase &db, bool *staged, QString *error);
// The largest rowid of info before the staged rows are appended (0 without rows).
bool lastRowid(const QSqlDatabase &db, const QString &infoRowid, qint64 *rowid, QString *error);
// After the staged info rows were appended above `before` (from lastRowid()): adds the staged rows of
// this table, each linked to the info row it was staged with. count is the number of info rows appended.
// Fails when the appended rows did not get the rowids before + 1 … before + count (SQLite numbers
// them so unless a rowid has reached its largest value), so that nothing is linked to the wrong row.
bool appendStaged(const QSqlDatabase &db, const QString &infoRowid, qint64 before, int count, QString *error);
// Drops what is set aside.
void discardStaged(const QSqlDatabase &db);

} // namespace castingtable

} // namespace records
