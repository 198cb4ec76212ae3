#!/usr/bin/env bash
# The side-by-side renders, two pairings on one dense, pedalled 60-second
# file (bench/makedense.py) at 44.1 kHz, 24-bit, 128 voices, FluidSynth's
# reverb and chorus off:
# - the piano: its content made from the sound font's Acoustic Grand (every
#   velocity layer as the preset has it, two-channel zones with the piano's
#   filter) through orvelune-host, against the same preset of the same
#   sound font through FluidSynth. The piano gets its 128 voices as a user
#   sets them: its "voice" option, here in the state of a piano bank (its
#   default sound, the normal mode's voice count 128);
# - the region program: the same preset as a region document
#   (bench/makeregions.py: every zone, left and right samples as one-channel
#   zones of their own, no filter of the font's), the first program of
#   orvelune-host, against the same FluidSynth render. Its 128 voices come
#   from the host's --voices option; a host without it plays the program's
#   default limit, and the pairing fails.
# The three renders run alternately, pinned to one core, ORV_BENCH_RUNS
# times each (at least 5); the medians of wall time, user time and peak
# resident memory are compared. Before the timing the outputs are checked:
# each is non-silent and not clipped, their loudness over time follows
# FluidSynth's, and both start the same number of notes (within 5 %).
#
# usage: bench/renderpair.sh BUILD_DIR [BENCH_RENDER_JSON]
#   BUILD_DIR          an optimised build tree with orvelune-host, the bundle
#                      and the piano's content archives (scripts/bench.sh)
#   BENCH_RENDER_JSON  bench_render's JSON output, for the engine's cost per
#                      voice-sample on the benchmark's own program
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
render_json=${2:-}
font=${ORVELUNE_PIANO_SF2:-/usr/share/sounds/sf2/FluidR3_GM.sf2}
runs=${ORV_BENCH_RUNS:-5}
[ "$runs" -ge 5 ] || runs=5
core=${ORV_BENCH_CORE:-$(($(nproc) - 1))}

for tool in fluidsynth taskset /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "renderpair: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done
host="$build/tools/orvelune-host"
[ -x "$host" ] || { echo "renderpair: $host is missing: build orvelune-host first" >&2; exit 1; }

work="$build/RenderPair"
mkdir -p "$work"
python3 "$root/bench/makedense.py" "$work/dense.mid"
rm -rf "$work/Regions"
echo "region program: $(python3 "$root/bench/makeregions.py" "$font" "$work/Regions") one-channel zones"
# The region program's voice limit, where the host can set it.
region_voices=()
host_help=$("$host" --help 2>&1 || true)
if grep -q -- '--voices' <<<"$host_help"; then
  region_voices=(--voices 128)
fi

# The content archives are found through the content's preference file, as
# scripts/demo.sh records them, in a configuration folder of the build's own.
config="$work/Config"
mkdir -p "$config"
{
  printf '<?xml version="1.0" encoding="UTF-8"?>\n'
  printf '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
  printf '<plist version="1.0">\n<dict>\n'
  for archive in "$build/PianoContent/Orvelune Content/"*.zov; do
    printf '\t<key>%s</key>\n\t<string>%s</string>\n' "$archive" "$archive"
  done
  printf '</dict>\n</plist>\n'
} >"$config/com.morvalden.orvelune_content.plist"

# The piano bank: big-endian header (tag, size, kind, version, the
# instrument's id, one program, 128 reserved bytes), then the piano's state.
python3 - "$work/voices128.fxb" <<'BANK'
import struct, sys
state = ("<OrvelunePreset>\r   <member name=\"SoundSettings\">\r"
         "      <int name=\"currentModel\" value=\"1\"/>\r"
         "      <int name=\"currentCharacter\" value=\"0\"/>\r"
         "      <member name=\"normalMode\">\r         <int name=\"voice\" value=\"128\"/>\r      </member>\r"
         "   </member>\r</OrvelunePreset>\r").encode()
