#include "testsupport/allocationcounter.h"

#include <new>

namespace orvtest
{

namespace
{

// Allocations made by this thread while at least one counter ran; a counter
// reads the difference over its life. Plain thread-locals: no allocation,
// no lock.
thread_local size_t allocations = 0;
thread_local AllocationCounter* innermost = nullptr;

}  // namespace

void detail::noteAllocation() noexcept
{
    if (innermost)
        ++allocations;
}

AllocationCounter::AllocationCounter() : start(allocations), stopped(0), outer(innermost)
{
    innermost = this;
}

AllocationCounter::~AllocationCounter()
{
    // Counters end in reverse order of their start.
    if (innermost == this)
        innermost = outer;
}

size_t AllocationCounter::count() const
{
    return running ? allocations - start : stopped;
}

size_t AllocationCounter::stop()
{
    if (running)
    {
        stopped = allocations - start;
        running = false;
    }
    return stopped;
}

bool AllocationCounter::isInstalled()
{
    AllocationCounter probe;
    // A direct call of the replaceable function: unlike a new-expression it
    // may not be left out by the compiler.
    void* block = ::operator new(1);
    ::operator delete(block);
    return probe.stop() > 0;
}

}  // namespace orvtest
