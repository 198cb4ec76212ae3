// The body of the group loop of statevariablegroup.h, which includes this
// file twice, each time inside a namespace that defines Lanes (SSE2: two
// voices in four lanes; AVX2, under that target: four voices in eight),
// with ORV_STATE_VARIABLE_GROUP_BODY defined. No include guard and no
// includes of its own, on purpose; elsewhere it is empty.
//
// Lanes gives:
// - kVoices, the voices of a group (W);
// - Vector, 2 W floats: both channels of every voice, voice after voice;
// - Positions and Indices, four floats and four ints, one per voice (lanes
//   past W unused);
// - pairs(Positions), each voice's value in both lanes of its channels;
// - window(p, x0, x1, x2), the first three frames at p[k] of every voice;
// - anyAtLeast(a, b), whether a lane of a is at least the one of b.

#if defined(ORV_STATE_VARIABLE_GROUP_BODY)

// Renders one block of frames of the group's voices side by side: per voice
// and lane the arithmetic of CompactKernelFrame::steadyLoop with both
// channels in lanes (interpolation Mode, filter output Output), each voice
// with its own read position, refills, control ticks, gain slew and level.
// Each frame's outputs reach the buses voice after voice, so every bus
// value receives the same sums in the same order as from the voices one by
// one.
template<class Policy, class Stage, int Mode, int Output>
void renderGroupLoop(StateVariableGroupVoice* g, int frames, int32_t history)
{
    constexpr int W = Lanes::kVoices;
    using Vector = typename Lanes::Vector;
    using Positions = typename Lanes::Positions;
    using Indices = typename Lanes::Indices;
    constexpr int kPeriod = Policy::kControlPeriod + 1;

    Vector frequency{}, damping{}, dc{}, slewed{}, notch{}, high{}, band{}, low{};
    Positions position{}, increment{}, blockLength{};
    int nextTick[W];
    uint32_t slewing = 0;
    const float* buffer[W];
    // The voices' pointers in locals (the stores into the buses could
    // otherwise alias them); where all voices play into the same two buses
    // each bus value takes the voices' outputs in a register, in order.
    const float* ampOf[W];
    float* left[W];
    float* right[W];
    bool sharedBuses = g[0].left != g[0].right;
    for (int k = 0; k < 4; ++k)
        blockLength[k] = 3.0e38f;
    for (int k = 0; k < W; ++k)
    {
        VstSamplerVoice& v = *g[k].v;
        const SteadyLocals& s = g[k].locals;
        position[k] = g[k].position;
        increment[k] = s.increment;
        blockLength[k] = s.blockLength;
        buffer[k] = v.readBuffer;
        ampOf[k] = g[k].amp;
        left[k] = g[k].left;
        right[k] = g[k].right;
        sharedBuses = sharedBuses && left[k] == left[0] && right[k] == right[0];
        for (int c = 0; c < 2; ++c)
        {
            frequency[2 * k + c] = v.svfFrequency;
            damping[2 * k + c] = v.svfDamping;
            dc[2 * k + c] = v.antiDenormal;
            notch[2 * k + c] = v.svfState[c];
            high[2 * k + c] = v.svfState[2 + c];
            band[2 * k + c] = v.svfState[4 + c];
            low[2 * k + c] = v.svfState[6 + c];
        }
        slewed[2 * k] = s.slewedLeft;
        slewed[2 * k + 1] = s.slewedRight;
        // Once at its target a gain stays there for the block.
        if (s.slewedLeft != s.targetLeft || s.slewedRight != s.targetRight)
            slewing |= 1u << k;
        nextTick[k] = s.counter >= Policy::kControlPeriod ? 0 : Policy::kControlPeriod - s.counter;
    }
    int firstTick = nextTick[0];
    for (int k = 1; k < W; ++k)
        firstTick = std::min(firstTick, nextTick[k]);

    Vector y{}, gain{};
    Positions fraction{};
    for (int j = 0; j < frames; ++j)
    {
        if (Lanes::anyAtLeast(position, blockLength))
            for (int k = 0; k < W; ++k)
                if (position[k] >= blockLength[k])
                {
                    refillRing(*g[k].v, history, StereoLayout::kFloatsPerFrame);
                    position[k] -= blockLength[k];
                }
        if (slewing != 0)
            for (int k = 0; k < W; ++k)
                if ((slewing & (1u << k)) != 0)
                {
                    SteadyLocals& s = g[k].locals;
                    s.slewedLeft = Policy::slew(s.targetLeft, s.slewedLeft, s.fadeStep);
                    s.slewedRight = Policy::slew(s.targetRight, s.slewedRight, s.fadeStep);
                    slewed[2 * k] = s.slewedLeft;
                    slewed[2 * k + 1] = s.slewedRight;
                    if (s.slewedLeft == s.targetLeft && s.slewedRight == s.targetRight)
                        slewing &= ~(1u << k);
                }
        Positions amp{};
        for (int k = 0; k < W; ++k)
            amp[k] = ampOf[k][j];
        gain = slewed * Lanes::pairs(amp);

        const Indices index = __builtin_convertvector(position, Indices);
        fraction = position - __builtin_convertvector(index, Positions);
        const float* p[W];
        for (int k = 0; k < W; ++k)
            p[k] = buffer[k] + index[k] * StereoLayout::kFloatsPerFrame;
        Vector x0, x1, x2;
        Lanes::window(p, x0, x1, x2);
        const Vector t = Lanes::pairs(fraction);
        Vector x;
        if constexpr (Mode == 0)
            x = (x0 + (x1 - x0) * t) + dc;
        else
        {
            const Vector u = (t - 1.0f) * 0.5f;
            const Vector w = t - 2.0f;
            const Vector slope = u * x2 - w * x1;
            x = ((w * u) * x0 + slope * t) + dc;
        }

        uint32_t ticked = 0;
        if (j == firstTick)
        {
            for (int k = 0; k < W; ++k)
                if (nextTick[k] == j)
                {
                    VstSamplerVoice& v = *g[k].v;
                    if (g[k].filterEnvelopeOn)
                        v.sources[12] = g[k].filterEnvelope[j];
                    Stage::template control<Policy>(v);
                    frequency[2 * k] = frequency[2 * k + 1] = v.svfFrequency;
                    damping[2 * k] = damping[2 * k + 1] = v.svfDamping;
                    nextTick[k] = j + kPeriod;
                    ticked |= 1u << k;
                }
            firstTick = nextTick[0];
            for (int k = 1; k < W; ++k)
                firstTick = std::min(firstTick, nextTick[k]);
        }

        notch = x - band;
        high = notch * damping - low;
        band = band + high * frequency;
        low = low + band * frequency;
        y = Output == 0 ? notch : Output == 1 ? high : Output == 2 ? band : low;
        const Vector out = y * gain;

        if (ticked != 0)
            for (int k = 0; k < W; ++k)
                if ((ticked & (1u << k)) != 0)
                {
                    double& level = g[k].locals.level;
                    level = std::max(level, double(out[2 * k]));
                    level = std::max(level, double(out[2 * k + 1]));
                }
        if (sharedBuses)
        {
            float sumLeft = left[0][j], sumRight = right[0][j];
            for (int k = 0; k < W; ++k)
            {
                sumLeft += out[2 * k];
                sumRight += out[2 * k + 1];
            }
            left[0][j] = sumLeft;
            right[0][j] = sumRight;
        }
        else
            for (int k = 0; k < W; ++k)
            {
                left[k][j] += out[2 * k];
                right[k][j] += out[2 * k + 1];
            }
        position = position + increment;
    }

    for (int k = 0; k < W; ++k)
    {
        VstSamplerVoice& v = *g[k].v;
        SteadyLocals& s = g[k].locals;
        s.gainLeft = gain[2 * k];
        s.gainRight = gain[2 * k + 1];
        s.fraction = fraction[k];
        s.value = y[2 * k];
        s.counter = uint8_t(Policy::kControlPeriod - (nextTick[k] - frames));
        for (int c = 0; c < 2; ++c)
        {
            v.svfState[c] = notch[2 * k + c];
            v.svfState[2 + c] = high[2 * k + c];
            v.svfState[4 + c] = band[2 * k + c];
            v.svfState[6 + c] = low[2 * k + c];
        }
        g[k].position = position[k];
    }
}

#endif
