#!/usr/bin/env bash
# Two or more optimised builds side by side on the renders of
# bench/renderpair.sh: the piano and the region program, each build's
# orvelune-host in turn, pinned to one core, ORV_BENCH_RUNS times each (at
# least 5), the builds' order turned round from run to run; prints the
# medians of wall, user and system time per build and render (timed to the
# millisecond: a render takes under a second, and builds a percent apart
# need more than /usr/bin/time's hundredths), each median against the first
# build's, and the median of each run's wall and CPU (user + system) time
# against the first build's run beside it, which cancels most of the
# machine's own drift. Before the timing every build renders both once and
# the outputs must be the same bytes in all builds.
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
    XDG_CONFIG_HOME="$work/Config" python3 -c '
import resource, subprocess, sys, time
# Only the render: the children counted before it (a launcher'"'"'s own) are taken away.
before = resource.getrusage(resource.RUSAGE_CHILDREN)
start = time.perf_counter()
subprocess.run(sys.argv[2:], check=True)
wall = time.perf_counter() - start
after = resource.getrusage(resource.RUSAGE_CHILDREN)
user, system = after.ru_utime - before.ru_utime, after.ru_stime - before.ru_stime
with open(sys.argv[1], "w") as out:
    out.write(f"{wall:.6f} {user:.6f} {system:.6f}\n")
' "$times" taskset -c "$core" "$build/tools/orvelune-host" "${args[@]}" "$work/dense.mid" "$output"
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
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=$k
      ((n % 2 == 0)) || b=$((${#builds[@]} - 1 - k))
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
print(f"\n{runs} alternating runs each on core {core}; medians (ratio to build 0), and the")
print("medians of each run's ratio to build 0's run beside it (paired):")
for b, build in enumerate(builds):
    print(f"build {b}: {build}")
for kind, label in (("piano", "piano"), ("regions", "region program")):
    print(f"\n| {label:14} | build | {'wall':16} | {'user':16} | system  | paired wall / CPU |")
    print("|----------------|-------|------------------|------------------|---------|-------------------|")
    first = found[kind, 0]
    base = [statistics.median(t[k] for t in first) for k in range(3)]
    for b in range(len(builds)):
        runs_b = found[kind, b]
        m = [statistics.median(t[k] for t in runs_b) for k in range(3)]
        wall = statistics.median(t[0] / f[0] for t, f in zip(runs_b, first))
        cpu = statistics.median((t[1] + t[2]) / (f[1] + f[2]) for t, f in zip(runs_b, first))
        print(f"| {'':14} | {b:5} | {m[0]:5.3f} s ({m[0] / base[0]:5.3f}) | {m[1]:5.3f} s ({m[1] / base[1]:5.3f}) "
              f"| {m[2]:5.3f} s | {wall:9.3f} / {cpu:5.3f} |")
SIDE
