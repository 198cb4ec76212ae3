#pragma once
// KernelFrame: the body of every table kernel, written once. A kernel is
// KernelFrame<Layout, Stage, Rows, Policy>::render:
// - Layout: how the read buffer holds the zone's channels and how a
//   channel's samples become the two bus outputs (MonoLayout,
//   StereoLayout), or, with kChannelLoop, a loop over the zone's channels
//   that filters each one with the stage's processChannel and adds it into
//   a bus of its own (NChannelLayout);
// - Stage: the filter run per channel after the shaper (PlainStage,
//   StateVariableStage, LadderStage, MultiModeStage, and for the channel
//   loop their N-channel forms in nchannelfilterstages.h), with its block
//   set-up and its control update on every 33rd sample; a stage that has
//   processStereo filters both channels of a frame in one call;
// - Rows: the number of modulation rows evaluated per sample (0..12),
//   unrolled at compile time;
// - Policy: the family's arithmetic (MonoTableKernelPolicy,
//   StereoTableKernelPolicy, NChannelKernelPolicy), including whether the
//   level is measured on every frame or on the control ticks.
// Neither the filter kind nor the row count is tested per sample.
//
// One call renders `frames` frames (at most the pool's block size) of the
// voice and adds them into buses[outputBus] and buses[outputBus2]: the
// block set-up (pitch, rate, shaper, noise, LFOs, step envelope, envelopes
// and release, base gains, Mod Values, first block), the sample loop
// (refill, sources, rows, glide, gain slew, interpolation, shaper, filter,
// level, advance) and the end test, which finishes the voice after the
// block in which its stream ended or its amplitude envelope went idle.
// Real-time: nothing is allocated and the only call per sample is the
// stream refill (once per blockFrames frames at unity pitch).
//
// Pitches are in octaves, positions in frames of the read buffer, gains
// linear.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/kernels/kernelblocksetup.h"
#include "engine/kernels/steadygroup.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/randomtablereader.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"

// GCC's straight-line vectorizer packs pairs of a sample loop's running
// values (the two slewed gains) into one register and takes them apart
// again on every frame, which costs the one-channel steady loop a twentieth
// of its speed; the loops keep them in registers of their own.
#if defined(__GNUC__) && !defined(__clang__)
#define ORV_KERNEL_NO_PACKING __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define ORV_KERNEL_NO_PACKING
#endif

// No filter.
struct PlainStage
{
    static constexpr bool kControlled = false;
    static void beginBlock(VstSamplerVoice&) {}
    template<class Policy>
    static void firstControl(VstSamplerVoice&)
    {
    }
    template<class Policy>
    static void control(VstSamplerVoice&)
    {
    }
    template<int Channel>
    static float process(VstSamplerVoice&, float x)
    {
        return x;
    }
    static float processChannel(VstSamplerVoice&, int32_t, float x) { return x; }
};

// One float per frame in the read buffer; the one channel plays on both
// buses through the left and right gains.
struct MonoLayout
{
    static constexpr int kChannels = 1;
    static constexpr int kFloatsPerFrame = 1;
    static constexpr bool kChannelLoop = false;
    static constexpr int32_t channelCount(const VstSample&) { return kChannels; }

    static void outputs(VstSamplerVoice& v, const float* y, float& left, float& right)
    {
        v.sampleValue = y[0];
        v.sources[11] = y[0];
        left = y[0] * v.targetGainLeft;
        right = y[0] * v.targetGainRight;
    }
};

// Two interleaved floats per frame, left then right; each channel plays on
// its own bus, and the left one is the "Output" modulation source.
struct StereoLayout
{
    static constexpr int kChannels = 2;
    static constexpr int kFloatsPerFrame = 2;
    static constexpr bool kChannelLoop = false;
    static constexpr int32_t channelCount(const VstSample&) { return kChannels; }

    static void outputs(VstSamplerVoice& v, const float* y, float& left, float& right)
    {
        v.sampleValue = y[0];
        v.sources[11] = y[0];
        left = y[0] * v.targetGainLeft;
        right = y[1] * v.targetGainRight;
    }
};

