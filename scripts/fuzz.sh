#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (coverage,
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz, writes their seed corpora from the project's own writers and
# fixtures, and runs every target for the given seconds (default 60), as many
# at once as ORV_JOBS allows. Inputs that crash, leak, time out (10 s) or
# allocate too much (over 1 GiB at once, 2 GiB in all) land in
# build/fuzz/findings/<target>/; the run fails when
# any target found something. The corpora grow in build/fuzz/corpus/.
#
# Before fuzzing, each target replays the reproducers kept in
# fuzz/regressions/<name>/ (the tests replay them too); a reproducer that
# fails again is a finding.
#
# Long mode (--long) gives the slow targets below, whose every input writes
# and opens a file or database, slowFactor times the run time, so that they
# get through as many inputs as the others.
#
# usage: scripts/fuzz.sh [--long] [seconds] [target...]   (targets: fuzz_xmlparser ...)
set -euo pipefail

slowTargets=(fuzz_autobrowsedb fuzz_autobrowseindex fuzz_presetfiles)
slowFactor=10
long=0
if [ "${1:-}" = "--long" ]; then
  long=1
  shift
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}
seconds=${1:-60}
[ $# -gt 0 ] && shift

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON \
      -DORV_FUZZ_SANITIZERS=address,undefined -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF \
      -DORV_UNITY="${ORV_UNITY:-ON}"
cmake --build "$build" -j "$jobs" --target orv_fuzz

corpus="$build/corpus"
findings="$build/findings"
"$build/fuzz/orv_fuzz_seeds" "$corpus"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do
    [ -x "$program" ] && targets+=("$(basename "$program")")
  done
fi

run() {
  local target=$1 name=${1#fuzz_} time=$seconds
  mkdir -p "$corpus/$name" "$findings/$name"
  if [ "$long" = 1 ] && [[ " ${slowTargets[*]} " == *" $target "* ]]; then
    time=$((seconds * slowFactor))
  fi
  local kept=("$root/fuzz/regressions/$name"/*)
  if [ -e "${kept[0]}" ] && ! "$build/fuzz/$target" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
       "${kept[@]}" > "$findings/$name.replay.log" 2>&1; then
    echo "fuzz: $target: a kept reproducer FAILS again, see $findings/$name.replay.log"
    return 1
  fi
  if "$build/fuzz/$target" -max_total_time="$time" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=16384 \
       -artifact_prefix="$findings/$name/" -print_final_stats=1 "$corpus/$name" \
       > "$findings/$name.log" 2>&1; then
    echo "fuzz: $target: no finding ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz: $target: FINDING, see $findings/$name.log and $findings/$name/"
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  run "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
