// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit dialog: corrects a stored casting's title, question and outcome later on.
#pragma once

#include "records/castingtable.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
namespace Ui { class EditRecord; }
QT_END_NAMESPACE
namespace records { class Store; }
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

class EditRecord : public QWidget
{
    Q_OBJECT

public:
    // A stored row as the dialog shows it: the three editable texts, and the casting (numbers and
    // time as the viewer shows them), which is not editable.
    struct Row
    {
        qint64 rowid = -1;
        QString title;    // 名称
        QString question; // 问事
        QString outcome;  // 占测
        QString casting;  // e.g. "本卦上 1  本卦下 8  动爻 1  2019/3/17 9:5"
    };

    // Edits the row shown through source, which must outlive the dialog. Application-modal, a window of its own
    // even with a parent, and deletes itself when closed.
    EditRecord(records::Store *source, const Row &shown, QWidget *parent = nullptr);
    ~EditRecord() override;

signals:
    // The row was changed in the database (emitted before the dialog closes).
    void saved(qint64 rowid);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_cancel_clicked();

private:
    // The outcome as the fields below the texts hold it.
    records::castingtable::Outcome shownOutcome() const;

    Ui::EditRecord *ui;
    // How the casting came out (kept beside the record): the result, the day, a note.
    QComboBox *result;
    QCheckBox *hasDate;
    QDateEdit *date;
    QLineEdit *note;
    records::castingtable::Outcome stored; // as read when the dialog opened
    records::Store *store;
    const Row row;
};