template<class Layout, class Stage, int Rows, class Policy>
class KernelFrame
{
    static_assert(Rows >= 0 && Rows <= 12, "a kernel evaluates 0..12 modulation rows");

public:
    // What the block set-up hands the sample loop.
    struct BlockStart
    {
        float position;
        int32_t flags, channels;
        BlockEnvelopes envelopes;
        float *noise, *lfo1, *lfo2, *step, *left, *right;
        // The zone's shaper table where the shaper is on, else null.
        const float* shaperTable;
    };

    // The block up to the sample loop: shaper, pitch and rate, the
    // block-rendered sources, the envelopes (into envelopeBuffers[0] and
    // [1], or the pool's buffers for null) and release, the base gains,
    // Mod Values and the first block's values. False where the voice ended
    // instead.
    static bool beginBlock(VstSamplerVoice& v, float** buses, int frames, float* const* envelopeBuffers, BlockStart& b,
                           EnvelopeBatch* deferred = nullptr)
    {
        if (v.pool == nullptr || frames > v.pool->blockSize)
        {
            v.finish();
            return false;
        }
        VstSamplerVoices& pool = *v.pool;
        const VstSample& zone = *v.zone;
        // Frames of the read buffer hold this many floats; a zone of more
        // channels than the layout serves is not played.
        const int32_t channels = Layout::channelCount(zone);
        if (channels > Layout::kChannels)
        {
            v.finish();
            return false;
        }
        const double tempo = v.host != nullptr ? v.host->getTempo() : 120.0;
        const double masterVolume = v.host != nullptr ? v.host->getMasterVolume() : 1.0;
        const double envelopeRate = pool.currentRateRatio * pool.sampleRate;
        const int32_t options = v.zoneOptions;

        // Shaper, pitch and rate.
        const float drive = zone.fatness;
        const float* shaperTable = zone.getShaperTable();
        // "DCF Bypass" turns the shaper off with the filter.
        const bool shaper = shaperOn(zone);
        v.pitch = float(double(v.basePitch) + pool.pitchOffset + v.stream->getPitchOffset(v.accessor));
        v.rateRatio = float(pool.blockRateScale * zone.getRateRatio());
        v.blockIncrement = limitAdvance(v, Policy::pitchFactor(pool, v.pitch) * v.rateRatio);
        v.blockLength = float(v.blockFrames);
        if (shaper)
        {
            v.shaperFeedbackGain = Policy::shaperFeedbackGain(drive);
            v.shaperDry = 1.0f - drive;
            v.shaperDirectGain = (1.0f - drive) + 0.5f;
            v.shaperWet = 0.5f * drive;
        }
        Stage::beginBlock(v);
        b.position = v.readPosition;
        v.sources[12] = 0.0f;
        v.sources[13] = 1.0f;

        // Block-rendered sources.
        float* noise = pool.scratchBufferB;
        float* lfo1 = noise + frames;
        float* lfo2 = noise + 2 * frames;
        float* step = pool.scratchBufferA;
        b.noise = noise;
        b.lfo1 = lfo1;
        b.lfo2 = lfo2;
        b.step = step;
        if ((options & kOptionNoise) != 0)
            readRandomTableBlock(v.randomReader, noise, frames);
        if ((options & kOptionLfo1) != 0)
            renderLfo(v.lfo1, zone.lfoFrequency[0], zone.lfoSync[0], 30.0, tempo, envelopeRate, pool, lfo1, frames);
        if ((options & kOptionLfo2) != 0)
            renderLfo(v.lfo2, zone.lfoFrequency[1], zone.lfoSync[1], 10.0, tempo, envelopeRate, pool, lfo2, frames);
        if ((options & kOptionStepEnvelope) != 0)
        {
            v.stepEnvelope->setTempo(tempo);
            v.stepEnvelope->setSampleRate(envelopeRate);
            v.stepEnvelope->renderBlock(step, frames);
        }
        const int32_t flags = v.voiceFlags.load();
        b.flags = flags;
        const BlockEnvelopes envelopes = renderBlockEnvelopes(
            v, pool, flags, tempo, envelopeRate, frames,
            envelopeBuffers != nullptr ? envelopeBuffers[0] : pool.envelopeBufferA,
            envelopeBuffers != nullptr ? envelopeBuffers[1] : pool.envelopeBufferB, [&v] { rowsBlockForm(v); },
            deferred);
        b.envelopes = envelopes;
        const float* filterEnvelope = envelopes.filter;
        float* ampEnvelope = envelopes.amp;

        // Base gains and Mod Values.
        setBaseGains(v, zone, masterVolume);
        for (int32_t n = 0; n < v.modValueCount && n < 24; ++n)
        {
            const int32_t k = v.modValueList[n];
            if (k < VstSampleParameters::kModValueCount)
                v.amounts[k] = zone.modValueLow[k] + (zone.modValueHigh[k] - zone.modValueLow[k]) * zone.modValue[k];
        }
        b.left = buses[v.outputBus];
        b.right = buses[v.outputBus2];
        b.channels = channels;
        b.shaperTable = shaper ? shaperTable : nullptr;

        if ((flags & VstSamplerVoice::kFirstBlock) != 0)
        {
            v.voiceFlags.fetch_and(~VstSamplerVoice::kFirstBlock);
            if ((options & kOptionNoise) != 0)
                v.sources[17] = noise[0];
            v.sources[1] = (options & kOptionLfo1) != 0 ? lfo1[0] : 0.0f;
            v.sources[2] = (options & kOptionLfo2) != 0 ? lfo2[0] : 0.0f;
            if ((flags & VstSamplerVoice::kFilterEnvelope) != 0)
                v.sources[12] = filterEnvelope[0];
            if ((options & kOptionStepEnvelope) != 0)
                v.stepEnvelopeValue = step[0];
            v.volume2Mod = 0.0f;
            v.volumeMod = 0.0f;
            rowsBlockForm(v);
            if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
            {
                startAmpEnvelope(v, ampEnvelope, frames);
                rowsBlockForm(v);
            }
            targetGains(v);
            v.slewedGainLeft = v.targetGainLeft;
            v.slewedGainRight = v.targetGainRight;
            Stage::template firstControl<Policy>(v);
        }
        return true;
    }

