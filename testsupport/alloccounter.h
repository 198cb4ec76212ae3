#pragma once
// Counts heap allocations, for tests that show a path (a real-time render,
// say) allocates nothing. The counting replacements of the global operator
// new live in testsupport/alloccounterhooks.h, which exactly one source file
// of a test executable includes; without it nothing is counted, and
// countingInstalled() says so.

#include <atomic>
#include <cstdint>
#include <new>

namespace orvtest
{

// Every allocation through the global operator new (plain, array and
// nothrow) in the executable, on any thread.
inline std::atomic<int64_t> allocationTotal{0};

// The allocations made while it lives.
class AllocationCounter
{
public:
    AllocationCounter() : start(allocationTotal.load()) {}
    int64_t count() const { return allocationTotal.load() - start; }

    // Whether the executable counts at all: one allocation of its own must
    // show.
    static bool countingInstalled()
    {
        const int64_t before = allocationTotal.load();
        ::operator delete(::operator new(1));
        return allocationTotal.load() != before;
    }

private:
    int64_t start;
};

}  // namespace orvtest
