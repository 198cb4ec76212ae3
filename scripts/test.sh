#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/test and runs every test case through
# CTest. Exits non-zero on any failure. This is exactly what CI runs (.ci/run
# calls it and sets nothing but ORV_JOBS): unity batches, line tables only,
# the test programs' own sources at -O0, whole suites packed into batches of
# at least 40 cases (scripts/configure-tests.sh holds the flags).
#
# usage: scripts/test.sh [--per-file] [CTEST ARGUMENTS...]
#
# --per-file builds a developer's edit loop in build/dev instead: one object
# per source, full debug information, one CTest test per case, the same
# compiler flags otherwise (see CONTRIBUTING.md). Further arguments go to
# ctest, e.g. `scripts/test.sh --per-file -R VstSampler`. ORV_JOBS=<n> limits
# the jobs; ORV_BENCH=ON adds the benchmark programs to the build.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# stage <name> <command>...: runs the command and notes how long it took
# (also in $ORV_STAGE_LOG when .ci/run collects the stages).
stage()
{
    local name=$1 start=$SECONDS
    shift
    "$@"
    printf '%-18s %6d s\n' "$name" $((SECONDS - start)) | tee -a "${ORV_STAGE_LOG:-/dev/null}"
}

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=${ORV_JOBS:-$(nproc)}
configure=()
build="$root/build/test"
if [ "${1:-}" = --per-file ]; then
    configure=(--per-file)
    build="$root/build/dev"
    shift
fi

sanitizer_build()
{
    bash scripts/configure-tests.sh "${configure[@]}" "$build"
    cmake --build "$build" -j "$jobs"
}
stage "sanitizer build" sanitizer_build

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
stage tests ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@"
if grep -q '^ORV_TESTS_PER_SUITE:BOOL=ON' "$build/CMakeCache.txt"; then
    # One CTest test per suite: say how many cases the suites held.
    cases=$(find "$build" -name '*_suites.cmake' -exec sed -n 's/^# .*: cases //p' {} + | awk '{n += $1} END {print n + 0}')
    echo "test cases run: $cases"
fi
