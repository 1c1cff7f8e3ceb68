// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// CSV and JSON export byte for byte, the checks of a file to import, and the round trip export -> import
// into an empty folder that gives the same rows with the same storage classes.
#include "records/exchange.h"

#include "recordstest.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using records::Store;

namespace {

// Every storage class, the characters CSV must quote, and texts that look like SQL or a formula.
const QList<QVariantList> kTricky = {
    {"天地否1", "问:\"引号\",逗号", "第一行\r\n第二行\n", "2019/3/17 9:5", "1", "8", "1"},
    {"=1+2", "tab\there", "🌸 emoji", "'; drop table info; --", "2", "7", "2"},
    {"", QVariant(), 3.5, QByteArray("a,b"), qlonglong(12), 1e20, QVariant()},
};

// The bytes pin the CSV dialect: a byte-order mark, CRLF after each record, and quotes only where
// a field holds a comma, a quote or a line break. A tab, a leading "=" and SQL text stay bare, and
// line breaks inside a field are kept as stored. Empty text is written as "" so that it differs
// from NULL, which leaves nothing between the commas.
const QByteArray kTrickyCsv =
    "\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\n"
    "天地否1,\"问:\"\"引号\"\",逗号\",\"第一行\r\n第二行\n\",2019/3/17 9:5,1,8,1\r\n"
    "=1+2,tab\there,🌸 emoji,'; drop table info; --,2,7,2\r\n"
    "\"\",,3.5,\"a,b\",12,1e+20,\r\n";

// One record per line, keys in column order. The casting numbers were seeded as the texts "1" and
// "8" but come out as JSON numbers, so the export shows what the database stored and not what was
// passed in. A blob cannot be a plain string, so a,b becomes {"base64":"YSxi"}, while NULL is
// null.
const QByteArray kTrickyJson =
    "[\n"
    "  {\"名称\":\"天地否1\",\"问事\":\"问:\\\"引号\\\",逗号\",\"占测\":\"第一行\\r\\n第二行\\n\","
    "\"占测时间\":\"2019/3/17 9:5\",\"本卦上\":1,\"本卦下\":8,\"动爻\":1},\n"
    "  {\"名称\":\"=1+2\",\"问事\":\"tab\\there\",\"占测\":\"🌸 emoji\",\"占测时间\":\"'; drop table info; --\","
    "\"本卦上\":2,\"本卦下\":7,\"动爻\":2},\n"
    "  {\"名称\":\"\",\"问事\":null,\"占测\":3.5,\"占测时间\":{\"base64\":\"YSxi\"},\"本卦上\":12,\"本卦下\":1e+20,"
    "\"动爻\":null}\n"
    "]\n";

// The base record that the import tests break in one place at a time. Each casting field has a
// value inside its range (1 to 8, 1 to 8, 1 to 6), so a refusal can only come from the part a test
// changed. Its length in characters, 62, shows up in the expected column numbers below.
const QByteArray kValidRecord =
    R"({"名称":"a","问事":"q","占测":"n","占测时间":"t","本卦上":1,"本卦下":8,"动爻":1})";

// Opens the file read-only through a Store of its own on each call and returns the whole export.
// QVERIFY works by returning from a void function, so it cannot be used here; a failure ends the
// program through qFatal instead of handing back a partial export to compare.
QByteArray exported(bool csv, const QString &file = kDatabase)
{
    Store store(file);
    QString error;
    if (!store.open(Store::Access::ReadOnly, &error))
        qFatal("open: %s", qPrintable(error));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool done = csv ? records::exportCsv(store, &buffer, &error) : records::exportJson(store, &buffer, &error);
    if (!done)
        qFatal("export: %s", qPrintable(error));
    return buffer.data();
}

// Takes the text by value, so the shared constants stay as they are. QByteArray::replace changes
// every occurrence: in a text of two records, the snippet needs something that sets one record
// apart, or both are changed.
QByteArray replaced(QByteArray text, const char *before, const char *after)
{
    return text.replace(before, after);
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it. A slot whose
// name ends in _data is not a test but fills the table for the slot named before the suffix, which
// then runs once per row, each time in a new WorkFolder.
class TestRecordsExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void csvByteExact();
    void jsonAsStored();
    void emptyBook();
    void roundTripIntoEmptyFolder();
    void storedExactly_data();
    void storedExactly();
    void valuesLargerThanTheBuffer_data();
    void valuesLargerThanTheBuffer();
    void refused_data();
    void refused();
    void handWrittenFileAccepted();
    void importStopsAtTheFirstWrongRecord();
    void refusedImportCreatesNoFile();
    void writeFailureReported();

private:
    std::unique_ptr<WorkFolder> work;
};

// If the check fails here, Qt Test does not run the test itself. The new WorkFolder is built
// before reset() would destroy an old one, so two never overlap only because cleanup has already
// emptied the pointer.
void TestRecordsExchange::init()
{
    work.reset(new WorkFolder);
    QVERIFY(work->isValid());
}

// Also runs after a failed test, so one failure leaves no folder behind for the next.
void TestRecordsExchange::cleanup()
{
    work.reset();
}

void TestRecordsExchange::csvByteExact()
{
    seed(kTricky);
    QCOMPARE(exported(true), kTrickyCsv);
}

void TestRecordsExchange::jsonAsStored()
{
    seed(kTricky);
    QCOMPARE(exported(false), kTrickyJson);
}

void TestRecordsExchange::emptyBook()
{
    // A file without table info yet, and one whose table is empty.
    QVERIFY(QFile(kDatabase).open(QIODevice::WriteOnly));
    // Opening the file for writing left it with zero bytes, which SQLite accepts as an empty
    // database. The CSV still has its header line, and the JSON is an array without a line break
    // inside the brackets.
    QCOMPARE(exported(true), QByteArray("\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\n"));
    QCOMPARE(exported(false), QByteArray("[]\n"));
    seed({});
    QCOMPARE(exported(false), QByteArray("[]\n"));
}

// Exports a seeded book, reads the JSON back, appends it to a database that did not exist, and
// compares the two files by storage class, by bytes, by table definition and by both exports. The
// third row of kTricky is not reused as it is, since its 12 and 1e20 are no casting numbers an
// import would take.
void TestRecordsExchange::roundTripIntoEmptyFolder()
{
    // Every storage class in the four free columns; the casting numbers valid, as import requires.
    const QList<QVariantList> rows = {
        kTricky.at(0),
        kTricky.at(1),
        {"", QVariant(), 3.5, QByteArray("a,b"), "1", "1", "1"},
        {"12345678901234567", "-9223372036854775808", 0.1, 1e300, "8", "8", "6"},
        {QByteArray("\x00\xff\n", 3), QString(reinterpret_cast<const QChar *>(u"nul\0inside"), 10), "3 cats",
         "' or 1=1 --", "2", "3", "4"},
    };
    seed(rows);
    // Both exports are taken before the import, as the reference for the restored file at the end.
    const QByteArray json = exported(false);
    const QByteArray csv = exported(true);

    QTemporaryDir empty;
    const QString restored = QDir(empty.path()).filePath(QStringLiteral("info.db"));
    QVector<records::Values> read;
    QString error;
    QVERIFY2(records::readJson(json, &read, &error), qPrintable(error));
    QCOMPARE(read.size(), rows.size());
    {
        // The braces end the Store's life before the queries below read the restored file.
        Store store(restored);
        QVERIFY(store.open(Store::Access::ReadWrite, &error));
        QVERIFY2(store.append(read, &error), qPrintable(error));
    }

    const QList<QStringList> original = query(kExactColumns);
    // These two fixed values prove that the seeding itself kept the classes; comparing the files
    // alone would pass if both had lost them in the same way. 12345678901234567 is odd and above
    // 2^53, so a trip through a double would change its last digit.
    QCOMPARE(original.at(3).at(0), QStringLiteral("integer 12345678901234567"));
    QCOMPARE(original.at(4).at(0), QStringLiteral("blob X'00FF0A'"));
    QCOMPARE(query(kExactColumns, restored), original);
    QCOMPARE(query(kBytesColumns, restored), query(kBytesColumns));
    // The zero byte in the middle is followed by 69 6E 73 69 64 65, so a text cut at its first NUL
    // anywhere on the way would fail here.
    QCOMPARE(query(kBytesColumns).at(4).at(1), QStringLiteral("6E756C00696E73696465")); // "nul\0inside"
    const QString created = QStringLiteral("select sql from sqlite_master");
    QCOMPARE(query(created, restored), query(created));
    QCOMPARE(exported(false, restored), json);
    QCOMPARE(exported(true, restored), csv);
}

// Each row puts one SQL expression into 名称 and names the exact JSON and CSV it must give. Casting
// a hex literal to text gets bytes into the column that no text literal in UTF-8 could carry.
void TestRecordsExchange::storedExactly_data()
{
    QTest::addColumn<QString>("stored"); // SQL for the value of 名称
    QTest::addColumn<QByteArray>("json"); // its JSON
    QTest::addColumn<QByteArray>("csv");  // its CSV field

    // Written by another program: what plain JSON cannot hold has a tagged form, and comes back as it was.
    QTest::newRow("text of byte FF") << "cast(x'ff' as text)" << QByteArray(R"({"text_base64":"/w=="})")
                                     << QByteArray("\xff");
    // 梅 is E6 A2 85 in UTF-8; here its last byte is missing.
    QTest::newRow("text cut inside a character") << "cast(x'e6a2' as text)" << QByteArray(R"({"text_base64":"5qI="})")
                                                 << QByteArray("\xe6\xa2");
    // F4 90 80 80 would decode to U+110000, one past the last code point.
    QTest::newRow("text above U+10FFFF") << "cast(x'f4908080' as text)"
                                         << QByteArray(R"({"text_base64":"9JCAgA=="})") << QByteArray("\xf4\x90\x80\x80");
    // ED A0 80 would decode to U+D800, a surrogate, which UTF-8 does not allow.
    QTest::newRow("text of an encoded surrogate") << "cast(x'eda080' as text)" << QByteArray(R"({"text_base64":"7aCA"})")
                                                  << QByteArray("\xed\xa0\x80");
    QTest::newRow("text with NUL, valid UTF-8") << "cast(x'e6a28500' as text)" << QByteArray("\"梅\\u0000\"")
                                                << QByteArray("梅\0", 4);
    // In CSV an empty blob looks just like empty text; only the JSON tag keeps the two apart.
    QTest::newRow("empty blob") << "x''" << QByteArray(R"({"base64":""})") << QByteArray("\"\"");
    // 9e999 is beyond the range of a double, so SQLite reads it as infinity, for which JSON has no
    // number.
    QTest::newRow("infinity") << "9e999" << QByteArray(R"({"real":"Infinity"})") << QByteArray("Infinity");
    QTest::newRow("minus infinity") << "-9e999" << QByteArray(R"({"real":"-Infinity"})") << QByteArray("-Infinity");
}

void TestRecordsExchange::valuesLargerThanTheBuffer_data()
{
    // One value of several hundred kilobytes, which an export writes in pieces: what needs escaping or
    // quoting falls on every byte position, so some of it lands where one piece ends and the next begins.
    QTest::addColumn<QByteArray>("stored"); // SQL for the value of 问事
    QTest::addColumn<QByteArray>("json"); // its JSON
    QTest::addColumn<QByteArray>("csv");  // its CSV field

    // 梅 (three bytes), '"', ',', '\n', '\\', a tab and letters, in an order that does not repeat soon.
    const QList<QByteArray> tokens = {"梅", "\"", ",", "\n", "\\", "\t", "a", "bc"};
    // The first values of i, 0 to 3, pick tokens 0, 5, 2 and 7. The term i / 7 shifts the walk by
    // one every seven steps, so i = 7 picks 36 % 8 = 4 where 5 * i alone would pick 3.
    QByteArray mixed;
    for (int i = 0; mixed.size() < 700 * 1024; ++i)
        mixed += tokens.at((i * 5 + i / 7) % tokens.size());
    QByteArray mixedJson = mixed;
    // The backslash must be doubled first: done later, it would also double the backslashes that
    // the other replacements put in.
    mixedJson.replace("\\", "\\\\").replace("\"", "\\\"").replace("\n", "\\n").replace("\t", "\\t");
    QByteArray mixedCsv = mixed;
    mixedCsv.replace("\"", "\"\"");
    QTest::newRow("text to escape and quote") << "cast(x'" + mixed.toHex() + "' as text)" << "\"" + mixedJson + "\""
                                              << "\"" + mixedCsv + "\"";

    // 12 bytes repeated 50000 times make 600000 bytes without a comma, quote or line break, so the
    // CSV field has no quotes. Whether a field starts with a quote depends on its whole content,
    // not only on its first piece.
    const QByteArray plain = QByteArray("梅花易数").repeated(50000);
    QTest::newRow("text that needs nothing") << "cast(x'" + plain.toHex() + "' as text)" << "\"" + plain + "\"" << plain;

    // The length is 442369, one more than a multiple of three, so the base64 ends in "==". If each
    // piece were encoded with its own padding, "=" would also turn up inside the text. As 7 is
    // odd, i * 7 % 256 goes through all 256 byte values.
    QByteArray bytes; // every byte value, and a length that is no multiple of three
    for (int i = 0; i < 3 * 48 * 1024 * 3 + 1; ++i)
        bytes += char(i * 7 % 256);
    // CSV has no tag for a blob and carries its raw bytes, quoted and with each byte 0x22 doubled.
    // The copy is needed because replace() changes the array it is called on.
    QTest::newRow("blob") << "x'" + bytes.toHex() + "'" << R"({"base64":")" + bytes.toBase64() + "\"}"
                          << "\"" + QByteArray(bytes).replace("\"", "\"\"") + "\"";
    // One byte that is not UTF-8 puts the whole value into the tagged form, though the characters
    // between are valid; the CSV has the bytes unchanged.
    const QByteArray notUtf8 = QByteArray("\xff梅").repeated(100000);
    QTest::newRow("text not UTF-8") << "cast(x'" + notUtf8.toHex() + "' as text)"
                                    << R"({"text_base64":")" + notUtf8.toBase64() + "\"}" << notUtf8;
}

