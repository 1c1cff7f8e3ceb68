// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The streaming JSON writer: strings escaped and encoded straight into the buffer, integers by
// std::to_chars, no serializer object per value.
#include "json/writer.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace json {

namespace {

// Characters of a text written in one step; the buffer grows by at most six bytes per character of
// a step, so that a huge text needs no scratch space of several times its size.
constexpr int kStep = 4096;

const char kHex[] = "0123456789abcdef";

// The escape of an ASCII character that JSON does not take as it is; 0 when it goes as it is.
inline char shortEscape(unsigned c)
{
    switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
    }
}

// Writes the escaped form of an ASCII character below 0x20, '"' or '\\' at p; returns the end.
inline char *escapeAscii(char *p, unsigned c)
{
    *p++ = '\\';
    if (const char e = shortEscape(c)) {
        *p++ = e;
        return p;
    }
    *p++ = 'u';
    *p++ = '0';
    *p++ = '0';
    *p++ = kHex[c >> 4];
    *p++ = kHex[c & 0xF];
    return p;
}

inline bool needsEscape(unsigned c)
{
    return c < 0x20 || c == '"' || c == '\\';
}

} // namespace

bool wellFormedUtf8(const char *bytes, std::size_t n)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    std::size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + std::size_t(more) >= n)
            return false;
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k) {
            if ((s[i + std::size_t(k)] & 0xC0) != 0x80)
                return false;
        }
        i += std::size_t(more) + 1;
    }
    return true;
}

namespace {

// text, spelt in the program in ASCII, as a JSON string.
void appendAscii(std::string &out, const char *text)
{
    const std::size_t n = std::strlen(text);
    out += '"';
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c))
            continue;
        out.append(text + from, i - from);
        char escaped[6];
        out.append(escaped, size_t(escapeAscii(escaped, c) - escaped));
        from = i + 1;
    }
    out.append(text + from, n - from);
    out += '"';
}

// UTF-8 bytes as a JSON string.
void appendUtf8(std::string &out, const char *bytes, std::size_t size)
{
    if (!wellFormedUtf8(bytes, size)) {
        // Rare: nlohmann's own replacement of ill-formed sequences, which json::write() has always used.
        out += Value(std::string(bytes, size)).dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
        return;
    }
    out += '"';
    Writer::appendEscapedUtf8(out, bytes, size);
    out += '"';
}

// A double as the program has always written it: Qt's shortest form that reads back as the same
// double, with ".0" added when it would otherwise read back as an integer. (nlohmann's own form
// switches to an exponent sooner and is not always the shortest, so stored reals would change.)
void appendDouble(std::string &out, double d)
{
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    if (d == 0) {
        out += std::signbit(d) ? "-0.0" : "0.0";
        return;
    }
    const QByteArray text = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    out.append(text.constData(), size_t(text.size()));
    if (!text.contains('.') && !text.contains('e'))
        out += ".0";
}

