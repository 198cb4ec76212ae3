// The offline block's wait for the disk streamer: each voice marks on its
// stream's accessor how far it can read in the coming block, and the block
// waits for no more than that. The mark must never fall short of what the
// voice then reads, and a streamed render must equal one from memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsstream.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int32_t kBlockEndOfflineLevel = 4;
constexpr int kBlockEndFrames = 512;
constexpr int64_t kBlockEndFileFrames = 600000;

struct BlockEndHost : IVoiceHost
{
    bool fullQuality = true;
    bool isFullQualityExport() const override { return fullQuality; }
};

struct BlockEndCase
{
    const char* name;
    uint8_t key;  // the zone's root is 36: 12 octaves per 12 keys
    // The tune in cents of a sustain loop over frames 40000..120000 (0:
    // none), which the stream adds to the kernels' pitch in octaves.
    double loopTuneCents;
    double internalRate;
    bool fullQuality;
};

// Renders `blocks` offline blocks of a held note on a streamed stereo zone;
// with `checkMarks`, every block's mark is checked against what the voice
// read. The left output, block after block.
std::vector<float> renderBlockEndCase(const BlockEndCase& c, const std::string& path, bool wholeInMemory, int blocks,
                                      bool checkMarks)
{
    voicetest::Program p;
    if (wholeInMemory)
        p.pool->setPreloadTime(90.0, true);
    VstSample* zone = p.add(0, 127, path);
    EXPECT_TRUE(zone->openSampleFile(false));
    if (c.loopTuneCents != 0.0)
    {
        zone->setLoopStart(0, 40000.0);
        zone->setLoopEnd(0, 120000.0);
        zone->setLoopTune(0, c.loopTuneCents);
        zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
        zone->updateFeatureFlags();
    }
    CPlugIn plugIn{nullptr, 0, 0};
    plugIn.setNumOutputs(2);
    BlockEndHost host;
    host.fullQuality = c.fullQuality;
    auto voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, p.pool.get(), 4);
    voices->setSampleRateAndBlockSize(44100, kBlockEndFrames);
    voices->setChannelPatch(false, p.program.get(), true);
    voices->setInternalRateRatio(c.internalRate);
    voices->processLevel = kBlockEndOfflineLevel;
    samplertest::OneEvent on(0x90, c.key, 100);
    voices->processEvents(&on.list);
    EXPECT_EQ(voices->activeCount, 1);

    std::vector<float> rendered;
    std::vector<float> left(kBlockEndFrames), right(kBlockEndFrames);
    float* outputs[2] = {left.data(), right.data()};
    int marked = 0;
    for (int b = 0; b < blocks; ++b)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        voices->render(nullptr, outputs, kBlockEndFrames);
        rendered.insert(rendered.end(), left.begin(), left.end());
        const auto* voice = static_cast<const VstSamplerVoice*>(voices->activeHead);
        if (!checkMarks || voice == nullptr || voice->accessor == nullptr || voice->accessor->accessor == nullptr)
            continue;
        const AFsAccessor* reader = voice->accessor->accessor;
        if (reader->sourceFullyPreloaded || reader->blockEnd == AFsAccessor::kBlockEndUnknown)
            continue;
        ++marked;
        const int64_t read = reader->readPosition.load();
        EXPECT_LE(read, reader->blockEnd) << "block " << b;
        // Far below the whole read-ahead: at most the block's advance at
        // the voice's pitch and two ring blocks more.
        const double pitch = double(1 << ((c.key - 12) / 12)) / 4.0;
        const double advance = std::min(kBlockEndFrames * pitch * 1.05, double(kBlockEndFrames) * 124.0);
        EXPECT_LE(reader->blockEnd - read, int64_t(advance) + 4 * VstSamplerVoice::kBlockFrames) << "block " << b;
    }
    if (checkMarks)
    {
        EXPECT_GT(marked, blocks / 4);
    }
    EXPECT_FALSE(p.pool->getStreamer()->takeUnderrun());
    return rendered;
}

TEST(StreamBlockEnd, MarksBoundWhatTheVoiceReadsAndTheStreamedRenderEqualsTheOneFromMemory)
{
    orvtest::TempFolder folder;
    const std::string path = folder.at("long.wav");
    zonetest::writeWave(path, kBlockEndFileFrames, 2);
    const BlockEndCase cases[] = {
        {"unity", 36, 0.0, 1.0, true},
        {"two octaves down", 12, 0.0, 1.0, true},
        {"two octaves up", 60, 0.0, 1.0, true},
        {"four octaves up", 84, 0.0, 1.0, true},
        {"beyond the advance limit", 127, 0.0, 1.0, true},
        {"tuned sustain loop", 60, 48.0, 1.0, true},
        {"rate buffers at half rate", 60, 0.0, 0.5, false},
    };
    for (const BlockEndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int blocks = c.key >= 84 ? 12 : 80;
        const std::vector<float> streamed = renderBlockEndCase(c, path, false, blocks, true);
        const std::vector<float> inMemory = renderBlockEndCase(c, path, true, blocks, false);
        ASSERT_EQ(streamed.size(), inMemory.size());
        EXPECT_EQ(0, std::memcmp(streamed.data(), inMemory.data(), streamed.size() * sizeof(float)));
    }
}

}  // namespace
