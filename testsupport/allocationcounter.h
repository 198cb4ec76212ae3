#pragma once
// Counts the heap allocations that the calling thread makes through the
// global operator new while a counter is alive: for tests of real-time code
// (render, MIDI, voices) that must allocate nothing once warmed up.
//
// The counting needs the replaced global operator new of
// testsupport/countingoperatornew.h, which exactly one source file of the
// test executable includes; AllocationCounter::isInstalled tells whether it
// is there, so a test can refuse to pass on a count that nothing made.
//
// Only the calling thread is counted, and only while a counter is alive;
// counters nest (each counts what happened during its own life). The
// counting itself allocates nothing.

#include <cstddef>

namespace orvtest
{

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    // Allocations so far, of this counter's life.
    size_t count() const;
    // Stops counting (further allocations are not counted) and returns the
    // count.
    size_t stop();

    // True when the replaced operator new of countingoperatornew.h is linked
    // into this executable.
    static bool isInstalled();

private:
    size_t start;
    size_t stopped;
    bool running = true;
    AllocationCounter* outer;
};

namespace detail
{
// Called by the replaced operator new for every allocation.
void noteAllocation() noexcept;
}  // namespace detail

}  // namespace orvtest
