#!/usr/bin/env python3
"""Two or more optimised builds side by side on the renders of
bench/renderpair.sh, timed with a millisecond clock.

bench/renderside.sh reads /usr/bin/time, whose clock counts hundredths of a
second: too coarse for builds within a percent of each other on a render of
under a second. This runs the same renders (the piano, or the region
program with --regions and 128 voices), alternating the builds' order from
run to run, pinned to one core, and prints per build the median and least
wall and CPU (user + system) time, and against the first build the ratio of
the medians and the median of the per-run ratios (each run against the
first build's run beside it, which cancels most of the machine's own drift).
The outputs are not compared here: bench/renderside.sh does that first.

usage: bench/renderpaired.py RUNS piano|regions BUILD_DIR BUILD_DIR...
  each BUILD_DIR an optimised build tree on which bench/renderpair.sh has
  run once; ORV_BENCH_CORE the core (default: the last one).
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def render(build, kind, output, core):
    work = os.path.join(build, "RenderPair")
    args = ["taskset", "-c", core, os.path.join(build, "tools", "orvelune-host"), "--quiet",
            "--bundle", os.path.join(build, "Orvelune.component"),
            "--bank", os.path.join(work, "voices128.fxb"), "--tail", "2", "--format", "pcm24"]
    if kind == "regions":
        args += ["--regions", os.path.join(work, "Regions", "regions.xml"), "--voices", "128"]
    args += [os.path.join(work, "dense.mid"), output]
    env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(work, "Config"))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(args, env=env, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    if len(sys.argv) < 5 or sys.argv[2] not in ("piano", "regions"):
        sys.exit("usage: bench/renderpaired.py RUNS piano|regions BUILD_DIR BUILD_DIR...")
    runs, kind = int(sys.argv[1]), sys.argv[2]
    builds = [os.path.abspath(b) for b in sys.argv[3:]]
    core = os.environ.get("ORV_BENCH_CORE", str(os.cpu_count() - 1))
    times = [[] for _ in builds]
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "out.wav")
        for n in range(runs):
            order = range(len(builds)) if n % 2 == 0 else reversed(range(len(builds)))
            for b in order:
                times[b].append(render(builds[b], kind, output, core))
    print(f"{runs} runs each of the {kind} render on core {core}, alternating")
    first_wall = [t[0] for t in times[0]]
    first_cpu = [t[1] for t in times[0]]
    for b, build in enumerate(builds):
        wall = [t[0] for t in times[b]]
        cpu = [t[1] for t in times[b]]
        line = (f"build {b}: wall median {statistics.median(wall):.4f} s, least {min(wall):.4f} s; "
                f"CPU median {statistics.median(cpu):.4f} s, least {min(cpu):.4f} s")
        if b > 0:
            paired_wall = statistics.median(w / f for w, f in zip(wall, first_wall))
            paired_cpu = statistics.median(c / f for c, f in zip(cpu, first_cpu))
            line += (f"; against build 0: medians {statistics.median(wall) / statistics.median(first_wall):.3f}"
                     f" wall, {statistics.median(cpu) / statistics.median(first_cpu):.3f} CPU;"
                     f" paired {paired_wall:.3f} wall, {paired_cpu:.3f} CPU")
        print(line)
        print(f"  {build}")


if __name__ == "__main__":
    main()
