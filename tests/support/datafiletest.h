// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the reading engine's data files (类象, topics) share: a row per script, and the
// check of a refused file.
#pragma once

#include "reading/script.h"

#include <QtTest>

Q_DECLARE_METATYPE(reading::Script)

// The column "script" with a row for each script.
inline void addScriptRows()
{
    QTest::addColumn<reading::Script>("script");
    QTest::newRow("simplified") << reading::Script::Simplified;
    QTest::newRow("traditional") << reading::Script::Traditional;
}

// The columns of a table of refused files: the text, the line of the fault and its words.
inline void addRefusedColumns()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("error");
}

// The row's text, read by `parse` as a simplified master, is refused at the row's line in its words.
template <typename Parse>
void checkRefused(Parse (*parse)(const QByteArray &, reading::Script))
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, error);
    const Parse result = parse(text, reading::Script::Simplified);
    QCOMPARE(result.error, error);
    QCOMPARE(result.errorLine, line);
}
