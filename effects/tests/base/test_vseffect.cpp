/*
 * Covers what the effect base class does by itself: default names and texts, passing on the sample
 * rate when switched on, and deletion by reference count. A test effect with plain stored values
 * records the calls it gets, and the tests compare its counters after each step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "effects/base/vseffect.h"
#include "effects/tests/base/test_effect_helpers.h"

namespace
{

using effecttest::TestEffect;

// A text buffer as callers hand it over, filled with a mark so that an
// untouched text shows.
struct Text
{
    // The last byte stays 0 from the member's initializer, so even an untouched buffer is a
    // terminated string of kTextSize marks.
    Text() { std::memset(bytes, '#', sizeof(bytes) - 1); }
    std::string str() const { return bytes; }
    char bytes[VsEffect::kTextSize + 1] = {};
};

TEST(VsEffect, BaseNamesAndTextsOnlyWithinTheParameterCount)
{
    const std::string untouched(VsEffect::kTextSize, '#');
    struct Case
    {
        int32_t index;
        float value;
        const char* name;  // null: the text stays untouched
        const char* text;
    };
    // Names count from 1 and values read as percent, so index 2 with 1.0 gives "Parameter 3" and
    // "100". Indexes -1 and 4 lie just outside the four parameters.
    const Case cases[] = {
        {0, 0.5f, "Parameter 1", "50"}, {2, 1.0f, "Parameter 3", "100"}, {3, 0.0f, "Parameter 4", "0"},
        {-1, 0.5f, nullptr, nullptr},   {4, 0.5f, nullptr, nullptr},
    };
    TestEffect effect(4);
    for (const Case& c : cases)
    {
        // An index of -1 cast to size_t becomes huge and would make at() throw, so only valid
        // values are stored.
        if (c.index >= 0 && c.index < 4)
            effect.setParameter(c.index, c.value);
        Text name;
        Text text;
        effect.getParameterName(c.index, name.bytes);
        effect.getParameterText(c.index, text.bytes);
        EXPECT_EQ(name.str(), c.name ? c.name : untouched) << c.index;
        EXPECT_EQ(text.str(), c.text ? c.text : untouched) << c.index;
    }

    // The base itself has no parameters: nothing is written.
    struct Bare : VsEffect
    {
        void process(float**, int32_t, double, double) override {}
    } bare;
    Text name;
    bare.getParameterName(0, name.bytes);
    EXPECT_EQ(name.str(), untouched);
    EXPECT_EQ(bare.getParameterCount(), 0);
    EXPECT_EQ(bare.getParameter(0), 0.0f);
    EXPECT_FALSE(bare.setParameterFromText(0, "1"));
    EXPECT_FALSE(bare.setChannelLayout(11, 11));
}

TEST(VsEffect, SwitchingOnPassesTheRecordedRateOnceBeforeTheEffectRuns)
{
    TestEffect effect(1);
    EXPECT_FALSE(effect.isActive());

    // setActive() returns the resulting state, so switching off below returns false.
    EXPECT_TRUE(effect.setActive(true));
    EXPECT_TRUE(effect.isActive());
    EXPECT_EQ(effect.sampleRateCalls, 1);
    // No rate was set before, so these are the defaults of the base.
    EXPECT_EQ(effect.recordedRate(), 44100.0f);
    EXPECT_EQ(effect.recordedBlockSize(), 1024);

    EXPECT_TRUE(effect.setActive(true));
    EXPECT_EQ(effect.sampleRateCalls, 1);
    EXPECT_FALSE(effect.setActive(false));
    EXPECT_FALSE(effect.isActive());
    EXPECT_EQ(effect.sampleRateCalls, 1);

    effect.setSampleRate(48000.0f, 256);
    effect.setActive(true);
    // One call came from the first switching on, one from the direct call and one from switching
    // on again.
    EXPECT_EQ(effect.sampleRateCalls, 3);
    EXPECT_EQ(effect.recordedRate(), 48000.0f);
    EXPECT_EQ(effect.recordedBlockSize(), 256);
}

TEST(VsEffect, TheLastReleaseDeletesTheEffect)
{
    bool destroyed = false;
    auto* effect = new TestEffect(1, &destroyed);
    EXPECT_EQ(effect->addRef(), effect);
    {
        // The effect starts with one reference and addRef() makes it two. adopt() takes one over
        // without adding another, so the end of this scope leaves one, and the release below
        // deletes the effect.
        CmRef<VsEffect> held = CmRef<VsEffect>::adopt(effect);
    }
    EXPECT_FALSE(destroyed);
    effect->release();
    EXPECT_TRUE(destroyed);
}

}  // namespace
