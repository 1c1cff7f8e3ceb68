// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The edit dialog: the save dialog's completeness rule, then only the changed texts go to the store.
#include "gui/editrecord.h"
#include "ui_editrecord.h"

#include "gui/background.h"
#include "records/outcomes.h"
#include "records/store.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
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

    // The outcome, in a row of its own between the texts and the buttons.
    std::optional<records::Case> found;
    QString error;
    if (records::caseOf(*store, row.rowid, &found, &error) && found)
        stored = found->outcome;
    auto *outcomeRow = new QWidget(this);
    outcomeRow->setObjectName(QStringLiteral("widget_outcome"));
    auto *line = new QHBoxLayout(outcomeRow);
    line->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("结果:"), outcomeRow);
    result = new QComboBox(outcomeRow);
    result->setObjectName(QStringLiteral("comboBox_outcomeResult"));
    result->addItem(tr("未知"), int(records::castingtable::Result::Unknown));
    result->addItem(tr("吉"), int(records::castingtable::Result::Good));
    result->addItem(tr("平"), int(records::castingtable::Result::Even));
    result->addItem(tr("凶"), int(records::castingtable::Result::Bad));
    result->setCurrentIndex(result->findData(int(stored.result)));
    label->setBuddy(result);
    hasDate = new QCheckBox(tr("应于"), outcomeRow);
    hasDate->setObjectName(QStringLiteral("checkBox_outcomeDate"));
    date = new QDateEdit(outcomeRow);
    date->setObjectName(QStringLiteral("dateEdit_outcome"));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    date->setDate(stored.date.isValid() ? stored.date : QDate::currentDate());
    hasDate->setChecked(stored.date.isValid());
    date->setEnabled(hasDate->isChecked());
    connect(hasDate, &QCheckBox::toggled, date, &QWidget::setEnabled);
    note = new QLineEdit(stored.note, outcomeRow);
    note->setObjectName(QStringLiteral("lineEdit_outcomeNote"));
    note->setPlaceholderText(tr("备注"));
    line->addWidget(label);
    line->addWidget(result);
    line->addWidget(hasDate);
    line->addWidget(date);
    line->addWidget(note, 1);
    ui->gridLayout->removeItem(ui->horizontalLayout_4);
    ui->gridLayout->addWidget(outcomeRow, 4, 0);
    ui->gridLayout->addLayout(ui->horizontalLayout_4, 5, 0);
    resize(width(), height() + outcomeRow->sizeHint().height() + ui->gridLayout->verticalSpacing());
}

records::castingtable::Outcome EditRecord::shownOutcome() const
{
    records::castingtable::Outcome o;
    o.result = records::castingtable::Result(result->currentData().toInt());
    o.date = hasDate->isChecked() ? date->date() : QDate();
    o.note = note->text();
    return o;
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
    const records::castingtable::Outcome came = shownOutcome();
    const bool outcomeChanged = came.result != stored.result || came.date != stored.date || came.note != stored.note;
    if (!store->update(row.rowid, edit, &error)
        || (outcomeChanged && !records::setOutcome(*store, row.rowid, came, &error))) {
        // The dialog stays open with everything as typed, so the user can retry or cancel.
        QMessageBox::warning(this, tr("错误!"), error, QMessageBox::Ok);
        return;
    }
    stored = came;
    emit saved(row.rowid);
    close();
}

void EditRecord::on_pushButton_cancel_clicked()
{
    close();
}
