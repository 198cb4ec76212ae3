#pragma once

#include <atomic>
#include <cstdint>

// Atomic changes of a shared 32-bit counter (reference counts, busy counters).
// Each returns the value as it was before the change.
inline int32_t atomicIncrement(std::atomic<int32_t>* value)
{
    return value->fetch_add(1, std::memory_order_acq_rel);
}

inline int32_t atomicDecrement(std::atomic<int32_t>* value)
{
    return value->fetch_sub(1, std::memory_order_acq_rel);
}

inline int32_t atomicAdd(std::atomic<int32_t>* value, int32_t amount)
{
    return value->fetch_add(amount, std::memory_order_acq_rel);
}
