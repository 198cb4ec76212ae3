#!/usr/bin/env bash
# Makes the pictures in snapshots/ anew: the product's views through
# orvelune-views, and every picture that a test compares with a reference
# (testsupport/drawing/snapshotcheck.h) through its test, run with
# ORV_UPDATE_SNAPSHOTS=1 so that the check writes the reference instead of
# comparing. Builds the sanitizer configuration's picture programs first
# (build/test, as scripts/test.sh). Look at every picture that changed
# (`git status snapshots/`) before committing it.
#
# usage: scripts/update-snapshots.sh
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}
build="$root/build/test"
[ -f "$build/build.ninja" ] || bash scripts/configure-tests.sh "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target orvelune-views orvelune_views_tests orv_instrument_tests orv_ui_tests

"$build/tools/orvelune-views" "$root/snapshots" >/dev/null
# The test programs that hold picture checks; only their picture tests run.
export ORV_UPDATE_SNAPSHOTS=1
(cd "$build/tools" && ./orvelune_views_tests --gtest_filter='ViewPicturesTest.EveryView*')
# Each test in a process of its own: some draw with the main scheme's fonts,
# which tests before them in a shared process change.
# The tests of the given folders' files that hold a picture check, as
# Suite.Name: every test of such a file, since a check may sit in a helper
# of the file that its tests call.
pictureTests() {
    grep -rl 'testsupport::matchesSnapshot' "$@" |
        xargs sed -n 's/^TEST\(_F\|_P\)\?(\([A-Za-z0-9_]*\), *\([A-Za-z0-9_]*\)).*/\2.\3/p' |
        sort -u
}
for program in orv_instrument_tests orv_ui_tests; do
    case $program in
    orv_instrument_tests) folders=(product/tests editor/tests browser/tests) ;;
    orv_ui_tests) folders=(gui/tests appframework/tests) ;;
    esac
    for test in $(pictureTests "${folders[@]}"); do
        (cd "$build" && "./$program" --gtest_filter="$test" >/dev/null) ||
            { echo "update-snapshots: $test failed" >&2; exit 1; }
    done
done
git status --short snapshots/
