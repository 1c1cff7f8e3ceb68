// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter over nlohmann's JSON: QString conversion, the program's written forms, and a strict
// reader built on nlohmann's SAX interface.
#include "json/json.h"
#include "json/writer.h"

#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <unordered_set>
#include <limits>
#include <vector>

namespace json {

namespace {

// The bytes the reader takes, from memory or read from a device in pieces, with the place of each of
// the last few bytes taken, so that a refusal can name its place as "line L, column C" (lines counted
// by '\n', the column in characters, that is UTF-8 lead bytes, from the start of the line) without
// keeping the text.
class Source
{
public:
    explicit Source(const QByteArray &text)
        : buffer(text)
        , length(text.size())
    {
    }
    explicit Source(QIODevice *in)
        : device(in)
    {
        buffer.resize(kPiece);
    }

    // Whether every byte has been taken; reads the next piece from the device when the last is used up.
    bool atEnd()
    {
        if (at < length)
            return false;
        if (!device || finished)
            return true;
        const qint64 n = device->read(buffer.data(), kPiece);
        if (n <= 0) {
            finished = true;
            if (n < 0)
                failure = QStringLiteral("cannot read: %1").arg(device->errorString());
            return true;
        }
        at = 0;
        length = int(n);
        return false;
    }
    const char &current() const { return buffer.constData()[at]; }
    void take()
    {
        const uchar c = uchar(buffer.constData()[at++]);
        recent[taken % kRecent] = {line, column};
        ++taken;
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++column;
        }
    }
    qint64 count() const { return taken; }

    // The place of the byte at `offset` (0-based), which must be one of the last few taken; an offset
    // at or past the end names the place after the last byte taken.
    QString place(qint64 offset) const
    {
        int l = line;
        int c = column;
        if (offset <= 0) {
            l = c = 1;
        } else if (offset < taken && taken - offset <= kRecent) {
            l = recent[offset % kRecent].line;
            c = recent[offset % kRecent].column;
        }
        return QStringLiteral("line %1, column %2").arg(l).arg(c);
    }

    QString failure; // the device's error, when reading failed

private:
    static constexpr int kPiece = 64 * 1024; // bytes read from the device at a time
    static constexpr int kRecent = 4;        // the reader names places at most two bytes back
    struct Place
    {
        int line;
        int column;
    };

    QIODevice *device = nullptr;
    QByteArray buffer;
    int at = 0;     // the next byte to take in buffer
    int length = 0; // bytes of buffer in use
    bool finished = false;
    qint64 taken = 0;
    int line = 1;   // the place of the next byte
    int column = 1;
    Place recent[kRecent] = {};
};

// Hands the source's bytes to nlohmann's reader one at a time; the end iterator compares equal to
// one whose source has no byte left.
class SourceIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    SourceIterator(Source *from, bool end)
        : source(from)
        , isEnd(end)
    {
    }
    reference operator*() const { return source->current(); }
    SourceIterator &operator++()
    {
        source->take();
        return *this;
    }
    SourceIterator operator++(int)
    {
        SourceIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const SourceIterator &other) const { return done() == other.done(); }
    bool operator!=(const SourceIterator &other) const { return !(*this == other); }

private:
    bool done() const { return isEnd || source->atEnd(); }

    Source *source;
    bool isEnd;
};

// text cut after maxChars characters (never inside a surrogate pair), with "…" when something was cut.
QString cut(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    int keep = maxChars;
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + QStringLiteral("…");
}

// Builds values from the reader's events, with the checks nlohmann leaves to its user: duplicate keys
// and the nesting limit. In streaming mode the top level must be an array, and each of its elements
// goes to the callback as soon as it is complete instead of into the array.
class Builder
{
public:
    using number_integer_t = Value::number_integer_t;
    using number_unsigned_t = Value::number_unsigned_t;
    using number_float_t = Value::number_float_t;
    using string_t = Value::string_t;
    using binary_t = Value::binary_t;
    using ElementFunction = std::function<bool(int, Value &, QString *)>;

    Builder(const Source &from, const ElementFunction *onElement, int memberLimit = 0)
        : source(from)
        , element(onElement)
        , maxMembers(memberLimit)
    {
    }