// compact, a JSON text without whitespace outside strings, laid out as json::write's Spaces2 at
// `depth`.
void appendIndented(std::string &out, const std::string &compact, int depth)
{
    auto newline = [&out](int d) {
        out += '\n';
        out.append(size_t(d) * 2, ' ');
    };
    const char *s = compact.data();
    const int n = int(compact.size());
    bool inString = false;
    for (int i = 0; i < n; ++i) {
        const char c = s[i];
        if (inString) {
            out += c;
            if (c == '\\') {
                out += s[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            out += c;
            break;
        case '{':
        case '[':
            out += c;
            if (i + 1 < n && (s[i + 1] == '}' || s[i + 1] == ']')) {
                out += s[++i];
            } else {
                newline(++depth);
            }
            break;
        case '}':
        case ']':
            newline(--depth);
            out += c;
            break;
        case ',':
            out += c;
            newline(depth);
            break;
        case ':':
            out += ": ";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

Writer::Writer(std::string &buffer, Indent layout)
    : out(buffer)
    , indent(layout)
{
    empty.reserve(16);
}

void Writer::newline(int depth)
{
    if (indent == Indent::Compact)
        return;
    out += '\n';
    out.append(size_t(depth) * 2, ' ');
}

void Writer::beforeValue()
{
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (empty.empty())
        return;
    if (!empty.back())
        out += ',';
    empty.back() = false;
    newline(int(empty.size()));
}

void Writer::open(char bracket)
{
    beforeValue();
    out += bracket;
    empty.push_back(true);
}

void Writer::close(char bracket)
{
    Q_ASSERT(!empty.empty() && !afterKey);
    const bool wasEmpty = empty.back();
    empty.pop_back();
    if (!wasEmpty)
        newline(int(empty.size()));
    out += bracket;
}

void Writer::beginObject()
{
    open('{');
}

void Writer::endObject()
{
    close('}');
}

void Writer::beginArray()
{
    open('[');
}

void Writer::endArray()
{
    close(']');
}

void Writer::plainKey(const char *name, std::size_t size)
{
    Q_ASSERT(!afterKey);
    Q_ASSERT(std::none_of(name, name + size, [](char c) { return needsEscape(static_cast<unsigned char>(c)); }));
    beforeValue();
    out += '"';
    out.append(name, size);
    out.append(indent == Indent::Compact ? "\":" : "\": ", indent == Indent::Compact ? 2 : 3);
    afterKey = true;
}

void Writer::key(const std::string &utf8)
{
    Q_ASSERT(!afterKey);
    beforeValue();
    appendUtf8(out, utf8.data(), utf8.size());
    out += indent == Indent::Compact ? ":" : ": ";
    afterKey = true;
}

void Writer::key(const QString &name)
{
    Q_ASSERT(!afterKey);
    beforeValue();
    appendString(out, name);
    out += indent == Indent::Compact ? ":" : ": ";
    afterKey = true;
}

void Writer::null()
{
    beforeValue();
    out += "null";
}

void Writer::boolean(bool value)
{
    beforeValue();
    out += value ? "true" : "false";
}

void Writer::integer(qint64 value)
{
    beforeValue();
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, size_t(r.ptr - digits));
}

void Writer::real(double value)
{
    beforeValue();
    appendDouble(out, value);
}

void Writer::string(const QString &text)
{
    beforeValue();
    appendString(out, text);
}

void Writer::string(const char *latin1)
{
    beforeValue();
    appendAscii(out, latin1);
}

void Writer::utf8String(const char *bytes, std::size_t size)
{
    beforeValue();
    appendUtf8(out, bytes, size);
}

void Writer::appendEscapedUtf8(std::string &out, const char *bytes, std::size_t size)
{
    const auto *s = reinterpret_cast<const unsigned char *>(bytes);
    std::size_t from = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (!needsEscape(s[i]))
            continue;
        out.append(bytes + from, i - from);
        char escaped[6];
        out.append(escaped, size_t(escapeAscii(escaped, s[i]) - escaped));
        from = i + 1;
    }
    out.append(bytes + from, size - from);
}

void Writer::appendReal(std::string &out, double value)
{
    appendDouble(out, value);
}

void Writer::appendString(std::string &out, const QString &text)
{
    const ushort *u = text.utf16();
    const int n = text.size();
    out += '"';
    for (int start = 0; start < n;) {
        int end = std::min(n, start + kStep);
        if (end < n && QChar::isHighSurrogate(u[end - 1]))
            ++end; // a pair stays in one step
        const std::size_t at = out.size();
        out.resize(at + std::size_t(end - start) * 6);
        char *const begin = &out[at];
        char *p = begin;
        for (int i = start; i < end; ++i) {
            unsigned c = u[i];
            if (c < 0x80) {
                if (needsEscape(c))
                    p = escapeAscii(p, c);
                else
                    *p++ = char(c);
                continue;
            }
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
                c = QChar::surrogateToUcs4(ushort(c), u[++i]);
            } else if (QChar::isSurrogate(c)) {
                c = 0xFFFD; // a lone surrogate, which UTF-8 cannot carry
            }
            if (c < 0x800) {
                *p++ = char(0xC0 | (c >> 6));
                *p++ = char(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                *p++ = char(0xE0 | (c >> 12));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            } else {
                *p++ = char(0xF0 | (c >> 18));
                *p++ = char(0x80 | ((c >> 12) & 0x3F));
                *p++ = char(0x80 | ((c >> 6) & 0x3F));
                *p++ = char(0x80 | (c & 0x3F));
            }
        }
        out.resize(at + std::size_t(p - begin));
        start = end;
    }
    out += '"';
}

void Writer::raw(const std::string &compact)
{
    beforeValue();
    if (indent == Indent::Compact)
        out += compact;
    else
        appendIndented(out, compact, int(empty.size()));
}

void Writer::spliceLaidOut(const std::string &text)
{
    beforeValue();
    out += text;
}

std::string Writer::laidOut(const std::string &compact, int depth)
{
    std::string text;
    appendIndented(text, compact, depth);
    return text;
}

void Writer::value(const Value &v)
{
    switch (v.type()) {
    case nlohmann::detail::value_t::null: null(); return;
    case nlohmann::detail::value_t::boolean: boolean(v.get<bool>()); return;
    case nlohmann::detail::value_t::number_integer: integer(v.get<qint64>()); return;
    case nlohmann::detail::value_t::number_unsigned:
        beforeValue();
        out += std::to_string(v.get<std::uint64_t>());
        return;
    case nlohmann::detail::value_t::number_float: real(v.get<double>()); return;
    case nlohmann::detail::value_t::string: {
        const std::string &s = v.get_ref<const std::string &>();
        utf8String(s.data(), s.size());
        return;
    }
    case nlohmann::detail::value_t::object:
        beginObject();
        for (auto it = v.begin(); it != v.end(); ++it) {
            Q_ASSERT(!afterKey);
            beforeValue();
            appendUtf8(out, it.key().data(), it.key().size());
            out += indent == Indent::Compact ? ":" : ": ";
            afterKey = true;
            value(it.value());
        }
        endObject();
        return;
    case nlohmann::detail::value_t::array:
        beginArray();
        for (const Value &element : v)
            value(element);
        endArray();
        return;
    case nlohmann::detail::value_t::binary:
    case nlohmann::detail::value_t::discarded:
        beforeValue();
        out += v.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace);
        return;
    }
}

} // namespace json
