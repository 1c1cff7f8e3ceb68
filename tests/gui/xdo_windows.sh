# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Window helpers for the scripts that drive the built program on a virtual display; source it after
# starting the program as process $pid with its output in file $out.

# title_version PROGRAM: the version as the main window's title shows it ("V3.6"), from the program's own
# --version (answered without a display).
title_version() {
  local version
  version=$("$1" --version | awk '{print $NF}')
  echo "V${version%.*}"
}

# How long the waits below wait at most, in tenths of a second (a bound for a failure, not a pace).
xdo_steps=${XDO_WAIT_STEPS:-150}

# wait_for PATTERN: prints the id of the first visible window whose title matches, waiting up to
# xdo_steps tenths of a second; fails at once when the program has ended.
wait_for() {
  for _ in $(seq "$xdo_steps"); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$pid" 2>/dev/null || { echo "the program ended early" >&2; cat "$out" >&2; return 1; }
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

# wait_gone PATTERN: waits up to xdo_steps tenths of a second until no visible window's title matches.
wait_gone() {
  for _ in $(seq "$xdo_steps"); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  echo "the window titled $1 stayed" >&2
  return 1
}
