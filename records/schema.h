// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records database ./info.db: file name, table and columns, from which the store builds every statement.
#pragma once

#include <QString>
#include <QStringList>

class QDateTime;

namespace schema {

// Relative to the process's working directory, not to the program's directory.
inline const QString databaseFile = QStringLiteral("./info.db");

inline const QString infoTable = QStringLiteral("info");

// Column names in table order. Every declared type contains "INT", so SQLite gives each column
// integer affinity: a value that reads as a whole number is stored as an integer, a decimal number
// as a real, anything else as text.
inline const QString columnTitle = QStringLiteral("名称");
inline const QString columnQuestion = QStringLiteral("问事");
inline const QString columnOutcome = QStringLiteral("占测");
inline const QString columnTime = QStringLiteral("占测时间");
inline const QString columnUpper = QStringLiteral("本卦上");
inline const QString columnLower = QStringLiteral("本卦下");
inline const QString columnMoving = QStringLiteral("动爻");

// All seven, in table order: the order of every statement, of exports and of the viewer's columns.
inline const QStringList columns = {columnTitle, columnQuestion, columnOutcome, columnTime,
                                    columnUpper, columnLower, columnMoving};
constexpr int columnCount = 7;

// The table as the program has always created it. SQLite keeps this text in sqlite_master, so it
// stays exactly as it is, declared types ("varint") included.
inline const QString createInfo = QStringLiteral("create table ") + infoTable + QStringLiteral("(")
    + columnTitle + QStringLiteral(" varint(50), ") + columnQuestion + QStringLiteral(" varint(255), ")
    + columnOutcome + QStringLiteral(" varint(255), ") + columnTime + QStringLiteral(" varint(50), ")
    + columnUpper + QStringLiteral(" varint(50), ") + columnLower + QStringLiteral(" varint(50), ")
    + columnMoving + QStringLiteral(" varint(50))");

// The 占测时间 value: "year/month/day hour:minute", decimal without leading zeros, no seconds
// (17 March 2019 09:05:30 gives "2019/3/17 9:5").
QString castingTime(const QDateTime &moment);

} // namespace schema
