#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the 64-bit Windows build of Zorvin under Debian's wine64, in a Wine prefix and a home folder of its
# own, and prints one line with the number of checks passed:
#  - the window-free engine tests (CTest label logic of the Windows build tree, through wine64);
#  - zorvin-cast.exe over a table of castings, text and --json, both languages: the bytes of the Linux build,
#    with Chinese arguments and a working folder away from the program;
#  - Velmor: loaded from the program's folder whatever the working folder, and its absence reported;
#  - zorvin-records.exe: an import into a book in a folder named in Chinese, and its export, the Linux bytes;
#  - zorvin-mcp.exe: a session over pipes, the Linux bytes;
#  - Zorvin.exe on a virtual X display: start-up window, main window, F8, Ctrl+S with info.db in the
#    working folder, the language kept in the registry, the warning at a casting without Velmor.dll,
#    twice the size at 192 dpi, and a screenshot of the main window;
#  - the installer: a silent install with its shortcuts and a writable working folder, a silent uninstall
#    that leaves info.db.
#
# Usage: tools/windows/test-wine.sh FOLDER BUILD_DIR SETUP_EXE LINUX_BIN [SCREENSHOT]
#   FOLDER: the deployed win64 folder; BUILD_DIR: its CMake build tree (with the logic tests); SETUP_EXE: the
#   win64 installer; LINUX_BIN: the folder of the Linux zorvin-cast, zorvin-records, zorvin-mcp and libVelmor.so;
#   SCREENSHOT: where the main window's picture goes (default: none).
# Needs: wine64, xvfb, xauth, xdotool, imagemagick.
set -euo pipefail
# The whole run on a private virtual X display: Wine's programs and the window test share it.
[ -n "${ZORVIN_ON_XVFB:-}" ] || ZORVIN_ON_XVFB=1 exec "$(dirname "$0")/../on-xvfb.sh" "$0" "$@"

