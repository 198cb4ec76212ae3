#pragma once
// CompactKernelFrame: the body of the four compact kernels, which serve
// voices whose zone has its filter on and little modulation: at most two
// modulation rows and none of noise, LFO 2, shaper or glide (the voice start
// guarantees this, so these steps do not exist here). One kernel serves
// both layouts: the zone's channel count is read every block and picks the
// one- or two-channel sample loop; any other count runs the block set-up
// and the end test but no sample loop (nothing reaches the buses and the
// read position stands still).
//
// The modulation work (Amount slots, LFO 1, step envelope, rows) runs only
// for a voice with rows; the one or two rows are told apart at run time.
// The voice's level is compared only on the control ticks (every 33rd
// frame, counted across blocks), in both layouts.
//
// Template parameters:
// - Stage: StateVariableStage, LadderStage or MultiModeStage;
// - PerFrameFirstRows: the first block evaluates the rows in the per-frame
//   form (row 1 stores without clearing its cell first) instead of the
//   block form; the two differ only for a row 1 reading its own cell;
// - DoubledMonoOutput: in the one-channel path the "Output" source carries
//   2 x y x volumeFactor instead of y (the ladder kernel).
//
// Steady blocks of several voices (no rows, no pitch modulation) may be
// rendered side by side (renderSteadyGroup, steadygroup.h), the voice pool
// deciding before each block with steadyGroupKind.
//
// Real-time: nothing is allocated; the only call per sample is the stream
// refill.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/kernels/compactkernelpolicy.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/kernels/kernelblocksetup.h"
#include "engine/kernels/kernelframe.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/multimodestage.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/kernels/steadygroup.h"
#include "engine/kernels/statevariablelanes.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/zones/vstsample.h"

template<class Stage, bool PerFrameFirstRows, bool DoubledMonoOutput>
class CompactKernelFrame
{
    using Policy = CompactKernelPolicy;

public:
    static void render(VstSamplerVoice& v, float** buses, int frames)
    {
        BlockStart b;
        if (!beginBlock(v, buses, frames, nullptr, b))
            return;
        if (b.channels == 1)
            b.position = sampleLoop<MonoLayout>(v, b.position, frames, b.rows, b.flags, b.envelopes.filter,
                                                b.envelopes.amp, b.lfo1, b.step, b.left, b.right);
        else if (b.channels == 2)
            b.position = sampleLoop<StereoLayout>(v, b.position, frames, b.rows, b.flags, b.envelopes.filter,
                                                  b.envelopes.amp, b.lfo1, b.step, b.left, b.right);
        endBlock(v, b.position);
    }

    // What the block set-up hands the sample loop.
    struct BlockStart
    {
        float position;
        int32_t flags, rows, channels;
        BlockEnvelopes envelopes;
        float *lfo1, *step, *left, *right;
    };

    // The kind (SteadyGroupKind) with which a block of frames of v takes
    // the steady loop side by side with other voices, or kNone where the
    // block takes another loop (or none): one or two channels whose taps
    // name one output of the state-variable filter, the ladder, or the
    // multi-mode filter's mode and stages. It decides before the set-up,
    // from what the set-up leaves as it is, so that a voice pool can render
    // such blocks of several voices side by side.
    static int32_t steadyGroupKind(const VstSamplerVoice& v, int frames)
    {
        if constexpr (kSteadyForm || kLadderGroups || kMultiModeGroups)
        {
            if (v.pool == nullptr || v.zone == nullptr || v.accessor == nullptr || frames <= 0 ||
                frames > v.pool->blockSize || v.pool->kernelPath == KernelPath::scalar)
                return SteadyGroupKind::kNone;
            const int32_t channels = v.zone->getChannelCount();
            if ((channels != 1 && channels != 2) || v.rowCount != 0 || (v.zoneOptions & kOptionPitch) != 0)
                return SteadyGroupKind::kNone;
            if constexpr (kLadderGroups)
                return SteadyGroupKind::of(channels, SteadyGroupKind::kLadder);
            if constexpr (kMultiModeGroups)
            {
                // A mode outside the four keeps the routine of the one
                // before it: such a voice plays alone.
                const MultiModeFilter& filter = v.filter;
                if (filter.mode < 0 || filter.mode > 3)
                    return SteadyGroupKind::kNone;
                return SteadyGroupKind::of(channels, SteadyGroupKind::multiMode(filter.mode, filter.twoStage));
            }
            if (!tapsInFilterState(v))
                return SteadyGroupKind::kNone;
            const ptrdiff_t tap = v.filterTap - v.svfState;
            if (tap % 2 != 0 || (channels == 2 && v.filterTap2 != v.filterTap + 1))
                return SteadyGroupKind::kNone;
            return SteadyGroupKind::of(channels, int32_t(tap / 2));
        }
        return SteadyGroupKind::kNone;
    }

