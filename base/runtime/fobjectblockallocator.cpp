/*
 * Owns a list of blocks, filled with one block at construction; the mutex guards the lookups,
 * while construction and destruction run without it.
 */
#include "base/runtime/fobjectblockallocator.h"

#include "base/runtime/fobjectblock.h"
#include "base/threads/sync/fmutex.h"

FObjectBlockAllocator::FObjectBlockAllocator(uint16_t itemSize) : itemSize(itemSize)
{
    initRecursiveMutex(&mutex, "FLock");
    auto* block = new FObjectBlock(itemSize);
    // When the list cannot take the block, it is freed here and the allocator starts with no
    // blocks.
    if (!blocks.add(block))
        delete block;
}

FObjectBlockAllocator::~FObjectBlockAllocator()
{
    for (int32_t i = 0; i < blocks.getCount(); i++)
        delete *blocks.at(i);
    destroyMutex(&mutex);
}

int32_t FObjectBlockAllocator::getBlockCount() const
{
    FMutexLock lock(&mutex);
    return blocks.getCount();
}

FObjectBlock* FObjectBlockAllocator::getBlock(int32_t index) const
{
    FMutexLock lock(&mutex);
    if (index < 0 || index >= blocks.getCount())
        return nullptr;
    return *blocks.at(index);
}