header = b"CcnK" + struct.pack(">I", 152 + len(state)) + b"FBCh" + struct.pack(">I", 1) + b"QtNi" + struct.pack(">II", 1, 1)
open(sys.argv[1], "wb").write(header + bytes(128) + struct.pack(">I", len(state)) + state)
BANK

# $1 the time file, $2 the output's name; further arguments go to the host
# before the files.
run_orvelune() {
  local times=$1 name=$2
  shift 2
  XDG_CONFIG_HOME="$config" taskset -c "$core" /usr/bin/time -f '%e %U %M' -o "$times" \
    "$host" --quiet --bundle "$build/Orvelune.component" --bank "$work/voices128.fxb" --tail 2 --format pcm24 "$@" \
    "$work/dense.mid" "$work/$name.wav"
}
run_piano() { run_orvelune "$1" orvelune "${@:2}"; }
run_regions() { run_orvelune "$1" regions --regions "$work/Regions/regions.xml" ${region_voices[@]+"${region_voices[@]}"} "${@:2}"; }
run_fluidsynth() {
  taskset -c "$core" /usr/bin/time -f '%e %U %M' -o "$1" \
    fluidsynth -n -i -q -F "$work/fluidsynth.wav" -T wav -O s24 -r 44100 -R 0 -C 0 -o synth.polyphony=128 \
    -o synth.cpu-cores=1 $2 "$font" "$work/dense.mid" >"$work/$3" 2>&1
}

# One untimed run of each: the outputs to check, the voices sounding at
# most (the host's --stats line; FluidSynth's verbose log gives the voices
# sounding at each start) and warm caches.
run_piano "$work/check-orvelune.time" --stats 2>"$work/orvelune-stats.log"
run_regions "$work/check-regions.time" --stats 2>"$work/regions-stats.log"
run_fluidsynth "$work/check-fluidsynth.time" "-o synth.verbose=1" fluidsynth-verbose.log

: >"$work/times"
for ((n = 0; n < runs; ++n)); do
  run_piano "$work/run.time"
  echo "orvelune $(cat "$work/run.time")" >>"$work/times"
  run_regions "$work/run.time"
  echo "regions $(cat "$work/run.time")" >>"$work/times"
  run_fluidsynth "$work/run.time" "" fluidsynth.log
  echo "fluidsynth $(cat "$work/run.time")" >>"$work/times"
done

python3 - "$work" "$render_json" "$core" "$runs" "${#region_voices[@]}" <<'PAIR'
import json, math, os, statistics, sys, wave

work, render_json, core, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
region_voices_set = sys.argv[5] != "0"

def read(path):
    with wave.open(path) as w:
        assert w.getsampwidth() == 3, path + ": not 24-bit"
        channels, rate, raw = w.getnchannels(), w.getframerate(), w.readframes(w.getnframes())
    values = [int.from_bytes(raw[k:k + 3], "little", signed=True) for k in range(0, len(raw), 3)]
    return values, channels, rate

def loudness(values, channels, rate):
    """Root mean square per tenth of a second, both channels together."""
    step = rate // 10 * channels
    out = []
    for k in range(0, len(values) - step + 1, step):
        part = values[k:k + step]
        out.append(math.sqrt(sum(x * x for x in part) / len(part)))
    return out

failures = []
curves = {}
for name in ("orvelune", "regions", "fluidsynth"):
    values, channels, rate = read(os.path.join(work, name + ".wav"))
    peak = max(abs(x) for x in values)
    clipped = sum(1 for x in values if x >= 8388607 or x <= -8388608)
    print(f"{name:10}: {len(values) / channels / rate:6.1f} s, peak {20 * math.log10(max(peak, 1) / 8388608):+6.1f} dBFS,"
          f" {clipped} clipped samples")
    if peak < 8388608 // 1000:
        failures.append(name + " is silent")
    if clipped:
        failures.append(name + " clips")
    curves[name] = loudness(values, channels, rate)

