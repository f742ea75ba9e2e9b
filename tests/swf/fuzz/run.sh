#!/usr/bin/env bash
# Builds the SWF fuzz target with clang and runs it for a bounded time, seeded
# with the conformance files and the package's movies.
#   tests/swf/fuzz/run.sh [SECONDS]   (default 60)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
seconds="${1:-60}"
build="$root/build/fuzz"
cases="$root/../shared/swf-conformance"
if [ ! -d "$cases" ]; then
  echo "swf fuzz: the conformance files are missing: $cases" >&2
  exit 1
fi
cmake -S "$here" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
seeds="$build/seeds"
corpus="$build/corpus"
mkdir -p "$seeds" "$corpus"
find "$cases" -name '*.swf' -size -200k | while read -r f; do
  cp "$f" "$seeds/$(echo "${f#"$cases"/}" | tr '/' '_')"
done
for f in "$root"/build/*/program/*.swf; do
  [ -f "$f" ] && cp "$f" "$seeds/" || true
done
log="$build/fuzz.log"
status=0
"$build/swf_fuzz" -max_total_time="$seconds" -max_len=200000 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
tail -n 25 "$log"
if [ "$status" -ne 0 ]; then
  echo "swf fuzz: FAILED (exit $status); the input that broke it is in $build/ (crash-*, leak-*, timeout-*)" >&2
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
echo "swf fuzz: clean, ${runs:-?} runs in ${seconds} s, ${rate:-?} exec/s"
