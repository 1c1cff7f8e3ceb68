#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the SDK client's test of zorvin-mcp with node's test runner, in FOLDER where install_sdk.sh put
# the SDK. Skipped (status 77) where the SDK could not be installed for want of npm, except under CI.
set -euo pipefail
folder=$1 mcp=$2 cast=$3
if [ ! -d "$folder/node_modules/@modelcontextprotocol/sdk" ] || ! command -v node >/dev/null 2>&1; then
    if [ -n "${CI:-}" ]; then
        echo "the SDK is not installed in $folder (the test mcp_sdk_setup installs it)" >&2
        exit 1
    fi
    echo "skipped: the SDK is not installed (needs node and npm)"
    exit 77
fi
cd "$folder"
ZORVIN_MCP=$mcp ZORVIN_CAST=$cast exec node --test client.test.mjs
