#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the manual pages made in the build tree: each renders with man and no groff warning, names
# every option of its program's --help, and every example of zorvin-cast and zorvin-records runs and
# succeeds (in order, in an empty folder that holds book.json, an export of one record).
# Usage: check_man_pages.sh MAN_DIR BIN_DIR
set -euo pipefail
man_dir=$1 bin_dir=$2
command -v man >/dev/null || { echo "man is not installed (man-db; tools/setup.sh test)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work" # man reads the pages as its own user when run as root
export LC_ALL=C.UTF-8 MANWIDTH=200
fail=0
complain() { echo "$*" >&2; fail=1; }

# Every option name of a program's --help: the words beginning with "-" before the description.
help_options() {
    "$1" --help | sed -n '/^Options:$/,/^$/p' | grep -E '^  -' | sed -E 's/^  //; s/  .*//; s/ <[^>]*>//; s/, /\n/g'
}

for program in Zorvin zorvin-cast zorvin-records zorvin-mcp; do
    page=$man_dir/$program.1
    [ -f "$page" ] || { complain "no page $page"; continue; }
    cp "$page" "$work/"
    if ! man --warnings -E UTF-8 -l "$work/$program.1" >"$work/$program.txt" 2>"$work/$program.warnings"; then
        complain "man -l $program.1 failed: $(cat "$work/$program.warnings")"
    elif [ -s "$work/$program.warnings" ]; then
        complain "$program.1: $(cat "$work/$program.warnings")"
    fi
    while read -r option; do
        grep -qE -- "(^|[ ,])$option( |,|$)" "$work/$program.txt" || complain "$program.1 lacks $option"
    done < <(help_options "$bin_dir/$program")
done

cat >"$work/book.json" <<'JSON'
[
  {"名称":"问行期","问事":"几时动身","占测":null,"占测时间":"2018/4/16 12:0","本卦上":3,"本卦下":5,"动爻":2}
]
JSON
examples=0
for program in zorvin-cast zorvin-records; do
    while IFS= read -r example; do
        examples=$((examples + 1))
        (cd "$work" && PATH=$bin_dir:$PATH bash -c "$example") >"$work/example.out" 2>&1 ||
            complain "the example of $program.1 failed: $example
$(cat "$work/example.out")"
    done < <(sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$man_dir/$program.1" | grep '^\\fB' |
             sed -E 's/\\f[BRI]//g; s/\\-/-/g; s/\\e/\\/g' | grep "^$program ")
done
[ "$examples" -gt 0 ] || complain "no examples found"
[ $fail -eq 0 ] && echo "4 pages render and name every option; $examples examples succeed"
exit $fail
