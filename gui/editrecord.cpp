// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit dialog: the save dialog's completeness rule, then only the changed texts go to the store.
#include "gui/editrecord.h"
#include "ui_editrecord.h"

#include "gui/background.h"
#include "records/store.h"

#include <QMessageBox>

EditRecord::EditRecord(records::Store *source, const Row &shown, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , ui(new Ui::EditRecord)
    , store(source)
    , row(shown)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);

    ui->lineEdit_title->setText(row.title);
    ui->plainTextEdit_what->setPlainText(row.question);
    ui->plainTextEdit_after->setPlainText(row.outcome);
    ui->label_casting->setText(row.casting);
}

EditRecord::~EditRecord()
{
    delete ui;
}

void EditRecord::paintEvent(QPaintEvent *)
{
    paintBackground(this);
}

void EditRecord::on_pushButton_save_clicked()
{
    const QString title = ui->lineEdit_title->text();
    const QString question = ui->plainTextEdit_what->toPlainText();
    const QString outcome = ui->plainTextEdit_after->toPlainText();
    if (!records::isComplete(title, question, outcome)) {
        QMessageBox::warning(this, tr("请补充信息:"), tr("请将信息补充完整!"), QMessageBox::Ok);
        return;
    }

    // Only what the user changed is written, so an untouched value keeps its stored type.
    records::Edit edit;
    if (title != row.title)
        edit.title = title;
    if (question != row.question)
        edit.question = question;
    if (outcome != row.outcome)
        edit.outcome = outcome;
    QString error;
    if (!store->update(row.rowid, edit, &error)) {
        // The dialog stays open with everything as typed, so the user can retry or cancel.
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
        return;
    }
    emit saved(row.rowid);
    close();
}

void EditRecord::on_pushButton_cancel_clicked()
{
    close();
}
