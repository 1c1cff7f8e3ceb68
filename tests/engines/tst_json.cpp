// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON adapter: what it reads (exact integers, -0, key order, the strict refusals with their place
// in characters), what it writes (the program's forms, byte for byte) and the streaming array reader.
#include "json/json.h"
#include "json/writer.h"

#include <QBuffer>
#include <QtTest>

#include <cmath>
#include <limits>

using json::Value;

// Needed for the Value column in written_data(), whose cells pass through QVariant.
Q_DECLARE_METATYPE(json::Value)

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

QByteArray u8(const char *text)
{
    // The length is taken up to the first NUL, so a text with a NUL inside cannot be built this
    // way; utf16() takes a count for that reason.
    return QByteArray(text);
}

// UTF-16 code units taken as they are, lone surrogates and NULs included.
QString utf16(const char16_t *units, int count)
{
    return QString(reinterpret_cast<const QChar *>(units), count);
}

// The value's kind and content, so that an integer 3 and a double 3.0 (or 0 and -0.0) never compare equal.
QString typed(const Value &v)
{
    // Numbers get their kind in front because the text alone would hide how they are stored. Other
    // values are shown as plain JSON, so numbers inside an array or object can be told apart only
    // by their form, such as 0 and -0.0.
    if (v.is_number_float())
        return QStringLiteral("double ") + QString::fromUtf8(json::write(v));
    if (v.is_number_integer())
        return QStringLiteral("integer ") + QString::fromUtf8(json::write(v));
    return QString::fromUtf8(json::write(v));
}

// Gives `good` bytes of a text, then fails as a disk with a bad sector would.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself, since QIODevice refuses to read before that. `good` is the number
    // of bytes it hands out before it fails.
    explicit FailingDevice(qint64 good) : left(good) { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // Once the good bytes are used up, -1 reports a failure rather than the end of the data,
        // and the error string is what the reader is expected to pass on.
        if (left <= 0) {
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 n = qMin(max, left);
        std::fill(data, data + n, ' ');
        // Each piece begins with '[' and goes on with spaces, so arrays are opened and none is
        // closed. No element can be completed before the failure.
        data[0] = '[';
        left -= n;
        return n;
    }
    // The base class requires this function, and -1 turns any attempt to write into an error.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 left;
};

// Reads text with parseArray from memory or through a device; the elements seen (compact JSON, one
// per entry) and the error.
QStringList readArray(const QByteArray &text, bool device, QString *error)
{
    QStringList seen;
    // Returning true asks for the next element. The third argument, where a reason for refusing
    // would go, is not needed here.
    const auto element = [&seen](int index, Value &v, QString *) {
        seen << QStringLiteral("%1 %2").arg(index).arg(QString::fromUtf8(json::write(v)));
        return true;
    };
    // Both ways use the same callback, so a difference between their results must come from how
    // the text was read.
    if (!device) {
        json::parseArray(text, element, error);
        return seen;
    }
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    json::parseArray(&buffer, element, error);
    return seen;
}

} // namespace

class TestJson : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void messagesQuoteInputSafely();
    void nestingLimit();
    void written_data();
    void written();
    void indented();
    void streamedAsWritten_data();
    void streamedAsWritten();
    void membersLimited();
    void doublesRoundTrip_data();
    void doublesRoundTrip();
    void qstringBothWays();
    void arrayElementsOneByOne();
    void arrayReadingStops_data();
    void arrayReadingStops();
    void arrayFromDeviceAsFromMemory_data();
    void arrayFromDeviceAsFromMemory();
    void deviceThatFailsToRead();
    void shownShortAndSafe_data();
    void shownShortAndSafe();
};

