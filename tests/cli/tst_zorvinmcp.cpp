// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// zorvin-mcp against raw messages, hostile ones above all: each gets the JSON-RPC error it deserves or
// is ignored, the session goes on, the program ends cleanly when its input closes, nothing but protocol
// frames reaches standard output, and the book is never touched without --allow-write; and the outcomes of
// the book as zorvin-records gives and counts them.
#include "program.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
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

// A small book as zorvin-records export writes one: 山水蒙 line 4 (用克体) twice, both 凶, one dated
// 2000-01-01 (戊午, a day of the 卦气 of 艮 and 坤, which overcome 体), the other with a note; 地天泰 line 1
// (体生用) 吉 about money; 地天泰 line 1 again with its topic kept but no outcome yet; and a record of
// another program, without a case.
const char kBook[] = R"([
{"名称":"蒙一","问事":"问","占测":"验","占测时间":"2019/3/17 9:5","本卦上":7,"本卦下":6,"动爻":4,"zorvin_casting":{"result":"凶","result_date":"2000-01-01"}},
{"名称":"蒙二","问事":"问","占测":"验","占测时间":"2019/3/18 9:5","本卦上":7,"本卦下":6,"动爻":4,"zorvin_casting":{"result":"凶","result_note":"失物\t未得"}},
{"名称":"泰一","问事":"问","占测":"验","占测时间":"2019/3/19 9:5","本卦上":8,"本卦下":1,"动爻":1,"zorvin_casting":{"topic":"求财","result":"吉"}},
{"名称":"泰二","问事":"问","占测":"验","占测时间":"2019/3/20 9:5","本卦上":8,"本卦下":1,"动爻":1,"zorvin_casting":{"topic":"求财"}},
{"名称":"外来","问事":"问","占测":"验","占测时间":"2019/3/21 9:5","本卦上":1,"本卦下":1,"动爻":1}
])";

// The same records without a case.
const char kBookWithoutOutcomes[] = R"([
{"名称":"蒙一","问事":"问","占测":"验","占测时间":"2019/3/17 9:5","本卦上":7,"本卦下":6,"动爻":4},
{"名称":"外来","问事":"问","占测":"验","占测时间":"2019/3/21 9:5","本卦上":1,"本卦下":1,"动爻":1}
])";

ProgramRun records(const QString &folder, const QStringList &arguments)
{
    ProgramSetup setup;
    setup.workingDirectory = folder;
    return runProgram(QStringLiteral(ZORVIN_RECORDS_PATH), arguments, setup);
}

// ./info.db of folder made from an export by zorvin-records import; its message when that fails.
QString makeBook(const QString &folder, const QByteArray &book)
{
    QFile f(QDir(folder).filePath(QStringLiteral("book.json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(book) != book.size())
        return QStringLiteral("cannot write book.json");
    f.close();
    const ProgramRun run = records(folder, {QStringLiteral("import"), QStringLiteral("book.json")});
    return run.exitCode == 0 ? QString() : run.err;
}

// The answer to one call of a tool, in a session of zorvin-mcp of its own (protocol 2025-06-18) in folder.
QJsonObject callTool(const QString &folder, const QStringList &options, const QByteArray &name,
                     const QByteArray &arguments)
{
    ProgramSetup setup;
    setup.workingDirectory = folder;
    setup.input = initialize("2025-06-18") + '\n' + R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":")"
        + name + R"(","arguments":)" + arguments + "}}\n";
    const ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), options, setup);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    return lines.size() == 2 ? QJsonDocument::fromJson(lines[1]).object() : QJsonObject();
}

// The "zorvin_casting" of each record of the book in folder by its rowid (1 …), from zorvin-records'
// export; an empty object for a record without one.
QList<QJsonObject> exportedCases(const QString &folder)
{
    const ProgramRun run = records(folder, {QStringLiteral("export"), QStringLiteral("--format"), QStringLiteral("json")});
    QList<QJsonObject> cases;
    for (const QJsonValue &record : QJsonDocument::fromJson(run.out).array())
        cases << record[QStringLiteral("zorvin_casting")].toObject();
    return cases;
}

