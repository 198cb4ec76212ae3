#!/usr/bin/env bash
# Builds the benchmarks in a plain optimised configuration and runs them all,
# then renders side by side with FluidSynth (bench/renderpair.sh): the piano
# made from the sound font's Acoustic Grand, and the same preset as a region
# program of one-channel zones.
# Extra arguments go to every benchmark program (e.g. --benchmark_filter=...).
#
# usage: scripts/bench.sh [--pair] [BENCHMARK ARGUMENTS...]
#   --pair   only the side-by-side renders (both pairings), not the benchmark
#            programs
# Environment: ORV_BENCH_CORE (the core the renders are pinned to, default the
# last one), ORV_BENCH_RUNS (runs of each program, default 5, at least 5).
set -euo pipefail

pair_only=0
if [ "${1:-}" = --pair ]; then
  pair_only=1
  shift
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

build="$root/build/bench"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF \
      -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
[ "$pair_only" = 1 ] && exec bash "$root/bench/renderpair.sh" "$build"
render_json="$build/bench_render.json"
rm -f "$render_json"
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = bench_render ]; then
    "$b" --benchmark_out="$render_json" --benchmark_out_format=json "$@"
  else
    "$b" "$@"
  fi
done

# The whole render against the plain two-channel kernel and the floor loop,
# from the render benchmark's run above.
if [ -s "$render_json" ]; then
python3 - "$render_json" <<'TABLE'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
def per_sample(name):
    run = runs.get(name)
    return run["time/voice-sample"] * 1e9 if run and "time/voice-sample" in run else None
def load_ms():
    run = runs.get("BM_LoadToFirstNote")
    if not run:
        return None
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    return run["real_time"] * scale
render, kernel, floor, load = (per_sample("BM_Render"), per_sample("BM_RenderStereoKernel"),
                               per_sample("BM_RenderFloor"), load_ms())
def cell(value, unit):
    return "n/a" if value is None else f"{value:.2f} {unit}"
def ratio(a, b):
    return "n/a" if a is None or not b else f"{a / b:.2f}x"
print()
print("| measure                          | value         | ratio         |")
print("|----------------------------------|---------------|---------------|")
print(f"| render, per voice-sample         | {cell(render, 'ns'):13} | {ratio(render, kernel) + ' kernel':13} |")
print(f"| stereo plain kernel, per v-s     | {cell(kernel, 'ns'):13} | {ratio(kernel, floor) + ' floor':13} |")
print(f"| floor loop, per voice-sample     | {cell(floor, 'ns'):13} |               |")
print(f"| load to first note (40 zones)    | {cell(load, 'ms'):13} |               |")
if "BM_Render" in runs:
    print(f"| mean / most voices in the render | {runs['BM_Render'].get('mean voices', 0):.1f} / {runs['BM_Render'].get('most voices', 0):.0f}    |               |")
TABLE
fi

bash "$root/bench/renderpair.sh" "$build" "$render_json"
