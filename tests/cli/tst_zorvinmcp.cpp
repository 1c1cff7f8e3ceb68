// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-mcp against raw messages, hostile ones above all: each gets the JSON-RPC error it deserves or
// is ignored, the session goes on, the program ends cleanly when its input closes, nothing but protocol
// frames reaches standard output, and the book is never touched without --allow-write.
#include "program.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray initialize(const char *version)
{
    return QByteArray(R"({"jsonrpc":"2.0","id":"init","method":"initialize","params":{"protocolVersion":")") + version
        + R"(","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})";
}

// A frame as the test writes it down: "id:code" for an error, "id:ok" for a result, "id:isError" for a
// tool result that reports a failure, "batch:N" for an array of N answers; the id "null" when none.
QString describe(const QJsonValue &frame)
{
    if (frame.isArray())
        return QStringLiteral("batch:%1").arg(frame.toArray().size());
    const QJsonObject o = frame.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QString idText = id.isString() ? id.toString() : id.isDouble() ? QString::number(id.toInt()) : QStringLiteral("null");
    if (o.contains(QStringLiteral("error")))
        return idText + QLatin1Char(':') + QString::number(o.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt());
    if (o.value(QStringLiteral("result")).toObject().value(QStringLiteral("isError")).toBool())
        return idText + QStringLiteral(":isError");
    return idText + QStringLiteral(":ok");
}

QByteArray fileDigest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestZorvinMcp : public QObject
{
    Q_OBJECT

private slots:
    void hostileFrames_data();
    void hostileFrames();
    void versionNegotiation_data();
    void versionNegotiation();
    void oversizedFrameIsSkipped();
    void closedInputEndsCleanly();
};

