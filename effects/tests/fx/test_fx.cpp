// FX kind texts, the sync note table, randomBipolar and the wrapper's
// parameter map and tempo hand-over.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/fx/fx.h"
#include "effects/fx/fxwrapper.h"
#include "effects/fx/randombipolar.h"
#include "effects/fx/syncnote.h"

namespace
{

// Checks the shared effect base and its helpers: texts for parameter kinds, default values, sync
// notes and random numbers, then the wrapper that presents an effect to a host. The wrapper tests
// keep a raw pointer to the effect inside, so they can act on the wrapper and look at what arrived
// behind it. Small derived classes record the virtual calls, which shows their order and number as
// well as the stored values.
std::string display(int32_t kind, float v)
{
    char text[FX::kTextSize] = {};
    FX::kindDisplay(kind, v, text);
    return text;
}

TEST(FXTest, KindTexts)
{
    struct Case
    {
        int32_t kind;
        float value;
        const char* text;
    };
    // The rate rows fit 20^(2v - 1) Hz: 0.75 gives 20^0.5 = 4.47 Hz, while 0 gives 0.05 Hz and is
    // shown as a period of 20 s. Sync turns on above 0.5, not at it, and the unknown kind 42 falls
    // back to percent.
    const Case cases[] = {
        {kFXKindRate, 0.0f, "20.00 s"},
        {kFXKindRate, 0.5f, "1.00 s"},
        {kFXKindRate, 0.75f, "4.47 Hz"},
        {kFXKindRate, 1.0f, "20.00 Hz"},
        {kFXKindDelay, 0.5f, "10.0 ms"},
        {kFXKindGain, 0.0f, "-18.0 dB"},
        {kFXKindHFDamp, 1.0f, "0 %"},
        {kFXKindMix, 0.5f, "50 %"},
        {kFXKindSync, 0.5f, "OFF"},
        {kFXKindSync, 0.51f, "ON"},
        {kFXKindPhase, 0.5f, "180\xA1"},
        {kFXKindNone, 0.25f, "25 %"},
        {42, 0.25f, "25 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display(c.kind, c.value), c.text) << c.kind << " " << c.value;

    char name[FX::kTextSize] = "x";
    FX::kindName(kFXKindHFDamp, name);
    EXPECT_STREQ(name, "HF Damp");
    // The buffer still holds "HF Damp", so an empty result proves that an unknown kind clears the
    // text instead of leaving it.
    FX::kindName(42, name);
    EXPECT_STREQ(name, "");
}

TEST(FXTest, DefaultsAndApplyAll)
{
    struct Counting : FX
    {
        std::vector<int32_t> slots;
        // Records the slot and then passes the call on, so the base class still stores the value.
        void setParameter(int32_t slot, float value) override
        {
            slots.push_back(slot);
            FX::setParameter(slot, value);
        }
    } fx;
    const int32_t kinds[] = {kFXKindMix, kFXKindSync, kFXKindRate, kFXKindDepth, kFXKindNone};
    const float values[] = {0.5f, 0.0f, 0.5f, 0.5f, 0.0f};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(fx.getParamKind(i), kinds[i]);
        EXPECT_EQ(fx.getParameter(i), values[i]);
    }
    // Must go through the virtual setParameter, once per slot in ascending order, or a derived
    // effect would miss values it has to act on.
    fx.applyAllParameters();
    EXPECT_EQ(fx.slots, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(FXTest, SyncNotes)
{
    struct Case
    {
        float value;
        float factor;
        const char* label;
    };
    // The factor is relative to a quarter note: 1/64 gives 64 / 4 = 16, and 8/4 lasts eight
    // quarters, giving 1/8 = 0.125. A negative value and nan both end at the last entry.
    const Case cases[] = {{0.0f, 0.125f, "8/4"},  {0.5f, 1.0f, "1/4"},
                          {1.0f, 16.0f, "1/64"},  {0.95f, 8.0f, "1/32"},
                          {-0.5f, 16.0f, "1/64"}, {std::numeric_limits<float>::quiet_NaN(), 16.0f, "1/64"}};
    for (const Case& c : cases)
    {
        char text[8] = {};
        syncNoteText(text, c.value);
        EXPECT_FLOAT_EQ(syncNoteFactor(c.value), c.factor) << c.value;
        EXPECT_STREQ(text, c.label) << c.value;
    }
}

TEST(FXTest, RandomBipolarStaysInRangeAndVaries)
{
    // Each bound starts at the opposite end of the range, so the first draw already replaces it.
    float low = 1.0f;
    float high = -1.0f;
    for (int i = 0; i < 10000; ++i)
    {
        const float r = randomBipolar();
        ASSERT_GE(r, -1.0f);
        ASSERT_LE(r, 1.0f);
        low = std::min(low, r);
        high = std::max(high, r);
    }
    // With an even spread, 10000 draws all missing the outer twentieth at one end is practically
    // impossible, so a failure points at the generator and not at chance.
    EXPECT_LT(low, -0.9f);
    EXPECT_GT(high, 0.9f);
}

// Names slots 0, 2 and 5 and records tempo calls.
class NamedSlotsFX : public FX
{
public:
    // The empty name is what hides a slot from the wrapper; the other three become positions 0, 1
    // and 2.
    void getParameterName(int32_t slot, char* text) override
    {
        if (slot == 0 || slot == 2 || slot == 5)
            std::snprintf(text, kTextSize, "Slot %d", slot);
        else
            text[0] = '\0';
    }
    void setTempo(float tempo, float beatsPerSample) override
    {
        tempos.push_back(tempo);
        lastBeatsPerSample = beatsPerSample;
    }
    std::vector<float> tempos;
    float lastBeatsPerSample = 0.0f;
};

TEST(FXWrapperTest, ExposesNamedSlotsOnly)
{
    auto* fx = new NamedSlotsFX;
    FXWrapper wrapper(fx);
    ASSERT_EQ(wrapper.getParameterCount(), 3);
    wrapper.setParameter(2, 0.25f);
    // Position 2 is the third named slot, which is slot 5, so positions and slots must not be
    // mixed up.
    EXPECT_EQ(fx->getParameter(5), 0.25f);
    EXPECT_EQ(wrapper.getParameter(2), 0.25f);
    char text[VsEffect::kTextSize] = "keep";
    wrapper.getParameterName(2, text);
    EXPECT_STREQ(text, "Slot 5");

    // Just below the range, just past its end and far beyond it: writes are dropped, reads give 0
    // and text buffers stay as they were.
    for (int32_t position : {-1, 3, 127})
    {
        wrapper.setParameter(position, 0.9f);
        EXPECT_EQ(wrapper.getParameter(position), 0.0f);
        std::snprintf(text, sizeof(text), "keep");
        wrapper.getParameterName(position, text);
        wrapper.getParameterText(position, text);
        EXPECT_STREQ(text, "keep");
    }
    // Looks behind the wrapper for a stray 0.9, in unnamed slots too.
    for (int32_t slot = 0; slot < FX::kFXParamCount; ++slot)
        EXPECT_NE(fx->getParameter(slot), 0.9f) << slot;
}

TEST(FXWrapperTest, HandsOnChangedValidTempos)
{
    auto* fx = new NamedSlotsFX;
    FXWrapper wrapper(fx);
    wrapper.setSampleRate(48000.0f, 256);
    // Set-up alone hands on 120, before the first block brings a host tempo.
    ASSERT_EQ(fx->tempos, (std::vector<float>{120.0f}));
    // 120 / (60 * 48000) is about 0.0000417 beats per sample, or 24000 samples per beat.
    EXPECT_FLOAT_EQ(fx->lastBeatsPerSample, 120.0f / (60.0f * 48000.0f));
    float left[4] = {};
    float right[4] = {};
    float* io[2] = {left, right};
    wrapper.process(io, 4, 120.0, 0.0);
    EXPECT_EQ(fx->tempos.size(), 1u);
    // Zero, negative, nan and infinite tempos are dropped, so the effect keeps the last valid one.
    for (double invalid : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()})
        wrapper.process(io, 4, invalid, 0.0);
    EXPECT_EQ(fx->tempos.size(), 1u);
    wrapper.process(io, 4, 90.0, 0.0);
    // The same tempo again must not cause a second call.
    wrapper.process(io, 4, 90.0, 0.0);
    EXPECT_EQ(fx->tempos, (std::vector<float>{120.0f, 90.0f}));
    EXPECT_EQ(wrapper.getHostTempo(), 90.0);
}

}  // namespace
