// The body of the group loop of steadygroup.h, which includes this file
// twice, each time inside a namespace whose lane types it takes (SSE2, and
// AVX2 under that target), with ORV_STEADY_GROUP_BODY defined. No include
// guard and no includes of its own, on purpose; elsewhere it is empty.
//
// Lanes gives:
// - kVoices (W) and kChannels (C): a group's most voices and their
//   channels; voice k's channel c is lane C k + c;
// - Vector, W C floats; Doubles, as many doubles;
// - Positions and Indices, a float and an int per voice (lanes past W
//   unused);
// - perChannel(Positions), each voice's value in the lanes of its channels;
// - window(p, x0, x1, x2, x3), the first four frames at p[k] of every
//   voice;
// - anyAtLeast(a, b), whether a lane of a is at least the one of b;
// - max(a, b), per lane a where a > b, else b;
// - kFrames, the lanes of a Vector, and transpose(rows), which turns
//   kFrames Vectors (one per frame) into one per lane (its run of frames);
// - load and store of kFrames floats;
// - amps(ampOf, j, a), the values at ampOf[k] + j .. j + kFrames - 1 of
//   every voice as kFrames Positions, one per frame.

#if defined(ORV_STEADY_GROUP_BODY)

// What an empty lane reads: silence, two channels of four frames.
alignas(32) inline constexpr float kSilentWindow[8] = {};

// The interpolation of a kernel's arithmetic (Policy) on float lanes V:
// the single steps as in MonoTableKernelPolicy::interpolate (or, for the
// two-channel table arithmetic, StereoTableKernelPolicy::interpolate), the
// double ones on double lanes D of as many values. x0..x3 are the window's
// frames, t the fractions, dc the anti-denormal offsets.
template<class Policy, int Mode, class D, class V>
V interpolateLanes(V t, V x0, V x1, V x2, V x3, V dc)
{
    if constexpr (std::is_base_of_v<StereoTableKernelPolicy, Policy>)
    {
        if constexpr (Mode == 0)
            return ((x1 - x0) * t + x0) + dc;
        const V a = (t - 1.0f) * 0.5f;
        const V b = t - 2.0f;
        if constexpr (Mode == 2)
        {
            const V g = t - 3.0f;
            const V w = __builtin_convertvector(
                __builtin_convertvector(a, D) * __builtin_convertvector(b, D) * 0.3333333333333333, V);
            const V d = t * g;
            const V e0 = d * a;
            const V e1 = (b * d) * 0.5f;
            const V e2 = w * g;
            const V e3 = t * w;
            return (((e1 * x1 - e2 * x0) - e0 * x2) + e3 * x3) + dc;
        }
        else
            return ((b * a) * x0 + (a * x2 - b * x1) * t) + dc;
    }
    else
    {
        if constexpr (Mode == 0)
            return (x0 + (x1 - x0) * t) + dc;
        const V u = (t - 1.0f) * 0.5f;
        const V v = t - 2.0f;
        if constexpr (Mode == 2)
        {
            const V w = t - 3.0f;
            const V r = __builtin_convertvector(__builtin_convertvector(u * v, D) * (1.0 / 3.0), V);
            const V e = t * w;
            const D sum = __builtin_convertvector(e * v, D) * 0.5 * __builtin_convertvector(x1, D) -
                          __builtin_convertvector(r * w * x0, D) - __builtin_convertvector(e * u * x2, D) +
                          __builtin_convertvector(r * t * x3, D) + __builtin_convertvector(dc, D);
            return __builtin_convertvector(sum, V);
        }
        else
            return ((v * u) * x0 + (u * x2 - v * x1) * t) + dc;
    }
}

