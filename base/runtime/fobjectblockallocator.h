#pragma once
// FObjectBlockAllocator: the blocks of FObjectBlock::kItemCount items of one
// size that serve its owner, starting with one block. The blocks live until
// the allocator is destroyed.

#include <pthread.h>

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"

class FObjectBlock;

class FObjectBlockAllocator
{
public:
    // One new block of itemSize-byte items.
    explicit FObjectBlockAllocator(uint16_t itemSize);
    FObjectBlockAllocator(const FObjectBlockAllocator&) = delete;
    FObjectBlockAllocator& operator=(const FObjectBlockAllocator&) = delete;
    // Frees every block with its table and data.
    ~FObjectBlockAllocator();

    uint16_t getItemSize() const { return itemSize; }
    int32_t getBlockCount() const;
    // The index-th block; null outside 0 ... count - 1.
    FObjectBlock* getBlock(int32_t index) const;

private:
    mutable pthread_mutex_t mutex;
    uint16_t itemSize;
    CmTArray<FObjectBlock*> blocks{0, 10};
};
