// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records store: every statement run on ./info.db, each change in a transaction (no widgets).
#pragma once

#include "records/castingtable.h"
#include "records/schema.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace records {

// A text whose bytes are not UTF-8, as another program may have stored it; kept as its bytes so that
// it goes back exactly as it was (a QString could not hold them).
struct TextBytes
{
    QByteArray bytes;
    bool operator==(const TextBytes &other) const { return bytes == other.bytes; }
};

// The seven values of one row in table order, as SQLite holds them: a QString for text (a TextBytes
// when its bytes are not UTF-8), a qlonglong for an integer, a double for a real (±infinity
// included), a QByteArray for a blob (never a null one, even when empty) and a null QVariant for null.
using Values = QVariantList;

// A row as read, with the rowid that addresses it.
struct Row
{
    qint64 rowid = 0;
    Values values;
};

// One stored value as Store::scan() hands it over, pointing into SQLite's memory: valid only inside
// the visit that receives it.
struct Cell
{
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    qint64 integer = 0;          // an integer's value
    double real = 0;             // a real's value (±infinity included)
    const char *bytes = nullptr; // a text's bytes as stored, or a blob's; none for a blob in a preview
    qint64 size = 0;             // the number of those bytes
    // A text's bytes are known to be well-formed UTF-8 (SQLite made them from the UTF-16 that the file
    // keeps); otherwise they are as stored and may be ill-formed.
    bool wellFormed = false;
    // In a preview: a blob's size in bytes, which are not read; or, for a text longer than the
    // preview, -1 with only its first characters in bytes. 0 otherwise.
    qint64 whole = 0;
    bool cut() const { return whole < 0; }
};

// One row of Store::select(), read where SQLite holds it: valid only inside the visit that receives it.
class SelectedRow
{
public:
    bool isNull(int column) const;
    bool isInteger(int column) const; // stored as an integer
    qint64 integer(int column) const; // 0 for null
    QString text(int column) const;   // a null QString for null
    // The value as UTF-8 bytes where SQLite holds them, *size of them; nullptr for null.
    const char *utf8(int column, int *size) const;

private:
    friend class Store;
    explicit SelectedRow(void *prepared)
        : statement(prepared)
    {
    }
    void *statement;
};

// A row as Store::scan() hands it over.
struct ScannedRow
{
    qint64 rowid = 0;
    Cell cells[schema::columnCount];
};

// Why path cannot be a database file (empty, SQLite's ":memory:", a folder, a pipe, a device or a
// socket, a symbolic link to nothing), or an empty text when it may be one: a regular file, or nothing
// there yet.
QString notADatabaseFile(const QString &path);

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const QByteArray &bytes);
// The length (1–4) of the well-formed UTF-8 sequence that starts at byte `at` of bytes, or 0 when the
// bytes there are not one (or `at` is outside them).
int utf8Sequence(const QByteArray &bytes, int at);

// A casting as the save dialog stores it.
struct Entry
{
    QString title;    // 名称
    QString question; // 问事
    QString outcome;  // 占测
    QDateTime moment; // 占测时间, stored as schema::castingTime(moment)
    int upper = 0;    // 本卦上, trigram 1–8
    int lower = 0;    // 本卦下, trigram 1–8
    int moving = 0;   // 动爻, line 1–6
    // What the casting was, kept beside info in the same transaction (records/castingtable.h); none
    // for a row of info alone.
    std::optional<castingtable::CastingFacts> casting;
};

// The rule of the save and edit dialogs: a record needs a title, a question and an outcome. Blanks
// count as filled; only a text with no characters at all is missing.
bool isComplete(const QString &title, const QString &question, const QString &outcome);

// New texts for the columns a user may correct later; a field without a value keeps its column as
// it is (type included).
struct Edit
{
    std::optional<QString> title;    // 名称
    std::optional<QString> question; // 问事
    std::optional<QString> outcome;  // 占测
};

// One connection to one database file, under a connection name of its own that is removed again
// when the store goes away.
//
// Every change runs in one immediate transaction: it either happens whole or leaves the file as it
// was, and a failure returns false with the driver's text in *error. Values go to SQLite as bound
// parameters only; new texts are bound as text, so that the columns' integer affinity decides how
// they are stored, as it always has. Rows are addressed by SQLite's rowid, which stays put because
// the store never vacuums. error may be null wherever it appears.
//
// Sharing the file: reads come in short read transactions of a bounded number of rows, so another
// program's change gets in between them, and the store never keeps a read open while its caller
// works. When another program holds the lock, a statement waits as long as that program visibly
// makes progress (the database file or its journal changes); it gives up, failing with "database
// is locked", once busyTimeout() has passed without any. A store that may not write (read-only, or
// on a file it can only read) and finds a journal left by an interrupted change has SQLite roll it
// back through a connection of its own first, as any writer would, or says why that cannot be done.
class Store
{
public:
    enum class Access {
        ReadWrite, // a missing file is created empty (SQLite's rule); a write-protected one opens for reading
        ReadOnly,  // nothing is ever created or changed; a missing file fails to open
    };

