// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The table of castings read with its links checked against info, linked again, and given outcomes.
#include "records/outcomes.h"

#include "records/schema.h"

#include <QCoreApplication>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cstring>

namespace records {

namespace {

using castingtable::keyColumns;

void tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// "c.info_title is i.名称 and …".
QString agrees(const QString &row, const QString &info)
{
    QStringList tests;
    for (int c = 0; c < schema::columnCount; ++c)
        tests << QStringLiteral("%1.%2 is %3.%4").arg(row, keyColumns.at(c), info, schema::columns.at(c));
    return tests.join(QStringLiteral(" and "));
}

// A trigram's or line's number as the table keeps it; 0 when it is not a whole number.
int wholeNumber(const SelectedRow &row, int column)
{
    return row.isInteger(column) ? int(row.integer(column)) : 0;
}

// The texts of a column with few distinct values (a method's key, a topic, a posture): the same bytes
// give the QString made before, shared, rather than a new one for each row. The few kept are compared
// in turn, which for such short texts costs less than a hash; a column that turns out to hold more
// values has the rest made one by one.
class SharedTexts
{
public:
    QString text(const SelectedRow &row, int column)
    {
        int size = 0;
        const char *bytes = row.utf8(column, &size);
        if (!bytes)
            return QString();
        for (const Kept &k : kept)
            if (k.bytes.size() == size && std::memcmp(k.bytes.constData(), bytes, size_t(size)) == 0)
                return k.text;
        const QString text = QString::fromUtf8(bytes, size);
        if (kept.size() < kMostKept)
            kept.append({QByteArray(bytes, size), text});
        return text;
    }

private:
    struct Kept
    {
        QByteArray bytes;
        QString text;
    };
    static constexpr int kMostKept = 40; // every topic in both scripts
    QVector<Kept> kept;
};

// A result as the table keeps it. The four words are matched on their bytes, without a QString for
// each row; anything else is read as resultOf() reads it.
castingtable::Result resultOf(const SelectedRow &row, int column)
{
    int size = 0;
    const char *bytes = row.utf8(column, &size);
    if (!bytes || size == 0)
        return castingtable::Result::Unknown;
    if (size == 3) {
        const auto is = [bytes](const char *word) { return std::memcmp(bytes, word, 3) == 0; };
        if (is("吉"))
            return castingtable::Result::Good;
        if (is("平"))
            return castingtable::Result::Even;
        if (is("凶") || is("兇"))
            return castingtable::Result::Bad;
    }
    return castingtable::resultOf(QString::fromUtf8(bytes, size)).value_or(castingtable::Result::Unknown);
}

// The date of an outcome, kept as YYYY-MM-DD: its three numbers read straight from the bytes when they
// are ASCII digits, as a QString's toInt() would read them; any other text of ten characters through
// the QString, as before; an invalid date otherwise.
QDate dateOf(const SelectedRow &row, int column)
{
    int size = 0;
    const char *bytes = row.utf8(column, &size);
    if (!bytes)
        return QDate();
    const auto digit = [bytes](int k) { return bytes[k] >= '0' && bytes[k] <= '9'; };
    if (size == 10 && uchar(bytes[4]) < 0x80 && uchar(bytes[7]) < 0x80
        && digit(0) && digit(1) && digit(2) && digit(3) && digit(5) && digit(6) && digit(8) && digit(9)) {
        const auto number = [bytes](int from, int length) {
            int n = 0;
            for (int k = from; k < from + length; ++k)
                n = 10 * n + (bytes[k] - '0');
            return n;
        };
        return QDate(number(0, 4), number(5, 2), number(8, 2));
    }
    const QString date = QString::fromUtf8(bytes, size);
    if (date.size() == 10) // YYYY-MM-DD, read by hand: the general parser costs more than the rest
        return QDate(date.leftRef(4).toInt(), date.midRef(5, 2).toInt(), date.midRef(8, 2).toInt());
    return QDate();
}

// Reads the table, or nothing when it is not there. Each row's link is checked in the same read.
bool readRows(const Store &store, bool withResultOnly, QVector<Case> *cases, QVector<bool> *agreeing, QString *error)
{
    int version = 0;
    bool exists = false;
    if (!castingtable::state(store.database(), &version, &exists, error))
        return false;
    if (!exists)
        return true;
    if (version > castingtable::schemaVersion) {
        tell(error, QCoreApplication::translate("records", "the book's table of outcomes is of version %1, written by "
                                                          "a newer Zorvin; this one keeps to version %2")
                        .arg(version)
                        .arg(castingtable::schemaVersion));
        return false;
    }
    const std::optional<QString> id = store.rowidName(error);
    if (!id)
        return false;
    const QString statement =
        QStringLiteral("select c.id, c.info_rowid, c.info_upper, c.info_lower, c.info_moving, c.moment, c.method, "
                       "c.inputs, c.topic, c.posture, c.qian_kun, c.result, c.result_date, c.result_note, "
                       "i.%5 is not null and %1 from %2 c left join %3 i on i.%5 = c.info_rowid%4 order by c.id")
            .arg(agrees(QStringLiteral("c"), QStringLiteral("i")), castingtable::table, schema::infoTable,
                 withResultOnly ? QStringLiteral(" where c.result is not null") : QString(), *id);
    // Read on a connection of SQLite's own, without QtSql's copies: a book of 10⁵ outcomes is read in a
    // fraction of the time. Inside a change it runs before anything is written.
    SharedTexts methods, topics, postures;
    return store.select(statement, {}, [&] {
        cases->clear();
        agreeing->clear();
    }, [&](const SelectedRow &q) {
        Case c;
        c.id = q.integer(0);
        c.storedRowid = q.integer(1);
        c.upper = wholeNumber(q, 2);
        c.lower = wholeNumber(q, 3);
        c.moving = wholeNumber(q, 4);
        c.facts.moment = q.text(5);
        c.facts.method = methods.text(q, 6);
        c.facts.inputs = q.text(7);
        c.facts.topic = topics.text(q, 8);
        c.facts.posture = postures.text(q, 9);
        if (!q.isNull(10))
            c.facts.qianKunNuclearFromChanged = q.integer(10) != 0;
        c.outcome.result = resultOf(q, 11);
        c.outcome.date = dateOf(q, 12);
        c.outcome.note = q.text(13);
        const bool ok = q.integer(14) != 0;
        c.link = ok ? Link::Linked : Link::Lost;
        c.rowid = ok ? c.storedRowid : -1;
        cases->append(std::move(c));
        agreeing->append(ok);
    }, error);
}

// The info rows that hold the seven values case `id` keeps and that no linked case claims.
bool candidates(const Store &store, qint64 id, QVector<qint64> *rowids, QString *error)
{
    const std::optional<QString> rowid = store.rowidName(error);
    if (!rowid)
        return false;
    const QString statement =
        QStringLiteral("select i.%5 from %1 c, %2 i where c.id = ? and %3 and not exists (select 1 from %1 o "
                       "where o.id != c.id and o.info_rowid = i.%5 and %4) order by i.%5 limit 2")
            .arg(castingtable::table, schema::infoTable, agrees(QStringLiteral("c"), QStringLiteral("i")),
                 agrees(QStringLiteral("o"), QStringLiteral("i")), *rowid);
    return store.patiently([&](QSqlError *failure) {
        rowids->clear();
        QSqlQuery q(store.database());
        if (!q.prepare(statement)) {
            *failure = q.lastError();
            return false;
        }
        q.addBindValue(id);
        if (!q.exec()) {
            *failure = q.lastError();
            return false;
        }
        while (q.next())
            rowids->append(q.value(0).toLongLong());
        return true;
    }, error);
}

// Resolves the broken links of cases: each gets the one info row that holds its values, unless that row
// is wanted by another broken case too.
bool resolve(const Store &store, QVector<Case> *cases, const QVector<bool> &agreeing, QString *error)
{
    QHash<qint64, int> wanted; // info rowid → how many broken cases found it as their one candidate
    QVector<qint64> found(cases->size(), -1);
    for (int k = 0; k < cases->size(); ++k) {
        if (agreeing.at(k))
            continue;
        QVector<qint64> rowids;
        if (!candidates(store, cases->at(k).id, &rowids, error))
            return false;
        if (rowids.size() == 1) {
            found[k] = rowids.first();
            ++wanted[rowids.first()];
        } else if (rowids.size() > 1) {
            (*cases)[k].link = Link::Ambiguous;
        }
    }
    for (int k = 0; k < cases->size(); ++k) {
        if (found.at(k) < 0)
            continue;
        Case &c = (*cases)[k];
        if (wanted.value(found.at(k)) == 1) {
            c.link = Link::Relinked;
            c.rowid = found.at(k);
        } else {
            c.link = Link::Ambiguous;
        }
    }
    return true;
}

void countLinks(const QVector<Case> &cases, LinkCount *count)
{
    if (!count)
        return;
    *count = LinkCount();
    for (const Case &c : cases) {
        switch (c.link) {
        case Link::Linked:
            ++count->linked;
            break;
        case Link::Relinked:
            ++count->relinked;
            break;
        case Link::Lost:
            ++count->lost;
            break;
        case Link::Ambiguous:
            ++count->ambiguous;
            break;
        }
    }
}

// Writes the new rowids of the relinked cases; within a change.
bool writeLinks(const Store &store, const QVector<Case> &cases, QString *error)
{
    if (std::none_of(cases.begin(), cases.end(), [](const Case &c) { return c.link == Link::Relinked; }))
        return true;
    QSqlQuery q(store.database());
    if (!q.prepare(QStringLiteral("update %1 set info_rowid = ? where id = ?").arg(castingtable::table))) {
        tell(error, q.lastError().text());
        return false;
    }
    for (const Case &c : cases) {
        if (c.link != Link::Relinked)
            continue;
        q.bindValue(0, c.rowid);
        q.bindValue(1, c.id);
        if (!q.exec()) {
            tell(error, q.lastError().databaseText());
            return false;
        }
    }
    return true;
}

} // namespace

bool readCases(const Store &store, bool withResultOnly, QVector<Case> *cases, LinkCount *count, QString *error)
{
    cases->clear();
    QVector<bool> agreeing;
    QVector<Case> all;
    // Claims are judged over every case, so a broken one is resolved the same whatever is asked for.
    if (!readRows(store, withResultOnly, &all, &agreeing, error))
        return false;
    bool anyBroken = false;
    for (const bool ok : agreeing)
        anyBroken = anyBroken || !ok;
    if (anyBroken && !resolve(store, &all, agreeing, error))
        return false;
    countLinks(all, count);
    *cases = std::move(all);
    return true;
}

bool relink(Store &store, LinkCount *count, QString *error)
{
    return store.change([&](QString *failure) {
        QVector<Case> cases;
        return readCases(store, false, &cases, count, failure) && writeLinks(store, cases, failure);
    }, error);
}

bool caseOf(const Store &store, qint64 rowid, std::optional<Case> *found, QString *error)
{
    found->reset();
    QVector<Case> cases;
    if (!readCases(store, false, &cases, nullptr, error))
        return false;
    for (const Case &c : cases) {
        if (c.rowid == rowid) {
            *found = c;
            return true;
        }
    }
    return true;
}

bool setOutcome(Store &store, qint64 rowid, const castingtable::Outcome &outcome, QString *error)
{
    return store.change([&](QString *failure) {
        QVector<Case> cases;
        if (!readCases(store, false, &cases, nullptr, failure) || !writeLinks(store, cases, failure))
            return false;
        qint64 id = -1;
        for (const Case &c : cases)
            if (c.rowid == rowid)
                id = c.id;
        if (id < 0) {
            const std::optional<QString> name = store.rowidName(failure);
            return name
                && castingtable::add(store.database(), *name, rowid, castingtable::CastingFacts(), outcome, failure);
        }
        QSqlQuery q(store.database());
        if (!q.prepare(QStringLiteral("update %1 set result = ?, result_date = ?, result_note = ? where id = ?")
                           .arg(castingtable::table))) {
            tell(failure, q.lastError().text());
            return false;
        }
        const QString result = castingtable::resultText(outcome.result);
        q.addBindValue(result.isEmpty() ? QVariant() : QVariant(result));
        q.addBindValue(outcome.date.isValid() ? QVariant(outcome.date.toString(Qt::ISODate)) : QVariant());
        q.addBindValue(outcome.note.isEmpty() ? QVariant() : QVariant(outcome.note));
        q.addBindValue(id);
        if (!q.exec()) {
            tell(failure, q.lastError().databaseText());
            return false;
        }
        return true;
    }, error);
}

bool resultsByRowid(const Store &store, QHash<qint64, castingtable::Result> *results, QString *error)
{
    results->clear();
    QVector<Case> cases;
    if (!readCases(store, true, &cases, nullptr, error))
        return false;
    for (const Case &c : cases)
        if (c.rowid >= 0)
            results->insert(c.rowid, c.outcome.result);
    return true;
}

} // namespace records
