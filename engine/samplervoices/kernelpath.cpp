/*
 * Answers which vector paths can run, SSE2 from the compile target and AVX2 from the processor
 * itself, and picks the widest by asking in descending order.
 */
#include "engine/samplervoices/kernelpath.h"

bool kernelPathAvailable(KernelPath path)
{
    switch (path)
    {
        case KernelPath::scalar:
            return true;
        case KernelPath::sse2:
#if defined(__SSE2__)
            return true;
#else
            return false;
#endif
        case KernelPath::avx2:
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
        {
            // The processor's answer does not change: asked once.
            static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
            return avx2;
        }
#else
            return false;
#endif
    }
    return false;
}

KernelPath bestKernelPath()
{
    // The order decides: wherever AVX2 is available SSE2 is too, so asking for SSE2 first would
    // hide it.
    if (kernelPathAvailable(KernelPath::avx2))
        return KernelPath::avx2;
    if (kernelPathAvailable(KernelPath::sse2))
        return KernelPath::sse2;
    return KernelPath::scalar;
}
