// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every window at the screen's scale, on the real X11 platform with the program's high-DPI set-up:
// run once on a virtual display of 96 dpi and once of 192 dpi (Xft.dpi), the expected scale given by
// ZORVIN_EXPECTED_SCALE. Sizes and pixels are taken from the X server's copy of each window.
#include "gui/editrecord.h"
#include "gui/gua.h"
#include "gui/fonts.h"
#include "gui/highdpi.h"
#include "gui/login.h"
#include "gui/readingwindow.h"
#include "gui/save.h"
#include "records/store.h"
#include "gui/view.h"
#include "gui/widget.h"

#include "formtest.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {

// What the X server holds for the window, in device pixels.
QImage onScreen(QWidget &window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.winId()).toImage();
}

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

} // namespace

class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowSizes_data();
    void windowSizes();
    void figureBarsCrisp();
    void startUpBackgroundAtScreenResolution();

private:
    int scale = 0;
    QTemporaryDir workDir;
};

void TestHiDpi::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    scale = qEnvironmentVariableIntValue("ZORVIN_EXPECTED_SCALE");
    QVERIFY2(scale == 1 || scale == 2, "ZORVIN_EXPECTED_SCALE must be 1 or 2");
    QCOMPARE(qApp->devicePixelRatio(), qreal(scale));
    QVERIFY(QDir::setCurrent(workDir.path())); // the viewer creates ./info.db
}

void TestHiDpi::windowSizes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QSize>("at1x"); // device-independent pixels, fixed by the forms
    QTest::addColumn<QSize>("at2x");
    QTest::newRow("start-up window") << "Login" << QSize(503, 313) << QSize(1006, 626);
    QTest::newRow("main window") << "Widget" << QSize(765, 350) << QSize(1530, 700);
    QTest::newRow("save dialog") << "Save" << QSize(365, 230) << QSize(730, 460);
    QTest::newRow("records viewer") << "View" << QSize(469, 333) << QSize(938, 666);
    QTest::newRow("edit dialog") << "EditRecord" << QSize(365, 290) << QSize(730, 580);
    // Resizable; given a size that fits the virtual screen twice over.
    QTest::newRow("reading window") << "Reading" << QSize(480, 360) << QSize(960, 720);
}

void TestHiDpi::windowSizes()
{
    QFETCH(QString, window);
    QFETCH(QSize, at1x);
    QFETCH(QSize, at2x);
    std::unique_ptr<QWidget> w;
    records::Store store; // for the edit dialog; never opened, nothing is saved
    if (window == "Login")
        w.reset(new Login);
    else if (window == "Widget")
        w.reset(new Widget);
    else if (window == "Save")
        w.reset(new Save(1, 8, 1, "天地否", "问"));
    else if (window == "View")
        w.reset(new View);
    else if (window == "EditRecord")
        w.reset(new EditRecord(&store, {1, "天地否1", "问", "验", "本卦上 1  本卦下 8  动爻 1  2019/3/17 9:5"}));
    else {
        auto *reading = new ReadingWindow;
        reading->showCasting(casting::fromRecord(1, 8, 1));
        reading->resize(at1x);
        w.reset(reading);
    }
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->size(), at1x);
    QCOMPARE(onScreen(*w).size(), scale == 2 ? at2x : at1x);
}

void TestHiDpi::figureBarsCrisp()
{
    // 天地否: the top line of the primary figure is a solid bar. A column through its middle
    // must run from background straight into the bar's exact colour, at the screen's resolution.
    Widget w;
    w.showRecord(1, 8, 1);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const Gua *figure = child<Gua>(w, "label_ben");
    const QRect bar = Gua::lineRects(figure->width(), figure->height(), 6, true).first()
                          .translated(figure->mapTo(&w, QPoint(0, 0)));
    const int x = bar.center().x() * scale;
    // Painted once the bar's middle shows its colour on the server.
    QTRY_COMPARE(onScreen(w).pixel(x, bar.center().y() * scale), Gua::lineColor.rgb());
    const QImage image = onScreen(w);
    int first = -1, last = -1;
    for (int y = (bar.top() - 4) * scale; y <= (bar.bottom() + 4) * scale; ++y) {
        if (image.pixel(x, y) == Gua::lineColor.rgb()) {
            QVERIFY2(last == -1 || last == y - 1, "the bar's colour is interrupted");
            if (first == -1)
                first = y;
            last = y;
        }
    }
    QVERIFY2(first > 0, "no bar found");
    // Thickness: 2 units of the figure's height / 19 and the outline pen's pixel, all at the screen's
    // scale (21 and 42 device pixels for the 190 high figure of the program's own fonts).
    QCOMPARE(last - first + 1, (Gua::geometry(figure->width(), figure->height()).thickness + 1) * scale);
    // Just outside the bar: background, not a blend of background and bar (a picture enlarged
    // after drawing would have one).
    const QRgb line = Gua::lineColor.rgb();
    QVERIFY(distance(image.pixel(x, first - 1), line) * 4 >= distance(image.pixel(x, first - 4), line) * 3);
    QVERIFY(distance(image.pixel(x, last + 1), line) * 4 >= distance(image.pixel(x, last + 4), line) * 3);
}

void TestHiDpi::startUpBackgroundAtScreenResolution()
{
    // Away from the emblem the start-up window shows only its background picture. Enlarging a
    // window-sized 1× pixmap would repeat every pixel twice across; taken from the stored picture at
    // the screen's resolution, neighbouring pixels mostly differ.
    Login login;
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    const QImage image = onScreen(login);
    int pairs = 0, repeated = 0;
    for (int y = 10 * scale; y < 60 * scale; ++y)
        for (int x = 10 * scale; x < 110 * scale; x += 2) {
            ++pairs;
            repeated += image.pixel(x, y) == image.pixel(x + 1, y);
        }
    qDebug("%d of %d neighbouring pairs repeat", repeated, pairs);
    QVERIFY(repeated * 10 < pairs * 6);
}

int main(int argc, char **argv)
{
    enableHighDpiScaling(); // as the program does, before the application exists
    QApplication app(argc, argv);
    mapWindowsFontFamilies(); // as the program does, before the first window
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
