// Drawing of the wave-loop view: the buffers' whole span, 524288 frames of
// two channels, drawn as min/max columns into a 1000-pixel-wide offscreen
// with the channel axes, shadows and markers; reported per frame drawn.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "editor/wave/vswaveloopview.h"
#include "plugin/adapters/coffscreencontext.h"

namespace
{

// Two channels of sines, generated on request.
class BenchWaveSource : public VsWaveSource
{
public:
    int32_t getChannelCount() const override { return 2; }
    int64_t getFrameCount() const override { return VsWaveLoopView::kBufferFrames; }
    float getSampleRate() const override { return 44100.0f; }
    int32_t getBitsPerSample() const override { return 16; }
    int32_t getBytesPerFrame() const override { return 4; }
    bool seek(int64_t frame) override
    {
        position = frame;
        return true;
    }
    int64_t readChannel(int64_t frames, float* buffer, int32_t channel) override
    {
        const double step = channel == 0 ? 0.0123 : 0.0071;
        for (int64_t i = 0; i < frames; i++)
            buffer[i] = float(0.7 * std::sin(double(position + i) * step));
        position += frames;
        return frames;
    }

private:
    int64_t position = 0;
};

void drawWholeSpan(benchmark::State& state)
{
    BenchWaveSource source;
    VsWaveLoopView view(CRect(0, 0, 1000, 300), nullptr, nullptr);
    view.setSource(&source);
    view.fillBuffers(0, VsWaveLoopView::kBufferFrames);
    COffscreenContext context(nullptr, 1000, 300, CRgbaColor{0, 0, 0, 255});
    for (auto _ : state)
    {
        view.drawWithContext(&context);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * VsWaveLoopView::kBufferFrames * 2);
}
BENCHMARK(drawWholeSpan)->Unit(benchmark::kMillisecond);

}  // namespace
