// The sampler as the voices' host: output buses, master and program volume,
// the effect bus of a zone routed to a program's racks and the racks' rate;
// the buses a voice of such a zone starts on, and no start while the disk
// streamer is overloaded.

#include <gtest/gtest.h>

#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "testsupport/tempfolder.h"

namespace
{

class HostSampler : public VstSampler
{
public:
    HostSampler() : VstSampler(nullptr, 1, 0) {}
    ~HostSampler() override
    {
        for (VstSamplerPatch*& program : programs)
            delete program;
    }
    VstSamplerPatch* addProgram(int32_t index)
    {
        programs[index] = new VstSamplerPatch(this, nullptr, "Program");
        return programs[index];
    }
    void setGain(float gain) { masterGain = gain; }
};

TEST(SamplerVoiceHost, AnswersFromTheSamplersOutputsGainAndPrograms)
{
    HostSampler sampler;
    IVoiceHost& host = sampler;
    EXPECT_EQ(host.getOutputBusCount(), sampler.getOutputCount(VstSampler::kAllChannels));
    EXPECT_FALSE(host.isMonoOutput(0));
    EXPECT_FALSE(host.isMonoOutput(-1));
    sampler.setGain(0.25f);
    EXPECT_EQ(host.getMasterVolume(), 0.25);
    EXPECT_EQ(host.getProgramVolume(nullptr), 1.0);
    VstSamplerPatch* program = sampler.addProgram(0);
    program->volume = 0.5f;
    EXPECT_EQ(host.getProgramVolume(program), 0.5);
    // What the set-up does not hold keeps the defaults of a bare host.
    EXPECT_EQ(host.getChannelOutput(0), -1);
}

TEST(SamplerVoiceHost, EffectBusComesFromTheProgramsRacksAndRatesReachThem)
{
    HostSampler sampler;
    IVoiceHost& host = sampler;
    VstSamplerPatch* program = sampler.addProgram(0);
    EXPECT_EQ(host.getEffectOutputBus(nullptr, 0, false, 0), -1);
    // Racks are never made by asking.
    EXPECT_EQ(host.getEffectOutputBus(program, 0, false, 0), -1);
    EXPECT_EQ(program->getSendEffectSlots(false), nullptr);

    VsEffectSlots* inserts = program->getInsertEffectSlots(true, true);
    ASSERT_NE(inserts, nullptr);
    ASSERT_NE(program->getSendEffectSlots(true), nullptr);
    const struct
    {
        int32_t assignment;
        int32_t effect;
        bool rawPlay;
        int32_t bus;
    } cases[] = {{3, 0, false, 3}, {3, 7, true, 3}, {VsEffectSlots::kNoOutput, 2, false, VsEffectSlots::kNoOutput}};
    for (const auto& c : cases)
    {
        inserts->setOutputAssignment(0, c.assignment);
        EXPECT_EQ(host.getEffectOutputBus(program, c.effect, c.rawPlay, 0), c.bus) << c.effect;
    }
    // Empty racks take the rate without effects to tell.
    host.setEffectRackRate(22050.0);
}

// A zone routed to the program's first effect ("Output" -1) starts a voice
// that the pool reuses after a note of the other loop mode: its buses follow
// the channel's output, the racks' state and the zone's own loop mode.
TEST(SamplerVoiceHost, AVoiceOfAZoneRoutedToAnEffectStartsOnTheBusesItsRouteGives)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 40000, 1);
    samplertest::EngineSampler sampler;
    sampler.openWithFileZone(folder.at("a.wav"), 512);
    sampler.setOutputCounts(0, 4, 0);  // buses 0 ... 7
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* zone = program->getSample(0);
    ASSERT_TRUE(zone->openSampleFile(false));
    zone->outputIndex = -1;
    VsEffectSlots* inserts = program->getInsertEffectSlots(true, true);
    VsEffectSlots* sends = program->getSendEffectSlots(true);
    ASSERT_NE(inserts, nullptr);
    ASSERT_NE(sends, nullptr);
    auto* insert = new effecttest::TestEffect(1);
    auto* send = new effecttest::TestEffect(1);
    inserts->setSlot(0, insert);
    sends->setSlot(0, send);
    VstSamplerVoices* voices = sampler.getVoices();
    const struct
    {
        const char* name;
        int32_t channelOutput;
        bool insertActive, sendOn, rawPlay;
        int32_t loopMode, assignment;
        int32_t bus, bus2;
    } cases[] = {
        {"the rack's output", -1, false, false, false, 1, 4, 4, 5},
        {"the channel's output", 6, false, false, false, 1, 4, 6, 7},
        {"the channel's last output", 7, false, false, false, 1, 4, 7, 0},
        {"an insert effect that plays", -1, true, false, false, 1, 4, 0, 1},
        {"a send effect that plays", -1, false, true, false, 1, 4, 0, 1},
        {"raw play of loop mode 3 takes the send", -1, false, true, true, 3, 4, 0, 1},
        {"other raw play passes the send by", -1, false, true, true, 1, 4, 4, 5},
        {"no output assigned", -1, false, false, false, 1, VsEffectSlots::kNoOutput, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zone->zoneFlags = c.rawPlay ? zone->zoneFlags | VstSampleParameters::kRawPlay
                                    : zone->zoneFlags & ~VstSampleParameters::kRawPlay;
        zone->setLoopMode(0, c.loopMode == 3 ? VstSampleLoop::kLoopUntilRelease : VstSampleLoop::kPlayUntilEnd);
        voices->noteOn(0, 60, 100, 0);
        Voice* before = voices->lastStartedVoice;
        ASSERT_EQ(voices->activeCount, 1);
        voices->stopVoicesOfZone(zone);
        zone->setLoopMode(0, c.loopMode);
        sampler.setChannelOutput(0, c.channelOutput);
        insert->setActive(c.insertActive);
        inserts->updateAnyActive();
        send->setActive(c.sendOn);
        inserts->setOutputAssignment(0, c.assignment);
        voices->noteOn(0, 60, 100, 0);
        ASSERT_EQ(voices->lastStartedVoice, before) << "the voice is reused";
        const auto* voice = static_cast<const VstSamplerVoice*>(voices->lastStartedVoice);
        EXPECT_EQ(voice->outputBus, c.bus);
        EXPECT_EQ(voice->outputBus2, c.bus2);
        voices->stopVoicesOfZone(zone);
    }

    // An overload of the disk streamer that it has not yet caught up with
    // keeps every voice from starting. The thread is stopped, so that no
    // pass of it ends the overload meanwhile.
    AFileStreamer* streamer = sampler.getSamplesPool()->getStreamer();
    streamer->stopAll();
    streamer->reportOverload();
    EXPECT_EQ(sampler.getSamplesPool()->getFreeStreamCount(), 1);
    voices->noteOn(0, 60, 100, 0);
    EXPECT_EQ(voices->activeCount, 0);
    streamer->endServicePass();  // the pass that found no buffer
    EXPECT_EQ(sampler.getSamplesPool()->getFreeStreamCount(), 1);
    streamer->endServicePass();  // one in which every stream got its buffer
    EXPECT_EQ(sampler.getSamplesPool()->getFreeStreamCount(), 0);
    voices->noteOn(0, 60, 100, 0);
    EXPECT_EQ(voices->activeCount, 1);
    voices->stopVoicesOfZone(zone);
    streamer->start();
}

}  // namespace
