#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build/tsan and runs the cases that
# use threads (threads and workers, conditions and locks, notification in a
# thread, the messenger, sockets, socket streams and HTTP, the LAN messenger
# with peers coming and going, the skin-loading thread beside drawing, the
# window manager and idle passes, the cursor cache beside a skin's cursors,
# the auto-browse scan beside the browser)
# and every engine class used from more than one thread (the disk streamer
# and its buffer pool, the voice pool with edits beside its blocks, the
# effect racks and the reverb, the sampler's parameter, quick-control and
# zone-command paths, the MIDI controller map, the piano, its sound manager
# and ambience page, the editor's report queue, stream display and the full
# editor's audio path). Any race report fails the run. Extra arguments go to
# ctest (e.g. -R FWorkerThread).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
bash scripts/setup.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
jobs=${ORV_JOBS:-$(nproc)}

build="$root/build/tsan"
# Unity batches keep the cold build short. GCC 12 misreads three warnings in
# the instrumented, inlined test code (an operator new paired with free in the
# allocation counter, a copy into a zero-sized area, a -1 table index that no
# path reaches): they stay warnings here instead of errors.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=OFF -DORV_SANITIZE_THREAD=ON \
      -DORV_BUILD_TESTS=ON -DORV_BUILD_BENCH=OFF -DORV_UNITY=ON -DORV_LINE_TABLES_ONLY=ON \
      "-DCMAKE_CXX_FLAGS=-Wno-error=mismatched-new-delete -Wno-error=stringop-overflow -Wno-error=array-bounds"
cmake --build "$build" -j "$jobs" --target orv_core_tests orv_platform_tests orv_ui_tests orv_plugin_tests \
      orv_engine_tests orv_instrument_tests orv_net_tests

suites=(
  # threads, workers and their synchronisation
  FMutex FCondition FSemaphore FBarrier FException FReadWriteLock FThread FWorkerThread FPreferWorkerThread
  FLockFreeQueue CmTLockFreeQueue
  PlatformGatedThread PlatformScheduling PlatformJoin PlatformSemaphore PlatformTimedWait PlatformSleep
  # notification, messaging
  Dependencies NotifyInThread PlugDependencies Messenger MessengerThreads
  # sockets and HTTP; the LAN messenger's send and receive threads with
  # peers coming and going
  NSocket NStreamTest NStreamNotReady NStreamStartUp HttpHandler NServerTest NBroadcastStreamTest
  NImportantMessageThread NMessengerTest
  # the skin-loading thread reading the compiled skin cache beside drawing,
  # the window manager and idle passes; the skin's cursors registered beside
  # the GUI thread's cursor look-ups
  ApplicationThreads UCursorThreads
  # the plug-in layer's threads
  AThread
  # disk streaming: the streamer's thread, its accessors and buffer pool
  AFileStreamTest AFileStreamer AFsBufferPool StreamBlockEnd
  # the voice pool and the sampler: blocks beside edits, zone commands,
  # parameters and quick controls, mapped MIDI controllers
  SamplerVoices Clipboard SamplerParameters MidiControllers MidiControllerMapLife ControllerMapTest
  # effect racks, the effect wrapper and the reverb
  RackTest VstFxWrapper AmbienceProcess
  # the piano, its sound manager and its editor's idle pass beside the audio
  # thread, the editor's stream display
  VellorTest VlSoundManagerTest VlAmbienceEditorTest DiagnosticsTest SamplerEditorBase VellorEditorThreadsTest
  # the main editor taking the voices' reports beside its own update codes
  VexoraEditorNote
  # the main editor taking mapped-controller and automation reports from the
  # audio and parameter threads on its idle pass
  VexoraEditorValueChanges EditorValueChangeQueue
  # the effect pages writing send levels, routings and effect flags
  EffectPageAudioTest
  # the full editor's loop copies beside rendered blocks
  FullEditorAudio
  # the browse database shared by the scan thread and the interface, and the
  # scan window's walk on its own thread
  AutoBrowseThreads AutoBrowseScan AutoBrowseWindow
)
pattern="^($(IFS='|'; echo "${suites[*]}"))\\."

# halt_on_error makes a race fail its case; the report names both accesses.
# scripts/tsan.supp leaves out what the uninstrumented system libraries (font
# matching) do among their own threads.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan.supp}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 -R "$pattern" "$@"