    // The kind (SteadyGroupKind, no filter) with which a block of frames of v
    // takes the steady loop side by side with other voices of the same
    // kernel, or kNone. It decides before the set-up, from what the set-up
    // leaves as it is.
    static int32_t steadyGroupKind(const VstSamplerVoice& v, int frames)
    {
        if constexpr (kSteadyForm && (Layout::kChannels == 1 || Layout::kChannels == 2))
        {
            if (v.pool == nullptr || v.zone == nullptr || v.accessor == nullptr || frames <= 0 ||
                frames > v.pool->blockSize || v.pool->kernelPath == KernelPath::scalar ||
                Layout::channelCount(*v.zone) > Layout::kChannels || shaperOn(*v.zone) ||
                (v.zoneOptions & kPerSampleOptions) != 0 || v.glideStep != 0.0f)
                return SteadyGroupKind::kNone;
            return SteadyGroupKind::of(Layout::kChannels, -1);
        }
        return SteadyGroupKind::kNone;
    }

    // The blocks of count voices of this kernel whose steadyGroupKind(frames)
    // is kind, side by side (see steadygroup.h); each voice's set-up, loop
    // and end as render would do them.
    static void renderSteadyGroup(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block,
                                  int32_t kind)
    {
        renderSteadyGroupOf<Policy, Stage, false, Layout::kChannels>(
            voices, count, block, kind,
            [](VstSamplerVoice& v, float** buses, int frames, float* const* envelopeBuffers, SteadyGroupVoice& g,
               EnvelopeBatch& deferred)
            {
                // steadyGroupKind has checked what beginBlock ends a voice for.
                BlockStart b{};
                beginBlock(v, buses, frames, envelopeBuffers, b, &deferred);
                v.sources[1] = 0.0f;
                v.sources[2] = 0.0f;
                v.pitchMod = 0.0f;
                // Without an amplitude envelope the block is the pool's
                // unity block: the general loop's gain of 1.
                g = {&v,
                     b.position,
                     b.envelopes.filter,
                     b.envelopes.amp,
                     (b.flags & VstSamplerVoice::kFilterEnvelope) != 0,
                     SteadyLocals::begin<Policy>(v),
                     b.left,
                     b.right,
                     (b.flags & VstSamplerVoice::kAmpEnvelope) != 0};
            },
            [](VstSamplerVoice& v, const SteadyGroupVoice& g, int frames)
            {
                g.locals.end(v, g.ampEnvelopeOn ? g.amp : nullptr, frames);
                // A voice whose ring drained on its first frame rendered
                // none: its envelope values stay as they were.
                if (g.filterEnvelopeOn && frames > 0)
                    v.sources[12] = g.filterEnvelope[frames - 1];
                v.readPosition = g.position;
                if (v.streamDrained || v.ampEnvelope->isIdle())
                    v.finish();
            });
    }

