// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the application-wide style sheet.
#include "gui/stylesheet.h"

#include <QApplication>
#include <QByteArray>
#include <QDebug>
#include <QFile>

void loadStyleSheet(const QString &path)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QFile::ReadOnly))
        bytes = file.readAll();
    else
        qWarning().noquote() << "style sheet" << path << "not read:" << file.errorString();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    qApp->setStyleSheet(QString::fromUtf8(bytes));
    file.close();
}
