// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer: the store's rows through a lazily fetched model, and the actions on them.
#include "gui/view.h"
#include "ui_view.h"

#include "gui/background.h"
#include "gui/editrecord.h"
#include "records/exchange.h"
#include "records/recordsmodel.h"
#include "records/store.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QSaveFile>
#include <QTimer>

View::View(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::View)
    , store(new records::Store(schema::databaseFile))
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    model = new records::RecordsModel(store.get(), this);

    QTableView *table = ui->tableView;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setModel(model);
    // Stored order until the user clicks a header; no indicator for it.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);
    // The rowid addresses the row; the user never needs to see it. A new query resets the header.
    auto hideRowid = [table] { table->setColumnHidden(schema::columnCount, true); };
    connect(model, &QAbstractItemModel::modelReset, table, hideRowid);
    // The headers in the language in force; the table's columns keep their names in ./info.db.
    const QString headers[schema::columnCount] = {tr("名称"), tr("问事"), tr("占测"), tr("占测时间"),
                                                  tr("本卦上"), tr("本卦下"), tr("动爻")};
    for (int c = 0; c < schema::columnCount; ++c)
        model->setHeaderData(c, Qt::Horizontal, headers[c]);
    connect(model, &records::RecordsModel::failed, this, &View::tell);

    // clicked, not currentChanged: moving the selection with the keyboard hands nothing back.
    connect(table, &QAbstractItemView::clicked, this, &View::handBack);
    connect(ui->lineEdit_filter, &QLineEdit::textChanged, model, &records::RecordsModel::setFilter);

    // F2 works wherever the focus is in the viewer; Delete only in the table, so that it still
    // deletes characters in the filter.
    editAction = new QAction(tr("编辑…"), this);
    editAction->setObjectName(QStringLiteral("action_edit"));
    editAction->setShortcut(Qt::Key_F2);
    editAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    editAction->setShortcutVisibleInContextMenu(true);
    connect(editAction, &QAction::triggered, this, &View::editCurrent);
    addAction(editAction);

    deleteAction = new QAction(tr("删除"), this);
    deleteAction->setObjectName(QStringLiteral("action_delete"));
    deleteAction->setShortcut(QKeySequence::Delete);
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    deleteAction->setShortcutVisibleInContextMenu(true);
    connect(deleteAction, &QAction::triggered, this, &View::deleteCurrent);

    auto *separator = new QAction(this);
    separator->setSeparator(true);
    auto *exportCsv = new QAction(tr("导出 CSV…"), this);
    exportCsv->setObjectName(QStringLiteral("action_exportCsv"));
    connect(exportCsv, &QAction::triggered, this, [this] { exportRecords(true); });
    auto *exportJson = new QAction(tr("导出 JSON…"), this);
    exportJson->setObjectName(QStringLiteral("action_exportJson"));
    connect(exportJson, &QAction::triggered, this, [this] { exportRecords(false); });
    auto *importJson = new QAction(tr("导入 JSON…"), this);
    importJson->setObjectName(QStringLiteral("action_importJson"));
    connect(importJson, &QAction::triggered, this, &View::importRecords);

    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    table->addActions({editAction, deleteAction, separator, exportCsv, exportJson, importJson});

    QString error;
    if (!store->open(records::Store::Access::ReadWrite, &error)) {
        qDebug().noquote() << "数据库打开失败!" << error;
        // An empty table alone would read as "no records"; say why.
        tellLater(error);
        for (QAction *action : table->actions())
            action->setEnabled(false);
        return;
    }
    // No table yet is the normal empty state; a file that SQLite cannot read at all (not a
    // database, damaged) would look the same, so that is reported.
    if (!model->refresh(&error)) {
        qDebug().noquote() << "数据库读取失败!" << error;
        tellLater(error);
    }
}

View::~View()
{
    // The model's query belongs to the store's connection, which ends with the store.
    delete model;
    delete ui;
}

void View::paintEvent(QPaintEvent *)
{
    paintBackground(this);
}

void View::tell(const QString &error)
{
    QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
}

void View::tellLater(const QString &error)
{
    QTimer::singleShot(0, this, [this, error] { tell(error); });
}

void View::handBack(const QModelIndex &index)
{
    const int row = index.row();
    emit selectRow(wholeNumber(row, schema::columnUpper), wholeNumber(row, schema::columnLower),
                   wholeNumber(row, schema::columnMoving));
}

