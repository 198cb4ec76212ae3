#pragma once
// NChannelLayout: the KernelFrame layout of zones with any number of
// interleaved channels, up to kChannels. The read buffer holds frames of
// the zone's channel count of floats (channel 0 first), so a voice playing
// through it needs a buffer of (blockFrames + 3) x channels floats; the
// count is the zone's, read once per block. Each channel is interpolated,
// shaped with its own shaper state, filtered with its own filter state
// and added, scaled by the left gain, into
// the bus of entry k mod 2 (even channels outputBus, odd ones outputBus2),
// so no channel reaches a bus the voice has not chosen. A zone of more
// channels than kChannels is not played: the frame finishes the voice
// before it writes anything.

#include <cstdint>

#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/zones/vstsample.h"

struct NChannelLayout
{
    // The largest channel count: the voice's per-channel state holds this
    // many entries.
    static constexpr int kChannels = 8;
    // The frame runs the channel loop of addChannels instead of the fixed
    // two outputs of the one- and two-channel layouts.
    static constexpr bool kChannelLoop = true;

    // The block's channel count; a negative count plays no channel.
    static int32_t channelCount(const VstSample& zone)
    {
        const int32_t n = zone.getChannelCount();
        return n > 0 ? n : 0;
    }

    // One frame of every channel, read at the voice's fraction from read
    // buffer frames i .. i + 3, shaped, filtered by the stage with the
    // channel's own state, added into left (even channels) and right (odd
    // channels) at j. Each channel in turn becomes the "Output" source and
    // is compared with the voice's level.
    template<class Policy, class Stage>
    static void addChannels(VstSamplerVoice& v, float* left, float* right, int j, int32_t i, int32_t mode,
                            float denormal, const float* shaperTable, int32_t channels)
    {
        static_assert(Policy::kLevelEveryFrame, "every channel of every frame is compared with the level");
        const float* frame = v.readBuffer + i * channels;
        float* const buses[2] = {left, right};
        for (int32_t k = 0; k < channels; ++k)
        {
            const float* p = frame + k;
            float y =
                Policy::interpolate(mode, v.fraction, p[0], p[channels], p[2 * channels], p[3 * channels], denormal);
            if (shaperTable != nullptr)
                y = Policy::shape(shaperTable, y, v.shaperState[k], v.shaperFeedbackGain, v.shaperDirectGain,
                                  v.shaperDry, v.shaperWet);
            y = Stage::processChannel(v, k, y);
            v.sampleValue = y;
            v.sources[11] = y;
            const float out = y * v.targetGainLeft;
            if (double(out) > v.level)
                v.level = out;
            buses[k & 1][j] += out;
        }
    }
};
