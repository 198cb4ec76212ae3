#pragma once
// Block set-up steps that every kernel family does the same way.

#include <algorithm>
#include <cstdint>

#include "engine/kernels/envelopelanes.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"

// Starts the amplitude envelope's release and sets the gain fade that runs
// over what is left of it (at most the pool's fade time): the step is 1 over
// that time in frames of the host rate, the frames rounded to single
// precision first.
inline void releaseAmpEnvelope(VstSamplerVoice& v, const VstSamplerVoices& pool)
{
    v.ampEnvelope->release(false);
    const float remaining = std::min(float(v.ampEnvelope->getLevel()), pool.fadeTime);
    const float frames = float(double(remaining) * pool.sampleRate);
    v.fadeStep = 1.0f / frames;
}

// The block's base gains: note level, master volume, the zone's gain,
// velocity sensitivity and the linear pan law.
inline void setBaseGains(VstSamplerVoice& v, const VstSample& zone, double masterVolume)
{
    float g = float(double(v.noteLevel) * masterVolume * zone.derivedGain) * v.levelScale;
    g = float(double(g) * (1.0 - double(zone.velocityAmount) * (1.0 - v.velocity * v.velocity)));
    v.baseGainLeft = float(double(g * v.panGainLeft) * (1.0 - zone.pan));
    v.baseGainRight = float(double(v.panGainRight * g) * zone.pan);
}

// The zone option bits that aim modulation rows at the amplitude envelope's
// attack and release.
constexpr int32_t kOptionEnvelopeAttack = 0x100;
constexpr int32_t kOptionEnvelopeRelease = 0x200;

// The block's envelope values: the filter envelope's (the pool's zero block
// when it is off) and the amplitude envelope's (the unity block when off).
struct BlockEnvelopes
{
    float* filter;
    float* amp;
};

// Renders the filter envelope, starts a pending release of the amplitude
// envelope and, outside the first block, renders it. With "Envelope
// Release" targeted, releaseRows() evaluates the rows in the block form
// first, so that the release starts with the current scale. The first
// block renders the amplitude envelope after its trigger
// (startAmpEnvelope).
// filterBuffer and ampBuffer receive the envelopes' blocks. Outside the
// first block, a voice of a group hands both blocks to the group's
// deferred batch (non-null), which renders them once the group is set up:
// the set-up reads no envelope value outside the first block.
template<class ReleaseRows>
BlockEnvelopes renderBlockEnvelopes(VstSamplerVoice& v, VstSamplerVoices& pool, int32_t flags, double tempo,
                                    double envelopeRate, int frames, float* filterBuffer, float* ampBuffer,
                                    ReleaseRows releaseRows, EnvelopeBatch* deferred = nullptr)
{
    BlockEnvelopes e{pool.zeroBuffer, pool.unityBuffer};
    if ((flags & VstSamplerVoice::kFirstBlock) != 0)
        deferred = nullptr;
    if ((flags & VstSamplerVoice::kFilterEnvelope) != 0)
    {
        e.filter = filterBuffer;
        v.filterEnvelope->tempo = tempo;
        v.filterEnvelope->sampleRate = envelopeRate;
        if (deferred != nullptr)
            deferred->add(v.filterEnvelope, e.filter, frames);
        else
            v.filterEnvelope->renderBlock(e.filter, frames);
    }
    if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
    {
        e.amp = ampBuffer;
        v.ampEnvelope->tempo = tempo;
        v.ampEnvelope->sampleRate = envelopeRate;
        if ((flags & VstSamplerVoice::kReleasePending) != 0)
        {
            v.voiceFlags.fetch_and(~VstSamplerVoice::kReleasePending);
            if ((v.zoneOptions & kOptionEnvelopeRelease) != 0)
            {
                releaseRows();
                v.ampEnvelope->setModulationScale(v.releaseMod);
            }
            releaseAmpEnvelope(v, pool);
        }
        if (deferred != nullptr)
            deferred->add(v.ampEnvelope, e.amp, frames);
        else if ((flags & VstSamplerVoice::kFirstBlock) == 0)
            v.ampEnvelope->renderBlock(e.amp, frames);
    }
    return e;
}

