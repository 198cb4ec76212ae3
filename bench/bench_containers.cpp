#include <benchmark/benchmark.h>

#include <vector>

#include "base/containers/cmarray.h"

namespace {

// Mode-0 elements shared by every run, so only the container's own work is
// measured.
const std::vector<CmObject>& elements() {
    static const std::vector<CmObject> all(100000);
    return all;
}

// Appends 100000 elements; the growth step decides how often the block is
// reallocated and copied.
void BM_CmArrayAppend(benchmark::State& state) {
    const int32_t step = int32_t(state.range(0));
    const std::vector<CmObject>& objects = elements();
    for (auto _ : state) {
        CmArray array(0, step);
        for (const CmObject& object : objects)
            array.add(const_cast<CmObject*>(&object));
        benchmark::DoNotOptimize(array.getCount());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(objects.size()));
}
BENCHMARK(BM_CmArrayAppend)->Arg(10)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
