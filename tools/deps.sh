#!/usr/bin/env bash
# Checks for what the build needs beyond bash and the C library, and installs
# what is missing or says how. One list for the test command and for CI, so
# the two cannot drift apart.
#   tools/deps.sh test   CMake, g++, make and GoogleTest (tools/test.sh)
#   tools/deps.sh ci     in addition Google Benchmark, clang and its libFuzzer
#                        runtime (.ci/run)
# Run as root where apt-get is at hand (a CI machine, a container), it installs
# the missing Debian packages. Anywhere else it stops at once, printing the one
# command that installs them. When nothing is missing it prints nothing.
set -euo pipefail
mode=${1:-test}
case "$mode" in
  test) what="the tests" ;;
  ci) what="CI (tests, benchmarks and fuzz targets)" ;;
  *)
    echo "usage: tools/deps.sh [test|ci]" >&2
    exit 2
    ;;
esac

# Whether the compiler finds a header on its include path; before there is a
# compiler, whether the header is where the Debian package puts it.
has_header() {
  if command -v g++ >/dev/null; then
    printf '#include <%s>\n' "$1" | g++ -E -x c++ - -o /dev/null 2>/dev/null
  else
    [ -f "/usr/include/$1" ]
  fi
}

# The Debian packages missing for this mode, into `need`.
missing() {
  need=()
  command -v cmake >/dev/null || need+=(cmake)
  command -v g++ >/dev/null || need+=(g++)
  # CMake's default generator writes makefiles.
  [ -n "${CMAKE_GENERATOR:-}" ] || command -v make >/dev/null || need+=(make)
  has_header gtest/gtest.h || need+=(libgtest-dev)
  [ "$mode" = ci ] || return 0
  has_header benchmark/benchmark.h || need+=(libbenchmark-dev)
  # libFuzzer is part of clang's compiler runtime, a package of its own named
  # after clang's major version.
  if command -v clang++ >/dev/null; then
    [ -f "$(clang++ -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ] ||
      need+=("libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev")
  else
    need+=(clang)
    local version
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1 || true)
    # Without the version the runtime is found missing once clang is there.
    [ -z "$version" ] || need+=("libclang-rt-$version-dev")
  fi
}

missing
[ ${#need[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
  echo "tools/deps.sh: $what need the Debian/Ubuntu package(s) ${need[*]}; install them with:" >&2
  echo "    sudo apt-get install -y ${need[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "== installing ${need[*]}"
apt-get update -q
apt-get install -y -q "${need[@]}"
# A second round for what only the first one could tell (the fuzzer runtime
# of a clang just installed).
missing
if [ ${#need[@]} -gt 0 ]; then
  echo "== installing ${need[*]}"
  apt-get install -y -q "${need[@]}"
  missing
  if [ ${#need[@]} -gt 0 ]; then
    echo "tools/deps.sh: still missing after installing: ${need[*]}" >&2
    exit 1
  fi
fi