# Both render the same notes: their loudness curves rise and fall together.
def correlation(a, b):
    n = min(len(a), len(b))
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(a, b))
    sa = math.sqrt(sum((x - ma) ** 2 for x in a))
    sb = math.sqrt(sum((y - mb) ** 2 for y in b))
    return cov / (sa * sb) if sa and sb else 0.0
for name in ("orvelune", "regions"):
    r = correlation(curves[name], curves["fluidsynth"])
    print(f"loudness over time, correlation of {name} and fluidsynth: {r:.3f}")
    if r < 0.8:
        failures.append(f"{name} and fluidsynth do not follow the same notes")

# FluidSynth's verbose log: one line per voice started, its last field the
# voices already sounding, so one more sound once it has started. It plays a
# stereo pair as two voices; so does the region program, where the piano
# plays one voice per note: FluidSynth's count is halved for the piano.
starts = [int(line.split()[-1]) for line in open(os.path.join(work, "fluidsynth-verbose.log")) if line.startswith("fluidsynth: noteon")]
if starts:
    print(f"FluidSynth: {len(starts)} voices started, {statistics.mean(starts):.1f} sounding on average at a start,"
          f" {max(starts)} at most (of 128)")
    if max(starts) >= 128:
        failures.append("FluidSynth stole voices: the renders differ in what they play")
else:
    failures.append("FluidSynth's log names no voice start")
# The host's --stats line: the most voices sounding after a render call and
# the voices started. Both renders must start the same notes within 5 %.
# How many sound at once is shown, not compared: the piano releases its
# notes differently (dampers there, the sound font's own release here).
for name, per_note in (("orvelune", 2), ("regions", 1)):
    ours = ours_started = None
    for line in open(os.path.join(work, name + "-stats.log")):
        if " sounding at once" in line:
            ours = int(line.split("at most ")[1].split()[0])
            ours_started = int(line.split(", ")[-1].split()[0])
    if ours is None or ours_started is None:
        failures.append(f"orvelune-host printed no voice count for {name}")
    elif starts:
        theirs = len(starts) / per_note
        print(f"{name}: {ours_started} voices started, {ours} at most (of 128); FluidSynth's {len(starts)} voices"
              f" as {theirs:.0f} of these, {(max(starts) + 1) / per_note:.1f} at most:"
              f" started {100 * (ours_started / theirs - 1):+.1f} %")
        if abs(ours_started - theirs) > 0.05 * theirs:
            failures.append(f"{name} and fluidsynth start different numbers of notes (more than 5 % apart)")
if not region_voices_set:
    failures.append("orvelune-host has no --voices option: the region program played at its default voice limit,"
                    " not at 128 voices")

times = {"orvelune": [], "regions": [], "fluidsynth": []}
for line in open(os.path.join(work, "times")):
    name, wall, user, rss = line.split()
    times[name].append((float(wall), float(user), int(rss)))
def median(name, k):
    return statistics.median(t[k] for t in times[name])
print()
print(f"{runs} alternating runs each on core {core}; medians:")
for name, label in (("orvelune", "piano"), ("regions", "region program")):
    print()
    print(f"| {label:16} | orvelune-host | fluidsynth -F | ratio |")
    print("|------------------|---------------|---------------|-------|")
    for k, (measure, unit) in enumerate((("wall time", "s"), ("user time", "s"), ("peak memory", "MB"))):
        o, f = median(name, k), median("fluidsynth", k)
        scale = 1 / 1024 if unit == "MB" else 1
        print(f"| {measure:16} | {o * scale:9.2f} {unit:3} | {f * scale:9.2f} {unit:3} | {o / f:5.2f} |")
if render_json and os.path.exists(render_json):
    for run in json.load(open(render_json))["benchmarks"]:
        if run["name"].split("/")[0] == "BM_Render" and "time/voice-sample" in run:
            print(f"engine, per voice-sample (bench_render's BM_Render): {run['time/voice-sample'] * 1e9:.2f} ns")
if failures:
    print("renderpair: " + "; ".join(failures), file=sys.stderr)
    sys.exit(1)
PAIR
