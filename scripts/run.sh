#!/usr/bin/env bash
# Builds Quellwin's program folder (release preset) and runs Quellwin against a real
# Chromium: quellwin-browser starts the browser with a profile of its own, and
# quellwin-watch watches it, cancelling and counting the popups it opens, and
# prints what changes. A small local page that throws up windows is opened so that
# there is something to see. Installs what it needs.
#   bash scripts/run.sh            Chromium with the demonstration page
#   bash scripts/run.sh URL...     Chromium with these addresses instead
#   bash scripts/run.sh --demo [SCRIPT]   the scripted harness on the headless layer
# With no display, Chromium runs headless (and this says so). Type "ctrl down",
# "ctrl up", "state" or "exit" to quellwin-watch; Ctrl-C ends both. The
# browser's output goes to build/release/browser.log; when the launcher fails,
# its message is shown and the run ends.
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

browser_args=(--no-first-run --disable-background-networking --disable-component-update
  --disable-sync)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (DISPLAY and WAYLAND_DISPLAY are empty): Chromium runs headless," \
    "so nothing shows; run this inside a desktop session to see the browser"
  browser_args+=(--headless=new --disable-gpu)
fi

# Quellwin keeps the terminal for its commands (a copy of it: a job started
# with & would otherwise read nothing).
exec 3<&0
"$program/quellwin-watch" <&3 &
watch=$!
children+=("$watch")
browser_log=build/release/browser.log
echo "run.sh: the browser's output goes to $browser_log"
# The browser comes a moment after Quellwin, which finds it by itself. A
# launcher that fails (no browser found, say) ends the run with its message.
(
  sleep 1
  "$program/quellwin-browser" "${browser_args[@]}" "${addresses[@]}" >"$browser_log" 2>&1 &
  browser=$!
  trap 'kill "$browser" 2>/dev/null; exit 0' TERM
  status=0
  wait "$browser" || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 5 "$browser_log" >&2
    echo "run.sh: the browser ended with exit $status (its output: $browser_log)" >&2
    kill "$watch" 2>/dev/null || true
  fi
) &
children+=($!)
watch_status=0
wait "$watch" || watch_status=$?
exit "$watch_status"
