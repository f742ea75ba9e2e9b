#!/usr/bin/env bash
# Builds Quellwin's program folder (release preset) and runs the main program.
# Installs what it needs. For now the program runs on the headless layer through
# the scripted harness, with a demonstration of popups being cancelled and counted.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --preset release
cmake --build --preset release -j "$jobs"
exec build/release/program/quellwin-sim "${1:-docs/demo.sim}"
