#pragma once
// RawPlayKernel: the body of the raw-play kernels and, with VolumeRow, of
// the single volume-row kernels. The raw-play form is the shortest path
// through a voice: read, pitched (including the channel's pitch-bend wheel
// at a fixed +-2 semitones, taken once per block), interpolated, given the
// zone's base gains slewed and multiplied by the amplitude envelope, and
// added into the two output buses. No filter, shaper, LFO, noise, step or
// filter envelope, glide or modulation row takes part, and no modulation
// source cell is written. One body serves both layouts: the zone's channel
// count picks the loop every block; any other count runs no loop.
//
// The amplitude envelope, when on, is rendered in every block, the first
// included (the voice start already started it). The level is compared on
// every 33rd frame of a counter that runs on across blocks and notes.
//
// The volume-row form adds one modulation row to "Volume" or "Volume (2)":
// per block only the first listed Amount slot is refreshed; per frame the
// row is evaluated and the gain targets are volumeFactor x the base gains
// (the zone's effect-send levels do not enter). The amplitude envelope
// value is its "Amp Envelope" source.
//
// Real-time: nothing is allocated; the only call per frame is the refill.

#include <algorithm>
#include <cstdint>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/kernels/kernelblocksetup.h"
#include "engine/kernels/kernelframe.h"
#include "engine/kernels/rawplaykernelpolicy.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"

template<class Policy, bool VolumeRow>
class RawPlayKernel
{
public:
    static void render(VstSamplerVoice& v, float** buses, int frames)
    {
        if (v.pool == nullptr || frames > v.pool->blockSize)
        {
            v.finish();
            return;
        }
        VstSamplerVoices& pool = *v.pool;
        const VstSample& zone = *v.zone;
        const double tempo = v.host != nullptr ? v.host->getTempo() : 120.0;
        const double masterVolume = v.host != nullptr ? v.host->getMasterVolume() : 1.0;
        float position = v.readPosition;

        const int32_t flags = v.voiceFlags.load();
        const float* envelope = pool.unityBuffer;
        if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
        {
            float* out = pool.envelopeBufferB;
            v.ampEnvelope->tempo = tempo;
            v.ampEnvelope->sampleRate = pool.currentRateRatio * pool.sampleRate;
            if ((flags & VstSamplerVoice::kReleasePending) != 0)
            {
                v.voiceFlags.fetch_and(~VstSamplerVoice::kReleasePending);
                releaseAmpEnvelope(v, pool);
            }
            v.ampEnvelope->renderBlock(out, frames);
            envelope = out;
        }

        setBaseGains(v, zone, masterVolume);
        if ((flags & VstSamplerVoice::kFirstBlock) != 0)
        {
            v.voiceFlags.fetch_and(~VstSamplerVoice::kFirstBlock);
            v.targetGainLeft = v.slewedGainLeft = v.baseGainLeft;
            v.targetGainRight = v.slewedGainRight = v.baseGainRight;
        }
        if constexpr (VolumeRow)
        {
            const int32_t k = v.modValueList[0];
            if (k >= 0 && k < VstSampleParameters::kModValueCount)
                v.amounts[k] = zone.modValueLow[k] + (zone.modValueHigh[k] - zone.modValueLow[k]) * zone.modValue[k];
        }

        v.blockLength = float(v.blockFrames);
        v.pitch = float(double(v.basePitch) + pool.pitchOffset + v.stream->getPitchOffset(v.accessor) +
                        Policy::kBendOctaves * v.pitchBend);
        v.rateRatio = float(pool.blockRateScale * zone.getRateRatio());
        const float limit = float(v.blockFrames - 4);
        const float increment = Policy::pitchFactor(pool, v.pitch) * v.rateRatio;
        v.blockIncrement = increment < limit ? increment : limit;

        float* left = buses[v.outputBus];
        float* right = buses[v.outputBus2];
        const int32_t channels = zone.getChannelCount();
        if (channels == 1)
            position = sampleLoop<1>(v, position, frames, envelope, left, right);
        else if (channels == 2)
            position = sampleLoop<2>(v, position, frames, envelope, left, right);
        v.readPosition = position;
        if (v.streamDrained || v.ampEnvelope->isIdle())
            v.finish();
    }

private:
    template<int Channels>
    static float sampleLoop(VstSamplerVoice& v, float position, int frames, const float* envelope, float* left,
                            float* right)
    {
        const int32_t history = v.pool->interpolationHistory;
        const int32_t mode = v.pool->interpolationMode;
        const float denormal = v.antiDenormal;
        for (int j = 0; j < frames; ++j)
        {
            if (position >= v.blockLength)
            {
                if (!refillRing(v, history, Channels))
                    break;
                position -= v.blockLength;
            }
            const float e = envelope[j];
            float targetLeft = v.baseGainLeft;
            float targetRight = v.baseGainRight;
            if constexpr (VolumeRow)
            {
                v.sources[13] = e;
                v.volume2Mod = 0.0f;
                v.volumeMod = 0.0f;
                *v.rowDestination[0] = (2.0f * *v.rowAmount[0] - 1.0f) * *v.rowSource[0];
                v.volumeMod += 1.0f;
                v.volume2Mod += 1.0f;
                v.volumeFactor = v.volume2Mod * v.volumeMod;
                targetLeft = v.volumeFactor * v.baseGainLeft;
                targetRight = v.volumeFactor * v.baseGainRight;
            }
            v.slewedGainLeft = Policy::slew(targetLeft, v.slewedGainLeft, v.fadeStep);
            v.slewedGainRight = Policy::slew(targetRight, v.slewedGainRight, v.fadeStep);
            v.targetGainLeft = v.slewedGainLeft * e;
            v.targetGainRight = v.slewedGainRight * e;
            const int32_t i = int32_t(position);
            v.fraction = position - float(i);
            const float* p = v.readBuffer + i * Channels;
            const float y0 = Policy::template interpolateIn<Channels>(mode, v.fraction, p[0], p[Channels],
                                                                      p[2 * Channels], p[3 * Channels], denormal);
            float y1 = y0;
            if constexpr (Channels == 2)
                y1 = Policy::template interpolateIn<Channels>(mode, v.fraction, p[1], p[3], p[5], p[7], denormal);
            const float outLeft = y0 * v.targetGainLeft;
            const float outRight = y1 * v.targetGainRight;
            if (Policy::tick(v.controlCounter))
            {
                if (double(outLeft) > v.level)
                    v.level = outLeft;
                if (double(outRight) > v.level)
                    v.level = outRight;
            }
            left[j] += outLeft;
            right[j] += outRight;
            position += v.blockIncrement;
        }
        return position;
    }
};
