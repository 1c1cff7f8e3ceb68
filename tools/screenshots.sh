#!/usr/bin/env bash
# Takes the README's screenshots from the real program under a virtual X display:
# the start-up window while it turns, then the main window after a casting (F8).
# Usage: tools/screenshots.sh [BUILD_DIR]   (needs xvfb, xauth, xdotool and imagemagick)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
out=docs
mkdir -p "$out"

if [ -z "${ZORVIN_IN_XVFB:-}" ]; then
  ZORVIN_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

workdir=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
(cd "$workdir" && exec "$OLDPWD/$build/bin/Zorvin") &
pid=$!

window_of() { # waits for a window with this exact title and prints its id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

login=$(window_of "Form")
sleep 0.3 # a few degrees into the turn: every trigram still beside its name
/usr/bin/import -window "$login" "$out/startup-window.png"

main=$(window_of "Korvale梅花易数排盘 V3.6.*")
sleep 0.5
xdotool windowfocus --sync "$main"
xdotool key --window "$main" F8
sleep 1
/usr/bin/import -window "$main" "$out/main-window.png"
echo "wrote $out/startup-window.png and $out/main-window.png"
