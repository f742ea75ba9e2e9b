#!/usr/bin/env bash
# Prepares what the tests need beyond the build, before scripts/test.sh builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Ruffle, for the independent check of our movies (tests/ruffle), into the build tree.
ruffle_dir=build/dev/ruffle
if [ ! -f "$ruffle_dir/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
  mkdir -p "$ruffle_dir"
  npm install --prefix "$ruffle_dir" --no-audit --no-fund --no-save --loglevel=error \
    @ruffle-rs/ruffle@0.6.0
fi
