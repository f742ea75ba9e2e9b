#!/usr/bin/env bash
# The desktop program's figures, measured on the release build on a desktop of
# its own (Xvfb on a free display, openbox, trayer) with a temporary HOME, and
# printed beside their goals and a plain 1 ms poll of the same facts:
#   bash bench/desktop_figures.sh [--quick]
# Idle windows are 60 s (10 s with --quick); the whole run takes about 6 min
# (1.5 min quick). A figure over its goal is marked, never a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

window=60
starts=7
if [[ ${1:-} == --quick ]]; then
  window=10
  starts=5
fi
half=$((window / 2))

log=$(mktemp)
if ! { cmake --preset release && cmake --build --preset release -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
bench=$PWD/build/release/bench

work=$(mktemp -d /tmp/quellwin-figures-XXXXXX)
pids=()
program_pid=""
cleanup() {
  for pid in $program_pid "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=/dev/null
source bench/virtual_desktop.sh
start_virtual_desktop

# A home and a program folder of their own; tips off, so a start brings the
# tray icon alone.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/run
mkdir -p "$XDG_CONFIG_HOME/Quellwin" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb
printf '[Options]\r\nTip=0\r\n' >"$XDG_CONFIG_HOME/Quellwin/Quellwin.ini"
cp -a build/release/program "$work/program"
program=$work/program/quellwin
normal_history=$(cat "$work/program/HistoryList.txt")

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
wakeups() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
# The program's own memory (heap, stacks, images); most of the rest is the
# pages of Qt's and the system's libraries, which other programs share.
anonymous_kib() { awk '/^Anonymous:/ { print $2 }' "/proc/$1/smaps_rollup"; }
memory() { awk -v r="$(rss_kib "$1")" -v p="$(anonymous_kib "$1")" \
  'BEGIN { printf "%.1f %.1f %.1f", r * 1024 / 1e6, r / 1024, p * 1024 / 1e6 }'; }
now() { date +%s.%N; }
hz=$(getconf CLK_TCK)

# Starts the program; sets started_ms and program_pid once its icon is embedded.
start_program() {
  coproc starter { exec "$bench/bench_tray_start" quellwin trayer "$program" 2>>"$work/program.log"; }
  read -r started_ms program_pid <&"${starter[0]}"
  starter_pid=$starter_PID
  if [[ $started_ms == -1 ]]; then
    echo "  (no tray icon within 10 s; the program's last words: $(tail -2 "$work/program.log"))" >&2
  fi
}

stop_program() {
  kill -TERM "$program_pid" 2>/dev/null || true
  wait "$starter_pid" 2>/dev/null || true
}

show_main_window() {
  local tray
  tray=$(xdotool search --onlyvisible --class trayer | head -1)
  xdotool mousemove --window "$tray" 12 12 click 1
  if ! timeout 5 xdotool search --sync --onlyvisible --name '^Tandrel Quellwin$' >/dev/null; then
    echo "  (the main window did not show from the tray icon)" >&2
  fi
  # The pointer rests over the bare desktop, away from every window.
  xdotool mousemove 4 790
}

# Measures a process and the X server over an idle stretch; prints one row.
idle_row() {
  local name=$1 pid=$2 seconds=$3 goal=$4
  local t0 p0 x0 w0 t1 p1 x1 w1
  t0=$(now) p0=$(cpu_ticks "$pid") x0=$(cpu_ticks "$xserver") w0=$(wakeups "$pid")
  sleep "$seconds"
  t1=$(now) p1=$(cpu_ticks "$pid") x1=$(cpu_ticks "$xserver") w1=$(wakeups "$pid")
  awk -v n="$name" -v t="$t1" -v t0="$t0" -v p=$((p1 - p0)) -v x=$((x1 - x0)) \
    -v w=$((w1 - w0)) -v hz="$hz" -v goal="$goal" 'BEGIN {
      t -= t0; prog = 100 * p / hz / t; serv = 100 * x / hz / t; sum = prog + serv
      mark = goal == "" ? "(comparison)" : (sum <= goal ? "" : "over goal")
      printf "  %-36s %8.3f %8.3f %8.3f %9.0f   %s\n", n, prog, serv, sum, w / t, mark }'
}

# Waits until the process has used no CPU for two seconds in a row (3 to 33 s);
# sets settle_cpu_ms to the CPU time it has used since it started. The store
# that follows a start comes 2 s after it.
settle() {
  local last now_ticks quiet=0
  sleep 3
  last=$(cpu_ticks "$1")
  for _ in $(seq 30); do
    sleep 1
    now_ticks=$(cpu_ticks "$1")
    if [[ $now_ticks == "$last" ]]; then
      quiet=$((quiet + 1))
      ((quiet < 2)) || break
    else
      quiet=0
    fi
    last=$now_ticks
  done
  settle_cpu_ms=$((now_ticks * 1000 / hz))
}

echo "Desktop figures: release build, Xvfb 1280x800 on $DISPLAY, openbox, trayer; $(nproc) cores"
echo

# Start to the tray icon embedded, from fork to the icon's window inside the tray.
times=()
for _ in $(seq "$starts"); do
  start_program
  times+=("$started_ms")
  stop_program
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n)
median=$(echo "$sorted" | sed -n "$(((starts + 1) / 2))p")
max=$(echo "$sorted" | tail -1)
mark() { awk -v v="$1" -v g="$2" 'BEGIN { print (v >= 0 && v <= g) ? "" : "over goal" }'; }
printf '%-42s %10s   %-10s\n' "figure" "measured" "goal"
printf '%-42s %7s ms   <= 150 ms  %s\n' "start to tray icon embedded, median of $starts" "$median" \
  "$(mark "$median" 150)"
