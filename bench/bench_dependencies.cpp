#include <benchmark/benchmark.h>

#include <memory>

#include "base/notification/fdependencies.h"

namespace
{

// A dependent whose update costs next to nothing.
class Counter : public CmObject
{
public:
    void update(CmObject*, int32_t) override { told++; }
    int64_t told = 0;
};

// One signalChange telling state.range(0) dependents: the snapshot under the
// lock, the running record and the calls.
void BM_SignalChange(benchmark::State& state)
{
    FDependencies* table = FDependencies::getInstance();
    const int dependents = int(state.range(0));
    CmObject subject;
    std::unique_ptr<Counter[]> counters(new Counter[dependents]);
    for (int i = 0; i < dependents; i++)
        table->addDependent(&subject, &counters[i]);
    for (auto _ : state)
        benchmark::DoNotOptimize(table->signalChange(&subject, 1));
    table->removeDependent(&subject, nullptr);
    state.SetItemsProcessed(state.iterations() * dependents);
}
BENCHMARK(BM_SignalChange)->Arg(1)->Arg(10)->Arg(1000);

// deferChange of a change already queued behind state.range(0) others: the
// duplicate test walks the whole queue and queues nothing.
void BM_DeferChangeDuplicate(benchmark::State& state)
{
    FDependencies* table = FDependencies::getInstance();
    const int queued = int(state.range(0));
    Counter dependent;
    std::unique_ptr<CmObject[]> subjects(new CmObject[queued + 1]);
    for (int i = 0; i <= queued; i++)
    {
        table->addDependent(&subjects[i], &dependent);
        table->deferChange(&subjects[i], 1);
    }
    CmObject* last = &subjects[queued];
    for (auto _ : state)
        table->deferChange(last, 1);
    for (int i = 0; i <= queued; i++)
        table->removeDependent(&subjects[i], nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeferChangeDuplicate)->Arg(10)->Arg(1000)->Arg(10000);

}  // namespace
