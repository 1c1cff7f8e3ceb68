// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The Model Context Protocol's session: JSON-RPC 2.0 framing rules, the lifecycle and the methods.
#include "cli/mcp/protocol.h"

#include <array>

namespace mcp {

namespace {

// The versions by their names, in the order of Version.
constexpr std::array<const char *, 4> kVersionNames = {"2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25"};

// A JSON-RPC id as the protocol allows it: a string or an integer (never null).
bool isValidId(const json::Value &id)
{
    return id.is_string() || id.is_number_integer();
}

const json::Value kNoId; // null: the id of an answer to a request whose id could not be read

// The optional params of a request: an object, or absent (null counts as absent).
bool paramsObject(const json::Value &message, json::Value *params)
{
    const auto it = message.find("params");
    if (it == message.end() || it->is_null()) {
        *params = json::Value::object();
        return true;
    }
    if (!it->is_object())
        return false;
    *params = *it;
    return true;
}

// A member of params that must be a string when given; required says whether it must be given.
bool stringParam(const json::Value &params, const char *key, bool required, QString *value, Failure *failure)
{
    const auto it = params.find(key);
    if (it == params.end()) {
        if (required)
            *failure = {InvalidParams, QStringLiteral("params.%1 is missing").arg(QLatin1String(key))};
        return !required;
    }
    if (!it->is_string()) {
        *failure = {InvalidParams, QStringLiteral("params.%1 must be a string").arg(QLatin1String(key))};
        return false;
    }
    *value = json::toQString(*it);
    return true;
}

// A member of params that must be an object when given; absent gives an empty object.
bool objectParam(const json::Value &params, const char *key, json::Value *value, Failure *failure)
{
    const auto it = params.find(key);
    if (it == params.end() || it->is_null()) {
        *value = json::Value::object();
        return true;
    }
    if (!it->is_object()) {
        *failure = {InvalidParams, QStringLiteral("params.%1 must be an object").arg(QLatin1String(key))};
        return false;
    }
    *value = *it;
    return true;
}

// This server hands out no cursors, so any cursor a client sends is not one of its own.
bool noCursor(const json::Value &params, Failure *failure)
{
    if (params.contains("cursor")) {
        *failure = {InvalidParams, QStringLiteral("unknown cursor: this server lists everything at once")};
        return false;
    }
    return true;
}

} // namespace

QString versionName(Version version)
{
    return QString::fromLatin1(kVersionNames[size_t(version)]);
}

QByteArray resultFrame(const json::Value &id, const json::Value &result)
{
    return "{\"jsonrpc\":\"2.0\",\"id\":" + json::write(id) + ",\"result\":" + json::write(result) + '}';
}

QByteArray errorFrame(const json::Value &id, int code, const QString &message)
{
    const json::Value error = {{"code", code}, {"message", message}};
    return "{\"jsonrpc\":\"2.0\",\"id\":" + json::write(id) + ",\"error\":" + json::write(error) + '}';
}

Session::Session(Catalogue &catalogue, const QString &version)
    : offered(catalogue)
    , serverVersion(version)
{
}

QByteArray Session::oversized(qint64 limit)
{
    return errorFrame(kNoId, InvalidRequest,
                      QStringLiteral("the message is longer than %1 bytes and was not read").arg(limit));
}

QByteArray Session::answer(const QByteArray &frame)
{
    QByteArray text = frame;
    if (text.endsWith('\r'))
        text.chop(1);
    if (text.trimmed().isEmpty())
        return QByteArray();
    QString error;
    const json::Value message = json::parse(text, &error);
    if (!error.isEmpty())
        return errorFrame(kNoId, ParseError, QStringLiteral("not JSON: %1").arg(error));
    if (!message.is_array())
        return answerMessage(message);
    // A batch: only protocol version 2025-03-26 has them.
    if (!negotiated || protocol != Version::V2025_03_26)
        return errorFrame(kNoId, InvalidRequest,
                          QStringLiteral("batches are not part of protocol version %1").arg(versionName(protocol)));
    if (message.empty())
        return errorFrame(kNoId, InvalidRequest, QStringLiteral("an empty batch"));
    QByteArray answers;
    for (const json::Value &item : message) {
        const QByteArray one = answerMessage(item);
        if (one.isEmpty())
            continue;
        answers += answers.isEmpty() ? "[" : ",";
        answers += one;
    }
    return answers.isEmpty() ? answers : answers + ']';
}

QByteArray Session::answerMessage(const json::Value &message)
{
    if (!message.is_object())
        return errorFrame(kNoId, InvalidRequest, QStringLiteral("a message must be a JSON object"));
    const auto idIt = message.find("id");
    const bool hasId = idIt != message.end();
    if (hasId && !isValidId(*idIt))
        return errorFrame(kNoId, InvalidRequest, QStringLiteral("the id must be a string or an integer"));
    const json::Value id = hasId ? *idIt : kNoId;
    const auto rpc = message.find("jsonrpc");
    if (rpc == message.end() || *rpc != "2.0")
        return hasId ? errorFrame(id, InvalidRequest, QStringLiteral("jsonrpc must be \"2.0\"")) : QByteArray();
    const auto methodIt = message.find("method");
    if (methodIt == message.end()) {
        // A response: this server sends no requests, so there is nothing it could answer.
        if (hasId && (message.contains("result") || message.contains("error")))
            return QByteArray();
        return errorFrame(id, InvalidRequest, QStringLiteral("a request needs a method"));
    }
    if (!methodIt->is_string())
        return hasId ? errorFrame(id, InvalidRequest, QStringLiteral("the method must be a string")) : QByteArray();
    const QString method = json::toQString(*methodIt);
    json::Value params;
    const bool paramsOk = paramsObject(message, &params);
    if (!hasId) {
        // Notifications get no answer, not even an error: notifications/initialized, cancellations
        // (every request is answered before the next is read) and any other are taken as they come.
        return QByteArray();
    }
    if (!paramsOk)
        return errorFrame(id, InvalidParams, QStringLiteral("params must be an object"));
    return dispatch(id, method, params);
}

json::Value Session::initialize(const json::Value &params, Failure *failure)
{
    QString asked;
    json::Value ignored;
    if (!stringParam(params, "protocolVersion", true, &asked, failure)
        || !objectParam(params, "capabilities", &ignored, failure) || !objectParam(params, "clientInfo", &ignored, failure))
        return json::Value();
    // The version the client asks for when this server knows it; else the newest this server knows,
    // which the client may refuse by closing the connection.
    protocol = kNewestVersion;
    for (size_t i = 0; i < kVersionNames.size(); ++i) {
        if (asked == QLatin1String(kVersionNames[i]))
            protocol = Version(i);
    }
    negotiated = true;
    json::Value info = {{"name", "zorvin-mcp"}, {"version", serverVersion}};
    if (protocol >= Version::V2025_06_18)
        info["title"] = "Zorvin 梅花易数";
    return {{"protocolVersion", versionName(protocol)},
            {"capabilities",
             {{"tools", {{"listChanged", false}}},
              {"resources", {{"subscribe", false}, {"listChanged", false}}},
              {"prompts", {{"listChanged", false}}}}},
            {"serverInfo", info},
            {"instructions",
             "Zorvin casts and reads hexagrams by the 梅花易数 (Plum Blossom numerology) with exact arithmetic, "
             "the Chinese calendar to the second (Beijing time) and the received 周易 texts. Use the cast tool for "
             "the figures and the book's reading instead of computing them; the calendar tool for lunar dates, "
             "four pillars and solar terms; the resources for the 周易 text of a hexagram and the 类象 of a trigram."}};
}

QByteArray Session::dispatch(const json::Value &id, const QString &method, const json::Value &params)
{
    Failure failure;
    if (method == QLatin1String("initialize")) {
        if (negotiated)
            return errorFrame(id, InvalidRequest, QStringLiteral("the session is already initialized"));
        const json::Value result = initialize(params, &failure);
        return negotiated ? resultFrame(id, result) : errorFrame(id, failure.code, failure.message);
    }
    if (method == QLatin1String("ping"))
        return resultFrame(id, json::Value::object());
    if (!negotiated)
        return errorFrame(id, InvalidRequest,
                          QStringLiteral("the session is not initialized: the first request must be initialize"));

    if (method == QLatin1String("tools/list")) {
        if (!noCursor(params, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, {{"tools", offered.tools(protocol)}});
    }
    if (method == QLatin1String("tools/call")) {
        QString name;
        json::Value arguments;
        ToolResult result;
        if (!stringParam(params, "name", true, &name, &failure) || !objectParam(params, "arguments", &arguments, &failure)
            || !offered.callTool(name, arguments, protocol, &result, &failure))
            return errorFrame(id, failure.code, failure.message);
        // Written in one piece: the structured content is spliced in as the bytes it already is.
        QByteArray frame = "{\"jsonrpc\":\"2.0\",\"id\":" + json::write(id) + ",\"result\":{\"content\":[{\"type\":"
                           "\"text\",\"text\":" + json::write(json::Value(result.text)) + '}';
        const bool structuredContent = protocol >= Version::V2025_06_18;
        if (!result.structured.isEmpty() && !structuredContent) // no structured content yet: the JSON as text
            frame += ",{\"type\":\"text\",\"text\":" + json::write(json::Value(result.structured.toStdString())) + '}';
        frame += ']';
        if (!result.structured.isEmpty() && structuredContent)
            frame += ",\"structuredContent\":" + result.structured;
        frame += result.isError ? ",\"isError\":true}}" : ",\"isError\":false}}";
        return frame;
    }
    if (method == QLatin1String("resources/list")) {
        if (!noCursor(params, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, {{"resources", offered.resources()}});
    }
    if (method == QLatin1String("resources/templates/list")) {
        if (!noCursor(params, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, {{"resourceTemplates", offered.resourceTemplates()}});
    }
    if (method == QLatin1String("resources/read")) {
        QString uri;
        json::Value contents;
        if (!stringParam(params, "uri", true, &uri, &failure) || !offered.readResource(uri, &contents, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, {{"contents", contents}});
    }
    if (method == QLatin1String("prompts/list")) {
        if (!noCursor(params, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, {{"prompts", offered.prompts()}});
    }
    if (method == QLatin1String("prompts/get")) {
        QString name;
        json::Value arguments;
        json::Value result;
        if (!stringParam(params, "name", true, &name, &failure) || !objectParam(params, "arguments", &arguments, &failure)
            || !offered.getPrompt(name, arguments, &result, &failure))
            return errorFrame(id, failure.code, failure.message);
        return resultFrame(id, result);
    }
    return errorFrame(id, MethodNotFound, QStringLiteral("unknown method: %1").arg(method.left(80)));
}

} // namespace mcp
