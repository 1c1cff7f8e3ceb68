// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's high-DPI scaling for the whole program; must run before the QApplication exists.
#pragma once

// Every window scales as a whole by its screen's device pixel ratio (2 on a screen of 192 dpi, as
// a desktop sets with Xft.dpi): fixed sizes stay in device-independent pixels, text and painting
// are drawn at the screen's resolution, and pixmaps may carry a ratio of their own.
void enableHighDpiScaling();
