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

#include "engine/kernels/filterblocksetup.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/vstsamplervoice.h"

struct StateVariableStage : FilterBlockSetUp
{
    static constexpr bool kControlled = true;

    template<class Policy = MonoTableKernelPolicy>
    static void firstControl(VstSamplerVoice& v)
    {
        v.controlCounter = 0;
        control<Policy>(v);
    }

    // The policy's lower bound decides what a control that is not a number
    // becomes.
    template<class Policy = MonoTableKernelPolicy>
    static void control(VstSamplerVoice& v)
    {
        float f = (v.cutoff + v.cutoffMod + v.envelopeDepth * v.sources[12]) * v.cutoffScale;
        f = Policy::filterFloor(f);
        if (f > 1.2f)
            f = 1.2f;
        v.svfFrequency = f;
        float d = 1.0f - (v.resonance + v.resonanceMod);
        d = Policy::filterFloor(d);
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