// Renders one block of frames of the group's count voices (2..W) side by
// side, voice k from frame g[k].begin to g[k].end (the first voice may
// start later, the last one end earlier, each at a piece boundary of its
// own): per voice and lane the arithmetic of its kernel's steady loop
// (Output 0..3: the compact kernels' with the state-variable filter playing
// that output; -1: the table kernels' without filter), interpolation Mode,
// each voice with its own read position, refills, control ticks, gain slew
// and level. Each frame's outputs reach the buses voice after voice, so
// every bus value receives the same sums in the same order as from the
// voices one by one. silence holds at least frames zeros.
template<class Lanes, class Policy, class Stage, int Mode, int Output>
void renderGroupLoop(SteadyGroupVoice* g, int count, int frames, int32_t history, const float* silence)
{
    constexpr int W = Lanes::kVoices;
    constexpr int C = Lanes::kChannels;
    constexpr bool kFiltered = Output >= 0;
    constexpr bool kLevelEveryFrame = Policy::kLevelEveryFrame;
    using Vector = typename Lanes::Vector;
    using Doubles = typename Lanes::Doubles;
    using Positions = typename Lanes::Positions;
    using Indices = typename Lanes::Indices;
    constexpr int kPositionLanes = int(sizeof(Positions) / sizeof(float));
    constexpr int kPeriod = Policy::kControlPeriod + 1;

    Vector frequency{}, damping{}, dc{}, notch{}, high{}, band{}, low{};
    // Two channels: each voice's left and right gain in its two lanes of
    // slewed. One channel: the left gains in slewed, the right ones in
    // slewedRight.
    Vector slewed{}, slewedRight{};
    // The largest outputs so far (levels measured on every frame), in the
    // same lanes as the gains.
    Vector peak{}, peakRight{};
    Positions position{}, increment{}, blockLength{};
    int nextTick[W];
    uint32_t slewing = 0;
    const float* buffer[W];
    // The voices' pointers in locals (the stores into the buses could
    // otherwise alias them), all indexed by the group's frame: where a voice
    // starts later, they point that many frames before its own blocks.
    const float* ampOf[W];
    const float* filterEnvelopeOf[W];
    float* left[W];
    float* right[W];
    Vector y{}, gain{}, gainRight{};
    Positions fraction{};
    constexpr int kRight = C == 2 ? 1 : 0;

    // An empty lane reads silence with no offset, gains of -0 and no filter
    // state: its outputs are -0, which leave any bus value as it is. It
    // never refills, slews or ticks.
    const auto clearLane = [&](int k) __attribute__((always_inline))
    {
        position[k] = 0.0f;
        increment[k] = 0.0f;
        blockLength[k] = 3.0e38f;
        buffer[k] = kSilentWindow;
        nextTick[k] = INT_MAX;
        slewing &= ~(1u << k);
        for (int c = 0; c < C; ++c)
        {
            const int lane = C * k + c;
            dc[lane] = frequency[lane] = damping[lane] = 0.0f;
            notch[lane] = high[lane] = band[lane] = low[lane] = 0.0f;
            slewed[lane] = -0.0f;
            peak[lane] = -3.0e38f;
        }
        if constexpr (C == 1)
        {
            slewedRight[k] = -0.0f;
            peakRight[k] = -3.0e38f;
        }
    };
    // Voice k into its lane, from the group's frame g[k].begin on.
    const auto loadLane = [&](int k) __attribute__((always_inline))
    {
        VstSamplerVoice& v = *g[k].v;
        const SteadyLocals& s = g[k].locals;
        position[k] = g[k].position;
        increment[k] = s.increment;
        blockLength[k] = s.blockLength;
        buffer[k] = v.readBuffer;
        for (int c = 0; c < C; ++c)
        {
            dc[C * k + c] = v.antiDenormal;
            if constexpr (kFiltered)
            {
                frequency[C * k + c] = v.svfFrequency;
                damping[C * k + c] = v.svfDamping;
                notch[C * k + c] = v.svfState[c];
                high[C * k + c] = v.svfState[2 + c];
                band[C * k + c] = v.svfState[4 + c];
                low[C * k + c] = v.svfState[6 + c];
            }
        }
        if constexpr (C == 2)
        {
            slewed[2 * k] = s.slewedLeft;
            slewed[2 * k + 1] = s.slewedRight;
        }
        else
        {
            slewed[k] = s.slewedLeft;
            slewedRight[k] = s.slewedRight;
        }
        // Once at its target a gain stays there for the block.
        if (s.slewedLeft != s.targetLeft || s.slewedRight != s.targetRight)
            slewing |= 1u << k;
        if constexpr (!kLevelEveryFrame)
            nextTick[k] = g[k].begin + (s.counter >= Policy::kControlPeriod ? 0 : Policy::kControlPeriod - s.counter);
    };
    // Voice k's lane back into the voice after its last frame, end - 1.
    const auto storeLane = [&](int k, int end) __attribute__((always_inline))
    {
        VstSamplerVoice& v = *g[k].v;
        SteadyLocals& s = g[k].locals;
        const Vector& rightGains = C == 2 ? gain : gainRight;
        s.gainLeft = gain[C * k];
        s.gainRight = rightGains[C * k + kRight];
        s.fraction = fraction[k];
        s.value = y[C * k];
        if constexpr (kLevelEveryFrame)
        {
            // The largest of a voice's outputs, taken frame by frame in the
            // general loop: the same value (the level starts the block at
            // 0, and no output that is not a number or not above it counts).
            const Vector& rightPeaks = C == 2 ? peak : peakRight;
            for (const float candidate : {peak[C * k], rightPeaks[C * k + kRight]})
                if (double(candidate) > s.level)
                    s.level = candidate;
        }
        else
            s.counter = uint8_t(Policy::kControlPeriod - (nextTick[k] - end));
        if constexpr (kFiltered)
            for (int c = 0; c < C; ++c)
            {
                v.svfState[c] = notch[C * k + c];
                v.svfState[2 + c] = high[C * k + c];
                v.svfState[4 + c] = band[C * k + c];
                v.svfState[6 + c] = low[C * k + c];
            }
        g[k].position = position[k];
    };

    // Only the first voice may start later and only the last one end
    // earlier than the group's block.
    const int last = count - 1;
    int lateLane = g[0].begin > 0 ? 0 : -1;
    int earlyLane = g[last].end < frames ? last : -1;
    const bool ranged = lateLane >= 0 || earlyLane >= 0;
    const auto nextRangeEvent = [&]() __attribute__((always_inline))
    {
        return std::min(lateLane >= 0 ? g[0].begin : INT_MAX, earlyLane >= 0 ? g[last].end : INT_MAX);
    };
    int rangeEvent = nextRangeEvent();
    bool sharedBuses = g[0].left != g[0].right;
    // Position lanes past W (never read) never refill either.
    for (int k = W; k < kPositionLanes; ++k)
        blockLength[k] = 3.0e38f;
    for (int k = 0; k < W; ++k)
    {
        clearLane(k);
        ampOf[k] = silence;
        filterEnvelopeOf[k] = nullptr;
        left[k] = right[k] = nullptr;
    }
    for (int k = 0; k < count; ++k)
    {
        ampOf[k] = g[k].amp - g[k].begin;
        filterEnvelopeOf[k] = g[k].filterEnvelope - g[k].begin;
        left[k] = g[k].left - g[k].begin;
        right[k] = g[k].right - g[k].begin;
        sharedBuses = sharedBuses && left[k] == left[0] && right[k] == right[0];
        if (k != lateLane)
            loadLane(k);
    }
    int firstTick = nextTick[0];
    for (int k = 1; k < count; ++k)
        firstTick = std::min(firstTick, nextTick[k]);

    // The outputs of frames j .. j + n - 1 into the buses, frame after frame
    // and voice after voice.
    const auto store = [&](int j, int n, const Vector* outs, const Vector* outsRight)
    {
        for (int f = 0; f < n; ++f)
            for (int k = 0; k < count; ++k)
            {
                left[k][j + f] += outs[f][C * k];
                right[k][j + f] += outsRight[f][C * k + kRight];
            }
    };
    // The frames go kFrames at a time: the voices' "Amp Envelope" values
    // transposed into one register per frame; where all voices share two
    // buses, the outputs transposed into each lane's run of frames and
    // added to the buses' run lane after lane (each bus value still takes
    // the voices' outputs in order).
    constexpr int F = Lanes::kFrames;
    for (int first = 0; first < frames; first += F)
    {
        const int n = std::min(F, frames - first);
        Positions amps[F];
        if (n == F)
            Lanes::amps(ampOf, first, amps);
        else
            for (int f = 0; f < n; ++f)
            {
                amps[f] = Positions{};
                for (int k = 0; k < W; ++k)
                    amps[f][k] = ampOf[k][first + f];
            }
        // Outside its frames a lane's gains stay -0.
        if (ranged)
            for (int f = 0; f < n; ++f)
            {
                if (first + f < g[0].begin)
                    amps[f][0] = 0.0f;
                if (first + f >= g[last].end)
                    amps[f][last] = 0.0f;
            }
        // Voice k's left output in lane C k of outs, its right one in lane
        // C k + 1 of outs or lane k of outsRight.
        Vector outs[F], outsRight[F];
        for (int f = 0; f < n; ++f)
        {
            const int j = first + f;
            if (j == rangeEvent)
            {
                if (earlyLane >= 0 && j == g[earlyLane].end)
                {
                    storeLane(earlyLane, j);
                    clearLane(earlyLane);
                    earlyLane = -1;
                }
                if (lateLane >= 0 && j == g[lateLane].begin)
                {
                    loadLane(lateLane);
                    lateLane = -1;
                }
                rangeEvent = nextRangeEvent();
                firstTick = nextTick[0];
                for (int k = 1; k < count; ++k)
                    firstTick = std::min(firstTick, nextTick[k]);
            }
            if (Lanes::anyAtLeast(position, blockLength))
                for (int k = 0; k < count; ++k)
                    if (position[k] >= blockLength[k])
                    {
                        refillRing(*g[k].v, history, C);
                        position[k] -= blockLength[k];
                    }
            if (slewing != 0)
                for (int k = 0; k < count; ++k)
                    if ((slewing & (1u << k)) != 0)
                    {
                        SteadyLocals& s = g[k].locals;
                        s.slewedLeft = Policy::slew(s.targetLeft, s.slewedLeft, s.fadeStep);
                        s.slewedRight = Policy::slew(s.targetRight, s.slewedRight, s.fadeStep);
                        if constexpr (C == 2)
                        {
                            slewed[2 * k] = s.slewedLeft;
                            slewed[2 * k + 1] = s.slewedRight;
                        }
                        else
                        {
                            slewed[k] = s.slewedLeft;
                            slewedRight[k] = s.slewedRight;
                        }
                        if (s.slewedLeft == s.targetLeft && s.slewedRight == s.targetRight)
                            slewing &= ~(1u << k);
                    }
            gain = slewed * Lanes::perChannel(amps[f]);
            if constexpr (C == 1)
                gainRight = slewedRight * amps[f];

            const Indices index = __builtin_convertvector(position, Indices);
            fraction = position - __builtin_convertvector(index, Positions);
            const float* p[W];
            for (int k = 0; k < W; ++k)
                p[k] = buffer[k] + index[k] * C;
            Vector x0, x1, x2, x3;
            Lanes::window(p, x0, x1, x2, x3);
            const Vector x = interpolateLanes<Policy, Mode, Doubles>(Lanes::perChannel(fraction), x0, x1, x2, x3, dc);

            uint32_t ticked = 0;
            if (!kLevelEveryFrame && j == firstTick)
            {
                for (int k = 0; k < count; ++k)
                    if (nextTick[k] == j)
                    {
                        if constexpr (kFiltered)
                        {
                            VstSamplerVoice& v = *g[k].v;
                            if (g[k].filterEnvelopeOn)
                                v.sources[12] = filterEnvelopeOf[k][j];
                            Stage::template control<Policy>(v);
                            for (int c = 0; c < C; ++c)
                            {
                                frequency[C * k + c] = v.svfFrequency;
                                damping[C * k + c] = v.svfDamping;
                            }
                        }
                        nextTick[k] = j + kPeriod;
                        ticked |= 1u << k;
                    }
                firstTick = nextTick[0];
                for (int k = 1; k < count; ++k)
                    firstTick = std::min(firstTick, nextTick[k]);
            }

            if constexpr (kFiltered)
            {
                notch = x - band;
                high = notch * damping - low;
                band = band + high * frequency;
                low = low + band * frequency;
                y = Output == 0 ? notch : Output == 1 ? high : Output == 2 ? band : low;
            }
            else
                y = x;
            // The voices' outputs: voice k's left one in lane C k of out, its
            // right one in lane C k + 1 of out or lane k of outRight.
            const Vector out = y * gain;
            const Vector outRight = C == 2 ? out : y * gainRight;
            outs[f] = out;
            outsRight[f] = outRight;
            if constexpr (kLevelEveryFrame)
            {
                peak = Lanes::max(out, peak);
                if constexpr (C == 1)
                    peakRight = Lanes::max(outRight, peakRight);
            }
            else if (ticked != 0)
                for (int k = 0; k < count; ++k)
                    if ((ticked & (1u << k)) != 0)
                    {
                        double& level = g[k].locals.level;
                        level = std::max(level, double(out[C * k]));
                        level = std::max(level, double(outRight[C * k + kRight]));
                    }
            position = position + increment;
        }
        if (n < F || !sharedBuses)
        {
            store(first, n, outs, outsRight);
            continue;
        }
        Lanes::transpose(outs);
        Vector sumLeft = Lanes::load(left[0] + first);
        for (int k = 0; k < count; ++k)
            sumLeft = sumLeft + outs[C * k];
        Lanes::store(left[0] + first, sumLeft);
        if constexpr (C == 1)
            Lanes::transpose(outsRight);
        const Vector* rights = C == 2 ? outs : outsRight;
        Vector sumRight = Lanes::load(right[0] + first);
        for (int k = 0; k < count; ++k)
            sumRight = sumRight + rights[C * k + kRight];
        Lanes::store(right[0] + first, sumRight);
    }

    // The last voice, where it ended earlier, was stored then.
    for (int k = 0; k < count; ++k)
        if (g[k].end == frames)
            storeLane(k, frames);
}

#endif