void TestZorvinMcp::hostileFrames_data()
{
    QTest::addColumn<QByteArrayList>("frames");
    QTest::addColumn<QStringList>("answers");
    const QByteArray init = initialize("2025-06-18");
    const QByteArray ping = R"({"jsonrpc":"2.0","id":9,"method":"ping"})";
    auto rows = [&](const char *name, QByteArrayList frames, QStringList answers) {
        QTest::newRow(name) << frames << answers;
    };
    // Every row ends with a ping that must still be answered: the session survives what came before.
    rows("not JSON", {init, "{\"jsonrpc\":", ping}, {"init:ok", "null:-32700", "9:ok"});
    rows("invalid UTF-8", {init, "{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"p\xff\"}", ping}, {"init:ok", "null:-32700", "9:ok"});
    rows("duplicate keys", {init, R"({"jsonrpc":"2.0","id":1,"id":2,"method":"ping"})", ping}, {"init:ok", "null:-32700", "9:ok"});
    rows("nested too deep", {init, QByteArray(100000, '[') + QByteArray(100000, ']'), ping},
         {"init:ok", "null:-32700", "9:ok"});
    static const char withNul[] = "{\"jsonrpc\":\"2.0\",\"id\":1,\0\"method\":\"ping\"}";
    rows("a NUL byte", {init, QByteArray(withNul, sizeof withNul - 1), ping},
         {"init:ok", "null:-32700", "9:ok"});
    rows("CRLF line ends", {init + '\r', ping + '\r'}, {"init:ok", "9:ok"});
    rows("blank lines", {"", init, "   ", ping}, {"init:ok", "9:ok"});
    rows("not an object", {init, "42", "\"ping\"", ping}, {"init:ok", "null:-32600", "null:-32600", "9:ok"});
    rows("no jsonrpc", {init, R"({"id":1,"method":"ping"})", ping}, {"init:ok", "1:-32600", "9:ok"});
    rows("jsonrpc 1.0", {init, R"({"jsonrpc":"1.0","id":1,"method":"ping"})", ping}, {"init:ok", "1:-32600", "9:ok"});
    rows("id null", {init, R"({"jsonrpc":"2.0","id":null,"method":"ping"})", ping}, {"init:ok", "null:-32600", "9:ok"});
    rows("id an object", {init, R"({"jsonrpc":"2.0","id":{},"method":"ping"})", ping}, {"init:ok", "null:-32600", "9:ok"});
    rows("id a fraction", {init, R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", ping}, {"init:ok", "null:-32600", "9:ok"});
    rows("method a number", {init, R"({"jsonrpc":"2.0","id":1,"method":7})", ping}, {"init:ok", "1:-32600", "9:ok"});
    rows("no method", {init, R"({"jsonrpc":"2.0","id":1})", ping}, {"init:ok", "1:-32600", "9:ok"});
    rows("unknown method", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/delete"})", ping},
         {"init:ok", "1:-32601", "9:ok"});
    rows("params an array", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":[]})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("a cursor never given", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/list","params":{"cursor":"x"}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("request before initialize", {R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})", init, ping},
         {"1:-32600", "init:ok", "9:ok"});
    rows("ping before initialize", {ping, init}, {"9:ok", "init:ok"});
    rows("initialize twice", {init, init, ping}, {"init:ok", "init:-32600", "9:ok"});
    rows("initialize without a version", {R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})", ping},
         {"1:-32602", "9:ok"});
    rows("notifications get no answer",
         {init, R"({"jsonrpc":"2.0","method":"notifications/initialized"})", R"({"jsonrpc":"2.0","method":"no/such"})",
          R"({"jsonrpc":"2.0","method":"tools/call","params":7})", ping},
         {"init:ok", "9:ok"});
    rows("a response is not answered", {init, R"({"jsonrpc":"2.0","id":5,"result":{}})", ping}, {"init:ok", "9:ok"});
    rows("batch outside 2025-03-26", {init, "[" + ping + "]", ping}, {"init:ok", "null:-32600", "9:ok"});
    rows("tool without a name", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("tool name a number", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":3}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("unknown tool", {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"rm"}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("arguments an array",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"cast","arguments":[]}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("cast: a list given as text",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"cast","arguments":{"lunar":"辰 12 17 申"}}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("cast: an unknown option",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"cast","arguments":{"batch":true}}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("cast: a value that looks like an option",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"cast","arguments":{"counts":["--random",1]}}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("cast: argument errors as results from 2025-11-25",
         {initialize("2025-11-25"),
          R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"cast","arguments":{"lunar":"辰"}}})", ping},
         {"init:ok", "1:isError", "9:ok"});
    rows("save_record without --allow-write",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"save_record","arguments":{"upper":1,"lower":1,"moving":1,"question":"q","outcome":"o"}}})", ping},
         {"init:ok", "1:-32602", "9:ok"});
    rows("list_records on a book that is not a database",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_records","arguments":{"limit":0}}})",
          R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"show_record","arguments":{"id":"1"}}})",
          R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"list_records","arguments":{}}})",
          R"({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"show_record","arguments":{"id":1}}})", ping},
         {"init:ok", "1:-32602", "2:-32602", "3:isError", "4:isError", "9:ok"});
    rows("unknown resource",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"resources/read","params":{"uri":"file:///etc/passwd"}})",
          R"({"jsonrpc":"2.0","id":2,"method":"resources/read","params":{"uri":"zorvin://images/zh-Hans/9"}})", ping},
         {"init:ok", "1:-32002", "2:-32002", "9:ok"});
    rows("prompt without its casting",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"prompts/get","params":{"name":"read_casting"}})",
          R"({"jsonrpc":"2.0","id":2,"method":"prompts/get","params":{"name":"read_casting","arguments":{"casting":"[1]"}}})",
          R"({"jsonrpc":"2.0","id":3,"method":"prompts/get","params":{"name":"nope"}})", ping},
         {"init:ok", "1:-32602", "2:-32602", "3:-32602", "9:ok"});
    rows("batch under 2025-03-26",
         {initialize("2025-03-26"), "[" + ping + "," + R"({"jsonrpc":"2.0","method":"notifications/x"},{"jsonrpc":"2.0","id":2,"method":"x"}])",
          "[]", ping},
         {"init:ok", "batch:2", "null:-32600", "9:ok"});
}

