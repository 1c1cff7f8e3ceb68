// SPDX-FileCopyrightText: 2026 The Zorvin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A Qt program that does nothing but start and end a QCoreApplication: the floor a command-line
// program of Qt cannot go below, against which bench_casting measures zorvin-cast's own start-up.
#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