    bool null() { return add(Value()); }
    bool boolean(bool b) { return add(Value(b)); }
    bool number_integer(number_integer_t n)
    {
        // nlohmann reads a number with a minus sign as a signed integer and one without as an unsigned
        // one, so a signed 0 was written "-0": a negative zero, kept as the double it stands for.
        if (n == 0)
            return add(Value(-0.0));
        return add(Value(n));
    }
    bool number_unsigned(number_unsigned_t n)
    {
        // Integers are signed 64-bit; a larger whole number is a double, as any number beyond them.
        if (n > number_unsigned_t(std::numeric_limits<number_integer_t>::max()))
            return add(Value(double(n)));
        return add(Value(number_integer_t(n)));
    }
    bool number_float(number_float_t d, const string_t &) { return add(Value(d)); }
    bool string(string_t &s) { return add(Value(std::move(s))); }
    bool binary(binary_t &) { return refuse(QStringLiteral("binary values are not JSON")); }

    bool start_object(std::size_t) { return open(Value::object()); }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Value::array()); }
    bool end_array() { return close(); }

    bool key(string_t &k)
    {
        // The keys of each open object are kept in a set of their own, so that n keys cost n lookups,
        // not n² comparisons.
        std::unordered_set<string_t> &seen = keys.back();
        if (seen.count(k))
            return refuse(QStringLiteral("duplicate key %1").arg(shown(Value(k))));
        if (maxMembers > 0 && int(seen.size()) >= maxMembers)
            return refuse(QStringLiteral("an object with more than %1 members").arg(maxMembers));
        seen.insert(k);
        pendingKey = std::move(k);
        return true;
    }

    bool parse_error(std::size_t position, const std::string &, const nlohmann::detail::exception &e)
    {
        // nlohmann's message reads "[json.exception.parse_error.101] parse error at line 1, column 5:
        // syntax error …"; its place counts bytes, so the place is worked out again in characters.
        static const QRegularExpression prefix(QStringLiteral("^\\[json\\.exception\\.[a-z_]+\\.\\d+\\] "
                                                              "(?:parse error(?: at line \\d+, column \\d+)?: )?"));
        QString what = QString::fromUtf8(e.what()).remove(prefix);
        failure = source.place(qint64(position) - 1) + QStringLiteral(": ") + cut(escapeControls(what), 200);
        return false;
    }

    Value root;
    QString failure;      // why the reading stopped; empty while it goes on
    bool elementFailed = false; // the callback, not the text, stopped the reading

private:
    bool refuse(const QString &why)
    {
        failure = source.place(source.count() - 1) + QStringLiteral(": ") + why;
        return false;
    }

    bool streaming() const { return element != nullptr; }

    // Places a finished value: the root, the next element of an array, or the member under the key
    // just read. In streaming mode a finished element of the top-level array goes to the callback.
    bool add(Value &&v)
    {
        if (stack.empty()) {
            if (streaming())
                return refuse(QStringLiteral("expected an array, found a single value"));
            root = std::move(v);
            return true;
        }
        if (streaming() && stack.size() == 1)
            return deliver(std::move(v));
        Value &parent = *stack.back();
        if (parent.is_array())
            parent.push_back(std::move(v));
        else
            parent[pendingKey] = std::move(v);
        return true;
    }

    bool open(Value &&container)
    {
        if (int(stack.size()) >= maxDepth)
            return refuse(QStringLiteral("nesting deeper than %1 levels").arg(maxDepth));
        keys.emplace_back();
        if (stack.empty()) {
            if (streaming() && !container.is_array())
                return refuse(QStringLiteral("expected an array, found an object"));
            root = std::move(container);
            stack.push_back(&root);
            return true;
        }
        if (streaming() && stack.size() == 1) {
            current = std::move(container);
            stack.push_back(&current);
            return true;
        }
        Value &parent = *stack.back();
        Value *child;
        if (parent.is_array()) {
            parent.push_back(std::move(container));
            child = &parent.back();
        } else {
            parent[pendingKey] = std::move(container);
            child = &parent[pendingKey];
        }
        stack.push_back(child);
        return true;
    }

    bool close()
    {
        stack.pop_back();
        keys.pop_back();
        if (streaming() && stack.size() == 1)
            return deliver(std::move(current));
        return true;
    }

    bool deliver(Value &&v)
    {
        Value item = std::move(v);
        current = Value();
        QString why;
        if (!(*element)(++delivered, item, &why)) {
            failure = why;
            elementFailed = true;
            return false;
        }
        return true;
    }

    const Source &source;
    const ElementFunction *element;
    std::vector<Value *> stack; // the containers being filled, innermost last
    std::vector<std::unordered_set<string_t>> keys; // per container of stack: the keys read (objects)
    const int maxMembers;
    string_t pendingKey;
    Value current; // streaming: the element of the top-level array being built
    int delivered = 0;
};