void TestJson::accepted_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("value"); // typed(): the kind as well as the text

    QTest::newRow("int64 max") << u8("9223372036854775807") << "integer 9223372036854775807";
    QTest::newRow("int64 min") << u8("-9223372036854775808") << "integer -9223372036854775808";
    // 2^63 is one more than a qint64 can hold, so the number becomes a double. It is written with
    // the shortest digits that read back to the same double, hence ...776000.0.
    QTest::newRow("one above int64 max is a double") << u8("9223372036854775808") << "double 9223372036854776000.0";
    QTest::newRow("above uint64 max is a double") << u8("18446744073709551616") << "double 18446744073709552000.0";
    QTest::newRow("one below int64 min is a double") << u8("-9223372036854775809") << "double -9223372036854776000.0";
    QTest::newRow("17-digit integer stays exact") << u8("12345678901234567") << "integer 12345678901234567";
    QTest::newRow("zero is an integer") << u8("0") << "integer 0";
    // An integer has no negative zero, so reading this as one would lose the sign.
    QTest::newRow("minus zero is a double") << u8("-0") << "double -0.0";
    QTest::newRow("fraction") << u8("0.1") << "double 0.1";
    QTest::newRow("exponent makes a double") << u8("1E+2") << "double 100.0";
    // A number too small for a double becomes 0.0, while one too large is refused, as the row for
    // 1e400 in refused_data() shows.
    QTest::newRow("underflow reads as zero") << u8("1e-400") << "double 0.0";
    QTest::newRow("every escape") << u8(R"("\"\\\/\b\f\n\r\t\u0041\u00e9\u4E00")")
                                  << QString::fromUtf8(R"("\"\\/\b\f\n\r\tAé一")");
    // The two halves make one character: 0x10000 + (0x3C << 10) + 0x338 = 0x1F338.
    QTest::newRow("surrogate pair escape") << u8(R"("\ud83c\udf38")") << "\"🌸\"";
    QTest::newRow("byte-order mark skipped") << u8("\xEF\xBB\xBF[1]") << "[1]";
    QTest::newRow("whitespace around everything") << u8(" \t\r\n{ \"a\" : [ 1 , 2 ] }\n") << R"({"a":[1,2]})";
    QTest::newRow("keys keep their order") << u8(R"({"本卦上":1,"名称":"x","动爻":6})")
                                           << QString::fromUtf8(R"({"本卦上":1,"名称":"x","动爻":6})");
    QTest::newRow("nested integers stay integers") << u8(R"([[-0,0],{"n":-1}])") << R"([[-0.0,0],{"n":-1}])";
}

void TestJson::accepted()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, value);
    // The text set beforehand shows that a successful parse clears the error instead of leaving it
    // alone.
    QString error = QStringLiteral("not cleared");
    const Value v = json::parse(text, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(typed(v), value);
}

void TestJson::refused_data()
{
    QTest::addColumn<QByteArray>("text");
    // The place is the character at which the reader gives up, which is often the end of a token
    // and not its start.
    QTest::addColumn<QString>("place");   // "line L, column C", columns in characters
    QTest::addColumn<QString>("reason");  // a part of the message that says what is wrong

    QTest::newRow("empty input") << u8("") << "line 1, column 1" << "unexpected end of input";
    QTest::newRow("trailing comma in an array") << u8("[1,2,]") << "line 1, column 6" << "unexpected ']'";
    QTest::newRow("trailing comma in an object") << u8("{\"a\":1,\n}") << "line 2, column 1" << "unexpected '}'";
    QTest::newRow("comment") << u8("/* x */ 1") << "line 1, column 1" << "invalid literal";
    QTest::newRow("two values") << u8("1 2") << "line 1, column 3" << "expected end of input";
    QTest::newRow("single quotes") << u8("['a']") << "line 1, column 2" << "invalid literal";
    // A leading 0 is a complete number, so the 1 after it, in column 3, is what is unexpected.
    QTest::newRow("leading zero") << u8("[01]") << "line 1, column 3" << "unexpected number literal";
    // The overflow is known only when the number has been read to its end, so column 6 is its last
    // digit.
    QTest::newRow("number beyond a double") << u8("[1e400]") << "line 1, column 6" << "number overflow";
    // A high surrogate may still be followed by its other half, so the error falls on the closing
    // quote in column 10. The low surrogate in the next row is wrong by itself and is refused at
    // its last digit, in column 7.
    QTest::newRow("lone high surrogate") << u8(R"("ab\ud83c")") << "line 1, column 10" << "surrogate";
    QTest::newRow("lone low surrogate") << u8(R"("\udf38")") << "line 1, column 7" << "surrogate";
    QTest::newRow("raw newline in a string") << u8("\"a\nb\"") << "line 1, column 3" << "control character U+000A";
    QTest::newRow("stray continuation byte") << u8("\"a\x80\"") << "line 1, column 3" << "ill-formed UTF-8";
    // ED A0 80 would encode U+D800, which UTF-8 does not allow. The lead byte in column 2 could
    // still begin a valid character, so the place given is the one after it. F4 90 in the next row
    // goes past U+10FFFF and is caught in the same way.
    QTest::newRow("UTF-8 encoded surrogate") << u8("\"\xED\xA0\x80\"") << "line 1, column 3" << "ill-formed UTF-8";
    QTest::newRow("above U+10FFFF") << u8("\"\xF4\x90\x80\x80\"") << "line 1, column 3" << "ill-formed UTF-8";
    // Columns count characters, not bytes: 梅 and 花 are three bytes each.
    QTest::newRow("column counts characters") << u8("[\"梅花\", x]") << "line 1, column 8" << "invalid literal";
    // The repeated key is noticed at its closing quote: two spaces, the opening quote and two
    // characters come before it, so it stands in column 6.
    QTest::newRow("duplicate key") << u8("{\"名称\": 1,\n  \"名称\": 2}") << "line 2, column 6" << "duplicate key \"名称\"";
    QTest::newRow("duplicate key through an escape") << u8(R"({"a": 1, "\u0061": 2})") << "line 1, column 17"
                                                     << "duplicate key \"a\"";
}

