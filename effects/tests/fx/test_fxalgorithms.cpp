// What every algorithm shares: its own name,
// untouched buffers before set-up, a finite tail free of subnormal numbers
// where it guards against them, and processing that allocates nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "effects/fx/delay/fx_delay.h"
#include "effects/fx/delay/fx_longdel.h"
#include "effects/fx/delay/fx_stereodel.h"
#include "effects/fx/delay/fx_tapedel.h"
#include "effects/fx/distortion/fx_ampsim.h"
#include "effects/fx/distortion/fx_degrade.h"
#include "effects/fx/distortion/fx_distort.h"
#include "effects/fx/distortion/fx_mod_l_r.h"
#include "effects/fx/distortion/fx_overdrive.h"
#include "effects/fx/dynamics/fx_compressor.h"
#include "effects/fx/dynamics/fx_enhancer.h"
#include "effects/fx/dynamics/fx_gate.h"
#include "effects/fx/dynamics/fx_limiter.h"
#include "effects/fx/dynamics/fx_multiband.h"
#include "effects/fx/filter/fx_paraeq.h"
#include "effects/fx/filter/fx_shelfeq.h"
#include "effects/fx/filter/fx_talkbox.h"
#include "effects/fx/filter/fx_wah.h"
#include "effects/fx/modulation/fx_chorus.h"
#include "effects/fx/modulation/fx_deepphaser.h"
#include "effects/fx/modulation/fx_detune.h"
#include "effects/fx/modulation/fx_ensemble.h"
#include "effects/fx/modulation/fx_flanger.h"
#include "effects/fx/modulation/fx_pantrem.h"
#include "effects/fx/modulation/fx_phaser.h"
#include "effects/fx/modulation/fx_pitch.h"
#include "effects/fx/modulation/fx_quadchorus.h"
#include "effects/fx/modulation/fx_rotary.h"
#include "effects/fx/modulation/fx_spacechorus.h"
#include "effects/fx/modulation/fx_stereo.h"
#include "effects/fx/reverb/fx_earlyref.h"
#include "effects/fx/reverb/fx_hallrev.h"
#include "effects/fx/reverb/fx_nonlinrev.h"
#include "effects/fx/reverb/fx_reverb.h"
#include "effects/tests/fx/test_fx_helpers.h"
#include "testsupport/allocationcounter.h"

namespace
{

using fxtest::Stereo;

// Runs one table of algorithms through the promises they share. Each row pairs a name and a
// factory with two flags that say which promises apply, so the tests loop over the table and skip
// or relax a check by flag. A test makes a fresh instance per row, so no state passes from one
// algorithm to the next. Where sound has to come out, setSampleRate comes before the first block;
// the untouched-buffer test leaves it out on purpose.
struct Algorithm
{
    const char* name;
    // Holds make<T> for the row; the caller owns the instance it returns.
    std::function<std::unique_ptr<FX>()> create;
    bool ownsLines;       // processing before set-up leaves the buffers alone
    bool guardsDenormal;  // adds denormalOffset or flushes tiny values
};

using fxtest::make;

// The names are those the algorithms report themselves and can differ from the factory's, which
// calls "Rotary" here "Rotary Speaker". A new row needs both flags chosen from the algorithm's
// code, since they decide what is checked.
const Algorithm kAlgorithms[] = {
    {"Hall Reverb", make<FX_HallRev>, true, true},
    {"Non-Linear Reverb", make<FX_NonLinRev>, true, true},
    {"Early Reflections", make<FX_EarlyRef>, true, true},
    {"Reverb", make<FX_Reverb>, true, true},
    {"Delay", make<FX_Delay>, true, true},
    {"Long Delay", make<FX_LongDel>, true, true},
    {"Stereo Delay", make<FX_StereoDel>, true, true},
    {"Tape Delay", make<FX_TapeDel>, true, true},
    {"Chorus", make<FX_Chorus>, true, false},
    {"Ensemble", make<FX_Ensemble>, true, false},
    {"Flanger", make<FX_Flanger>, true, true},
    {"Phaser", make<FX_Phaser>, false, true},
    {"Quad Chorus", make<FX_QuadChorus>, true, false},
    {"Space Chorus", make<FX_SpaceChorus>, true, false},
    {"Deep Phaser", make<FX_DeepPhaser>, false, false},
    {"Pan / Tremolo", make<FX_PanTrem>, false, false},
    {"Stereo Width", make<FX_Stereo>, true, true},
    {"Rotary", make<FX_Rotary>, true, true},
    {"Detune", make<FX_Detune>, true, false},
    {"Pitch Shift", make<FX_Pitch>, true, false},
    {"Wah Pedal", make<FX_Wah>, false, true},
    {"TalkBox", make<FX_TalkBox>, false, true},
    {"Shelf EQ", make<FX_ShelfEQ>, false, true},
    {"Parametric EQ", make<FX_ParaEQ>, false, true},
    {"Enhancer", make<FX_Enhancer>, false, true},
    {"Limiter", make<FX_Limiter>, false, false},
    {"Compressor", make<FX_Compressor>, false, false},
    {"Multiband Comp", make<FX_MultiBand>, false, true},
    {"Gate", make<FX_Gate>, false, false},
    {"Distortion", make<FX_Distort>, false, true},
    // The DC tracker has no offset and may decay through subnormals.
    {"Overdrive", make<FX_Overdrive>, false, false},
    {"Bit Reduction", make<FX_Degrade>, false, false},
    {"Amp Simulator", make<FX_AmpSim>, true, true},
    {"Modulate L->R", make<FX_Mod_L_R>, false, true},
};

TEST(FXAlgorithms, OwnNameAndUntouchedBuffersBeforeSetUp)
{
    for (const Algorithm& a : kAlgorithms)
    {
        std::unique_ptr<FX> fx = a.create();
        // Slot -1 asks for the name of the algorithm itself instead of a parameter.
        EXPECT_EQ(fxtest::name(*fx, -1), a.name);
        // The remaining algorithms make no promise about processing before set-up, so their
        // buffers are not checked.
        if (!a.ownsLines)
            continue;
        // A constant other than zero shows both silencing and changes; 0.25 has an exact float
        // form, so the comparison needs no tolerance.
        Stereo signal(512, 0.25f);
        fxtest::run(*fx, signal);
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            ASSERT_EQ(signal.left[i], 0.25f) << a.name << " frame " << i;
            ASSERT_EQ(signal.right[i], 0.25f) << a.name << " frame " << i;
        }
    }
}