    static void render(VstSamplerVoice& v, float** buses, int frames)
    {
        BlockStart b;
        if (!beginBlock(v, buses, frames, nullptr, b))
            return;
        VstSamplerVoices& pool = *v.pool;
        const int32_t options = v.zoneOptions;
        const int32_t flags = b.flags;
        const int32_t channels = b.channels;
        const float* shaperTable = b.shaperTable;
        const bool shaper = shaperTable != nullptr;
        const float* noise = b.noise;
        const float* lfo1 = b.lfo1;
        const float* lfo2 = b.lfo2;
        const float* step = b.step;
        const float* filterEnvelope = b.envelopes.filter;
        const float* ampEnvelope = b.envelopes.amp;
        float* left = b.left;
        float* right = b.right;
        float position = b.position;

        const int32_t history = pool.interpolationHistory;
        const int32_t mode = pool.interpolationMode;
        const float denormal = v.antiDenormal;
        const bool pitchModulated = (options & kOptionPitch) != 0;
        // Frames left to the general loop: none after a steady block.
        int loopFrames = frames;
        if constexpr (kSteadyForm)
        {
            if (frames > 0 && !shaper && (options & kPerSampleOptions) == 0 && v.glideStep == 0.0f)
            {
                const float* amp = (flags & VstSamplerVoice::kAmpEnvelope) != 0 ? ampEnvelope : nullptr;
                const float* filter = (flags & VstSamplerVoice::kFilterEnvelope) != 0 ? filterEnvelope : nullptr;
                if (mode == 0)
                    position = steadyLoop<0>(v, left, right, frames, position, amp, filter, history, denormal);
                else if (mode == 2)
                    position = steadyLoop<2>(v, left, right, frames, position, amp, filter, history, denormal);
                else
                    position = steadyLoop<1>(v, left, right, frames, position, amp, filter, history, denormal);
                loopFrames = 0;
            }
        }
        for (int j = 0; j < loopFrames; ++j)
        {
            if (position >= v.blockLength)
            {
                if (!refill(v, history, channels))
                    break;
                position -= v.blockLength;
            }
            const int32_t i = int32_t(position);
            if ((options & kOptionNoise) != 0)
                v.sources[17] = noise[j];
            v.sources[1] = (options & kOptionLfo1) != 0 ? lfo1[j] : 0.0f;
            v.sources[2] = (options & kOptionLfo2) != 0 ? lfo2[j] : 0.0f;
            if ((flags & VstSamplerVoice::kFilterEnvelope) != 0)
                v.sources[12] = filterEnvelope[j];
            if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
                v.sources[13] = ampEnvelope[j];
            if ((options & kOptionStepEnvelope) != 0)
                v.stepEnvelopeValue = step[j];
            v.volume2Mod = 0.0f;
            v.volumeMod = 0.0f;
            v.pitchMod = 0.0f;
            rowsPerSample(v);
            if (v.glideStep != 0.0f)
            {
                if (v.glideDistance > v.sources[16])
                    v.sources[16] += v.glideStep;
                v.pitchMod += v.sources[16] * v.glideDirection;
            }
            targetGains(v);
            v.slewedGainLeft = Policy::slew(v.targetGainLeft, v.slewedGainLeft, v.fadeStep);
            v.slewedGainRight = Policy::slew(v.targetGainRight, v.slewedGainRight, v.fadeStep);
            v.targetGainLeft = v.slewedGainLeft * v.sources[13];
            v.targetGainRight = v.slewedGainRight * v.sources[13];
            [[maybe_unused]] bool tick = false;
            if constexpr (Stage::kControlled)
            {
                tick = Policy::tick(v.controlCounter);
                if (tick)
                    Stage::template control<Policy>(v);
            }
            v.fraction = position - float(i);
            if constexpr (Layout::kChannelLoop)
                Layout::template addChannels<Policy, Stage>(v, left, right, j, i, mode, denormal,
                                                            shaper ? shaperTable : nullptr, channels);
            else
            {
                float y[Layout::kChannels];
                channelSamples(v, i, mode, denormal, shaper ? shaperTable : nullptr, y,
                               std::make_integer_sequence<int, Layout::kChannels>{});
                float outLeft, outRight;
                Layout::outputs(v, y, outLeft, outRight);
                if constexpr (Policy::kLevelEveryFrame)
                {
                    // A signed maximum: negative samples never raise it.
                    if (double(outLeft) > v.level)
                        v.level = outLeft;
                    if (double(outRight) > v.level)
                        v.level = outRight;
                }
                else
                {
                    if constexpr (!Stage::kControlled)
                        tick = Policy::tick(v.controlCounter);
                    if (tick)
                    {
                        v.level = std::max(v.level, double(outLeft));
                        v.level = std::max(v.level, double(outRight));
                    }
                }
                left[j] += outLeft;
                right[j] += outRight;
            }
            if (pitchModulated)
                position += limitAdvance(v, Policy::pitchFactor(pool, v.pitch + v.pitchMod) * v.rateRatio);
            else
                position += v.blockIncrement;
        }
        v.readPosition = position;
        if (v.streamDrained || v.ampEnvelope->isIdle())
            v.finish();
    }

private:
    static constexpr int32_t kOptionLfo1 = 0x1;
    static constexpr int32_t kOptionLfo2 = 0x2;
    static constexpr int32_t kOptionNoise = 0x4;
    static constexpr int32_t kOptionPitch = 0x8;
    static constexpr int32_t kOptionStepEnvelope = 0x80;
    // The options whose values change from sample to sample.
    static constexpr int32_t kPerSampleOptions =
        kOptionLfo1 | kOptionLfo2 | kOptionNoise | kOptionPitch | kOptionStepEnvelope;

