// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A streaming JSON writer: values go straight into one byte buffer as they are given, with no tree
// (no widgets). It writes exactly the forms of json::write(): the same escaping, numbers and layout.
#pragma once

#include "json/json.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <vector>

namespace json {

// Whether bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool wellFormedUtf8(const char *bytes, std::size_t size);

// Writes one JSON text, or a sequence of them, at the end of a buffer the caller owns and may empty
// between values (a flush). The buffer is a std::string, whose appends are inlined. Containers are opened and closed in nested pairs; inside an object each
// value follows a key(). The caller keeps to that grammar: the writer checks it only in debug builds.
//
//   std::string buffer;
//   Writer w(buffer);
//   w.beginObject(); w.key("line"); w.integer(3); w.key("name"); w.string(name); w.endObject();
class Writer
{
public:
    explicit Writer(std::string &out, Indent indent = Indent::Compact);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();

    // A member's key: a literal of the program (UTF-8 without quotes, backslashes or controls, copied
    // as it is), UTF-8 bytes, or any text.
    template <std::size_t N>
    void key(const char (&name)[N])
    {
        plainKey(name, N - 1);
    }
    void key(const std::string &utf8);
    void key(const QString &name);
    // A key made once and used often (a table's column names): well-formed UTF-8 that needs no escape,
    // copied as it is (checked in debug builds only).
    void plainKey(const std::string &utf8) { plainKey(utf8.data(), utf8.size()); }

    void null();
    void boolean(bool value);
    void integer(qint64 value);
    // A double in the shortest form that reads back as the same double, always with a '.' or an
    // exponent; NaN and the infinities as null.
    void real(double value);
    void string(const QString &text);
    void string(const char *latin1); // a text spelt in the program (ASCII)
    // UTF-8 bytes; ill-formed sequences become U+FFFD, as json::write() writes them.
    void utf8String(const char *bytes, std::size_t size);
    // A value already written compactly by a Writer (or json::write()), spliced in as it is; in the
    // Spaces2 layout it is laid out again at the depth where it goes.
    void raw(const std::string &compact);
    // How many containers are open, and the layout: where the next value goes.
    int depth() const { return int(empty.size()); }
    Indent layout() const { return indent; }
    // A value already in this writer's layout for depth(): the compact text itself, or what
    // laidOut(compact, depth()) made of it. Spliced in as it is, so a fixed part laid out once is not
    // laid out again for every document.
    void spliceLaidOut(const std::string &text);
    // What raw(compact) writes at `depth` in the Spaces2 layout.
    static std::string laidOut(const std::string &compact, int depth);
    void value(const Value &v);

    // The JSON string of text, quotes included, appended to out.
    static void appendString(std::string &out, const QString &text);
    // The inside of a JSON string of well-formed UTF-8 bytes (no quotes), appended to out: so a huge
    // text can be written in pieces, each cut anywhere.
    static void appendEscapedUtf8(std::string &out, const char *bytes, std::size_t size);
    // A double as real() writes it, appended to out.
    static void appendReal(std::string &out, double value);

private:
    void plainKey(const char *name, std::size_t size);
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void newline(int depth);

    std::string &out;
    const Indent indent;
    bool afterKey = false;
    std::vector<bool> empty; // per open container: nothing written in it yet
};

} // namespace json
