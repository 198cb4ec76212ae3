#pragma once
// A process-wide time zone for the length of a test.

#include "testsupport/scopedenv.h"

namespace orvtest
{

// Sets TZ for one scope and puts it back afterwards. The C library re-reads
// TZ at once (tzset). A service that caches the zone names its re-read
// function, which runs once TZ is set and again once the old TZ is back.
class ScopedTimeZone
{
public:
    using Reread = void (*)();

    explicit ScopedTimeZone(const char* zone, Reread reread = nullptr);
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    struct RereadAfterwards
    {
        ~RereadAfterwards();
        Reread reread;
    };
    // Members are destroyed in reverse order: TZ is restored first, then
    // re-read.
    RereadAfterwards after;
    ScopedEnv tz;
};

}  // namespace orvtest
