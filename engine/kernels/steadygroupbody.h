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
// - anyAtLeast(a, b), whether a lane of a is at least the one of b, and
//   refilled(a, b), a less b in the lanes where it is;
// - loadPositions and storePositions, and within(a, j, begins, ends), a in
//   the lanes where begins <= j < ends, else 0;
// - max(a, b), per lane a where a > b, else b; clipUnit(a), a clipped to
//   -1..1 as the ladder clips it (a value that is not a number stays), and
//   clipBand(a), as the multi-mode filter clips its band integrator (one
//   that is not a number becomes -1);
// - kFrames, the lanes of a Vector, and transpose(rows), which turns
//   kFrames Vectors (one per frame) into one per lane (its run of frames);
// - load and store of kFrames floats;
// - amps(ampOf, j, a), the values at ampOf[k] + j .. j + kFrames - 1 of
//   every voice as kFrames Positions, one per frame.

#if defined(ORV_STEADY_GROUP_BODY)

// What an empty lane reads: silence, two channels of four frames.
alignas(32) inline constexpr float kSilentWindow[8] = {};

// The interpolation of a kernel's arithmetic (Policy) for voices of
// Channels channels on float lanes V: the single steps as in
// MonoTableKernelPolicy::interpolate, with the one-third weight of
// Policy::kDoubleWeight (or, for the two-channel table arithmetic and the
// two-channel path of the kernels of both layouts,
// StereoTableKernelPolicy::interpolate), the double ones on double lanes D
// of as many values. x0..x3 are the window's frames, t the fractions, dc
// the anti-denormal offsets.
template<class Policy, int Mode, int Channels, class D, class V>
V interpolateLanes(V t, V x0, V x1, V x2, V x3, V dc)
{
    if constexpr (std::is_base_of_v<StereoTableKernelPolicy, Policy> || (Channels == 2 && Policy::kTwoChannelFrameForm))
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
            V r;
            if constexpr (Policy::kDoubleWeight)
                r = __builtin_convertvector(__builtin_convertvector(u, D) * __builtin_convertvector(v, D) * (1.0 / 3.0),
                                            V);
            else
                r = __builtin_convertvector(__builtin_convertvector(u * v, D) * (1.0 / 3.0), V);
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

// One stage of the ladder (LadderStage::processChannel) on float lanes V:
// its output from the pole p, its last output s, its input and its
// previous input, and the gain q, the sum in double lanes D.
template<class D, class V>
V ladderStage(V p, V s, V input, V previous, V q)
{
    const D sum = __builtin_convertvector(p * s, D) +
                  (__builtin_convertvector(input, D) + __builtin_convertvector(previous, D) * 0.3) *
                      __builtin_convertvector(q, D);
    return __builtin_convertvector(sum, V);
}

// One step of MultiModeFilter's tick routine of Mode (one stage, or two
// where twoStage) on float lanes V: the input x, the filter's state s[0..7]
// and its coefficients c (indexed as MultiModeCoefficients), each sum in
// the routine's order. Returns the output.
template<class Lanes, int Mode, class V>
V multiModeStep(V x, V* s, const V* c, bool twoStage)
{
    using K = MultiModeCoefficients;
    const V coefficient = c[K::kCoefficient], feedback = c[K::kFeedback], inputGain = c[K::kInputGain];
    const V coefficient2 = c[K::kCoefficient2], feedback2 = c[K::kFeedback2], stageGain = c[K::kStageGain];
    const V a1 = c[K::kA1], a2 = c[K::kA2], b0 = c[K::kB0], b1 = c[K::kB1], b2 = c[K::kB2];
    const auto integrate = [&](V highPass)
    {
        s[3] = Lanes::clipBand(s[3] + coefficient * highPass);
        s[2] = s[2] + coefficient * s[3];
    };
    if constexpr (Mode == MultiModeFilter::kLowPass)
    {
        const V u = inputGain * x;
        const V h = u + 2.0f * s[0] + s[1] - s[2] - feedback * s[3];
        s[1] = s[0];
        s[0] = u;
        integrate(h);
        if (!twoStage)
            return s[2];
        const V low = s[2];
        const V y = b0 * low + b1 * s[4] + b2 * s[5] + a1 * s[6] + a2 * s[7];
        s[5] = s[4];
        s[4] = low;
        s[7] = s[6];
        s[6] = y;
        return y;
    }
    else if constexpr (Mode == MultiModeFilter::kHighPass)
    {
        const V h = inputGain * x - s[2] - feedback * s[3];
        integrate(h);
        if (!twoStage)
            return h;
        const V h2 = stageGain * h - s[6] - feedback2 * s[7];
        s[7] = s[7] + coefficient2 * h2;
        s[6] = s[6] + coefficient2 * s[7];
        return h2;
    }
    else if constexpr (Mode == MultiModeFilter::kBandPass)
    {
        const V u = inputGain * x;
        const V h = u + s[0] - s[2] - feedback * s[3];
        s[0] = u;
        integrate(h);
        if (!twoStage)
            return s[3];
        const V band = s[3];
        const V y = b0 * band + b2 * s[5] + a1 * s[6] + a2 * s[7];
        s[5] = s[4];
        s[4] = band;
        s[7] = s[6];
        s[6] = y;
        return y;
    }
    else
    {
        const V h = inputGain * x + 0.18f * s[0] + 0.09f * s[1] - (feedback * s[3] + s[2]);
        s[1] = s[0];
        s[0] = x;
        integrate(h);
        const V n = h + s[2];
        if (!twoStage)
            return n;
        const V h2 = stageGain * n + 0.5f * s[4] + 0.25f * s[5] - (feedback2 * s[7] + s[6]);
        s[5] = s[4];
        s[4] = n;
        s[7] = s[7] + coefficient2 * h2;
        s[6] = s[6] + coefficient2 * s[7];
        return h2 + s[6];
    }
}

// Renders one block of frames of the group's count voices (2..W) side by
// side, voice k from frame g[k].begin to g[k].end (a voice may start later
// or end earlier, at a piece boundary of its own): per voice and lane the arithmetic of its kernel's steady loop
// (Output 0..3: the compact kernels' with the state-variable filter playing
// that output; SteadyGroupKind::kLadder: with the ladder;
// SteadyGroupKind::multiMode(mode, 0): with the multi-mode filter in mode,
// of one or two stages as the voices' filters have; -1: the table kernels'
// without filter), interpolation Mode,
// each voice with its own read position, refills, control ticks, gain slew
// and level. Each frame's outputs reach the buses voice after voice, so
// every bus value receives the same sums in the same order as from the
// voices one by one. silence holds at least frames zeros.
//
// The values that change from frame to frame stay in registers; the
// per-lane values that the voices' own steps change (gains, filter
// controls, offsets) live in arrays read once per frame, and the registers
// go through arrays only where a voice's frames begin or end.
template<class Lanes, class Policy, class Stage, int Mode, int Output>
void renderGroupLoop(SteadyGroupVoice* g, int count, int frames, int32_t history, const float* silence)
{
    constexpr int W = Lanes::kVoices;
    constexpr int C = Lanes::kChannels;
    constexpr int L = W * C;
    // Output 0..3: the state-variable filter's; SteadyGroupKind::kLadder:
    // the ladder's; from SteadyGroupKind::kMultiMode on: the multi-mode
    // filter's.
    constexpr bool kFiltered = Output >= 0;
    constexpr bool kLadder = Output == SteadyGroupKind::kLadder;
    constexpr bool kMultiMode = Output >= SteadyGroupKind::kMultiMode;
    constexpr bool kStateVariable = kFiltered && !kLadder && !kMultiMode;
    constexpr bool kLevelEveryFrame = Policy::kLevelEveryFrame;
    // A filter's controls change on the control ticks, and so does the
    // level where it is not measured on every frame.
    constexpr bool kTicks = kFiltered || !kLevelEveryFrame;
    using K = MultiModeCoefficients;
    using Vector = typename Lanes::Vector;
    using Doubles = typename Lanes::Doubles;
    using Positions = typename Lanes::Positions;
    using Indices = typename Lanes::Indices;
    constexpr int kPositionLanes = int(sizeof(Positions) / sizeof(float));
    constexpr int kPeriod = Policy::kControlPeriod + 1;
    constexpr int kRight = C == 2 ? 1 : 0;

    // Per lane (voice k's channel c in lane C k + c): the filter's controls
    // (the multi-mode filter's coefficients, a voice's for both channels),
    // the anti-denormal offsets, the slewed gains (two channels: left and
    // right in a voice's two lanes; one channel: the left ones in slewed,
    // the right ones in slewedRight) and, where a voice's frames begin or
    // end, the filter's state and the largest outputs so far (levels
    // measured on every frame).
    struct LaneValues
    {
        alignas(32) float frequency[L], damping[L], dc[L], slewed[L], slewedRight[L];
        alignas(32) float notch[L], high[L], band[L], low[L], peak[L], peakRight[L];
        alignas(32) float y[L], gain[L], gainRight[L];
        alignas(32) float ladder[8][L], clip[L], pole[L], ladderGain[L], feedback[L];
        alignas(32) float multiMode[8][L], multiModeCoefficients[K::kCount][L];
        alignas(32) float position[kPositionLanes], increment[kPositionLanes], blockLength[kPositionLanes];
        alignas(32) float fraction[kPositionLanes];
    } lanes;
    // Per voice the frames of its next control tick and of its multi-mode
    // filter's next coefficient update (the filter's countdown).
    int nextTick[W], nextUpdate[W];
    uint32_t slewing = 0;
    // The voices' filters all have one stage or all two.
    const bool twoStage = kMultiMode && g[0].v->filter.twoStage != 0;
    const float* buffer[W];
    // The voices' pointers in locals (the stores into the buses could
    // otherwise alias them), all indexed by the group's frame: where a voice
    // starts later, they point that many frames before its own blocks.
    const float* ampOf[W];
    const float* filterEnvelopeOf[W];
    float* left[W];
    float* right[W];

    // The lane helpers below are always inlined: called, they would take the
    // addresses of the loop's locals they use (the slewing mask among them),
    // which then stay in memory on every frame.
    //
    // An empty lane reads silence with no offset, gains of -0 and no filter
    // state: its outputs are -0, which leave any bus value as it is. It
    // never refills, slews or ticks.
    const auto clearLane = [&](int k) __attribute__((always_inline))
    {
        lanes.position[k] = 0.0f;
        lanes.increment[k] = 0.0f;
        lanes.blockLength[k] = 3.0e38f;
        buffer[k] = kSilentWindow;
        nextTick[k] = nextUpdate[k] = INT_MAX;
        slewing &= ~(1u << k);
        for (int c = 0; c < C; ++c)
        {
            const int lane = C * k + c;
            lanes.dc[lane] = lanes.frequency[lane] = lanes.damping[lane] = 0.0f;
            lanes.notch[lane] = lanes.high[lane] = lanes.band[lane] = lanes.low[lane] = 0.0f;
            lanes.slewed[lane] = lanes.slewedRight[lane] = -0.0f;
            lanes.peak[lane] = lanes.peakRight[lane] = -3.0e38f;
            for (float* stage : lanes.ladder)
                stage[lane] = 0.0f;
            for (float* state : lanes.multiMode)
                state[lane] = 0.0f;
            for (float* coefficient : lanes.multiModeCoefficients)
                coefficient[lane] = 0.0f;
            lanes.clip[lane] = lanes.pole[lane] = lanes.ladderGain[lane] = lanes.feedback[lane] = 0.0f;
        }
    };
    // Voice k's slewed gains into its lanes.
    const auto setSlewed = [&](int k, float gainLeft, float gainRight) __attribute__((always_inline))
    {
        if constexpr (C == 2)
        {
            lanes.slewed[2 * k] = gainLeft;
            lanes.slewed[2 * k + 1] = gainRight;
        }
        else
        {
            lanes.slewed[k] = gainLeft;
            lanes.slewedRight[k] = gainRight;
        }
    };
    // Voice k's multi-mode filter coefficients into its lanes.
    const auto loadCoefficients = [&](int k) __attribute__((always_inline))
    {
        float c[K::kCount];
        K::read(g[k].v->filter, c);
        for (int n = 0; n < K::kCount; ++n)
            for (int channel = 0; channel < C; ++channel)
                lanes.multiModeCoefficients[n][C * k + channel] = c[n];
    };
    // Voice k into its lane, from the group's frame g[k].begin on.
    const auto loadLane = [&](int k) __attribute__((always_inline))
    {
        VstSamplerVoice& v = *g[k].v;
        const SteadyLocals& s = g[k].locals;
        lanes.position[k] = g[k].position;
        lanes.increment[k] = s.increment;
        lanes.blockLength[k] = s.blockLength;
        buffer[k] = v.readBuffer;
        for (int c = 0; c < C; ++c)
        {
            const int lane = C * k + c;
            lanes.dc[lane] = v.antiDenormal;
            if constexpr (kLadder)
            {
                for (int n = 0; n < 8; ++n)
                    lanes.ladder[n][lane] = v.ladderState[c][n];
                lanes.clip[lane] = v.ladderClip[c];
                lanes.pole[lane] = v.ladderPole;
                lanes.ladderGain[lane] = v.ladderGain;
                lanes.feedback[lane] = v.ladderFeedback;
            }
            if constexpr (kMultiMode)
                for (int n = 0; n < 8; ++n)
                    lanes.multiMode[n][lane] = v.filter.state[c][n];
            if constexpr (kStateVariable)
            {
                lanes.frequency[lane] = v.svfFrequency;
                lanes.damping[lane] = v.svfDamping;
                lanes.notch[lane] = v.svfState[c];
                lanes.high[lane] = v.svfState[2 + c];
                lanes.band[lane] = v.svfState[4 + c];
                lanes.low[lane] = v.svfState[6 + c];
            }
        }
        setSlewed(k, s.slewedLeft, s.slewedRight);
        // Once at its target a gain stays there for the block.
        if (s.slewedLeft != s.targetLeft || s.slewedRight != s.targetRight)
            slewing |= 1u << k;
        if constexpr (kTicks)
            nextTick[k] = g[k].begin + (s.counter >= Policy::kControlPeriod ? 0 : Policy::kControlPeriod - s.counter);
        if constexpr (kMultiMode)
        {
            // The filter updates where its countdown, less one per frame,
            // reaches 0.
            nextUpdate[k] = g[k].begin + std::max(v.filter.countdown - 1, 0);
            loadCoefficients(k);
        }
    };
    // Voice k's lane back into the voice after its last frame, end - 1.
    const auto storeLane = [&](int k, int end) __attribute__((always_inline))
    {
        VstSamplerVoice& v = *g[k].v;
        SteadyLocals& s = g[k].locals;
        const float* rightGains = C == 2 ? lanes.gain : lanes.gainRight;
        s.gainLeft = lanes.gain[C * k];
        s.gainRight = rightGains[C * k + kRight];
        s.fraction = lanes.fraction[k];
        // The one-channel ladder's "Output" source carries its doubled value.
        s.value = kLadder && C == 1 ? 2.0f * lanes.y[k] * v.volumeFactor : lanes.y[C * k];
        if constexpr (kLevelEveryFrame)
        {
            // The largest of a voice's outputs, taken frame by frame in the
            // general loop: the same value (the level starts the block at
            // 0, and no output that is not a number or not above it counts).
            const float* rightPeaks = C == 2 ? lanes.peak : lanes.peakRight;
            for (const float candidate : {lanes.peak[C * k], rightPeaks[C * k + kRight]})
                if (double(candidate) > s.level)
                    s.level = candidate;
        }
        if constexpr (kTicks)
            s.counter = uint8_t(Policy::kControlPeriod - (nextTick[k] - end));
        if constexpr (kMultiMode)
        {
            for (int c = 0; c < C; ++c)
                for (int n = 0; n < 8; ++n)
                    v.filter.state[c][n] = lanes.multiMode[n][C * k + c];
            v.filter.countdown = nextUpdate[k] - (end - 1);
        }
        if constexpr (kLadder)
            for (int c = 0; c < C; ++c)
            {
                for (int n = 0; n < 8; ++n)
                    v.ladderState[c][n] = lanes.ladder[n][C * k + c];
                v.ladderClip[c] = lanes.clip[C * k + c];
            }
        if constexpr (kStateVariable)
            for (int c = 0; c < C; ++c)
            {
                v.svfState[c] = lanes.notch[C * k + c];
                v.svfState[2 + c] = lanes.high[C * k + c];
                v.svfState[4 + c] = lanes.band[C * k + c];
                v.svfState[6 + c] = lanes.low[C * k + c];
            }
        g[k].position = lanes.position[k];
    };

    // The lanes whose voice starts later (waiting) or ends earlier (ending)
    // than the group's block.
    uint32_t waiting = 0, ending = 0;
    for (int k = 0; k < count; ++k)
    {
        if (g[k].begin > 0)
            waiting |= 1u << k;
        if (g[k].end < frames)
            ending |= 1u << k;
    }
    const bool ranged = (waiting | ending) != 0;
    Positions begins, ends;
    {
        alignas(32) float b[kPositionLanes] = {}, e[kPositionLanes];
        for (int k = 0; k < kPositionLanes; ++k)
            e[k] = k < count ? float(g[k].end) : 3.0e38f;
        for (int k = 0; k < count; ++k)
            b[k] = float(g[k].begin);
        begins = Lanes::loadPositions(b);
        ends = Lanes::loadPositions(e);
    }
    const auto nextRangeEvent = [&]()
    {
        int event = INT_MAX;
        for (int k = 0; k < count; ++k)
        {
            if ((waiting & (1u << k)) != 0)
                event = std::min(event, g[k].begin);
            if ((ending & (1u << k)) != 0)
                event = std::min(event, g[k].end);
        }
        return event;
    };
    int rangeEvent = nextRangeEvent();
    bool sharedBuses = g[0].left != g[0].right;
    // Position lanes past W (never read) never refill either.
    for (int k = W; k < kPositionLanes; ++k)
    {
        lanes.position[k] = lanes.increment[k] = lanes.fraction[k] = 0.0f;
        lanes.blockLength[k] = 3.0e38f;
    }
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
        if ((waiting & (1u << k)) == 0)
            loadLane(k);
    }
    // The first frame on which a voice ticks or its filter updates.
    const auto firstEvent = [&]()
    {
        int event = INT_MAX;
        for (int k = 0; k < count; ++k)
            event = std::min(event, std::min(nextTick[k], nextUpdate[k]));
        return event;
    };
    int eventFrame = firstEvent();

    // The registers.
    Vector notch, high, band, low, peak, peakRight, y{}, gain{}, gainRight{}, dc;
    Vector ladder[8], clip, multiMode[8];
    Positions position, increment, blockLength, fraction{};
    const auto reload = [&]()
    {
        notch = Lanes::load(lanes.notch);
        high = Lanes::load(lanes.high);
        band = Lanes::load(lanes.band);
        low = Lanes::load(lanes.low);
        peak = Lanes::load(lanes.peak);
        peakRight = Lanes::load(lanes.peakRight);
        dc = Lanes::load(lanes.dc);
        if constexpr (kLadder)
        {
            for (int n = 0; n < 8; ++n)
                ladder[n] = Lanes::load(lanes.ladder[n]);
            clip = Lanes::load(lanes.clip);
        }
        if constexpr (kMultiMode)
            for (int n = 0; n < 8; ++n)
                multiMode[n] = Lanes::load(lanes.multiMode[n]);
        position = Lanes::loadPositions(lanes.position);
        increment = Lanes::loadPositions(lanes.increment);
        blockLength = Lanes::loadPositions(lanes.blockLength);
    };
    const auto flush = [&]()
    {
        Lanes::store(lanes.notch, notch);
        Lanes::store(lanes.high, high);
        Lanes::store(lanes.band, band);
        Lanes::store(lanes.low, low);
        Lanes::store(lanes.peak, peak);
        Lanes::store(lanes.peakRight, peakRight);
        Lanes::store(lanes.y, y);
        Lanes::store(lanes.gain, gain);
        Lanes::store(lanes.gainRight, gainRight);
        if constexpr (kLadder)
        {
            for (int n = 0; n < 8; ++n)
                Lanes::store(lanes.ladder[n], ladder[n]);
            Lanes::store(lanes.clip, clip);
        }
        if constexpr (kMultiMode)
            for (int n = 0; n < 8; ++n)
                Lanes::store(lanes.multiMode[n], multiMode[n]);
        Lanes::storePositions(lanes.position, position);
        Lanes::storePositions(lanes.fraction, fraction);
    };
    reload();

    // The outputs of frames j .. j + n - 1 into the buses, frame after frame
    // and voice after voice.
    const auto store = [&](int j, int n, const Vector* outs, const Vector* outsRight)
    {
        for (int f = 0; f < n; ++f)
        {
            alignas(32) float out[L], outRight[L];
            Lanes::store(out, outs[f]);
            Lanes::store(outRight, outsRight[f]);
            for (int k = 0; k < count; ++k)
            {
                left[k][j + f] += out[C * k];
                right[k][j + f] += outRight[C * k + kRight];
            }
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
                alignas(32) float a[kPositionLanes] = {};
                for (int k = 0; k < W; ++k)
                    a[k] = ampOf[k][first + f];
                amps[f] = Lanes::loadPositions(a);
            }
        // Outside its frames a lane's gains stay -0.
        if (ranged)
            for (int f = 0; f < n; ++f)
                amps[f] = Lanes::within(amps[f], float(first + f), begins, ends);
        // Voice k's left output in lane C k of outs, its right one in lane
        // C k + 1 of outs or lane k of outsRight.
        Vector outs[F], outsRight[C == 1 ? F : 1];
        const Vector* rights = C == 2 ? outs : outsRight;
        for (int f = 0; f < n; ++f)
        {
            const int j = first + f;
            if (j == rangeEvent)
            {
                flush();
                for (int k = 0; k < count; ++k)
                    if ((ending & (1u << k)) != 0 && j == g[k].end)
                    {
                        storeLane(k, j);
                        clearLane(k);
                        ending &= ~(1u << k);
                    }
                for (int k = 0; k < count; ++k)
                    if ((waiting & (1u << k)) != 0 && j == g[k].begin)
                    {
                        loadLane(k);
                        waiting &= ~(1u << k);
                    }
                reload();
                rangeEvent = nextRangeEvent();
                eventFrame = firstEvent();
            }
            if (Lanes::anyAtLeast(position, blockLength))
            {
                alignas(32) float at[kPositionLanes];
                Lanes::storePositions(at, position);
                uint32_t drained = 0;
                for (int k = 0; k < count; ++k)
                    if (at[k] >= lanes.blockLength[k] && !refillRing(*g[k].v, history, C))
                        drained |= 1u << k;
                position = Lanes::refilled(position, blockLength);
                if (drained != 0)
                {
                    // A voice whose refill drains its ring ends on this
                    // frame (its piece ends here, see refillRing), before
                    // its position moves back, as alone: the range event's
                    // ending for it alone (no other lane begins or ends on
                    // a frame whose event has passed).
                    alignas(32) float kept[kPositionLanes];
                    Lanes::storePositions(kept, position);
                    for (int k = 0; k < count; ++k)
                        if ((drained & (1u << k)) != 0)
                        {
                            kept[k] = at[k];
                            g[k].end = j;
                        }
                    position = Lanes::loadPositions(kept);
                    flush();
                    for (int k = 0; k < count; ++k)
                        if ((drained & (1u << k)) != 0)
                        {
                            storeLane(k, j);
                            clearLane(k);
                        }
                    ending &= ~drained;
                    reload();
                    rangeEvent = nextRangeEvent();
                    eventFrame = firstEvent();
                }
            }
            if (slewing != 0)
                for (int k = 0; k < count; ++k)
                    if ((slewing & (1u << k)) != 0)
                    {
                        SteadyLocals& s = g[k].locals;
                        s.slewedLeft = Policy::slew(s.targetLeft, s.slewedLeft, s.fadeStep);
                        s.slewedRight = Policy::slew(s.targetRight, s.slewedRight, s.fadeStep);
                        setSlewed(k, s.slewedLeft, s.slewedRight);
                        if (s.slewedLeft == s.targetLeft && s.slewedRight == s.targetRight)
                            slewing &= ~(1u << k);
                    }
            gain = Lanes::load(lanes.slewed) * Lanes::perChannel(amps[f]);
            if constexpr (C == 1)
                gainRight = Lanes::load(lanes.slewedRight) * amps[f];

            const Indices index = __builtin_convertvector(position, Indices);
            fraction = position - __builtin_convertvector(index, Positions);
            // A read position is never negative (the ring's first frame is
            // its history's), so its index needs no sign extension: each
            // lane's address is its buffer plus the extracted index as it
            // stands.
            const float* p[W];
            for (int k = 0; k < W; ++k)
                p[k] = buffer[k] + size_t(uint32_t(index[k])) * C;
            Vector x0, x1, x2, x3;
            Lanes::window(p, x0, x1, x2, x3);
            const Vector x =
                interpolateLanes<Policy, Mode, C, Doubles>(Lanes::perChannel(fraction), x0, x1, x2, x3, dc);

            uint32_t ticked = 0;
            if (kTicks && j == eventFrame)
            {
                for (int k = 0; k < count; ++k)
                {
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
                                const int lane = C * k + c;
                                if constexpr (kLadder)
                                {
                                    lanes.pole[lane] = v.ladderPole;
                                    lanes.ladderGain[lane] = v.ladderGain;
                                    lanes.feedback[lane] = v.ladderFeedback;
                                }
                                else if constexpr (kStateVariable)
                                {
                                    lanes.frequency[lane] = v.svfFrequency;
                                    lanes.damping[lane] = v.svfDamping;
                                }
                            }
                        }
                        // The hand-over resets the multi-mode filter's
                        // countdown: it updates on this frame.
                        if constexpr (kMultiMode)
                            nextUpdate[k] = j;
                        nextTick[k] = j + kPeriod;
                        ticked |= 1u << k;
                    }
                    if constexpr (kMultiMode)
                        if (nextUpdate[k] == j)
                        {
                            g[k].v->filter.updateCoefficients();
                            loadCoefficients(k);
                            nextUpdate[k] = j + MultiModeFilter::kControlInterval;
                        }
                }
                eventFrame = firstEvent();
            }

            if constexpr (kLadder)
            {
                // LadderStage::processChannel, lane by lane: four stages,
                // the feedback clipped from the last stage's previous output.
                const Vector pole = Lanes::load(lanes.pole);
                const Vector ladderGain = Lanes::load(lanes.ladderGain);
                const Vector u = x - Lanes::load(lanes.feedback) * clip;
                ladder[0] = ladderStage<Doubles>(pole, ladder[0], u, ladder[4], ladderGain);
                ladder[4] = u;
                ladder[1] = ladderStage<Doubles>(pole, ladder[1], ladder[0], ladder[5], ladderGain);
                ladder[5] = ladder[0];
                ladder[2] = ladderStage<Doubles>(pole, ladder[2], ladder[1], ladder[6], ladderGain);
                ladder[6] = ladder[1];
                clip = Lanes::clipUnit(ladder[3]);
                ladder[3] = ladderStage<Doubles>(pole, ladder[3], ladder[2], ladder[7], ladderGain);
                ladder[7] = ladder[2];
                y = ladder[3];
            }
            else if constexpr (kStateVariable)
            {
                const Vector frequency = Lanes::load(lanes.frequency);
                const Vector damping = Lanes::load(lanes.damping);
                notch = x - band;
                high = notch * damping - low;
                band = band + high * frequency;
                low = low + band * frequency;
                y = Output == 0 ? notch : Output == 1 ? high : Output == 2 ? band : low;
            }
            else if constexpr (kMultiMode)
            {
                Vector c[K::kCount];
                for (int n = 0; n < K::kCount; ++n)
                    c[n] = Lanes::load(lanes.multiModeCoefficients[n]);
                y = multiModeStep<Lanes, SteadyGroupKind::multiModeMode(Output)>(x, multiMode, c, twoStage);
            }
            else
                y = x;
            outs[f] = y * gain;
            if constexpr (C == 1)
                outsRight[f] = y * gainRight;
            if constexpr (kLevelEveryFrame)
            {
                peak = Lanes::max(outs[f], peak);
                if constexpr (C == 1)
                    peakRight = Lanes::max(outsRight[f], peakRight);
            }
            else if (ticked != 0)
            {
                alignas(32) float out[L], outRight[L];
                Lanes::store(out, outs[f]);
                Lanes::store(outRight, rights[f]);
                for (int k = 0; k < count; ++k)
                    if ((ticked & (1u << k)) != 0)
                    {
                        double& level = g[k].locals.level;
                        level = std::max(level, double(out[C * k]));
                        level = std::max(level, double(outRight[C * k + kRight]));
                    }
            }
            position = position + increment;
        }
        if (n < F || !sharedBuses)
        {
            store(first, n, outs, rights);
            continue;
        }
        Lanes::transpose(outs);
        Vector sumLeft = Lanes::load(left[0] + first);
        for (int k = 0; k < count; ++k)
            sumLeft = sumLeft + outs[C * k];
        Lanes::store(left[0] + first, sumLeft);
        if constexpr (C == 1)
            Lanes::transpose(outsRight);
        Vector sumRight = Lanes::load(right[0] + first);
        for (int k = 0; k < count; ++k)
            sumRight = sumRight + rights[C * k + kRight];
        Lanes::store(right[0] + first, sumRight);
    }

    // The voices that ended earlier were stored then.
    flush();
    for (int k = 0; k < count; ++k)
        if (g[k].end == frames)
            storeLane(k, frames);
}

#endif
