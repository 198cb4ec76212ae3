#pragma once
// The reverb as the product drives it: through its wrapper, switched on, fed
// whole signals in host blocks, in place on two or four channel buffers.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "effects/tests/ambience/test_ambience_effect.h"
#include "effects/vst/vstfxwrapper.h"

namespace ambiencetest
{

struct ReverbRig
{
    // A wrapped TestAmbience given a rate (and block size) when rate > 0,
    // with the parameter values set before it is switched on and the layout.
    explicit ReverbRig(bool surround = false, std::vector<std::pair<int32_t, float>> values = {}, float rate = 0.0f,
                       int32_t blockSize = 512)
        : effect(new TestAmbience), wrapper(CmRef<VstFxWrapper>::adopt(new VstFxWrapper(effect)))
    {
        for (const auto& [index, value] : values)
            wrapper->setParameter(index, value);
        if (surround)
            wrapper->setChannelLayout(11, 11);
        if (rate > 0.0f)
            wrapper->setSampleRate(rate, blockSize);
        wrapper->setActive(true);
        channelCount = surround ? 4 : 2;
    }

    // The outputs for inputs left and right, processed in place in blocks of
    // blockFrames; the channels past the second start as stale content.
    std::vector<std::vector<float>> run(const std::vector<float>& left, const std::vector<float>& right,
                                        int32_t blockFrames = 300)
    {
        std::vector<std::vector<float>> channels(static_cast<size_t>(channelCount));
        channels[0] = left;
        channels[1] = right;
        for (size_t c = 2; c < channels.size(); ++c)
            channels[c].assign(left.size(), 7.0f);
        const auto total = static_cast<int32_t>(left.size());
        for (int32_t done = 0; done < total; done += blockFrames)
        {
            float* pointers[4] = {};
            for (size_t c = 0; c < channels.size(); ++c)
                pointers[c] = channels[c].data() + done;
            wrapper->process(pointers, std::min(blockFrames, total - done), 0.0, 0.0);
        }
        return channels;
    }

    TestAmbience* effect;  // owned by the wrapper
    CmRef<VstFxWrapper> wrapper;
    int32_t channelCount = 2;
};

}  // namespace ambiencetest
