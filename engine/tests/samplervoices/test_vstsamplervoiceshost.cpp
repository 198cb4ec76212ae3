// The sampler as the voices' host: output buses, master and program volume,
// the effect bus of a zone routed to a program's racks and the racks' rate.

#include <gtest/gtest.h>

#include "effects/racks/vseffectslots.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"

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
    EXPECT_EQ(host.getStreamOverloadCount(), 0);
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

}  // namespace
