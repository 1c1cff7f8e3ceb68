// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer: lists, filters and sorts the stored castings, hands a clicked one back to the main
// window, and edits, deletes, exports and imports records through the store.
#pragma once

#include "records/castingtable.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QMenu;
class QModelIndex;
QT_BEGIN_NAMESPACE
namespace Ui { class View; }
QT_END_NAMESPACE
namespace records {
class RecordsModel;
class Store;
}

class View : public QWidget
{
    Q_OBJECT

public:
    // Application-modal; deletes itself when closed. Opens ./info.db for its whole life.
    explicit View(QWidget *parent = nullptr);
    ~View() override;

signals:
    // The clicked row's 本卦上, 本卦下 and 动爻; a value that is not a whole number arrives as 0.
    void selectRow(int shang, int xia, int dong);

protected:
    void paintEvent(QPaintEvent *event) override;
    // The table's context menu: its actions, then the outcome (结果) and 统计.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handBack(const QModelIndex &index);
    int wholeNumber(int row, const QString &column) const;
    QString text(int row, const QString &column) const;
    QString label(const QString &column) const; // as the header names it
    int currentRow() const; // -1 when there is none

    // F2 and "编辑…": the EditRecord dialog for the current row.
    void editCurrent();
    // Delete and "删除": asks, then deletes the current row.
    void deleteCurrent();
    // "导出 CSV…" / "导出 JSON…": every row to a file the user picks.
    void exportRecords(bool csv);
    // "导入 JSON…": appends the records of a file the user picks, after checking all of them.
    void importRecords();
    // "结果" in the context menu: the current row's outcome becomes `result`, its date and note kept.
    void setResult(records::castingtable::Result result);
    // F4 and "统计…": the 统计 window over the whole book.
    void openStatistics();

    // Reads the rows again and selects the row with rowid keep if it stands within the first near + 1
    // rows, else (when there is no keep) the row at near or the last one before it; near -1 selects
    // nothing. A rowid may be any integer, -1 too: "no row to keep" is an empty optional.
    void reload(std::optional<qint64> keep, int near);
    void tell(const QString &error);
    // tell() once the window is up.
    void tellLater(const QString &error);

    Ui::View *ui;
    std::unique_ptr<records::Store> store;
    records::RecordsModel *model = nullptr; // reads through store; deleted before it
    QAction *editAction;
    QAction *deleteAction;
    QMenu *resultMenu;   // 结果: 吉 平 凶 未知
    QAction *statsAction;
    QComboBox *resultFilter; // 全部 吉 平 凶 未知
};
