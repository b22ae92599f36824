#!/usr/bin/env bash
# Runs the picture suites once per UI language and lists every text that does not fit its control.
# Usage: scripts/text-fit-sweep.sh [build dir] [tables...]   (default: build, all eight other tables)
# The desktop language (LANGUAGE) goes with the table, so dates are in that language too.
# Other suites' assertions on English wording fail in another table; only the fit lines count here.
set -u
build=${1:-build}
shift || true
tables=${*:-508 509 510 511 512 513 514 515}
out="$build/text-fit"
mkdir -p "$out"
programs=$(ls "$build"/tests/tests_ui_* 2>/dev/null | grep -v '\.cmake$' | grep -v '_include' || true)
locale_of() {
    case $1 in
    508) echo zh_CN ;; 509) echo zh_HK ;; 510) echo de_DE ;; 511) echo es_ES ;; 512) echo fr_FR ;;
    513) echo ja_JP ;; 514) echo pt_BR ;; 515) echo ru_RU ;; *) echo en_US ;;
    esac
}
for table in $tables; do
    : > "$out/$table.txt"
    for program in $programs; do
        [ -x "$program" ] || continue
        env -u DISPLAY QBT_TEST=1 SDL_VIDEODRIVER=dummy QBT_TEST_UI_TABLE="$table" LANGUAGE="$(locale_of "$table")" timeout 900 "$program" 2>&1 |
            awk -v p="$(basename "$program")" '/texts that do not fit/ {show=1; print p ": " $0; next}
                 show && /^$/ {show=0} show {print "    " $0}' >> "$out/$table.txt"
    done
    echo "table $table: $(grep -c 'texts that do not fit' "$out/$table.txt") pictures with texts that do not fit ($out/$table.txt)"
done
