#!/usr/bin/env bash
# Installs what is missing, checks the layers, builds the test build (sanitizers on)
# and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
python3 scripts/check_layers.py
python3 scripts/check_hooks.py
BUILD=${BUILD_DIR:-build-test}
# Line tables only (-g1): the sanitizers' stack traces need no more, and the
# objects and links are much smaller. ZOQ_CCACHE=OFF (set by .ci/run) skips
# ccache, whose cache is empty on a fresh machine.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZOQ_SANITIZE=ON -DZOQ_WERROR=ON -DZOQ_BENCH=ON \
  -DZOQ_DEBUG_INFO=-g1 -DZOQ_CCACHE="${ZOQ_CCACHE:-ON}"
cmake --build "$BUILD"
cd "$BUILD"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# A test that hangs (a dialog nobody closes) fails after five minutes
# instead of holding the run; tests that need longer set their own limit.
ctest --output-on-failure -j"$(nproc)" --timeout 300
