#!/usr/bin/env bash
# Builds the fuzz targets with clang under AddressSanitizer and UBSan (build-fuzz, only the targets
# and the libraries they use) and runs each on its seed corpus for a fixed time. Exits non-zero on
# any finding; what a target found is kept under build-fuzz/fuzz-work/<name>/findings/.
#
#   tests/fuzz/run.sh [seconds per target, default 12] [target names, default all]
#
# Inputs that once found a fault stay in tests/fuzz/corpus/<name>/ as regression cases: every run
# starts by running the whole seed corpus.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-12}
[ $# -gt 0 ] && shift
build=${QBT_FUZZ_BUILD:-build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    n=$(basename "$src" .cpp)
    names+=("${n#fuzz_}")
  done
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# A tree configured with the fuzz targets already (scripts/test.sh's sanitizer tree) is used as it
# is; otherwise this one is made: -O1 and line tables only, quick to build, fast enough to fuzz, and
# findings still name their lines.
if ! grep -qs '^QBT_BUILD_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    -DQBT_SANITIZE=ON -DQBT_BUILD_FUZZ=ON -DQBT_BUILD_TESTS=OFF -DQBT_BUILD_BENCH=OFF \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 >/dev/null
fi
cmake --build "$build" --target qbt_fuzz --parallel "$jobs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0"

run_one() {
  local name=$1
  local work="$build/fuzz-work/$name"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$work/findings"
  # The first folder takes what the run discovers; the seed corpus in the tree is only read.
  if "$build/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$work/findings/" -print_final_stats=1 \
       "$work/corpus" "tests/fuzz/corpus/$name" >"$work/log" 2>&1; then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $name FOUND A FAULT; the input is in $work/findings/:"
    ls "$work/findings" || true
    tail -n 60 "$work/log"
    return 1
  fi
}

failed=0
running=0
for name in "${names[@]}"; do
  if [ ! -d "tests/fuzz/corpus/$name" ]; then
    echo "fuzz: no seed corpus tests/fuzz/corpus/$name"
    failed=1
    continue
  fi
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
