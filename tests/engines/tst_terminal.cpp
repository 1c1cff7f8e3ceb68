// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule by which the command-line programs show a text they did not write: what is escaped,
// what passes, where it is cut, and that a huge text costs only what is shown.
#include "terminal/terminal.h"

#include <QtTest>

class TestTerminal : public QObject
{
    Q_OBJECT

private slots:
    void quote_data();
    void quote();
    void hugeTextCostsWhatIsShown();
    void lineAgainChangesNothing();
};

void TestTerminal::quote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("plain text and Chinese") << "东南 乾 2018-04-16" << 40 << "东南 乾 2018-04-16";
    QTest::newRow("OSC that sets the title") << "\x1b]0;title\a" << 40 << "\\u001b]0;title\\u0007";
    QTest::newRow("a newline keeps one line") << "a\nb\r" << 40 << "a\\u000ab\\u000d";
    QTest::newRow("DEL and the C1 CSI") << QString("\x7f") + QChar(0x9b) + "1" << 40 << "\\u007f\\u009b1";
    QTest::newRow("bidirectional overrides and isolates")
        << QString("a") + QChar(0x202e) + QChar(0x2066) + QChar(0x200f) + QChar(0x061c) + "b" << 40
        << "a\\u202e\\u2066\\u200f\\u061cb";
    QTest::newRow("line and paragraph separators") << QString(QChar(0x2028)) + QChar(0x2029) << 40 << "\\u2028\\u2029";
    QTest::newRow("a backslash passes") << "C:\\x" << 40 << "C:\\x";
    QTest::newRow("cut after 5") << "0123456789" << 5 << "01234…";
    QTest::newRow("exactly 5: not cut") << "01234" << 5 << "01234";
    QTest::newRow("cut counts the escaped text") << "\x1b\x1b" << 8 << "\\u001b\\u…";
    QTest::newRow("never inside a surrogate pair") << "ab\U0001F600cd" << 3 << "ab…";
    QTest::newRow("a pair that fits") << "ab\U0001F600cd" << 4 << "ab\U0001F600…";
}

void TestTerminal::quote()
{
    QFETCH(QString, text);
    QFETCH(int, maxChars);
    QFETCH(QString, quoted);
    QCOMPARE(terminal::quote(text, maxChars), quoted);
}

void TestTerminal::hugeTextCostsWhatIsShown()
{
    // 10 MB of controls: the default cut of a quoted value, and of a whole line.
    const QString huge(10 << 20, QChar(0x1b));
    QCOMPARE(terminal::quote(huge), QStringLiteral("\\u001b").repeated(6) + QStringLiteral("\\u00…"));
    QCOMPARE(terminal::line(huge).size(), terminal::kLineChars + 1);
}

void TestTerminal::lineAgainChangesNothing()
{
    const QString message = QStringLiteral("unknown direction: %1").arg(terminal::quote("\x1b]0;x\a\u202e"));
    QCOMPARE(terminal::line(message), message);
}

QTEST_GUILESS_MAIN(TestTerminal)
#include "tst_terminal.moc"
