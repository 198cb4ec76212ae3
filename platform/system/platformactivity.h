#pragma once
// The system's idle-sleep and screen-saver timers: reporting user activity
// restarts them, as a key stroke or mouse move would. This machine has no
// such service to call, so a report is counted; the count lets callers see
// that it was made. Any thread.

#include <cstdint>

class PlatformActivity
{
public:
    // Reports user activity to the system.
    static void reportUserActivity();
    // The reports made in this process so far.
    static uint64_t userActivityReports();
};
