#!/usr/bin/env bash
# Builds the library and every test twice, plainly and under AddressSanitizer
# with UndefinedBehaviorSanitizer, and runs the whole suite in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
# CMake, g++ and GoogleTest: installed as root with apt-get, else the command
# that installs them is printed and the run stops here.
./tools/deps.sh test
echo "== checking that folders depend one way"
./tools/check_layers.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 4)}  # JOBS=n to share the machine
for variant in plain sanitize; do
  dir=build/$variant
  flag=OFF
  [ "$variant" = sanitize ] && flag=ON
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREVANIC_SANITIZE=$flag >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== running the suite ($variant build)"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
