/*
 * Serves requests of varying size from large heap blocks by walking the chunk headers inside them.
 * Allocation searches the existing blocks first and takes a new block when none has room; freeing
 * just changes a flag in the header. The mutex guards the block list, the block size and the
 * headers during these steps.
 */
#include "base/runtime/fblockallocator.h"

#include <cstdlib>

#include "base/threads/sync/fmutex.h"

namespace
{

constexpr uint64_t kHeaderSize = sizeof(FBlockAllocator::ChunkHeader);

FBlockAllocator::ChunkHeader* headerAt(char* address)
{
    return reinterpret_cast<FBlockAllocator::ChunkHeader*>(address);
}

}  // namespace

// A size of 0 must not get in: allocate grows the size by doubling, and zero would never grow.
FBlockAllocator::FBlockAllocator(uint32_t firstBlockSize) : blockSize(firstBlockSize ? firstBlockSize : 1)
{
    initRecursiveMutex(&mutex, "FLock");
}

FBlockAllocator::~FBlockAllocator()
{
    for (int32_t i = 0; i < blocks.getCount(); i++)
        std::free(blocks.at(i)->memory);
    destroyMutex(&mutex);
}

void* FBlockAllocator::handOut(ChunkHeader* header)
{
    header->used = 1;
    return reinterpret_cast<char*>(header) + kHeaderSize;
}

void* FBlockAllocator::allocate(uint32_t size)
{
    // Rounds up to a multiple of 8: 13 becomes 16, and 0 becomes 8. The 64-bit sum keeps requests
    // near the 32-bit limit from wrapping to a small number.
    const uint64_t rounded = (uint64_t(size ? size : 1) + 7) & ~uint64_t(7);
    // A block holds at least twice the request, and block sizes are 32-bit.
    if (rounded > 0x80000000u)
        return nullptr;
    const uint32_t wanted = uint32_t(rounded);

    FMutexLock lock(&mutex);
    for (int32_t i = 0; i < blocks.getCount(); i++)
    {
        const Block& block = *blocks.at(i);
        char* at = static_cast<char*>(block.memory);
        uint64_t left = block.size;
        ChunkHeader* candidate = nullptr;  // the free chunk just before
        // Once less than the request plus a header is left, no chunk further on could hold it. The
        // test also keeps the header read and the carving of untouched space inside the block.
        while (left >= wanted + kHeaderSize)
        {
            ChunkHeader* header = headerAt(at);
            if (header->size == 0)
            {
                header->size = wanted;
                return handOut(header);
            }
            const uint32_t chunk = header->size;
            if (header->used)
            {
                // A chunk in use separates its neighbours, so an earlier free chunk can no longer
                // be joined.
                candidate = nullptr;
            }
            else if (wanted <= chunk)
            {
                // With wanted 16, a chunk of 64 is split into 16 and a free rest of 64 - 16 - 8 =
                // 40. A chunk of 32 is handed out whole.
                if (2 * uint64_t(wanted) < chunk)
                {
                    // The rest becomes a free chunk of its own; chunk and
                    // wanted are multiples of 8 with chunk >= 2 * wanted + 8,
                    // so the rest holds at least wanted bytes.
                    ChunkHeader* rest = headerAt(at + kHeaderSize + wanted);
                    rest->size = uint32_t(chunk - wanted - kHeaderSize);
                    rest->used = 0;
                    header->size = wanted;
                }
                return handOut(header);
            }
            else if (candidate && uint64_t(candidate->size) + chunk + kHeaderSize >= wanted)
            {
                // The second chunk's header becomes data too: free chunks of 16 and 24 join into
                // 16 + 24 + 8 = 48. The joined chunk is not split, so it may exceed the request.
                candidate->size += uint32_t(chunk + kHeaderSize);
                return handOut(candidate);
            }
            else
            {
                // Too small alone and with its predecessor; it may still be joined with the next
                // chunk.
                candidate = header;
            }
            at += chunk + kHeaderSize;
            left -= chunk + kHeaderSize;
        }
    }

    uint64_t size64 = blockSize;
    // With a block size of 1000 and 600 wanted, half is too little, so the size becomes 2000. It
    // is computed in 64 bits so that doubling past the 32-bit range is noticed below instead of
    // wrapping.
    while (size64 / 2 < wanted)
        size64 *= 2;
    if (size64 > 0xFFFFFFFFu)
        return nullptr;
    // The larger size stays in force even if the heap then refuses the block.
    blockSize = uint32_t(size64);
    void* memory = std::calloc(blockSize, 1);
    if (!memory)
        return nullptr;
    // The destructor finds blocks through this list, so a block that cannot be recorded is given
    // back at once.
    if (!blocks.add(Block{blockSize, memory}))
    {
        std::free(memory);
        return nullptr;
    }
    ChunkHeader* first = headerAt(static_cast<char*>(memory));
    // The bytes after this chunk stay zero, which the search above reads as untouched space.
    first->size = wanted;
    return handOut(first);
}

void FBlockAllocator::free(void* pointer)
{
    if (!pointer)
        return;
    FMutexLock lock(&mutex);
    // The size must stay intact, since the walk uses it to reach the next chunk.
    headerAt(static_cast<char*>(pointer) - kHeaderSize)->used = 0;
}

uint32_t FBlockAllocator::getBlockSize() const
{
    FMutexLock lock(&mutex);
    return blockSize;
}

int32_t FBlockAllocator::getBlockCount() const
{
    FMutexLock lock(&mutex);
    return blocks.getCount();
}

uint32_t FBlockAllocator::getChunkSize(const void* pointer)
{
    return reinterpret_cast<const ChunkHeader*>(static_cast<const char*>(pointer) - kHeaderSize)->size;
}
