// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows the records viewer shows: a lazily fetched, filtered and sorted read of table info (no widgets).
#pragma once

#include "records/castingtable.h"
#include "records/store.h"

#include <QHash>
#include <optional>

#include <QAbstractTableModel>
#include <QVector>

#include <optional>

namespace records {

// Columns 0–6 are those of schema::columns, named in the header; column 7 is the rowid, for the view
// to hide; column 8 (resultColumn) is how the casting came out (吉, 平, 凶, empty when not known), from
// the table of castings beside info (records/outcomes.h), read again with every refresh() (a new filter or
// order keeps those read last, so that typing into a filter does not read them anew at every key). Rows are fetched in chunks as a view asks for them, each chunk in one short read of the
// store, so the model never keeps a read open: another program's change goes in between chunks,
// whatever the viewer shows. In stored order the filter is part of each chunk's read, so opening and
// filtering cost the same for a hundred rows as for a hundred thousand; sorted, the model reads the
// sorted rowids once (8 bytes a row) and then the rows by rowid. Memory grows with the rows scrolled
// through (rows once fetched are kept). A row another program changes after it was fetched shows as
// it was until the next refresh; one it deletes before it is fetched is left out. Before table info
// exists there are no rows and no columns.
class RecordsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // source must be open and outlive the model.
    explicit RecordsModel(Store *source, QObject *parent = nullptr);

    // Reads again with the present filter and order. Returns false with the driver's text, leaving
    // no rows.
    bool refresh(QString *error);

    // Shows only rows whose 名称, 问事 or 占测 contain text (see Store::readFrom); empty shows all.
    void setFilter(const QString &text);
    QString filter() const { return filterText; }

    // The column of the outcome.
    static constexpr int resultColumn = schema::columnCount + 1;
    // Shows only rows whose outcome is this one (Result::Unknown: those without one); nullopt shows all.
    void setResultFilter(std::optional<castingtable::Result> result);

    // Orders by column (0–6); -1 restores the stored order. Called by a view's sortable header.
    void sort(int column, Qt::SortOrder order) override;

    // The rowid of a fetched row; nothing when row is not one (any integer, -1 among them, is a rowid).
    std::optional<qint64> rowid(int row) const;

    // Fetches rows until at least count are there or none are left.
    void fetchUpTo(int count);

    // The row at which this rowid stands among the first `within` rows (fetching them as needed),
    // or -1 (no row) when it is not there.
    int rowOf(qint64 rowid, int within);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // The stored value (a TextBytes as its bytes decoded, with U+FFFD for what is not UTF-8).
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Columns 0–6 are named as in the table unless a view gave them other labels (its language's) with
    // setHeaderData; the labels stay through refreshes.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A read that setFilter(), sort() or fetching more started failed; the model then shows what it
    // had and fetches no more until the next refresh.
    void failed(const QString &error);

private:
    // refresh(), reading the outcomes again only when withResults.
    bool reread(bool withResults, QString *error);
    // Reads the next chunk into *chunk; false with the driver's text.
    bool fetch(QVector<Row> *chunk, QString *error);

    Store *store;
    QVector<QString> labels; // a view's names of the columns; empty ones name the column as stored
    QString filterText;
    std::optional<castingtable::Result> resultFilter;
    QHash<qint64, castingtable::Result> results; // by rowid, the rows with a known outcome
    // Whether a row passes the outcome filter.
    bool passes(qint64 rowid) const;
    int column = -1;
    Qt::SortOrder order = Qt::AscendingOrder;

    bool hasTable = false;
    QVector<Row> rows;
    bool exhausted = true;
    qint64 next = 0;        // stored order: the rowid from which the next chunk reads
    QVector<qint64> sorted; // sorted order: every matching rowid, in order
    int sortedAt = 0;       // the first of sorted not yet read
};

} // namespace records
