/*
 * Holds one process-wide record, never deleted; setting overwrites it in place, so references
 * handed out earlier show the new values.
 */
#include "platform/audiounit/hostapplication.h"

namespace
{

HostApplicationInfo& current()
{
    static HostApplicationInfo* shared = new HostApplicationInfo;
    return *shared;
}

}  // namespace

const HostApplicationInfo& GetHostApplicationInfo()
{
    return current();
}

void SetHostApplicationInfo(const HostApplicationInfo& info)
{
    current() = info;
}
