/*
 * Times addRef/release pairs on a CmObject, first from one thread on its own object, then from
 * four threads on one shared object, so the difference shows what contention adds.
 */
#include <benchmark/benchmark.h>

#include "base/object/cmobject.h"

namespace
{

// addRef/release pairs on an object no other thread touches.
void BM_AddRefReleaseUncontended(benchmark::State& state)
{
    CmObject object;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(object.addRef());
        benchmark::DoNotOptimize(object.release());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddRefReleaseUncontended);

// addRef/release pairs from four threads on one shared object.
CmObject* sharedObject = nullptr;

void BM_AddRefReleaseContended(benchmark::State& state)
{
    // Thread 0 alone creates and releases the object: the threads enter the timed loop together
    // and leave it together, so none uses the pointer outside its lifetime.
    if (state.thread_index() == 0)
        sharedObject = new CmObject;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(sharedObject->addRef());
        benchmark::DoNotOptimize(sharedObject->release());
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
    {
        sharedObject->release();
        sharedObject = nullptr;
    }
}
BENCHMARK(BM_AddRefReleaseContended)->Threads(4)->UseRealTime();

}  // namespace