    // The block up to the sample loop: envelopes (into envelopeBuffers[0]
    // and [1], or the pool's buffers for null), gains, modulation sources,
    // pitch, the filter's block set-up and the first block's values. False
    // where the voice ended instead. A group's set-up hands the envelope
    // blocks to deferred (see renderBlockEnvelopes).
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
        const double tempo = v.host != nullptr ? v.host->getTempo() : 120.0;
        const double masterVolume = v.host != nullptr ? v.host->getMasterVolume() : 1.0;
        const double envelopeRate = pool.currentRateRatio * pool.sampleRate;
        const int32_t options = v.zoneOptions;
        const int32_t rows = v.rowCount;
        b.position = v.readPosition;
        b.rows = rows;

        // Envelopes and release.
        const int32_t flags = v.voiceFlags.load();
        b.flags = flags;
        float* filterBuffer = envelopeBuffers != nullptr ? envelopeBuffers[0] : pool.envelopeBufferA;
        float* ampBuffer = envelopeBuffers != nullptr ? envelopeBuffers[1] : pool.envelopeBufferB;
        b.envelopes = renderBlockEnvelopes(
            v, pool, flags, tempo, envelopeRate, frames, filterBuffer, ampBuffer,
            [&v, rows] { rowsBlockForm(v, rows); }, deferred);
        const float* filterEnvelope = b.envelopes.filter;
        float* ampEnvelope = b.envelopes.amp;

        // Base gains.
        setBaseGains(v, zone, masterVolume);

        // Modulation sources, only for a voice with rows.
        float* lfo1 = pool.scratchBufferB;
        float* step = pool.scratchBufferA;
        b.lfo1 = lfo1;
        b.step = step;
        if (rows != 0)
        {
            for (int32_t n = 0; n < v.modValueCount && n < 24; ++n)
            {
                const int32_t k = v.modValueList[n];
                if (k < VstSampleParameters::kModValueCount)
                    v.amounts[k] =
                        zone.modValueLow[k] + (zone.modValueHigh[k] - zone.modValueLow[k]) * zone.modValue[k];
            }
            if ((options & kOptionLfo1) != 0)
            {
                if (zone.lfoSync[0] != 0.0f)
                    v.lfo1.setRate(1.0 - zone.lfoFrequency[0], tempo, envelopeRate);
                else
                    v.lfo1.setRate(zone.lfoFrequency[0] * 30.0 * pool.blockRateScale, 0.0, 0.0);
                v.lfo1.renderBlock(lfo1, frames);
            }
            if ((options & kOptionStepEnvelope) != 0)
            {
                v.stepEnvelope->setTempo(tempo);
                v.stepEnvelope->setSampleRate(envelopeRate);
                v.stepEnvelope->renderBlock(step, frames);
            }
        }

        // Pitch and rate.
        v.blockLength = float(v.blockFrames);
        v.pitch = float(double(v.basePitch) + pool.pitchOffset + v.stream->getPitchOffset(v.accessor));
        v.rateRatio = float(pool.blockRateScale * zone.getRateRatio());
        v.blockIncrement = limitAdvance(v, Policy::pitchFactor(pool, v.pitch) * v.rateRatio);

