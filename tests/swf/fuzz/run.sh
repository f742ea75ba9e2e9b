#!/usr/bin/env bash
# Builds the SWF fuzz target with clang and runs it for a bounded time, seeded
# with the package's own movies and, when they are there, the conformance files.
#   tests/swf/fuzz/run.sh [SECONDS]   (default 60)
# The conformance folder is the one the dev build was configured with
# (QUELLWIN_CONFORMANCE_DIR in build/dev); QUELLWIN_REQUIRE_CONFORMANCE=1 makes
# a missing one an error.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-60}"
build="$root/build/fuzz"

cache="$root/build/dev/CMakeCache.txt"
cases=""
if [ -f "$cache" ]; then
  cases=$(sed -n 's/^QUELLWIN_CONFORMANCE_DIR:PATH=//p' "$cache")
fi
if [ -z "$cases" ] || [ ! -d "$cases" ]; then
  where="${cases:-"(no dev build configured: cmake --preset dev)"}"
  if [ "${QUELLWIN_REQUIRE_CONFORMANCE:-}" = "1" ]; then
    echo "swf fuzz: the conformance cases are required and missing: $where" >&2
    exit 1
  fi
  echo "swf fuzz: no conformance cases at $where; seeding from the package's movies only"
  cases=""
fi

if ! command -v clang++ >/dev/null; then
  echo "swf fuzz: clang++ is missing (bash scripts/deps.sh installs clang and libclang-rt-dev)" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

seeds="$build/seeds"
corpus="$build/corpus"
rm -rf "$seeds"
mkdir -p "$seeds" "$corpus"
if [ -n "$cases" ]; then
  find "$cases" -name '*.swf' -size -200k | while read -r f; do
    cp "$f" "$seeds/$(echo "${f#"$cases"/}" | tr '/' '_')"
  done
fi
find "$root"/build/*/program -name '*.swf' 2>/dev/null | while read -r f; do
  cp "$f" "$seeds/$(basename "$f")"
done
if [ -z "$(ls -A "$seeds")" ]; then
  echo "swf fuzz: no seed movies; build them first (cmake --build --preset dev --target movies)" >&2
  exit 1
fi

log="$build/fuzz.log"
status=0
"$build/swf_fuzz" -max_total_time="$seconds" -max_len=200000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 25 "$log"
  echo "swf fuzz: FAILED (exit $status); the input that broke it is in $build/ (crash-*, leak-*, timeout-*)" >&2
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
echo "swf fuzz: clean, ${runs:-?} runs in ${seconds} s, ${rate:-?} exec/s, $(ls "$seeds" | wc -l) seeds (log: $log)"
