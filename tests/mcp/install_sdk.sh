#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the official Model Context Protocol SDK into FOLDER (the build tree) with npm ci, from the
# package.json and package-lock.json there, which pin every package's version. Does nothing when the same
# lock file was installed before. Without npm it is skipped (status 77), except under CI, where it fails:
# tools/setup.sh test installs Node.js and npm.
set -euo pipefail
folder=$1
if ! command -v npm >/dev/null 2>&1 || ! command -v node >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
        echo "node and npm are missing: bash tools/setup.sh test installs them" >&2
        exit 1
    fi
    echo "skipped: node and npm are not installed (bash tools/setup.sh test installs them)"
    exit 77
fi
cd "$folder"
if [ -f node_modules/.zorvin-installed-lock ] && cmp -s package-lock.json node_modules/.zorvin-installed-lock; then
    echo "the SDK is installed from this lock file already"
    exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json node_modules/.zorvin-installed-lock
echo "installed: $(node -p 'require("@modelcontextprotocol/sdk/package.json").version' 2>/dev/null || echo '?')"
