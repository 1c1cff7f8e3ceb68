// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of castings and outcomes beside info: its creation, its version and the statements that keep
// it in step with info inside the store's transactions.
#include "records/castingtable.h"

#include "records/schema.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>

namespace records {

namespace castingtable {

namespace {

// Keeps a table of castings and outcomes in which a row points at its info row twice: by rowid and
// by a copy of info's columns, the key, so that a rowid reused by another record does not pass for
// a link. A single record goes through add; for a change, linkedTo collects the ids while the key
// still agrees, and copyKey or removeRows then works on them. An import uses a temp table: stage,
// lastRowid before info grows, appendStaged after, discardStaged last. No function here begins a
// transaction, so undoing a partial step is left to the caller.
const QString kStaged = QStringLiteral("temp.zorvin_staged_castings");
// A temp table belongs to its connection, so stage, appendStaged and discardStaged must be given
// the same one.
const QString kCreateStaged = QStringLiteral(
    "create temp table if not exists zorvin_staged_castings(staged_row integer, moment text, method text, "
    "inputs text, topic text, posture text, qian_kun integer, result text, result_date text, result_note text)");
// The order is that of factValues, which is bound by position, and the nine names match the nine
// placeholders in add and stage. appendStaged prefixes each name by replacing ", ", so that exact
// separator must stay.
const QString kFactColumns =
    QStringLiteral("moment, method, inputs, topic, posture, qian_kun, result, result_date, result_note");

void tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString said(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// " and info_title is i.名称 and …": the row's key agrees with info's row i.
QString keyAgrees(const QString &row)
{
    // "is" rather than "=": two nulls then agree, where "=" would give null and lose the row. The
    // two column lists are paired by index, so they must keep the same order.
    QStringList tests;
    for (int c = 0; c < schema::columnCount; ++c)
        tests << QStringLiteral("%1.%2 is i.%3").arg(row, keyColumns.at(c), schema::columns.at(c));
    return tests.join(QStringLiteral(" and "));
}

// A text as a bound value: a null QVariant for an empty one, so that "not given" is null in the table.
QVariant orNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// The nine values in the order of kFactColumns. The optional flag becomes 0, 1 or null, and an
// Unknown result has an empty text, so it is stored as null too.
QVariantList factValues(const CastingFacts &facts, const Outcome &outcome)
{
    return {orNull(facts.moment),
            orNull(facts.method),
            orNull(facts.inputs),
            orNull(facts.topic),
            orNull(facts.posture),
            facts.qianKunNuclearFromChanged ? QVariant(int(*facts.qianKunNuclearFromChanged)) : QVariant(),
            orNull(resultText(outcome.result)),
            outcome.date.isValid() ? QVariant(outcome.date.toString(Qt::ISODate)) : QVariant(),
            orNull(outcome.note)};
}

// Binds by position from 0, so q must already be prepared and values must follow the order of its
// placeholders. A select is left before its first row: the caller still has to call next().
bool run(QSqlQuery &q, const QVariantList &values, QString *error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec()) {
        tell(error, said(q.lastError()));
        return false;
    }
    return true;
}

// The ids go into the statement as text because their number varies; being integers, they need no
// quoting.
QString idList(const QVector<qint64> &ids)
{
    QStringList list;
    for (const qint64 id : ids)
        list << QString::number(id);
    return list.join(QLatin1Char(','));
}

} // namespace

QString resultText(Result result)
{
    switch (result) {
    case Result::Good:
        return QStringLiteral("吉");
    case Result::Even:
        return QStringLiteral("平");
    case Result::Bad:
        return QStringLiteral("凶");
    case Result::Unknown:
        break;
    }
    return QString();
}

// Writing the date back and comparing lets through only the exact form Qt writes, such as
// 2026-03-05; a longer text that merely starts with a date is refused. An empty text gives nullopt
// here, while resultOf takes it as Unknown.
std::optional<QDate> outcomeDateOf(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid() || date.toString(Qt::ISODate) != text)
        return std::nullopt;
    return date;
}

// The inverse of resultText, except that 兇 is read as well and would be written back as 凶. Nullopt
// means a text that is no result at all, which differs from Unknown, no result given.
std::optional<Result> resultOf(const QString &text)
{
    if (text.isEmpty())
        return Result::Unknown;
    if (text == QStringLiteral("吉"))
        return Result::Good;
    if (text == QStringLiteral("平"))
        return Result::Even;
    if (text == QStringLiteral("凶") || text == QStringLiteral("兇"))
        return Result::Bad;
    return std::nullopt;
}

// Only reads, so linkedTo can ask about a book without the table and leave it unchanged. A
// database that never set user_version reports 0.
bool state(const QSqlDatabase &db, int *version, bool *exists, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("pragma user_version")) || !q.next()) {
        tell(error, said(q.lastError()));
        return false;
    }
    *version = q.value(0).toInt();
    QSqlQuery t(db);
    if (!t.prepare(QStringLiteral("select count(*) from sqlite_master where type = 'table' and name = ?"))) {
        tell(error, said(t.lastError()));
        return false;
    }
    t.addBindValue(table);
    if (!t.exec() || !t.next()) {
        tell(error, said(t.lastError()));
        return false;
    }
    *exists = t.value(0).toInt() > 0;
    return true;
}

