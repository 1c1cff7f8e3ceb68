// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer's rows: chunks read through the store, read again whenever the filter or the order changes.
#include "records/recordsmodel.h"

#include "records/outcomes.h"

#include <algorithm>
#include <limits>

namespace records {

namespace {

constexpr int kChunk = 256; // rows a view gets per fetch

} // namespace

RecordsModel::RecordsModel(Store *source, QObject *parent)
    : QAbstractTableModel(parent)
    , store(source)
{
}

bool RecordsModel::refresh(QString *error)
{
    return reread(true, error);
}

bool RecordsModel::reread(bool withResults, QString *error)
{
    beginResetModel();
    rows.clear();
    sorted.clear();
    sortedAt = 0;
    next = std::numeric_limits<qint64>::min();
    exhausted = true;
    bool ok = store->tableExists(&hasTable, error);
    if (!ok)
        hasTable = false;
    if (ok && hasTable) {
        exhausted = false;
        // The outcomes are an addition: a book whose table of castings cannot be read shows none.
        QString unread;
        if (withResults && !resultsByRowid(*store, &results, &unread))
            results.clear();
        if (column >= 0) {
            ok = store->sortedRowids(filterText, column, order, &sorted, error);
            if (resultFilter)
                sorted.erase(std::remove_if(sorted.begin(), sorted.end(), [this](qint64 id) { return !passes(id); }),
                             sorted.end());
        }
        if (ok)
            ok = fetch(&rows, error);
        if (!ok) {
            rows.clear();
            exhausted = true;
        }
    }
    endResetModel();
    return ok;
}

bool RecordsModel::fetch(QVector<Row> *chunk, QString *error)
{
    if (column < 0) {
        // With an outcome filter a chunk may keep none of its rows: read on until one does, or to the end.
        for (;;) {
            bool end = false;
            QVector<Row> read;
            if (!store->readFrom(next, filterText, kChunk, &read, &end, error))
                return false;
            if (!read.isEmpty() && read.last().rowid < std::numeric_limits<qint64>::max())
                next = read.last().rowid + 1;
            else
                end = true;
            for (Row &row : read)
                if (passes(row.rowid))
                    chunk->append(std::move(row));
            exhausted = end;
            if (end || !chunk->isEmpty())
                return true;
        }
    }
    const QVector<qint64> ids = sorted.mid(sortedAt, kChunk);
    if (!store->readRows(ids, chunk, error))
        return false;
    sortedAt += ids.size();
    exhausted = sortedAt >= sorted.size();
    return true;
}

void RecordsModel::setFilter(const QString &text)
{
    if (text == filterText)
        return;
    filterText = text;
    QString error;
    if (!reread(false, &error))
        emit failed(error);
}

bool RecordsModel::passes(qint64 rowid) const
{
    if (!resultFilter)
        return true;
    return results.value(rowid, castingtable::Result::Unknown) == *resultFilter;
}

void RecordsModel::setResultFilter(std::optional<castingtable::Result> result)
{
    if (result == resultFilter)
        return;
    resultFilter = result;
    QString error;
    if (!reread(false, &error))
        emit failed(error);
}

void RecordsModel::sort(int sortColumn, Qt::SortOrder sortOrder)
{
    if (sortColumn < 0 || sortColumn >= schema::columnCount)
        sortColumn = -1;
    if (sortColumn == column && (sortOrder == order || sortColumn == -1))
        return;
    column = sortColumn;
    order = sortOrder;
    QString error;
    if (!reread(false, &error))
        emit failed(error);
}

int RecordsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows.size();
}

int RecordsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !hasTable ? 0 : resultColumn + 1;
}

QVariant RecordsModel::data(const QModelIndex &index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid() || index.row() >= rows.size())
        return QVariant();
    const Row &row = rows.at(index.row());
    if (index.column() == schema::columnCount)
        return row.rowid;
    if (index.column() == resultColumn)
        return castingtable::resultText(results.value(row.rowid, castingtable::Result::Unknown));
    const QVariant &v = row.values.value(index.column());
    if (v.userType() == qMetaTypeId<TextBytes>()) {
        const QByteArray bytes = v.value<TextBytes>().bytes;
        return QString::fromUtf8(bytes.constData(), bytes.size());
    }
    return v;
}

QVariant RecordsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section <= resultColumn) {
        if (section == schema::columnCount)
            return QStringLiteral("rowid");
        if (section == resultColumn)
            return labels.value(section).isEmpty() ? QStringLiteral("结果") : labels.value(section);
        const QString label = labels.value(section);
        return label.isEmpty() ? schema::columns.at(section) : label;
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool RecordsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::EditRole && role != Qt::DisplayRole) || section < 0
        || section > resultColumn || section == schema::columnCount)
        return false;
    labels.resize(resultColumn + 1);
    labels[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool RecordsModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !exhausted;
}

void RecordsModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // Read first, then announce: the view learns of the rows once they are there.
    QVector<Row> chunk;
    QString error;
    if (!fetch(&chunk, &error)) {
        exhausted = true;
        emit failed(error);
        return;
    }
    if (chunk.isEmpty())
        return;
    beginInsertRows(QModelIndex(), rows.size(), rows.size() + chunk.size() - 1);
    rows += chunk;
    endInsertRows();
}

std::optional<qint64> RecordsModel::rowid(int row) const
{
    if (row < 0 || row >= rows.size())
        return std::nullopt;
    return rows.at(row).rowid;
}

void RecordsModel::fetchUpTo(int count)
{
    while (rowCount() < count && canFetchMore(QModelIndex()))
        fetchMore(QModelIndex());
}

int RecordsModel::rowOf(qint64 id, int within)
{
    fetchUpTo(within);
    for (int row = 0; row < within && row < rowCount(); ++row)
        if (rowid(row) == id)
            return row;
    return -1;
}

} // namespace records