// The three keys of an outcome in a case of the export, or nothing when it has none of them.
QJsonObject outcomeOf(const QJsonObject &exported)
{
    QJsonObject outcome;
    const QStringList keys{QStringLiteral("result"), QStringLiteral("result_date"), QStringLiteral("result_note")};
    bool given = false;
    for (const QString &key : keys) {
        outcome[key] = exported.contains(key) ? exported[key] : QJsonValue();
        given = given || !outcome[key].isNull();
    }
    return given ? outcome : QJsonObject();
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
    void caseStatisticsAgreesWithRecords_data();
    void caseStatisticsAgreesWithRecords();
    void outcomesInListAndShow();
    void recordsReadableWhenOutcomesAreNot();
    void recordOutcome_data();
    void recordOutcome();
    void writingToolsOnlyWithAllowWrite_data();
    void writingToolsOnlyWithAllowWrite();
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
    rows("case_statistics on a book that is not a database",
         {init, R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"case_statistics","arguments":{}}})", ping},
         {"init:ok", "1:isError", "9:ok"});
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

void TestZorvinMcp::caseStatisticsAgreesWithRecords_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("outcomes");
    QTest::newRow("three outcomes") << QByteArray(kBook) << QString() << 3;
    QTest::newRow("three outcomes, traditional") << QByteArray(kBook) << QStringLiteral("zh-Hant") << 3;
    QTest::newRow("no outcome yet") << QByteArray(kBookWithoutOutcomes) << QString() << 0;
}

void TestZorvinMcp::caseStatisticsAgreesWithRecords()
{
    QFETCH(QByteArray, book);
    QFETCH(QString, lang);
    QFETCH(int, outcomes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString made = makeBook(folder.path(), book);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString db = folder.filePath(QStringLiteral("info.db"));
    const QByteArray before = fileDigest(db);

    const QStringList language = lang.isEmpty() ? QStringList() : QStringList{QStringLiteral("--lang"), lang};
    const ProgramRun json = records(folder.path(), language + QStringList{QStringLiteral("stats"), QStringLiteral("--json")});
    const ProgramRun text = records(folder.path(), language + QStringList{QStringLiteral("stats")});
    QVERIFY2(json.exitCode == 0 && text.exitCode == 0, qPrintable(json.err + text.err));
    const QJsonObject expected = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(expected.value(QStringLiteral("outcomes")).toInt(), outcomes);

    const QJsonObject frame = callTool(folder.path(), {}, "case_statistics",
                                       lang.isEmpty() ? QByteArray("{}") : "{\"lang\":\"" + lang.toUtf8() + "\"}");
    const QJsonObject result = frame.value(QStringLiteral("result")).toObject();
    QVERIFY2(!result.isEmpty() && !result.value(QStringLiteral("isError")).toBool(),
             QJsonDocument(frame).toJson().constData());
    QCOMPARE(result.value(QStringLiteral("structuredContent")).toObject(), expected);
    QCOMPARE(result.value(QStringLiteral("content")).toArray().first().toObject().value(QStringLiteral("text")).toString(),
             QString::fromUtf8(text.out));
    QCOMPARE(fileDigest(db), before);
}

void TestZorvinMcp::outcomesInListAndShow()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString made = makeBook(folder.path(), kBook);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QList<QJsonObject> cases = exportedCases(folder.path());
    QCOMPARE(cases.size(), 5);

    const QJsonObject listed = callTool(folder.path(), {}, "list_records", "{}").value(QStringLiteral("result")).toObject();
    const QJsonArray list = listed.value(QStringLiteral("structuredContent")).toObject().value(QStringLiteral("records")).toArray();
    QCOMPARE(list.size(), cases.size());
    int withOutcome = 0;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject record = list.at(i).toObject();
        const QJsonObject outcome = outcomeOf(cases.at(i));
        // A record without an outcome (泰二's case keeps only its topic) has the id and the seven columns alone.
        QCOMPARE(record.size(), outcome.isEmpty() ? 8 : 11);
        for (auto it = outcome.begin(); it != outcome.end(); ++it)
            QCOMPARE(record.value(it.key()), it.value());
        withOutcome += outcome.isEmpty() ? 0 : 1;

        const QJsonObject shown = callTool(folder.path(), {}, "show_record", "{\"id\":" + QByteArray::number(i + 1) + "}")
                                      .value(QStringLiteral("result")).toObject();
        QCOMPARE(shown.value(QStringLiteral("structuredContent")).toObject().value(QStringLiteral("record")).toObject(), record);
    }
    QCOMPARE(withOutcome, 3);
    // In the text, the outcome's line follows its record's, under the id, its control characters escaped.
    const QStringList lines = listed.value(QStringLiteral("content")).toArray().first().toObject()
                                  .value(QStringLiteral("text")).toString().split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(1), (QStringList{
        "1\t蒙一\t问\t验\t2019/3/17 9:5\t7\t6\t4", "\tresult 凶\tresult_date 2000-01-01",
        "2\t蒙二\t问\t验\t2019/3/18 9:5\t7\t6\t4", "\tresult 凶\tresult_note 失物\\u0009未得",
        "3\t泰一\t问\t验\t2019/3/19 9:5\t8\t1\t1", "\tresult 吉",
        "4\t泰二\t问\t验\t2019/3/20 9:5\t8\t1\t1",
        "5\t外来\t问\t验\t2019/3/21 9:5\t1\t1\t1"}));
}

