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
// the row's header, never the value.
QString selectStatement(const QString &id, bool preview)
{
    QStringList values;
    for (const QString &name : schema::columns)
        values << (preview ? QStringLiteral("case when typeof(%1) = 'blob' then cast(length(%1) as blob) else %1 end")
                                 .arg(name)
                           : name);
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
    auto *s = static_cast<sqlite3_stmt *>(statement);
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(s, column));
    if (!bytes)
        return QString();
    return QString::fromUtf8(bytes, sqlite3_column_bytes(s, column));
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
    const QByteArray statement = selectStatement(*id, previewChars > 0).toUtf8();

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
                for (int k = 0; k < schema::columnCount; ++k) {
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