    // A kernel without rows and without filter plays most blocks of a plain
    // zone with nothing changing per sample but the amplitude envelope, the
    // gain slew and the read position: steadyLoop renders those blocks.
    static constexpr bool kSteadyForm = Rows == 0 && std::is_same_v<Stage, PlainStage> && !Layout::kChannelLoop;
    // Two-channel frames whose level is measured on every frame go two at a
    // time through the policy's two-frame interpolation, where it has one.
    static constexpr bool kSteadyPairs = Layout::kChannels == 2 && Layout::kFloatsPerFrame == 2 &&
                                         Policy::kLevelEveryFrame && Policy::kInterpolatesPairs;

    // The sample loop of a steady block (no shaper, no glide, no per-sample
    // source): the same arithmetic in the same order as the general loop,
    // with the voice's per-sample values kept in locals (SteadyLocals) and
    // the interpolation mode fixed at compile time. The voice's fields
    // end the block as the general loop leaves them, after the last frame
    // rendered (fewer than frames where a refill drains the ring). amp is
    // the amplitude envelope's block, or null when the voice has none (a
    // gain of 1); filterEnvelope the filter envelope's, or null when off.
    template<int Mode>
    ORV_KERNEL_NO_PACKING static float steadyLoop(VstSamplerVoice& v, float* left, float* right, int frames,
                                                  float position, const float* amp, const float* filterEnvelope,
                                                  int32_t history, float denormal)
    {
        constexpr int stride = Layout::kFloatsPerFrame;
        v.sources[1] = 0.0f;
        v.sources[2] = 0.0f;
        v.pitchMod = 0.0f;
        SteadyLocals locals = SteadyLocals::begin<Policy>(v);
        auto& [targetLeft, targetRight, fadeStep, blockLength, increment, slewedLeft, slewedRight, gainLeft, gainRight,
               fraction, y0, level, counter] = locals;
        const float* buffer = v.readBuffer;
        int rendered = frames;
        for (int j = 0; j < frames; ++j)
        {
            if constexpr (kSteadyPairs)
            {
                // Two frames at once where neither needs a refill: left and
                // right of frame A, then of frame B.
                const float second = position + increment;
                if (j + 1 < frames && position < blockLength && second < blockLength)
                {
                    const int32_t iA = int32_t(position);
                    const int32_t iB = int32_t(second);
                    const float tA = position - float(iA);
                    const float tB = second - float(iB);
                    float gains[4];
                    float y[4];
                    for (int f = 0; f < 2; ++f)
                    {
                        slewedLeft = Policy::slew(targetLeft, slewedLeft, fadeStep);
                        slewedRight = Policy::slew(targetRight, slewedRight, fadeStep);
                        const float a = amp != nullptr ? amp[j + f] : 1.0f;
                        gains[2 * f] = slewedLeft * a;
                        gains[2 * f + 1] = slewedRight * a;
                    }
                    Policy::template interpolatePair<Mode>(buffer + iA * stride, buffer + iB * stride, tA, tB, denormal,
                                                           y);
                    for (int k = 0; k < 4; ++k)
                    {
                        const float out = y[k] * gains[k];
                        if (double(out) > level)
                            level = out;
                        (k % 2 == 0 ? left : right)[j + k / 2] += out;
                    }
                    y0 = y[2];
                    fraction = tB;
                    gainLeft = gains[2];
                    gainRight = gains[3];
                    position = second + increment;
                    ++j;
                    continue;
                }
            }
            if (position >= blockLength)
            {
                if (!refill(v, history, Layout::kChannels))
                {
                    rendered = j;
                    break;
                }
                buffer = v.readBuffer;
                position -= blockLength;
            }
            const int32_t i = int32_t(position);
            slewedLeft = Policy::slew(targetLeft, slewedLeft, fadeStep);
            slewedRight = Policy::slew(targetRight, slewedRight, fadeStep);
            const float a = amp != nullptr ? amp[j] : 1.0f;
            gainLeft = slewedLeft * a;
            gainRight = slewedRight * a;
            fraction = position - float(i);
            const float* p = buffer + i * stride;
            y0 = Policy::interpolate(Mode, fraction, p[0], p[stride], p[2 * stride], p[3 * stride], denormal);
            float y1 = y0;
            if constexpr (Layout::kChannels == 2)
                y1 = Policy::interpolate(Mode, fraction, p[1], p[stride + 1], p[2 * stride + 1], p[3 * stride + 1],
                                         denormal);
            const float outLeft = y0 * gainLeft;
            const float outRight = y1 * gainRight;
            if constexpr (Policy::kLevelEveryFrame)
            {
                if (double(outLeft) > level)
                    level = outLeft;
                if (double(outRight) > level)
                    level = outRight;
            }
            else if (Policy::tick(counter))
            {
                level = std::max(level, double(outLeft));
                level = std::max(level, double(outRight));
            }
            left[j] += outLeft;
            right[j] += outRight;
            position += increment;
        }
        if (filterEnvelope != nullptr && rendered > 0)
            v.sources[12] = filterEnvelope[rendered - 1];
        locals.end(v, amp, rendered);
        return position;
    }

