#!/usr/bin/env bash
# Sets up the machine, builds the controller and starts it with the simulated room.
# On a machine with no display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc 2>/dev/null || echo 2)" --target qbt_controller qbt_resources

export QBT_SDK="${QBT_SDK:-sim}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" build/qbt_controller "$@"
fi
exec build/qbt_controller "$@"