        b.channels = zone.getChannelCount();
        b.left = buses[v.outputBus];
        b.right = buses[v.outputBus2];
        Stage::beginBlock(v);

        if ((flags & VstSamplerVoice::kFirstBlock) != 0)
        {
            v.voiceFlags.fetch_and(~VstSamplerVoice::kFirstBlock);
            v.sources[1] = (options & kOptionLfo1) != 0 && rows != 0 ? lfo1[0] : 0.0f;
            if ((flags & VstSamplerVoice::kFilterEnvelope) != 0)
                v.sources[12] = filterEnvelope[0];
            if ((options & kOptionStepEnvelope) != 0 && rows != 0)
                v.stepEnvelopeValue = step[0];
            v.volume2Mod = 0.0f;
            v.volumeMod = 0.0f;
            firstBlockRows(v, rows);
            if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
            {
                startAmpEnvelope(v, ampEnvelope, frames);
                firstBlockRows(v, rows);
            }
            targetGains(v);
            v.slewedGainLeft = v.targetGainLeft;
            v.slewedGainRight = v.targetGainRight;
            Stage::template firstControl<Policy>(v);
        }
        return true;
    }

    // The block after the sample loop, which left the read position at
    // position.
    static void endBlock(VstSamplerVoice& v, float position)
    {
        v.readPosition = position;
        if (v.streamDrained || v.ampEnvelope->isIdle())
            v.finish();
    }

    // What the steady loop of a block with both channels in lanes starts
    // from (the group loop renders several such voices side by side).
    struct SteadyStart
    {
        SteadyLocals locals;
        const float* amp;
        float steadyAmp;
        bool filterEnvelopeOn;
    };

    static SteadyStart beginSteady(VstSamplerVoice& v, int32_t flags, const float* ampEnvelope)
    {
        return {SteadyLocals::begin<Policy>(v), (flags & VstSamplerVoice::kAmpEnvelope) != 0 ? ampEnvelope : nullptr,
                v.sources[13], (flags & VstSamplerVoice::kFilterEnvelope) != 0};
    }

    // The blocks of count voices whose steadyGroupKind(frames) is kind,
    // side by side (see steadygroup.h); each voice's set-up, loop and end
    // as render would do them. The voices' kernels may differ in
    // PerFrameFirstRows: that changes nothing for voices without rows.
    static void renderSteadyGroup(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block,
                                  int32_t kind)
    {
        renderSteadyGroupOf<Policy, Stage, true, 0>(
            voices, count, block, kind,
            [](VstSamplerVoice& v, float** buses, int frames, float* const* envelopeBuffers, SteadyGroupVoice& g,
               EnvelopeBatch& deferred)
            {
                // steadyGroupKind has checked what beginBlock ends a voice for.
                BlockStart b{};
                beginBlock(v, buses, frames, envelopeBuffers, b, &deferred);
                const SteadyStart s = beginSteady(v, b.flags, b.envelopes.amp);
                if (s.amp == nullptr)
                    std::fill(envelopeBuffers[1], envelopeBuffers[1] + frames, s.steadyAmp);
                g = {&v,
                     b.position,
                     b.envelopes.filter,
                     s.amp != nullptr ? s.amp : envelopeBuffers[1],
                     s.filterEnvelopeOn,
                     s.locals,
                     b.left,
                     b.right,
                     s.amp != nullptr};
            },
            [](VstSamplerVoice& v, const SteadyGroupVoice& g, int frames)
            {
                // A voice whose ring drained on its first frame rendered
                // none: its envelope values stay as they were.
                if (g.filterEnvelopeOn && frames > 0)
                    v.sources[12] = g.filterEnvelope[frames - 1];
                g.locals.end(v, g.ampEnvelopeOn ? g.amp : nullptr, frames);
                endBlock(v, g.position);
            });
    }

