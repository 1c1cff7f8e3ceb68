#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Zorvin and Velmor, and starts Zorvin.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DZORVIN_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)"
exec ./build/bin/Zorvin
