#!/usr/bin/env bash
# Checks the floors inside a library on the built objects: base/ calls
# nothing that io/ defines, and gui/ nothing that appframework/ defines.
# scripts/check-layers.sh checks the includes; this one finds what an
# include check cannot see: a lower folder's source calling a function (or
# naming a class's vtable) that only a source of the upper folder defines,
# through a declaration of its own.
#
# usage: scripts/check-floors.sh [BUILD_DIR]   (default build/test, built)
#
# A symbol is an offence when an object of the lower folder leaves it
# undefined (nm -u), an object of the upper folder defines it and no object
# of the lower folder does. The objects are those the build made: one per
# source in a per-file build; in a unity build a batch that holds sources
# of both folders is compiled here once more, source by source, with the
# batch's compile line. Prints each offence as "source: symbol" and exits 1
# when there is any.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build/test}
[ -f "$build/compile_commands.json" ] || { echo "check-floors: no compile_commands.json in $build" >&2; exit 2; }
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1

exec python3 - "$root" "$build" <<'PYTHON'
import json, os, re, shlex, shutil, subprocess, sys, tempfile

root, build = sys.argv[1], os.path.abspath(sys.argv[2])
# (library target, lower floor, upper floor)
FLOORS = [("orv_core", "base", "io"), ("orv_ui", "gui", "appframework")]

entries = json.load(open(os.path.join(build, "compile_commands.json")))
launcher = [shutil.which("ccache")] if shutil.which("ccache") else []
UNITY_SOURCE = re.compile(r'^#include "([^"]+)"')


def output_of(entry):
    words = shlex.split(entry["command"])
    return os.path.join(entry["directory"], words[words.index("-o") + 1])


def sources_of(entry):
    """The checkout-relative sources an entry compiles (a unity batch's all)."""
    path = entry["file"]
    if "/Unity/" in path:
        found = [m.group(1) for m in map(UNITY_SOURCE.match, open(path)) if m]
    else:
        found = [path]
    return [os.path.relpath(os.path.realpath(p), root) for p in found]


def floor_of(source, lower, upper):
    top = source.split("/")[0]
    return top if top in (lower, upper) else None


def symbols(obj, defined):
    flags = ["--defined-only"] if defined else ["--undefined-only"]
    listed = subprocess.run(["nm", "-P", *flags, obj], check=True, capture_output=True, text=True).stdout
    return {line.split()[0] for line in listed.splitlines() if line.strip()}


scratch = tempfile.mkdtemp(prefix="check-floors-")


def compile_alone(entry, source):
    """The object of one source of a unity batch, compiled with the batch's line."""
    command = []
    skip = 0
    for word in shlex.split(entry["command"]):
        if skip:
            skip -= 1
        elif word in ("-o", "-MT", "-MF"):
            skip = 1
        elif word not in (entry["file"], "-c", "-MD"):
            command.append(word)
    alone = os.path.join(scratch, source.replace("/", "_") + ".o")
    subprocess.run(launcher + command + ["-c", os.path.join(root, source), "-o", alone], check=True,
                   cwd=entry["directory"])
    return alone


failures = 0
try:
    for target, lower, upper in FLOORS:
        # floor -> [(entry, sources, object)]
        objects = {lower: [], upper: []}
        for entry in entries:
            out = output_of(entry)
            if f"/{target}.dir/" not in out:
                continue
            if not os.path.isfile(out):
                print(f"check-floors: {out} is not built; build {build} first", file=sys.stderr)
                sys.exit(2)
            sources = sources_of(entry)
            floors = {floor_of(s, lower, upper) for s in sources} - {None}
            if len(floors) == 1:
                objects[floors.pop()].append((entry, sources, out))
                continue
            # A batch of both floors: each source alone.
            for source in sources:
                if floor_of(source, lower, upper):
                    objects[floor_of(source, lower, upper)].append((entry, [source], compile_alone(entry, source)))
        upper_defined = set()
        for _, _, obj in objects[upper]:
            upper_defined |= symbols(obj, True)
        lower_defined = set()
        for _, _, obj in objects[lower]:
            lower_defined |= symbols(obj, True)

        def offences(obj):
            return sorted((symbols(obj, False) & upper_defined) - lower_defined)

        for entry, sources, obj in objects[lower]:
            if not offences(obj):
                continue
            # A batch names the sources of its own that make the calls.
            found = [(sources[0], obj)] if len(sources) == 1 else [(s, compile_alone(entry, s)) for s in sources]
            for source, alone in found:
                for symbol in offences(alone):
                    demangled = subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip()
                    print(f"{source}: {lower}/ calls {upper}/'s {demangled or symbol}")
                    failures += 1
finally:
    shutil.rmtree(scratch, ignore_errors=True)

if failures:
    print(f"check-floors: {failures} offence(s)")
    sys.exit(1)
PYTHON
