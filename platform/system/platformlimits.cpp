#include "platform/system/platformlimits.h"

#include <sys/resource.h>

#include <algorithm>

namespace
{

// Raises the soft limit of resource to wanted (capped by the hard limit);
// a lower wish leaves it alone. True when the soft limit reaches the goal.
bool raiseSoftLimit(int resource, rlim_t wanted)
{
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0)
        return false;
    // RLIM_INFINITY is the largest value, so plain comparisons hold.
    const rlim_t goal = std::min(wanted, limit.rlim_max);
    if (limit.rlim_cur < goal)
    {
        limit.rlim_cur = goal;
        if (setrlimit(resource, &limit) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool PlatformLimits::raiseOpenFilesLimit(uint64_t wanted)
{
    return raiseSoftLimit(RLIMIT_NOFILE, rlim_t(wanted));
}

bool PlatformLimits::raiseStackLimitToHard()
{
    // An unlimited wish is capped at the hard limit.
    return raiseSoftLimit(RLIMIT_STACK, RLIM_INFINITY);
}