// The first block's amplitude envelope: the attack and release scales of
// the rows just evaluated, the trigger (a voice released before its first
// block keeps releasing), the block's values and the "Amp Envelope" source.
inline void startAmpEnvelope(VstSamplerVoice& v, float* amp, int frames)
{
    if ((v.zoneOptions & kOptionEnvelopeAttack) != 0)
        v.ampEnvelope->setModulationOffset(v.attackMod);
    if ((v.zoneOptions & kOptionEnvelopeRelease) != 0)
        v.ampEnvelope->setModulationScale(v.releaseMod);
    if (v.ampEnvelope->state != MPEProcessor::kReleasing)
        v.ampEnvelope->trigger(0);
    v.ampEnvelope->renderBlock(amp, frames);
    v.sources[13] = amp[0];
}

// Moves the last history frames of stride floats to the front of the ring and
// reads the next blockFrames frames behind them. After its stream has ended
// a voice still plays what its ring holds; a refill that leaves the whole
// ring silent drains it: from this frame on it would play nothing but its
// anti-denormal offset. refillRing then sets streamDrained and answers false,
// and the kernel stops on this frame and finishes the voice after its loop,
// so that the voice ends on a frame of its own time, not with the render
// call in which its stream ended.
[[nodiscard]] inline bool refillRing(VstSamplerVoice& v, int32_t history, int32_t stride)
{
    const int32_t frames = v.blockFrames;
    v.streamStart += frames;
    for (int32_t n = 0; n < history * stride; ++n)
        v.readBuffer[n] = v.readBuffer[frames * stride + n];
    v.stream->read(v.accessor, v.readBuffer + history * stride, v.streamStart, frames);
    if (!v.isStreamAtEnd() ||
        std::any_of(v.readBuffer, v.readBuffer + (history + frames) * stride, [](float x) { return x != 0.0f; }))
        return true;
    v.streamDrained = true;
    return false;
}

// The gains the slew moves towards: the two volume rows (offset by 1) times
// the base gains, panned by the policy's pan law.
template<class Policy>
inline void setTargetGains(VstSamplerVoice& v)
{
    v.volumeMod += 1.0f;
    v.volume2Mod += 1.0f;
    v.volumeFactor = v.volume2Mod * v.volumeMod;
    v.targetGainLeft = float(double(v.volumeFactor * v.baseGainLeft) * Policy::leftPan(v.panMod));
    v.targetGainRight = float(double(v.volumeFactor * v.baseGainRight) * Policy::rightPan(v.panMod));
}

// The per-sample values of the voice that a steady loop (a block in which
// only the envelopes, the gain slew, the filter's control ticks and the read
// position change) keeps in locals: the stores into the buses would
// otherwise make the compiler reload them from the voice on every frame.
// begin() takes the block's gain targets as the general loop forms them
// (no volume rows); end() leaves the voice's fields as the general loop
// does after the last of the frames rendered (all of the block's, or those
// before a refill that drained the ring; none leaves the envelope value as
// it was), amp being the amplitude envelope's block or null.
struct SteadyLocals
{
    float targetLeft, targetRight, fadeStep, blockLength, increment;
    float slewedLeft, slewedRight, gainLeft, gainRight, fraction, value;
    double level;
    uint8_t counter;

    template<class Policy>
    static SteadyLocals begin(VstSamplerVoice& v)
    {
        v.volume2Mod = 0.0f;
        v.volumeMod = 0.0f;
        setTargetGains<Policy>(v);
        return {v.targetGainLeft, v.targetGainRight, v.fadeStep,       v.blockLength,     v.blockIncrement,
                v.slewedGainLeft, v.slewedGainRight, v.targetGainLeft, v.targetGainRight, v.fraction,
                v.sampleValue,    v.level,           v.controlCounter};
    }

    void end(VstSamplerVoice& v, const float* amp, int frames) const
    {
        if (amp != nullptr && frames > 0)
            v.sources[13] = amp[frames - 1];
        v.slewedGainLeft = slewedLeft;
        v.slewedGainRight = slewedRight;
        v.targetGainLeft = gainLeft;
        v.targetGainRight = gainRight;
        v.fraction = fraction;
        v.sampleValue = value;
        v.sources[11] = value;
        v.level = level;
        v.controlCounter = counter;
    }
};
