// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the window tests: form widgets by object name, filling the main window's date inputs and
// the record dialogs' fields, clicks, answers to modal boxes and file dialogs, and the debug messages
// logged meanwhile.
#pragma once

#include "gui/fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// The child widget of class T with this object name; a missing one ends the test program at once.
template <typename T>
T *child(QWidget *window, const char *name)
{
    T *c = window->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

template <typename T>
T *child(QWidget &window, const char *name)
{
    return child<T>(&window, name);
}

// Puts a Gregorian date (as text, the way the fields hold it) and a time into the main window's inputs.
inline void enterDate(QWidget &window, const QString &year, const QString &month, const QString &day, int hour,
                      int minute, int second)
{
    child<QLineEdit>(window, "lineEdit_dy")->setText(year);
    child<QLineEdit>(window, "lineEdit_dm")->setText(month);
    child<QLineEdit>(window, "lineEdit_dd")->setText(day);
    child<QComboBox>(window, "comboBox_dh")->setCurrentIndex(hour);
    child<QComboBox>(window, "comboBox_dmm")->setCurrentIndex(minute);
    child<QComboBox>(window, "comboBox_ds")->setCurrentIndex(second);
}

// Types text key by key, so that the field's validator sees every keystroke.
inline void type(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Shows the window and makes it the active one, where its shortcuts fire. False when it did not
// become active in time.
inline bool showActive(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// Delivers everything already queued (posted events, deferred deletes, timers that are due), so that a
// test can see that something did not happen without waiting for a guessed time.
inline void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Clicks the push button with this object name.
inline void press(QWidget *window, const char *button)
{
    child<QPushButton>(window, button)->click();
}

// Clicks the middle of a table cell, scrolling it into view first.
inline void clickCell(QTableView *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    table->scrollTo(index);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
}

// The visible top-level window of class T, or null.
template <typename T>
T *visibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

// The texts of the save dialog and of the record editor, which share these object names; only the
// save dialog has the moment (dateTimeEdit).
struct RecordFields
{
    QString title;    // lineEdit_title
    QString question; // plainTextEdit_what
    QString outcome;  // plainTextEdit_after
    QDateTime moment; // dateTimeEdit; null where the dialog has none, or to leave it as it is

    bool operator==(const RecordFields &o) const
    {
        return title == o.title && question == o.question && outcome == o.outcome && moment == o.moment;
    }
};

// For QCOMPARE's message when two differ, the texts as they are (UTF-8).
inline char *toString(const RecordFields &f)
{
    const QString text = QStringLiteral("{title \"%1\", question \"%2\", outcome \"%3\", moment %4}")
                             .arg(f.title, f.question, f.outcome,
                                  f.moment.isNull() ? QStringLiteral("none") : f.moment.toString(Qt::ISODate));
    return qstrdup(text.toUtf8().constData());
}

// Types the fields into a save dialog or record editor, the moment only when it is given.
inline void fillRecord(QWidget *dialog, const RecordFields &fields)
{
    child<QLineEdit>(dialog, "lineEdit_title")->setText(fields.title);
    child<QPlainTextEdit>(dialog, "plainTextEdit_what")->setPlainText(fields.question);
    child<QPlainTextEdit>(dialog, "plainTextEdit_after")->setPlainText(fields.outcome);
    if (!fields.moment.isNull())
        child<QDateTimeEdit>(dialog, "dateTimeEdit")->setDateTime(fields.moment);
}

// What a save dialog or record editor shows; the moment is null where the dialog has no dateTimeEdit.
inline RecordFields recordFields(QWidget *dialog)
{
    const auto *moment = dialog->findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit"));
    return {child<QLineEdit>(dialog, "lineEdit_title")->text(),
            child<QPlainTextEdit>(dialog, "plainTextEdit_what")->toPlainText(),
            child<QPlainTextEdit>(dialog, "plainTextEdit_after")->toPlainText(),
            moment ? moment->dateTime() : QDateTime()};
}

// Hands the active modal widget of class T to `answer` whenever there is one, while it lives. Polled,
// because a box or dialog may open inside a click handler or later from the event loop; the test
// never blocks on it.
template <typename T>
class ModalPoll
{
public:
    explicit ModalPoll(std::function<void(T *)> answer)
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [answer] {
            if (auto *modal = qobject_cast<T *>(QApplication::activeModalWidget()))
                answer(modal);
        });
        timer.start();
    }

private:
    QTimer timer;
};

// Answers every modal message box that comes up while it lives by pressing `button` (OK unless
// given, and OK where the box lacks it; a box with neither is rejected, which answers nothing), and
// notes what each box said and offered, one entry per box in every list.
class BoxAnswer
{
public:
    explicit BoxAnswer(QMessageBox::StandardButton button = QMessageBox::Ok)
        : poll([this, button](QMessageBox *box) {
              titles << box->windowTitle();
              texts << box->text();
              buttons << box->standardButtons();
              defaults << box->standardButton(box->defaultButton());
              buttonCounts << box->buttons().size();
              parents << box->parentWidget();
              QAbstractButton *answer = box->button(button);
              if (!answer) // a warning after a question
                  answer = box->button(QMessageBox::Ok);
              if (answer)
                  answer->click();
              else
                  box->reject();
          })
    {
    }
    int count() const { return titles.size(); }

    QStringList titles;
    QStringList texts;
    QList<QMessageBox::StandardButtons> buttons;
    QList<QMessageBox::StandardButton> defaults;
    QList<int> buttonCounts;        // standard and custom buttons alike
    QList<const QWidget *> parents; // compared, never followed: the parent may be gone

private:
    ModalPoll<QMessageBox> poll;
};

// Answers every modal file dialog that comes up while it lives: chooses `path` and accepts, or
// cancels when path is empty. Notes whether each dialog was for saving or opening.
class FileDialogAnswer
{
public:
    explicit FileDialogAnswer(const QString &path)
        : poll([this, path](QFileDialog *dialog) {
              modes << dialog->acceptMode();
              if (path.isEmpty()) {
                  dialog->reject();
                  return;
              }
              // Typed into the file name field, as a user would: selectFile() leaves that field alone
              // once it has the focus.
              child<QLineEdit>(dialog, "fileNameEdit")->setText(path);
              static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
          })
    {
    }
    int count() const { return modes.size(); }

    QList<QFileDialog::AcceptMode> modes;

private:
    ModalPoll<QFileDialog> poll;
};

// Takes the debug messages (the casting trace) logged while it lives, in order, so that a test can
// compare them and the test log stays free of them; every other kind of message goes on to the
// handler that was installed before, which comes back on destruction. Logs may nest: the innermost
// takes the messages.
class MessageLog
{
public:
    MessageLog() : outer(innermost)
    {
        const QtMessageHandler before = qInstallMessageHandler(handle);
        passOn = outer ? outer->passOn : before;
        innermost = this;
    }
    ~MessageLog()
    {
        if (!outer)
            qInstallMessageHandler(passOn);
        innermost = outer;
    }
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    QStringList messages;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg)
            innermost->messages << message;
        else
            innermost->passOn(type, context, message);
    }

    static inline MessageLog *innermost = nullptr;
    MessageLog *const outer;
    QtMessageHandler passOn = nullptr;
};

// The main of a window test: the application as the program sets it up (its font mapping), then the
// test object's functions.
#define ZORVIN_WINDOW_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char **argv)                                                                         \
    {                                                                                                       \
        QApplication app(argc, argv);                                                                       \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                            \
        mapWindowsFontFamilies();                                                                           \
        /* What the windows remember goes to a folder of this run's own, never the user's. */               \
        QTemporaryDir settings;                                                                             \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());                 \
        TestObject test;                                                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                                                          \
        return QTest::qExec(&test, argc, argv);                                                             \
    }