    // The wave shaper plays where the zone's drive is above the threshold
    // and its filter is on ("DCF Bypass" turns the shaper off with it).
    static bool shaperOn(const VstSample& zone)
    {
        return zone.fatness > VstSampleParameters::kShaperThreshold &&
               (zone.zoneFlags & VstSampleParameters::kFilterBypass) == 0 && zone.getShaperTable() != nullptr;
    }

    // The loop refills at most once per sample and reads up to 3 frames past
    // the position: an advance of more than blockFrames - 4 frames would
    // leave the window past the buffer, so faster pitches play at that limit
    // (also when the factor is not a number).
    static float limitAdvance(const VstSamplerVoice& v, float increment)
    {
        const float limit = float(v.blockFrames - 4);
        return increment < limit ? increment : limit;
    }

    static void renderLfo(VsLFO& lfo, float rate, float sync, double freeFactor, double tempo, double envelopeRate,
                          const VstSamplerVoices& pool, float* out, int frames)
    {
        if (sync != 0.0f)
            lfo.setRate(1.0 - rate, tempo, envelopeRate);
        else
            lfo.setRate(rate * freeFactor * pool.blockRateScale, 0.0, 0.0);
        lfo.renderBlock(out, frames);
    }

    static bool refill(VstSamplerVoice& v, int32_t history, int32_t stride) { return refillRing(v, history, stride); }