// The rows go in as SQL text, and the hex form of the long value means it needs no SQL quoting.
// Comparing the whole export, not only the long field, shows where a piece is lost, doubled or
// misplaced.
void TestRecordsExchange::valuesLargerThanTheBuffer()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, csv);
    seed({});
    // A short row on either side: the long value's pieces must not spill into its neighbours.
    execute({QStringLiteral("insert into info values('a', 'q', 'n', 't', 1, 8, 1)"),
             QStringLiteral("insert into info values('b', %1, 'n', 't', 2, 8, 1)").arg(QString::fromLatin1(stored)),
             QStringLiteral("insert into info values('c', 'q', 'n', 't', 3, 8, 1)")});

    QCOMPARE(exported(false), "[\n  " R"({"名称":"a","问事":"q","占测":"n","占测时间":"t","本卦上":1,"本卦下":8,"动爻":1})"
                                 ",\n  {\"名称\":\"b\",\"问事\":" + json + R"(,"占测":"n","占测时间":"t","本卦上":2,"本卦下":8,"动爻":1})"
                                 ",\n  " R"({"名称":"c","问事":"q","占测":"n","占测时间":"t","本卦上":3,"本卦下":8,"动爻":1})" "\n]\n");
    QCOMPARE(exported(true), "\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\na,q,n,t,1,8,1\r\nb," + csv
                                 + ",n,t,2,8,1\r\nc,q,n,t,3,8,1\r\n");
}

