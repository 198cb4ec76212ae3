#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/runtime/fblockallocator.h"

namespace
{

// Request sizes of small objects (8 to 64 bytes) in a fixed pseudo-random
// order, the same for every run.
const std::vector<uint32_t>& sizes()
{
    static const std::vector<uint32_t> all = []
    {
        std::vector<uint32_t> made(4096);
        uint32_t state = 12345;
        for (uint32_t& size : made)
        {
            state = state * 1664525u + 1013904223u;
            size = 8 + (state >> 16) % 57;
        }
        return made;
    }();
    return all;
}

// Allocates range(0) small chunks, then frees them all; the freed chunks
// serve the next round, so after the first round no block is taken.
void BM_BlockAllocatorAllocateThenFree(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const std::vector<uint32_t>& wanted = sizes();
    std::vector<void*> live(count);
    FBlockAllocator allocator(65536);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; i++)
            live[i] = allocator.allocate(wanted[i % wanted.size()]);
        for (void* p : live)
            allocator.free(p);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_BlockAllocatorAllocateThenFree)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

// Keeps range(0) chunks alive and replaces one at a time, oldest first, so
// every request walks past the live chunks and reuses a freed one.
void BM_BlockAllocatorChurn(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const std::vector<uint32_t>& wanted = sizes();
    FBlockAllocator allocator(65536);
    std::vector<void*> live(count);
    for (size_t i = 0; i < count; i++)
        live[i] = allocator.allocate(wanted[i % wanted.size()]);
    size_t next = 0;
    for (auto _ : state)
    {
        const size_t slot = next % count;
        allocator.free(live[slot]);
        live[slot] = allocator.allocate(wanted[next % wanted.size()]);
        benchmark::DoNotOptimize(live[slot]);
        next++;
    }
    for (void* p : live)
        allocator.free(p);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlockAllocatorChurn)->Arg(64)->Arg(1024);

// The C heap on the same pattern as BM_BlockAllocatorAllocateThenFree.
void BM_MallocAllocateThenFree(benchmark::State& state)
{
    const size_t count = size_t(state.range(0));
    const std::vector<uint32_t>& wanted = sizes();
    std::vector<void*> live(count);
    for (auto _ : state)
    {
        for (size_t i = 0; i < count; i++)
            live[i] = std::malloc(wanted[i % wanted.size()]);
        for (void* p : live)
            std::free(p);
        benchmark::DoNotOptimize(live.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(BM_MallocAllocateThenFree)->Arg(64)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace
