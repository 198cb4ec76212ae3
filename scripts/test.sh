#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer (benchmarks are built, not run) and runs every
# test case through CTest. Exits non-zero on any failure. ORV_BENCH=OFF leaves
# the benchmark programs out of a local build to save disk space.
# ORV_UNITY=ON compiles in unity batches and ORV_LINE_TABLES_ONLY=ON with -g1
# (both ON by default when CI is set, as in .ci/run): much faster from a cold
# compiler cache, slower after a one-file edit. ORV_TESTS_PER_SUITE=ON (also ON
# under CI) runs each test suite in one process instead of each case in its
# own; ORV_TEST_BATCH_CASES=<n> (40 under CI) packs whole suites into one
# process until it holds n cases. ORV_TEST_OPTIMIZE=<flag> (-O0 under CI)
# compiles the test programs' own sources with that flag; the libraries keep
# -O2. Under CI the sanitizer build leaves out the benchmarks, which .ci/run
# compiles in its optimised build. ORV_JOBS=<n> limits the jobs.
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
ci_default=OFF
batch_default=1
test_optimize=
bench_default=ON
if [ -n "${CI:-}" ]; then
    ci_default=ON
    batch_default=40
    test_optimize=-O0
    # .ci/run compiles the benchmarks in its optimised configuration.
    bench_default=OFF
fi

build="$root/build/test"
sanitizer_build()
{
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=ON \
          -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=${ORV_BENCH:-$bench_default} -DORV_UNITY=${ORV_UNITY:-$ci_default} \
          -DORV_LINE_TABLES_ONLY=${ORV_LINE_TABLES_ONLY:-$ci_default} \
          -DORV_TESTS_PER_SUITE=${ORV_TESTS_PER_SUITE:-$ci_default} \
          -DORV_TEST_BATCH_CASES=${ORV_TEST_BATCH_CASES:-$batch_default} \
          -DORV_TEST_OPTIMIZE=${ORV_TEST_OPTIMIZE-$test_optimize}
    cmake --build "$build" -j "$jobs"
}
stage "sanitizer build" sanitizer_build

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
stage tests ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
if grep -q '^ORV_TESTS_PER_SUITE:BOOL=ON' "$build/CMakeCache.txt"; then
    # One CTest test per suite: say how many cases the suites held.
    cases=$(find "$build" -name '*_suites.cmake' -exec sed -n 's/^# .*: cases //p' {} + | awk '{n += $1} END {print n + 0}')
    echo "test cases run: $cases"
fi
