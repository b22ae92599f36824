#!/usr/bin/env bash
# Runs the picture suites once per UI language and lists every text that does not fit its control
# and every string id a page asked for that no table has.
# Usage: scripts/text-fit-sweep.sh [build dir] [tables...]   (default: build, all eight other tables)
# The runs are those ctest has as tests_ui_<folder>_<table>: each program whole, with
# QBT_TEST_UI_TABLE naming the table; the program then runs in that table's UI language (the
# settings' language id, so dates follow too). Pictures are written for 508, 509, 510, 513 and 515
# (QBT_TEST_SAVE_PICTURES=1; the ctest runs check the fit only).
set -u
build=${1:-build}
shift || true
tables=${*:-508 509 510 511 512 513 514 515}
out="$build/text-fit"
mkdir -p "$out"
programs=$(ls "$build"/tests/tests_ui_* 2>/dev/null | grep -v '\.cmake$' | grep -v '_include' || true)
for table in $tables; do
    : > "$out/$table.txt"
    for program in $programs; do
        [ -x "$program" ] || continue
        env -u DISPLAY QBT_TEST=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QBT_TEST_UI_TABLE="$table" QBT_TEST_SAVE_PICTURES=1 \
            timeout 900 "$program" 2>&1 |
            awk -v p="$(basename "$program")" '/texts that do not fit|ids that no table has/ {show=1; print p ": " $0; next}
                 show && /^$/ {show=0} show {print "    " $0}
                 /^\[  FAILED  \].*\([0-9]+ ms\)$/ {print p ": " $0}' >> "$out/$table.txt"
    done
    echo "table $table: $(grep -c 'texts that do not fit' "$out/$table.txt") pictures with texts that do not fit," \
        "$(grep -c 'ids that no table has' "$out/$table.txt") with unknown ids," \
        "$(grep -c 'FAILED  \]' "$out/$table.txt") failed tests ($out/$table.txt)"
done
