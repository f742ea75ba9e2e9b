#!/usr/bin/env bash
# Quellwin beside the same Chromium started by hand (the same switches, no
# pipe), on a desktop of its own (Xvfb on a free display, openbox, trayer) with
# a temporary HOME and a local server, the two interleaved; each figure is
# printed with its ratio, its goal and the figure before this script existed:
#   bash bench/desktop/browser_figures.sh [--quick] [--lists] [--rss] [--build-dir DIR] [--only GROUPS] [--rounds N]
# About 5 min (2.5 min with --quick). A figure over its goal is never a failure.
# --only takes a comma-separated list of groups: paired (start, idle, click),
# loads, memory, bursts, lists; --lists is --only lists: the figures of the two
# lists (start to tray with long lists, the popup burst); --rss is --only rss:
# the program's RSS with its window hidden and shown (about 1 min). --rounds
# sets the rounds of each paired figure.
set -euo pipefail
cd "$(dirname "$0")/../.."

rounds=3
idle=10
build=""
only=""
while (($#)); do
  case $1 in
    --quick) rounds=2 idle=5 ;;
    --lists) only=lists ;;
    --rss) only=rss ;;
    --build-dir) build=$2 && shift ;;
    --only) only=$2 && shift ;;
    --rounds) rounds=$2 && shift ;;
    *) echo "usage: $0 [--quick] [--lists] [--rss] [--build-dir DIR] [--only GROUPS] [--rounds N]" >&2 && exit 64 ;;
  esac
  shift
done
if [[ -z $build ]]; then
  build=$PWD/build/release
  log=$(mktemp)
  if ! { cmake --preset release && cmake --build --preset release -j"$(nproc)"; } >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  rm -f "$log"
fi
for needed in Xvfb openbox trayer xdotool chromium python3; do
  command -v "$needed" >/dev/null || { echo "browser_figures: $needed is missing (scripts/deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d /tmp/quellwin-browser-figures-XXXXXX)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=/dev/null
source bench/virtual_desktop.sh
start_virtual_desktop

# Tips off, so that a start brings the tray icon alone.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/run
mkdir -p "$XDG_CONFIG_HOME/Quellwin" "$XDG_RUNTIME_DIR" "$work/profiles"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
printf '[Options]\r\nTip=0\r\n' >"$XDG_CONFIG_HOME/Quellwin/Quellwin.ini"
cp -a "$build/program" "$work/program"

echo "Browser figures: release build, Xvfb 1280x800 on $DISPLAY, openbox, trayer; $(nproc) cores"
QUELLWIN_PROGRAM=$work/program/quellwin QUELLWIN_TRAY_START=$build/bench/bench_tray_start \
  FIGURES_WORK=$work FIGURES_XSERVER=$xserver FIGURES_ROUNDS=$rounds FIGURES_IDLE_S=$idle FIGURES_ONLY=$only \
  python3 bench/desktop/browser_figures.py
