#!/usr/bin/env bash
# Sets up the machine, builds the optimised bundle and orvelune-host, makes
# the demo content (a sine program as the bundle's default bank) and renders
# tools/demo/demo.mid to demo.wav, showing the progress bar.
#
# usage: scripts/demo.sh [OUTPUT.wav]   (default: demo.wav in the checkout)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
output=${1:-$root/demo.wav}

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}
# The optimised configuration that CI compiles.
build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF -DORV_BUILD_TESTS=OFF \
      -DORV_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs" --target orvelune-host orvelune_content

"$build/tools/orvelune-host" --bundle "$build/Orvelune.component" tools/demo/demo.mid "$output"
echo "demo: wrote $output"
