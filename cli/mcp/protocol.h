// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Model Context Protocol over newline-delimited JSON-RPC 2.0: one session's state, version
// negotiation and the answer to each frame; what the server offers comes from a Catalogue (no widgets).
#pragma once

#include "json/json.h"

#include <QByteArray>
#include <QString>

namespace mcp {

// The protocol versions this server speaks, oldest first; the index is what features are checked by.
enum class Version { V2024_11_05, V2025_03_26, V2025_06_18, V2025_11_25 };
constexpr Version kNewestVersion = Version::V2025_11_25;
QString versionName(Version version);

// JSON-RPC 2.0 error codes, and the one the protocol adds for a resource that does not exist.
enum ErrorCode {
    ParseError = -32700,     // not JSON
    InvalidRequest = -32600, // JSON, but not a request or notification (or one out of turn)
    MethodNotFound = -32601,
    InvalidParams = -32602,
    InternalError = -32603,
    ResourceNotFound = -32002,
};

// A request refused with a JSON-RPC error.
struct Failure
{
    int code = InvalidParams;
    QString message;
};

// What a tools/call answered: the text content, the structured content as the bytes of one JSON
// object (empty for none), and whether it reports a failure of the tool (isError) rather than a result.
struct ToolResult
{
    QString text;
    QByteArray structured;
    bool isError = false;
};

// What the server offers. Each call either fills its answer and returns true, or fills *failure and
// returns false; arguments and params are JSON objects.
class Catalogue
{
public:
    virtual ~Catalogue() = default;
    virtual json::Value tools(Version version) const = 0;
    virtual bool callTool(const QString &name, const json::Value &arguments, Version version, ToolResult *result,
                          Failure *failure) = 0;
    virtual json::Value resources() const = 0;
    virtual json::Value resourceTemplates() const = 0;
    virtual bool readResource(const QString &uri, json::Value *contents, Failure *failure) const = 0;
    virtual json::Value prompts() const = 0;
    virtual bool getPrompt(const QString &name, const json::Value &arguments, json::Value *result,
                           Failure *failure) = 0;
};

// One client's session: answers frames in the order they come. A request is answered with one
// frame, a notification or a response with none; a frame that is not a request gets the error that
// JSON-RPC gives it (id null where none can be read).
class Session
{
public:
    Session(Catalogue &catalogue, const QString &version);

    // The answer to one frame (a line without its newline; a trailing CR is allowed), without its
    // newline; empty when none is due.
    QByteArray answer(const QByteArray &frame);

    // The answer to a frame longer than limit bytes, which was not read.
    static QByteArray oversized(qint64 limit);

    bool initialized() const { return negotiated; }
    Version version() const { return protocol; }

private:
    // The answer to one parsed message; empty for a notification or response.
    QByteArray answerMessage(const json::Value &message);
    QByteArray dispatch(const json::Value &id, const QString &method, const json::Value &params);
    json::Value initialize(const json::Value &params, Failure *failure);

    Catalogue &offered;
    const QString serverVersion;
    bool negotiated = false; // initialize has been answered
    Version protocol = kNewestVersion;
};

// The frames of a JSON-RPC answer, compact and on one line: a result, or an error (id null when the
// request's id could not be read).
QByteArray resultFrame(const json::Value &id, const json::Value &result);
QByteArray errorFrame(const json::Value &id, int code, const QString &message);

} // namespace mcp
