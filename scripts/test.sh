#!/usr/bin/env bash
# Installs what is missing, builds everything in release mode and runs every test.
# With --sanitize, builds and runs the same suite under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
preset=release
if [ "${1:-}" = "--sanitize" ]; then preset=asan; fi
if [ "${1:-}" = "--thread" ]; then preset=tsan; fi
jobs=$(nproc 2>/dev/null || echo 4)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
ctest --preset "$preset" -j "$jobs"