// First compares both exports with the table's literals, then imports the JSON through the
// overload that takes a file name and compares the two databases. The literal check comes first
// because an export and import that were wrong in matching ways would still agree with each other.
void TestRecordsExchange::storedExactly()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, csv);
    seed({});
    execute({QStringLiteral("insert into info values(%1, 'q', 'n', 't', 1, 8, 1)").arg(stored)});

    QCOMPARE(exported(false), "[\n  {\"名称\":" + json + R"(,"问事":"q","占测":"n","占测时间":"t","本卦上":1,"本卦下":8,"动爻":1})"
                                 "\n]\n");
    QCOMPARE(exported(true), "\xEF\xBB\xBF名称,问事,占测,占测时间,本卦上,本卦下,动爻\r\n" + csv + ",q,n,t,1,8,1\r\n");

    // Imported into a folder without a database: the same storage class and bytes.
    QTemporaryDir empty;
    const QString restored = QDir(empty.path()).filePath(QStringLiteral("info.db"));
    // QBuffer works on this array through a pointer, so the array has to outlive the buffer.
    QByteArray text = exported(false);
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    int count = 0;
    QString error;
    QVERIFY2(records::importJson(&in, restored, &count, &error), qPrintable(error));
    QCOMPARE(count, 1);
    QCOMPARE(query(kExactColumns, restored), query(kExactColumns));
    QCOMPARE(query(kBytesColumns, restored), query(kBytesColumns));
    QCOMPARE(exported(false, restored), exported(false));
}

