#!/usr/bin/env bash
# Builds every target (the program, the tests and the benchmarks) in Release
# with warnings as errors, from an empty build folder. Day to day only the
# test command's RelWithDebInfo builds run, and the optimiser of a Release
# build finds what they do not: here a warning stops CI. A build only; the
# tests run in tools/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/release
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}  # JOBS=n to share the machine
rm -rf "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTREVANIC_TESTS=ON -DTREVANIC_BENCH=ON \
  -DCMAKE_CXX_FLAGS=-Werror >/dev/null
echo "== building every target in Release, warnings as errors"
cmake --build "$dir" -j "$jobs"
