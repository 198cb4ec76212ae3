#include <benchmark/benchmark.h>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"

namespace
{

class Sink : public CmObject
{
public:
    int32_t handleMessage(FMessage*) override
    {
        handled++;
        return 1;
    }
    int64_t handled = 0;
};

FMessenger* sharedMessenger = nullptr;
Sink* sharedSink = nullptr;

// Posting from four threads at once into one messenger: one entry and the
// queue lock per post. The queued messages are delivered after the timing.
void BM_PostFromFourThreads(benchmark::State& state)
{
    if (state.thread_index() == 0)
    {
        sharedMessenger = new FMessenger;
        sharedSink = new Sink;
    }
    for (auto _ : state)
        sharedMessenger->post(sharedSink, new FMessage("tick"));
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
    {
        sharedMessenger->dispatchPosted();
        sharedMessenger->decrementRefCount();
        sharedSink->release();
        sharedMessenger = nullptr;
        sharedSink = nullptr;
    }
}
BENCHMARK(BM_PostFromFourThreads)->Threads(4)->UseRealTime();

// One delivery pass over 10000 posted messages.
void BM_DispatchTenThousand(benchmark::State& state)
{
    FMessenger messenger;
    Sink sink;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < 10000; i++)
            messenger.post(&sink, new FMessage("tick"));
        state.ResumeTiming();
        messenger.dispatchPosted();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    benchmark::DoNotOptimize(sink.handled);
}
BENCHMARK(BM_DispatchTenThousand);

}  // namespace
