// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the background picture of a window.
#include "gui/background.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

const char kBackgroundPicture[] = "://1.jpg";

void paintBackground(QWidget *window)
{
    QPainter painter(window);
    painter.drawPixmap(window->rect(), QPixmap(QString::fromLatin1(kBackgroundPicture)));
}