folder=$(cd "$1" && pwd) build=$(cd "$2" && pwd) setup=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
linux=$(cd "$4" && pwd) screenshot=${5:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
wine=/usr/lib/wine/wine64
qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=\([^;]*\).*/\1/p' "$build/CMakeCache.txt")

work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# Wine links the user's Documents and Desktop to $HOME: a home of its own keeps the real one untouched.
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe,mscoree,mshtml=d"
export LANG=C.UTF-8 # Wine's ANSI code page is then 1252, which has no Chinese: arguments must come through wide
# Wine starts slowly on a busy machine: the window waits bound a failure at 90 s instead of 15.
export XDO_WAIT_STEPS=900
unset LC_ALL LANGUAGE LC_MESSAGES
mkdir -p "$HOME"
"$wine" wineboot --init >/dev/null 2>&1 || true

passed=0 failed=0
pass() { passed=$((passed + 1)); }
fail() { failed=$((failed + 1)); echo "FAILED: $*" >&2; }

# --- The engines --------------------------------------------------------------------------------------
# CTest runs each test through wine64 (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR); Qt's DLLs and
# plug-ins come from the Qt build, the compiler's runtime from mingw-w64's folders. Velmor.dll is on no
# search path: the tests find it beside themselves, or not at all where they test its absence.
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")
if WINEPATH="Z:$qt/bin;Z:$runtime;Z:$pthread" QT_PLUGIN_PATH="Z:$qt/plugins" \
     ctest --test-dir "$build" -L logic --output-on-failure --timeout 900 > "$work/ctest.log" 2>&1; then
  pass
else
  fail "engine tests under Wine: $(grep -E 'tests passed|\(Failed\)' "$work/ctest.log" | tr '\n' ' ')"
fi
grep -E 'tests passed' "$work/ctest.log" >&2 || true

# --- zorvin-cast: the same bytes as on Linux ------------------------------------------------------------
castings=(
  "--date|2018-04-16 12:00" "--date|2018-04-16 12:00|--way|hm1" "--date|2018-04-16 12:00|--way|hm2"
  "--date|2018-04-16 12:00|--add|4" "--numbers|3.5.8|--at|2018-04-16 12:00"
  "--characters|今日动静如何|--at|2018-04-16 12:00"
  "--record|1|8|1|--at|2019-03-17 09:05" "--count|12|--at|2018-04-16 12:00" "--sound|3|--hour|午"
  "--counts|1|5|--hour|酉" "--object|乾|--direction|东南|--hour|卯" "--zhang-chi|3|5|--at|2018-04-16 12:00"
  "--chi-cun|2|7|--hour|子" "--words|今日动静如何|--at|2018-04-16 12:00"
  "--words|西林|--strokes|7,8|--at|2018-04-16 12:00"
  "--lines|坤|1|6|--at|2018-04-16 12:00" "--lunar|辰|12|17|申" "--lunar|寅|12|1|午|--add|4"
  "--date|2018-04-16 12:00|--topic|求财|--posture|sitting"
)
mkdir -p "$work/elsewhere"
cast_same=0 cast_total=0
for casting in "${castings[@]}"; do
  IFS='|' read -r -a args <<<"$casting"
  for lang in zh-Hans zh-Hant; do
    for json in "" --json; do
      cast_total=$((cast_total + 1))
      expected=$("$linux/zorvin-cast" --lang "$lang" $json "${args[@]}" | od -An -tx1) || true
      got=$(cd "$work/elsewhere" && "$wine" "$folder/zorvin-cast.exe" --lang "$lang" $json "${args[@]}" | od -An -tx1) || true
      if [ -n "$expected" ] && [ "$expected" = "$got" ]; then
        cast_same=$((cast_same + 1))
      else
        echo "zorvin-cast differs: --lang $lang $json ${args[*]}" >&2
      fi
    done
  done
done
if [ "$cast_same" -eq "$cast_total" ]; then pass; else
  fail "zorvin-cast: $cast_same of $cast_total castings give the Linux bytes"; fi

# --- Velmor from the program's folder, and without it ---------------------------------------------------
mkdir -p "$work/novelmor"
cp -r "$folder/." "$work/novelmor/"
rm "$work/novelmor/Velmor.dll"
set +e
(cd "$work/elsewhere" && "$wine" "$work/novelmor/zorvin-cast.exe" --date "2018-04-16 12:00" > "$work/nv.out" 2> "$work/nv.err")
status=$?
set -e
if [ "$status" -ne 0 ] && [ ! -s "$work/nv.out" ] && [ -s "$work/nv.err" ]; then pass; else
  fail "zorvin-cast without Velmor.dll: status $status, $(head -c 200 "$work/nv.err")"; fi

# --- zorvin-records: a book in a folder named in Chinese -------------------------------------------------
cat >"$work/book.json" <<'JSON'
[
  {"名称":"No.1 天地否","问事":"问财运","占测":"应验","占测时间":"2019/3/17 9:5","本卦上":1,"本卦下":8,"动爻":1},
  {"名称":"No.2 水风井","问事":"问出行","占测":"待验","占测时间":"2020/1/1 0:0","本卦上":6,"本卦下":5,"动爻":3}
]
JSON
mkdir -p "$work/linux-book" "$work/记录 书"
(cd "$work/linux-book" && "$linux/zorvin-records" import "$work/book.json" 2>/dev/null &&
  "$linux/zorvin-records" export --format json > export.json && "$linux/zorvin-records" export --format csv > export.csv)
(cd "$work/elsewhere" && "$wine" "$folder/zorvin-records.exe" --db "$work/记录 书/梅花.db" import "$work/book.json" 2>/dev/null &&
  "$wine" "$folder/zorvin-records.exe" --db "$work/记录 书/梅花.db" export --format json > "$work/wine-export.json" &&
  "$wine" "$folder/zorvin-records.exe" --db "$work/记录 书/梅花.db" export --format csv > "$work/wine-export.csv") || true
if [ -s "$work/wine-export.json" ] && cmp -s "$work/linux-book/export.json" "$work/wine-export.json" &&
   cmp -s "$work/linux-book/export.csv" "$work/wine-export.csv" && [ -f "$work/记录 书/梅花.db" ]; then pass; else
  fail "zorvin-records: the export of a book in a Chinese-named folder differs from Linux's"; fi

# --- zorvin-mcp: a session over pipes, the Linux bytes (no CR added or taken away) -------------------------------
mcp_session() {
  printf '%s\n' \
    '{"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"wine","version":"1"}}}' \
    '{"jsonrpc":"2.0","method":"notifications/initialized"}' \
    '{"jsonrpc":"2.0","id":2,"method":"tools/list"}' \
    '{"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"cast","arguments":{"lunar":["辰",12,17,"申"],"lang":"zh-Hant"}}}'
}
expected=$(mcp_session | (cd "$work/elsewhere" && "$linux/zorvin-mcp") | od -An -tx1) || true
got=$(mcp_session | (cd "$work/elsewhere" && "$wine" "$folder/zorvin-mcp.exe") | od -An -tx1) || true
if [ -n "$expected" ] && [ "$expected" = "$got" ]; then pass; else
  fail "zorvin-mcp: the session's answers differ from Linux's"; fi

# --- Zorvin.exe on a virtual display -----------------------------------------------------------------------
# shellcheck source=tests/gui/xdo_windows.sh
source "$root/tests/gui/xdo_windows.sh"
window_test() {
  local desk=$work/desk
  mkdir -p "$desk"
  out=$work/zorvin.log
  (cd "$desk" && exec "$wine" "$folder/Zorvin.exe") > "$out" 2>&1 &
  pid=$!
  wait_for '^Form$' > /dev/null || return 1
  local main
  main=$(wait_for '^Korvale梅花易数排盘 V3.6') || return 1
  # Keys go to the focused window through XTEST, as a real keyboard's would (Wine may drop sent events).
  xdotool windowfocus --sync "$main"
  # A casting writes its result into the title: F8 has been handled once the title changes.
  local before
  before=$(xdotool getwindowname "$main")
  xdotool key F8
  for _ in $(seq "$xdo_steps"); do [ "$(xdotool getwindowname "$main")" != "$before" ] && break; sleep 0.1; done
  [ "$(xdotool getwindowname "$main")" != "$before" ] || { echo "F8 did not cast" >&2; return 1; }
  [ -z "$screenshot" ] || import -window "$main" "$screenshot"
  xdotool key ctrl+s
  local save
  save=$(wait_for '^Korvale梅花-保存$') || return 1
  xdotool windowfocus --sync "$save"
  # The title in place of the one proposed; then the question, the outcome and the save button by the
  # mouse, at their places in the window's fixed 365 x 230 form: Tab would walk through the sections of the
  # date and time, whose number depends on the locale, and Wine keeps Ctrl+Tab inside a text box.
  xdotool key ctrl+a
  xdotool type "wine"
  xdotool mousemove --window "$save" 195 95 click 1
  xdotool type "q"
  xdotool mousemove --window "$save" 195 160 click 1
  xdotool type "a"
  xdotool mousemove --window "$save" 234 206 click 1
  wait_gone '^Korvale梅花-保存$' || return 1
  [ -f "$desk/info.db" ] || { echo "no info.db in the working folder" >&2; return 1; }
  "$linux/zorvin-records" --db "$desk/info.db" list | grep -q '^wine' || { echo "the record is not in info.db" >&2; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # The language kept in the registry (QSettings' place on Windows) counts at the next start.
  "$wine" reg add 'HKCU\Software\Zorvin\Zorvin' /v language /t REG_SZ /d zh-Hant /f > /dev/null 2>&1
  (cd "$desk" && exec "$wine" "$folder/Zorvin.exe") > "$out" 2>&1 &
  pid=$!
  wait_for '^Korvale梅花易數排盤 V3.6' > /dev/null || { echo "the language kept in the registry was not used" >&2; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  "$wine" reg delete 'HKCU\Software\Zorvin' /f > /dev/null 2>&1 || true
  # Without Velmor.dll the windows work; a casting that needs the calendar warns ("加载失败!") and the
  # program lives on, with the failure in the title, as on Linux.
  (cd "$desk" && exec "$wine" "$work/novelmor/Zorvin.exe") > "$out" 2>&1 &
  pid=$!
  main=$(wait_for '^Korvale梅花易数排盘 V3.6') || return 1
  xdotool windowfocus --sync "$main"
  xdotool key F8
  local box
  box=$(wait_for '^加载失败!$') || { echo "without Velmor.dll the casting gave no warning" >&2; return 1; }
  xdotool windowfocus --sync "$box"
  xdotool key Return
  wait_gone '^加载失败!$' || return 1
  kill -0 "$pid" 2>/dev/null || { echo "without Velmor.dll the program ended" >&2; return 1; }
  xdotool getwindowname "$main" | grep -q '获取失败' || { echo "without Velmor.dll the title does not say so" >&2; return 1; }
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # High DPI: on a desktop of 192 dots per inch the fixed 765 x 350 main window is drawn at twice the size.
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f > /dev/null 2>&1
  (cd "$desk" && exec "$wine" "$folder/Zorvin.exe") > "$out" 2>&1 &
  pid=$!
  main=$(wait_for '^Korvale梅花易数排盘 V3.6') || return 1
  local width
  width=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  "$wine" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f > /dev/null 2>&1 || true
  # 2 x 765, and the frame that Wine draws itself where no window manager runs.
  if [ "${width:-0}" -lt 1530 ] || [ "${width:-0}" -ge 1600 ]; then
    echo "at 192 dpi the main window is ${width:-?} pixels wide, not 1530 and a frame" >&2
    return 1
  fi
}
if window_test; then
  pass
else
  fail "Zorvin.exe under Wine (log: $(tail -n 5 "$work/zorvin.log" 2>/dev/null | tr '\n' ' '))"
  # A program left running would keep the installer's wait below waiting for ever.
  kill "${pid:-}" 2>/dev/null || true
  wait "${pid:-}" 2>/dev/null || true
fi

# --- The installer ---------------------------------------------------------------------------------------------
c=$WINEPREFIX/drive_c
profile=$c/users/${USER:-$(id -un)}
documents=$profile/Documents
"$wine" "$setup" /S
/usr/lib/wine/wineserver -w
programs="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Zorvin"
if [ -f "$c/Program Files/Zorvin/Zorvin.exe" ] && [ -f "$programs/Zorvin.lnk" ] && [ -f "$profile/Desktop/Zorvin.lnk" ] &&
   strings -el "$programs/Zorvin.lnk" | grep -q 'Documents\\Zorvin' && touch "$documents/Zorvin/info.db"; then
  pass
else
  fail "the silent install: program, shortcuts or a writable working folder missing"
fi
# The uninstaller runs a copy of itself from the temporary folder and returns at once: wait for Wine to
# have no process left.
"$wine" "$c/Program Files/Zorvin/Uninstall.exe" /S
/usr/lib/wine/wineserver -w
if [ ! -f "$c/Program Files/Zorvin/Zorvin.exe" ] && [ ! -f "$programs/Zorvin.lnk" ] && [ -f "$documents/Zorvin/info.db" ]; then
  pass
else
  fail "the silent uninstall: programs or shortcuts left, or info.db removed"
fi

echo "Wine tests: $passed of $((passed + failed)) passed (zorvin-cast: $cast_same of $cast_total castings byte for byte)"
[ "$failed" -eq 0 ]
