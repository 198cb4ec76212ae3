/*
 * Tests the wrapper that drives a VST effect through the VsEffect interface, with the reverb as
 * the wrapped effect. A spy subclass logs its overridden calls as short strings and then runs the
 * real code, so a test can compare a whole sequence of calls at once. Taking the log also empties
 * it, which limits each comparison to the calls made since the last one. The later tests create
 * the effect through the registry or the factory function, and the last one processes audio on a
 * second thread while the main thread changes settings.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/object/cmref.h"
#include "effects/ambience/ambience.h"
#include "effects/ambience/parameters/ambienceparametertext.h"
#include "effects/base/vseffectregistry.h"
#include "effects/tests/ambience/test_ambience_helpers.h"
#include "effects/ambience/ambienceregistration.h"
#include "effects/vst/vstfxwrapper.h"

using P = AmbienceParameterText;

namespace
{

// The reverb, recording the calls the wrapper makes on it.
class SpyAmbience : public Ambience
{
public:
    SpyAmbience() : Ambience(silentHostCallback) { calls.clear(); }

    void suspend() override
    {
        calls.push_back("suspend");
        Ambience::suspend();
    }
    void resume() override
    {
        calls.push_back("resume");
        Ambience::resume();
    }
    void setBlockSize(int32_t size) override
    {
        calls.push_back("block " + std::to_string(size));
        Ambience::setBlockSize(size);
    }
    void setSampleRate(float rate) override
    {
        calls.push_back("rate " + std::to_string(static_cast<int>(rate)));
        Ambience::setSampleRate(rate);
    }
    bool setChannelArrangement(AudioEffectArrangement* input, AudioEffectArrangement* output) override
    {
        // The reverb runs before the entry is logged, unlike in the other overrides, because its
        // answer is part of the entry.
        answer = Ambience::setChannelArrangement(input, output);
        calls.push_back("arrangement " + std::to_string(input->type) + " " + std::to_string(output->type) + " " +
                        (answer ? "true" : "false"));
        return answer;
    }
    void processReplace(float** inputs, float** outputs, int32_t frames) override
    {
        // Compares the two pointer arrays, not the channel buffers they point to.
        calls.push_back(std::string(inputs == outputs ? "in place " : "apart ") + std::to_string(frames));
        Ambience::processReplace(inputs, outputs, frames);
    }

    std::vector<std::string> calls;
    bool answer = false;
};

using Calls = std::vector<std::string>;

struct SpyRig
{
    // Must be declared before the wrapper: members are initialised in declaration order, and the
    // wrapper is built from this pointer.
    SpyAmbience* spy = new SpyAmbience;
    CmRef<VstFxWrapper> wrapper = CmRef<VstFxWrapper>::adopt(new VstFxWrapper(spy));

    Calls take() { return std::exchange(spy->calls, {}); }
};

TEST(VstFxWrapper, SwitchingOnPassesTheRecordedRateAndBlockSize)
{
    SpyRig rig;
    // Nothing has set a rate or block size yet, so the defaults 1024 and 44100 are expected, both
    // passed while the effect is suspended.
    rig.wrapper->setActive(true);
    EXPECT_EQ(rig.take(), (Calls{"suspend", "block 1024", "rate 44100", "resume"}));
    // Switching on again must not reach the effect, since another suspend and resume would
    // interrupt it.
    rig.wrapper->setActive(true);
    EXPECT_EQ(rig.take(), Calls{});

    // A change of rate while active is passed on at once, inside its own suspend and resume.
    rig.wrapper->setSampleRate(48000.0f, 512);
    EXPECT_EQ(rig.take(), (Calls{"suspend", "block 512", "rate 48000", "resume"}));
    // The next comparison covers both calls: off and on together may log just one suspend and one
    // resume, and must bring back the recorded 512 and 48000.
    rig.wrapper->setActive(false);
    rig.wrapper->setActive(true);
    EXPECT_EQ(rig.take(), (Calls{"suspend", "block 512", "rate 48000", "resume"}));
    EXPECT_EQ(rig.spy->getSampleRate(), 48000.0f);
    EXPECT_EQ(rig.spy->getBlockSize(), 512);

    float left[100] = {};
    float right[100] = {};
    float* channels[2] = {left, right};
    // The block must arrive whole, with the same pointer array as input and output.
    rig.wrapper->process(channels, 100, 120.0, 4.0);
    EXPECT_EQ(rig.take(), Calls{"in place 100"});
}

TEST(VstFxWrapper, ChannelLayoutGoesBetweenSuspendAndResume)
{
    // The answer and the selected routine are checked apart, because layout 11 is answered with
    // false and still selects the surround routine. One rig serves both cases, so the second also
    // shows the change from surround to stereo.
    const struct
    {
        int32_t layout;
        bool answer;
        Ambience::Routine routine;
    } cases[] = {
        {11, false, Ambience::Routine::surround},
        {1, true, Ambience::Routine::stereo},
    };
    SpyRig rig;
    for (const auto& c : cases)
    {
        const bool answer = rig.wrapper->setChannelLayout(c.layout, c.layout);
        const std::string types = std::to_string(c.layout) + " " + std::to_string(c.layout);
        EXPECT_EQ(rig.take(), (Calls{"suspend", "arrangement " + types + (c.answer ? " true" : " false"), "resume"}));
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(rig.spy->routine(), c.routine);
    }
}

TEST(VstFxWrapper, ParametersAndTextsComeFromTheEffect)
{
    SpyRig rig;
    EXPECT_EQ(rig.wrapper->getParameterCount(), 24);
    rig.wrapper->setParameter(P::kTime, 1.0f);
    EXPECT_EQ(rig.wrapper->getParameter(P::kTime), 1.0f);
    char text[VsEffect::kTextSize] = "";
    rig.wrapper->getParameterText(P::kTime, text);
    EXPECT_STREQ(text, "20.00 s");
    rig.wrapper->getParameterName(P::kTime, text);
    EXPECT_STREQ(text, "Time");
    // A number without a unit counts as milliseconds here: "100" reads back as "100 ms".
    EXPECT_TRUE(rig.wrapper->setParameterFromText(P::kTime, "100"));
    rig.wrapper->getParameterText(P::kTime, text);
    EXPECT_STREQ(text, "100 ms");
}

TEST(VstFxWrapper, AmbienceIsRegisteredOnceAndCreatedByName)
{
    VsEffectRegistry& registry = VsEffectRegistry::instance();
    // Registering before the count is taken makes the test independent of whether the effect was
    // registered earlier in the process.
    registerAmbienceEffect();
    const int32_t count = registry.getCount();
    registerAmbienceEffect();
    EXPECT_EQ(registry.getCount(), count);
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i)
        if (std::string(registry.getName(i)) == "Ambience")
        {
            ++found;
            EXPECT_EQ(registry.getGroup(i), -1);
        }
    EXPECT_EQ(found, 1);

    CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(registry.createEffectByName("Ambience"));
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->getParameterCount(), 24);
    EXPECT_STREQ(effect->getName(), "Ambience");
    // The cast is unchecked and relies on the registry entry creating a VstFxWrapper.
    auto* wrapper = static_cast<VstFxWrapper*>(effect.get());
    EXPECT_EQ(wrapper->wrapped()->getHostVersion(), 1);
}

// The audio thread processes four channels while the main thread switches
// layout, power and rate and moves parameters.
TEST(VstFxWrapper, BlocksAndMainThreadChangesDoNotOverlap)
{
    CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(VstFxWrapper::create(nullptr));
    effect->setActive(true);
    std::atomic<bool> stop{false};
    std::atomic<bool> allFinite{true};
    std::atomic<int64_t> blocks{0};
    std::thread audio(
        [&]
        {
            const std::vector<float> source = ambiencetest::noise(256, 9);
            std::vector<std::vector<float>> channels(4);
            while (!stop.load())
            {
                // The main thread may switch the effect off between this check and the call to
                // process, so that moment is exercised too.
                if (!effect->isActive())
                    continue;
                // The buffers are processed in place, so each round starts again from the same
                // noise.
                for (auto& channel : channels)
                    channel = source;
                // Four channels are passed whatever the layout is at that moment, so a switch
                // between 11 and 1 never leaves too few pointers.
                float* pointers[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
                effect->process(pointers, 256, 0.0, 0.0);
                for (const auto& channel : channels)
                    for (float v : channel)
                        if (!std::isfinite(v))
                            allFinite.store(false);
                blocks.fetch_add(1);
            }
        });
    // Each round changes the layout while active, the rate while off, and parameters in both
    // states. The index i % 24 reaches each parameter, with values from 0 to 1.
    for (int32_t i = 0; i < 200; ++i)
    {
        effect->setChannelLayout(11, 11);
        effect->setParameter(i % 24, static_cast<float>(i % 10) / 9.0f);
        effect->setActive(false);
        effect->setSampleRate(i % 2 == 0 ? 48000.0f : 44100.0f, 256);
        effect->setActive(true);
        effect->setParameter(P::kMix, static_cast<float>(i % 5) / 4.0f);
        effect->setChannelLayout(1, 1);
    }
    stop.store(true);
    // The thread uses the locals above by reference, so it must have ended before they are read
    // for the last time and destroyed.
    audio.join();
    EXPECT_TRUE(allFinite.load());
    EXPECT_GT(blocks.load(), 0);
}

}  // namespace
