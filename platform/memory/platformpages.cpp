/*
 * Maps and unmaps private anonymous memory; both calls turn size 0 into 1, because the system
 * refuses an empty length.
 */
#include "platform/memory/platformpages.h"

#include <sys/mman.h>

namespace platform
{

void* allocatePages(size_t size)
{
    void* block = ::mmap(nullptr, size ? size : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void freePages(void* block, size_t size)
{
    if (block)
        ::munmap(block, size ? size : 1);
}

}  // namespace platform
