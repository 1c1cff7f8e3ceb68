// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog: stores the current casting with a title, the question and a verification note.
#pragma once

#include "records/castingtable.h"

#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
namespace Ui { class Save; }
QT_END_NAMESPACE

class Save : public QWidget
{
    Q_OBJECT

public:
    // upper, lower: the trigram numbers 1–8 of the casting record (shang, xia); moving: its moving line
    // 1–6 (dong); name: the primary hexagram's name; question: the question as typed in the main window.
    // The dialog is application-modal and deletes itself when closed.
    Save(int upper, int lower, int moving, const QString &name, const QString &question,
         QWidget *parent = nullptr);
    ~Save() override;

    // What the casting was (its moment, method, inputs, topic, posture, 乾坤无互 choice), kept beside the
    // row in the same transaction; without it the save writes the row of info alone.
    void setCasting(const records::castingtable::CastingFacts &facts);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_save_clicked();
    void on_pushButton_cancel_clicked();

private:
    // Appends one row to ./info.db. Returns false with the driver's error text when nothing was
    // stored; the connection is closed again either way.
    bool store(QString *error);

    Ui::Save *ui;
    const int shang;
    const int xia;
    const int dong;
    std::optional<records::castingtable::CastingFacts> casting;
};
