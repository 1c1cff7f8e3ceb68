// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
/* A C program of someone else's, built with `pkg-config --cflags --libs velmor`: the lunar date of
   the first day of the lunar year 2018, printed as year, month, day and leap flag. */
#include <velmor.h>

#include <stdio.h>

int main(void)
{
    int32_t year = 0, month = 0, day = 0, leap = 0;
    dastin(2018, 2, 16, &year, &month, &day, &leap);
    printf("%d %d %d %d\n", (int)year, (int)month, (int)day, (int)leap);
    return 0;
}
