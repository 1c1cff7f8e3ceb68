// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The store's bulk read: every row of table info through SQLite's own interface, on a connection of its
// own, each value handed over where SQLite holds it (QtSql would copy it into a QVariant first).
#include "records/store.h"
#include "records/storedetail.h"

#include <QSqlError>

#include <sqlite3.h>

#include <limits>

namespace records {

namespace {

// A connection to one file and its one statement, both closed when it goes.
struct Connection
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    ~Connection()
    {
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

// SQLite's failure as the store's waiting and messages take it: its text, and its primary result code
// as QSqlError::nativeErrorCode() gives it for QtSql's connections.
QSqlError failureOf(sqlite3 *db, int code)
{
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(code));
    return QSqlError(QString(), text, QSqlError::StatementError, QString::number(code & 0xFF));
}

// The select of one short read: the row id and the seven values. In a preview, a blob gives its length
// instead, as the digits of a blob (so that it stays a blob): typeof() and length() of a blob read
// the row's header, never the value. With textByHandle, a text gives an empty blob (which a blob's
// length never is), and its start is read through a blob handle (see TextStarts): typeof() of a text
// does not read it either, but length() and substr() would.
QString selectStatement(const QString &id, bool preview, bool textByHandle)
{
    QStringList values;
    for (const QString &name : schema::columns) {
        if (!preview)
            values << name;
        else if (textByHandle)
            values << QStringLiteral("case typeof(%1) when 'blob' then cast(length(%1) as blob) when 'text' then x'' "
                                     "else %1 end")
                          .arg(name);
        else
            values << QStringLiteral("case when typeof(%1) = 'blob' then cast(length(%1) as blob) else %1 end").arg(name);
    }
    return QStringLiteral("select %1, %2 from %3 where %1 >= ? order by %1 limit ?")
        .arg(id, values.join(QStringLiteral(", ")), schema::infoTable);
}

// The length in bytes of the first `characters` characters of UTF-8 bytes, counted as SQLite counts
// them (every byte that does not continue a sequence starts a character); -1 when there are no more.
qint64 prefixOf(const char *bytes, qint64 size, int characters)
{
    int seen = 0;
    for (qint64 i = 0; i < size; ++i) {
        if ((uchar(bytes[i]) & 0xC0) != 0x80 && seen++ == characters)
            return i;
    }
    return -1;
}

// The first characters of the texts of a preview, read through SQLite's incremental blob I/O, which
// takes a text's size from the row's header and reads only the bytes asked for: a UTF-8 character is
// at most 4 bytes, so the first 4 × characters + 1 bytes show them and whether more follow, whatever
// the size of the text. Bytes that are not UTF-8 may need more; they are read in growing steps, up to
// the whole text at worst. A column that has no handle (a generated one) has its value read whole
// by a select of its own. One handle per column, moved from row to row; all closed at the end of each
// read, so that the read does not go on holding the file.
class TextStarts
{
public:
    TextStarts(sqlite3 *connection, const QString &id)
        : db(connection)
    {
        table = schema::infoTable.toUtf8();
        for (int k = 0; k < schema::columnCount; ++k) {
            columns[k] = schema::columns.at(k).toUtf8();
            selects[k] = QStringLiteral("select %1 from %2 where %3 = ?")
                             .arg(schema::columns.at(k), schema::infoTable, id)
                             .toUtf8();
        }
    }
    ~TextStarts()
    {
        close();
        for (sqlite3_stmt *s : byValue)
            sqlite3_finalize(s);
    }
    TextStarts(const TextStarts &) = delete;
    TextStarts &operator=(const TextStarts &) = delete;

