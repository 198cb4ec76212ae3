/*
 * Runs tzset and then the optional callback twice: once TZ is set, and again once it is restored.
 */
#include "testsupport/scopedtimezone.h"

#include <time.h>

namespace orvtest
{

namespace
{

void rereadZone(ScopedTimeZone::Reread reread)
{
    ::tzset();
    // Comes after tzset, so the callback already finds the C library on the new zone.
    if (reread)
        reread();
}

}  // namespace

ScopedTimeZone::ScopedTimeZone(const char* zone, Reread reread) : after{reread}, tz("TZ", zone)
{
    rereadZone(reread);
}

ScopedTimeZone::RereadAfterwards::~RereadAfterwards()
{
    rereadZone(reread);
}

}  // namespace orvtest
