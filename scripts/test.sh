#!/usr/bin/env bash
# Sets up the machine, builds, and runs the whole test suite twice: once in a plain build with
# each test case in a process of its own, once under AddressSanitizer and UndefinedBehaviorSanitizer
# with each test program run whole; then runs each fuzz target for a short fixed time. The
# sanitizer tree is clang's and also holds the fuzz targets (its code is instrumented for the
# fuzzer's coverage), so one build serves both. Exits non-zero on any failure or finding.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# One formatting for the tree: a file that clang-format would change fails the run before any build.
if git rev-parse --git-dir >/dev/null 2>&1; then
  echo "== formatting (clang-format)"
  git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
fi

jobs=$(nproc 2>/dev/null || echo 2)
# The generator, the unity batches and the plain tree's flags, shared with scripts/run.sh.
# shellcheck source=scripts/build-config.sh
source scripts/build-config.sh

# One tree builds the system's own code without unity batches (NON_UNITY_TREE below): there each
# of its files compiles alone, so a file that leans on an include or a name of another file of its
# batch fails, and clang's warnings of unused file-local constants and private fields, which it
# gives only for a file compiled alone, hold. That tree still builds the test programs in batches,
# which keeps a two-core run within its time.
no_unity=(-DCMAKE_UNITY_BUILD=OFF -DQBT_UNITY_TESTS=ON)

run_suite() {
  local dir=$1 timeout=$2; shift 2
  local batches=("${unity[@]}")
  if [ "$dir" = "$NON_UNITY_TREE" ]; then batches=("${no_unity[@]}"); fi
  cmake -S . -B "$dir" "${generator[@]}" "${batches[@]}" -DQBT_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  # Tests never need a display: the window layer runs headless under QBT_TEST.
  (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure --parallel "$jobs" --timeout "$timeout" "${ctest_extra[@]}")
}

# The tree built without unity batches: the one whose build costs least without them.
NON_UNITY_TREE=build-asan

ctest_extra=()
echo "== plain build (each test case in a process of its own)"
run_suite build 300 "${plain_build[@]}"
# A CI machine may have little disk: the plain tree (some gigabytes) goes before the next is built.
# Elsewhere it stays, for the next run's incremental build.
[ "${CI:-}" = "true" ] && rm -rf build
# LeakSanitizer now and then stops with "has encountered a fatal error" at a program's exit on a
# loaded machine (it could not stop a thread that was ending), once seen twice in a row under load;
# such a program is run up to twice more.
ctest_extra=(--repeat until-pass:3)
echo "== sanitizer build (each test program run whole in one process), with the fuzz targets"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# clang compiles this tree in about half of GCC's time; a tree made by another compiler is made anew.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
CC=clang CXX=clang++ run_suite build-asan 1800 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DQBT_SANITIZE=ON -DQBT_BUILD_BENCH=OFF -DQBT_TESTS_WHOLE=ON -DQBT_BUILD_FUZZ=ON
echo "== fuzz targets"
QBT_FUZZ_BUILD=build-asan bash tests/fuzz/run.sh 12
[ "${CI:-}" = "true" ] && rm -rf build-asan
exit 0
