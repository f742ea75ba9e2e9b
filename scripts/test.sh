#!/usr/bin/env bash
# Builds Quellwin with ASan/UBSan and runs every test. Installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
if [ -x scripts/test-prepare.sh ]; then bash scripts/test-prepare.sh; fi
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --preset dev
cmake --build --preset dev -j "$jobs"
# The SWF reader and player under libFuzzer for a bounded time; a crash fails the run.
bash tests/swf/fuzz/run.sh 60
status=0
ctest --preset dev -j "$jobs" || status=$?
report=build/dev/tests/conformance/report.md
if [ -f "$report" ]; then
  echo "SWF conformance ($report):"
  cat "$report"
fi
exit "$status"
