// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// JSON for every part of the program: nlohmann's ordered_json behind a thin adapter that writes
// exactly the program's forms and reads strictly (no widgets).
//
// Objects keep their keys in insertion order and integers stay exact 64-bit integers, so what is
// read or written is what was stored. QString converts to and from a JSON string directly.
#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

class QIODevice;

#include <functional>
#include <string>

namespace json {

using Value = nlohmann::ordered_json;

// A QString as UTF-8 for a JSON string. A lone UTF-16 surrogate, which UTF-8 cannot carry, becomes
// U+FFFD.
std::string utf8(const QString &text);
// The text of a JSON string; a null QString for any other value.
QString toQString(const Value &value);

enum class Indent { Compact, Spaces2 };

// The UTF-8 text of value. Compact: no whitespace at all. Spaces2: one element or member per line,
// two spaces per level, ": " after keys; empty arrays and objects stay "[]" and "{}". No trailing
// newline. Non-ASCII characters are written as they are; '"', '\\' and U+0000–U+001F are escaped.
// Integers are written exactly; a double in the shortest form that reads back as the same double,
// always with a '.' or an exponent (1.0, -0.0, 1e+300); NaN and the infinities as null. A document
// built only to be written is better written straight away with json::Writer (json/writer.h), which
// gives the same bytes.
QByteArray write(const Value &value, Indent indent = Indent::Compact);

// Limits of the strict reader.
constexpr int maxDepth = 512; // arrays and objects nested deeper are refused

// Reads one JSON text from UTF-8 (RFC 8259, strict): no comments, no trailing commas, no leading '+'
// or zeros, no single quotes; one optional UTF-8 byte-order mark at the start is skipped. A number
// without fraction or exponent that fits in 64 signed bits is an integer (kept exact), any other
// number a double ("-0" is the double -0.0). Refused: invalid UTF-8, control characters inside
// strings, escapes of lone surrogates, duplicate keys in one object, numbers beyond the range of a
// double, nesting deeper than maxDepth and anything after the value but whitespace.
// Returns the value and clears *error; on refusal returns a null value and sets *error to
// "line L, column C: what" (both 1-based, the column counted in characters). error may be null.
Value parse(const QByteArray &utf8, QString *error);

// Reads a JSON text that must be an array, handing each element to `element` as soon as it is
// complete, with its 1-based index; nothing but the element in hand is kept, so memory stays near
// the size of one element. `element` returns false (and sets its own error) to stop the reading.
// The same strict rules as parse(). Returns true when the whole text was read; false with *error
// ("line L, column C: what") when the text is not well formed or not an array, or with the error of
// `element` when it stopped the reading. maxMembers, when above 0, refuses any object with more
// members as soon as its next key is read ("an object with more than N members"), before the object
// costs more than that.
bool parseArray(const QByteArray &utf8, const std::function<bool(int index, Value &element, QString *error)> &element,
                QString *error, int maxMembers = 0);

// The same, reading the text from `in` as it goes, in pieces of 64 KiB, until read() gives no more:
// memory stays near the size of one element whatever the size of the text, and a refusal stops the
// reading there. A device that fails to read ends the reading with "cannot read: " and its error text.
bool parseArray(QIODevice *in, const std::function<bool(int index, Value &element, QString *error)> &element,
                QString *error, int maxMembers = 0);

// text with every control character (U+0000–U+001F, U+007F–U+009F) escaped as \u00XX, so that text
// from a file or a command line cannot steer a terminal.
QString escapeControls(const QString &text);

// A short form of a value taken from a file, for a message a terminal can show as it is: compact JSON
// (texts and keys in double quotes, with JSON's escapes), every control character (U+0000–U+001F,
// U+007F–U+009F) escaped as \u00XX, and cut after maxChars characters with "…" added. Costs no more
// than the part shown, whatever the size of the value.
QString shown(const Value &value, int maxChars = 40);

} // namespace json

// QString as a JSON string, both ways: `Value v = text;` and `v.get<QString>()`.
template <>
struct nlohmann::adl_serializer<QString>
{
    static void to_json(::json::Value &value, const QString &text) { value = ::json::utf8(text); }
    static void from_json(const ::json::Value &value, QString &text) { text = ::json::toQString(value); }
};
