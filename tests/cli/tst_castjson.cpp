// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of zorvin-cast's JSON, kept: every method, both scripts and every aid of the reading (the
// topics, the three postures, 乾坤无互) cast through --batch and --json, each output compared by its
// SHA-256 with the output of the tree-building writer the streaming writer replaced. The list of
// castings is data/batch_every_method.txt; data/batch_every_method.sha256 holds "LANG batch|json
// LINE HASH" per output, where a batch object is hashed without its leading "line": N member.
// Then what a batch adds: line numbers, NUL bytes refused in order, --fields, and answers line by line.
#include "program.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

namespace {

const QString kCast = QStringLiteral(ZORVIN_CAST_PATH);
const QString kData = QStringLiteral(ZORVIN_TEST_DATA);

QStringList castings()
{
    QFile file(kData + QStringLiteral("/batch_every_method.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// "LANG KIND LINE" → hash.
QHash<QString, QByteArray> expectedHashes()
{
    QHash<QString, QByteArray> hashes;
    QFile file(kData + QStringLiteral("/batch_every_method.sha256"));
    if (!file.open(QIODevice::ReadOnly))
        return hashes;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4)
            hashes.insert(QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2]), parts[3]);
    }
    return hashes;
}

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QJsonObject parsed(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

} // namespace

class TestCastJson : public QObject
{
    Q_OBJECT
private slots:
    void batchBytesKept_data();
    void batchBytesKept();
    void jsonBytesKept_data();
    void jsonBytesKept();
    void linesNumberedInOrder();
    void fields_data();
    void fields();
    void fieldsRefused_data();
    void fieldsRefused();
    void answersLineByLine();
};

void TestCastJson::batchBytesKept_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("simplified") << "zh-Hans";
    QTest::newRow("traditional") << "zh-Hant";
}

void TestCastJson::batchBytesKept()
{
    QFETCH(QString, language);
    const QStringList lines = castings();
    const QHash<QString, QByteArray> hashes = expectedHashes();
    QVERIFY(!lines.isEmpty());
    ProgramSetup setup;
    setup.input = lines.join(QLatin1Char('\n')).toUtf8() + '\n';
    const ProgramRun r = runProgram(kCast, {QStringLiteral("--lang"), language, QStringLiteral("--batch")}, setup);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QList<QByteArray> objects = r.out.split('\n');
    QCOMPARE(objects.takeLast(), QByteArray());
    QCOMPARE(objects.size(), lines.size());
    for (int i = 0; i < objects.size(); ++i) {
        // Each object begins with its line number, which the older writer did not write.
        const QByteArray head = "{\"line\":" + QByteArray::number(i + 1) + ',';
        QVERIFY2(objects[i].startsWith(head), objects[i].left(40).constData());
        const QByteArray kept = '{' + objects[i].mid(head.size()) + '\n';
        QVERIFY2(sha256(kept) == hashes.value(QStringLiteral("%1 batch %2").arg(language).arg(i + 1)),
                 qPrintable(QStringLiteral("line %1 (%2) differs").arg(i + 1).arg(lines[i])));
    }
}

void TestCastJson::jsonBytesKept_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("line");
    const QStringList lines = castings();
    for (const char *language : {"zh-Hans", "zh-Hant"}) {
        for (const int line : {1, 26, 28, 49, 55, 56}) // plain, 乾坤无互, 天时, standing, two aids together
            QTest::addRow("%s %s", language, qPrintable(lines.value(line - 1))) << QString(language) << line;
    }
}

void TestCastJson::jsonBytesKept()
{
    QFETCH(QString, language);
    QFETCH(int, line);
    QString casting = castings().value(line - 1);
    casting.replace(QLatin1Char('\''), QLatin1Char('"'));
    const ProgramRun r = runProgram(
        kCast, QStringList{QStringLiteral("--lang"), language, QStringLiteral("--json")} + QProcess::splitCommand(casting));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(sha256(r.out), expectedHashes().value(QStringLiteral("%1 json %2").arg(language).arg(line)));
}

void TestCastJson::linesNumberedInOrder()
{
    // A NUL byte would cut the line short in a QString (here to a casting of a count of 1): the line is
    // refused with its number, and the lines after it keep theirs. The last line has no end of line.
    ProgramSetup setup;
    setup.input = QByteArray("--count 3 --hour 子\n--count 1") + '\0' + QByteArray(" 5 --hour 子\n\n# note\n--count 4 --hour 子");
    const ProgramRun r = runProgram(kCast, {QStringLiteral("--batch")}, setup);
    QCOMPARE(r.exitCode, 1);
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(parsed(lines[0])["line"].toInt(), 1);
    QCOMPARE(parsed(lines[0])["numbers"].toObject()["moving"].toInt(), 4); // 3 and 子 (1)
    QCOMPARE(parsed(lines[1]),
             (QJsonObject{{"line", 2}, {"error", "the line holds a NUL byte"}, {"status", 1}}));
    QCOMPARE(parsed(lines[2])["line"].toInt(), 5);
    QCOMPARE(parsed(lines[2])["numbers"].toObject()["moving"].toInt(), 5);
}

