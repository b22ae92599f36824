# shellcheck shell=bash
# The plain build tree `build`, configured one way for scripts/run.sh and scripts/test.sh alike,
# so that either builds on what the other left: sourced by both.

# The generator: Ninja when it is there.
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# The precompiled headers are compiled with their own flags; ccache may reuse them all the same.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
# Unity builds: each target's files compiled a dozen to a translation unit, so the headers and the
# templates they instantiate are compiled once per batch rather than once per file (about half
# the compile time). File-local names therefore stay distinct across a target's files.
unity=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12)
# The plain tree's type and flags. Line tables are enough for test failures and crash reports,
# and halve what the compiler and the linker write.
plain_build=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")

# Configures the plain tree as both scripts build it.
configure_plain_build() {
  cmake -S . -B build "${generator[@]}" "${unity[@]}" -DQBT_WERROR=ON "${plain_build[@]}" >/dev/null
}
