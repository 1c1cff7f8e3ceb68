// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Renderings of a reading: the plain text (the window's copy and zorvin-cast's output), the window's
// rich text; the JSON of zorvin-cast --json is in renderjson.h. All are built from the same phrases.
#pragma once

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

constexpr int figureWidth = 60;
constexpr int figureHeight = 76;

} // namespace reading
