#pragma once
// WorkerFpuWithSsePrefetch: WorkerFpu's renderer with the cache lines of the
// next pair's read positions requested ahead, which hides the latency of
// reads spread over a buffer of up to 18 MB. It computes exactly the values
// of WorkerFpu (same operations, same order) and leaves out the checks.

#include "effects/ambience/workerfpu.h"

class WorkerFpuWithSsePrefetch : public WorkerFpu
{
public:
    // Whether the processor has a temporal prefetch instruction that this
    // renderer can use: true on x86-64 and AArch64.
    static bool isSupported();

    void render(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                float* out4) override;
};
