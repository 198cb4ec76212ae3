#pragma once
// Thin allocation functions over the ordinary heap that keep process-wide
// counts of what is live, so that leaks can be watched, and remember a
// failed allocation, so that long loading loops (zones, programs) can stop
// early. The counters measure calls, not bytes: they move before the heap
// call on allocation and after it on release, and a failed allocation still
// counts as live.
//
// The counters are relaxed atomics: exact counts under concurrent use are
// not required, but a count must never be a data race.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace countedmemory
{
// +1 by countedOperatorNew, -1 by countedOperatorDelete.
extern std::atomic<int32_t> liveObjects;
// Set by countedOperatorNew when the heap returns no memory; never cleared.
extern std::atomic<uint8_t> objectAllocationFailed;
// +1 by countedNew, -1 by countedDelete.
extern std::atomic<int32_t> liveBlocks;
// Set by countedNew on failure; read and cleared by takeOutOfMemoryFlag.
extern std::atomic<uint8_t> outOfMemory;

// For tests of the failure paths: the next `count` allocations of
// countedOperatorNew and countedNew fail as if the heap had no memory left
// (counted and flagged like a real failure). 0 ends it.
void failNextAllocations(int32_t count);
}  // namespace countedmemory

// The allocation operators of the plug-in layer's objects (VstPlugObject and
// every class derived from it). Null when the heap has no memory.
void* countedOperatorNew(size_t size) noexcept;
// Null is counted and ignored by the heap.
void countedOperatorDelete(void* block) noexcept;

// Blocks that loaders check for null: on failure the out-of-memory flag is
// set and null returned.
void* countedNew(size_t size) noexcept;
void countedDelete(void* block) noexcept;

// The out-of-memory flag, cleared by the call: the zone and program loaders
// ask after each zone and stop loading when it is true.
bool takeOutOfMemoryFlag() noexcept;
