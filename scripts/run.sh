#!/usr/bin/env bash
# Builds Quellwin's program folder (release preset) and runs the main program.
# Installs what it needs. For now the program runs on the headless layer through
# the scripted harness, with a demonstration of popups being cancelled and counted.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake --preset release
# The program folder only: the programs, the data files and the movies.
targets=(quellwin-sim scourling program_data)
available=$(cmake --build --preset release --target help)
for optional in movies quellwin; do
  if grep -q "^\.\.\. ${optional}\$" <<<"$available"; then targets+=("$optional"); fi
done
cmake --build --preset release -j "$jobs" --target "${targets[@]}"
exec build/release/program/quellwin-sim "${1:-docs/demo.sim}"
