// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hexagram figure: measures, colours, moving line and the blank state before the first display.
#include "gui/gua.h"

#include "formtest.h"

#include <QImage>
#include <QtTest>

namespace {

const int W = 100;
const int H = 190;

QImage render(Gua &g)
{
    return g.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestGua : public QObject
{
    Q_OBJECT

private slots:
    void measures();
    void drawsBars_data();
    void drawsBars();
    void blankUntilReady();
    void oddWidth();
};

void TestGua::measures()
{
    const Gua::Geometry g = Gua::geometry(W, H);
    QCOMPARE(g.unit, 10);
    QCOMPARE(g.thickness, 20);
    QCOMPARE(g.fullLength, 80);
    QCOMPARE(g.halfLength, 35);
    QCOMPARE(Gua::lineRects(W, H, 6, true), QVector<QRect>{QRect(10, 10, 80, 20)});
    QCOMPARE(Gua::lineRects(W, H, 1, false), (QVector<QRect>{QRect(10, 160, 35, 20), QRect(55, 160, 35, 20)}));
}

void TestGua::drawsBars_data()
{
    QTest::addColumn<QString>("topFirst"); // line 6 … line 1, 1 solid
    QTest::addColumn<int>("moving");
    QTest::newRow("solid, no moving line") << "111111" << 0;
    QTest::newRow("mixed, moving line 1") << "111000" << 1;
    QTest::newRow("mixed, moving line 6") << "010011" << 6;
    QTest::newRow("six broken lines") << "000000" << 0;
}

void TestGua::drawsBars()
{
    QFETCH(QString, topFirst);
    QFETCH(int, moving);
    Gua g;
    g.resize(W, H);
    int v[6];
    for (int i = 0; i < 6; ++i)
        v[i] = topFirst.at(i) == '1';
    g.setLines(v[0], v[1], v[2], v[3], v[4], v[5], moving);
    g.ready = true;
    const QImage img = render(g);
    const QRgb paper = img.pixel(2, 2);
    QVERIFY(paper != Gua::lineColor.rgb() && paper != Gua::movingColor.rgb());

    for (int k = 1; k <= 6; ++k) {
        const bool solid = topFirst.at(6 - k) == '1';
        const QRgb colour = (k == moving ? Gua::movingColor : Gua::lineColor).rgb();
        const int y = 10 + 30 * (6 - k); // line 6 at 10, line 1 at 160
        // Corners and middle of the left bar (or of the solid bar).
        QCOMPARE(img.pixel(10, y), colour);
        QCOMPARE(img.pixel(10, y + 19), colour);
        QCOMPARE(img.pixel(30, y + 10), colour);
        QCOMPARE(img.pixel(89, y + 19), colour);
        // Nothing left of the bars, nor in the gap below each bar.
        QCOMPARE(img.pixel(8, y + 10), paper);
        QCOMPARE(img.pixel(50, y + 25), paper);
        // The central gap of a broken line, from 45 to 55 with the outline pixel included.
        QCOMPARE(img.pixel(50, y + 10), solid ? colour : paper);
        QCOMPARE(img.pixel(47, y + 10), solid ? colour : paper);
        QCOMPARE(img.pixel(55, y + 10), colour);
    }
    QCOMPARE(img.pixel(50, 5), paper);   // margin above the top bar
    QCOMPARE(img.pixel(50, 185), paper); // below the bottom bar
}

void TestGua::blankUntilReady()
{
    Gua g;
    g.resize(W, H);
    g.setLines(1, 1, 1, 1, 1, 1, 3);
    const QImage img = render(g);
    const QRgb paper = img.pixel(0, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            QCOMPARE(img.pixel(x, y), paper);
}

void TestGua::oddWidth()
{
    // W / 2 truncates: the right half bar of a broken line ends one pixel before the solid bar.
    const int w = 101;
    const QVector<QRect> broken = Gua::lineRects(w, H, 1, false);
    const QRect solid = Gua::lineRects(w, H, 1, true).first();
    QCOMPARE(broken.at(1).right() + 1, solid.right());
}

ZORVIN_WINDOW_TEST_MAIN(TestGua)
#include "tst_gua.moc"
