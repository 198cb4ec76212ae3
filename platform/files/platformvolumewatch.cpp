/*
 * Compares two readings of the volume list and posts an event for each difference. start stores
 * the roots present, check replaces them with a fresh reading once the interval has passed, and
 * stop forgets them; before start, check does nothing. The state sits in file-level variables
 * without a lock, so the calls belong on one thread.
 */
#include "platform/files/platformvolumewatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformvolumes.h"

namespace
{

bool volumeWatchOn = false;
uint64_t volumeWatchLastRead = 0;
std::vector<std::string> volumeWatchRoots;

std::vector<std::string> currentVolumeRoots()
{
    std::vector<std::string> roots;
    for (const PlatformVolumes::Volume& volume : PlatformVolumes::list())
        roots.push_back(volume.root);
    return roots;
}

bool listsRoot(const std::vector<std::string>& roots, const std::string& root)
{
    return std::find(roots.begin(), roots.end(), root) != roots.end();
}

void postVolumeEvent(uint32_t kind, const std::string& root)
{
    PlatformEvent event(PlatformVolumeWatch::kEventClass, kind);
    event.setParameter(PlatformVolumeWatch::kRootParameter, PlatformVolumeWatch::kRootType, root.c_str(),
                       uint32_t(root.size() + 1));
    PlatformEventLoop::postEvent(event);
}

}  // namespace

void PlatformVolumeWatch::start()
{
    volumeWatchRoots = currentVolumeRoots();
    volumeWatchLastRead = PlatformClock::nowNanos();
    volumeWatchOn = true;
}

void PlatformVolumeWatch::stop()
{
    volumeWatchOn = false;
    volumeWatchRoots.clear();
}

bool PlatformVolumeWatch::isWatching()
{
    return volumeWatchOn;
}

int32_t PlatformVolumeWatch::check()
{
    if (!volumeWatchOn)
        return 0;
    const uint64_t now = PlatformClock::nowNanos();
    if (now - volumeWatchLastRead < uint64_t(kIntervalSeconds * 1e9))
        return 0;
    // Only a real reading moves this time. With checks 0.4, 0.8 and 1.2 seconds after the last
    // reading, the third one reads.
    volumeWatchLastRead = now;
    std::vector<std::string> roots = currentVolumeRoots();
    int32_t posted = 0;
    // Only roots are compared, so a volume that came and went between two readings, or one
    // replaced at the same root, posts nothing.
    for (const std::string& root : volumeWatchRoots)
        if (!listsRoot(roots, root))
        {
            postVolumeEvent(kUnmounted, root);
            ++posted;
        }
    for (const std::string& root : roots)
        if (!listsRoot(volumeWatchRoots, root))
        {
            postVolumeEvent(kMounted, root);
            ++posted;
        }
    volumeWatchRoots.swap(roots);
    return posted;
}
