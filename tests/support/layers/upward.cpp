// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A source that the layer check must refuse when it stands for the casting engine: it includes a
// window's header and a reading's.
#include "casting/casting.h"
#include "gui/widget.h"
#include "reading/reading.h"
