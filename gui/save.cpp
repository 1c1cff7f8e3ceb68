// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog: completeness check, then the store appends the casting to ./info.db.
#include "gui/save.h"
#include "ui_save.h"

#include "gui/background.h"
#include "records/store.h"

#include <QDateTime>
#include <QDebug>
#include <QMessageBox>
#include <QSqlDatabase>

Save::Save(int upper, int lower, int moving, const QString &name, const QString &question, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::Save)
    , shang(upper)
    , xia(lower)
    , dong(moving)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(365, 230);

    ui->dateTimeEdit->setDateTime(QDateTime::currentDateTime());
    ui->lineEdit_title->setText(name + QString::number(moving));
    ui->plainTextEdit_what->setPlainText(question);
}

Save::~Save()
{
    delete ui;
}

void Save::setCasting(const records::castingtable::CastingFacts &facts)
{
    casting = facts;
}

void Save::paintEvent(QPaintEvent *)
{
    paintBackground(this);
}

void Save::on_pushButton_save_clicked()
{
    if (!records::isComplete(ui->lineEdit_title->text(), ui->plainTextEdit_what->toPlainText(),
                             ui->plainTextEdit_after->toPlainText())) {
        QMessageBox::warning(this, tr("请补充信息:"), tr("请将信息补充完整!"), QMessageBox::Ok);
        return;
    }

    QString error;
    if (!store(&error)) {
        // The dialog stays open with everything as typed, so the user can retry or cancel.
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
        return;
    }
    close();
}

void Save::on_pushButton_cancel_clicked()
{
    close();
}

bool Save::store(QString *error)
{
    // Saving starts by naming the SQL drivers Qt found, in the debug output; it is part of what a save
    // writes there, and it shows at once when the SQLite driver is missing.
    qDebug().noquote() << QSqlDatabase::drivers().join(QLatin1Char(' '));

    records::Store records(schema::databaseFile);
    if (!records.open(records::Store::Access::ReadWrite, error)) {
        qDebug().noquote() << "数据库打开失败!" << *error;
        return false;
    }
    records::Entry entry;
    entry.title = ui->lineEdit_title->text();
    entry.question = ui->plainTextEdit_what->toPlainText();
    entry.outcome = ui->plainTextEdit_after->toPlainText();
    entry.moment = ui->dateTimeEdit->dateTime();
    entry.upper = shang;
    entry.lower = xia;
    entry.moving = dong;
    entry.casting = casting;
    if (!records.insert(entry, error)) {
        qDebug().noquote() << "数据库写入失败!" << *error;
        return false;
    }
    return true;
}
