// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The casting window: the book's ways of casting from what happens, one page each, with the hour from the
// clock, a typed moment or an hour branch; it casts through the engine and hands each casting on.
#pragma once

#include "casting/casting.h"
#include "language/language.h"

#include <QWidget>

class QListWidgetItem;
QT_BEGIN_NAMESPACE
namespace Ui { class Casting; }
QT_END_NAMESPACE

class CastingWindow : public QWidget
{
    Q_OBJECT

public:
    // A top-level window even with a parent (the main window that owns it); never modal.
    explicit CastingWindow(QWidget *parent = nullptr);
    ~CastingWindow() override;

    // The engine's input of the page on display, with the hour as chosen. False, with the window's
    // message in *error, for a field that cannot be read (a moment that is not one, a list of strokes
    // or tones that is not one).
    bool readInput(casting::Input *in, QString *error) const;

    // What the window says when the engine refuses a casting.
    static QString refusalText(const casting::Casting &casting);

signals:
    // A casting was made; the main window shows it.
    void castingMade(const casting::Casting &casting);

protected:
    // On a change of language: the form's texts, the names in the lists, and the message again.
    void changeEvent(QEvent *event) override;

private slots:
    void on_pushButton_cast_clicked();
    void on_lineEdit_objectSearch_textChanged(const QString &text);
    void on_listWidget_objects_currentItemChanged(QListWidgetItem *current);
    void on_comboBox_objectTrigram_activated(int index);
    void on_tabWidget_methods_currentChanged(int index);

private:
    // The method of the page at `index`: the method table's row that names the page.
    casting::Method pageMethod(int index) const;
    // The names of the lists' items (trigrams, directions, hours) in the language in force.
    void nameItems();
    // The book's things by trigram, in the language's script; the item picked stays picked.
    void fillObjects();
    void showMessage(const QString &text, bool wrong);
    // The message of the last press of 起卦: why the input does not read, why the engine refused, or
    // the casting made.
    void showOutcome();

    Ui::Casting *ui;
    QString pickedObject; // the item of the book's lists chosen for the object; empty when a trigram was picked
    enum class Outcome { None, BadInput, Cast };
    Outcome outcome = Outcome::None; // what the message shows; None after a change of page
    casting::Casting lastCasting;    // with Outcome::Cast: the casting made or refused
    // The language the window's texts are in. A change reaches a window more than once (from the
    // application and through its owner); only the first finds it out of date.
    language::Language shownIn = language::current();
};
