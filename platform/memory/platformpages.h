#pragma once

#include <cstddef>

// Memory in whole pages straight from the system, as a large allocation of
// the virtual memory service gives it: zeroed, and each page only backed by
// memory when it is first touched, so that a buffer of which a program uses
// a part costs only that part.
namespace platform
{

// size bytes (rounded up to whole pages; 0 counts as 1), or null when the
// system has no address space or memory left.
void* allocatePages(size_t size);
// Gives back a block of allocatePages with the size it was asked for; null
// is ignored.
void freePages(void* block, size_t size);

}  // namespace platform
