#!/usr/bin/env bash
# Prepares what the tests need beyond the build, before scripts/test.sh builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Ruffle, for the independent check of our movies (tests/ruffle), into the build tree.
ruffle_dir=build/dev/ruffle
if [ ! -f "$ruffle_dir/node_modules/@ruffle-rs/ruffle/ruffle.js" ]; then
  mkdir -p "$ruffle_dir"
  echo "test-prepare: installing @ruffle-rs/ruffle 0.6.0 from npm into $ruffle_dir (once)"
  if ! npm install --prefix "$ruffle_dir" --no-audit --no-fund --no-save --loglevel=error \
    @ruffle-rs/ruffle@0.6.0; then
    echo "test-prepare: npm could not install @ruffle-rs/ruffle, which the ruffle_* tests need;" \
      "check that the npm registry can be reached (npm ping), then run this again" >&2
    exit 1
  fi
fi
