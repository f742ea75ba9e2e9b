#!/usr/bin/env bash
# Builds the SWF fuzz target with clang and runs it for a bounded time, seeded
# with the package's own movies, the regression corpus and, when they are
# there, the conformance files.
#   tests/swf/fuzz/run.sh [SECONDS] [JOBS]   (default 60 s, 1 job)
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
# The regression corpus of hostile movies.
for f in "$root"/tests/swf/regression/*.swf; do
  cp "$f" "$seeds/regression_$(basename "$f")"
done
if [ -z "$(ls -A "$seeds")" ]; then
  echo "swf fuzz: no seed movies; build them first (cmake --build --preset dev --target movies)" >&2
  exit 1
fi

log="$build/fuzz.log"
jobs="${2:-1}"
# Several jobs run as forked workers; a crash, a timeout or a run over the
# memory limit in any of them still fails the campaign.
parallel=()
if [ "$jobs" -gt 1 ]; then
  parallel=(-fork="$jobs" -ignore_crashes=0 -ignore_timeouts=0 -ignore_ooms=0)
fi
status=0
"$build/swf_fuzz" "${parallel[@]}" -max_total_time="$seconds" -max_len=200000 -timeout=10 \
  -rss_limit_mb="${QUELLWIN_FUZZ_RSS_MB:-2048}" -print_final_stats=1 -artifact_prefix="$build/" \
  "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 25 "$log"
  echo "swf fuzz: FAILED (exit $status); the input that broke it is in $build/ (crash-*, leak-*, timeout-*, oom-*)" >&2
  exit "$status"
fi
# The last status line: "#RUNS ... cov: EDGES ft: FEATURES corp: N ...".
last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
runs=$(echo "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
features=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
echo "swf fuzz: clean, ${runs:-?} runs in ${seconds} s with ${jobs} job(s), coverage ${cov:-?} edges" \
  "${features:-?} features, $(ls "$seeds" | wc -l) seeds (log: $log)"
