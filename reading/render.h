// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renderings of a reading: the plain text (the window's copy and zorvin-cast's output), the window's
// rich text, and the JSON of zorvin-cast --json. All are built from the same phrases.
#pragma once

#include "json/json.h"
#include "reading/reading.h"

#include <QString>

namespace reading {

// The reading as plain text, one item per line, sections headed 【…】; the aids (互卦, 所占 when a topic is
// chosen, 生体克体, 应期, 体党用党, 类象) follow 【生克】. toHtml has the same sections.
QString toText(const Reading &r);

// The reading as rich text for a QTextBrowser. The five figures are <img> elements whose sources are
// figureImageName(0 … 4) (本 互 变 错 综), each `figureWidth` × `figureHeight`; the caller provides
// the images as document resources.
QString toHtml(const Reading &r);
QString figureImageName(int index);

// The reading as one JSON object: method, moment, calendar (null when unknown), numbers (the raw sums),
// remainders, the five hexagrams {name, upper, lower, lines} (lines bottom to top, "1" yang; the primary
// also has moving and moving_label), texts {name, judgement, image, moving_line {label, text}, extra
// (用九 / 用六 or null), changed_name, changed_judgement} and reading {month_branch, ti, yong, relations,
// and the aids: nuclear {name, upper, lower, lines, from}, images [{role, trigram, name, categories}], topic
// {name, relation, text, general, notes[, trigrams]} or null, trigram_notes, timing {count, posture, days,
// favourable, adverse} and parties {ti, yong, stronger}}.
json::Value toJson(const Reading &r);
constexpr int figureWidth = 60;
constexpr int figureHeight = 76;

} // namespace reading
