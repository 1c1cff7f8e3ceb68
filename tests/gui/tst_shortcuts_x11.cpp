// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's shortcuts under real X11 key events: typed through the X server (XTEST, by
// xdotool) while a line edit has the focus, F8 casts, Ctrl+S opens the save dialog, Ctrl+E the
// records viewer, F9 the reading window and F7 the casting window. Runs on the xcb platform on a virtual display; the offscreen platform has no X11
// key bindings, so there a line edit never claims Ctrl+E.
#include "gui/castingwindow.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "gui/view.h"
#include "gui/widget.h"

#include "formtest.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Presses keys (xdotool's names, e.g. "ctrl+e") in whatever window has the X input focus.
bool pressKeys(const QString &keys)
{
    return QProcess::execute(QStringLiteral(XDOTOOL_PATH), {QStringLiteral("key"), keys}) == 0;
}

} // namespace

class TestShortcutsX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void fromEveryField_data();
    void fromEveryField();

private:
    QTemporaryDir workDir;
};

void TestShortcutsX11::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    // The records viewer creates ./info.db: keep it out of the build tree.
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestShortcutsX11::cleanup()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->close(); // the dialogs delete themselves
    settle();
}

void TestShortcutsX11::fromEveryField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opens");
    for (const char *field : {"lineEdit_what", "lineEdit_dy"}) {
        const QString where = QString::fromLatin1(field);
        QTest::addRow("%s: F8 casts", field) << where << "F8" << "casting";
        QTest::addRow("%s: Ctrl+S saves", field) << where << "ctrl+s" << "Save";
        QTest::addRow("%s: Ctrl+E views", field) << where << "ctrl+e" << "View";
        QTest::addRow("%s: F9 reads", field) << where << "F9" << "Reading";
        QTest::addRow("%s: F7 opens the casting window", field) << where << "F7" << "Casting";
    }
}

void TestShortcutsX11::fromEveryField()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QString, opens);

    Widget w;
    w.showRecord(1, 8, 1); // a casting on display, so that Ctrl+S has something to save
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *edit = child<QLineEdit>(w, field.toLatin1().constData());
    edit->setFocus();
    edit->setCursorPosition(0);
    QTRY_VERIFY(edit->hasFocus());
    const QString text = edit->text();

    // The casting must not stop at a warning box; answer any and fail below.
    BoxAnswer answer;

    QSignalSpy cast(child<QPushButton>(w, "pushButton_star"), &QPushButton::clicked);
    QVERIFY(pressKeys(keys));
    if (opens == "casting")
        QTRY_COMPARE(cast.count(), 1);
    else if (opens == "Save")
        QTRY_VERIFY(visibleTopLevel<Save>() != nullptr);
    else if (opens == "View")
        QTRY_VERIFY(visibleTopLevel<View>() != nullptr);
    else if (opens == "Casting")
        QTRY_VERIFY(visibleTopLevel<CastingWindow>() != nullptr);
    else
        QTRY_VERIFY(visibleTopLevel<ReadingWindow>() != nullptr);
    QVERIFY2(answer.count() == 0, qPrintable(answer.texts.join(" / ")));
    // The key went to the window, not to the field: no "end of line", no text.
    QCOMPARE(edit->text(), text);
    QCOMPARE(edit->cursorPosition(), 0);
}

ZORVIN_WINDOW_TEST_MAIN(TestShortcutsX11)
#include "tst_shortcuts_x11.moc"
