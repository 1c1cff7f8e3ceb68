# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The layer check's input for one casting source that includes two folders above it.
set(LAYERS "casting=calendar")
set(SOURCES "casting=${CMAKE_CURRENT_LIST_DIR}/upward.cpp")