printf '%-42s %7s ms   <= 150 ms  %s\n' "start to tray icon embedded, max" "$max" "$(mark "$max" 150)"
echo "  (each start, ms: ${times[*]})"

# The normal case: memory, then idle hidden and shown.
start_program
settle "$program_pid"
memory_hidden=$(memory "$program_pid")
rows=$(idle_row "quellwin, main window hidden" "$program_pid" "$window" 0.2)
show_main_window
settle "$program_pid"
memory_shown=$(memory "$program_pid")
rows+=$'\n'$(idle_row "quellwin, main window shown" "$program_pid" "$window" 0.2)
stop_program
for pair in "hidden:$memory_hidden" "shown:$memory_shown"; do
  read -r mb mib pss <<<"${pair#*:}"
  printf '%-42s %7s MB   <= 40 MB   %-9s (%s MiB; anonymous %s MB)\n' \
    "RSS, panel movie loaded, window ${pair%%:*}" "$mb" "$(mark "$mb" 40)" "$mib" "$pss"
done

# The same stretch with the facts asked of the server every 1 ms.
"$bench/bench_plain_poll" &
poll=$!
pids+=("$poll")
sleep 2
rows+=$'\n'$(idle_row "plain 1 ms poll of the same facts" "$poll" "$window" "")
kill "$poll"
wait "$poll" 2>/dev/null || true

# Hostile History List files, each hidden then shown for half a stretch.
hostile() {
  local name=$1
  local lines_before lines_after
  lines_before=$(wc -l <"$work/program/HistoryList.txt")
  start_program
  local embedded=$started_ms
  settle "$program_pid"
  local start_cpu=$settle_cpu_ms
  rows+=$'\n'$(idle_row "$name, hidden" "$program_pid" "$half" 0.2)
  show_main_window
  settle "$program_pid"
  rows+=$'\n'$(idle_row "$name, shown" "$program_pid" "$half" 0.2)
  local mb
  mb=$(memory "$program_pid" | cut -d' ' -f1)
  lines_after=$(wc -l <"$work/program/HistoryList.txt")
  stop_program
  hostile_notes+="  $name: tray icon after $embedded ms, $start_cpu ms of CPU until quiet,"
  hostile_notes+=" RSS shown $mb MB; the file had $lines_before lines, $lines_after while running"$'\n'
}
hostile_notes=""
seq -f 'http://hostile%g.example/' 100000 | sed 's/$/\r/' >"$work/program/HistoryList.txt"
hostile "100,000 History List lines"
{
  printf 'http://'
  head -c 1048576 /dev/zero | tr '\0' a
  printf '.example/\r\n'
} >"$work/program/HistoryList.txt"
hostile "one 1 MB History List line"
printf '%s' "$normal_history" >"$work/program/HistoryList.txt"

echo
echo "idle CPU, % of one core, over $window s ($half s for the hostile lists; one clock tick is" \
  "$(awk -v h="$hz" -v w="$half" 'BEGIN { printf "%.3f", 100 / h / w }')% of $half s):"
printf '  %-36s %8s %8s %8s %9s   %s\n' "" "program" "X server" "together" "wakeups/s" \
  "goal: together <= 0.2"
echo "$rows"
printf '%s' "$hostile_notes"
