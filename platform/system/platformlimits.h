#pragma once
// The process's resource limits that a plug-in library raises when it
// starts: the number of open files (content archives, sample files and the
// disk streamer's files are open at once) and the main thread's stack.
//
// Limits are only ever raised: a soft limit that is already higher stays,
// and a hard limit is never touched. A change the system refuses leaves the
// limit as it was; the caller carries on either way.

#include <cstdint>

class PlatformLimits
{
public:
    // The soft open-files limit becomes max(current, min(wanted, hard)).
    // True when the soft limit is at least min(wanted, hard) afterwards.
    static bool raiseOpenFilesLimit(uint64_t wanted);
    // The soft stack limit becomes the hard limit. True when it is.
    static bool raiseStackLimitToHard();
};
