// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What each view says when the engine refuses a casting: one row per refusal with the command line's
// words, the casting window's and the main window's warning box.
#pragma once

#include "casting/casting.h"

#include <QString>

namespace casting {

// True for the refusals of the main window's own methods, which it answers with a warning box (the
// command line exits with 2 for them); the book's methods refuse only input they cannot cast from.
bool isWarnedRefusal(Refusal refusal);

// Why the engine refused `casting`, in the command line's words (English, not translated); empty for
// a casting that was cast.
QString commandRefusalMessage(const Casting &casting);

// Why the engine refused `casting`, in the casting window's words in the language in force (context
// "CastingWindow"); "无法起卦。" for a refusal the window's methods never meet.
QString windowRefusalMessage(const Casting &casting);

// The main window's warning box of a refusal of its own methods (isWarnedRefusal), in the language in
// force (context "Widget"). A record's text holds %1 %2 %3 for the upper, lower and moving numbers.
// Both empty for any other refusal.
struct RefusalWarning
{
    QString title;
    QString text;
};
RefusalWarning refusalWarning(Refusal refusal);

} // namespace casting
