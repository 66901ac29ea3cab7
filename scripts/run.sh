#!/usr/bin/env bash
# Installs what is missing, builds the Release build and starts the terminal on ./var.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZOQ_TESTS=OFF -DZOQ_BENCH=OFF
cmake --build "$BUILD"
mkdir -p var
exec "$BUILD/app/zoq900" --root "$PWD/var" "$@"