// Each row gives a text and the full error message it must cause. The comparison is exact, so a
// change to the wording, the position or the record number of a message has to be made here too.
// Records are counted from 1.
void TestRecordsExchange::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    const QByteArray two = "[" + kValidRecord + ",\n" + kValidRecord + "]";
    const QString notJson = QStringLiteral("not a JSON array of records: ");
    // Without the three bytes of the mark, the text starts with 名. The parser gives up at the
    // first byte of that character, which is why the message shows U+FFFD and not the character.
    QTest::newRow("CSV is not JSON") << kTrickyCsv.mid(3)
                                     << notJson + "line 1, column 1: syntax error while parsing value - invalid literal; "
                                                  "last read: '\uFFFD'";
    // The mark counts as column 1, so the same failure is now in column 2.
    QTest::newRow("byte-order mark and CSV") << kTrickyCsv
                                             << notJson + "line 1, column 2: syntax error while parsing value - invalid "
                                                          "literal; last read: '\uFEFF\uFFFD'";
    // Columns count characters, not bytes: the bracket is 1, the record takes 2 to 63, the comma
    // is 64 and the unexpected bracket 65.
    QTest::newRow("trailing comma") << "[" + kValidRecord + ",]"
                                    << notJson + "line 1, column 65: syntax error while parsing value - unexpected ']'; "
                                                 "expected '[', '{', or a literal";
    QTest::newRow("one object, no array") << kValidRecord << notJson + "line 1, column 1: expected an array, found an object";
    QTest::newRow("array of numbers") << QByteArray("[1]") << "record 1: not an object but 1";
    // The closing bracket in the snippet makes it match the second record only.
    QTest::newRow("second record lacks a column") << replaced(two, ",\"动爻\":1}]", "}]")
                                                  << "record 2: missing field 动爻";
    // This snippet matches both records, and the error names the first, where reading stops.
    QTest::newRow("unknown field") << replaced(two, "{\"名称\":\"a\"", "{\"rowid\":1,\"名称\":\"a\"")
                                   << "record 1: unknown field \"rowid\"";
    // Column 15 is the closing quote of the second 名称: bracket and brace take 1 and 2, the first
    // field 3 to 10, the comma 11, the repeated key 12 to 15. The field must be caught while
    // parsing, as a finished object would hold only one of the two.
    QTest::newRow("duplicate field") << "[" + replaced(kValidRecord, "\"名称\":\"a\"", "\"名称\":\"a\",\"名称\":\"b\"") + "]"
                                     << notJson + "line 1, column 15: duplicate key \"名称\"";
    QTest::newRow("trigram 0") << "[" + replaced(kValidRecord, "\"本卦上\":1", "\"本卦上\":0") + "]"
                               << "record 1, field 本卦上: must be a whole number from 1 to 8, found 0";
    QTest::newRow("trigram 9") << "[" + kValidRecord + ",\n" + replaced(kValidRecord, "\"本卦下\":8", "\"本卦下\":9") + "]"
                               << "record 2, field 本卦下: must be a whole number from 1 to 8, found 9";
    // A digit in quotes is refused here, though the seeded texts above became numbers in the
    // database: the check looks at the type in the JSON, before any conversion by the column.
    QTest::newRow("trigram as text") << "[" + replaced(kValidRecord, "\"本卦下\":8", "\"本卦下\":\"8\"") + "]"
                                     << "record 1, field 本卦下: must be a whole number from 1 to 8, found \"8\"";
    QTest::newRow("trigram null") << "[" + replaced(kValidRecord, "\"本卦上\":1", "\"本卦上\":null") + "]"
                                  << "record 1, field 本卦上: must be a whole number from 1 to 8, found null";
    QTest::newRow("moving line 7") << "[" + replaced(kValidRecord, "\"动爻\":1", "\"动爻\":7") + "]"
                                   << "record 1, field 动爻: must be a whole number from 1 to 6, found 7";
    // The value is whole and in range, but it is written as a real number, and that alone refuses
    // it. The message keeps the spelling 3.0.
    QTest::newRow("moving line 3.0") << "[" + replaced(kValidRecord, "\"动爻\":1", "\"动爻\":3.0") + "]"
                                     << "record 1, field 动爻: must be a whole number from 1 to 6, found 3.0";
    const QString freeForms = QStringLiteral("must be text, a number, null or {\"base64\": ...}, {\"text_base64\": ...} "
                                             "or {\"real\": ...}, found ");
    QTest::newRow("title true") << "[" + replaced(kValidRecord, "\"名称\":\"a\"", "\"名称\":true") + "]"
                                << "record 1, field 名称: " + freeForms + "true";
    QTest::newRow("question an array") << "[" + replaced(kValidRecord, "\"问事\":\"q\"", "\"问事\":[\"q\"]") + "]"
                                       << "record 1, field 问事: " + freeForms + "[\"q\"]";
    QTest::newRow("blob not base64") << "[" + replaced(kValidRecord, "\"占测\":\"n\"", "\"占测\":{\"base64\":\"a b\"}") + "]"
                                     << "record 1, field 占测: the blob is not valid base64";
    // Puts one form in place of the value of 占测 in an otherwise valid record, so each row below
    // differs only in the tagged object.
    const auto tagged = [](const char *form) {
        return "[" + replaced(kValidRecord, "\"占测\":\"n\"", (QByteArray("\"占测\":") + form).constData()) + "]";
    };
    // One base64 character holds 6 bits, too few for a byte.
    QTest::newRow("blob of one base64 character") << tagged(R"({"base64":"A"})")
                                                  << "record 1, field 占测: the blob is not valid base64";
    // Y and R are 011000 and 010001: eight bits give 61, and the four left over are 0001. Only
    // YQ==, where they are zero, is accepted for that byte, so each blob has a single spelling.
    QTest::newRow("blob base64 with unused bits set") << tagged(R"({"base64":"YR=="})")
                                                      << "record 1, field 占测: the blob is not valid base64";
    QTest::newRow("blob base64 without padding") << tagged(R"({"base64":"YQ"})")
                                                 << "record 1, field 占测: the blob is not valid base64";
    // In the raw string, \n is the JSON escape, so the decoded value ends in a real line break;
    // YSxi without it would be valid.
    QTest::newRow("blob base64 with a line break") << tagged(R"({"base64":"YSxi\n"})")
                                                   << "record 1, field 占测: the blob is not valid base64";
    QTest::newRow("text bytes not base64") << tagged(R"({"text_base64":"*"})")
                                           << "record 1, field 占测: the text's bytes are not valid base64";
    QTest::newRow("real that is not infinite") << tagged(R"({"real":"NaN"})")
                                               << "record 1, field 占测: {\"real\": ...} must be \"Infinity\" or "
                                                  "\"-Infinity\", found \"NaN\"";
    // Each tag is valid by itself, but an object with two of them matches none of the accepted
    // forms.
    QTest::newRow("two tags in one object") << tagged(R"({"base64":"","real":"Infinity"})")
                                            << "record 1, field 占测: " + freeForms + R"({"base64":"","real":"Infinity"})";
    // What the file holds reaches a terminal quoted, escaped and short.
    QTest::newRow("key with a terminal escape") << "[" + replaced(kValidRecord, "{", R"({"a\nb\u001b[2J":1,)") + "]"
                                                << R"(record 1: unknown field "a\nb\u001b[2J")";
    // The bytes C2 9B are U+009B, a control character that JSON allows unescaped in a string, so
    // the message has to escape it itself.
    QTest::newRow("C1 control in a casting column") << "[" + replaced(kValidRecord, "\"动爻\":1", "\"动爻\":\"\xc2\x9b\"") + "]"
                                                    << R"(record 1, field 动爻: must be a whole number from 1 to 6, found "\u009b")";
    // A million characters are cut to 40, the opening quote and 39 letters, followed by the
    // ellipsis and no closing quote.
    QTest::newRow("long text in a casting column")
        << "[" + replaced(kValidRecord, "\"动爻\":1", ("\"动爻\":\"" + QByteArray(1000000, 'x') + "\"").constData()) + "]"
        << "record 1, field 动爻: must be a whole number from 1 to 6, found \"" + QString(39, 'x') + "…";
}

void TestRecordsExchange::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    // Starts with content, so that the last check proves a refusal empties the rows and does not
    // merely leave them alone.
    QVector<records::Values> rows = {{1}};
    QString got;
    QVERIFY(!records::readJson(text, &rows, &got));
    QCOMPARE(got, error);
    QVERIFY(rows.isEmpty());
}