    static void targetGains(VstSamplerVoice& v) { setTargetGains<Policy>(v); }

    // Every channel interpolated and shaped, then filtered: channel by
    // channel, or both at once where the stage filters pairs.
    template<int... C>
    static void channelSamples(VstSamplerVoice& v, int32_t i, int32_t mode, float denormal, const float* shaperTable,
                               float* y, std::integer_sequence<int, C...>)
    {
        ((y[C] = channelSample<C>(v, i, mode, denormal, shaperTable)), ...);
        if constexpr (sizeof...(C) == 2 && requires(float& x) { Stage::processStereo(v, x, x); })
            Stage::processStereo(v, y[0], y[1]);
        else
            ((y[C] = Stage::template process<C>(v, y[C])), ...);
    }

    template<int Channel>
    static float channelSample(VstSamplerVoice& v, int32_t i, int32_t mode, float denormal, const float* shaperTable)
    {
        constexpr int stride = Layout::kFloatsPerFrame;
        const float* p = v.readBuffer + i * stride + Channel;
        float y = Policy::interpolate(mode, v.fraction, p[0], p[stride], p[2 * stride], p[3 * stride], denormal);
        if (shaperTable != nullptr)
            y = Policy::shape(shaperTable, y, v.shaperState[Channel], v.shaperFeedbackGain, v.shaperDirectGain,
                              v.shaperDry, v.shaperWet);
        return y;
    }

    // All destinations cleared, then every row added in order.
    static void rowsBlockForm(VstSamplerVoice& v)
    {
        for (int r = 0; r < Rows; ++r)
            *v.rowDestination[r] = 0.0f;
        for (int r = 0; r < Rows; ++r)
            *v.rowDestination[r] += (2.0f * *v.rowAmount[r] - 1.0f) * *v.rowSource[r];
    }

    // Rows 2..N cleared, row 1 stored, rows 2..N added: a row sees what the
    // rows before it wrote.
    static void rowsPerSample(VstSamplerVoice& v)
    {
        if constexpr (Rows > 0)
            rowsPerSampleUnrolled(v, std::make_integer_sequence<int, Rows - 1>{});
    }

    template<int... R>
    static void rowsPerSampleUnrolled(VstSamplerVoice& v, std::integer_sequence<int, R...>)
    {
        ((*v.rowDestination[R + 1] = 0.0f), ...);
        *v.rowDestination[0] = (2.0f * *v.rowAmount[0] - 1.0f) * *v.rowSource[0];
        ((*v.rowDestination[R + 1] += (2.0f * *v.rowAmount[R + 1] - 1.0f) * *v.rowSource[R + 1]), ...);
    }
};
