// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Painting of one hexagram figure.
#include "gui/gua.h"

#include <QPainter>

const QColor Gua::lineColor(14, 150, 254);
const QColor Gua::movingColor(114, 180, 200);

Gua::Gua(QWidget *parent)
    : QLabel(parent)
{
}

Gua::Geometry Gua::geometry(int width, int height)
{
    const int u = height / 19;
    return {u, 2 * u, width - 2 * u, width / 2 - u - height / 38};
}

QVector<QRect> Gua::lineRects(int width, int height, int k, bool solid)
{
    const Geometry g = geometry(width, height);
    const int row = 6 - k; // 0 for the top line
    const int y = g.unit + 3 * g.unit * row;
    if (solid)
        return {QRect(g.unit, y, g.fullLength, g.thickness)};
    return {QRect(g.unit, y, g.halfLength, g.thickness),
            QRect(width / 2 + g.unit / 2, y, g.halfLength, g.thickness)};
}

void Gua::setLines(int l6, int l5, int l4, int l3, int l2, int l1, int moving)
{
    lines = {l1 != 0, l2 != 0, l3 != 0, l4 != 0, l5 != 0, l6 != 0};
    movingLine = moving;
    update();
}

void Gua::paint(QPainter &painter, int width, int height, const std::array<bool, 6> &lines, int moving)
{
    for (int k = 1; k <= 6; ++k) {
        const QColor colour = k == moving ? movingColor : lineColor;
        painter.setPen(QPen(colour, 1, Qt::SolidLine));
        painter.setBrush(QBrush(colour));
        for (const QRect &r : lineRects(width, height, k, lines[k - 1]))
            painter.drawRect(r);
    }
}

void Gua::paintEvent(QPaintEvent *)
{
    if (!ready)
        return;
    QPainter painter(this);
    paint(painter, width(), height(), lines, movingLine);
}