void TestRecordsExchange::handWrittenFileAccepted()
{
    // Indented, with a byte-order mark, the fields in another order.
    const QByteArray text = "\xEF\xBB\xBF[\n"
                            "  {\n"
                            "    \"动爻\": 6, \"本卦下\": 1, \"本卦上\": 8,\n"
                            "    \"占测时间\": \"2020/1/1 0:0\", \"占测\": \"验\", \"问事\": \"问\", \"名称\": \"坤\"\n"
                            "  },\n"
                            "  {\"名称\": 7, \"问事\": 2.5, \"占测\": null, \"占测时间\": {\"base64\": \"AP8=\"},"
                            " \"本卦上\": 1, \"本卦下\": 1, \"动爻\": 1}\n"
                            "]";
    QVector<records::Values> rows;
    QString error;
    QVERIFY2(records::readJson(text, &rows, &error), qPrintable(error));
    QCOMPARE(rows.size(), 2);
    // The values come in the order of the table's columns, whatever their order in the file, and
    // whole numbers arrive as qlonglong.
    QCOMPARE(rows.at(0), (records::Values{"坤", "问", "验", "2020/1/1 0:0", qlonglong(8), qlonglong(1), qlonglong(6)}));
    // A number in a free column stays a number when read; no conversion to text takes place.
    QCOMPARE(rows.at(1).at(0), QVariant(qlonglong(7)));
    QCOMPARE(rows.at(1).at(1), QVariant(2.5));
    QVERIFY(rows.at(1).at(2).isNull());
    // AP8= decodes to 00 FF; the length is given because the first byte is zero.
    QCOMPARE(rows.at(1).at(3), QVariant(QByteArray("\x00\xff", 2)));
}

