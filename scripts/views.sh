#!/usr/bin/env bash
# Draws the product's views with its skin and the converted piano loaded, one
# PNG per view: the piano's editor window, its About page and its two pop-up
# panels, the full editor's pages and panels, and the browser window and its
# dialogs. Sets up the machine and builds the optimised picture program and
# the piano's content first (as scripts/demo.sh does).
#
# usage: scripts/views.sh [OUTDIR [VIEW...]]   (default: build/release/views, every view)
#        scripts/views.sh --list               (the names of the views)
#        scripts/views.sh --help               (what the pictures show, and what they fix)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A relative OUTDIR is taken from the folder the script was started in.
output=${1:-$root/build/release/views}
case $output in
    --list | --help | /*) ;;
    *) output=$PWD/$output ;;
esac
[ $# -gt 0 ] && shift
cd "$root"

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}
build="$root/build/release"
prepare() {
    bash scripts/setup.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF -DORV_BUILD_TESTS=OFF \
          -DORV_BUILD_BENCH=ON >/dev/null
    cmake --build "$build" -j "$jobs" --target orvelune-views orvelune_piano_content
}
if [ "$output" = --list ] || [ "$output" = --help ]; then
    # Only the names (or the help) go to standard output; the build speaks
    # only when it fails.
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    if ! prepare >"$log" 2>&1; then
        cat "$log" >&2
        exit 1
    fi
    "$build/tools/orvelune-views" "$output"
    exit
fi
prepare
"$build/tools/orvelune-views" "$output" "$@"
