#!/usr/bin/env bash
# Runs the Orca screen reader headless against the controller and prints what Orca spoke.
#
#   scripts/orca-speech.sh [--install] [--keys "KEY KEY ..."]
#
# A key "wait:SECONDS" types nothing and lets that many seconds pass (a call that rings minutes
# after the room connects, a room event).
#
# The controller (simulated room) and Orca run on a virtual screen (Xvfb) and a session bus of
# their own; keys are typed on that screen as a keyboard would (xdotool). Orca's speech goes to
# its debug log, and the lines it spoke are printed, one "SPOKEN:" line each. Without --keys, Tab
# walks the first page, the code BOARDS pairs, a meeting is joined by its number and Tab walks
# the meeting. --install
# installs Orca and xdotool with apt first (CI does not need them) and the project's packages.
# Orca starts first, as in a blind user's session, then the controller. This Orca is a private
# instance of the run's own session: it ends no other Orca of the user (another person's reader
# on another display) and is not refused because one runs. Nothing is left running.
set -euo pipefail
cd "$(dirname "$0")/.."

keys=""
install=0
while [ $# -gt 0 ]; do
  case "$1" in
    --install) install=1; shift ;;
    --keys) keys=$2; shift 2 ;;
    *) echo "orca-speech.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ "$install" = 1 ]; then
  missing=()
  command -v orca >/dev/null 2>&1 || missing+=(orca)
  command -v xdotool >/dev/null 2>&1 || missing+=(xdotool)
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
for tool in orca xdotool Xvfb dbus-run-session; do
  command -v "$tool" >/dev/null 2>&1 || { echo "orca-speech.sh: $tool is missing (try --install)" >&2; exit 1; }
done

[ "$install" = 1 ] && bash scripts/setup.sh
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -d build ] || cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build build --parallel "$jobs" --target qbt_controller qbt_resources >/dev/null

# By default: Tab walks the first page, the code BOARDS pairs, the home page's Join opens the
# join page, a meeting number is typed and joined (the simulated room admits it after a wait:
# the Shift presses only pass time), and Tab walks the meeting.
[ -n "$keys" ] || keys="Tab Tab Tab Tab b o a r d s Tab Tab Tab Return 8 7 7 7 0 0 0 3 3 3 3 \
Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Return Shift Shift Shift Shift Shift Shift \
Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab"

work=$(mktemp -d)
export ORCA_SPEECH_WORK=$work ORCA_SPEECH_KEYS=$keys ORCA_SPEECH_ROOT=$PWD
# The accessibility bus's socket goes into this run's own folder (else into the user's cache
# folder, where another session's bus launcher would take its place).
export XDG_RUNTIME_DIR=$work
# Everything below runs inside a session bus of its own, which ends with it.
dbus-run-session -- bash -c '
  set -u
  work=$ORCA_SPEECH_WORK
  export HOME=$work XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work/config
  pids=()
  orca_pid=""
  # Orca first, given time to write the end of its log while the screen and the bus still run.
  cleanup() {
    if [ -n "$orca_pid" ]; then
      kill "$orca_pid" 2>/dev/null
      for _ in $(seq 50); do kill -0 "$orca_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    wait 2>/dev/null
  }
  trap cleanup EXIT
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")"
  # Orca looks for other Orcas of the user with pgrep (and refuses to start beside one, or with
  # --replace ends them): here it finds none, so it runs beside them and touches none.
  mkdir -p "$work/bin"
  printf "#!/bin/sh\nexit 1\n" >"$work/bin/pgrep"
  chmod +x "$work/bin/pgrep"
  PATH="$work/bin:$PATH" orca --user-prefs "$work/orca" --debug-file "$work/orca.log" >"$work/orca.out" 2>&1 &
  orca_pid=$!
  pids+=($!)
  sleep 6
  XDG_DATA_HOME=$work/data QBT_AUDIO_BACKEND=null QBT_SDK=sim "$ORCA_SPEECH_ROOT/build/qbt_controller" \
    >"$work/program.log" 2>&1 &
  pids+=($!)
  sleep 8
  for key in $ORCA_SPEECH_KEYS; do
    case "$key" in
      wait:*) sleep "${key#wait:}" ;;
      *)
        xdotool key --clearmodifiers "$key"
        sleep 1.2
        ;;
    esac
  done
  sleep 2
'
if [ -f "$work/orca.log" ]; then
  grep -a "SPEECH OUTPUT:" "$work/orca.log" | sed "s/^.*SPEECH OUTPUT: /SPOKEN: /" || echo "orca-speech.sh: Orca spoke nothing"
else
  echo "orca-speech.sh: Orca wrote no log; its output:" >&2
  cat "$work/orca.out" >&2 || true
fi
[ -n "${ORCA_SPEECH_KEEP:-}" ] && echo "kept: $work" || rm -rf "$work"
