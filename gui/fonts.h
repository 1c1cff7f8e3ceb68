// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts the windows ask for by their Windows names, mapped to CJK families that exist on Linux.
#pragma once

#include "language/language.h"

#include <QStringList>

// The families that stand in for "SimSun", "微软雅黑" and "Microsoft YaHei", best first. In simplified
// Chinese: the family of the CJK font the Debian package depends on (fonts-wqy-microhei), then other
// common Debian CJK families (fonts-noto-cjk, fonts-arphic-uming), for a build run without the
// package. In traditional Chinese the faces drawn for Taiwan and Hong Kong come first (Noto's TC and HK,
// AR PL UMing TW and HK), where one is installed, then the same list.
QStringList cjkFamilies(language::Language language = language::Language::Simplified);

// Makes every font that names one of the Windows families resolve to the first installed family of
// cjkFamilies() for the language in force (language::current()), Latin digits included, whatever other fonts are installed. Without this,
// fontconfig answers the unknown names with whatever family it likes best (DejaVu Serif for SimSun
// where DejaVu is installed) and Qt takes the Chinese glyphs from whichever fallback comes first, so
// the windows' look would depend on the machine. On Windows a name whose font is installed (SimSun,
// 微软雅黑 as itself or as Microsoft YaHei) is left alone, and only a missing one (as under Wine) is
// mapped. Call once, after the application object exists and before the first window.
void mapWindowsFontFamilies();