void TestJson::refused()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QString error;
    const Value v = json::parse(text, &error);
    // A refusal gives back null and not the part read so far. Null is a valid value as well, so a
    // caller has to look at the error.
    QVERIFY(v.is_null());
    QVERIFY2(error.startsWith(place + QStringLiteral(": ")), qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestJson::messagesQuoteInputSafely()
{
    // What a refusal quotes of the input reaches a terminal: no raw control character, and never the
    // whole of a huge token.
    const QByteArray escape = u8("[\"a\x1b[2Jb\"]");
    // The raw escape character is not allowed in a string, so the message has to name it, and it
    // does so as U+001B instead of copying it.
    QString error;
    json::parse(escape, &error);
    QVERIFY2(!error.contains(QChar(0x1B)), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("U+001B")), qPrintable(error));

    const QByteArray huge = "[" + QByteArray(1000000, '7') + "x]";
    json::parse(huge, &error);
    // A million digits come before the stray x, yet the message must stay short. The failure text
    // is cut as well, so that a broken limit does not flood the log.
    QVERIFY2(error.size() < 300, qPrintable(error.left(400)));
}

void TestJson::nestingLimit()
{
    // Exactly maxDepth levels must pass. The outermost array then holds one element, the next
    // array.
    const QByteArray deepest = QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']');
    QString error;
    Value v = json::parse(deepest, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(v.size(), size_t(1));

    // Far deeper than a writer could write back without a limit on the reader.
    const QByteArray tooDeep = QByteArray(200000, '[') + QByteArray(200000, ']');
    v = json::parse(tooDeep, &error);
    // The 513th bracket is refused as it is read, so the remaining brackets cost neither memory
    // nor stack.
    QCOMPARE(error, QStringLiteral("line 1, column 513: nesting deeper than 512 levels"));
    QVERIFY(v.is_null());
}

