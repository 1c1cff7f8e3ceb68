#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Zorvin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the bash completion against the tools' own --help: every option is offered; an option whose
# help lists its values ("--way pillars|hm1|hm2") is completed with exactly those, one whose
# description lists Chinese words with those; every other value is of a kind the completion knows (a
# fixed set, a file or free text), so a new option whose values it cannot complete fails here;
# zorvin-records completes its commands and an import's JSON files.
# Usage: check_completion.sh BIN_DIR COMPLETION_FILE
set -euo pipefail
bin_dir=$1 completion=$2
export PATH=$bin_dir:$PATH LC_ALL=C.UTF-8
# shellcheck source=../../packaging/bash-completion/zorvin-cast
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail=0
complain() { echo "$*" >&2; fail=1; }

# What the completion offers for the words given, the last being the one completed; sorted, one a line.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _zorvin_complete
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort
}
lines() { printf '%s\n' "$@" | sort; }

for tool in zorvin-cast zorvin-records zorvin-mcp; do
    help=$("$tool" --help)
    entries=$(sed -n '/^Options:$/,/^$/p' <<<"$help" | grep -E '^  -' | sed -E 's/^  //; s/  .*//')
    [ -n "$entries" ] || { complain "$tool --help lists no options"; continue; }
    names=$(sed -E 's/ <[^>]*>//; s/, /\n/g' <<<"$entries" | sort)
    [ "$(offered "$tool" -)" = "$names" ] ||
        complain "$tool -<TAB> offers: $(offered "$tool" - | tr '\n' ' '); --help has: $(tr '\n' ' ' <<<"$names")"
    while IFS=$'\037' read -r option_names placeholder text; do
        [ -n "$placeholder" ] || continue
        option=${option_names##* }
        status=0
        values=$(_zorvin_option_values "$help" "$option" "$placeholder" "$text") || status=$?
        if [ $status -eq 2 ]; then
            complain "$tool $option <$placeholder>: the completion knows no such value; add the kind to" \
                     "_zorvin_value_kind in packaging/bash-completion/zorvin-cast, list the values in --help" \
                     "as \"$option a|b|c\", or name them in its description as Chinese words separated by spaces"
            continue
        fi
        listed=$(grep -oE -- "$option [^] ]+\|[^] ]+" <<<"$help" | head -n 1 || true)
        if [ -n "$listed" ]; then
            expected=$(tr '|' '\n' <<<"${listed#"$option "}" | sort)
        elif [ -z "$values" ] || [ "$values" = files ]; then
            continue
        else
            expected=$(tr ' ' '\n' <<<"$values" | sort)
        fi
        [ "$(offered "$tool" "$option" "")" = "$expected" ] ||
            complain "$tool $option <TAB> offers: $(offered "$tool" "$option" "" | tr '\n' ' '); expected: $(tr '\n' ' ' <<<"$expected")"
    done < <(_zorvin_options "$help")
done

# zorvin-records: its commands, and the JSON files that an import takes.
touch book.json notes.txt
[ "$(offered zorvin-records "")" = "$(lines export import list outcome stats)" ] ||
    complain "zorvin-records <TAB> offers: $(offered zorvin-records "" | tr '\n' ' ')"
[ "$(offered zorvin-records --db x.db import "")" = "book.json" ] ||
    complain "zorvin-records import <TAB> offers: $(offered zorvin-records --db x.db import "" | tr '\n' ' ')"
[ "$(offered zorvin-records export --format = j)" = "json" ] ||
    complain "zorvin-records export --format=j<TAB> offers: $(offered zorvin-records export --format = j | tr '\n' ' ')"
# The fixed sets of the calendar and the trigrams.
[ "$(_zorvin_value_kind branch | wc -w)" = 12 ] && [ "$(_zorvin_value_kind trigram | wc -w)" = 8 ] ||
    complain "the completion's branches or trigrams are not 12 and 8"
[ $fail -eq 0 ] && echo "the completion offers every option and value of both tools' --help"
exit $fail
