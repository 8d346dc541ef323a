#!/usr/bin/env bash
# Builds one benchmark program at two commits side by side and runs the two
# in turns on this machine, so that both sets of figures come from the same
# conditions (load, frequency, cache state change over minutes).
#
#   tools/bench_compare.sh OLD NEW [PROGRAM] [FILTER] [ROUNDS]
#
# OLD, NEW: commits (anything git rev-parse takes). PROGRAM: a benchmark
# program under bench/ (default generate_bench). FILTER: a Google Benchmark
# filter (default: every case). ROUNDS: how many times each runs (default 3).
# The checkouts and builds stay under ${BENCH_COMPARE_DIR:-/tmp/trevanic-bench}
# and are reused when the commit is the same.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 OLD NEW [PROGRAM] [FILTER] [ROUNDS]" >&2
    exit 2
fi
old=$(git rev-parse --verify "$1^{commit}")
new=$(git rev-parse --verify "$2^{commit}")
program=${3:-generate_bench}
filter=${4:-.}
rounds=${5:-3}
root=${BENCH_COMPARE_DIR:-/tmp/trevanic-bench}
jobs=${JOBS:-6}
mkdir -p "$root"

build() {
    local commit=$1 dir="$root/$1"
    if [ ! -d "$dir" ]; then
        git worktree add --detach "$dir" "$commit" >/dev/null
    fi
    cmake -S "$dir" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DTREVANIC_BENCH=ON >/dev/null
    cmake --build "$dir/build" -j"$jobs" --target "$program" >/dev/null
    if [ ! -x "$dir/build/bench/$program" ]; then
        echo "$commit has no benchmark program $program" >&2
        exit 1
    fi
}

build "$old"
build "$new"
for ((r = 1; r <= rounds; r++)); do
    for commit in "$old" "$new"; do
        echo "== round $r, ${commit:0:7}"
        "$root/$commit/build/bench/$program" --benchmark_filter="$filter" 2>/dev/null |
            grep -E '^[A-Za-z_]+/' || true
    done
done
