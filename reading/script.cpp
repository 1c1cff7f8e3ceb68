// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The script that follows the language in force.
#include "reading/script.h"

#include "language/language.h"

namespace reading {

Script currentScript()
{
    return language::current() == language::Language::Traditional ? Script::Traditional : Script::Simplified;
}

} // namespace reading
