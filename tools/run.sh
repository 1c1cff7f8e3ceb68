#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds Zorvin and Velmor, and starts Zorvin.
# Its own build folder (build-run/, a release build without tests): tools/test.sh keeps build/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DZORVIN_BUILD_TESTS=OFF
cmake --build build-run -j"$(nproc)"
exec ./build-run/bin/Zorvin