void TestJson::written_data()
{
    QTest::addColumn<Value>("value");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("null") << Value() << u8("null");
    QTest::newRow("int64 max") << Value(kMax) << u8("9223372036854775807");
    QTest::newRow("int64 min") << Value(kMin) << u8("-9223372036854775808");
    QTest::newRow("escapes") << Value(utf16(u"\"\\\b\f\n\r\t\x01\x1f\0/", 11))
                             << u8(R"("\"\\\b\f\n\r\t\u0001\u001f\u0000/")");
    QTest::newRow("non-ASCII as is") << Value(QStringLiteral("梅花易数 🌸 é")) << u8("\"梅花易数 🌸 é\"");
    // The literal is split because "b" is a hexadecimal digit and would otherwise be taken into
    // the \xD800 escape.
    QTest::newRow("lone surrogate becomes U+FFFD") << Value(utf16(u"a\xD800" "b", 3)) << u8("\"a\uFFFDb\"");
    QTest::newRow("shortest double") << Value(0.1) << u8("0.1");
    QTest::newRow("whole double keeps a point") << Value(3.0) << u8("3.0");
    // Stored reals keep the form they have always been exported in: fixed up to 1e21, then an exponent.
    QTest::newRow("large whole double") << Value(1742267765724841000.0) << u8("1742267765724841000.0");
    QTest::newRow("larger double") << Value(1e22) << u8("1e+22");
    // The last of the 17 digits is not needed: the 16-digit form reads back to the same double,
    // and the shorter one is written.
    QTest::newRow("shortest of 17 digits") << Value(-3.5561693938148423e-26) << u8("-3.556169393814842e-26");
    QTest::newRow("smallest denormal") << Value(5e-324) << u8("5e-324");
    QTest::newRow("minus zero") << Value(-0.0) << u8("-0.0");
    // The value is lost in this form: NaN and the infinities come back as null, not as a number.
    QTest::newRow("NaN has no JSON form") << Value(std::nan("")) << u8("null");
    QTest::newRow("infinity has no JSON form") << Value(HUGE_VAL) << u8("null");
    QTest::newRow("compact object") << Value{{"a", {1, true}}, {"b", ""}, {"c", Value::object()}}
                                    << u8(R"({"a":[1,true],"b":"","c":{}})");
}

