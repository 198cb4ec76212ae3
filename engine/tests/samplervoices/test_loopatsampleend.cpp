// A sustain loop that ends on the sample's last frame: the held note keeps
// its level for as long as the key is down. (That a release out of such a
// loop renders alike at every block size, tools/tests/test_blocksizes.cpp.)

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kLoopEndRate = 44100;
constexpr int32_t kLoopEndOfflineLevel = 4;
// The zone's root key: the tone plays at its own rate.
constexpr uint8_t kLoopEndKey = 36;

// A steady square tone (period four frames), so that every stretch of it,
// a loop of any length included, has the same RMS.
int16_t steadyTone(int64_t frame, int channel)
{
    const int16_t level = int16_t(8000 + 1000 * channel);
    return (frame & 2) == 0 ? level : int16_t(-level);
}

// Plays the root key for `held` frames in render calls of 512 frames, from
// memory or streamed from disk; the left output.
std::vector<float> renderHeldLoop(const std::string& path, int64_t fileFrames, int32_t loopLength, bool streamed,
                                  int held)
{
    voicetest::Program p;
    if (streamed)
        p.pool->setPreloadTime(0.1, true);
    VstSample* zone = p.add(0, 127, path);
    EXPECT_TRUE(zone->openSampleFile(false));
    EXPECT_EQ(zone->getStream()->isFullyPreloaded(), !streamed);
    // The stored loop end is the frame after the loop's last one.
    const double end = double(fileFrames);
    zone->setLoopStart(0, end - loopLength);
    zone->setLoopEnd(0, end);
    zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
    zone->updateFeatureFlags();
    CPlugIn plugIn{nullptr, 0, 0};
    plugIn.setNumOutputs(2);
    IVoiceHost host;
    auto voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, p.pool.get(), 4);
    voices->setSampleRateAndBlockSize(kLoopEndRate, 512);
    voices->setChannelPatch(false, p.program.get(), true);
    voices->processLevel = kLoopEndOfflineLevel;
    samplertest::OneEvent on(0x90, kLoopEndKey, 100);
    voices->processEvents(&on.list);
    EXPECT_EQ(voices->activeCount, 1);

    std::vector<float> left(size_t(held), 0.0f), right(size_t(held), 0.0f);
    for (int done = 0; done < held; done += 512)
    {
        float* outputs[2] = {left.data() + done, right.data() + done};
        voices->render(nullptr, outputs, std::min(512, held - done));
    }
    return left;
}

double rmsOf(const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / count);
}

TEST(LoopAtSampleEnd, AHeldNoteKeepsItsLevelWhenTheLoopEndsOnTheLastFrame)
{
    orvtest::TempFolder folder;
    constexpr int64_t kFrames = 44100;
    const std::string mono = folder.at("mono.wav");
    const std::string stereo = folder.at("stereo.wav");
    voicetest::KernelRig::writeWave(mono, kFrames, 1, steadyTone);
    voicetest::KernelRig::writeWave(stereo, kFrames, 2, steadyTone);
    constexpr int kHeld = 4 * kLoopEndRate;
    constexpr int kWindow = kLoopEndRate / 2;
    for (bool streamed : {false, true})
        for (uint16_t channels : {uint16_t(1), uint16_t(2)})
            for (int32_t length : {25, 33, 99, 1001, 4, 100, 1, 2})
            {
                SCOPED_TRACE(testing::Message() << (streamed ? "streamed, " : "from memory, ") << channels
                                                << " channel(s), loop of " << length << " frames");
                const std::vector<float> out =
                    renderHeldLoop(channels == 1 ? mono : stereo, kFrames, length, streamed, kHeld);
                const double first = rmsOf(out.data(), kWindow);
                ASSERT_GT(first, 0.0);
                for (int w = 1; w < kHeld / kWindow; ++w)
                {
                    const double rms = rmsOf(out.data() + w * kWindow, kWindow);
                    // Loops of one or two frames play another waveform: they
                    // only must not fall silent.
                    if (length <= 2)
                        EXPECT_GT(rms, first * 0.01) << "window " << w;
                    else
                        EXPECT_NEAR(20.0 * std::log10(rms / first), 0.0, 1.0) << "window " << w;
                }
            }
}

}  // namespace
