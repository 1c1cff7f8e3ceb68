// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps that every casting method shares, for the engine's own sources (not a public interface).
#pragma once

#include "casting/casting.h"

namespace casting::steps {

// One trace line: items separated by single spaces, as the debug output writes them.
QString traceLine(const QStringList &items);
// Stops a casting: the record stays 0/0/0; position goes to Casting::refusalPosition.
Casting refuse(Casting c, Refusal why, int position = -1);
// Reduces the raw numbers, traces the three lines of the reduction and derives the hexagrams.
Casting finish(Casting c, const RawNumbers &raw);

} // namespace casting::steps