    // Sets cell to the first `characters` characters of column k's text in the row, as a scan of
    // the value would (see prefixOf); SQLite's result code.
    int read(int k, qint64 rowid, int characters, Cell &cell)
    {
        if (!noHandle[k]) {
            sqlite3_blob *&h = handles[k];
            int code = h ? sqlite3_blob_reopen(h, rowid)
                         : sqlite3_blob_open(db, "main", table.constData(), columns[k].constData(), rowid, 0, &h);
            if (code == SQLITE_OK)
                return readStart(k, characters, cell);
            if (h) { // a handle that failed to move cannot read any more
                sqlite3_blob_close(h);
                h = nullptr;
            }
            if (code != SQLITE_ERROR)
                return code;
            noHandle[k] = true;
        }
        return readValue(k, rowid, characters, cell);
    }

    // Ends what read() holds: the handles, and the values of the selects.
    void close()
    {
        for (sqlite3_blob *&h : handles) {
            sqlite3_blob_close(h);
            h = nullptr;
        }
        for (sqlite3_stmt *s : byValue)
            sqlite3_reset(s);
    }

private:
    int readStart(int k, int characters, Cell &cell)
    {
        sqlite3_blob *h = handles[k];
        const qint64 size = sqlite3_blob_bytes(h);
        QByteArray &buffer = buffers[k];
        qint64 have = 0;
        qint64 want = qMin(size, 4 * qint64(characters) + 1);
        cell.whole = 0;
        for (;;) {
            buffer.resize(int(want));
            const int code = sqlite3_blob_read(h, buffer.data() + have, int(want - have), int(have));
            if (code != SQLITE_OK)
                return code;
            have = want;
            const qint64 prefix = prefixOf(buffer.constData(), have, characters);
            if (prefix >= 0) {
                cell.size = prefix;
                cell.whole = -1;
                break;
            }
            if (have == size) {
                cell.size = have;
                break;
            }
            want = qMin(size, 2 * have);
        }
        cell.bytes = buffer.constData();
        return SQLITE_OK;
    }

    int readValue(int k, qint64 rowid, int characters, Cell &cell)
    {
        sqlite3_stmt *&s = byValue[k];
        int code = SQLITE_OK;
        if (!s)
            code = sqlite3_prepare_v2(db, selects[k].constData(), int(selects[k].size()), &s, nullptr);
        if (code == SQLITE_OK) {
            sqlite3_reset(s);
            code = sqlite3_bind_int64(s, 1, rowid);
        }
        if (code == SQLITE_OK)
            code = sqlite3_step(s);
        if (code != SQLITE_ROW)
            return code == SQLITE_DONE ? SQLITE_ERROR : code;
        cell.bytes = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
        cell.size = sqlite3_column_bytes(s, 0);
        if (!cell.bytes)
            cell.bytes = "";
        cell.whole = 0;
        const qint64 prefix = prefixOf(cell.bytes, cell.size, characters);
        if (prefix >= 0) {
            cell.size = prefix;
            cell.whole = -1;
        }
        return SQLITE_OK;
    }

