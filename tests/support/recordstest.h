// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the tests on real ./info.db files: seeding and checking through connections of their
// own, file bytes, a lock held by another connection, and permissions that hold even for root.
#pragma once

#include "records/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopedPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

inline const QString kDatabase = QStringLiteral("info.db");

// How long the code under test waits for a test's lock (milliseconds): long enough for SQLite's busy
// handler to retry, short enough that the lock tests do not wait the user's default 5 s each.
constexpr int kTestBusyTimeout = 200;

// A fresh temporary folder as the working directory, where ./info.db is looked for, for the object's
// lifetime; the previous working directory comes back and the folder goes with the object.
class WorkFolder
{
public:
    WorkFolder() : previous(QDir::currentPath()) { entered = folder.isValid() && QDir::setCurrent(folder.path()); }
    ~WorkFolder() { QDir::setCurrent(previous); }
    bool isValid() const { return entered; }
    QString path() const { return folder.path(); }

private:
    const QString previous;
    QTemporaryDir folder;
    bool entered = false;
};

// The seven columns of every row in stored order, as texts.
inline const QString kAllColumns =
    QStringLiteral("select 名称, 问事, 占测, 占测时间, 本卦上, 本卦下, 动爻 from info order by rowid");

// Every row's seven values in stored order, each as its storage class and SQLite's own literal of it:
// two databases give the same rows byte for byte exactly when this gives the same lists.
inline const QString kExactColumns = QStringLiteral(
    "select typeof(名称) || ' ' || quote(名称), typeof(问事) || ' ' || quote(问事), "
    "typeof(占测) || ' ' || quote(占测), typeof(占测时间) || ' ' || quote(占测时间), "
    "typeof(本卦上) || ' ' || quote(本卦上), typeof(本卦下) || ' ' || quote(本卦下), "
    "typeof(动爻) || ' ' || quote(动爻) from info order by rowid");

// Every row's seven values in stored order as the hexadecimal digits of their bytes (texts in full,
// past any NUL that quote() stops at).
inline const QString kBytesColumns = QStringLiteral(
    "select hex(名称), hex(问事), hex(占测), hex(占测时间), hex(本卦上), hex(本卦下), hex(动爻) from info order by rowid");

// Runs `sql` on the database file (./info.db unless given) through a read-only connection of its own,
// so that checking never creates, locks or changes anything; each row comes back as its values' texts.
inline QList<QStringList> query(const QString &sql, const QString &file = kDatabase)
{
    QList<QStringList> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(QDir::current().filePath(file));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            qFatal("check connection: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        if (!q.exec(sql))
            qFatal("check query: %s", qPrintable(q.lastError().text()));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            rows << row;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return rows;
}

// Writes rows into ./info.db through a connection of its own, creating the table as the program does;
// each value is bound with its own type.
inline void seed(const QList<QVariantList> &rows)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(QDir::current().filePath(kDatabase));
        if (!db.open())
            qFatal("seed connection: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.exec(schema::createInfo);
        db.transaction();
        for (const QVariantList &row : rows) {
            if (!q.prepare(QStringLiteral("insert into info(名称, 问事, 占测, 占测时间, 本卦上, 本卦下, 动爻) "
                                          "values(?, ?, ?, ?, ?, ?, ?)")))
                qFatal("seed prepare: %s", qPrintable(q.lastError().text()));
            for (const QVariant &v : row)
                q.addBindValue(v);
            if (!q.exec())
                qFatal("seed insert: %s", qPrintable(q.lastError().text()));
        }
        if (!db.commit())
            qFatal("seed commit: %s", qPrintable(db.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
}

// Runs statements on a database file (./info.db unless given) through a connection of its own, for
// what bound values cannot make: text whose bytes are not UTF-8, tables of another shape.
inline void execute(const QStringList &statements, const QString &file = kDatabase)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("execute"));
        db.setDatabaseName(QDir::current().filePath(file));
        if (!db.open())
            qFatal("execute connection: %s", qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        for (const QString &statement : statements)
            if (!q.exec(statement))
                qFatal("execute %s: %s", qPrintable(statement), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("execute"));
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies ./info.db with its journal into folder (which must exist) in the middle of a change that
// has already reached the file: what a crash leaves behind. ./info.db itself stays as it was.
inline void copyInterruptedChange(const QString &folder)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crashing"));
        db.setDatabaseName(QDir::current().filePath(kDatabase));
        QSqlQuery q(db);
        // A small page cache, so that the change spills into the file before it ends.
        if (!db.open() || !q.exec(QStringLiteral("pragma cache_size = 10")) || !q.exec(QStringLiteral("begin"))
            || !q.exec(QStringLiteral("update info set 名称 = 'half done', 问事 = zeroblob(4000)")))
            qFatal("interrupted change: %s", qPrintable(q.lastError().text()));
        for (const QString &name : {kDatabase, kDatabase + QStringLiteral("-journal")})
            if (!QFile::copy(name, QDir(folder).filePath(name)))
                qFatal("cannot copy %s", qPrintable(name));
        q.exec(QStringLiteral("rollback"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("crashing"));
    if (fileBytes(QDir(folder).filePath(kDatabase)) == fileBytes(kDatabase))
        qFatal("the interrupted change did not reach the file");
}

// Another connection that holds the write lock on ./info.db from construction until release() or
// destruction, as a second program in the middle of a change would.
class Locker
{
public:
    Locker()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QDir::current().filePath(kDatabase));
        if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("begin immediate")))
            qFatal("locker: %s", qPrintable(db.lastError().text()));
    }
    ~Locker() { release(); }
    void release()
    {
        if (!QSqlDatabase::contains(name))
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QSqlQuery(db).exec(QStringLiteral("rollback"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

private:
    const QString name = QStringLiteral("locker");
};

// Root passes every permission check whatever the mode bits say. For the calling thread, which is the
// one doing all database work, this removes that power so that a read-only file or folder really is
// read-only, as for any other user. Restored on destruction. Windows honours a read-only file for
// everyone: nothing to do there.
#ifndef Q_OS_LINUX
class PermissionsApply
{
};
#else
class PermissionsApply
{
public:
    PermissionsApply()
    {
        if (geteuid() != 0 || syscall(SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped = syscall(SYS_capset, &header, reduced) == 0;
    }
    ~PermissionsApply()
    {
        if (dropped)
            syscall(SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2]{};
    bool dropped = false;
};
#endif

// True when this process can still write into `path` (a file) or create a file in it (a folder).
inline bool canWrite(const QString &path)
{
    if (QFileInfo(path).isDir()) {
        QFile probe(QDir(path).filePath(QStringLiteral("probe")));
        const bool ok = probe.open(QIODevice::WriteOnly);
        if (ok)
            probe.remove();
        return ok;
    }
    return QFile(path).open(QIODevice::ReadWrite);
}

// Ends a test that needs a read-only file or folder where this process writes it anyway (dropping the
// privilege was refused): a skip on a developer's machine, a failure in CI (CI=true), where the test
// must run.
#define SKIP_WITHOUT_READ_ONLY(message)                                                                  \
    do {                                                                                                 \
        if (qgetenv("CI") == "true")                                                                     \
            QFAIL(message " (in CI)");                                                                   \
        QSKIP(message);                                                                                  \
    } while (false)

// Makes ./info.db read-only for this thread, even for root. Returns false when the process can
// write it anyway (then the caller skips).
inline bool makeReadOnly(QScopedPointer<PermissionsApply> &permissions)
{
    QFile::setPermissions(kDatabase, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    permissions.reset(new PermissionsApply);
    return !canWrite(kDatabase);
}
