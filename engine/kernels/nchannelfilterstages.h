#pragma once
// The filter stages of the N-channel kernels: the state-variable, ladder
// and multi-mode stages of the table kernels, run on every channel of the
// zone (NChannelLayout calls processChannel for channel k after its
// shaper). All channels share the stage's one set of coefficients, worked
// out as in the one- and two-channel kernels (block set-up, first control
// at the end of the first block's set-up, an update on every 33rd sample
// carried across blocks); each channel keeps its own state.
//
// The voice start prepares channel 0, channel 1 only for a two-channel
// zone and multi-mode element 0 alone. At the first block these stages
// prepare every further channel below the zone's count as channel 0 was
// prepared, before the first control. After that the kernels never clear
// a channel's state.

#include <cstdint>

#include "engine/filters/multimodefilter.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/nchannellayout.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/samplervoices/vstsamplervoice.h"

// The channels the voice start prepared for the state-variable and ladder
// filters: both of a two-channel zone, otherwise channel 0 alone.
inline int32_t nchannelStartPrepared(int32_t channels)
{
    return channels == 2 ? 2 : 1;
}

// Channels 0 and 1 use svfState (two floats per value) and filterTap /
// filterTap2; channels 2..7 use svfUpperState (four floats per channel) and
// svfUpperTap. Every channel's tap follows the zone's "Filter Type".
struct NChannelStateVariableStage : StateVariableStage
{
    template<class Policy>
    static void firstControl(VstSamplerVoice& v)
    {
        const int32_t channels = NChannelLayout::channelCount(*v.zone);
        for (int32_t k = nchannelStartPrepared(channels); k < channels; ++k)
        {
            if (k == 1)
            {
                for (int32_t i = 1; i < 8; i += 2)
                    v.svfState[i] = 0.0f;
                continue;
            }
            float* s = v.svfUpperState[k - 2];
            s[0] = s[1] = s[2] = s[3] = 0.0f;
        }
        v.aimFilterTaps();
        StateVariableStage::firstControl<Policy>(v);
    }

    static float processChannel(VstSamplerVoice& v, int32_t k, float x)
    {
        if (k < 2)
            return k == 0 ? process<0>(v, x) : process<1>(v, x);
        step<1>(v, v.svfUpperState[k - 2], x);
        return *v.svfUpperTap[k - 2];
    }
};

// Each channel k has ladderState[k] and ladderClip[k].
struct NChannelLadderStage : LadderStage
{
    template<class Policy>
    static void firstControl(VstSamplerVoice& v)
    {
        const int32_t channels = NChannelLayout::channelCount(*v.zone);
        for (int32_t k = nchannelStartPrepared(channels); k < channels; ++k)
        {
            for (float& s : v.ladderState[k])
                s = 0.0f;
            v.ladderClip[k] = 1.0f / 3.0f;
        }
        LadderStage::firstControl<Policy>(v);
    }
};

// Element k of the voice's filter bank filters channel k. The control
// values are worked out on the update ticks; each element is handed them
// when its channel comes to be filtered on that frame (controlCounter is
// 0 then), so a zone of no channels calls no filter operation.
struct NChannelMultiModeStage : FilterBlockSetUp
{
    static constexpr bool kControlled = true;

    // Elements 1.. take element 0's sample rate, mode and slope; then every
    // element gets the first control values and is cleared.
    template<class Policy>
    static void firstControl(VstSamplerVoice& v)
    {
        const int32_t channels = NChannelLayout::channelCount(*v.zone);
        const MultiModeFilter& first = v.filter;
        for (int32_t k = 1; k < channels; ++k)
        {
            MultiModeFilter& e = *v.filterBank[k];
            e.sampleRate = first.sampleRate;
            e.radiansPerHz = first.radiansPerHz;
            e.setMode(first.mode);
            e.setTwoStage(first.twoStage);
        }
        v.controlCounter = 0;
        MultiModeStage::controlValues(v);
        for (int32_t k = 0; k < channels; ++k)
        {
            MultiModeFilter& e = *v.filterBank[k];
            e.setCutoff(v.multiModeCutoff);
            e.setResonance(v.multiModeResonance);
            e.reset();
        }
    }

    template<class Policy>
    static void control(VstSamplerVoice& v)
    {
        MultiModeStage::controlValues(v);
    }

    static float processChannel(VstSamplerVoice& v, int32_t k, float x)
    {
        MultiModeFilter& e = *v.filterBank[k];
        if (v.controlCounter == 0)
        {
            e.setCutoff(v.multiModeCutoff);
            e.setResonance(v.multiModeResonance);
            e.resetCoefficients();
        }
        e.processMono(&x);
        return x;
    }
};
