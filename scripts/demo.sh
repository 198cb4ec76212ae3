#!/usr/bin/env bash
# Sets up the machine, builds the optimised bundle, orvelune-host and the
# piano's content archives, records the archives in a configuration folder
# of the build tree's own (so the user's settings are neither read nor
# changed) and renders tools/demo/demo.mid with the piano to demo.wav,
# showing the progress bar.
#
# usage: scripts/demo.sh [OUTPUT.wav]   (default: demo.wav in the checkout)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A relative OUTPUT is taken from the folder the script was started in.
output=${1:-$root/demo.wav}
case $output in
    /*) ;;
    *) output=$PWD/$output ;;
esac
cd "$root"

bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}
# The optimised configuration that CI compiles, in its unity batches, so
# that a fresh clone takes CI's objects from the compiler cache.
build="$root/build/release"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF -DORV_BUILD_TESTS=OFF \
      -DORV_BUILD_BENCH=ON -DORV_UNITY=ON
cmake --build "$build" -j "$jobs" --target orvelune-host orvelune_piano_content

# The instrument finds its content archives where the content installer
# records them: one key per archive in the preference domain of the content,
# "com.morvalden.orvelune_content", under XDG_CONFIG_HOME.
config="$build/DemoConfig"
mkdir -p "$config"
# The plug-in keeps its settings (the sound last played among them) in its
# folder of the configuration: the demo plays as a first run does.
rm -rf "$config/Orvelune 2"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\n'
    printf '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
    printf '<plist version="1.0">\n<dict>\n'
    for archive in "$build/PianoContent/Orvelune Content/"*.zov; do
        printf '\t<key>%s</key>\n\t<string>%s</string>\n' "$archive" "$archive"
    done
    printf '</dict>\n</plist>\n'
} > "$config/com.morvalden.orvelune_content.plist"

XDG_CONFIG_HOME="$config" "$build/tools/orvelune-host" --bundle "$build/Orvelune.component" tools/demo/demo.mid \
    "$output"
echo "demo: wrote $output"