void TestJson::written()
{
    QFETCH(Value, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(json::write(value), bytes);
}

void TestJson::indented()
{
    // Empty arrays and objects stay on one line as [] and {}, and the text ends without a newline.
    const Value v = {{"名称", "天地否1"}, {"list", {1, {{"x", nullptr}}}}, {"empty", Value::array()},
                     {"none", Value::object()}, {"real", 2.0}};
    const QByteArray expected = u8("{\n"
                                   "  \"名称\": \"天地否1\",\n"
                                   "  \"list\": [\n"
                                   "    1,\n"
                                   "    {\n"
                                   "      \"x\": null\n"
                                   "    }\n"
                                   "  ],\n"
                                   "  \"empty\": [],\n"
                                   "  \"none\": {},\n"
                                   "  \"real\": 2.0\n"
                                   "}");
    QCOMPARE(json::write(v, json::Indent::Spaces2), expected);
    QString error;
    // Reading the indented text back must give the same tree, so the white space carries no
    // meaning.
    QCOMPARE(json::parse(expected, &error), v);
    QVERIFY(error.isEmpty());
}

void TestJson::streamedAsWritten_data()
{
    QTest::addColumn<int>("indent");
    // The enum travels through the table as an int and is turned back into json::Indent in the
    // test.
    QTest::newRow("compact") << int(json::Indent::Compact);
    QTest::newRow("two spaces") << int(json::Indent::Spaces2);
}

void TestJson::streamedAsWritten()
{
    // The same document streamed member by member, with a part written beforehand and spliced in (as
    // it is, and laid out beforehand), gives the bytes json::write gives for the tree.
    QFETCH(int, indent);
    const auto layout = json::Indent(indent);
    // The string holds quotes, brackets, a comma and a colon. Code that lays out finished JSON
    // must skip over strings, or it would break the line at these characters.
    const Value spliced = {{"内", {1, Value::array(), Value::object(), "a\"}{,:[]"}}, {"e", Value::object()}};
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold, so a detour through double
    // would change its last digit.
    const Value tree = {{"名称", "天地否1\n\t\x01"}, {"n", -9007199254740993LL}, {"half", 0.5},
                        {"none", nullptr},     {"yes", true},               {"part", spliced},
                        {"list", {"x", Value::array(), spliced}}};
    std::string part;
    // Without a layout argument the writer is compact, so `part` is compact JSON in both rows of
    // the table.
    json::Writer(part).value(spliced);
    std::string out;
    json::Writer w(out, layout);
    w.beginObject();
    w.key("名称");
    w.string(QStringLiteral("天地否1\n\t\x01"));
    w.key("n");
    w.integer(-9007199254740993LL);
    w.key("half");
    w.real(0.5);
    w.key(QStringLiteral("none"));
    w.null();
    w.key("yes");
    w.boolean(true);
    w.key("part");
    // raw() receives the compact text even when the document is indented. The comparison at the
    // end therefore requires it to lay the part out for the place where it goes.
    w.raw(part);
    w.key("list");
    w.beginArray();
    w.string("x");
    w.beginArray();
    w.endArray();
    // The same part laid out beforehand for the depth where it goes.
    w.spliceLaidOut(layout == json::Indent::Compact ? part : json::Writer::laidOut(part, w.depth()));
    w.endArray();
    w.endObject();
    // A byte comparison also covers the commas, colons and line breaks that the writer puts
    // between the parts.
    QCOMPARE(QByteArray::fromStdString(out), json::write(tree, layout));
}

void TestJson::membersLimited()
{
    // An object with more members than allowed is refused as its next key is read, however many
    // follow; the limit holds at every depth, and an object at the limit passes.
    QByteArray many = "[{";
    // The first key has no comma before it. The object is far over the limit of 7, and the same
    // text serves below as the large object that is accepted.
    for (int i = 0; i < 40000; ++i)
        many += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":1";
    many += "}]";
    QString error;
    QVERIFY(!json::parseArray(many, [](int, Value &, QString *) { return true; }, &error, 7));
    // "[{" and seven members take 50 characters. The comma is the 51st and the key "k7" ends in
    // column 55, where the eighth member is refused before its value is read.
    QCOMPARE(error, QStringLiteral("line 1, column 55: an object with more than 7 members"));
    // The outer object has a single member; it is the inner one that goes over the limit, at the
    // closing quote of its third key.
    QVERIFY(!json::parseArray(u8(R"([{"a":{"1":1,"2":2,"3":3}}])"), [](int, Value &, QString *) { return true; },
                              &error, 2));
    QCOMPARE(error, QStringLiteral("line 1, column 22: an object with more than 2 members"));
    int seen = 0;
    // The limit applies to each object by itself: the second element has three members in all, but
    // no more than two in either object. ++seen is not zero, so it counts as true and the reading
    // goes on.
    QVERIFY2(json::parseArray(u8(R"([{"a":1,"b":2},{"a":{"c":3,"d":4}}])"),
                              [&seen](int, Value &, QString *) { return ++seen; }, &error, 2),
             qPrintable(error));
    QCOMPARE(seen, 2);
    // Without a limit, a large object is read, its keys kept apart in a set (no quadratic search).
    QVERIFY(json::parseArray(many, [&seen](int, Value &v, QString *) { return v.size() == 40000; }, &error));
}

void TestJson::doublesRoundTrip_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("one third") << 1.0 / 3;
    // Above 2^53 a double can hold only even integers, so this is the next one after 2^53.
    QTest::newRow("2^53 + 2") << 9007199254740994.0;
    QTest::newRow("largest double") << std::numeric_limits<double>::max();
    QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
    QTest::newRow("denormal") << 4.9406564584124654e-324;
    QTest::newRow("negative tiny") << -1.5e-300;
    // This neighbour of 0.3 needs all its 17 digits; a writer that stopped at 16 would give back
    // another number.
    QTest::newRow("17 significant digits") << 0.30000000000000004;
    QTest::newRow("minus zero") << -0.0;
}

