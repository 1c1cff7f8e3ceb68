#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots from the real program under a virtual X display: the start-up
# window while it turns, the main window after a casting (F8), and the reading window of that
# casting (F9). Then the same on a screen of
# twice the usual density (Xft.dpi: 192, as a HiDPI desktop sets it), where every window is drawn
# at 2×: *-2x.png. Then every window in traditional Chinese (--lang zh-Hant), at 1×: *-hant.png, the
# three above and the 类象 window, the casting window, the save dialog, the records viewer and the
# record editor (over a book seeded with zorvin-records). The 统计 window, over a book of outcomes, in both
# scripts at 1×: stats-window.png and stats-window-hant.png.
# The program runs with a plain UTF-8 locale and settings of its own, so that nothing the machine or
# its user chose changes the pictures.
# Usage: tools/screenshots.sh [BUILD_DIR] [OUT_DIR]   (default: build and docs)
# Needs xvfb, xauth, xdotool, x11-xserver-utils (xrdb) and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
# Absolute paths from here on: the program runs in a folder of its own.
build=$(cd "${1:-build}" && pwd)
out=${2:-docs}
mkdir -p "$out"
out=$(cd "$out" && pwd)

if [ -z "${ZORVIN_SHOT_SUFFIX+set}" ]; then
  ZORVIN_SHOT_SUFFIX= tools/on-xvfb.sh -r "Xft.dpi: 96" "$0" "$build" "$out"
  ZORVIN_SHOT_SUFFIX=-2x tools/on-xvfb.sh -s "-screen 0 2048x1536x24" -r "Xft.dpi: 192" "$0" "$build" "$out"
  ZORVIN_SHOT_SUFFIX=-hant exec tools/on-xvfb.sh -r "Xft.dpi: 96" "$0" "$build" "$out"
fi
suffix=$ZORVIN_SHOT_SUFFIX
# The version as the main window's title shows it ("V3.6"), from the program's own --version.
version=$("$build/bin/Zorvin" --version | awk '{print $NF}')
title_version=V${version%.*}
if [ "$suffix" = -hant ]; then
  options=(--lang zh-Hant)
  main_title="Korvale梅花易數排盤 $title_version.*"
else
  options=()
  main_title="Korvale梅花易数排盘 $title_version.*"
fi

pid=
workdir=$(mktemp -d)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$workdir"' EXIT
start() { # starts the program in the work folder
  (cd "$workdir" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 XDG_CONFIG_HOME="$workdir/config" \
    "$build/bin/Zorvin" "${options[@]}") &
  pid=$!
}

window_of() { # waits for a window with this exact title and prints its id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

shoot() { # shoot WINDOW NAME: the window as docs/NAME<suffix>.png
  /usr/bin/import -window "$1" "$out/$2$suffix.png"
  shots+=("$out/$2$suffix.png")
}
shots=()

start
login=$(window_of "Form")
sleep 0.3 # a few degrees into the turn: every trigram still beside its name
shoot "$login" startup-window

main=$(window_of "$main_title")
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key --window "$main" F8
sleep 1
shoot "$main" main-window

xdotool key --window "$main" F9
reading=$(window_of "Korvale梅花-解卦")
sleep 0.5
shoot "$reading" reading-window

if [ "$suffix" = -hant ]; then
  # The 类象… button, at the right end of the reading window's top row.
  eval "$(xdotool getwindowgeometry --shell "$reading")"
  xdotool mousemove --window "$reading" $((WIDTH - 40)) 22 click 1
  images=$(window_of "Korvale梅花-八卦萬物屬類")
  sleep 0.5
  xdotool windowfocus --sync "$images"
  xdotool type --delay 100 "馬" # into the search field, which has the focus
  sleep 0.5
  shoot "$images" images-window

  xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key --window "$main" F7
  casting=$(window_of "Korvale梅花-起卦")
  sleep 0.5
  xdotool mousemove --window "$casting" 177 24 click 1 # the page 端法
  sleep 0.3
  xdotool mousemove --window "$casting" 200 150 click 1 # an item of the book's lists
  sleep 0.3
  shoot "$casting" casting-window

  xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key --window "$main" ctrl+s
  save=$(window_of "Korvale梅花-保存")
  sleep 0.5
  shoot "$save" save-dialog
  kill "$pid"
  wait "$pid" 2>/dev/null || true

  # The viewer and the editor over a small book: two records saved in traditional characters, one
  # in simplified; each is listed as it was saved.
  cat >"$workdir/book.json" <<'JSON'
[
  {"名称":"山水蒙4","问事":"問財","占测":"應於月末","占测时间":"2018/4/16 12:0","本卦上":7,"本卦下":6,"动爻":4},
  {"名称":"澤火革1","问事":"觀梅","占测":"","占测时间":"2019/1/22 16:0","本卦上":2,"本卦下":3,"动爻":1},
  {"名称":"天地否1","问事":"问出行","占测":"待验","占测时间":"2020/1/1 0:0","本卦上":1,"本卦下":8,"动爻":1}
]
JSON
  (cd "$workdir" && "$build/bin/zorvin-records" import book.json >/dev/null)
  start
  main=$(window_of "$main_title")
  sleep 0.5
  xdotool windowfocus --sync "$main"
  xdotool key --window "$main" ctrl+e
  view=$(window_of "Korvale梅花-查看記錄")
  sleep 0.5
  xdotool windowfocus --sync "$view"
  xdotool mousemove --window "$view" 150 79 click 1 # the first row
  sleep 0.3
  shoot "$view" records-window
  xdotool key F2
  edit=$(window_of "Korvale梅花-編輯記錄")
  sleep 0.5
  shoot "$edit" edit-dialog
fi
if [ "$suffix" != -2x ]; then
  # The 统计 window (F4 in the viewer) over a small book whose outcomes were given.
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -f "$workdir/info.db"
  {
    echo "["
    n=0
    for r in "7 6 4 凶" "7 6 4 凶" "7 6 4 平" "8 1 1 吉" "8 1 1 吉" "8 1 1 平" "1 8 1 吉" "1 8 1 凶" "3 3 2 吉" \
             "3 3 2 吉" "3 3 2 平" "6 2 5 凶" "6 2 5 凶" "6 2 5 吉" "2 7 3 平" "2 7 3 吉"; do
      set -- $r
      n=$((n + 1))
      [ "$n" -gt 1 ] && echo ","
      printf '  {"名称":"例%d","问事":"问","占测":"验","占测时间":"2020/1/%d 9:0","本卦上":%d,"本卦下":%d,"动爻":%d,' \
        "$n" "$n" "$1" "$2" "$3"
      printf '"zorvin_casting":{"result":"%s","result_date":"2020-02-%02d"}}' "$4" "$n"
    done
    echo "]"
  } >"$workdir/outcomes.json"
  (cd "$workdir" && "$build/bin/zorvin-records" import outcomes.json >/dev/null)
  start
  main=$(window_of "$main_title")
  sleep 0.5
  xdotool windowfocus --sync "$main"
  xdotool key --window "$main" ctrl+e
  if [ "$suffix" = -hant ]; then view_title="Korvale梅花-查看記錄"; stats_title="Korvale梅花-統計"
  else view_title="Korvale梅花-查看记录"; stats_title="Korvale梅花-统计"; fi
  view=$(window_of "$view_title")
  sleep 0.5
  xdotool windowfocus --sync "$view"
  xdotool key --window "$view" F4
  stats=$(window_of "$stats_title")
  sleep 0.8
  shoot "$stats" stats-window
fi
echo "wrote ${shots[*]}"
