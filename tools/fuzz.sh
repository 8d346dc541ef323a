#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for the given number of seconds
# (default 60) from its seed corpus. Fails on the first crash, leak, sanitizer
# finding or broken promise; the input that caused it is left in build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=build/fuzz
cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTREVANIC_FUZZ=ON -DTREVANIC_SANITIZE=ON >/dev/null
for src in fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  cmake --build "$dir" -j 6 --target "$name"
  corpus="$dir/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -n "fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  dict=()
  [ -f "fuzz/${name%_fuzz}.dict" ] && dict=(-dict="$PWD/fuzz/${name%_fuzz}.dict")
  echo "== fuzzing $name for ${seconds}s"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "./fuzz/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 "${dict[@]}" "corpus/$name")
done
