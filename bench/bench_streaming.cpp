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

#include "benchwave.h"

namespace
{

constexpr int32_t kBlock = 512;
constexpr int64_t kFileFrames = 1 << 20;

// The name carries width and channel count, such as orv_bench_stream_16_2.wav, so the stereo and
// mono cases use separate files.
std::string makeFile(int32_t bits, int32_t channels)
{
    return orvbench::writeNoiseWave("orv_bench_stream_" + std::to_string(bits) + "_" + std::to_string(channels) +
                                        ".wav",
                                    bits, channels, kFileFrames);
}

// The source decides where reading starts, whether the stream is reopened at a limit and whether
// refill runs before each read.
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
    // The ring case starts just behind the preload, so the preload does not serve its reads. The
    // preload case stops where a whole block still fits in it. For the ring, last is 1048576 -
    // 1024 = 1047552, so a read ends at least 512 frames before the end of the file.
    const int64_t first = source == kRing ? stream->getPreloadFrames() : 0;
    const int64_t last = source == kPreload ? stream->getPreloadFrames() - kBlock : kFileFrames - 2 * kBlock;
    AFsStream* node = stream->openAccessor();
    int64_t position = first;
    for (auto _ : state)
    {
        // The loop case never reopens: position keeps rising and reaches the file's length after
        // 2048 blocks, leaving the wraps to the stream.
        if (source != kLoop && position > last)
        {
            state.PauseTiming();
            // The accessor is fetched before closeAccessor because refill needs it afterwards,
            // while the old node is not touched again.
            AFsAccessor* closed = node->accessor;
            stream->closeAccessor(node);
            stream->refill(closed);  // completes the close
            node = stream->openAccessor();
            position = first;
            state.ResumeTiming();
        }
        if (source == kRing)
        {
            // With the streamer stopped, these calls fill the buffers the next read takes from.
            // Four are made per block of 512 frames.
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
    // An inverted rate, so the stored value is seconds per frame.
    state.counters["ns/frame"] = benchmark::Counter(double(state.iterations()) * kBlock,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}

}  // namespace

// The values after each case name are bits, channels and source, handed to readStream behind the
// state.
BENCHMARK_CAPTURE(readStream, stereo16_preload, 16, 2, kPreload);
BENCHMARK_CAPTURE(readStream, stereo16_ring, 16, 2, kRing);
BENCHMARK_CAPTURE(readStream, stereo16_loop, 16, 2, kLoop);
BENCHMARK_CAPTURE(readStream, mono24_preload, 24, 1, kPreload);
BENCHMARK_CAPTURE(readStream, mono24_ring, 24, 1, kRing);
BENCHMARK_CAPTURE(readStream, mono24_loop, 24, 1, kLoop);
