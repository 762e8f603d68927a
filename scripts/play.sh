#!/usr/bin/env bash
# Installs what is missing, builds the game in release mode and runs it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quorvel
exec ./build/release/app/quorvel "$@"
