#!/usr/bin/env bash
# Builds Quellwin's program folder (release preset) and runs Quellwin with a real
# Chromium: quellwin-watch starts the browser itself over a private pipe (its own
# profile, ~/.config/Quellwin/browser; no port), watches it from its first page,
# cancels and counts the popups it opens, and prints what changes. A small local
# page that throws up windows is opened so that there is something to see.
# Installs what it needs.
#   bash scripts/run.sh            Chromium with the demonstration page
#   bash scripts/run.sh URL...     Chromium with these addresses instead
#   bash scripts/run.sh --demo [SCRIPT]   the scripted harness on the headless layer
# With no display Chromium runs headless (and this says so). Type "ctrl down",
# "ctrl up", "state", "open URL" or "exit" to quellwin-watch; Ctrl-C ends it, and
# the browser with it.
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
  quellwin-watch quellwin-browser quellwin-sim quellwin-swfrun scourling program_data movies
program=build/release/program

if [ "${1:-}" = "--demo" ]; then
  exec "$program/quellwin-sim" "${2:-docs/demo.sim}"
fi

children=()
cleanup() {
  for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT INT TERM

addresses=("$@")
if [ ${#addresses[@]} -eq 0 ]; then
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  python3 -m http.server "$port" --bind 127.0.0.1 --directory docs/demo-site >/dev/null 2>&1 &
  children+=($!)
  addresses=("http://127.0.0.1:$port/")
fi

watch_args=(--launch)
for address in "${addresses[@]}"; do watch_args+=(--open "$address"); done
for switch in --disable-background-networking --disable-component-update --disable-sync; do
  watch_args+=(--browser-switch "$switch")
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): Chromium runs headless," \
    "so nothing shows; run this inside a desktop session to see the browser"
  watch_args+=(--browser-switch --headless=new --browser-switch --disable-gpu)
fi
"$program/quellwin-watch" "${watch_args[@]}"
