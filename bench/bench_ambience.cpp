// The reverb room: the cost per sample of the two renderers over head count
// and room size, and the cost of one new layout of the largest room.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "effects/ambience/clickfreeplanner.h"
#include "effects/ambience/workerfpu.h"
#include "effects/ambience/workerfpuwithsseprefetch.h"

namespace
{

constexpr int32_t kChunk = 64;
constexpr float kSampleRate = 44100.0f;

std::vector<float> noise(uint32_t seed)
{
    std::vector<float> values(kChunk);
    for (float& v : values)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    }
    return values;
}

// Arguments: head pairs, room size in ms.
template<typename W>
void BM_RenderRoom(benchmark::State& state)
{
    auto worker = std::make_unique<W>();
    ClickFreePlanner planner(kSampleRate, worker.get());
    planner.setRoomSize(static_cast<float>(state.range(1)));
    planner.setHeadPairs(static_cast<int32_t>(state.range(0)));
    planner.setDiffusion(800.0f);
    planner.finishFade();
    const std::vector<float> inL = noise(1);
    const std::vector<float> inR = noise(2);
    std::vector<float> out(4 * kChunk);
    // Past the gain glide and one pass through the room.
    for (int32_t i = 0; i < 200; ++i)
        worker->render(kChunk, inL.data(), inR.data(), &out[0], &out[kChunk], &out[2 * kChunk], &out[3 * kChunk]);
    for (auto _ : state)
    {
        worker->render(kChunk, inL.data(), inR.data(), &out[0], &out[kChunk], &out[2 * kChunk], &out[3 * kChunk]);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds per sample, shown in ns.
    state.counters["per_sample"] =
        benchmark::Counter(kChunk, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["heads"] = static_cast<double>(planner.heads());
    state.counters["size"] = static_cast<double>(planner.size());
}

void roomArguments(benchmark::internal::Benchmark* b)
{
    for (int64_t room : {12, 192})
    {
        for (int64_t pairs : {1, 16, 64})
            b->Args({pairs, room});
    }
}

BENCHMARK_TEMPLATE(BM_RenderRoom, WorkerFpu)->Apply(roomArguments);
BENCHMARK_TEMPLATE(BM_RenderRoom, WorkerFpuWithSsePrefetch)->Apply(roomArguments);

// One new layout of the largest room (192 ms, 128 heads) at 44.1 and 192 kHz:
// size search, positions, neighbours, filters and the emptied buffer.
void BM_ReplanLargestRoom(benchmark::State& state)
{
    auto worker = std::make_unique<WorkerFpuWithSsePrefetch>();
    Planner planner(static_cast<float>(state.range(0)), worker.get());
    planner.setRoomSize(192.0f);
    planner.setHeadPairs(64);
    for (auto _ : state)
        planner.replan();
    state.counters["size"] = static_cast<double>(planner.size());
}

BENCHMARK(BM_ReplanLargestRoom)->Arg(44100)->Arg(192000)->Unit(benchmark::kMicrosecond);

}  // namespace