    // How long a statement waits for another connection's lock while that connection shows no
    // progress, in milliseconds; taken by every store opened afterwards. 5000 unless changed.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // What a statement does while another connection holds the lock: it begins to wait, and later
    // sees that connection make progress (and so waits on). For handshakes in tests, which must know
    // that a program is waiting before they let the holder go on; null (the default) for none. Set it
    // before any store is used; it is called on the thread that waits.
    enum class WaitEvent { Waiting, Progress };
    static void setWaitObserver(std::function<void(WaitEvent)> observer);

    explicit Store(const QString &path = schema::databaseFile);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // Returns false with a reason when path cannot be a database file (empty, SQLite's ":memory:",
    // a folder, a pipe, a device or a socket; checked before SQLite opens it, so a pipe never
    // blocks), or with the driver's text when it cannot be opened (no permission). A name starting
    // with "file:" is a file of that name, never an SQLite URI. A file that is not a database opens,
    // and fails at its first statement.
    bool open(Access access, QString *error);
    bool isOpen() const;
    QString path() const { return file; }

    // Sets *exists to whether table info is there. Returns false when the file cannot be read, or
    // when something else stands where table info should be: a view or an index named info, a table
    // whose name differs only in case ("INFO", which SQLite takes for the same name), or a table info
    // without one of the seven columns; *error then says what was found.
    bool tableExists(bool *exists, QString *error) const;

    // Appends the casting, its seven values bound as text, creating table info first when it is missing;
    // with entry.casting, also its row in the table of castings, in the same transaction.
    bool insert(const Entry &entry, QString *error);

    // Appends rows in the given order, each value bound with its own type (so a stored value goes
    // back as it was), creating table info first when it is missing. All or nothing.
    bool append(const QVector<Values> &rows, QString *error);

    // Sets the fields of edit that hold a value on the row with this rowid (and keeps the link of its row
    // in the table of castings, records/castingtable.h). An edit without any is
    // done at once. Fails, changing nothing, when the row is not there (any more).
    bool update(qint64 rowid, const Edit &edit, QString *error);

    // Deletes the row with this rowid, and the rows of the table of castings linked to it. Fails, changing
    // nothing, when the row is not there (any more).
    bool remove(qint64 rowid, QString *error);

    // Rows for a large append, set aside first in a temporary table of this connection (in SQLite's
    // temporary folder, gone with the connection), which holds no lock on the file: beginStaging()
    // starts, stage() adds a row (bound as append() binds it), appendStaged() appends every row set
    // aside in one transaction, in the order staged, and sets *count to their number. Memory stays
    // bounded by SQLite's page cache however many rows are set aside. discardStaging() drops what
    // is set aside; appendStaged() does so too, whether it succeeds or not.
    bool beginStaging(QString *error);
    bool stage(const Values &row, QString *error);
    bool appendStaged(int *count, QString *error);
    void discardStaging();

    // Reads, in stored order, the rows with a rowid of `from` or more (rowids may be negative: the
    // smallest qint64 reads from the first row) whose 名称, 问事 or 占测 contain filter as it is
    // written (ASCII letters in either case; the text is bound, never part of the statement; an empty
    // filter takes every row), at most `limit` rows and about 1 MiB of values in one short read, and
    // appends them to *rows. Sets *end when no such row is left after them. Table info must exist.
    bool readFrom(qint64 from, const QString &filter, int limit, QVector<Row> *rows, bool *end,
                  QString *error) const;

    // The rowids of the rows readFrom() would take with filter, sorted by sortColumn (0–6) in
    // order, rows with equal values in stored order; any other sortColumn gives the stored order.
    // Table info must exist.
    bool sortedRowids(const QString &filter, int sortColumn, Qt::SortOrder order, QVector<qint64> *rowids,
                      QString *error) const;

    // Appends to *rows the rows with these rowids, in this order, in one short read; a rowid whose row
    // is no longer there is left out.
    bool readRows(const QVector<qint64> &rowids, QVector<Row> *rows, QString *error) const;

