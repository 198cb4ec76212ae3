/*
 * Hands out slots of one size from chunks of heap memory. Free slots form a linked list whose
 * links are stored in the slots themselves, so they need no extra memory. allocate takes the head
 * of the list, adding a chunk when it is empty, and release puts a slot back at the head.
 */
#include "base/runtime/ffixedsizeallocator.h"

#include <cstdlib>
#include <cstring>

#include "base/threads/sync/fmutex.h"

namespace
{

// Slots need not be pointer-aligned, so the links are copied bytewise.
void* nextOf(void* slot)
{
    void* next;
    std::memcpy(&next, slot, sizeof next);
    return next;
}

void setNext(void* slot, void* next)
{
    std::memcpy(slot, &next, sizeof next);
}

}  // namespace

// A slot must be large enough to hold the link, so smaller sizes are raised to that of a pointer.
FFixedSizeAllocator::FFixedSizeAllocator(int32_t slotsPerChunk, int32_t slotSize)
    : slotsPerChunk(slotsPerChunk < 1 ? 1 : slotsPerChunk),
      slotSize(slotSize < int32_t(sizeof(void*)) ? int32_t(sizeof(void*)) : slotSize)
{
    initRecursiveMutex(&mutex, "FLock");
}

// Frees whole chunks, including slots still handed out, so no slot may be used afterwards.
FFixedSizeAllocator::~FFixedSizeAllocator()
{
    for (int32_t i = 0; i < chunks.getCount(); i++)
        std::free(*chunks.at(i));
    destroyMutex(&mutex);
}

void* FFixedSizeAllocator::addChunk(void** lastSlot)
{
    const size_t bytes = size_t(slotsPerChunk) * size_t(slotSize);
    auto* chunk = static_cast<char*>(std::malloc(bytes));
    if (!chunk)
        return nullptr;
    if (!chunks.add(chunk))
    {
        std::free(chunk);
        return nullptr;
    }
    char* slot = chunk;
    // Three slots of 16 bytes are linked 0 to 16 to 32. The loop leaves slot at the last one,
    // which ends the list.
    for (int32_t i = 1; i < slotsPerChunk; i++, slot += slotSize)
        setNext(slot, slot + slotSize);
    setNext(slot, nullptr);
    if (lastSlot)
        *lastSlot = slot;
    return chunk;
}

void* FFixedSizeAllocator::allocate()
{
    FMutexLock lock(&mutex);
    if (!freeList)
    {
        freeList = addChunk(nullptr);
        if (!freeList)
            return nullptr;
    }
    void* slot = freeList;
    freeList = nextOf(slot);
    return slot;
}

void FFixedSizeAllocator::release(void* slot)
{
    if (!slot)
        return;
    FMutexLock lock(&mutex);
    // The link overwrites the first bytes of the slot's old contents. The slot released last is
    // the next one handed out.
    setNext(slot, freeList);
    freeList = slot;
}
