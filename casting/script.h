// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The two scripts of Chinese: a casting's characters are counted in one, the texts are kept in both.
#pragma once

namespace casting {

enum class Script { Simplified, Traditional };

} // namespace casting
