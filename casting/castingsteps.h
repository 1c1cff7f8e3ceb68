// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps that every casting method shares, for the engine's own sources (not a public interface).
#pragma once

#include "casting/casting.h"

namespace casting::steps {

// The date inputs read as integers (0 for a field that does not read).
SolarInputs moment(const Input &in);
// One trace line: items separated by single spaces, as the debug output writes them.
QString traceLine(const QStringList &items);
// Stops a casting: the record stays 0/0/0; position goes to Casting::refusalPosition.
Casting refuse(Casting c, Refusal why, int position = -1);
// Reduces the raw numbers, traces the three lines of the reduction and derives the hexagrams.
Casting finish(Casting c, const RawNumbers &raw);
// Takes Input's record (1–8, 1–8, 1–6) as it is, its numbers standing for the raw sums; refused with
// `why` otherwise.
Casting takeRecord(Casting c, Refusal why);

} // namespace casting::steps