void TestZorvinMcp::recordsReadableWhenOutcomesAreNot()
{
    // A table of outcomes that a newer Zorvin wrote cannot be read; the records still can, without them.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString made = makeBook(folder.path(), kBook);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
        db.setDatabaseName(folder.filePath(QStringLiteral("info.db")));
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("pragma user_version = 99")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("newer"));

    const QJsonObject listed = callTool(folder.path(), {}, "list_records", "{}").value(QStringLiteral("result")).toObject();
    QVERIFY(!listed.value(QStringLiteral("isError")).toBool());
    const QJsonArray list = listed.value(QStringLiteral("structuredContent")).toObject().value(QStringLiteral("records")).toArray();
    QCOMPARE(list.size(), 5);
    for (const QJsonValue &record : list)
        QCOMPARE(record.toObject().size(), 8); // the id and the seven columns
    const QString listText = listed.value(QStringLiteral("content")).toArray().first().toObject()
                                 .value(QStringLiteral("text")).toString();
    QVERIFY2(listText.split(QLatin1Char('\n')).last().startsWith(QLatin1String("outcomes not shown: ")), qPrintable(listText));

    const QJsonObject shown = callTool(folder.path(), {}, "show_record", "{\"id\":1}").value(QStringLiteral("result")).toObject();
    QVERIFY(!shown.value(QStringLiteral("isError")).toBool());
    QCOMPARE(shown.value(QStringLiteral("structuredContent")).toObject().value(QStringLiteral("record")).toObject(),
             list.first().toObject());
    const QString shownText = shown.value(QStringLiteral("content")).toArray().first().toObject()
                                  .value(QStringLiteral("text")).toString();
    QVERIFY2(shownText.contains(QLatin1String("outcomes not shown: ")), qPrintable(shownText));
}

void TestZorvinMcp::recordOutcome_data()
{
    QTest::addColumn<QByteArray>("arguments");
    QTest::addColumn<QString>("answer");     // ok, isError, or the JSON-RPC error code
    QTest::addColumn<int>("id");             // the record whose case is looked at afterwards
    QTest::addColumn<QJsonObject>("exported"); // keys of its case in the export afterwards
    QTest::addColumn<int>("outcomes");       // what zorvin-records stats counts afterwards
    auto good = [](const char *name, const QByteArray &arguments, int id, const QJsonObject &exported, int outcomes) {
        QTest::newRow(name) << arguments << QStringLiteral("ok") << id << exported << outcomes;
    };
    auto refused = [](const char *name, const QByteArray &arguments, const char *answer) {
        QTest::newRow(name) << arguments << QString::fromLatin1(answer) << 0 << QJsonObject() << -1;
    };
    good("a record without a case", R"({"id":5,"result":"吉","date":"2019-03-22","note":"得\t财"})", 5,
         {{"result", "吉"}, {"result_date", "2019-03-22"}, {"result_note", "得\t财"}, {"topic", QJsonValue()}}, 4);
    good("a case that keeps its topic", R"({"id":4,"result":"平"})", 4,
         {{"result", "平"}, {"result_date", QJsonValue()}, {"topic", "求财"}}, 4);
    good("given again, it replaces the last", R"({"id":1,"result":"吉","note":"后来得了"})", 1,
         {{"result", "吉"}, {"result_date", QJsonValue()}, {"result_note", "后来得了"}}, 3);
    good("the traditional 兇", R"({"id":3,"result":"兇","date":"2019-04-01"})", 3,
         {{"result", "凶"}, {"result_date", "2019-04-01"}, {"topic", "求财"}}, 3);
    good("未知 takes the result back", R"({"id":1,"result":"未知"})", 1,
         {{"result", QJsonValue()}, {"result_date", QJsonValue()}, {"result_note", QJsonValue()}}, 2);
    refused("an id no record has", R"({"id":9,"result":"吉"})", "isError");
    refused("a result none of the four", R"({"id":1,"result":"大吉"})", "-32602");
    refused("an empty result", R"({"id":1,"result":""})", "-32602");
    refused("no result", R"({"id":1})", "-32602");
    refused("a day that is none", R"({"id":1,"result":"吉","date":"2019-02-30"})", "-32602");
    refused("a date not written YYYY-MM-DD", R"({"id":1,"result":"吉","date":"2019-3-22"})", "-32602");
    refused("an id given as text", R"({"id":"1","result":"吉"})", "-32602");
    refused("an unknown argument", R"({"id":1,"result":"吉","moment":"2019-03-22"})", "-32602");
}

