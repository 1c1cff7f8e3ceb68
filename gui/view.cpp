// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer: the store's rows through a lazily fetched model, and the actions on them.
#include "gui/view.h"
#include "ui_view.h"

#include "gui/background.h"
#include "gui/editrecord.h"
#include "gui/statswindow.h"
#include "casebook/casebook.h"
#include "records/exchange.h"
#include "records/outcomes.h"
#include "records/recordsmodel.h"
#include "records/store.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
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
    model->setHeaderData(records::RecordsModel::resultColumn, Qt::Horizontal, tr("结果"));

    // The outcome, kept beside the record: a filter by it beside the text filter.
    resultFilter = new QComboBox(this);
    resultFilter->setObjectName(QStringLiteral("comboBox_result"));
    resultFilter->addItem(tr("全部结果"));
    resultFilter->addItem(tr("吉"), int(records::castingtable::Result::Good));
    resultFilter->addItem(tr("平"), int(records::castingtable::Result::Even));
    resultFilter->addItem(tr("凶"), int(records::castingtable::Result::Bad));
    resultFilter->addItem(tr("未知"), int(records::castingtable::Result::Unknown));
    ui->gridLayout->addWidget(resultFilter, 0, 1);
    ui->gridLayout->addWidget(ui->tableView, 1, 0, 1, 2);
    connect(resultFilter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        const QVariant chosen = resultFilter->itemData(index);
        model->setResultFilter(chosen.isValid()
                                   ? std::optional<records::castingtable::Result>(
                                         records::castingtable::Result(chosen.toInt()))
                                   : std::nullopt);
    });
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

    // The outcome and the statistics come after the table's own actions in its context menu, which
    // this window puts up itself (eventFilter).
    resultMenu = new QMenu(tr("结果"), this);
    resultMenu->setObjectName(QStringLiteral("menu_result"));
    const std::pair<const char *, records::castingtable::Result> results[] = {
        {"action_resultGood", records::castingtable::Result::Good},
        {"action_resultEven", records::castingtable::Result::Even},
        {"action_resultBad", records::castingtable::Result::Bad},
        {"action_resultUnknown", records::castingtable::Result::Unknown}};
    for (const auto &result : results) {
        QAction *a = resultMenu->addAction(result.second == records::castingtable::Result::Unknown
                                               ? tr("未知")
                                               : records::castingtable::resultText(result.second));
        a->setObjectName(QLatin1String(result.first));
        const records::castingtable::Result r = result.second;
        connect(a, &QAction::triggered, this, [this, r] { setResult(r); });
    }
    statsAction = new QAction(tr("统计…"), this);
    statsAction->setObjectName(QStringLiteral("action_stats"));
    statsAction->setShortcut(Qt::Key_F4);
    statsAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    statsAction->setShortcutVisibleInContextMenu(true);
    connect(statsAction, &QAction::triggered, this, &View::openStatistics);
    addAction(statsAction);
    table->viewport()->installEventFilter(this);

    QString error;
    if (!store->open(records::Store::Access::ReadWrite, &error)) {
        qDebug().noquote() << "数据库打开失败!" << error;
        // An empty table alone would read as "no records"; say why.
        tellLater(error);
        for (QAction *action : table->actions())
            action->setEnabled(false);
        resultMenu->setEnabled(false);
        statsAction->setEnabled(false);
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

bool View::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->tableView->viewport() || event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, event);
    QMenu menu(this);
    menu.addActions(ui->tableView->actions());
    menu.addSeparator();
    menu.addMenu(resultMenu);
    menu.addAction(statsAction);
    menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
    return true;
}

void View::setResult(records::castingtable::Result result)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const std::optional<qint64> shown = model->rowid(row);
    if (!shown)
        return;
    const qint64 rowid = *shown;
    std::optional<records::Case> found;
    QString error;
    if (!records::caseOf(*store, rowid, &found, &error)) {
        tell(error);
        return;
    }
    records::castingtable::Outcome outcome = found ? found->outcome : records::castingtable::Outcome();
    outcome.result = result;
    if (!records::setOutcome(*store, rowid, outcome, &error))
        tell(error);
    reload(rowid, row);
}

void View::openStatistics()
{
    casebook::Statistics statistics;
    QString error;
    if (!casebook::statistics(*store, &statistics, &error)) {
        tell(error);
        return;
    }
    auto *window = new StatsWindow(statistics, this);
    window->show();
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
