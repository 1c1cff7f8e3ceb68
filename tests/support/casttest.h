// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Running zorvin-cast from a test (ZORVIN_CAST_PATH) and reading what it printed: the helpers and the
// table of bad input that the tests of the tool share.
#pragma once

#include "program.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// zorvin-cast (or `program`) with these arguments and this standard input.
inline ProgramRun runCast(const QStringList &arguments, const QByteArray &input = QByteArray(),
                          const QString &program = QStringLiteral(ZORVIN_CAST_PATH))
{
    ProgramSetup setup;
    setup.input = input;
    return runProgram(program, arguments, setup);
}

// The JSON object of a document; an empty one, with a warning, for text that is not JSON.
inline QJsonObject jsonObject(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return doc.object();
}

// The raw numbers of a casting's JSON: "upper lower moving".
inline QString numbersOf(const QJsonObject &o)
{
    const QJsonObject n = o["numbers"].toObject();
    return QStringLiteral("%1 %2 %3").arg(n["upper"].toInt()).arg(n["lower"].toInt()).arg(n["moving"].toInt());
}

// The columns of a table of bad input: the arguments, and a part of the message they must give.
inline void addBadInputColumns()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
}

// Bad input: exit 1, nothing on standard output, one line on standard error that holds the message.
inline void checkBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const ProgramRun r = runCast(arguments);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.out.isEmpty(), r.out.constData());
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY2(r.err.startsWith(QLatin1String("zorvin-cast: ")) && r.err.count(QLatin1Char('\n')) == 1,
             qPrintable(r.err));
}
