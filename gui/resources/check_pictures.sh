#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates Zorvin's pictures into a scratch folder and compares them byte
# for byte with the committed ones next to this script.
#
#   check_pictures.sh OUTPUT_FOLDER   regenerate and compare (exit 1 on a difference)
#   check_pictures.sh --can-run       exit 0 if a Python 3 with Pillow and NumPy is found
#
# The interpreter is $PYTHON if set, else the first of /usr/bin/python3 and
# python3 that can import PIL and numpy.
set -u
here=$(cd "$(dirname "$0")" && pwd)

find_python() {
    for py in ${PYTHON:-} /usr/bin/python3 python3; do
        if "$py" -c "import PIL, numpy" >/dev/null 2>&1; then
            echo "$py"
            return 0
        fi
    done
    return 1
}

py=$(find_python) || { echo "check_pictures.sh: no Python 3 with PIL and numpy" >&2; exit 1; }
if [ "${1:-}" = "--can-run" ]; then
    exit 0
fi
[ $# -eq 1 ] || { echo "usage: $0 OUTPUT_FOLDER | --can-run" >&2; exit 2; }
out=$1
mkdir -p "$out" || exit 1
"$py" "$here/draw_pictures.py" "$out" || exit 1
status=0
for f in 1.jpg zorvin.svg zorvin.png zorvin-256.png; do
    if cmp "$here/$f" "$out/$f"; then
        echo "same: $f"
    else
        echo "DIFFERS: $f" >&2
        status=1
    fi
done
exit $status