void TestRecordsExchange::importStopsAtTheFirstWrongRecord()
{
    seed(kTricky);
    const QByteArray before = fileBytes(kDatabase);
    // A wrong second record, then about 8 MB of good ones that are never read.
    QByteArray text = "[" + kValidRecord + ",\n" + replaced(kValidRecord, "\"本卦下\":8", "\"本卦下\":9");
    const QByteArray good = ",\n" + kValidRecord;
    // The array is closed properly, so the only thing wrong with the text is the 9 in its second
    // record.
    text += good.repeated(100000) + "]";
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadWrite, &error));
    // Both out-parameters start with values that differ from the expected ones, so the checks for
    // 0 and Side::File show that the failed import set them.
    int count = -1;
    records::Side side = records::Side::Book;
    QVERIFY(!records::importJson(&in, store, &count, &error, &side));
    QCOMPARE(error, QStringLiteral("record 2, field 本卦下: must be a whole number from 1 to 8, found 9"));
    QCOMPARE(side, records::Side::File);
    QCOMPARE(count, 0);
    // The position in the buffer tells how much was read. At most 65536 bytes means the text is
    // taken in pieces and checked as it goes, not loaded whole first.
    QVERIFY2(in.pos() <= 64 * 1024, qPrintable(QString::number(in.pos()))); // one piece
    QCOMPARE(fileBytes(kDatabase), before);

    // The record set aside before it went with the refusal: the next import appends only its own.
    QByteArray one = "[" + kValidRecord + "]";
    // Uses the same open Store on purpose: anything the refused import had left pending there
    // would be written together with this record, and the book would have more than one extra row.
    QBuffer next(&one);
    next.open(QIODevice::ReadOnly);
    QVERIFY2(records::importJson(&next, store, &count, &error), qPrintable(error));
    QCOMPARE(count, 1);
    QCOMPARE(query(kAllColumns).size(), kTricky.size() + 1);
}

