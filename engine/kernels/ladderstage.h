#pragma once
// LadderStage: the four-pole ladder low-pass of the table kernels, run per
// channel after the shaper: four one-pole stages in series, each with a
// zero at its previous input, and feedback k from the last stage clipped
// to +-1. Cutoff (0..1) and resonance (0..0.875) are clamped on every
// control tick; the coefficients (pole p, gain q, feedback k) are
// recomputed only when either changed, and always on the first block.
//
// ladderState[channel]: [0..3] stage outputs y1..y4, [4] the previous
// filter input, [5..7] the previous outputs of stages 1..3. ladderClip
// [channel]: the clipped feedback value (1/3 at voice start).

#include "engine/kernels/filterblocksetup.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/samplervoices/vstsamplervoice.h"

struct LadderStage : FilterBlockSetUp
{
    static constexpr bool kControlled = true;
    static constexpr float kMaxResonance = 0.875f;

    template<class Policy = MonoTableKernelPolicy>
    static void firstControl(VstSamplerVoice& v)
    {
        v.controlCounter = 0;
        clampControls<Policy>(v);
        computeCoefficients<Policy>(v);
    }

    // A control that is not a number never equals its last value, so it
    // recomputes.
    template<class Policy = MonoTableKernelPolicy>
    static void control(VstSamplerVoice& v)
    {
        clampControls<Policy>(v);
        if (v.ladderCutoff == v.lastLadderCutoff && v.ladderResonance == v.lastLadderResonance)
            return;
        computeCoefficients<Policy>(v);
    }

    template<int Channel>
    static float process(VstSamplerVoice& v, float x)
    {
        return processChannel(v, Channel, x);
    }

    // One sample of channel k (0..7) through its own ladder state.
    static float processChannel(VstSamplerVoice& v, int32_t k, float x)
    {
        float* s = v.ladderState[k];
        const float p = v.ladderPole;
        const double q = v.ladderGain;
        const float u = x - v.ladderFeedback * v.ladderClip[k];
        s[0] = float(double(p * s[0]) + (double(u) + double(s[4]) * 0.3) * q);
        s[4] = u;
        for (int n = 1; n < 4; ++n)
        {
            if (n == 3)
                v.ladderClip[k] = s[3] > 1.0f ? 1.0f : s[3] < -1.0f ? -1.0f : s[3];
            s[n] = float(double(p * s[n]) + (double(s[n - 1]) + double(s[4 + n]) * 0.3) * q);
            s[4 + n] = s[n - 1];
        }
        return s[3];
    }

private:
    template<class Policy>
    static void clampControls(VstSamplerVoice& v)
    {
        float cut = (v.cutoff + v.cutoffMod + v.envelopeDepth * v.sources[12]) * v.cutoffScale;
        cut = Policy::filterFloor(cut);
        if (cut > 1.0f)
            cut = 1.0f;
        v.ladderCutoff = cut;
        float res = Policy::resonanceFloor(v.resonance + v.resonanceMod);
        if (res > kMaxResonance)
            res = kMaxResonance;
        v.ladderResonance = res;
    }

    template<class Policy>
    static void computeCoefficients(VstSamplerVoice& v)
    {
        const float cut = v.ladderCutoff;
        const float res = v.ladderResonance;
        v.lastLadderCutoff = cut;
        v.lastLadderResonance = res;
        const float f = float(cut * (1.0 / 1.38));
        const float f5 = Policy::fifthPower(f);
        float k = float(res * (6.75 / (cut + 1.0) - 2.25) - f5);
        if (k < 0.0f)
            k = 0.0f;
        v.ladderFeedback = k;
        const float p = float(1.0 - 1.4 * cut);
        v.ladderPole = p;
        v.ladderGain = float((1.0 - p) * (1.0 / 1.3));
    }
};
