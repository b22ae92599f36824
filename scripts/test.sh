#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite twice: once in a plain build,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target for a
# short fixed time (clang build in build-fuzz). Exits non-zero on any failure or finding.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" "${generator[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  # Tests never need a display: the window layer runs headless under QBT_TEST.
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --parallel "$jobs" --timeout 300)
}

echo "== plain build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== sanitizer build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DQBT_SANITIZE=ON -DQBT_BUILD_BENCH=OFF
echo "== fuzz targets"
bash tests/fuzz/run.sh 12
