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
// +1 by countedNew and countedNewPages, -1 by countedDelete and
// countedDeletePages.
extern std::atomic<int32_t> liveBlocks;
// Set by countedNew and countedNewPages on failure; read and cleared by takeOutOfMemoryFlag.
extern std::atomic<uint8_t> outOfMemory;
// +1 by countedNewArray (any count but 0), -1 by countedDeleteArray.
extern std::atomic<int32_t> liveArrays;
// +1 by countedNewByteArray, -1 by countedDeleteByteArray.
extern std::atomic<int32_t> liveByteArrays;

// For tests of the failure paths: the next `count` allocations of
// countedOperatorNew, countedNew and countedNewPages fail as if the heap had no memory left
// (counted and flagged like a real failure); the array allocators fail the
// same way. 0 ends it.
void failNextAllocations(int32_t count);
// For tests of the low-memory paths: getFreeMemoryBytes answers bytes
// instead of asking the host. A negative count ends it.
void setFreeMemoryOverride(int64_t bytes);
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
// The same for large buffers of which a part may never be used: whole pages
// straight from the system, zeroed, each mapped only when first touched.
// The block goes back with the size it was asked for.
void* countedNewPages(size_t size) noexcept;
void countedDeletePages(void* block, size_t size) noexcept;

// The out-of-memory flag, cleared by the call: the zone and program loaders
// ask after each zone and stop loading when it is true.
bool takeOutOfMemoryFlag() noexcept;

// Sample buffers of count floats. A count of 0 gives null and is not
// counted; any other count is counted, also when the result is null (a
// negative count, a byte size past the address space, or no memory). The
// array functions record no failure flag: callers test for null.
float* countedNewArray(int64_t count) noexcept;
// Lowers the count also for null, which is otherwise ignored.
void countedDeleteArray(void* array) noexcept;

// Byte buffers of size bytes; a negative size gives null (still counted).
uint8_t* countedNewByteArray(int32_t size) noexcept;
void countedDeleteByteArray(void* array) noexcept;

// The host's free memory in bytes: what can be allocated without swapping
// (free memory plus the cache the system can reclaim); 0 when unknown.
int64_t getFreeMemoryBytes() noexcept;
// Always false: the sample pool asks it before making a preload buffer when
// no memory budget is set, and no budget is enforced here.
bool isMemoryExhausted() noexcept;
