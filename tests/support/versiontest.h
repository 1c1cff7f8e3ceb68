// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version as the tests expect to see it, from the one the project sets (ZORVIN_VERSION).
#pragma once

#include "version.h"

#include <QString>
#include <QVersionNumber>

// The whole version, such as "3.6.0".
inline QString wholeVersion()
{
    return QStringLiteral(ZORVIN_VERSION);
}

// The version as the main window's title shows it: "V" with the major and minor number, such as "V3.6".
inline QString titleVersion()
{
    const QVersionNumber v = QVersionNumber::fromString(wholeVersion());
    return QStringLiteral("V%1.%2").arg(v.majorVersion()).arg(v.minorVersion());
}