void TestZorvinMcp::recordOutcome()
{
    QFETCH(QByteArray, arguments);
    QFETCH(QString, answer);
    QFETCH(int, id);
    QFETCH(QJsonObject, exported);
    QFETCH(int, outcomes);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString made = makeBook(folder.path(), kBook);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString db = folder.filePath(QStringLiteral("info.db"));
    const QByteArray before = fileDigest(db);

    const QJsonObject frame = callTool(folder.path(), {QStringLiteral("--allow-write")}, "record_outcome", arguments);
    const QJsonObject result = frame.value(QStringLiteral("result")).toObject();
    const QString got = frame.contains(QStringLiteral("error"))
        ? QString::number(frame.value(QStringLiteral("error")).toObject().value(QStringLiteral("code")).toInt())
        : result.value(QStringLiteral("isError")).toBool() ? QStringLiteral("isError")
        : result.isEmpty()                                 ? QStringLiteral("no answer")
                                                           : QStringLiteral("ok");
    QVERIFY2(got == answer, QJsonDocument(frame).toJson().constData());
    if (answer != QLatin1String("ok")) {
        QCOMPARE(fileDigest(db), before); // refused: nothing written
        return;
    }
    // What zorvin-records then sees: the case in the export, and the count of outcomes.
    const QJsonObject exportedCase = exportedCases(folder.path()).value(id - 1);
    for (auto it = exported.begin(); it != exported.end(); ++it)
        QVERIFY2(exportedCase.value(it.key()) == it.value(), qPrintable(it.key()));
    const ProgramRun stats = records(folder.path(), {QStringLiteral("stats"), QStringLiteral("--json")});
    QCOMPARE(QJsonDocument::fromJson(stats.out).object().value(QStringLiteral("outcomes")).toInt(), outcomes);
    // The tool's own answer is the outcome as show_record now gives it.
    const QJsonObject written = result.value(QStringLiteral("structuredContent")).toObject().value(QStringLiteral("outcome")).toObject();
    QCOMPARE(written.value(QStringLiteral("id")).toInt(), id);
    QJsonObject expected = outcomeOf(exportedCase);
    if (expected.isEmpty()) // 未知 with neither date nor note: no outcome left to show
        expected = {{"result", QJsonValue()}, {"result_date", QJsonValue()}, {"result_note", QJsonValue()}};
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(written.value(it.key()), it.value());
}

void TestZorvinMcp::writingToolsOnlyWithAllowWrite_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("tools");
    const QStringList readOnly{"calendar", "case_statistics", "cast", "list_records", "lookup_images", "show_record"};
    QTest::newRow("read-only") << QStringList() << readOnly;
    QStringList writing = readOnly + QStringList{"record_outcome", "save_record"};
    writing.sort();
    QTest::newRow("--allow-write") << QStringList{"--allow-write"} << writing;
}

void TestZorvinMcp::writingToolsOnlyWithAllowWrite()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, tools);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString made = makeBook(folder.path(), kBook);
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString db = folder.filePath(QStringLiteral("info.db"));
    const QByteArray before = fileDigest(db);

    ProgramSetup setup;
    setup.workingDirectory = folder.path();
    setup.input = initialize("2025-06-18") + "\n" + R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})" + "\n";
    const ProgramRun run = runProgram(QStringLiteral(ZORVIN_MCP_PATH), options, setup);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QStringList names;
    for (const QJsonValue &tool : QJsonDocument::fromJson(lines[1]).object().value(QStringLiteral("result"))
                                                .toObject().value(QStringLiteral("tools")).toArray())
        names << tool["name"].toString();
    names.sort();
    QCOMPARE(names, tools);

    if (!options.isEmpty())
        return;
    const QJsonObject frame = callTool(folder.path(), options, "record_outcome", R"({"id":1,"result":"吉"})");
    const QJsonObject error = frame.value(QStringLiteral("error")).toObject();
    QCOMPARE(error.value(QStringLiteral("code")).toInt(), -32602);
    QVERIFY2(error.value(QStringLiteral("message")).toString().contains(QLatin1String("--allow-write")),
             QJsonDocument(frame).toJson().constData());
    QCOMPARE(fileDigest(db), before);
}

QTEST_GUILESS_MAIN(TestZorvinMcp)
#include "tst_zorvinmcp.moc"