void TestJson::doublesRoundTrip()
{
    QFETCH(double, value);
    for (const json::Indent indent : {json::Indent::Compact, json::Indent::Spaces2}) {
        QString error;
        // The value travels inside an array in both layouts, so the number has to be ended
        // properly by a bracket or a line break.
        const Value back = json::parse(json::write(Value::array({value}), indent), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // A whole double such as the largest one must not come back as an integer, which the point
        // or the exponent in its text prevents.
        QVERIFY(back.at(0).is_number_float());
        const double d = back.at(0).get<double>();
        QCOMPARE(std::memcmp(&d, &value, sizeof d), 0); // bit for bit, the sign of zero included
    }
}

void TestJson::qstringBothWays()
{
    const QString text = QStringLiteral("问事 🌸 \"'");
    const Value v = text;
    QVERIFY(v.is_string());
    QCOMPARE(v.get<QString>(), text);
    QCOMPARE(json::toQString(Value(3)), QString());
    // QString's == treats a null string and an empty one as equal, so isNull() is needed to tell a
    // value that is no string from an empty text.
    QVERIFY(json::toQString(Value(3)).isNull());
    QVERIFY(!json::toQString(Value("")).isNull()); // an empty text is not a missing one
}

void TestJson::arrayElementsOneByOne()
{
    QStringList seen;
    QString error = QStringLiteral("not cleared");
    const bool ok = json::parseArray(u8(R"([1, {"a": [1, -0]}, "x", [[]], null])"),
                                     [&seen](int index, Value &element, QString *) {
                                         // Elements are numbered from 1, and each arrives as a
                                         // finished value, nested arrays and objects included.
                                         seen << QStringLiteral("%1 %2").arg(index).arg(typed(element));
                                         return true;
                                     },
                                     &error);
    QVERIFY(ok);
    QVERIFY(error.isEmpty());
    QCOMPARE(seen, (QStringList{"1 integer 1", R"(2 {"a":[1,-0.0]})", R"(3 "x")", "4 [[]]", "5 null"}));
}

void TestJson::arrayReadingStops_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("delivered"); // elements handed over before the reading stopped
    QTest::addColumn<QString>("error");

    // The refused element is not counted. The reason given by the callback becomes the error as it
    // stands, with no line or column in front.
    QTest::newRow("the element refuses the third") << u8("[1,2,3,4]") << 2 << "refused 3";
    QTest::newRow("an object, not an array") << u8(R"({"a":1})") << 0
                                             << "line 1, column 1: expected an array, found an object";
    // An object is recognised at its first character, in column 1, but a string only when it has
    // been read to its closing quote, in column 3.
    QTest::newRow("a single value") << u8("\"x\"") << 0 << "line 1, column 3: expected an array, found a single value";
    // The two elements before the break have already been handed over, so a caller must be ready
    // to discard what it received when the reading fails.
    QTest::newRow("broken after the second") << u8("[1,\n2,\n{]") << 2
                                             << "line 3, column 2: syntax error while parsing object key - "
                                                "unexpected ']'; expected string literal";
    // An element is handed over only when it is complete, so a mistake inside the first one means
    // that none is delivered.
    QTest::newRow("duplicate key in the first") << u8(R"([{"a":1,"a":2},1])") << 0
                                                << "line 1, column 11: duplicate key \"a\"";
}

void TestJson::arrayReadingStops()
{
    QFETCH(QByteArray, text);
    QFETCH(int, delivered);
    QFETCH(QString, error);
    int count = 0;
    QString got;
    const bool ok = json::parseArray(text, [&count](int index, Value &, QString *why) {
        // The reason has to be set before returning false, because this text is what parseArray
        // reports.
        if (index == 3) {
            *why = QStringLiteral("refused 3");
            return false;
        }
        ++count;
        return true;
    }, &got);
    QVERIFY(!ok);
    QCOMPARE(count, delivered);
    QCOMPARE(got, error);
}

void TestJson::arrayFromDeviceAsFromMemory_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error"); // empty when the text is well formed

    // Records with characters of three bytes each: the device hands the text over in pieces of 65,536
    // bytes, and places are counted in characters across them.
    const QByteArray record = "  {\"梅花\":12345678},\n";
    const int digit = record.indexOf('3'); // the third digit of a record
    // The spaces in front shift the records by `pad` bytes, and text is added until it is longer
    // than one piece. The final 0 closes the list, since each record ends in a comma.
    const auto records = [&record](int pad) {
        QByteArray text = "[\n" + QByteArray(pad, ' ');
        while (text.size() < 70000)
            text += record;
        return text + "  0\n]";
    };
    QTest::newRow("well formed, several pieces") << records(0) << QString();
    for (const int offset : {65535, 65536, 65537}) {
        // A '#' in place of the third digit of the record that holds this byte offset.
        const int pad = ((offset - 2 - digit) % record.size() + record.size()) % record.size();
        QByteArray broken = records(pad);
        // Confirms that the padding worked out; otherwise the '#' would land elsewhere and the row
        // would test another place.
        QCOMPARE(broken.at(offset), '3');
        broken[offset] = '#';
        const int lineStart = broken.lastIndexOf('\n', offset - 1) + 1;
        const int line = broken.left(offset).count('\n') + 1;
        // Continuation bytes (10xxxxxx) are skipped, so each character counts once. In a full
        // record 14 bytes come before the digit, four of them continuation bytes, which makes it
        // column 11.
        int column = 1;
        for (int i = lineStart; i < offset; ++i)
            column += (uchar(broken.at(i)) & 0xC0) != 0x80;
        QTest::newRow(qPrintable(QStringLiteral("refused at byte %1").arg(offset)))
            << broken << QStringLiteral("line %1, column %2").arg(line).arg(column);
    }
}

