#pragma once
// StateVariableStage: the two-pole state-variable filter of the table
// kernels, run per channel after the shaper. Its frequency f (0..1.2) and
// damping d (0..1) follow "Cutoff", "Resonance" and the filter envelope and
// are recomputed on the first block and then on every control tick (every
// 33rd sample, carried across blocks). The voice's filterTap (filterTap2
// for the second channel) chooses which of its four values plays.
//
// svfState holds notch, high, band and low, two floats each (channel 0 and
// 1), in that order.

#include <algorithm>

#include "engine/kernels/vstsamplervoice.h"
#include "engine/kernels/vstsamplervoices.h"
#include "engine/zones/vstsample.h"

struct StateVariableStage
{
    static constexpr bool kControlled = true;

    static void beginBlock(VstSamplerVoice& v)
    {
        v.cutoffScale = float(v.pool->currentRateInverse);
        v.envelopeDepth = float(2.0 * double(v.zone->filterEnvelopeAmount) - 1.0);
    }

    static void firstControl(VstSamplerVoice& v)
    {
        v.controlCounter = 0;
        control(v);
    }

    static void control(VstSamplerVoice& v)
    {
        float f = (v.cutoff + v.cutoffMod + v.envelopeDepth * v.sources[12]) * v.cutoffScale;
        f = std::max(0.0f, f);
        if (f > 1.2f)
            f = 1.2f;
        v.svfFrequency = f;
        float d = 1.0f - (v.resonance + v.resonanceMod);
        d = std::max(0.0f, d);
        if (d > 1.0f)
            d = 1.0f;
        v.svfDamping = d;
    }

    template<int Channel>
    static float process(VstSamplerVoice& v, float x)
    {
        float* s = v.svfState;
        const float f = v.svfFrequency;
        s[Channel] = x - s[4 + Channel];
        s[2 + Channel] = s[Channel] * v.svfDamping - s[6 + Channel];
        s[4 + Channel] = s[4 + Channel] + s[2 + Channel] * f;
        s[6 + Channel] = s[6 + Channel] + s[4 + Channel] * f;
        return Channel == 0 ? *v.filterTap : *v.filterTap2;
    }
};
