#!/usr/bin/env bash
# Configures a sanitizer build folder with every test, in one of the two
# configurations of this tree. Used by scripts/test.sh, scripts/check-alone.sh
# and scripts/update-snapshots.sh, so the three always agree on the flags.
#
# usage: scripts/configure-tests.sh [--per-file] BUILD_DIR
#
# Default: the configuration that CI builds and the README's test command
# runs: unity batches of 16 sources, line tables only (-g1), the test
# programs' own sources at -O0 (the libraries at -O2), whole suites packed
# into CTest tests of at least 40 cases, no benchmark programs.
#
# --per-file: a developer's edit loop. The same flags, but one object per
# source (a one-file edit recompiles one file, not its batch), full debug
# information for a debugger, and one CTest test per case (a case can be
# rerun alone). The code generated for each source is otherwise the same, so
# a warning that CI would not see here cannot break this build either.
#
# ORV_BENCH=ON adds the benchmark programs (built with the sanitizers, not
# run); scripts/bench.sh builds them optimised.
set -euo pipefail
per_file=0
if [ "${1:-}" = --per-file ]; then
    per_file=1
    shift
fi
[ $# -eq 1 ] || { echo "usage: scripts/configure-tests.sh [--per-file] BUILD_DIR" >&2; exit 2; }
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

if [ "$per_file" = 1 ]; then
    layout=(-DORV_UNITY=OFF -DORV_LINE_TABLES_ONLY=OFF -DORV_TESTS_PER_SUITE=OFF -DORV_TEST_BATCH_CASES=1)
else
    layout=(-DORV_UNITY=ON -DORV_LINE_TABLES_ONLY=ON -DORV_TESTS_PER_SUITE=ON -DORV_TEST_BATCH_CASES=40)
fi
cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=ON -DORV_BUILD_TESTS=ON \
      -DORV_BUILD_BENCH="${ORV_BENCH:-OFF}" -DORV_TEST_OPTIMIZE=-O0 "${layout[@]}"