    // Calls visit with every row's values in stored order, read in short reads of a bounded number of
    // rows (so memory stays near one read's worth, about 1 MiB, however large the table); visit is
    // called between reads, never while one is open, and returns false to stop. No table yet counts
    // as no rows. Returns false with the driver's text when reading fails midway (not when visit stops).
    bool forEach(const std::function<bool(const Values &)> &visit, QString *error) const;
    // The same, with each row's rowid.
    bool forEachRow(const std::function<bool(const Row &)> &visit, QString *error) const;

    // Reads every row of table info in stored order as forEachRow() does, in short reads of a bounded
    // number of rows, but through SQLite's own interface: visit gets each row's values where SQLite
    // holds them, with nothing copied, while the read is open. So visit only formats what it is
    // given, and returns false to close the read after this row (when its output is full);
    // afterRead is called once each read is closed, and returns false to stop. Only a single value
    // larger than the caller's output may make visit write while the read is open. With
    // previewChars > 0, a blob is not read at all (only its size), and of a text of more than
    // previewChars characters only the first previewChars are handed over (see Cell). In a file that
    // keeps UTF-8, only a text's first bytes are read (4 per character, more only for bytes that are
    // not UTF-8), so memory does not grow with a value's size; a UTF-16 file, or a virtual table,
    // has its texts read whole. No table yet counts as no rows. Returns false with the driver's text
    // when reading fails.
    bool scan(int previewChars, const std::function<bool(const ScannedRow &)> &visit,
              const std::function<bool()> &afterRead, QString *error) const;

    // Runs a select with these values bound (integers or texts) in one read, on a connection of
    // SQLite's own as scan() reads, and calls visit with each row. When the read must wait for another
    // program and start again, start is called first, so that what visit gathered can be dropped. It
    // sees what is committed: inside change(), only before the change has written anything.
    bool select(const QString &statement, const QVariantList &values, const std::function<void()> &start,
                const std::function<void(const SelectedRow &)> &visit, QString *error) const;

    // For the table kept beside info (records/outcomes.h), which reads and changes through the same
    // connection, the same waiting and the same transactions.
    QSqlDatabase database() const;
    // Runs attempt until it succeeds; when it fails because another connection holds the lock,
    // tries again for as long as that connection makes progress (see the class comment).
    bool patiently(const std::function<bool(QSqlError *)> &attempt, QString *error) const;
    // Runs work inside "begin immediate" ... "commit"; rolls back when work or the commit fails.
    bool change(const std::function<bool(QString *)> &work, QString *error);
    // The name under which table info's row id can be read: rowid, or _rowid_ or oid when the table
    // has a column of that name (SQLite then means the column); no value when all three are taken,
    // or when the table's columns cannot be read (*error says why). The table of castings
    // (records/castingtable.h) addresses info's rows by this name too.
    std::optional<QString> rowidName(QString *error) const;

private:
    // Creates table info with schema::createInfo unless it exists; within a change.
    bool ensureTable(QString *error);
    // Runs statement with values bound, as a change that fails unless exactly one row changed.
    // before and after, when given, run inside the same transaction around the statement.
    bool changeOneRow(const QString &statement, const QVariantList &values, QString *error,
                      const std::function<bool(QString *)> &before = {},
                      const std::function<bool(QString *)> &after = {});
    // Inserts row into table through q, prepared anew when the row's text bytes need another statement.
    bool insertRow(QSqlQuery &q, int &preparedFor, const QString &table, const Values &row, QString *error);
    // Whether the file keeps its text in UTF-8 (SQLite's default, and what the program creates); no
    // value when the encoding cannot be read (*error says why).
    std::optional<bool> textEncodingIsUtf8(QString *error) const;
    // Runs a read through QtSql as patiently() runs it: statement with values bound in order, each row
    // handed to row (which returns false to stop early); start is called before each attempt.
    bool read(const QString &statement, const QVariantList &values, const std::function<void()> &start,
              const std::function<bool(const QSqlQuery &)> &row, QString *error) const;
    // Opens a connection of SQLite's own to the file, as this store may use it; false with SQLite's text.
    bool openOwnConnection(void **db, QString *error) const;

    const QString file;
    const QString connection;
    Access access = Access::ReadOnly; // as opened
    mutable std::optional<bool> utf8; // the file's text encoding, once read
    mutable std::optional<QString> rowidAlias; // the row id's name, once found
    std::unique_ptr<QSqlQuery> staging; // the prepared insert into the staging table
    int stagingPreparedFor = -1;
    int stagedInBatch = 0;
};

} // namespace records

Q_DECLARE_METATYPE(records::TextBytes)
