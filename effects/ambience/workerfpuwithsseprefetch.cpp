/*
 * Passes each block unchanged to the shared renderFrames template with both switches fixed at
 * compile time; support depends on the build's target architecture, not on a runtime query.
 */
#include "effects/ambience/workerfpuwithsseprefetch.h"

bool WorkerFpuWithSsePrefetch::isSupported()
{
#if defined(__x86_64__) || defined(_M_X64) || defined(__aarch64__) || defined(_M_ARM64)
    return true;
#else
    return false;
#endif
}

void WorkerFpuWithSsePrefetch::render(int32_t n, const float* inL, const float* inR, float* out1, float* out2,
                                      float* out3, float* out4)
{
    renderFrames<false, true>(n, inL, inR, out1, out2, out3, out4);
}
