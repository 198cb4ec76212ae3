// Streamed reads: ns per frame of AFileStream::read for 16-bit stereo and
// 24-bit mono files, from the preload, from disk buffers in the ring and
// across the wraps of a crossfaded loop. The streamer thread is stopped and
// the ring is refilled by hand outside the timing.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsloop.h"
#include "engine/streaming/afsstream.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int32_t kBlock = 512;
constexpr int64_t kFileFrames = 1 << 20;

void put(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

std::string makeFile(int32_t bits, int32_t channels)
{
    std::string path =
        std::string(P_tmpdir) + "/orv_bench_stream_" + std::to_string(bits) + "_" + std::to_string(channels) + ".wav";
    const uint32_t align = uint32_t(channels * bits / 8);
    const uint32_t dataSize = uint32_t(align * kFileFrames);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    put(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, uint32_t(channels), 2);
    put(out, 44100, 4);
    put(out, 44100 * align, 4);
    put(out, align, 2);
    put(out, uint32_t(bits), 2);
    out.write("data", 4);
    put(out, dataSize, 4);
    uint32_t state = 12345;
    for (uint32_t i = 0; i < dataSize; ++i)
    {
        state = state * 1664525u + 1013904223u;
        out.put(char(state >> 24));
    }
    return path;
}

enum Source
{
    kPreload,
    kRing,
    kLoop,
};

void readStream(benchmark::State& state, int32_t bits, int32_t channels, Source source)
{
    CmRef<AFileStreamer> streamer = CmRef<AFileStreamer>::adopt(new AFileStreamer(44100.0, nullptr, 1.6, 16, true));
    streamer->stopAll();
    const std::string path = makeFile(bits, channels);
    CmRef<AFileStream> stream = CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(path.c_str())));
    stream->setRange(0, kFileFrames - 1, 0, true);
    if (source == kLoop)
    {
        const AFsLoopInfo loop{10000, 20000, 0, 1000, AFsLoop::kForward};
        stream->setLoop(&loop, 0);
    }
    std::vector<float> out(size_t(kBlock * channels));
    const int64_t first = source == kRing ? stream->getPreloadFrames() : 0;
    const int64_t last = source == kPreload ? stream->getPreloadFrames() - kBlock : kFileFrames - 2 * kBlock;
    AFsStream* node = stream->openAccessor();
    int64_t position = first;
    for (auto _ : state)
    {
        if (source != kLoop && position > last)
        {
            state.PauseTiming();
            AFsAccessor* closed = node->accessor;
            stream->closeAccessor(node);
            stream->refill(closed);  // completes the close
            node = stream->openAccessor();
            position = first;
            state.ResumeTiming();
        }
        if (source == kRing)
        {
            state.PauseTiming();
            for (int32_t i = 0; i < 4; ++i)
                stream->refill(node->accessor);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(stream->read(node, out.data(), position, kBlock));
        position += kBlock;
    }
    stream->closeAccessor(node);
    state.SetItemsProcessed(int64_t(state.iterations()) * kBlock);
    state.counters["ns/frame"] = benchmark::Counter(double(state.iterations()) * kBlock,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}

}  // namespace

BENCHMARK_CAPTURE(readStream, stereo16_preload, 16, 2, kPreload);
BENCHMARK_CAPTURE(readStream, stereo16_ring, 16, 2, kRing);
BENCHMARK_CAPTURE(readStream, stereo16_loop, 16, 2, kLoop);
BENCHMARK_CAPTURE(readStream, mono24_preload, 24, 1, kPreload);
BENCHMARK_CAPTURE(readStream, mono24_ring, 24, 1, kRing);
BENCHMARK_CAPTURE(readStream, mono24_loop, 24, 1, kLoop);
