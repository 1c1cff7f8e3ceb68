#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private virtual X display (Xvfb) and exits with the command's status.
#
# Usage: tools/on-xvfb.sh [-s "SERVER ARGS"] [-r "X RESOURCES"] COMMAND [ARGS...]
#   -s  Xvfb arguments besides the display (default: "-screen 0 1024x768x24")
#   -r  resource lines merged into the display's resource database before COMMAND starts,
#       e.g. "Xft.dpi: 192" for a screen of twice the usual density (needs xrdb)
# Needs Xvfb, xauth and mcookie (packages xvfb, xauth, util-linux).
#
# Unlike `xvfb-run -a`, nothing here is left to timing:
#  - Xvfb picks the display number itself (-displayfd: the first number whose sockets it can bind)
#    and writes it only once it accepts connections, instead of the number being guessed from the
#    lock files in /tmp while other servers start and stop;
#  - -noreset: the server does not reset when its last client leaves. With resets, a client that
#    connects just as another one (say a short xdotool call) disconnects is dropped by the reset,
#    and the program under test ends at once with "could not connect to display". The resource
#    database (-r) also lives only until a reset.
set -euo pipefail

server_args="-screen 0 1024x768x24"
resources=
while getopts "s:r:" option; do
    case $option in
        s) server_args=$OPTARG ;;
        r) resources=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { echo "usage: $0 [-s SERVER_ARGS] [-r RESOURCES] COMMAND [ARGS...]" >&2; exit 2; }

dir=$(mktemp -d)
xvfb=
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true # the display is free again when this returns
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP # a test runner's timeout still takes the server down

# The server accepts the cookie of every entry in its file, whatever display the entry names; the
# client's entry is written once the display number is known.
cookie=$(mcookie)
touch "$dir/server" "$dir/client"
xauth -q -f "$dir/server" add :0 . "$cookie"
mkfifo "$dir/ready"
# shellcheck disable=SC2086 # the server arguments are words
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$dir/server" $server_args 3>"$dir/ready" >"$dir/log" 2>&1 &
xvfb=$!
display=
read -r -t 30 display <"$dir/ready" || true
if [ -z "$display" ]; then
    echo "on-xvfb.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi

export DISPLAY=":$display" XAUTHORITY="$dir/client"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" . "$cookie"
if [ -n "$resources" ]; then
    xrdb -nocpp -merge <<<"$resources"
fi

set +e
"$@"
status=$?
set -e
exit $status
