#!/usr/bin/env bash
# Sets up the machine, builds the controller and starts it with the simulated room.
#
#   scripts/run.sh [--screenshot FILE] [program arguments...]
#
# With a display, the program opens on it. On a machine with no display the program runs on a
# virtual screen (Xvfb) that is served to a VNC viewer on the loopback address only; the address
# is printed. --screenshot FILE starts the program on a virtual screen of its own, saves that
# screen as a PNG once start-up is over (QBT_SCREENSHOT_AFTER seconds, 12 by default) and ends.
# Either way nothing is left running when the script ends.
set -euo pipefail
cd "$(dirname "$0")/.."

screenshot=""
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshot)
      [ $# -ge 2 ] || { echo "run.sh: --screenshot needs a file name" >&2; exit 2; }
      screenshot=$2
      shift 2
      ;;
    --screenshot=*)
      screenshot=${1#--screenshot=}
      shift
      ;;
    *)
      args+=("$1")
      shift
      ;;
  esac
done
if [ -n "$screenshot" ]; then
  case "$screenshot" in /*) ;; *) screenshot="$PWD/$screenshot" ;; esac
fi

bash scripts/setup.sh

# The tree scripts/test.sh builds, configured as it does: what one built, the other reuses.
# shellcheck source=scripts/build-config.sh
source scripts/build-config.sh
configure_plain_build
cmake --build build --parallel "$(nproc 2>/dev/null || echo 2)" --target qbt_controller qbt_resources

export QBT_SDK="${QBT_SDK:-sim}"
if [ -z "$screenshot" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec build/qbt_controller "${args[@]}"
fi

# ----- A virtual screen of our own; everything started here is ended on the way out.
work=$(mktemp -d)
xvfb_pid=""
vnc_pid=""
program_pid=""
# Ends one process started here and waits for it: asked first, then forced after five seconds.
# shellcheck disable=SC2317  # stop and cleanup run from the traps
stop() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
# The program goes first, while its screen is still there; then the viewer's server, then the screen.
# shellcheck disable=SC2317
cleanup() {
  trap - EXIT INT TERM
  stop "$program_pid"
  stop "$vnc_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Xvfb picks a free display number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "run.sh: the virtual screen did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY

build/qbt_controller "${args[@]}" &
program_pid=$!

if [ -n "$screenshot" ]; then
  after=${QBT_SCREENSHOT_AFTER:-12}
  for _ in $(seq "$((after * 10))"); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "run.sh: the program ended before the screenshot" >&2
    exit 1
  fi
  xwd -root -silent -display "$DISPLAY" | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot"
  echo "run.sh: the screen after start-up is in $screenshot"
  exit 0
fi

# The viewer may only come from this machine; no password is asked on the loopback address.
x11vnc -display "$DISPLAY" -localhost -nopw -forever -shared -autoport 5900 >"$work/vnc.log" 2>&1 &
vnc_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^PORT=\([0-9]*\)$/\1/p' "$work/vnc.log" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$vnc_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run.sh: the VNC server did not start; the program runs unseen on $DISPLAY" >&2
  tail -n 5 "$work/vnc.log" >&2
else
  echo "run.sh: no display here; open the program's screen with a VNC viewer: vncviewer 127.0.0.1::$port"
  echo "run.sh: (Ctrl+C here ends the program)"
fi
status=0
wait "$program_pid" || status=$?
program_pid=""
exit "$status"
