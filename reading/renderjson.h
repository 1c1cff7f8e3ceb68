// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The reading as JSON, written straight into a buffer by json::Writer (no widgets). The parts that
// never change for a script (a trigram's 类象, a hexagram's texts and name, a topic's lines) are
// written once per script and spliced in.
#pragma once

#include "json/json.h"
#include "json/writer.h"
#include "reading/reading.h"

#include <QByteArray>
#include <QString>

namespace reading {

// Parts of the JSON document, for a caller that needs only some (zorvin-cast --batch --fields).
enum JsonPart : unsigned {
    CastingPart = 1u << 0,   // "casting": method, moment, numbers, remainders
    CalendarPart = 1u << 1,  // "calendar": calendar
    FiguresPart = 1u << 2,   // "figures": primary, nuclear, changed, opposite, reversed
    TextsPart = 1u << 3,     // "texts": texts
    RelationsPart = 1u << 4, // "relations": reading {month_branch, ti, yong, relations}
    AidsPart = 1u << 5,      // "aids": reading {nuclear, topic, trigram_notes, timing, parties}
    ImagesPart = 1u << 6,    // "images": reading {images}
    AllJsonParts = (1u << 7) - 1,
};

// The parts named in a list such as "figures,relations" (names as above, separated by commas). False
// with the first unknown name in *unknown.
bool jsonPartsFromText(const QString &list, unsigned *parts, QString *unknown);
// The part names, separated by commas, in document order.
QString jsonPartNames();

// Writes the members of the reading's JSON object (the document order kept, parts not chosen left
// out) into an object the caller has opened on w.
void writeJsonMembers(json::Writer &w, const Reading &r, unsigned parts = AllJsonParts);

// The reading as one JSON object: method, moment, calendar (null when unknown), numbers (the raw sums),
// remainders, the five hexagrams {name, upper, lower, lines} (lines bottom to top, "1" yang; the primary
// also has moving and moving_label), texts {name, judgement, image, moving_line {label, text}, extra
// (用九 / 用六 or null), changed_name, changed_judgement} and reading {month_branch, ti, yong, relations,
// and the aids: nuclear {name, upper, lower, lines, from}, images [{role, trigram, name, categories}], topic
// {name, relation, text, general, notes[, trigrams]} or null, trigram_notes, timing {count, posture, days,
// favourable, adverse} and parties {ti, yong, stronger}}. No trailing newline.
QByteArray toJsonText(const Reading &r, json::Indent indent = json::Indent::Compact);

// The same document as a value, for a caller that looks into it.
json::Value toJson(const Reading &r);

} // namespace reading
