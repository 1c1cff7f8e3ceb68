// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What zorvin-mcp offers an assistant: the tools (casting, the calendar, the 类象 search, the records),
// the resources (the 周易 text of each hexagram, the 类象 of each trigram, in both scripts) and the
// prompt that reads a casting as the book reads it, all over the window-free engines.
#pragma once

#include "cli/mcp/protocol.h"
#include "language/language.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace reading {
struct Reading;
}

namespace mcp {

// How the server was started.
struct Settings
{
    QString database;          // the records: ./info.db of the working folder unless --db names another
    bool allowWrite = false;   // --allow-write: save_record and record_outcome are offered
    language::Language language = language::Language::Simplified; // names and texts unless a call says
};

// One casting from the arguments of zorvin-cast (its long options and their values), as zorvin-cast
// reads them: true with the reading, or false with zorvin-cast's reason in *refusal.
using CastFunction = std::function<bool(const QStringList &arguments, reading::Reading *reading, QString *refusal)>;

class Tools : public Catalogue
{
public:
    Tools(const Settings &settings, CastFunction cast);

    json::Value tools(Version version) const override;
    bool callTool(const QString &name, const json::Value &arguments, Version version, ToolResult *result,
                  Failure *failure) override;
    json::Value resources() const override;
    json::Value resourceTemplates() const override;
    bool readResource(const QString &uri, json::Value *contents, Failure *failure) const override;
    json::Value prompts() const override;
    bool getPrompt(const QString &name, const json::Value &arguments, json::Value *result,
                   Failure *failure) override;

private:
    bool cast(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result, Failure *failure);
    bool calendar(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result, Failure *failure);
    bool lookupImages(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result,
                      Failure *failure);
    bool listRecords(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result,
                     Failure *failure);
    bool showRecord(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result, Failure *failure);
    bool saveRecord(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result, Failure *failure);
    bool caseStatistics(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result,
                        Failure *failure);
    bool recordOutcome(const json::Value &arguments, bool argumentErrorsAsResults, ToolResult *result,
                       Failure *failure);

    Settings settings;
    CastFunction castWith;
};

// The arguments of the cast tool as zorvin-cast's command line: each member a long option (without
// the dashes) with its value, a list for an option of several values, true for a switch; a number may
// be given as a number or a string. `lang` is taken out into *language (empty when not given). False
// with the reason for a member that is no option of a casting or has a value of the wrong kind.
bool castCommandLine(const json::Value &arguments, QStringList *commandLine, QString *language, QString *error);

} // namespace mcp
