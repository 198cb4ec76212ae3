// The limiter, compressor, multiband compressor, gate and enhancer at
// 44100 Hz: coefficients, the ceiling, hold and hysteresis, the closed
// gate's floor and the enhancer's low-rate bypass.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/fx/dynamics/fx_compressor.h"
#include "effects/fx/dynamics/fx_enhancer.h"
#include "effects/fx/dynamics/fx_gate.h"
#include "effects/fx/dynamics/fx_limiter.h"
#include "effects/fx/dynamics/fx_multiband.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::noise;
using fxtest::Stereo;

constexpr float kRate = 44100.0f;

// One frame through fx; returns the processed pair.
std::pair<float, float> frame(FX& fx, float l, float r)
{
    // l and r are the function's own copies; the effect overwrites them in place, and the caller's
    // values stay as they were.
    float* io[2] = {&l, &r};
    fx.process(io, 1, 0.0);
    return {l, r};
}

struct LimiterProbe : FX_Limiter
{
    float attackCoeff() const { return attack; }
    float env() const { return envelope; }
    float ceilingGain() const { return ceiling; }
    float driveGain() const { return drive; }
};

struct CompressorProbe : FX_Compressor
{
    float env() const { return envelope; }
    float mult() const { return multiplier; }
    float release() const { return releaseFactor; }
    float thresh() const { return threshold; }
    float makeUpGain() const { return makeUp; }
    // Puts the detector on an exact level, which feeding samples would reach only approximately.
    void setEnvelope(float e) { envelope = e; }
};

struct MultiBandProbe : FX_MultiBand
{
    float gainOf(int32_t band) const { return bandGain[band]; }
    float overallGain() const { return overall; }
};

struct GateProbe : FX_Gate
{
    float currentGain() const { return gain; }
    float thresh() const { return threshold; }
    float closed() const { return closedGain; }
    float env() const { return envelope; }
};

TEST(Limiter, AttackCoefficientsAndCeiling)
{
    struct Case
    {
        float attack;
        float coeff;
    };
    for (const Case c : {Case{0.0f, 0.68f}, Case{1.0f, 0.0023f}})
    {
        LimiterProbe limiter;
        limiter.setParameter(3, c.attack);
        limiter.setSampleRate(kRate);
        // The tolerance is relative, since the two coefficients lie about 300 times apart.
        EXPECT_NEAR(limiter.attackCoeff(), c.coeff, c.coeff * 0.02f) << c.attack;
    }

    // A loud burst decaying into silence: on every frame where the envelope
    // is at or above the driven peak, no output exceeds the ceiling.
    LimiterProbe limiter;
    limiter.setParameter(0, 0.3f);
    limiter.setParameter(3, 0.0f);
    limiter.setSampleRate(kRate);
    const Stereo input = noise(8000, 1.0f);
    int32_t caughtUp = 0;
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Falls to about 0.005 by the last frame, so the envelope, which follows more slowly,
        // spends much of the run above the peak.
        const float decay = std::exp(-static_cast<float>(i) / 1500.0f);
        const float l = input.left[i] * decay;
        const float r = input.right[i] * decay;
        const float peak = limiter.driveGain() * std::max(std::fabs(l), std::fabs(r));
        const auto [outL, outR] = frame(limiter, l, r);
        // While the envelope is still climbing, the output may overshoot; the ceiling is promised
        // only once the envelope has caught up.
        if (limiter.env() >= peak)
        {
            ++caughtUp;
            ASSERT_LE(std::fabs(outL), limiter.ceilingGain() * 1.000001f) << i;
            ASSERT_LE(std::fabs(outR), limiter.ceilingGain() * 1.000001f) << i;
        }
    }
    // Keeps the case from passing empty: more than half of the 8000 frames must really have been
    // checked against the ceiling.
    EXPECT_GT(caughtUp, 4000);
}

TEST(Compressor, NoRatioAppliesMakeUpAndTheCurveIsContinuous)
{
    CompressorProbe flat;
    flat.setParameter(0, 0.7f);
    flat.setParameter(3, 0.0f);
    flat.setSampleRate(kRate);
    // Without a ratio the gain must not depend on the level, not even at 8, far beyond full scale.
    // The opposite signs check that both channels get the same factor.
    for (float level : {0.0001f, 0.01f, 0.3f, 1.0f, 8.0f})
        for (int32_t i = 0; i < 200; ++i)
        {
            const auto [l, r] = frame(flat, level, -level);
            ASSERT_FLOAT_EQ(l, level * flat.makeUpGain()) << level;
            ASSERT_FLOAT_EQ(r, -level * flat.makeUpGain()) << level;
        }

    // With the envelope exactly at the threshold the gain is M; just above
    // it, the gain is still M to within the step.
    CompressorProbe steep;
    steep.setParameter(3, 1.0f);
    steep.setSampleRate(kRate);
    const float t = steep.thresh();
    // The frame's input equals the envelope, so following it leaves the envelope on the threshold.
    steep.setEnvelope(t);
    EXPECT_FLOAT_EQ(frame(steep, t, 0.0f).first, t * steep.makeUpGain());
    steep.setEnvelope(t * 1.0001f);
    // A level 0.01 % over the threshold may change the gain by 0.1 % at most; a jump where the
    // curve sets in would be larger.
    EXPECT_NEAR(frame(steep, t, 0.0f).first, t * steep.makeUpGain(), t * steep.makeUpGain() * 1e-3f);
}

