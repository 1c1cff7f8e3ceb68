// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's high-DPI scaling for the whole program.
#include "gui/highdpi.h"

#include <QCoreApplication>

void enableHighDpiScaling()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}
