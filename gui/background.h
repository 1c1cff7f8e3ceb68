// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The picture behind the program's windows: the compiled-in background, stretched over a whole window.
#pragma once

class QWidget;

// The background picture in the program's resources (765 × 399).
extern const char kBackgroundPicture[];

// Paints the background picture over all of `window`, stretched without keeping its aspect ratio.
// Called from a window's paintEvent; the picture is read at every call (the resource system keeps it
// in memory), so nothing is cached. Paints nothing when the resource is missing.
void paintBackground(QWidget *window);