// Imports by file name into an empty folder, first a text whose second record is wrong, then a
// good one. The first record of the wrong text is valid, so a file created as soon as something
// can be stored would be noticed.
void TestRecordsExchange::refusedImportCreatesNoFile()
{
    QVERIFY(QDir().mkdir(QStringLiteral("new")));
    QByteArray text = "[" + kValidRecord + "," + replaced(kValidRecord, "\"动爻\":1", "\"动爻\":0") + "]";
    QBuffer in(&text);
    in.open(QIODevice::ReadOnly);
    int count = -1;
    QString error;
    QVERIFY(!records::importJson(&in, QStringLiteral("new/info.db"), &count, &error));
    QCOMPARE(error, QStringLiteral("record 2, field 动爻: must be a whole number from 1 to 6, found 0"));
    // Hidden entries are listed too, so a leftover temporary or journal file would also fail the
    // check.
    QCOMPARE(QDir(QStringLiteral("new")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // A good one appears complete, with the permissions SQLite gives a file it creates.
    QByteArray good = "[" + kValidRecord + "]";
    QBuffer goodIn(&good);
    goodIn.open(QIODevice::ReadOnly);
    QVERIFY2(records::importJson(&goodIn, QStringLiteral("new/info.db"), &count, &error), qPrintable(error));
    QCOMPARE(QDir(QStringLiteral("new")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"info.db"});
#ifndef Q_OS_WIN // Windows has no permission bits to compare
    // umask() can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    struct stat st;
    QCOMPARE(stat("new/info.db", &st), 0);
    // With a mask of 022 the file must have 0644, with 077 it must have 0600.
    QCOMPARE(st.st_mode & 0777, 0644 & ~mask);
#endif
    // SQLite keeps the text of the statement but writes its opening words in upper case. "CREATE
    // TABLE" is 12 characters long, so it takes the place of the first 12 of createInfo. The
    // single row also shows that the file holds nothing besides this table.
    QCOMPARE(query(QStringLiteral("select sql from sqlite_master"), QStringLiteral("new/info.db")),
             (QList<QStringList>{{"CREATE TABLE" + schema::createInfo.mid(12)}}));
}

void TestRecordsExchange::writeFailureReported()
{
    seed(kTricky);
    Store store;
    QString error;
    QVERIFY(store.open(Store::Access::ReadOnly, &error));
    // On Linux every write to /dev/full fails for lack of space. Unbuffered matters: with Qt's
    // buffer a short export could seem to succeed and fail only at a later flush.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        QSKIP("no /dev/full here");
    QVERIFY(!records::exportCsv(store, &full, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot write the export: ")), qPrintable(error));
    // Cleared so that the second check cannot pass on the message of the first export.
    error.clear();
    QVERIFY(!records::exportJson(store, &full, &error));
    QVERIFY2(error.startsWith(QStringLiteral("cannot write the export: ")), qPrintable(error));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRecordsExchange)
#include "tst_recordsexchange.moc"
