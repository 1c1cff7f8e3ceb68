#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up a fresh Debian 12 machine, builds everything and runs every test: the whole suite,
# then the window-free tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh test
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIN_BUILD_TESTS=ON -DZORVIN_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DZORVIN_SANITIZE=ON -DZORVIN_BUILD_TESTS=ON -DZORVIN_WERROR=ON
cmake --build build-sanitize -j"$jobs" --target logic_tests
ctest --test-dir build-sanitize --output-on-failure -L logic -j"$jobs"
