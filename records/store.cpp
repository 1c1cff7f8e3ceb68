// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records store: statements built from the schema's names, bound values, one transaction per change,
// reads in short pieces, and waiting for another program as long as it makes progress.
#include "records/store.h"

#include "records/files.h"
#include "records/storedetail.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace records {

namespace {

using detail::kReadRows;
using detail::kWaitSlice;
using detail::sqliteName;

const QString kColumnList = schema::columns.join(QStringLiteral(", "));

const QString kTableExists = QStringLiteral("select type, name from sqlite_master "
                                            "where type in ('table', 'view', 'index') and name = ? collate nocase");
const QString kTableColumns = QStringLiteral("pragma table_info(%1)").arg(schema::infoTable);
const QString kEncoding = QStringLiteral("pragma encoding");

// The staging table: temporary, so it lives in SQLite's temporary folder and goes with the
// connection; its columns have no declared type, so values keep their storage class until they are
// copied into table info, whose affinity then applies as it would to a direct insert.
const QString kStagingTable = QStringLiteral("temp.zorvin_staged");
const QString kCreateStaging =
    QStringLiteral("create table %1(c1, c2, c3, c4, c5, c6, c7)").arg(kStagingTable);
const QString kDropStaging = QStringLiteral("drop table if exists %1").arg(kStagingTable);
const QString kCopyStaged = QStringLiteral("insert into main.%1(%2) select c1, c2, c3, c4, c5, c6, c7 from %3 "
                                           "order by rowid")
                                .arg(schema::infoTable, kColumnList, kStagingTable);
constexpr int kStagingBatch = 1000; // rows staged per transaction of the temporary table

// SQLite's result codes, as QSqlError::nativeErrorCode() gives them.
const QString kBusy = QStringLiteral("5");
const QString kReadOnly = QStringLiteral("8");

constexpr qint64 kReadBytes = 1024 * 1024; // a short read stops early once it holds this many bytes of values

// The columns a filter searches, and how: LIKE with '\' as its escape character, so that '%', '_'
// and '\' in the filter stand for themselves. LIKE compares ASCII letters without regard to case.
const QStringList kFilteredColumns = {schema::columnTitle, schema::columnQuestion, schema::columnOutcome};

void tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// What SQLite says of a failure, without the driver's words around it ("Unable to fetch row").
QString said(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// Runs statement through q, with values bound in order; false with the failure in *failure.
bool run(QSqlQuery &q, const QString &statement, const QVariantList &values, QSqlError *failure)
{
    bool done = q.prepare(statement);
    for (int i = 0; done && i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    done = done && q.exec();
    if (!done)
        *failure = q.lastError();
    return done;
}

// The same, for a statement whose failure is told as SQLite's text.
bool run(QSqlQuery &q, const QString &statement, const QVariantList &values, QString *error)
{
    QSqlError failure;
    if (run(q, statement, values, &failure))
        return true;
    tell(error, said(failure));
    return false;
}

// Why staging failed, for a message: it concerns SQLite's temporary folder, not the database file.
QString notSetAside(const QString &why)
{
    return QCoreApplication::translate("records", "cannot set the records aside in SQLite's temporary folder: %1")
        .arg(why);
}

void registerTypes()
{
    qRegisterMetaType<TextBytes>();
    QMetaType::registerEqualsComparator<TextBytes>();
}
Q_CONSTRUCTOR_FUNCTION(registerTypes)

// Qt binds a null QString as NULL; a text, even an empty one, is bound as a text.
QVariant asText(const QString &text)
{
    return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
}

QString likePattern(const QString &filter)
{
    QString escaped = filter;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('%'), QLatin1String("\\%"))
        .replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// " where|and (名称 like ? ... )" for a filter, or nothing without one; filterValues() are its values.
QString filterClause(const QString &filter, const char *joiner)
{
    if (filter.isEmpty())
        return QString();
    QStringList tests;
    for (const QString &column : kFilteredColumns)
        tests << column + QStringLiteral(" like ? escape '\\'");
    return QStringLiteral(" %1 (%2)").arg(QLatin1String(joiner), tests.join(QStringLiteral(" or ")));
}

QVariantList filterValues(const QString &filter)
{
    QVariantList values;
    if (filter.isEmpty())
        return values;
    const QString pattern = likePattern(filter);
    for (int i = 0; i < kFilteredColumns.size(); ++i)
        values << pattern;
    return values;
}

// The row id (under the name `rowid`, which a column of the table may have taken), a mask with a bit per column that holds text (column c in bit c), and the seven values.
// Text comes as its bytes where the file's text is UTF-8, since the driver would replace bytes that
// are not UTF-8; the mask tells it from a blob. Both are found by comparisons, which cost less than
// typeof(): in SQLite's order numbers < texts < blobs, every text is >= '' and below x'' (the
// smallest blob), null compares as null ("is 1" makes that 0), and no affinity applies to '' or x''.
QString readColumns(bool utf8, const QString &rowid)
{
    QStringList texts;
    QStringList values;
    for (int c = 0; c < schema::columnCount; ++c) {
        const QString &name = schema::columns.at(c);
        texts << QStringLiteral("((%1 < x'' is 1) << %2)").arg(name).arg(c);
        values << (utf8 ? QStringLiteral("case when %1 >= '' then cast(%1 as blob) else %1 end").arg(name) : name);
    }
    return QStringLiteral("%1, %2, %3").arg(rowid, texts.join(QStringLiteral(" | ")), values.join(QStringLiteral(", ")));
}

// A text read as its bytes: a QString when they are UTF-8, else a TextBytes.
QVariant textOf(const QByteArray &bytes)
{
    // Every ill-formed sequence leaves a U+FFFD in the decoded text, so text without one is well
    // formed; only text with one needs the strict check (it may hold a U+FFFD of its own).
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size()); // past any NUL
    if (text.contains(QChar(QChar::ReplacementCharacter)) && !isUtf8(bytes))
        return QVariant::fromValue(TextBytes{bytes});
    return asText(text);
}

// One value as the store hands it on (see Values), from what the driver read and whether it is text
// (which the mask says right for everything but numbers, whose type the driver gives).
QVariant storedValue(const QVariant &raw, bool text, qint64 *bytes)
{
    switch (raw.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        *bytes += 8;
        return raw;
    case QMetaType::QByteArray: {
        const QByteArray value = raw.toByteArray();
        *bytes += value.size();
        if (text)
            return textOf(value);
        // The driver gives an empty blob as a null QByteArray, which would read as null.
        return value.isNull() ? QByteArray("") : value;
    }
    default: // the driver's null (a null QString), or text where the file's text is not UTF-8
        if (!text)
            return QVariant();
        *bytes += raw.toString().size() * 2;
        return asText(raw.toString());
    }
}

Row readRow(const QSqlQuery &q, qint64 *bytes)
{
    Row row;
    row.rowid = q.value(0).toLongLong();
    const int texts = q.value(1).toInt();
    row.values.reserve(schema::columnCount);
    for (int c = 0; c < schema::columnCount; ++c)
        row.values << storedValue(q.value(2 + c), texts & (1 << c), bytes);
    return row;
}

// The insert of a row into table, with cast(? as text) for the columns in textBytes (a bit per
// column), where a TextBytes value is bound as a blob and turned into text of the same bytes.
QString insertStatement(const QString &table, int textBytes)
{
    QStringList values;
    for (int c = 0; c < schema::columnCount; ++c)
        values << (textBytes & (1 << c) ? QStringLiteral("cast(? as text)") : QStringLiteral("?"));
    return QStringLiteral("insert into %1(%2) values(%3)")
        .arg(table, table == kStagingTable ? QStringLiteral("c1, c2, c3, c4, c5, c6, c7") : kColumnList,
             values.join(QStringLiteral(", ")));
}

// What another connection changes as it makes progress: the database file, its rollback journal
// and its write-ahead log (size, time of last change and identity of each, as stat() sees them).
QVector<qint64> footprint(const QString &file)
{
    QVector<qint64> seen;
    for (const char *suffix : {"", "-journal", "-wal"})
        seen << files::status(file + QLatin1String(suffix));
    return seen;
}


QAtomicInt busyMilliseconds = 5000;

std::function<void(Store::WaitEvent)> &waitObserver()
{
    static std::function<void(Store::WaitEvent)> observer;
    return observer;
}

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("records-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Opens a connection of its own, read-write, and reads, so that SQLite rolls back the journal an
// interrupted change left behind. Returns false when that cannot be done.
bool rollBackJournal(const QString &file, const QString &name)
{
    bool done = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(sqliteName(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kWaitSlice));
        if (db.open()) {
            QSqlQuery q(db);
            done = q.exec(QStringLiteral("select count(*) from sqlite_master")) && q.next();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A journal kept by journal_mode persist or truncate stays; what counts is that the read went through.
    return done;
}

} // namespace

QString notADatabaseFile(const QString &path)
{
    if (path.isEmpty())
        return QCoreApplication::translate("records", "no database file named (an empty name)");
    if (path == QLatin1String(":memory:"))
        return QCoreApplication::translate("records", "\":memory:\" is SQLite's database in memory, not a file");
    const files::Kind kind = files::kind(path);
    if (kind == files::Kind::Missing) {
        // A link to nothing: SQLite would create its target wherever it points.
        if (QFileInfo(path).isSymLink())
            return QCoreApplication::translate("records", "a symbolic link to nothing, not a database file");
        return QString(); // missing (SQLite creates it, or says why it cannot)
    }
    if (kind == files::Kind::Folder)
        return QCoreApplication::translate("records", "a folder, not a database file");
    if (kind != files::Kind::Regular)
        return QCoreApplication::translate("records", "not a regular file (a pipe, a device or a socket), so not a "
                                                      "database file");
    return QString();
}

int utf8Sequence(const QByteArray &bytes, int at)
{
    if (at < 0 || at >= bytes.size())
        return 0;
    const auto *s = reinterpret_cast<const uchar *>(bytes.constData());
    const int n = bytes.size();
    const uchar c = s[at];
    if (c < 0x80)
        return 1;
    int more;
    char32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        more = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        more = 3;
        cp = c & 0x07;
    } else {
        return 0; // a continuation byte, an overlong lead (C0, C1) or beyond F4
    }
    for (int k = 1; k <= more; ++k) {
        if (at + k >= n || (s[at + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[at + k] & 0x3F);
    }
    // Overlong three- and four-byte forms, surrogates, and code points above U+10FFFF.
    if ((more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return more + 1;
}

bool isUtf8(const QByteArray &bytes)
{
    const char *s = bytes.constData();
    for (int i = 0; i < bytes.size();) {
        // ASCII runs are by far the most common; skip them without the full check.
        if (uchar(s[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = utf8Sequence(bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

bool isComplete(const QString &title, const QString &question, const QString &outcome)
{
    return !title.isEmpty() && !question.isEmpty() && !outcome.isEmpty();
}

void Store::setBusyTimeout(int milliseconds)
{
    busyMilliseconds.storeRelaxed(qMax(0, milliseconds));
}

int Store::busyTimeout()
{
    return busyMilliseconds.loadRelaxed();
}

void Store::setWaitObserver(std::function<void(WaitEvent)> observer)
{
    waitObserver() = std::move(observer);
}

Store::Store(const QString &path)
    : file(path)
    , connection(nextConnectionName())
{
}

Store::~Store()
{
    staging.reset();
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(connection))
        QSqlDatabase::removeDatabase(connection);
}

QSqlDatabase Store::database() const
{
    return QSqlDatabase::database(connection, false);
}

bool Store::open(Access mode, QString *error)
{
    if (isOpen())
        return true;
    const QString why = notADatabaseFile(file);
    if (!why.isEmpty()) {
        tell(error, why);
        return false;
    }
    QSqlDatabase db = QSqlDatabase::contains(connection)
        ? database()
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(sqliteName(file));
    access = mode;
    QStringList options{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMin(busyTimeout(), kWaitSlice))};
    if (mode == Access::ReadOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        tell(error, said(db.lastError()));
        return false;
    }
    return true;
}

bool Store::isOpen() const
{
    return database().isOpen();
}

bool Store::patiently(const std::function<bool(QSqlError *)> &attempt, QString *error) const
{
    QElapsedTimer still; // since the lock's holder last showed progress
    still.start();
    QVector<qint64> seen = footprint(file);
    bool rolledBack = false;
    bool waiting = false; // told the observer so
    for (;;) {
        QSqlError failure;
        if (attempt(&failure))
            return true;
        const QString code = failure.nativeErrorCode();
        // A connection that may not write (a read-only store, or a file it can only read) cannot roll
        // back the journal of an interrupted change, and SQLite will not read the file until someone
        // has. (A journal that is not left over is not touched: SQLite rolls back only a stale one.)
        if (code == kReadOnly && !rolledBack && QFile::exists(file + QStringLiteral("-journal"))) {
            rolledBack = true;
            if (rollBackJournal(file, connection + QStringLiteral("-rollback")))
                continue;
            tell(error, QCoreApplication::translate("records", "a change to the database was interrupted, and SQLite "
                                                               "must roll it back from %1 "
                           "before the database can be read; that needs write access to the database file "
                           "and its folder")
                            .arg(file + QStringLiteral("-journal")));
            return false;
        }
        if (code != kBusy) {
            tell(error, said(failure));
            return false;
        }
        if (!waiting && waitObserver())
            waitObserver()(WaitEvent::Waiting);
        waiting = true;
        const QVector<qint64> now = footprint(file);
        if (now != seen) {
            seen = now;
            still.restart();
            if (waitObserver())
                waitObserver()(WaitEvent::Progress);
        } else if (still.elapsed() >= busyTimeout()) {
            tell(error, QCoreApplication::translate("records", "database is locked: another program holds it and has "
                                                               "shown no progress for %1 s")
                            .arg(busyTimeout() / 1000.0));
            return false;
        }
    }
}

bool Store::read(const QString &statement, const QVariantList &values, const std::function<void()> &start,
                 const std::function<bool(const QSqlQuery &)> &row, QString *error) const
{
    return patiently([&](QSqlError *failure) {
        start();
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!run(q, statement, values, failure))
            return false;
        while (q.next() && row(q)) {
        }
        // next() returns false both at the end and on a fault; only the fault leaves an error behind.
        if (q.lastError().isValid()) {
            *failure = q.lastError();
            return false;
        }
        return true;
    }, error);
}

std::optional<bool> Store::textEncodingIsUtf8(QString *error) const
{
    if (utf8)
        return utf8;
    QString encoding;
    const bool done = read(kEncoding, {}, [&] { encoding.clear(); }, [&](const QSqlQuery &q) {
        encoding = q.value(0).toString();
        return false;
    }, error);
    if (!done)
        return std::nullopt;
    utf8 = encoding == QLatin1String("UTF-8");
    return utf8;
}

std::optional<QString> Store::rowidName(QString *error) const
{
    if (rowidAlias)
        return rowidAlias;
    QStringList columns;
    const bool done = read(kTableColumns, {}, [&] { columns.clear(); }, [&](const QSqlQuery &c) {
        columns << c.value(1).toString();
        return true;
    }, error);
    if (!done)
        return std::nullopt;
    // A column of the table may take any of SQLite's three names of the row id for itself.
    for (const char *name : {"rowid", "_rowid_", "oid"}) {
        if (!columns.contains(QLatin1String(name), Qt::CaseInsensitive)) {
            rowidAlias = QLatin1String(name);
            return rowidAlias;
        }
    }
    tell(error, QCoreApplication::translate("records", "table info has columns of its own named rowid, _rowid_ and "
                                                       "oid, which hide SQLite's row id, so its records cannot be told "
                                                       "apart"));
    return std::nullopt;
}

bool Store::tableExists(bool *exists, QString *error) const
{
    QString type;
    QString name;
    QStringList columns;
    const bool found = patiently([&](QSqlError *failure) {
        QSqlQuery q(database());
        if (!run(q, kTableExists, {schema::infoTable}, failure))
            return false;
        type.clear();
        if (q.next()) {
            type = q.value(0).toString();
            name = q.value(1).toString();
        }
        columns.clear();
        if (type != QLatin1String("table") || name != schema::infoTable)
            return true;
        QSqlQuery c(database());
        if (!run(c, kTableColumns, {}, failure))
            return false;
        while (c.next())
            columns << c.value(1).toString();
        return true;
    }, error);
    if (!found)
        return false;
    *exists = false;
    if (type.isEmpty())
        return true;
    if (type != QLatin1String("table")) {
        tell(error, (type == QLatin1String("view")
                         ? QCoreApplication::translate("records", "holds a view named \"%1\" where the records' table "
                                                                  "info should be")
                         : QCoreApplication::translate("records", "holds an index named \"%1\" where the records' "
                                                                  "table info should be"))
                        .arg(name));
        return false;
    }
    if (name != schema::infoTable) {
        tell(error, QCoreApplication::translate("records", "holds a table named \"%1\" instead of the records' table "
                                                           "info")
                        .arg(name));
        return false;
    }
    QStringList missing;
    for (const QString &column : schema::columns)
        if (!columns.contains(column, Qt::CaseInsensitive))
            missing << column;
    if (!missing.isEmpty()) {
        tell(error, (missing.size() == 1
                         ? QCoreApplication::translate("records", "table info lacks the records' column %1")
                         : QCoreApplication::translate("records", "table info lacks the records' columns %1"))
                        .arg(missing.join(QStringLiteral(", "))));
        return false;
    }
    *exists = true;
    return true;
}

bool Store::change(const std::function<bool(QString *)> &work, QString *error)
{
    // Immediate: the write lock is taken now or not at all, so no reader sharing the file can make
    // the change fail halfway.
    const bool begun = patiently([this](QSqlError *failure) {
        QSqlQuery control(database());
        return run(control, QStringLiteral("begin immediate"), {}, failure);
    }, error);
    if (!begun)
        return false;
    QString failure;
    bool done = work(&failure);
    // A commit that finds readers still on the file waits for them; the transaction stays open meanwhile.
    if (done) {
        done = patiently([this](QSqlError *why) {
            QSqlQuery control(database());
            return run(control, QStringLiteral("commit"), {}, why);
        }, &failure);
    }
    if (!done) {
        QSqlQuery(database()).exec(QStringLiteral("rollback"));
        tell(error, failure);
    }
    return done;
}

bool Store::ensureTable(QString *error)
{
    bool exists = false;
    if (!tableExists(&exists, error))
        return false;
    if (exists)
        return true;
    QSqlQuery create(database());
    return run(create, schema::createInfo, {}, error);
}

bool Store::insertRow(QSqlQuery &q, int &preparedFor, const QString &table, const Values &row, QString *error)
{
    int textBytes = 0;
    for (int c = 0; c < row.size(); ++c)
        if (row.at(c).userType() == qMetaTypeId<TextBytes>())
            textBytes |= 1 << c;
    if (textBytes) {
        const std::optional<bool> textUtf8 = textEncodingIsUtf8(error);
        if (!textUtf8)
            return false;
        if (!*textUtf8) {
            tell(error, QCoreApplication::translate("records", "the database keeps its text as UTF-16, which cannot "
                                                               "hold text whose bytes are not UTF-8"));
            return false;
        }
    }
    if (textBytes != preparedFor) {
        if (!q.prepare(insertStatement(table, textBytes))) {
            tell(error, said(q.lastError()));
            return false;
        }
        preparedFor = textBytes;
    }
    for (int c = 0; c < row.size(); ++c)
        q.bindValue(c, textBytes & (1 << c) ? QVariant(row.at(c).value<TextBytes>().bytes) : row.at(c));
    if (!q.exec()) {
        tell(error, said(q.lastError()));
        return false;
    }
    return true;
}

bool Store::insert(const Entry &entry, QString *error)
{
    const QStringList texts = {entry.title, entry.question, entry.outcome, schema::castingTime(entry.moment),
                               QString::number(entry.upper), QString::number(entry.lower),
                               QString::number(entry.moving)};
    Values row;
    for (const QString &text : texts)
        row << asText(text);
    if (!entry.casting)
        return append({row}, error);
    const std::optional<QString> id = rowidName(error);
    if (!id)
        return false;
    return change([&](QString *failure) {
        QSqlQuery q(database());
        int preparedFor = -1;
        return ensureTable(failure) && insertRow(q, preparedFor, schema::infoTable, row, failure)
            && castingtable::add(database(), *id, q.lastInsertId().toLongLong(), *entry.casting, {}, failure);
    }, error);
}

bool Store::append(const QVector<Values> &rows, QString *error)
{
    return change([&](QString *failure) {
        if (!ensureTable(failure))
            return false;
        QSqlQuery q(database());
        int preparedFor = -1;
        for (const Values &row : rows)
            if (!insertRow(q, preparedFor, schema::infoTable, row, failure))
                return false;
        return true;
    }, error);
}

bool Store::changeOneRow(const QString &statement, const QVariantList &values, QString *error,
                         const std::function<bool(QString *)> &before, const std::function<bool(QString *)> &after)
{
    return change([&](QString *failure) {
        if (before && !before(failure))
            return false;
        QSqlQuery q(database());
        if (!run(q, statement, values, failure))
            return false;
        if (q.numRowsAffected() != 1) {
            tell(failure, QCoreApplication::translate("records", "the record is no longer in the database"));
            return false;
        }
        return !after || after(failure);
    }, error);
}

bool Store::update(qint64 rowid, const Edit &edit, QString *error)
{
    QStringList assignments;
    QVariantList values;
    const std::pair<const QString &, const std::optional<QString> &> fields[] = {
        {schema::columnTitle, edit.title},
        {schema::columnQuestion, edit.question},
        {schema::columnOutcome, edit.outcome},
    };
    for (const auto &field : fields) {
        if (field.second) {
            assignments << field.first + QStringLiteral(" = ?");
            values << asText(*field.second);
        }
    }
    if (assignments.isEmpty())
        return true;
    const std::optional<QString> id = rowidName(error);
    if (!id)
        return false;
    values << rowid;
    // The rows of the table of castings linked to this one keep their link through the edit.
    QVector<qint64> linked;
    return changeOneRow(QStringLiteral("update %1 set %2 where %3 = ?")
                            .arg(schema::infoTable, assignments.join(QStringLiteral(", ")), *id),
                        values, error,
                        [&](QString *failure) {
                            return castingtable::linkedTo(database(), *id, rowid, &linked, failure);
                        },
                        [&](QString *failure) {
                            return castingtable::copyKey(database(), *id, rowid, linked, failure);
                        });
}

bool Store::remove(qint64 rowid, QString *error)
{
    const std::optional<QString> id = rowidName(error);
    if (!id)
        return false;
    QVector<qint64> linked;
    return changeOneRow(QStringLiteral("delete from %1 where %2 = ?").arg(schema::infoTable, *id), {rowid}, error,
                        [&](QString *failure) {
                            return castingtable::linkedTo(database(), *id, rowid, &linked, failure)
                                && castingtable::removeRows(database(), linked, failure);
                        });
}

bool Store::beginStaging(QString *error)
{
    discardStaging();
    // Creating the table reads the file's schema, which another program may be changing.
    QString failure;
    const bool created = patiently([this](QSqlError *why) {
        QSqlQuery q(database());
        return run(q, kCreateStaging, {}, why);
    }, &failure);
    QSqlQuery q(database());
    if (!created || !q.exec(QStringLiteral("begin"))) {
        tell(error, notSetAside(created ? said(q.lastError()) : failure));
        discardStaging();
        return false;
    }
    staging.reset(new QSqlQuery(database()));
    stagingPreparedFor = -1;
    stagedInBatch = 0;
    return true;
}

bool Store::stage(const Values &row, QString *error)
{
    QString failure;
    bool done = staging && insertRow(*staging, stagingPreparedFor, kStagingTable, row, &failure);
    // The temporary table commits in batches, which keeps its journal small; it takes no lock on the file.
    if (done && ++stagedInBatch >= kStagingBatch) {
        QSqlQuery q(database());
        done = q.exec(QStringLiteral("commit")) && q.exec(QStringLiteral("begin"));
        if (!done)
            failure = said(q.lastError());
        stagedInBatch = 0;
    }
    if (!done) {
        tell(error, notSetAside(failure));
        discardStaging();
    }
    return done;
}

bool Store::appendStaged(int *count, QString *error)
{
    if (!staging) {
        tell(error, QCoreApplication::translate("records", "nothing was set aside to append"));
        return false;
    }
    staging.reset();
    QSqlQuery batch(database());
    if (!batch.exec(QStringLiteral("commit"))) {
        tell(error, notSetAside(said(batch.lastError())));
        discardStaging();
        return false;
    }
    const bool done = change([&](QString *failure) {
        // The row id is asked for only when outcomes come with the records: they are linked by it, while
        // plain records are appended to any book, as they always were.
        bool withOutcomes = false;
        std::optional<QString> id;
        qint64 before = 0;
        if (!ensureTable(failure) || !castingtable::hasStaged(database(), &withOutcomes, failure))
            return false;
        if (withOutcomes) {
            id = rowidName(failure);
            if (!id || !castingtable::lastRowid(database(), *id, &before, failure))
                return false;
        }
        QSqlQuery q(database());
        if (!run(q, kCopyStaged, {}, failure))
            return false;
        *count = q.numRowsAffected();
        return !withOutcomes || castingtable::appendStaged(database(), *id, before, *count, failure);
    }, error);
    discardStaging();
    return done;
}

void Store::discardStaging()
{
    const bool open = staging != nullptr;
    staging.reset();
    if (!isOpen())
        return;
    QSqlQuery q(database());
    if (open)
        q.exec(QStringLiteral("rollback"));
    q.exec(kDropStaging);
    castingtable::discardStaged(database());
}

bool Store::readFrom(qint64 from, const QString &filter, int limit, QVector<Row> *rows, bool *end,
                      QString *error) const
{
    const std::optional<bool> textAsBytes = textEncodingIsUtf8(error);
    const std::optional<QString> id = rowidName(error);
    if (!textAsBytes || !id)
        return false;
    const QString statement = QStringLiteral("select %1 from %2 where %4 >= ?%3 order by %4 limit ?")
                                  .arg(readColumns(*textAsBytes, *id), schema::infoTable, filterClause(filter, "and"), *id);
    const int before = rows->size();
    qint64 bytes = 0;
    int read = 0;
    bool full = false;
    const bool done = this->read(statement, QVariantList{from} + filterValues(filter) + QVariantList{limit}, [&] {
        rows->resize(before);
        bytes = 0;
        read = 0;
        full = false;
    }, [&](const QSqlQuery &q) {
        rows->append(readRow(q, &bytes));
        full = ++read < limit && bytes >= kReadBytes;
        return !full;
    }, error);
    if (done)
        *end = !full && read < limit;
    return done;
}

bool Store::sortedRowids(const QString &filter, int sortColumn, Qt::SortOrder order, QVector<qint64> *rowids,
                         QString *error) const
{
    const std::optional<QString> id = rowidName(error);
    if (!id)
        return false;
    QString statement =
        QStringLiteral("select %3 from %1%2").arg(schema::infoTable, filterClause(filter, "where"), *id);
    if (sortColumn >= 0 && sortColumn < schema::columnCount)
        statement += QStringLiteral(" order by %1 %2, %3")
                         .arg(schema::columns.at(sortColumn),
                              order == Qt::DescendingOrder ? QStringLiteral("desc") : QStringLiteral("asc"), *id);
    else
        statement += QStringLiteral(" order by %1").arg(*id);
    return read(statement, filterValues(filter), [&] { rowids->clear(); }, [&](const QSqlQuery &q) {
        rowids->append(q.value(0).toLongLong());
        return true;
    }, error);
}

bool Store::readRows(const QVector<qint64> &rowids, QVector<Row> *rows, QString *error) const
{
    if (rowids.isEmpty())
        return true;
    const std::optional<bool> textAsBytes = textEncodingIsUtf8(error);
    const std::optional<QString> idName = rowidName(error);
    if (!textAsBytes || !idName)
        return false;
    QStringList marks;
    for (int i = 0; i < rowids.size(); ++i)
        marks << QStringLiteral("?");
    const QString statement = QStringLiteral("select %1 from %2 where %4 in (%3)")
                                  .arg(readColumns(*textAsBytes, *idName), schema::infoTable, marks.join(QLatin1Char(',')), *idName);
    QHash<qint64, Row> found;
    QVariantList values;
    for (const qint64 id : rowids)
        values << id;
    qint64 bytes = 0;
    const bool done = read(statement, values, [&] { found.clear(); }, [&](const QSqlQuery &q) {
        Row row = readRow(q, &bytes);
        found.insert(row.rowid, std::move(row));
        return true;
    }, error);
    if (!done)
        return false;
    for (const qint64 id : rowids) {
        auto it = found.find(id);
        if (it != found.end())
            rows->append(std::move(*it));
    }
    return true;
}

bool Store::forEach(const std::function<bool(const Values &)> &visit, QString *error) const
{
    return forEachRow([&visit](const Row &row) { return visit(row.values); }, error);
}

bool Store::forEachRow(const std::function<bool(const Row &)> &visit, QString *error) const
{
    bool exists = false;
    if (!tableExists(&exists, error))
        return false;
    if (!exists)
        return true;
    QVector<Row> rows;
    qint64 from = std::numeric_limits<qint64>::min();
    for (bool end = false; !end;) {
        rows.clear();
        if (!readFrom(from, QString(), kReadRows, &rows, &end, error))
            return false;
        for (const Row &row : rows)
            if (!visit(row))
                return true;
        if (rows.isEmpty() || rows.last().rowid == std::numeric_limits<qint64>::max())
            break;
        from = rows.last().rowid + 1;
    }
    return true;
}

} // namespace records