    sqlite3 *db;
    QByteArray table;
    QByteArray columns[schema::columnCount];
    QByteArray selects[schema::columnCount];
    sqlite3_blob *handles[schema::columnCount] = {};
    bool noHandle[schema::columnCount] = {};
    sqlite3_stmt *byValue[schema::columnCount] = {};
    QByteArray buffers[schema::columnCount];
};

} // namespace

bool Store::openOwnConnection(void **handle, QString *error) const
{
    sqlite3 *db = nullptr;
    // One thread uses the connection: no mutex around each of SQLite's calls.
    const int flags = (access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    const int opened = sqlite3_open_v2(detail::sqliteName(file).toUtf8().constData(), &db, flags, nullptr);
    *handle = db; // closed by the caller even when the open failed, as SQLite asks
    if (opened != SQLITE_OK) {
        if (error)
            *error = failureOf(db, opened).databaseText();
        return false;
    }
    sqlite3_busy_timeout(db, qMin(busyTimeout(), detail::kWaitSlice));
    return true;
}

bool SelectedRow::isNull(int column) const
{
    return sqlite3_column_type(static_cast<sqlite3_stmt *>(statement), column) == SQLITE_NULL;
}

bool SelectedRow::isInteger(int column) const
{
    return sqlite3_column_type(static_cast<sqlite3_stmt *>(statement), column) == SQLITE_INTEGER;
}

qint64 SelectedRow::integer(int column) const
{
    return sqlite3_column_int64(static_cast<sqlite3_stmt *>(statement), column);
}

QString SelectedRow::text(int column) const
{
    int size = 0;
    const char *bytes = utf8(column, &size);
    return bytes ? QString::fromUtf8(bytes, size) : QString();
}

const char *SelectedRow::utf8(int column, int *size) const
{
    auto *s = static_cast<sqlite3_stmt *>(statement);
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
    *size = bytes ? sqlite3_column_bytes(s, column) : 0;
    return bytes;
}

bool Store::select(const QString &statement, const QVariantList &values, const std::function<void()> &start,
                   const std::function<void(const SelectedRow &)> &visit, QString *error) const
{
    Connection c;
    if (!openOwnConnection(reinterpret_cast<void **>(&c.db), error))
        return false;
    const QByteArray sql = statement.toUtf8();
    return patiently([&](QSqlError *failure) {
        start();
        int code = SQLITE_OK;
        if (!c.statement)
            code = sqlite3_prepare_v2(c.db, sql.constData(), int(sql.size()), &c.statement, nullptr);
        QVector<QByteArray> texts; // bound as they are, kept until the read is done
        for (int i = 0; code == SQLITE_OK && i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            if (v.isNull()) {
                code = sqlite3_bind_null(c.statement, i + 1);
            } else if (v.userType() == QMetaType::QString) {
                texts << v.toString().toUtf8();
                code = sqlite3_bind_text(c.statement, i + 1, texts.last().constData(), int(texts.last().size()),
                                         SQLITE_TRANSIENT);
            } else {
                code = sqlite3_bind_int64(c.statement, i + 1, v.toLongLong());
            }
        }
        if (code != SQLITE_OK) {
            *failure = failureOf(c.db, code);
            return false;
        }
        const SelectedRow row(c.statement);
        while ((code = sqlite3_step(c.statement)) == SQLITE_ROW)
            visit(row);
        if (code != SQLITE_DONE)
            *failure = failureOf(c.db, code);
        sqlite3_reset(c.statement);
        return code == SQLITE_DONE;
    }, error);
}

bool Store::scan(int previewChars, const std::function<bool(const ScannedRow &)> &visit,
                 const std::function<bool()> &afterRead, QString *error) const
{
    bool exists = false;
    if (!tableExists(&exists, error))
        return false;
    if (!exists)
        return true;
    const std::optional<bool> textUtf8 = textEncodingIsUtf8(error);
    const std::optional<QString> id = rowidName(error);
    if (!textUtf8 || !id)
        return false;

    Connection c;
    if (!openOwnConnection(reinterpret_cast<void **>(&c.db), error))
        return false;
    // A file that keeps its text as UTF-8 has its bytes read as stored, so a text's start can be read
    // alone; one that keeps UTF-16 has its texts read whole and converted, as below.
    const bool textByHandle = previewChars > 0 && *textUtf8;
    const QByteArray statement = selectStatement(*id, previewChars > 0, textByHandle).toUtf8();
    TextStarts starts(c.db, *id);

    // A file that keeps its text as UTF-16 hands it over as UTF-8 made by Qt, as QtSql's reads do.
    QByteArray converted[schema::columnCount];
    ScannedRow row;
    qint64 next = std::numeric_limits<qint64>::min(); // the row id to read from
    bool more = true;
    while (more) {
        const bool read = patiently([&](QSqlError *failure) {
            int code = SQLITE_OK;
            if (!c.statement)
                code = sqlite3_prepare_v2(c.db, statement.constData(), int(statement.size()), &c.statement, nullptr);
            if (code == SQLITE_OK)
                code = sqlite3_bind_int64(c.statement, 1, next);
            if (code == SQLITE_OK)
                code = sqlite3_bind_int(c.statement, 2, detail::kReadRows);
            if (code != SQLITE_OK) {
                *failure = failureOf(c.db, code);
                return false;
            }
            int rows = 0;
            while ((code = sqlite3_step(c.statement)) == SQLITE_ROW) {
                ++rows;
                row.rowid = sqlite3_column_int64(c.statement, 0);
                for (int k = 0; k < schema::columnCount && code == SQLITE_ROW; ++k) {
                    const int at = 1 + k;
                    Cell &cell = row.cells[k];
                    cell = Cell();
                    switch (sqlite3_column_type(c.statement, at)) {
                    case SQLITE_INTEGER:
                        cell.type = Cell::Type::Integer;
                        cell.integer = sqlite3_column_int64(c.statement, at);
                        break;
                    case SQLITE_FLOAT:
                        cell.type = Cell::Type::Real;
                        cell.real = sqlite3_column_double(c.statement, at);
                        break;
                    case SQLITE_TEXT:
                        cell.type = Cell::Type::Text;
                        if (*textUtf8) {
                            cell.bytes = reinterpret_cast<const char *>(sqlite3_column_text(c.statement, at));
                            cell.size = sqlite3_column_bytes(c.statement, at);
                        } else {
                            const void *utf16 = sqlite3_column_text16(c.statement, at);
                            const int units = sqlite3_column_bytes16(c.statement, at) / 2;
                            converted[k] = QString::fromUtf16(static_cast<const char16_t *>(utf16), units).toUtf8();
                            cell.bytes = converted[k].constData();
                            cell.size = converted[k].size();
                            cell.wellFormed = true;
                        }
                        if (!cell.bytes)
                            cell.bytes = "";
                        if (previewChars > 0) {
                            const qint64 prefix = prefixOf(cell.bytes, cell.size, previewChars);
                            if (prefix >= 0) {
                                cell.size = prefix;
                                cell.whole = -1;
                            }
                        }
                        break;
                    case SQLITE_BLOB:
                        if (textByHandle && sqlite3_column_bytes(c.statement, at) == 0) {
                            cell.type = Cell::Type::Text;
                            const int started = starts.read(k, row.rowid, previewChars, cell);
                            if (started != SQLITE_OK)
                                code = started;
                            break;
                        }
                        cell.type = Cell::Type::Blob;
                        if (previewChars > 0) {
                            cell.whole = QByteArray(static_cast<const char *>(sqlite3_column_blob(c.statement, at)),
                                                    sqlite3_column_bytes(c.statement, at))
                                             .toLongLong();
                            break;
                        }
                        cell.bytes = static_cast<const char *>(sqlite3_column_blob(c.statement, at));
                        cell.size = sqlite3_column_bytes(c.statement, at);
                        if (!cell.bytes)
                            cell.bytes = "";
                        break;
                    default:
                        break;
                    }
                }
                if (code != SQLITE_ROW)
                    break;
                const bool goOn = visit(row);
                if (row.rowid == std::numeric_limits<qint64>::max()) {
                    more = false;
                    break;
                }
                // A read tried again after a failure midway goes on after the last row visited.
                next = row.rowid + 1;
                if (!goOn)
                    break;
            }
            starts.close();
            if (code != SQLITE_ROW && code != SQLITE_DONE) {
                *failure = failureOf(c.db, code);
                sqlite3_reset(c.statement);
                return false;
            }
            if (code == SQLITE_DONE && rows < detail::kReadRows)
                more = false;
            // Ends the read, so that another program's change can get in before the next one.
            sqlite3_reset(c.statement);
            return true;
        }, error);
        if (!read)
            return false;
        if (!afterRead())
            return true;
    }
    return true;
}

} // namespace records
