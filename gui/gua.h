// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hexagram figure: six bars drawn to the widget's size, the moving line in a second colour.
#pragma once

#include <QColor>
#include <QLabel>
#include <QRect>
#include <QVector>

#include <array>

class QPainter;

class Gua : public QLabel
{
    Q_OBJECT

public:
    // Measures of a figure drawn into a W × H area; integer divisions truncate.
    struct Geometry
    {
        int unit;       // H / 19, pixels
        int thickness;  // bar height, 2 units
        int fullLength; // solid bar, W − 2 units
        int halfLength; // each half of a broken bar, W / 2 − unit − H / 38
    };
    static Geometry geometry(int width, int height);
    // Rectangles of line k (1 = bottom … 6 = top): one for a solid line, two for a broken one.
    static QVector<QRect> lineRects(int width, int height, int k, bool solid);

    static const QColor lineColor;   // RGB (14, 150, 254)
    static const QColor movingColor; // RGB (114, 180, 200)

    // Draws a figure into the area (0, 0, width, height) of `painter`: lines index 0 = line 1 (bottom),
    // the moving line (1–6, 0 = none) in movingColor. The widget paints itself with it; other views
    // draw the same figure wherever they need one.
    static void paint(QPainter &painter, int width, int height, const std::array<bool, 6> &lines, int moving);

    explicit Gua(QWidget *parent = nullptr);

    // Stores the lines, top line (6) first, 1 solid / 0 broken, and the moving line 0–6; repaints.
    void setLines(int l6, int l5, int l4, int l3, int l2, int l1, int moving);

    bool ready = false;                                     // paint nothing while false
    std::array<bool, 6> lines{true, true, true, true, true, true}; // index 0 = line 1 (bottom)
    int movingLine = 0;                                     // 1–6, 0 = none

protected:
    void paintEvent(QPaintEvent *event) override;
};