TEST(FXAlgorithms, ImpulseTailStaysFiniteAndNormal)
{
    // Ten seconds and a tenth at 44.1 kHz, 445410 frames, leave feedback paths time to decay
    // towards the subnormal range.
    const size_t frames = 44100 * 10 + 4410;
    for (const Algorithm& a : kAlgorithms)
    {
        std::unique_ptr<FX> fx = a.create();
        fx->setSampleRate(44100.0f);
        Stereo signal = fxtest::impulse(frames, 100);
        fxtest::run(*fx, signal);
        // Samples are counted and judged once per algorithm, so a broken one gives a single
        // message instead of hundreds of thousands.
        size_t bad = 0;
        size_t subnormal = 0;
        for (const std::vector<float>* channel : {&signal.left, &signal.right})
            for (float v : *channel)
            {
                bad += std::isfinite(v) ? 0 : 1;
                // Subnormal means not zero but below about 1.18e-38, where arithmetic can become
                // much slower on some processors. An exact zero does not count.
                subnormal += std::fpclassify(v) == FP_SUBNORMAL ? 1 : 0;
            }
        EXPECT_EQ(bad, 0u) << a.name;
        // The count is taken for each algorithm but judged only where the row claims a guard.
        if (a.guardsDenormal)
        {
            EXPECT_EQ(subnormal, 0u) << a.name;
        }
    }
}

TEST(FXAlgorithms, ProcessingAllocatesNothing)
{
    // Without the installed hook the counter would stay at 0 and the test would pass without
    // measuring anything.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    for (const Algorithm& a : kAlgorithms)
    {
        std::unique_ptr<FX> fx = a.create();
        fx->setSampleRate(44100.0f);
        Stereo signal(256);
        // Starts after the instance, its set-up and the signal buffers exist, so their allocations
        // are left out.
        orvtest::AllocationCounter counter;
        // 1000 blocks of 256 frames are about 5.8 s. Slot 2 changes at each hundredth block,
        // starting 0, 2/7, 4/7, 6/7, 1/7, so the values jump both up and down.
        for (int32_t i = 0; i < 1000; ++i)
        {
            // Assigning 256 values to a vector that already holds 256 reuses its memory, so
            // refilling does not disturb the count. The differing periods of 3 and 5 feed the
            // channels separately.
            signal.left.assign(256, i % 3 == 0 ? 0.25f : 0.0f);
            signal.right.assign(256, i % 5 == 0 ? -0.25f : 0.0f);
            // A "Time" change makes the gated reverb reset its lines at the
            // next block; the rest just recompute a coefficient.
            if (i % 100 == 0)
                fx->setParameter(2, static_cast<float>(i % 7) / 7.0f);
            // The signal is exactly one block long, so this is a single process call.
            fxtest::run(*fx, signal);
        }
        EXPECT_EQ(counter.stop(), 0u) << a.name;
    }
}

TEST(FXAlgorithms, RepeatedSetUpAtTheSameRateKeepsTheLines)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    for (const Algorithm& a : kAlgorithms)
    {
        std::unique_ptr<FX> fx = a.create();
        fx->setSampleRate(44100.0f);
        orvtest::AllocationCounter counter;
        // The first set-up may allocate and is not counted; this one must find buffers of the
        // right size and keep them.
        fx->setSampleRate(44100.0f);
        // An effect that released and reallocated its lines at an unchanged rate would show up
        // here.
        EXPECT_EQ(counter.stop(), 0u) << a.name;
    }
}

}  // namespace