private:
    static constexpr int32_t kOptionLfo1 = 0x1;
    static constexpr int32_t kOptionPitch = 0x8;
    static constexpr int32_t kOptionStepEnvelope = 0x80;

    template<class Layout>
    static float sampleLoop(VstSamplerVoice& v, float position, int frames, int32_t rows, int32_t flags,
                            const float* filterEnvelope, const float* ampEnvelope, const float* lfo1, const float* step,
                            float* left, float* right)
    {
        VstSamplerVoices& pool = *v.pool;
        const int32_t options = v.zoneOptions;
        const int32_t history = pool.interpolationHistory;
        const int32_t mode = pool.interpolationMode;
        const float denormal = v.antiDenormal;
        const bool pitchModulated = (options & kOptionPitch) != 0;
        if constexpr (kSteadyForm)
        {
            if (frames > 0 && rows == 0 && !pitchModulated && tapsInFilterState(v))
            {
                if constexpr (Layout::kChannels == 2 && kStereoFilterLanes)
                    if (pool.kernelPath != KernelPath::scalar)
                    {
                        // Both channels in the lanes of one register where the
                        // taps name one output for the two channels.
                        const ptrdiff_t tap = v.filterTap - v.svfState;
                        if (tap % 2 == 0 && v.filterTap2 == v.filterTap + 1 && mode != 2)
                            return mode == 0 ? steadyLanes<0>(v, position, frames, flags, filterEnvelope, ampEnvelope,
                                                              left, right, int32_t(tap / 2))
                                             : steadyLanes<1>(v, position, frames, flags, filterEnvelope, ampEnvelope,
                                                              left, right, int32_t(tap / 2));
                    }
                if (mode == 0)
                    return steadyLoop<Layout, 0>(v, position, frames, flags, filterEnvelope, ampEnvelope, left, right);
                if (mode == 2)
                    return steadyLoop<Layout, 2>(v, position, frames, flags, filterEnvelope, ampEnvelope, left, right);
                return steadyLoop<Layout, 1>(v, position, frames, flags, filterEnvelope, ampEnvelope, left, right);
            }
        }
        for (int j = 0; j < frames; ++j)
        {
            if (position >= v.blockLength)
            {
                if (!refill<Layout>(v, history))
                    break;
                position -= v.blockLength;
            }
            if ((flags & VstSamplerVoice::kFilterEnvelope) != 0)
                v.sources[12] = filterEnvelope[j];
            if ((flags & VstSamplerVoice::kAmpEnvelope) != 0)
                v.sources[13] = ampEnvelope[j];
            v.volume2Mod = 0.0f;
            v.volumeMod = 0.0f;
            if (rows != 0)
            {
                v.sources[1] = (options & kOptionLfo1) != 0 ? lfo1[j] : 0.0f;
                if ((options & kOptionStepEnvelope) != 0)
                    v.stepEnvelopeValue = step[j];
                rowsPerFrame(v, rows);
            }
            targetGains(v);
            v.slewedGainLeft = Policy::slew(v.targetGainLeft, v.slewedGainLeft, v.fadeStep);
            v.slewedGainRight = Policy::slew(v.targetGainRight, v.slewedGainRight, v.fadeStep);
            v.targetGainLeft = v.slewedGainLeft * v.sources[13];
            v.targetGainRight = v.slewedGainRight * v.sources[13];

            const int32_t i = int32_t(position);
            v.fraction = position - float(i);
            constexpr int stride = Layout::kFloatsPerFrame;
            const float* p = v.readBuffer + i * stride;
            constexpr int channels = Layout::kChannels;
            float y0 = Policy::template interpolateIn<channels>(mode, v.fraction, p[0], p[stride], p[2 * stride],
                                                                p[3 * stride], denormal);
            float y1 = 0.0f;
            if constexpr (channels == 2)
                y1 = Policy::template interpolateIn<channels>(mode, v.fraction, p[1], p[stride + 1], p[2 * stride + 1],
                                                              p[3 * stride + 1], denormal);
            const bool tick = Policy::tick(v.controlCounter);
            if (tick)
                Stage::template control<Policy>(v);

            float outLeft, outRight;
            if constexpr (Layout::kChannels == 2)
            {
                if constexpr (requires(float& x) { Stage::processStereo(v, x, x); })
                    Stage::processStereo(v, y0, y1);
                else
                {
                    y0 = Stage::template process<0>(v, y0);
                    y1 = Stage::template process<1>(v, y1);
                }
                v.sampleValue = y0;
                v.sources[11] = y0;
                outLeft = y0 * v.targetGainLeft;
                outRight = y1 * v.targetGainRight;
            }
            else
            {
                y0 = Stage::template process<0>(v, y0);
                v.sampleValue = DoubledMonoOutput ? 2.0f * y0 * v.volumeFactor : y0;
                v.sources[11] = v.sampleValue;
                outLeft = y0 * v.targetGainLeft;
                outRight = y0 * v.targetGainRight;
            }
            if (tick)
            {
                v.level = std::max(v.level, double(outLeft));
                v.level = std::max(v.level, double(outRight));
            }
            left[j] += outLeft;
            right[j] += outRight;
            if (pitchModulated)
                position += limitAdvance(v, Policy::pitchFactor(pool, v.pitch + v.pitchMod) * v.rateRatio);
            else
                position += v.blockIncrement;
        }
        return position;
    }

    // A state-variable voice without rows and without pitch modulation
    // changes per sample only through the envelopes, the gain slew, the
    // filter's control ticks and the read position: steadyLoop renders its
    // blocks.
    static constexpr bool kSteadyForm = std::is_same_v<Stage, StateVariableStage>;
    // The ladder's steady blocks (no rows, no pitch modulation) take the
    // general loop alone and the group loop side by side; its one-channel
    // "Output" source is doubled, as the group loop knows.
    static constexpr bool kLadderGroups = std::is_same_v<Stage, LadderStage> && DoubledMonoOutput;
    // So do the multi-mode filter's, its coefficient updates served per
    // voice.
    static constexpr bool kMultiModeGroups = std::is_same_v<Stage, MultiModeStage>;
    using StereoLanes = StateVariableLanes<Policy>;
    static constexpr bool kStereoFilterLanes = StereoLanes::kAvailable;

    // Whether both filter taps point into svfState (they always do for a
    // state-variable voice; a voice set up otherwise takes the general loop).
    static bool tapsInFilterState(const VstSamplerVoice& v)
    {
        const auto inside = [&v](const float* tap)
        { return std::less_equal<const float*>()(v.svfState, tap) && std::less<const float*>()(tap, v.svfState + 8); };
        return inside(v.filterTap) && inside(v.filterTap2);
    }

    // The sample loop of a steady block: the same arithmetic in the same
    // order as the general loop, with the voice's per-sample values
    // (SteadyLocals) and the filter's state kept in locals and the
    // interpolation mode fixed at compile time. The voice's fields end the
    // block as the general loop leaves them.
    template<class Layout, int Mode, int Output = -1>
    static float steadyLoop(VstSamplerVoice& v, float position, int frames, int32_t flags, const float* filterEnvelope,
                            const float* ampEnvelope, float* left, float* right)
    {
        // Output 0..3: a two-channel voice whose channels are filtered side
        // by side in SSE2 lanes, both taps on that output (notch, high, band,
        // low); -1: channel by channel, each tap read by its index.
        constexpr bool lanes = Output >= 0;
        constexpr int stride = Layout::kFloatsPerFrame;
        const int32_t history = v.pool->interpolationHistory;
        const float denormal = v.antiDenormal;
        // Without an amplitude envelope the "Amp Envelope" source keeps its
        // value through the block.
        SteadyStart start = beginSteady(v, flags, ampEnvelope);
        const bool filterEnvelopeOn = start.filterEnvelopeOn;
        const float* amp = start.amp;
        const float steadyAmp = start.steadyAmp;
        SteadyLocals& locals = start.locals;
        auto& [targetLeft, targetRight, fadeStep, blockLength, increment, slewedLeft, slewedRight, gainLeft, gainRight,
               fraction, value, level, counter] = locals;
        const float volumeFactor = v.volumeFactor;
        float frequency = v.svfFrequency;
        float damping = v.svfDamping;
        // notch, high, band and low of channels 0 and 1, as in svfState; the
        // taps pick from them by index.
        FilterState state(v.svfState);
        [[maybe_unused]] StereoLanes::State laneState(v.svfState);
        const int32_t tapLeft = int32_t(v.filterTap - v.svfState);
        const int32_t tapRight = int32_t(v.filterTap2 - v.svfState);
        const float* buffer = v.readBuffer;
        // The frames rendered: fewer where a refill drains the ring.
        int rendered = frames;
        for (int j = 0; j < frames; ++j)
        {
            if (position >= blockLength)
            {
                if (!refill<Layout>(v, history))
                {
                    rendered = j;
                    break;
                }
                buffer = v.readBuffer;
                position -= blockLength;
            }
            slewedLeft = Policy::slew(targetLeft, slewedLeft, fadeStep);
            slewedRight = Policy::slew(targetRight, slewedRight, fadeStep);
            const float a = amp != nullptr ? amp[j] : steadyAmp;
            gainLeft = slewedLeft * a;
            gainRight = slewedRight * a;

            const int32_t i = int32_t(position);
            fraction = position - float(i);
            const float* p = buffer + i * stride;
            float y0 = 0.0f, y1 = 0.0f;
            [[maybe_unused]] StereoLanes::Pair x;
            if constexpr (lanes)
                x = StereoLanes::interpolate<Mode>(fraction, p, denormal);
            else
            {
                constexpr int channels = Layout::kChannels;
                y0 = Policy::template interpolateIn<channels>(Mode, fraction, p[0], p[stride], p[2 * stride],
                                                              p[3 * stride], denormal);
                if constexpr (channels == 2)
                    y1 = Policy::template interpolateIn<channels>(Mode, fraction, p[1], p[stride + 1],
                                                                  p[2 * stride + 1], p[3 * stride + 1], denormal);
            }
            const bool tick = Policy::tick(counter);
            if (tick)
            {
                if (filterEnvelopeOn)
                    v.sources[12] = filterEnvelope[j];
                Stage::template control<Policy>(v);
                frequency = v.svfFrequency;
                damping = v.svfDamping;
            }
            if constexpr (lanes)
            {
                laneState.template step<Output>(x, frequency, damping, y0, y1);
            }
            else
            {
                state.step0(y0, frequency, damping);
                y0 = state.at(tapLeft);
            }
            float outLeft, outRight;
            if constexpr (Layout::kChannels == 2)
            {
                if constexpr (!lanes)
                {
                    state.step1(y1, frequency, damping);
                    y1 = state.at(tapRight);
                }
                value = y0;
                outLeft = y0 * gainLeft;
                outRight = y1 * gainRight;
            }
            else
            {
                value = DoubledMonoOutput ? 2.0f * y0 * volumeFactor : y0;
                outLeft = y0 * gainLeft;
                outRight = y0 * gainRight;
            }
            if (tick)
            {
                level = std::max(level, double(outLeft));
                level = std::max(level, double(outRight));
            }
            left[j] += outLeft;
            right[j] += outRight;
            position += increment;
        }
        if (filterEnvelopeOn && rendered > 0)
            v.sources[12] = filterEnvelope[rendered - 1];
        if constexpr (lanes)
            laneState.store(v.svfState);
        else
            state.store(v.svfState);
        locals.end(v, amp, rendered);
        return position;
    }

    // steadyLoop with both channels in SSE2 lanes, the output fixed.
    template<int Mode>
    static float steadyLanes(VstSamplerVoice& v, float position, int frames, int32_t flags, const float* filterEnvelope,
                             const float* ampEnvelope, float* left, float* right, int32_t output)
    {
        switch (output)
        {
            case 0:
                return steadyLoop<StereoLayout, Mode, 0>(v, position, frames, flags, filterEnvelope, ampEnvelope, left,
                                                         right);
            case 1:
                return steadyLoop<StereoLayout, Mode, 1>(v, position, frames, flags, filterEnvelope, ampEnvelope, left,
                                                         right);
            case 2:
                return steadyLoop<StereoLayout, Mode, 2>(v, position, frames, flags, filterEnvelope, ampEnvelope, left,
                                                         right);
            default:
                return steadyLoop<StereoLayout, Mode, 3>(v, position, frames, flags, filterEnvelope, ampEnvelope, left,
                                                         right);
        }
    }

    // The state-variable filter's eight values of svfState (notch, high,
    // band and low of channels 0 and 1) in locals of their own, with
    // StateVariableStage::step for channel 0 and channel 1. Named values,
    // not an array read at a run-time index: the integrators of each frame
    // then stay in registers for the next.
    struct FilterState
    {
        float notch[2], high[2], band[2], low[2];

        explicit FilterState(const float* from)
        {
            for (int c = 0; c < 2; ++c)
            {
                notch[c] = from[c];
                high[c] = from[2 + c];
                band[c] = from[4 + c];
                low[c] = from[6 + c];
            }
        }
        void store(float* to) const
        {
            for (int c = 0; c < 2; ++c)
            {
                to[c] = notch[c];
                to[2 + c] = high[c];
                to[4 + c] = band[c];
                to[6 + c] = low[c];
            }
        }
        void step0(float x, float f, float d) { step<0>(x, f, d); }
        void step1(float x, float f, float d) { step<1>(x, f, d); }
        // The value at index k (0..7) of svfState.
        float at(int32_t k) const
        {
            switch (k)
            {
                case 0:
                    return notch[0];
                case 1:
                    return notch[1];
                case 2:
                    return high[0];
                case 3:
                    return high[1];
                case 4:
                    return band[0];
                case 5:
                    return band[1];
                case 6:
                    return low[0];
                default:
                    return low[1];
            }
        }

    private:
        template<int C>
        void step(float x, float f, float d)
        {
            notch[C] = x - band[C];
            high[C] = notch[C] * d - low[C];
            band[C] = band[C] + high[C] * f;
            low[C] = low[C] + band[C] * f;
        }
    };

    // See KernelFrame: the window reads up to 3 frames past the position.
    static float limitAdvance(const VstSamplerVoice& v, float increment)
    {
        const float limit = float(v.blockFrames - 4);
        return increment < limit ? increment : limit;
    }

    template<class Layout>
    static bool refill(VstSamplerVoice& v, int32_t history)
    {
        return refillRing(v, history, Layout::kFloatsPerFrame);
    }

    static void targetGains(VstSamplerVoice& v) { setTargetGains<Policy>(v); }

    static float rowValue(const VstSamplerVoice& v, int32_t r)
    {
        return (2.0f * *v.rowAmount[r] - 1.0f) * *v.rowSource[r];
    }

    // All destinations cleared, then every row added in order.
    static void rowsBlockForm(VstSamplerVoice& v, int32_t rows)
    {
        for (int32_t r = 0; r < rows; ++r)
            *v.rowDestination[r] = 0.0f;
        for (int32_t r = 0; r < rows; ++r)
            *v.rowDestination[r] += rowValue(v, r);
    }

    // Row 2's cell cleared, row 1 stored, row 2 added.
    static void rowsPerFrame(VstSamplerVoice& v, int32_t rows)
    {
        if (rows == 2)
        {
            *v.rowDestination[1] = 0.0f;
            *v.rowDestination[0] = rowValue(v, 0);
            *v.rowDestination[1] += rowValue(v, 1);
        }
        else if (rows == 1)
            *v.rowDestination[0] = rowValue(v, 0);
    }

    static void firstBlockRows(VstSamplerVoice& v, int32_t rows)
    {
        if constexpr (PerFrameFirstRows)
            rowsPerFrame(v, rows);
        else
            rowsBlockForm(v, rows);
    }
};