void TestJson::arrayFromDeviceAsFromMemory()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QString fromMemory;
    QString fromDevice = QStringLiteral("not cleared");
    const QStringList memorySeen = readArray(text, false, &fromMemory);
    QCOMPARE(readArray(text, true, &fromDevice), memorySeen);
    // The messages must agree in full, place included, so the seam between two pieces must not
    // show in the result.
    QCOMPARE(fromDevice, fromMemory);
    if (error.isEmpty()) {
        QVERIFY2(fromDevice.isEmpty(), qPrintable(fromDevice));
        // The final 0 is the last element, and as the numbering starts at 1 its number equals the
        // count of elements seen.
        QCOMPARE(memorySeen.last(), QStringLiteral("%1 0").arg(memorySeen.size()));
    } else {
        QVERIFY2(fromDevice.startsWith(error + QStringLiteral(": ")), qPrintable(fromDevice));
    }
}

void TestJson::deviceThatFailsToRead()
{
    // 100,000 bytes are more than one piece of 65,536, so the failure comes after some data has
    // been read without trouble.
    FailingDevice device(100000);
    int count = 0;
    QString error;
    // The comma operator counts the element and returns true, so the callback itself cannot be
    // what stops the reading.
    QVERIFY(!json::parseArray(&device, [&count](int, Value &, QString *) { return ++count, true; }, &error));
    // The device's own message has to win over a syntax error about a text that ends too early.
    QCOMPARE(error, QStringLiteral("cannot read: Input/output error"));
    QCOMPARE(count, 0);
}

void TestJson::shownShortAndSafe_data()
{
    QTest::addColumn<QByteArray>("text"); // the value as JSON
    QTest::addColumn<QString>("shown");

    QTest::newRow("short text") << u8(R"("梅花")") << "\"梅花\"";
    QTest::newRow("number") << u8("2.5") << "2.5";
    QTest::newRow("escape sequence and newline") << u8(R"("a\nb\u001b[2J")") << R"("a\nb\u001b[2J")";
    // JSON allows these characters to stand unescaped in a string, but a terminal may act on them,
    // so shown() writes them as escapes.
    QTest::newRow("DEL and C1 controls") << u8("\"a\x7f\xc2\x9b\"") << R"("a\u007f\u009b")";
    QTest::newRow("key of an object") << u8(R"({"k\u0007":[1,2]})") << R"({"k\u0007":[1,2]})";
    // The cut comes after 40 characters, and the opening quote is one of them, so 39 letters
    // remain before the ellipsis.
    QTest::newRow("long text cut") << "\"" + QByteArray(10000000, 'x') + "\"" << "\"" + QString(39, 'x') + "…";
    QTest::newRow("cut after a control") << "\"" + QByteArray(36, 'x') + "\\u001b\"" << "\"" + QString(36, 'x') + "\\u0…";
    // A quote and 38 letters make 39. The emoji takes two UTF-16 units and would end at 41, so it
    // is left out whole and the result is one unit shorter than usual.
    QTest::newRow("emoji not split") << "\"" + QByteArray(38, 'x') + "🌸\"" << "\"" + QString(38, 'x') + "…";
    QTest::newRow("long array cut") << "[" + QByteArray("1,").repeated(100000) + "1]" << "[1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1…";
}

void TestJson::shownShortAndSafe()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, shown);
    QString error;
    const Value v = json::parse(text, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(json::shown(v), shown);
}

QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"
