#pragma once
// PlatformVolumeWatch: the platform's notices of volumes mounted and
// unmounted, made from the mount table (PlatformVolumes). While watching,
// each check that comes at least kIntervalSeconds of the platform clock
// after the last reading reads the volumes again and posts, to the
// application target of the event loop, one "vol " event per change: kind
// kMounted for a root that appeared, kUnmounted for one that went, the
// root's native path as the direct object ('----', type 'utf8', with its
// terminating zero). Volumes present when the watch starts are not
// reported.
//
// The event layer starts the watch with its application handlers, stops it
// with them and checks from its idle timer. GUI thread only.

#include <cstdint>

#include "platform/events/platformevent.h"

class PlatformVolumeWatch
{
public:
    static constexpr double kIntervalSeconds = 1.0;
    static constexpr uint32_t kEventClass = platformFourCC("vol ");
    static constexpr uint32_t kMounted = 1;
    static constexpr uint32_t kUnmounted = 2;
    static constexpr uint32_t kRootParameter = platformFourCC("----");
    static constexpr uint32_t kRootType = platformFourCC("utf8");

    // Takes the volumes as they are now; a running watch starts afresh.
    static void start();
    static void stop();
    static bool isWatching();
    // The events posted by this check (0 when not watching or too early).
    static int32_t check();
};