bool ensure(const QSqlDatabase &db, QString *error)
{
    int version = 0;
    bool exists = false;
    if (!state(db, &version, &exists, error))
        return false;
    // Checked before anything is written, so a book with a newer table is left as it was.
    if (version > schemaVersion) {
        tell(error, QCoreApplication::translate("records", "the book's table of outcomes is of version %1, written by "
                                                          "a newer Zorvin; this one keeps to version %2")
                        .arg(version)
                        .arg(schemaVersion));
        return false;
    }
    if (exists && version == schemaVersion)
        return true;
    QSqlQuery q(db);
    if ((!exists && (!q.exec(createTable) || !q.exec(createIndex)))
        || !q.exec(QStringLiteral("pragma user_version = %1").arg(schemaVersion))) {
        tell(error, said(q.lastError()));
        return false;
    }
    return true;
}

// The rowid and the key are selected from info in the same statement that inserts them, so the new
// row agrees with its record from the start.
bool add(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, const CastingFacts &facts,
         const Outcome &outcome, QString *error)
{
    if (!ensure(db, error))
        return false;
    QSqlQuery q(db);
    // The nine facts are bound first and the rowid tenth, since its placeholder stands in the
    // where clause at the end.
    const QString statement = QStringLiteral("insert into %1(info_rowid, %2, %3) select %6, %4, "
                                             "?, ?, ?, ?, ?, ?, ?, ?, ? from %5 where %6 = ?")
                                  .arg(table, keyColumns.join(QStringLiteral(", ")), kFactColumns,
                                       schema::columns.join(QStringLiteral(", ")), schema::infoTable, infoRowid);
    if (!q.prepare(statement)) {
        tell(error, said(q.lastError()));
        return false;
    }
    QVariantList values = factValues(facts, outcome);
    values << rowid;
    if (!run(q, values, error))
        return false;
    // A select that finds no info row inserts nothing and is no SQL error; only the count shows
    // that the record has gone.
    if (q.numRowsAffected() != 1) {
        tell(error, QCoreApplication::translate("records", "the record is no longer in the database"));
        return false;
    }
    return true;
}

// Both the rowid and the key must agree. Call it before info's row is edited or deleted:
// afterwards the join or the key test fails and the ids can no longer be found. A book without the
// table gives an empty list and true.
bool linkedTo(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, QVector<qint64> *ids, QString *error)
{
    ids->clear();
    int version = 0;
    bool exists = false;
    if (!state(db, &version, &exists, error))
        return false;
    if (!exists)
        return true;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("select c.id from %1 c join %2 i on i.%4 = c.info_rowid where c.info_rowid = ? "
                                  "and %3")
                       .arg(table, schema::infoTable, keyAgrees(QStringLiteral("c")), infoRowid))) {
        tell(error, said(q.lastError()));
        return false;
    }
    if (!run(q, {rowid}, error))
        return false;
    while (q.next())
        ids->append(q.value(0).toLongLong());
    return true;
}

// Call it after info's row was edited, with the ids linkedTo gave before. The info row must still
// exist, as a subquery without a row would set the key columns to null.
bool copyKey(const QSqlDatabase &db, const QString &infoRowid, qint64 rowid, const QVector<qint64> &ids,
             QString *error)
{
    if (ids.isEmpty())
        return true;
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("update %1 set (%2) = (select %3 from %4 where %6 = ?) where id in (%5)")
                       .arg(table, keyColumns.join(QStringLiteral(", ")), schema::columns.join(QStringLiteral(", ")),
                            schema::infoTable, idList(ids), infoRowid))) {
        tell(error, said(q.lastError()));
        return false;
    }
    return run(q, {rowid}, error);
}

// The ids are those of this table's own rows, as linkedTo returns them, not info's rowids.
bool removeRows(const QSqlDatabase &db, const QVector<qint64> &ids, QString *error)
{
    if (ids.isEmpty())
        return true;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("delete from %1 where id in (%2)").arg(table, idList(ids)))) {
        tell(error, said(q.lastError()));
        return false;
    }
    return true;
}

