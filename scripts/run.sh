#!/usr/bin/env bash
# Builds Quellwin's program folder (release preset) and runs `quellwin`: its tray
# icon, its panel, and the Chromium it starts itself over a private pipe (on your
# own profile unless the settings choose the separate one; no port), watched from
# its first page. A
# small local page that throws up windows is opened so that there is something
# to see. Installs what it needs.
#   bash scripts/run.sh                  quellwin with the demonstration page
#   bash scripts/run.sh URL...           quellwin with these addresses instead
#   bash scripts/run.sh --demo [SCRIPT]  the scripted harness on the headless layer
# On a desktop, quit from the tray menu's Exit (or Ctrl-C here). With no display
# it starts a desktop of its own (Xvfb, openbox, trayer) and a home of its own,
# lets the demonstration page throw up a window, and saves screenshots of the
# tray, the main window, the page whose popup was removed, the Healthy Reminder's
# options in the standard theme and the removal notice (drawn by dunst when it is
# installed; its text is in the log either way) to a folder it prints.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
mkdir -p build
configure_log=build/release-configure.log
if ! cmake --preset release >"$configure_log" 2>&1; then
  cat "$configure_log" >&2
  echo "run.sh: configuring the release build failed (above; also in $configure_log)" >&2
  exit 1
fi
# The program folder only: the programs, the data files and the movies.
cmake --build --preset release -j "$jobs" --target \
  quellwin quellwin-sim quellwin-swfrun scourling program_data movies
program=build/release/program

if [ "${1:-}" = "--demo" ]; then
  exec "$program/quellwin-sim" "${2:-docs/demo.sim}"
fi

children=()
cleanup() {
  for ((i = ${#children[@]} - 1; i >= 0; i--)); do kill "${children[i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

addresses=("$@")
if [ ${#addresses[@]} -eq 0 ]; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory docs/demo-site >/dev/null 2>&1 &
  children+=($!)
  addresses=("http://127.0.0.1:$port/")
fi
switches=()
for switch in --disable-background-networking --disable-component-update --disable-sync; do
  switches+=(--browser-switch "$switch")
done

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: Quellwin is in the tray; its log follows. Quit from the tray menu's Exit or with Ctrl-C."
  "$program/quellwin" --log "${switches[@]}" "${addresses[@]}"
  exit $?
fi

# No display: a desktop and a home of our own, and pictures of what happened.
echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): starting a virtual one (Xvfb, openbox, trayer)"
scratch=$(mktemp -d /tmp/quellwin-run-XXXXXX)
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$scratch/xvfb.log" 2>&1 &
children+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$scratch/display")"
openbox >"$scratch/openbox.log" 2>&1 &
children+=($!)
sleep 0.5
trayer --edge top --align right --widthtype request --height 32 >"$scratch/trayer.log" 2>&1 &
children+=($!)
sleep 0.5
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_CONFIG_HOME/Quellwin" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The removal notices on: a session bus of our own with a notification daemon
# draws them when one is installed; without, the log names what they say.
printf '[Options]\r\nTip=0\r\nNotify=T\r\n' >"$XDG_CONFIG_HOME/Quellwin/Quellwin.ini"
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-daemon >/dev/null; then
  bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=4 4>"$scratch/dbus.pid")
  children+=("$(cat "$scratch/dbus.pid")")
  export DBUS_SESSION_BUS_ADDRESS=$bus
  if command -v dunst >/dev/null; then
    dunst >"$scratch/dunst.log" 2>&1 &
    children+=($!)
    sleep 0.5
  else
    echo "run.sh: no notification daemon (package dunst): the removal notice is only in the log"
  fi
fi
shots="$scratch/screenshots"
mkdir -p "$shots"
log="$scratch/quellwin.log"
"$program/quellwin" --log "${switches[@]}" "${addresses[@]}" 2>"$log" &
quellwin=$!
children+=("$quellwin")
waited=0
until grep -q '^historical Historical: [1-9]' "$log" || [ $waited -ge 300 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
sleep 1
notice=$(xdotool search --onlyvisible --class Dunst 2>/dev/null | head -n 1 || true)
if [ -n "$notice" ]; then
  eval "$(xdotool getwindowgeometry --shell "$notice")"
  scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$shots/removal-notice.png"
fi
scrot -o "$shots/removed-popup.png"
scrot -o -a 1180,0,100,40 "$shots/tray.png"
tray=$(xdotool search --onlyvisible --class trayer | head -n 1)
[ -n "$tray" ] && xdotool mousemove --window "$tray" 12 16 click 1
sleep 1
main=$(xdotool search --onlyvisible --name '^Tandrel Quellwin$' | head -n 1)
if [ -n "$main" ]; then
  eval "$(xdotool getwindowgeometry --shell "$main")"
  scrot -o -a "$X,$Y,$WIDTH,$HEIGHT" "$shots/main-window.png"
  # The standard (dark) theme's Healthy Reminder page with its options over it.
  main_x=$X main_y=$Y main_width=$WIDTH main_height=$HEIGHT
  xdotool mousemove --window "$main" 280 180 click 1
  sleep 1
  xdotool mousemove --window "$main" 389 77 click 1
  sleep 1
  xdotool mousemove --window "$main" 447 293
  sleep 0.5
  scrot -o -a "$main_x,$main_y,$main_width,$main_height" "$shots/reminder-options.png"
fi
kill -TERM "$quellwin" 2>/dev/null || true
wait "$quellwin" 2>/dev/null || true
echo "run.sh: what Quellwin did:"
sed 's/^/  /' "$log"
echo "run.sh: screenshots in $shots:"
ls -1 "$shots" | sed 's/^/  /'
