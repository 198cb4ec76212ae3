#pragma once
// MultiModeStage: drives the voice's MultiModeFilter from the table
// kernels, after the shaper. The voice start fixed the filter's mode,
// stage count and sample rate; the stage only hands it a cutoff in Hz and a
// resonance, on the first block (then clears the filter state) and on every
// 33rd sample, carried across blocks. Every hand-over ends with the filter's
// coefficient reset, so the filter's own smoothing never acts: cutoff and
// resonance change in steps and hold between updates.
//
// The cutoff is 18000 x c^3 Hz for the control c = (cutoff + cutoffMod +
// envelopeDepth x DCF envelope) x cutoffScale, not clamped here: the
// filter raises a negative or not-a-number cutoff to 0 Hz and limits it to
// 0.41 x its sample rate, and holds the resonance within 0..1.
// multiModeCutoff and multiModeResonance keep what was handed over last.

#include "engine/kernels/filterblocksetup.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/samplervoices/vstsamplervoice.h"

struct MultiModeStage : FilterBlockSetUp
{
    static constexpr bool kControlled = true;

    template<class Policy = MonoTableKernelPolicy>
    static void firstControl(VstSamplerVoice& v)
    {
        v.controlCounter = 0;
        refresh(v);
        v.filter.reset();
    }

    template<class Policy = MonoTableKernelPolicy>
    static void control(VstSamplerVoice& v)
    {
        refresh(v);
        v.filter.resetCoefficients();
    }

    // One channel: the filter's channel state 0.
    template<int Channel>
    static float process(VstSamplerVoice& v, float x)
    {
        static_assert(Channel == 0, "a two-channel frame goes through processStereo");
        v.filter.processMono(&x);
        return x;
    }

    // Both channels of a frame, one filter step, in place.
    static void processStereo(VstSamplerVoice& v, float& left, float& right) { v.filter.processStereo(&left, &right); }

    // The cutoff (Hz) and resonance to hand over, from the current cells.
    static void controlValues(VstSamplerVoice& v)
    {
        const float c = ((v.cutoff + v.cutoffMod) + v.envelopeDepth * v.sources[12]) * v.cutoffScale;
        v.multiModeCutoff = ((c * 18000.0f) * c) * c;
        v.multiModeResonance = v.resonance + v.resonanceMod;
    }

private:
    static void refresh(VstSamplerVoice& v)
    {
        controlValues(v);
        v.filter.setCutoff(v.multiModeCutoff);
        v.filter.setResonance(v.multiModeResonance);
    }
};