bool read(Source &source, Builder &builder)
{
    const SourceIterator first(&source, false);
    const SourceIterator last(&source, true);
    // Strict: anything after the value is an error; comments are not JSON.
    const bool ok = Value::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true, false);
    // A device that failed to read looks like a text that ends early; its own error says more.
    if (!source.failure.isEmpty())
        builder.failure = source.failure;
    else if (!ok && builder.failure.isEmpty())
        builder.failure = source.place(source.count() - 1) + QStringLiteral(": the text ends too early");
    return ok && source.failure.isEmpty();
}

bool readArray(Source &source, const std::function<bool(int, Value &, QString *)> &element, QString *error,
               int maxMembers)
{
    Builder builder(source, &element, maxMembers);
    if (!read(source, builder)) {
        if (error)
            *error = builder.failure;
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// A text as a JSON string, cut first when it is long: each character takes at most four bytes, so
// the bytes kept hold more characters than `room`, and the cut part is never written out.
QString shownText(const std::string &text, int room)
{
    const size_t keep = std::min(text.size(), size_t(room) * 4 + 4);
    return QString::fromUtf8(write(Value(text.substr(0, keep))));
}

// Appends the compact JSON of v to out until out holds `limit` characters or more.
void appendShown(QString &out, const Value &v, int limit)
{
    if (out.size() >= limit)
        return;
    if (v.is_string()) {
        out += shownText(v.get_ref<const std::string &>(), limit - out.size());
        return;
    }
    if (!v.is_structured()) {
        out += QString::fromUtf8(write(v));
        return;
    }
    const bool object = v.is_object();
    out += object ? QLatin1Char('{') : QLatin1Char('[');
    bool first = true;
    for (auto it = v.begin(); it != v.end() && out.size() < limit; ++it) {
        if (!first)
            out += QLatin1Char(',');
        first = false;
        if (object) {
            out += shownText(it.key(), limit - out.size());
            out += QLatin1Char(':');
        }
        appendShown(out, it.value(), limit);
    }
    out += object ? QLatin1Char('}') : QLatin1Char(']');
}

} // namespace

std::string utf8(const QString &text)
{
    std::string out;
    out.reserve(size_t(text.size()));
    const ushort *u = text.utf16();
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            c = QChar::surrogateToUcs4(ushort(c), u[i + 1]);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

QString toQString(const Value &value)
{
    if (!value.is_string())
        return QString();
    const std::string &s = value.get_ref<const std::string &>();
    return QString::fromUtf8(s.data(), int(s.size()));
}

QByteArray write(const Value &value, Indent indent)
{
    std::string out;
    Writer(out, indent).value(value);
    return QByteArray(out.data(), int(out.size()));
}

Value parse(const QByteArray &utf8Text, QString *error)
{
    Source source(utf8Text);
    Builder builder(source, nullptr);
    if (!read(source, builder)) {
        if (error)
            *error = builder.failure;
        return Value();
    }
    if (error)
        error->clear();
    return std::move(builder.root);
}

bool parseArray(const QByteArray &utf8Text, const std::function<bool(int, Value &, QString *)> &element,
                QString *error, int maxMembers)
{
    Source source(utf8Text);
    return readArray(source, element, error, maxMembers);
}

bool parseArray(QIODevice *in, const std::function<bool(int, Value &, QString *)> &element, QString *error,
                int maxMembers)
{
    Source source(in);
    return readArray(source, element, error, maxMembers);
}

QString shown(const Value &value, int maxChars)
{
    QString out;
    appendShown(out, value, maxChars + 1);
    return cut(escapeControls(out), maxChars);
}

QString escapeControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace json
