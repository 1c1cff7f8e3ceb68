// The records database ./info.db: file name, table, columns and the statements run on it.
#pragma once

#include <QString>

class QDateTime;

namespace schema {

// Relative to the process's working directory, not to the program's directory.
inline const QString databaseFile = QStringLiteral("./info.db");

inline const QString infoTable = QStringLiteral("info");

// Column names in table order. Every declared type contains "INT", so SQLite gives each column
// integer affinity: a value that reads as a whole number is stored as an integer, anything else as text.
inline const QString columnTitle = QStringLiteral("名称");
inline const QString columnQuestion = QStringLiteral("问事");
inline const QString columnOutcome = QStringLiteral("占测");
inline const QString columnTime = QStringLiteral("占测时间");
inline const QString columnUpper = QStringLiteral("本卦上");
inline const QString columnLower = QStringLiteral("本卦下");
inline const QString columnMoving = QStringLiteral("动爻");

// Run before every insert; it fails harmlessly once the table exists.
inline const QString createInfo = QStringLiteral(
    "create table info(名称 varint(50), 问事 varint(255), 占测 varint(255), 占测时间 varint(50), "
    "本卦上 varint(50), 本卦下 varint(50), 动爻 varint(50))");

// Seven positional parameters in table order, all bound as text.
inline const QString insertInfo = QStringLiteral(
    "insert into info(名称, 问事, 占测, 占测时间, 本卦上, 本卦下, 动爻) values(?, ?, ?, ?, ?, ?, ?)");

// The 占测时间 value: "year/month/day hour:minute", decimal without leading zeros, no seconds
// (17 March 2019 09:05:30 gives "2019/3/17 9:5").
QString castingTime(const QDateTime &moment);

} // namespace schema