// stagedRow counts from 1 within the import: appendStaged adds the old largest rowid to it to find
// the info row.
bool stage(const QSqlDatabase &db, int stagedRow, const CastingFacts &facts, const Outcome &outcome, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(kCreateStaged)) {
        tell(error, said(q.lastError()));
        return false;
    }
    if (!q.prepare(QStringLiteral("insert into %1(staged_row, %2) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(kStaged, kFactColumns))) {
        tell(error, said(q.lastError()));
        return false;
    }
    QVariantList values{stagedRow};
    values += factValues(facts, outcome);
    return run(q, values, error);
}

// An empty info has no maximum, so coalesce gives 0 and the first appended row is expected at 1.
// Take it before the import adds its rows; it is appendStaged's `before`.
bool lastRowid(const QSqlDatabase &db, const QString &infoRowid, qint64 *rowid, QString *error)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select coalesce(max(%2), 0) from %1").arg(schema::infoTable, infoRowid))
        || !q.next()) {
        tell(error, said(q.lastError()));
        return false;
    }
    *rowid = q.value(0).toLongLong();
    return true;
}

bool hasStaged(const QSqlDatabase &db, bool *staged, QString *error)
{
    *staged = false;
    QSqlQuery q(db);
    // The catalogue is asked first because selecting from a temp table that was never created
    // would fail. It lists the bare name, without the "temp." of kStaged.
    if (!q.exec(QStringLiteral("select count(*) from sqlite_temp_master where name = 'zorvin_staged_castings'"))
        || !q.next()) {
        tell(error, said(q.lastError()));
        return false;
    }
    if (q.value(0).toInt() == 0)
        return true; // nothing of this table in the import
    QSqlQuery rows(db);
    if (!rows.exec(QStringLiteral("select count(*) from %1").arg(kStaged)) || !rows.next()) {
        tell(error, said(rows.lastError()));
        return false;
    }
    *staged = rows.value(0).toInt() > 0;
    return true;
}

// Without staged rows it succeeds at once, and neither checks the row numbers nor creates the
// table. The staged rows stay after the copy, so discard them before another import on this
// connection.
bool appendStaged(const QSqlDatabase &db, const QString &infoRowid, qint64 before, int count, QString *error)
{
    bool staged = false;
    if (!hasStaged(db, &staged, error))
        return false;
    if (!staged)
        return true;
    // The appended rows must be exactly before + 1 … before + count, in the order staged.
    QSqlQuery check(db);
    if (!check.prepare(QStringLiteral("select count(*), min(%2), max(%2) from %1 where %2 > ?")
                           .arg(schema::infoTable, infoRowid))) {
        tell(error, said(check.lastError()));
        return false;
    }
    if (!run(check, {before}, error) || !check.next())
        return false;
    // Rowids are distinct, so the count, minimum and maximum together prove there is no gap: with
    // before 40 and count 3 they must be 3, 41 and 43. SQLite stops numbering upwards once the
    // largest possible rowid is used, and the check then fails.
    if (check.value(0).toLongLong() != count || (count > 0 && (check.value(1).toLongLong() != before + 1
                                                               || check.value(2).toLongLong() != before + count))) {
        tell(error, QCoreApplication::translate("records", "the imported records did not get consecutive row numbers "
                                                          "(the book's largest one is taken), so their outcomes "
                                                          "cannot be linked to them"));
        return false;
    }
    if (!ensure(db, error))
        return false;
    QSqlQuery copy(db);
    // With before 40, staged row 2 joins info's row 42 and takes its key from there.
    const QString statement =
        QStringLiteral("insert into %1(info_rowid, %2, %3) select i.%8, %4, %5 from %6 s join main.%7 i "
                       "on i.%8 = s.staged_row + ? order by s.staged_row")
            .arg(table, keyColumns.join(QStringLiteral(", ")), kFactColumns,
                 QStringLiteral("i.") + schema::columns.join(QStringLiteral(", i.")),
                 QStringLiteral("s.") + QString(kFactColumns).replace(QStringLiteral(", "), QStringLiteral(", s.")),
                 kStaged, schema::infoTable, infoRowid);
    if (!copy.prepare(statement)) {
        tell(error, said(copy.lastError()));
        return false;
    }
    return run(copy, {before}, error);
}

// Does nothing when no import staged anything. A failure is not reported.
void discardStaged(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("drop table if exists %1").arg(kStaged));
}

} // namespace castingtable

} // namespace records
