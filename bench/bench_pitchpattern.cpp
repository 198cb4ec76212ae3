// The pitch pattern's note mapping as the note dispatch runs it on the audio
// thread: 10^6 note-on/note-off pairs per iteration, with the time per pair
// (an inverted rate of pairs per second) and the heap allocations made while
// they ran, which must stay 0.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/programs/pitchpattern.h"
#include "testsupport/countingoperatornew.h"

namespace
{

constexpr int32_t kPairs = 1000000;
// Notes held around the measured pairs, so that every search walks past
// them, as under a held chord.
constexpr int32_t kHeldChord = 16;

void BM_PitchPatternNotePairs(benchmark::State& state)
{
    PitchPattern pattern;
    pattern.reset();
    pattern.setStepOffset(0, 0);
    pattern.setStepOffset(1, 12);
    pattern.selectPattern();
    for (int32_t k = 0; k < kHeldChord; ++k)
        pattern.mapNoteOn(36 + k);
    size_t allocations = 0;
    for (auto _ : state)
    {
        orvtest::AllocationCounter counter;
        for (int32_t i = 0; i < kPairs; ++i)
        {
            const int32_t key = 60 + (i & 15);
            benchmark::DoNotOptimize(pattern.mapNoteOn(key));
            benchmark::DoNotOptimize(pattern.releaseNote(int8_t(key)));
        }
        allocations += counter.stop();
    }
    state.counters["time_per_pair"] = benchmark::Counter(double(state.iterations()) * kPairs,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = double(allocations);
    if (!orvtest::AllocationCounter::isInstalled() || allocations != 0)
        state.SkipWithError("allocations on the note road (or none counted)");
}
BENCHMARK(BM_PitchPatternNotePairs)->Unit(benchmark::kMillisecond);

}  // namespace
