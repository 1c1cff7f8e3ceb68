#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Drives the records viewer of the real program with X11 key and mouse events: Delete in the
# filter field edits the text and deletes no record, even with a row selected; in the table it
# asks first, Return keeps the record (No is the default) and Y deletes it; F2 opens the edit
# dialog. The book is seeded and checked with the built zorvin-records.
# Usage: smoke_records.sh ZORVIN_EXECUTABLE ZORVIN_RECORDS_EXECUTABLE   (under xvfb-run; needs xdotool)
set -euo pipefail
zorvin=$1
records=$2
work=$(mktemp -d)
out=$work/trace.txt
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

cat >"$work/book.json" <<'JSON'
[
  {"名称":"No.1 天地否","问事":"问财运","占测":"应验","占测时间":"2019/3/17 9:5","本卦上":1,"本卦下":8,"动爻":1},
  {"名称":"No.2 水风井","问事":"问出行","占测":"待验","占测时间":"2020/1/1 0:0","本卦上":6,"本卦下":5,"动爻":3}
]
JSON
(cd "$work" && "$records" import book.json 2>/dev/null)
titles() { (cd "$work" && "$records" list | cut -f1 | tail -n +2 | paste -sd ' '); }
expect_titles() {
  local got
  got=$(titles)
  [ "$got" = "$1" ] || { echo "after $2: records '$got', expected '$1'" >&2; exit 1; }
}

# The program as written, whatever the machine's locale or a language kept in the user's settings.
(cd "$work" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 XDG_CONFIG_HOME="$work/config" "$zorvin") \
  >"$out" 2>&1 &
pid=$!
source "$(dirname "$0")/xdo_windows.sh"

# focus WINDOW: gives WINDOW the keyboard focus and leaves Qt time to make it the active window,
# which its shortcuts need.
focus() {
  xdotool windowfocus --sync "$1"
  sleep 0.3
}

# answer PATTERN KEY: presses KEY in the box titled PATTERN once it is up and focused.
answer() {
  local box
  box=$(wait_for "$1")
  sleep 0.3 # Qt may replace the box's first native window while showing it
  box=$(wait_for "$1")
  focus "$box"
  xdotool key "$2"
}

wait_for '^Form$' >/dev/null                         # the start-up window comes first
main=$(wait_for "^Korvale梅花易数排盘 $(title_version "$zorvin")")          # then the main window, after the hand-over
xdotool windowfocus --sync "$main"
xdotool key --window "$main" ctrl+e
view=$(wait_for '^Korvale梅花-查看记录$')
focus "$view"

# A row selected, the focus in the filter field (at the top): Delete edits the text, and deletes
# no record. Typing "No" keeps both rows listed.
xdotool mousemove --window "$view" 150 22 click 1
xdotool type No
xdotool mousemove --window "$view" 150 79 click 1   # the first row
xdotool mousemove --window "$view" 150 22 click 1
xdotool key Home Delete
# Handshake: shift+End selects what is left of the filter, and Qt hands the selection to X. Once the
# selection is "o", the filter took both keys in order, so Delete went into the text; a box asking to
# delete would have taken the keys instead, and the selection would never be "o".
xdotool key shift+End
selected=
for _ in $(seq "$xdo_steps"); do
  selected=$(xclip -o -selection primary 2>/dev/null) || true
  [ "$selected" = o ] && break
  sleep 0.1
done
if [ "$selected" != o ] || xdotool search --onlyvisible --name '^删除记录$' >/dev/null 2>&1; then
  echo "Delete in the filter field asked to delete a record (the filter's selection: '$selected')" >&2
  exit 1
fi
expect_titles "No.1 天地否 No.2 水风井" "Delete in the filter field"

# Into the table, whose first row then has the focus frame (the filter changed, so nothing is
# selected): Delete asks; Return answers No.
xdotool key Tab Delete
answer '^删除记录$' Return
wait_gone '^删除记录$'
focus "$view" # there is no window manager to give the focus back
expect_titles "No.1 天地否 No.2 水风井" "answering No"

xdotool key Delete
answer '^删除记录$' y
wait_gone '^删除记录$'
focus "$view"
expect_titles "No.2 水风井" "answering Yes"

# The next row is selected: F2 opens the edit dialog for it.
xdotool key F2
wait_for '^Korvale梅花-编辑记录$' >/dev/null
