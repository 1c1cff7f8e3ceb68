// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The 类象 reference window: every category of the eight trigrams, and a search over them.
#pragma once

#include "language/language.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
namespace Ui { class Images; }
QT_END_NAMESPACE

class ImagesWindow : public QWidget
{
    Q_OBJECT

public:
    // A top-level window even with a parent (the reading window that opens it); never modal.
    explicit ImagesWindow(QWidget *parent = nullptr);
    ~ImagesWindow() override;

protected:
    // On a change of language: the form's texts, and the tree again from the language's master.
    void changeEvent(QEvent *event) override;

private slots:
    // Shows the trigrams and categories that hold the text (exactly as written), unfolded; empty text
    // shows every trigram, folded.
    void on_lineEdit_search_textChanged(const QString &text);

private:
    // The eight trigrams and their categories, in the language's script.
    void fillTree();

    Ui::Images *ui;
    // The language the window's texts are in. A change reaches a window more than once (from the
    // application and through its owner); only the first finds it out of date.
    language::Language shownIn = language::current();
};
