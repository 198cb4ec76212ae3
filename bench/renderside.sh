#!/usr/bin/env bash
# Two or more optimised builds side by side on the renders of
# bench/renderpair.sh: the piano and the region program, each build's
# orvelune-host in turn, pinned to one core, ORV_BENCH_RUNS times each (at
# least 5); prints the medians of wall, user and system time per build and
# render, and each median against the first build's. Before the timing every
# build renders both once and the outputs must be the same bytes in all
# builds.
#
# usage: bench/renderside.sh BUILD_DIR BUILD_DIR...
#   each BUILD_DIR an optimised build tree on which bench/renderpair.sh has
#   run once (its RenderPair folder holds the MIDI file, the region program,
#   the piano bank and the configuration folder with the content archives)
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: bench/renderside.sh BUILD_DIR BUILD_DIR..." >&2; exit 2; }
runs=${ORV_BENCH_RUNS:-7}
[ "$runs" -ge 5 ] || runs=5
core=${ORV_BENCH_CORE:-$(($(nproc) - 1))}
builds=()
for dir in "$@"; do
  build=$(cd "$dir" && pwd)
  for need in tools/orvelune-host RenderPair/dense.mid RenderPair/Regions/regions.xml RenderPair/voices128.fxb RenderPair/Config; do
    [ -e "$build/$need" ] || { echo "renderside: $build/$need is missing: run bench/renderpair.sh on $build first" >&2; exit 1; }
  done
  builds+=("$build")
done

# $1 the build, $2 piano or regions, $3 the output, $4 the time file (or
# empty: untimed).
render() {
  local build=$1 kind=$2 output=$3 times=$4 work="$1/RenderPair"
  local args=(--quiet --bundle "$build/Orvelune.component" --bank "$work/voices128.fxb" --tail 2 --format pcm24)
  [ "$kind" = regions ] && args+=(--regions "$work/Regions/regions.xml" --voices 128)
  if [ -z "$times" ]; then
    XDG_CONFIG_HOME="$work/Config" "$build/tools/orvelune-host" "${args[@]}" "$work/dense.mid" "$output"
  else
    XDG_CONFIG_HOME="$work/Config" taskset -c "$core" /usr/bin/time -f '%e %U %S' -o "$times" \
      "$build/tools/orvelune-host" "${args[@]}" "$work/dense.mid" "$output"
  fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for kind in piano regions; do
  first=""
  for ((b = 0; b < ${#builds[@]}; ++b)); do
    render "${builds[b]}" "$kind" "$work/$kind-$b.wav" ""
    sum=$(md5sum <"$work/$kind-$b.wav" | cut -d' ' -f1)
    echo "$kind, ${builds[b]}: $sum"
    [ -z "$first" ] && first=$sum
    [ "$sum" = "$first" ] || { echo "renderside: the $kind renders differ" >&2; exit 1; }
  done
done

: >"$work/times"
for ((n = 0; n < runs; ++n)); do
  for kind in piano regions; do
    for ((b = 0; b < ${#builds[@]}; ++b)); do
      render "${builds[b]}" "$kind" "$work/out.wav" "$work/run.time"
      echo "$kind $b $(cat "$work/run.time")" >>"$work/times"
    done
  done
done

python3 - "$work/times" "$core" "$runs" "${builds[@]}" <<'SIDE'
import collections, statistics, sys

times, core, runs, builds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
found = collections.defaultdict(list)
for line in open(times):
    kind, build, wall, user, system = line.split()
    found[kind, int(build)].append((float(wall), float(user), float(system)))
print(f"\n{runs} alternating runs each on core {core}; medians (ratio to build 0):")
for b, build in enumerate(builds):
    print(f"build {b}: {build}")
for kind, label in (("piano", "piano"), ("regions", "region program")):
    print(f"\n| {label:14} | build | wall            | user            | system |")
    print("|----------------|-------|-----------------|-----------------|--------|")
    base = [statistics.median(t[k] for t in found[kind, 0]) for k in range(3)]
    for b in range(len(builds)):
        m = [statistics.median(t[k] for t in found[kind, b]) for k in range(3)]
        print(f"| {'':14} | {b:5} | {m[0]:5.2f} s ({m[0] / base[0]:4.2f}) | {m[1]:5.2f} s ({m[1] / base[1]:4.2f}) | {m[2]:4.2f} s |")
SIDE
