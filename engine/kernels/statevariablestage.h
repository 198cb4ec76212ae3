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
#include "engine/samplervoices/vstsamplervoice.h"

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
        f = Policy::frequencyFloor(f);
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
        step<2>(v, v.svfState + Channel, x);
        return Channel == 0 ? *v.filterTap : *v.filterTap2;
    }

    // One sample of one channel whose notch, high, band and low values lie
    // Stride floats apart from s on.
    template<int Stride>
    static void step(const VstSamplerVoice& v, float* s, float x)
    {
        const float f = v.svfFrequency;
        s[0] = x - s[2 * Stride];
        s[Stride] = s[0] * v.svfDamping - s[3 * Stride];
        s[2 * Stride] = s[2 * Stride] + s[Stride] * f;
        s[3 * Stride] = s[3 * Stride] + s[2 * Stride] * f;
    }
};
