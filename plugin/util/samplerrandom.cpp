/*
 * Advances one shared seed without a lock, so concurrent callers each take their own step of the
 * sequence.
 */
#include "plugin/util/samplerrandom.h"

#include <atomic>
#include <cstdint>

namespace
{
std::atomic<uint32_t> seed{222222u};
}  // namespace

float nextRandom()
{
    uint32_t previous = seed.load(std::memory_order_relaxed);
    uint32_t next = 0;
    // A failed exchange reloads previous, so next is recomputed from the current seed.
    do
        next = previous * 196314165u + 907633515u;
    while (!seed.compare_exchange_weak(previous, next, std::memory_order_relaxed));
    return float(double(next) / 4294967296.0);
}
