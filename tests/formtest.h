// Helpers for the window tests: form widgets by object name, and filling the main window's date inputs.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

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
