// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The script of the language in force: the classical texts are kept in each, in a master of its own.
#pragma once

#include "casting/script.h"

namespace reading {

using Script = casting::Script;

// The script of the language in force (language::current()): what every text and list is looked up in
// unless a caller names a script.
Script currentScript();

} // namespace reading
