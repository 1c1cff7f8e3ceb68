#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program on a virtual display, waits for the start-up window and then the main
# window, casts with F8 and checks the casting trace: the resources, the start-up hand-over (in real
# time: 36 ticks of 150 ms) and the calendar library beside the program all work in the built executable.
# Usage: smoke_zorvin.sh ZORVIN_EXECUTABLE   (run on a display, e.g. under tools/on-xvfb.sh; needs xdotool)
set -euo pipefail
zorvin=$1
work=$(mktemp -d)
out=$work/trace.txt
started=$(date +%s%N)
# The program as written, whatever the machine's locale or a language kept in the user's settings.
(cd "$work" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 XDG_CONFIG_HOME="$work/config" "$zorvin") \
  >"$out" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/xdo_windows.sh"

wait_for '^Form$' >/dev/null                         # the start-up window comes first
main=$(wait_for "^Korvale梅花易数排盘 $(title_version "$zorvin")")          # then the main window, after the hand-over
handed_over_ms=$((($(date +%s%N) - started) / 1000000))
xdotool windowfocus --sync "$main"
xdotool key --window "$main" F8
for _ in $(seq 50); do grep -q '^上: [1-8] 下: [1-8] 动: [1-6]$' "$out" && break; sleep 0.1; done

fail=0
# 36 ticks of 150 ms from the start-up window's construction; coarse timers may fire a little early.
[ "$handed_over_ms" -ge 5100 ] || { echo "the main window came after $handed_over_ms ms, before 36 ticks" >&2; fail=1; }
grep -q '^四柱序号: [1-9][0-9]* [1-9][0-9]* [1-9][0-9]* [1-9][0-9]*$' "$out" || { echo "no pillars in the trace" >&2; fail=1; }
grep -q '^上: [1-8] 下: [1-8] 动: [1-6]$' "$out" || { echo "no casting in the trace" >&2; fail=1; }
if grep -q 'load library failed' "$out"; then echo "the calendar library did not load" >&2; fail=1; fi
title=$(xdotool getwindowname "$main")
[[ $title == "Korvale梅花易数排盘 $(title_version "$zorvin") ["*"-"*"-"*"-"*"] BY Miravane · Zorvin "[0-9]*.[0-9]*.[0-9]* ]] || { echo "title: $title" >&2; fail=1; }
[ $fail -eq 0 ] || cat "$out" >&2
exit $fail