TEST(Compressor, HoldsAfterAPeakThenReleasesFaster)
{
    CompressorProbe comp;
    comp.setSampleRate(kRate);
    // A tenth of a second at full level brings the envelope up before the release is measured.
    for (int32_t i = 0; i < 4410; ++i)
        frame(comp, 1.0f, 1.0f);
    const float peak = comp.env();
    frame(comp, 0.0f, 0.0f);
    EXPECT_EQ(comp.env(), peak);  // m = 1: one frame of hold
    std::vector<float> env = {comp.env()};
    for (int32_t i = 0; i < 2000; ++i)
    {
        frame(comp, 0.0f, 0.0f);
        env.push_back(comp.env());
    }
    // The per-frame factor starts at 1 and falls towards Q.
    float previousRatio = 1.0f;
    // The factor itself shrinks from frame to frame, so the ratio of neighbouring envelope values
    // must not rise at any point. Equal ratios are allowed, as float steps can repeat.
    for (size_t i = 2; i < env.size(); ++i)
    {
        const float ratio = env[i] / env[i - 1];
        ASSERT_LE(ratio, previousRatio) << i;
        previousRatio = ratio;
    }
    EXPECT_LT(env.back(), 0.9f * peak);
    EXPECT_LT(comp.mult(), 1.0f);
    // After 2000 frames the multiplier is still on its way: below 1, but above the release factor
    // it approaches.
    EXPECT_GT(comp.mult(), comp.release());
}

TEST(MultiBand, EqualBandGainsSumToTheInputWithoutDrive)
{
    MultiBandProbe mb;
    mb.setParameter(2, 0.0f);  // no compression
    mb.setParameter(3, 0.5f);
    mb.setParameter(4, 1.0f);
    mb.setSampleRate(kRate);
    const float half = 0.5f * mb.overallGain();
    for (int32_t band = 0; band < 3; ++band)
        EXPECT_FLOAT_EQ(mb.gainOf(band), half) << band;

    // The three bands add up to the input, so equal gains scale it.
    const Stereo input = noise(4096, 0.5f);
    Stereo output = input;
    fxtest::run(mb, output);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        // Compared frame by frame, so the bands must add up without delay or phase shift; a sum
        // that only matched in loudness would fail.
        ASSERT_NEAR(output.left[i], half * input.left[i], 1e-5f) << i;
        ASSERT_NEAR(output.right[i], half * input.right[i], 1e-5f) << i;
    }
}

TEST(Gate, HysteresisKeepsTheStateBetweenTheThresholds)
{
    struct Case
    {
        bool openFirst;
    };
    for (const Case c : {Case{true}, Case{false}})
    {
        GateProbe gate;
        gate.setParameter(3, 1.0f);
        gate.setSampleRate(kRate);
        const float th = gate.thresh();
        if (c.openFirst)
            for (int32_t i = 0; i < 500; ++i)
                frame(gate, 2.0f * th, 0.0f);
        // A level of 0.85 th lies between the closing level of 0.7 th and the opening level th, so
        // the gate has to keep its state for the whole 0.45 s. The channels have opposite signs: a
        // level taken from their sum would be 0 and would close the open gate.
        for (int32_t i = 0; i < 20000; ++i)  // far past the 50 ms hold
            frame(gate, 0.85f * th, -0.85f * th);
        if (c.openFirst)
            EXPECT_NEAR(gate.currentGain(), 1.0f, 1e-3f);
        else
            EXPECT_LT(gate.currentGain(), 1e-6f);
    }
}

TEST(Gate, HoldsFiftyMillisecondsThenClosesToItsFloor)
{
    GateProbe gate;
    gate.setParameter(3, 1.0f);
    gate.setSampleRate(kRate);
    EXPECT_FLOAT_EQ(gate.closed(), 1e-10f);
    const float th = gate.thresh();
    for (int32_t i = 0; i < 500; ++i)
        frame(gate, 2.0f * th, 2.0f * th);
    // Silence: count the frames from the level's fall below 0.7 th to the
    // first frame whose gain falls.
    int32_t below = -1;
    int32_t falling = -1;
    float previous = gate.currentGain();
    for (int32_t i = 0; i < 10000 && falling < 0; ++i)
    {
        frame(gate, 0.0f, 0.0f);
        // The hold starts when the envelope drops below 0.7 th, some frames after the input went
        // silent, so the count has to begin here.
        if (below < 0 && gate.env() < 0.7f * th)
            below = i;
        // Compares with the gain of the frame before; previous is updated last for that reason.
        if (gate.currentGain() < previous)
            falling = i;
        previous = gate.currentGain();
    }
    ASSERT_GE(below, 0);
    // 50 ms are 2205 frames. Counting the frame that fell below as the first, the 2205th comes
    // 2204 frames later.
    EXPECT_EQ(falling - below, 2204);  // open on 2204 frames, closing on the 2205th

    for (int32_t i = 0; i < 441000; ++i)
        frame(gate, 0.0f, 0.0f);
    // Ten more seconds of silence: the gain settles on its floor of 1e-10 and doesn't reach zero.
    EXPECT_GT(gate.currentGain(), 0.0f);
    EXPECT_NEAR(gate.currentGain(), 1e-10f, 1e-12f);
}

TEST(Enhancer, BelowThirtyFourKilohertzLeavesBlocksUntouched)
{
    // One rate on each side of the 34000 Hz limit.
    for (float rate : {32000.0f, 44100.0f})
    {
        FX_Enhancer enhancer;
        enhancer.setSampleRate(rate);
        const Stereo input = noise(4096, 0.5f);
        Stereo output = input;
        fxtest::run(enhancer, output);
        if (rate < 34000.0f)
        {
            // Bypass means that the block isn't written to at all, so the samples must match
            // exactly.
            EXPECT_EQ(output.left, input.left);
            EXPECT_EQ(output.right, input.right);
        }
        else
        {
            // One differing sample in the whole block satisfies this; it only shows that the
            // enhancer is at work.
            EXPECT_NE(output.left, input.left);
        }
    }
}

}  // namespace
