#pragma once
// FBlockAllocator: cuts requests of any size out of large heap blocks.
//
// A block is a sequence of chunks. Each chunk starts with an 8-byte header
// (ChunkHeader: the bytes of data after the header, and a used flag) followed
// by its data. Blocks are zero-filled when taken, so a header whose size is 0
// marks the untouched rest of a block. Requests are rounded up to a multiple
// of 8 bytes (at least 8): with the 8-byte header and the heap's own
// alignment of each block, every address handed out is 8-byte aligned, and a
// split always leaves room for a whole header.
//
// Allocation takes the first fit in block order: untouched space, or a free
// chunk that holds the request (split when the request is less than half of
// it), or a free chunk joined with the free chunk just before it. Freeing
// only clears the used flag: free neighbours are joined by a later
// allocation, and blocks go back to the heap only when the allocator is
// destroyed. Thread-safe.

#include <pthread.h>

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"

class FBlockAllocator
{
public:
    struct Block
    {
        uint32_t size = 0;
        void* memory = nullptr;
        bool operator==(const Block& other) const = default;
    };

    struct ChunkHeader
    {
        uint32_t size;  // bytes of data after the header
        uint8_t used;   // 1 while handed out
        uint8_t reserved[3];
    };
    static_assert(sizeof(ChunkHeader) == 8, "chunk arithmetic relies on an 8-byte header");

    // firstBlockSize: bytes of the first block (at least 1). The block size
    // doubles whenever a request needs more than half of it, and never
    // shrinks.
    explicit FBlockAllocator(uint32_t firstBlockSize);
    FBlockAllocator(const FBlockAllocator&) = delete;
    FBlockAllocator& operator=(const FBlockAllocator&) = delete;
    // Frees every block.
    ~FBlockAllocator();

    // A chunk of at least size bytes, 8-byte aligned; null when the heap
    // refuses a new block or the request cannot fit any block size (blocks
    // are below 4 GiB). A size of 0 is served as 1.
    void* allocate(uint32_t size);
    // Marks the chunk free. The pointer must come from this allocator's
    // allocate(); null is ignored.
    void free(void* pointer);

    // The size of the next block to take.
    uint32_t getBlockSize() const;
    int32_t getBlockCount() const;
    // The data bytes of the chunk at a handed-out address (its header's size).
    static uint32_t getChunkSize(const void* pointer);

private:
    void* handOut(ChunkHeader* header);

    CmTArray<Block> blocks{0, 10};
    uint32_t blockSize;
    mutable pthread_mutex_t mutex;
};
