// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every zorvin-cast command that README.md shows, run as the README writes it, its output compared with
// what the README says it prints: a console block's output line by line, and the hexagram and moving
// line that the one-line examples name in their comments. The README cannot drift from the program.
#include "program.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One command the README shows, with what it says comes out.
struct Example
{
    QString command;
    int line = 0;        // the README's line of the command
    QStringList output;  // a console block's lines; or, for a one-line example, {hexagram, moving line}
    bool oneLine = false;
};

// The README's fenced blocks: ```console blocks give commands ("$ …") with their output, ```sh blocks
// give one-line examples "zorvin-cast ARGS  # [page] … → NAME, line N".
QVector<Example> readmeExamples(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression oneLine(QStringLiteral("^(zorvin-cast [^#\\[]*?)\\s+#\\s*\\[[^\\]]*\\]\\s*(?:.*→\\s*)?(\\S+), line (\\d)$"));
    QVector<Example> examples;
    QString fence;
    int indent = 0; // a block inside a list item is indented as its fence is
    for (int i = 0; i < lines.size(); ++i) {
        const QString raw = lines.at(i);
        if (raw.trimmed().startsWith(QLatin1String("```"))) {
            indent = int(raw.indexOf(QLatin1Char('`')));
            fence = fence.isEmpty() ? raw.trimmed().mid(3) : QString();
            continue;
        }
        const QString line = raw.left(indent).trimmed().isEmpty() ? raw.mid(indent) : raw;
        if (fence == QLatin1String("console")) {
            if (line.startsWith(QLatin1String("$ ")) && line.contains(QLatin1String("zorvin-cast")))
                examples.append({line.mid(2), i + 1, {}, false});
            else if (!line.startsWith(QLatin1String("$ ")) && !examples.isEmpty() && !examples.last().oneLine
                     && examples.last().line < i + 1)
                examples.last().output << line;
        } else if (fence == QLatin1String("sh")) {
            const QRegularExpressionMatch m = oneLine.match(line);
            if (m.hasMatch())
                examples.append({m.captured(1), i + 1, {m.captured(2), m.captured(3)}, true});
        }
    }
    return examples;
}

// Whether the program's lines are what the README shows. A README line "..." stands for any number of
// lines; a README line ending in "…" for any line that begins with what comes before it.
bool matches(const QStringList &shown, const QStringList &actual, int s = 0, int a = 0)
{
    if (s == shown.size())
        return a == actual.size();
    const QString &want = shown.at(s);
    if (want == QLatin1String("...")) {
        for (int skip = a; skip <= actual.size(); ++skip) {
            if (matches(shown, actual, s + 1, skip))
                return true;
        }
        return false;
    }
    if (a == actual.size())
        return false;
    const bool same = want.endsWith(QChar(0x2026)) ? actual.at(a).startsWith(want.chopped(1)) : actual.at(a) == want;
    return same && matches(shown, actual, s + 1, a + 1);
}

// A console block's output ends at the block's end or at the blank line before the next command.
QStringList trimmed(QStringList lines)
{
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

ProgramRun runShell(const QString &command)
{
    ProgramSetup setup;
    // The commands name the program as an installed one: the one just built comes first on the path.
    setup.set.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(ZORVIN_CAST_PATH)).absolutePath()
                                                 + QLatin1Char(':') + qEnvironmentVariable("PATH"));
    return runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command}, setup);
}

} // namespace

class TestReadmeExamples : public QObject
{
    Q_OBJECT

private slots:
    void readmeHasExamples();
    void example_data();
    void example();
};

void TestReadmeExamples::readmeHasExamples()
{
    // A README that the reader below no longer understands would otherwise pass with nothing to run.
    const QVector<Example> examples = readmeExamples(QStringLiteral(README_PATH));
    bool console = false, oneLine = false;
    for (const Example &e : examples)
        (e.oneLine ? oneLine : console) = true;
    QVERIFY(console);
    QVERIFY(oneLine);
}

void TestReadmeExamples::example_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("output");
    QTest::addColumn<bool>("oneLine");
    for (const Example &e : readmeExamples(QStringLiteral(README_PATH)))
        QTest::newRow(qPrintable(QStringLiteral("README.md:%1 %2").arg(e.line).arg(e.command)))
            << e.command << e.output << e.oneLine;
}

void TestReadmeExamples::example()
{
    QFETCH(QString, command);
    QFETCH(QStringList, output);
    QFETCH(bool, oneLine);
    if (oneLine) {
        const ProgramRun r = runShell(QStringLiteral("zorvin-cast --json ") + command.mid(int(qstrlen("zorvin-cast "))));
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
        const QJsonObject primary = QJsonDocument::fromJson(r.out).object()["primary"].toObject();
        QCOMPARE(primary["name"].toString(), output.at(0));
        QCOMPARE(QString::number(primary["moving"].toInt()), output.at(1));
        return;
    }
    const ProgramRun r = runShell(command);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList actual = trimmed(QString::fromUtf8(r.out).split(QLatin1Char('\n')));
    const QStringList shown = trimmed(output);
    QVERIFY2(matches(shown, actual), qPrintable(QStringLiteral("the README shows:\n%1\nthe program prints:\n%2")
                                                    .arg(shown.join(QLatin1Char('\n')), actual.join(QLatin1Char('\n')))));
}

QTEST_GUILESS_MAIN(TestReadmeExamples)
#include "tst_readmeexamples.moc"