void TestCastJson::fields_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("keys");        // of the object, in order
    QTest::addColumn<QStringList>("readingKeys"); // of its "reading", in order
    const QStringList all{"line",     "method",  "moment",   "calendar", "numbers", "remainders", "primary",
                          "nuclear",  "changed", "opposite", "reversed", "texts",   "reading"};
    const QStringList allReading{"month_branch", "ti",    "yong",          "relations", "nuclear",
                                 "images",       "topic", "trigram_notes", "timing",    "parties"};
    QTest::newRow("a study's figures and relations")
        << "figures,relations" << QStringList{"line", "primary", "nuclear", "changed", "opposite", "reversed", "reading"}
        << QStringList{"month_branch", "ti", "yong", "relations"};
    QTest::newRow("in any order") << "relations , figures"
                                  << QStringList{"line", "primary", "nuclear", "changed", "opposite", "reversed",
                                                 "reading"}
                                  << QStringList{"month_branch", "ti", "yong", "relations"};
    QTest::newRow("casting") << "casting" << QStringList{"line", "method", "moment", "numbers", "remainders"}
                             << QStringList();
    QTest::newRow("aids and images")
        << "images,aids" << QStringList{"line", "reading"}
        << QStringList{"nuclear", "images", "topic", "trigram_notes", "timing", "parties"};
    QTest::newRow("every part") << "casting,calendar,figures,texts,relations,aids,images" << all << allReading;
}

void TestCastJson::fields()
{
    QFETCH(QString, fields);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, readingKeys);
    ProgramSetup setup;
    setup.input = "--date '2018-04-16 12:00' --topic 求财\n";
    const ProgramRun whole = runProgram(kCast, {QStringLiteral("--batch")}, setup);
    const ProgramRun part = runProgram(kCast, {QStringLiteral("--batch"), QStringLiteral("--fields"), fields}, setup);
    QCOMPARE(part.exitCode, 0);
    // Keys in the document's order (QJsonObject sorts them, so they are read from the text).
    auto keysOf = [](const QByteArray &object) {
        QStringList found;
        int depth = 0;
        bool inString = false;
        int start = 0;
        for (int i = 0; i < object.size(); ++i) {
            const char c = object[i];
            if (inString) {
                if (c == '\\')
                    ++i;
                else if (c == '"') {
                    inString = false;
                    if (depth == 1 && i + 1 < object.size() && object.at(i + 1) == ':')
                        found << QString::fromUtf8(object.mid(start, i - start));
                }
            } else if (c == '"') {
                inString = true;
                start = i + 1;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                --depth;
            }
        }
        return found;
    };
    const QByteArray line = part.out.trimmed();
    QCOMPARE(keysOf(line), keys);
    const QJsonObject o = parsed(line);
    const QJsonObject full = parsed(whole.out.trimmed());
    if (!readingKeys.isEmpty()) {
        const int at = line.indexOf("\"reading\":") + 10;
        QCOMPARE(keysOf(line.mid(at, line.size() - 1 - at)), readingKeys);
    }
    // Each part is the whole document's.
    for (const QString &key : keys) {
        if (key == QLatin1String("reading")) {
            for (const QString &k : readingKeys)
                QCOMPARE(o["reading"].toObject()[k], full["reading"].toObject()[k]);
        } else {
            QCOMPARE(o[key], full[key]);
        }
    }
}

void TestCastJson::fieldsRefused_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown part") << QStringList{"--batch", "--fields", "figures,figure"} << QByteArray("--count 3\n")
                                  << "--fields takes parts of casting,calendar,figures,texts,relations,aids,images, "
                                     "separated by commas, not figure"
                                  << 1;
    QTest::newRow("without --batch") << QStringList{"--fields", "figures", "--count", "3"} << QByteArray()
                                     << "--fields goes with --batch" << 1;
}

void TestCastJson::fieldsRefused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    QFETCH(int, exitCode);
    ProgramSetup setup;
    setup.input = input;
    const ProgramRun r = runProgram(kCast, arguments, setup);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.trimmed(), QStringLiteral("zorvin-cast: ") + message);
}

void TestCastJson::answersLineByLine()
{
    // A program that writes one line and waits for its answer before it writes the next: each answer
    // comes while standard input is still open.
    QProcess p;
    prepare(p, ProgramSetup());
    p.start(kCast, {QStringLiteral("--batch"), QStringLiteral("--fields"), QStringLiteral("figures")});
    QVERIFY(p.waitForStarted());
    QList<QByteArray> answers;
    for (const QByteArray &casting : {QByteArray("--count 3 --hour 子\n"), QByteArray("--count 0\n"),
                                      QByteArray("--lines 1 8 2 --hour 午\n")}) {
        p.write(casting);
        while (!p.canReadLine() && p.state() == QProcess::Running)
            p.waitForReadyRead(-1);
        QVERIFY2(p.canReadLine(), "no answer while the input stays open");
        answers << p.readLine();
    }
    QCOMPARE(parsed(answers[0])["line"].toInt(), 1);
    QCOMPARE(parsed(answers[1])["error"].toString(), QStringLiteral("a count must be 1 or more: 0"));
    QCOMPARE(parsed(answers[2])["primary"].toObject()["name"].toString(), QStringLiteral("天地否"));
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(-1));
    QCOMPARE(p.exitCode(), 1);
}

QTEST_GUILESS_MAIN(TestCastJson)
#include "tst_castjson.moc"
