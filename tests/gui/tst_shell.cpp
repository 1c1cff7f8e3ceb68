// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the style sheet loader and the start-up window's hand-over to the main window.
#include "gui/login.h"
#include "gui/stylesheet.h"
#include "gui/widget.h"

#include "formtest.h"

#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void styleSheetUpToNul_data();
    void styleSheetUpToNul();
    void builtInStyleSheet();
    void startUpWindow();
    void handOver();
};

void TestShell::styleSheetUpToNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("applied");
    QTest::newRow("no NUL") << QByteArray("QLabel{color: red;}\r\n") << QString("QLabel{color: red;}\r\n");
    QTest::newRow("NUL in the middle") << QByteArray("QLabel{}\0QLineEdit{}", 20) << QString("QLabel{}");
    QTest::newRow("NUL first") << QByteArray("\0QLabel{}", 9) << QString();
    QTest::newRow("UTF-8 comment") << QByteArray("/*标签*/") << QString("/*标签*/");
}

void TestShell::styleSheetUpToNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, applied);
    QTemporaryDir dir;
    const QString path = dir.filePath("style.qss");
    QFile f(path);
    QVERIFY(f.open(QFile::WriteOnly));
    f.write(bytes);
    f.close();
    loadStyleSheet(path);
    QCOMPARE(qApp->styleSheet(), applied);

    // A file that cannot be read gives the default look, and says why.
    const QString missing = dir.filePath("missing.qss");
    QTest::ignoreMessage(QtWarningMsg, qPrintable("style sheet " + missing + " not read: No such file or directory"));
    loadStyleSheet(missing);
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestShell::builtInStyleSheet()
{
    // Labels, fields, radio buttons and the records table lie over the background picture in
    // translucent white (alpha 100 of 255): over black they show a grey of about 100 where they draw
    // no text. Push buttons and combo boxes keep the style's own light face under that colour.
    loadStyleSheet("://style.qss");
    QWidget ground;
    ground.setAutoFillBackground(true);
    QPalette black = ground.palette();
    black.setColor(QPalette::Window, Qt::black);
    ground.setPalette(black);
    ground.resize(200, 60);
    const QPair<QWidget *, bool> kinds[] = {
        {new QLabel(&ground), true},      {new QLineEdit(&ground), true},   {new QPlainTextEdit(&ground), true},
        {new QRadioButton(&ground), true}, {new QTableView(&ground), true}, {new QPushButton(&ground), false},
        {new QComboBox(&ground), false},
    };
    for (const auto &[kind, translucent] : kinds) {
        kind->setGeometry(20, 10, 160, 40);
        for (const auto &other : kinds)
            other.first->setVisible(other.first == kind);
        const QImage shot = ground.grab().toImage();
        const int grey = qGray(shot.pixel(150, 30)); // right of any text or indicator, inside any frame
        const QString what = QStringLiteral("%1: grey %2").arg(kind->metaObject()->className()).arg(grey);
        QVERIFY2(translucent ? qAbs(grey - 100) <= 12 : grey >= 230, qPrintable(what));
        QCOMPARE(qGray(shot.pixel(5, 5)), 0); // the ground beside it stays black
    }
    qApp->setStyleSheet(QString());
}

void TestShell::startUpWindow()
{
    Login login;
    QCOMPARE(login.objectName(), QString("Login"));
    QCOMPARE(login.size(), QSize(503, 313));
    QCOMPARE(login.windowTitle(), QString("Form"));
    QVERIFY(login.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(login.windowFlags() & Qt::WindowStaysOnTopHint);

    // The emblem: dark upper half with a light dot, light lower half with a dark dot
    // (the first paint turns it by only 2 degrees).
    const QImage img = login.grab().toImage();
    const QPoint c(251, 156);
    auto grey = [&](int dx, int dy) { return qGray(img.pixel(c + QPoint(dx, dy))); };
    QVERIFY(grey(0, -45) < 40);   // dark half
    QVERIFY(grey(0, 45) > 215);   // light half
    QVERIFY(grey(-30, 0) > 215);  // light dot inside the dark small circle
    QVERIFY(grey(30, 0) < 40);    // dark dot inside the light small circle
    // The trigram ring: 乾's outer solid bar below the centre, 坤's broken bars above it.
    QVERIFY(grey(0, 101) < 40);
    QVERIFY(grey(-12, -102) < 40);
    QVERIFY(grey(12, -102) < 40);
}

void TestShell::handOver()
{
    // Driven tick by tick: no event is processed in between, so the window's own timer cannot add
    // one. The built program's test on a virtual display measures the real 36 × 150 ms.
    Login login;
    login.show();
    for (int tick = 1; tick < Login::handOverTick; ++tick)
        login.tick();
    QVERIFY(!visibleTopLevel<Widget>());
    QVERIFY(login.isVisible());
    login.tick();
    QVERIFY(visibleTopLevel<Widget>());
    QVERIFY(!login.isVisible());
    // The timer was stopped at the hand-over, so no later tick can make a second main window.
    QVERIFY(!login.findChild<QTimer *>()->isActive());
    settle();
    int mainWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        mainWindows += qobject_cast<Widget *>(w) != nullptr;
    QCOMPARE(mainWindows, 1);
}

ZORVIN_WINDOW_TEST_MAIN(TestShell)
#include "tst_shell.moc"
