#pragma once
// FFixedSizeAllocator: slots of one size carved from chunks of slotsPerChunk
// slots each. A released slot is the next one handed out; chunks go back to
// the heap only when the allocator is destroyed. Thread-safe.

#include <pthread.h>

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"

class FFixedSizeAllocator
{
public:
    // A free slot carries the link to the next free slot in its first
    // pointer-sized word, so slots are never smaller than a pointer; chunks
    // hold at least one slot. Slots lie slotSize bytes apart: a slot size that
    // is a multiple of 8 keeps every slot 8-byte aligned.
    FFixedSizeAllocator(int32_t slotsPerChunk, int32_t slotSize);
    FFixedSizeAllocator(const FFixedSizeAllocator&) = delete;
    FFixedSizeAllocator& operator=(const FFixedSizeAllocator&) = delete;
    // Frees every chunk.
    ~FFixedSizeAllocator();

    // The first free slot, taking a new chunk when none is free; null when
    // the heap refuses a chunk.
    void* allocate();
    // The slot becomes the first free slot. It must come from this
    // allocator; null is ignored.
    void release(void* slot);

    // Takes one chunk from the heap, records it and chains its slots in
    // address order (the last slot links to null). Returns the first slot and
    // stores the last in lastSlot (when given); null when the heap refuses.
    // Neither touches the free list nor locks: the caller holds the mutex.
    void* addChunk(void** lastSlot);

    int32_t getChunkCount() const { return chunks.getCount(); }

private:
    int32_t slotsPerChunk;
    int32_t slotSize;
    void* freeList = nullptr;
    CmTArray<void*> chunks{0, 10};
    pthread_mutex_t mutex;
};
