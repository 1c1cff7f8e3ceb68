// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A library named like the calendar library that loads fine but exports none of its functions.
extern "C" __attribute__((visibility("default"))) int velmorStandIn()
{
    return 0;
}
