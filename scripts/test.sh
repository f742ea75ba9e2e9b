#!/usr/bin/env bash
# Builds Quellwin with ASan/UBSan and runs every test. Installs what it needs.
# The SWF conformance cases are not in the repository: they are looked for in
# QUELLWIN_CONFORMANCE_DIR (tests/swf/CMakeLists.txt; ../shared/swf-conformance
# by default). Without them their tests skip and this says so, unless
# QUELLWIN_REQUIRE_CONFORMANCE=1 (CI), which makes them an error.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ -x scripts/test-prepare.sh ]; then bash scripts/test-prepare.sh; fi
# Compiling takes what the machine has (12 at most: each ASan job takes memory);
# the tests run four at a time, the ones with a real browser or desktop alone.
build_jobs=$(($(nproc) < 12 ? $(nproc) : 12))
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
cmake --preset dev
cmake --build --preset dev -j "$build_jobs"
# The SWF reader and player under libFuzzer for a bounded time; a crash fails the run.
bash tests/swf/fuzz/run.sh 60
log=build/dev/ctest.log
status=0
ctest --preset dev -j "$jobs" 2>&1 | tee "$log" || status=$?
report=build/dev/tests/conformance/report.md
if [ -f "$report" ]; then
  echo "SWF conformance ($report):"
  cat "$report"
fi
skipped=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$log")
if [ -n "$skipped" ]; then
  echo "skipped $(echo "$skipped" | wc -l) tests: $(echo "$skipped" | tr '\n' ' ')"
  cases=$(sed -n 's/^QUELLWIN_CONFORMANCE_DIR:PATH=//p' build/dev/CMakeCache.txt)
  if [ ! -d "$cases" ]; then
    echo "  because there are no SWF conformance cases at $cases" \
      "(put them there, or: cmake --preset dev -DQUELLWIN_CONFORMANCE_DIR=FOLDER)"
  fi
fi
# ctest's summary closes the output.
grep -E '^[0-9]+% tests passed' "$log" || true
exit "$status"
