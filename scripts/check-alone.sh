#!/usr/bin/env bash
# Compiles each changed source alone, as the per-file configuration (a
# developer's `scripts/test.sh --per-file`) compiles it: its own compile line
# from that configuration, code generation included. A source that compiles
# only inside its unity batch (it leans on an include or a file-scope name of
# the sources batched before it), or that raises a warning only when it is
# compiled on its own, fails here instead of on a developer's build.
#
# usage: scripts/check-alone.sh [BUILD_DIR] [-- FILE...]
#
# BUILD_DIR (default build/dev) is the per-file build folder; it is
# configured here (configuration only, nothing is built in it). A header is
# compiled alone with the flags of the first test source
# (-x c++ -include HEADER /dev/null). Without FILE arguments the files are
# those changed against ORV_ALONE_BASE, or else against the merge base of HEAD
# and main (origin/main when there is no local main); on main itself, those
# changed by its last commit (a merge brings in the whole branch).
# ORV_JOBS=<n> runs n compilers at once.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

build=build/dev
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
    build=$1
    shift
fi
[ "${1:-}" = "--" ] && shift
if grep -qs '^ORV_UNITY:BOOL=ON' "$build/CMakeCache.txt"; then
    echo "check-alone: $build is a unity build; give the per-file build folder (default build/dev)" >&2
    exit 2
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
bash scripts/configure-tests.sh --per-file "$build" >/dev/null
db="$build/compile_commands.json"

if [ $# -gt 0 ]; then
    files=$(printf '%s\n' "$@")
else
    base=${ORV_ALONE_BASE:-}
    if [ -z "$base" ]; then
        for candidate in main origin/main; do
            if git rev-parse -q --verify "$candidate^{commit}" >/dev/null; then
                base=$(git merge-base HEAD "$candidate")
                break
            fi
        done
    fi
    # On main itself (or with no main at all) the last commit is the change.
    if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
        base=$(git rev-parse -q --verify 'HEAD^1') || {
            echo "check-alone: nothing to compare with"
            exit 0
        }
    fi
    files=$( (git diff --name-only --diff-filter=AMR "$base" -- '*.cpp' '*.h'
        git ls-files --others --exclude-standard -- '*.cpp' '*.h') | sort -u)
fi
if [ -z "$files" ]; then
    echo "check-alone: no changed source"
    exit 0
fi

# shellcheck disable=SC2086
python3 - "$root" "$db" "${ORV_JOBS:-$(nproc)}" $files <<'PY'
import concurrent.futures, json, os, shlex, shutil, subprocess, sys, tempfile, time

root, db_path, jobs, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
entries = json.load(open(db_path))
by_source = {}
for entry in entries:
    by_source.setdefault(os.path.realpath(entry['file']), entry)
test_entry = next((e for e in entries if '/tests/' in e['file'] or '_tests.dir' in e.get('output', '')), entries[0])


# compile_commands.json leaves out the compiler launcher: go through ccache as
# the build would, so that a second check of the same sources costs nothing.
launcher = [shutil.which('ccache')] if shutil.which('ccache') else []


def flags(entry):
    """The entry's compile line without its output and dependency files."""
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    args = launcher + args
    kept, skip = [], False
    for arg in args:
        if skip:
            skip = False
        elif arg in ('-o', '-c', '-MF', '-MT', '-MQ'):
            skip = True
        elif arg not in ('-MD', '-MMD', entry['file']):
            kept.append(arg)
    return kept


def check(name):
    path = os.path.realpath(os.path.join(root, name))
    if not os.path.exists(path):
        return name, None, 'gone'
    if name.endswith('.h'):
        entry = test_entry
        source = ['-x', 'c++', '-include', path, '/dev/null']
    else:
        entry = by_source.get(path)
        if entry is None:
            return name, None, 'not built in this configuration'
        source = [path]
    with tempfile.TemporaryDirectory() as scratch:
        command = flags(entry) + ['-c', '-o', os.path.join(scratch, 'alone.o')] + source
        result = subprocess.run(command, cwd=entry['directory'], capture_output=True, text=True)
    return name, result.returncode == 0, result.stderr


start = time.time()
failed = skipped = 0
with concurrent.futures.ThreadPoolExecutor(max(1, jobs)) as pool:
    for name, ok, text in pool.map(check, files):
        if ok is None:
            skipped += 1
            print('check-alone: skipped %s (%s)' % (name, text))
        elif not ok:
            failed += 1
            print('check-alone: %s does not compile on its own:\n%s' % (name, text[:4000]))
print('check-alone: %d file(s) compiled alone, %d failed, %d skipped, %.0f s' %
      (len(files) - skipped, failed, skipped, time.time() - start))
sys.exit(1 if failed else 0)
PY