void TestZorvinMcp::hostileFrames()
{
    QFETCH(QByteArrayList, frames);
    QFETCH(QStringList, answers);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A book that must come out as it went in: a file that is not a database.
    const QString book = folder.filePath(QStringLiteral("info.db"));
    {
        QFile f(book);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
    }
    const QByteArray before = fileDigest(book);
    ProgramSetup setup;
    setup.workingDirectory = folder.path();
    setup.input = frames.join('\n') + '\n';
    const ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), {}, setup);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.err.contains(QLatin1String("Sanitizer")), qPrintable(run.err));
    QStringList got;
    for (const QByteArray &line : run.out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument d = QJsonDocument::fromJson(line, &error);
        QVERIFY2(error.error == QJsonParseError::NoError, line.left(200).constData()); // frames only
        got << describe(d.isArray() ? QJsonValue(d.array()) : QJsonValue(d.object()));
    }
    QCOMPARE(got, answers);
    QCOMPARE(fileDigest(book), before);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("info.db")});
}

void TestZorvinMcp::versionNegotiation_data()
{
    QTest::addColumn<QByteArray>("asked");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<bool>("outputSchema");
    QTest::newRow("2024-11-05") << QByteArray("2024-11-05") << "2024-11-05" << false;
    QTest::newRow("2025-03-26") << QByteArray("2025-03-26") << "2025-03-26" << false;
    QTest::newRow("2025-06-18") << QByteArray("2025-06-18") << "2025-06-18" << true;
    QTest::newRow("2025-11-25") << QByteArray("2025-11-25") << "2025-11-25" << true;
    QTest::newRow("a later one") << QByteArray("2099-01-01") << "2025-11-25" << true;
    QTest::newRow("an unknown earlier one") << QByteArray("2024-10-07") << "2025-11-25" << true;
}

void TestZorvinMcp::versionNegotiation()
{
    QFETCH(QByteArray, asked);
    QFETCH(QString, answered);
    QFETCH(bool, outputSchema);
    ProgramSetup setup;
    setup.input = initialize(asked.constData()) + "\n" + R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" + "\n";
    const ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), {}, setup);
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject result = QJsonDocument::fromJson(lines[0]).object().value(QStringLiteral("result")).toObject();
    QCOMPARE(result.value(QStringLiteral("protocolVersion")).toString(), answered);
    const QJsonArray tools = QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("result")).toObject()
                                 .value(QStringLiteral("tools")).toArray();
    QVERIFY(!tools.isEmpty());
    QCOMPARE(tools.first().toObject().contains(QStringLiteral("outputSchema")), outputSchema);
}

void TestZorvinMcp::oversizedFrameIsSkipped()
{
    // The bound is 4 MiB. A message above it is refused unread, even one that would parse, and the next
    // is answered; one of exactly 4 MiB (a ping padded with blanks) is read.
    const int bound = 4 * 1024 * 1024;
    const QByteArray big = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":")" + QByteArray(5 * 1024 * 1024, 'x') + "\"}}";
    auto padded = [](int id, int size) {
        QByteArray ping = R"({"jsonrpc":"2.0","id":)" + QByteArray::number(id) + R"(,"method":"ping"})";
        return ping + QByteArray(size - ping.size(), ' ');
    };
    ProgramSetup setup;
    setup.input = initialize("2025-06-18") + '\n' + big + '\n' + padded(2, bound) + '\n' + padded(3, bound + 1) + '\n'
        + R"({"jsonrpc":"2.0","id":4,"method":"ping"})" + '\n';
    const ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), {}, setup);
    QCOMPARE(run.exitCode, 0);
    QStringList got;
    for (const QByteArray &line : run.out.trimmed().split('\n'))
        got << describe(QJsonDocument::fromJson(line).object());
    QCOMPARE(got, (QStringList{"init:ok", "null:-32600", "2:ok", "null:-32600", "4:ok"}));
}

void TestZorvinMcp::closedInputEndsCleanly()
{
    // Nothing at all, and a message cut off by the end of input: a clean exit either way, and the cut
    // message answered as what it is.
    ProgramSetup setup;
    ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), {}, setup);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.isEmpty());
    setup.input = R"({"jsonrpc":"2.0","id":1,"method":"pi)";
    run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), {}, setup);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(describe(QJsonDocument::fromJson(run.out.trimmed()).object()), QStringLiteral("null:-32700"));
}

QTEST_GUILESS_MAIN(TestZorvinMcp)
#include "tst_zorvinmcp.moc"
