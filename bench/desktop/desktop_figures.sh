#!/usr/bin/env bash
# Prints the desktop figures on a desktop of its own (Xvfb, openbox, trayer),
# from an optimised build without sanitizers, which would swell every figure:
#   bash bench/desktop/desktop_figures.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
build=build/figures
log=$(mktemp)
if ! { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release &&
  cmake --build "$build" --target bench_desktop_figures movies -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"

# Xvfb picks a free display and writes its number down the pipe.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -dpi 96 3>"$fifo" 2>/dev/null &
xserver=$!
read -r number <"$fifo"
rm -f "$fifo"
export DISPLAY=":$number"
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
trayer --edge top --align right --widthtype request --height 24 --transparent false \
  >/dev/null 2>&1 &
tray=$!
sleep 0.5
trap 'kill $tray $wm $xserver 2>/dev/null || true' EXIT
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$build"/bench/bench_desktop_figures --seconds "$seconds" \
  --xserver-pid "$xserver"