QString View::text(int row, const QString &column) const
{
    return model->index(row, schema::columns.indexOf(column)).data(Qt::DisplayRole).toString();
}

QString View::label(const QString &column) const
{
    return model->headerData(schema::columns.indexOf(column), Qt::Horizontal).toString();
}

int View::wholeNumber(int row, const QString &column) const
{
    // Through the display text, so that a stored 3.5 gives 0 rather than a rounded 4.
    bool ok = false;
    const int n = text(row, column).toInt(&ok);
    return ok ? n : 0;
}

int View::currentRow() const
{
    // The selected row; else the row with the keyboard focus frame, which a table entered with Tab
    // has without selecting it.
    const QModelIndexList selected = ui->tableView->selectionModel()->selectedRows();
    if (!selected.isEmpty())
        return selected.first().row();
    return ui->tableView->currentIndex().row();
}

void View::reload(std::optional<qint64> keep, int near)
{
    QString error;
    if (!model->refresh(&error)) {
        tell(error);
        return;
    }
    int row = -1;
    if (keep) {
        row = model->rowOf(*keep, near + 1);
    } else if (near >= 0) {
        model->fetchUpTo(near + 1);
        row = qMin(near, model->rowCount() - 1);
    }
    if (row >= 0) {
        ui->tableView->selectRow(row);
        ui->tableView->scrollTo(model->index(row, 0));
    }
}

void View::editCurrent()
{
    const int row = currentRow();
    const std::optional<qint64> rowid = model->rowid(row);
    if (!rowid)
        return;
    EditRecord::Row values;
    values.rowid = *rowid;
    values.title = text(row, schema::columnTitle);
    values.question = text(row, schema::columnQuestion);
    values.outcome = text(row, schema::columnOutcome);
    values.casting = QStringLiteral("%1 %2  %3 %4  %5 %6  %7")
                         .arg(label(schema::columnUpper), text(row, schema::columnUpper), label(schema::columnLower),
                              text(row, schema::columnLower), label(schema::columnMoving),
                              text(row, schema::columnMoving), text(row, schema::columnTime));
    auto *dialog = new EditRecord(store.get(), values, this);
    connect(dialog, &EditRecord::saved, this, [this, row](qint64 saved) { reload(saved, row); });
    dialog->show();
}

void View::deleteCurrent()
{
    const int row = currentRow();
    const std::optional<qint64> rowid = model->rowid(row);
    if (!rowid)
        return;
    const QString question = tr("删除记录“%1”（%2）？此操作不能撤销。")
                                 .arg(text(row, schema::columnTitle), text(row, schema::columnTime));
    if (QMessageBox::question(this, tr("删除记录"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    QString error;
    if (!store->remove(*rowid, &error)) {
        tell(error);
        reload(rowid, row);
        return;
    }
    reload(std::nullopt, row);
}

void View::exportRecords(bool csv)
{
    const QString path = csv
        ? QFileDialog::getSaveFileName(this, tr("导出 CSV"), QDir::current().filePath(QStringLiteral("info.csv")),
                                       tr("CSV 文件 (*.csv)"))
        : QFileDialog::getSaveFileName(this, tr("导出 JSON"), QDir::current().filePath(QStringLiteral("info.json")),
                                       tr("JSON 文件 (*.json)"));
    if (path.isEmpty())
        return;
    // Written aside and renamed at the end: a failed export leaves an older file as it was.
    QSaveFile file(path);
    QString error;
    if (!file.open(QIODevice::WriteOnly)) {
        tell(file.errorString());
        return;
    }
    const bool written = csv ? records::exportCsv(*store, &file, &error) : records::exportJson(*store, &file, &error);
    if (!written) {
        file.cancelWriting();
        tell(error);
        return;
    }
    if (!file.commit())
        tell(file.errorString());
}

void View::importRecords()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("导入 JSON"), QDir::currentPath(),
                                                      tr("JSON 文件 (*.json);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(file.errorString());
        return;
    }
    // Read and checked record by record, and set aside until the whole file has passed.
    int count = 0;
    QString error;
    if (!records::importJson(&file, *store, &count, &error)) {
        tell(error);
        return;
    }
    reload(std::nullopt, -1);
}
