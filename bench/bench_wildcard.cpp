// Wildcard matching backtracks depth-first, so a pattern with several '*'
// before a character that never comes costs about n^k steps for a text of n
// characters and k stars. "*a*a*a*b" against 64-character names shows that
// worst case next to a matching and a quickly rejected name.

#include <benchmark/benchmark.h>

#include <string>

#include "base/text/cmregularexpression.h"

namespace
{

void matchName(benchmark::State& state, const std::string& name)
{
    CmRegularExpression expression("*a*a*a*b", true);
    bool matched = false;
    for (auto _ : state)
    {
        matched = expression.matches(name.c_str());
        benchmark::DoNotOptimize(matched);
    }
    state.counters["matched"] = matched ? 1 : 0;
}

// 64 'a': every split of the stars is tried before the match fails.
void BM_Wildcard_AllA_NoMatch(benchmark::State& state)
{
    matchName(state, std::string(64, 'a'));
}

// 63 'a' and a final 'b': the first, leftmost split matches.
void BM_Wildcard_AllA_EndsWithB(benchmark::State& state)
{
    matchName(state, std::string(63, 'a') + "b");
}

// A typical file name of 64 characters with a few 'a' and no 'b'.
void BM_Wildcard_FileName_NoMatch(benchmark::State& state)
{
    std::string name = "Grand Piano Layer 3 - Soft Pedal Release Samples Velocity 12.wav";
    name.resize(64, 'x');
    matchName(state, name);
}

// The simple filter shape that command lists and file iterators use.
void BM_Wildcard_Extension(benchmark::State& state)
{
    CmRegularExpression expression("*.xml", false);
    std::string name(60, 'p');
    name += ".XML";
    for (auto _ : state)
        benchmark::DoNotOptimize(expression.matches(name.c_str()));
}

}  // namespace

BENCHMARK(BM_Wildcard_AllA_NoMatch);
BENCHMARK(BM_Wildcard_AllA_EndsWithB);
BENCHMARK(BM_Wildcard_FileName_NoMatch);
BENCHMARK(BM_Wildcard_Extension);
