/*
 * Renders a recirculating room on one circular buffer. setHeads, setFilters and setGains store the
 * layout, the targets and the per-sample steps; renderFrames uses them frame by frame, reading
 * each pair, mixing it, passing it through filterHead and writing it back to the cells it was read
 * from. Rendering and skip count down the same two glide counters, so a glide carries on in
 * either. setHeads has to come before setFilters, which fills just the heads in use, and before
 * clear, which empties just the current room size.
 */
#include "effects/ambience/workerfpu.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#endif

#include "effects/ambience/ambiencecheck.h"

namespace
{
// Asks for the cache line at p to be loaded for reading and kept in every
// cache level. Never faults, also for an address that is not mapped.
inline void prefetchForRead(const void* p)
{
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
    _mm_prefetch(static_cast<const char*>(p), _MM_HINT_T0);
#else
    __builtin_prefetch(p, 0, 3);
#endif
}

}  // namespace

WorkerFpu::WorkerFpu() : buffer(static_cast<float*>(std::calloc(kMaxSize + kPadding, sizeof(float))))
{
    // calloc reports failure with null; it is turned into the exception that new would throw.
    if (!buffer)
        throw std::bad_alloc();
    // With these two pointers the default room of one sample and two heads can render before the
    // first setHeads.
    sorted[0] = &pairs[0].offset[0];
    sorted[1] = &pairs[0].offset[1];
}

void WorkerFpu::FreeBuffer::operator()(float* block) const
{
    // The block comes from calloc, so the default delete[] of unique_ptr would not match it.
    std::free(block);
}

int32_t WorkerFpu::headIndex(int32_t j) const
{
    // An offset that has dropped below 0 is stored modulo 2^32; adding the time base wraps it back
    // into 0 ... N-1.
    return static_cast<int32_t>(timeBase + pairs[j / 2].offset[j % 2]);
}

// Leaves the coefficients, the gains and the buffer contents as they were. The caller has to
// follow up with setFilters, and with clear if the new room is to start empty.
void WorkerFpu::setHeads(int32_t heads, int32_t size, const int32_t* pos, const float* tapA, const float* tapB)
{
    ORV_AMBIENCE_CHECK(heads >= 2 && heads <= kMaxHeads && heads % 2 == 0);
    ORV_AMBIENCE_CHECK(size >= 1 && size <= kMaxSize);
    headCount = heads;
    roomSize = size;
    timeBase = 0;
    for (int32_t j = 0; j < heads; ++j)
    {
        ORV_AMBIENCE_CHECK(pos[j] >= 0 && pos[j] < size);
        HeadPair& pair = pairs[j / 2];
        pair.offset[j % 2] = static_cast<uint32_t>(pos[j]);
        Head& head = pair.head[j % 2];
        head.tapA = tapA[j];
        head.tapB = tapB[j];
        head.lowState = 0.0f;
        head.highState = 0.0f;
        head.allPassState = 0.0f;
        sorted[j] = &pair.offset[j % 2];
    }
    // With the time base at 0 the offsets are the buffer indexes, so sorting by offset sorts by
    // position. The list holds pointers, so a wrap made through it changes the offset inside the
    // pair itself.
    std::sort(sorted, sorted + heads, [](const uint32_t* a, const uint32_t* b) { return *a < *b; });
    nearestToEnd = heads - 1;
    // The steps were worked out for the previous heads, so a running filter glide must not
    // continue.
    samplesLeftToInterpolateFilter = 0;
}

// c2 comes before c1 in the parameter list, for both stages.
void WorkerFpu::setFilters(const float* lowGain, const float* lowC2, const float* lowC1, const float* highGain,
                           const float* highC2, const float* highC1, int32_t glideSamples)
{
    const float perSample = glideSamples > 0 ? 1.0f / static_cast<float>(glideSamples) : 0.0f;
    for (int32_t j = 0; j < headCount; ++j)
    {
        const int32_t k = j / 2;
        const int32_t side = j % 2;
        PairFilters& target = targets[k];
        target.lowGain[side] = lowGain[j];
        target.lowC1[side] = lowC1[j];
        target.lowC12[side] = lowC1[j] + lowC2[j];
        target.highGain[side] = highGain[j];
        target.highC1[side] = highC1[j];
        target.highC12[side] = highC1[j] + highC2[j];
        if (glideSamples > 0)
        {
            // The steps start from the values the head has now, so a call during a running glide
            // bends it without a jump. A gain going from 0.5 to 0.8 over 960 samples moves by
            // 0.0003125 a sample.
            const Head& head = pairs[k].head[side];
            PairFilters& step = steps[k];
            step.lowGain[side] = (target.lowGain[side] - head.lowGain) * perSample;
            step.lowC1[side] = (target.lowC1[side] - head.lowC1) * perSample;
            step.lowC12[side] = (target.lowC12[side] - head.lowC12) * perSample;
            step.highGain[side] = (target.highGain[side] - head.highGain) * perSample;
            step.highC1[side] = (target.highC1[side] - head.highC1) * perSample;
            step.highC12[side] = (target.highC12[side] - head.highC12) * perSample;
        }
    }
    samplesLeftToInterpolateFilter = std::max(glideSamples, 0);
    if (glideSamples <= 0)
    {
        // Needs the targets stored above; with ends set, the frame count is not used.
        for (int32_t k = 0; k < headCount / 2; ++k)
            glideFilters(k, 0.0f, true);
    }
}

// Works like setFilters: a glide starts from the present gains, even in the middle of another one.
void WorkerFpu::setGains(float in, float out, int32_t glideSamples)
{
    inGainTarget = in;
    outGainTarget = out;
    if (glideSamples > 0)
    {
        const float perSample = 1.0f / static_cast<float>(glideSamples);
        inGainStep = (in - inGain) * perSample;
        outGainStep = (out - outGain) * perSample;
        samplesLeftToInterpolateGain = glideSamples;
    }
    else
    {
        inGain = in;
        outGain = out;
        samplesLeftToInterpolateGain = 0;
    }
}

// Touches coefficients only, never the filter states, so the sound running through the stages is
// not interrupted.
void WorkerFpu::glideFilters(int32_t k, float frames, bool ends)
{
    const PairFilters& from = ends ? targets[k] : steps[k];
    for (int side = 0; side < 2; ++side)
    {
        Head& head = pairs[k].head[side];
        if (ends)
        {
            head.lowGain = from.lowGain[side];
            head.lowC1 = from.lowC1[side];
            head.lowC12 = from.lowC12[side];
            head.highGain = from.highGain[side];
            head.highC1 = from.highC1[side];
            head.highC12 = from.highC12[side];
        }
        else
        {
            head.lowGain += frames * from.lowGain[side];
            head.lowC1 += frames * from.lowC1[side];
            head.lowC12 += frames * from.lowC12[side];
            head.highGain += frames * from.highGain[side];
            head.highC1 += frames * from.highC1[side];
            head.highC12 += frames * from.highC12[side];
        }
    }
}

void WorkerFpu::skip(int32_t n)
{
    // A skip longer than the glide is cut to what is left: with 960 samples to go, skip(64) adds
    // 64 steps and leaves 896, while skip(1000) lands on the targets.
    const int32_t gainFrames = std::min(n, samplesLeftToInterpolateGain);
    if (gainFrames > 0)
    {
        samplesLeftToInterpolateGain -= gainFrames;
        inGain = samplesLeftToInterpolateGain > 0 ? inGain + static_cast<float>(gainFrames) * inGainStep : inGainTarget;
        outGain =
            samplesLeftToInterpolateGain > 0 ? outGain + static_cast<float>(gainFrames) * outGainStep : outGainTarget;
    }
    const int32_t filterFrames = std::min(n, samplesLeftToInterpolateFilter);
    if (filterFrames > 0)
    {
        samplesLeftToInterpolateFilter -= filterFrames;
        for (int32_t k = 0; k < headCount / 2; ++k)
            glideFilters(k, static_cast<float>(filterFrames), samplesLeftToInterpolateFilter == 0);
    }
}

void WorkerFpu::clear()
{
    // Cells beyond the current size keep what an earlier, larger room left there, hence the need
    // to clear after setHeads when the room grows.
    std::fill_n(buffer.get(), roomSize, 0.0f);
    for (HeadPair& pair : pairs)
    {
        for (Head& head : pair.head)
        {
            head.lowState = 0.0f;
            head.highState = 0.0f;
            head.allPassState = 0.0f;
        }
    }
}

void WorkerFpu::render(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                       float* out4)
{
    renderFrames<true, false>(n, inL, inR, out1, out2, out3, out4);
}

namespace
{
// Both stages and the all-pass of one head on one sample; returns what the
// head writes back into the buffer.
template<typename Head>
inline float filterHead(Head& head, float x, float d)
{
    // Each stage computes gain x (1 + c2/z) / (1 - c1/z) with one state. With gain 1, c1 0.5 and
    // c2 0, an input of 1, 0, 0 gives 1, 0.5, 0.25.
    const float y1 = head.lowGain * x;
    const float z1 = head.lowState;
    head.lowState = head.lowC1 * z1 + y1;
    const float y = head.lowC12 * z1 + y1;
    const float y2 = head.highGain * y;
    const float z2 = head.highState;
    head.highState = head.highC1 * z2 + y2;
    const float y3 = head.highC12 * z2 + y2;
    // q must be computed from the old state before the state is replaced. With d = 0 the all-pass
    // is a plain delay of one sample, so it still adds to the loop time.
    const float q = head.allPassState - d * y3;
    head.allPassState = y3 + d * q;
    return q;
}

template<typename Head>
inline bool isHeadFinite(const Head& head)
{
    return std::isfinite(head.lowGain) && std::isfinite(head.lowState) && std::isfinite(head.lowC1) &&
           std::isfinite(head.lowC12) && std::isfinite(head.highGain) && std::isfinite(head.highState) &&
           std::isfinite(head.highC1) && std::isfinite(head.highC12) && std::isfinite(head.allPassState) &&
           std::isfinite(head.tapA) && std::isfinite(head.tapB);
}
}  // namespace

template<bool kChecked, bool kPrefetch>
void WorkerFpu::renderFrames(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                             float* out4)
{
    // A constant, so a build without checks drops the tests from the loop altogether.
    constexpr bool kCheck = kChecked && ORV_AMBIENCE_CHECKS != 0;
    float* const room = buffer.get();
    const uint32_t size = static_cast<uint32_t>(roomSize);
    const int32_t pairCount = headCount / 2;
    const float d = diffusion;
    for (int32_t i = 0; i < n; ++i)
    {
        // The input is scaled before the gain glide steps, the output after it, so in one frame
        // the two use different points of their glides.
        const float xL = inGain * inL[i];
        const float xR = inGain * inR[i];
        if (samplesLeftToInterpolateGain > 0)
        {
            if (--samplesLeftToInterpolateGain > 0)
            {
                inGain += inGainStep;
                outGain += outGainStep;
            }
            else
            {
                inGain = inGainTarget;
                outGain = outGainTarget;
            }
        }
        // Counted down once per frame, ahead of the pair loop, so that all pairs agree on which
        // frame is the last.
        const bool filterGlide = samplesLeftToInterpolateFilter > 0;
        if (filterGlide)
            --samplesLeftToInterpolateFilter;
        const bool filterGlideEnds = filterGlide && samplesLeftToInterpolateFilter == 0;
        if constexpr (kCheck)
        {
            ORV_AMBIENCE_CHECK(samplesLeftToInterpolateGain >= 0 && samplesLeftToInterpolateFilter >= 0);
            ORV_AMBIENCE_CHECK(std::isfinite(xL) && std::isfinite(xR));
            ORV_AMBIENCE_CHECK(std::isfinite(inGain) && std::isfinite(outGain) && std::isfinite(d));
        }

        float acc1 = 0.0f;
        float acc2 = 0.0f;
        float acc3 = 0.0f;
        float acc4 = 0.0f;
        float sign = 1.0f;
        for (int32_t k = 0; k < pairCount; ++k)
        {
            HeadPair& pair = pairs[k];
            if constexpr (kPrefetch)
            {
                // The next pair's reads, or the first pair's on the next
                // sample; 24 bytes on, as the heads move up.
                const HeadPair& next = pairs[k + 1 < pairCount ? k + 1 : 0];
                // The inner brackets matter: the 32-bit sum has to wrap before it is added to the
                // pointer, or a wrapped offset would point billions of samples away.
                prefetchForRead(reinterpret_cast<const char*>(room + (timeBase + next.offset[0])) + 24);
                prefetchForRead(reinterpret_cast<const char*>(room + (timeBase + next.offset[1])) + 24);
            }
            // Each pair's filter values glide just before the pair uses
            // them: the same per-sample step as a glide of all pairs at once.
            if (filterGlide)
                glideFilters(k, 1.0f, filterGlideEnds);
            const uint32_t pu = timeBase + pair.offset[0];
            const uint32_t pv = timeBase + pair.offset[1];
            if constexpr (kCheck)
            {
                ORV_AMBIENCE_CHECK(pu < size && pv < size);
                ORV_AMBIENCE_CHECK(isHeadFinite(pair.head[0]) && isHeadFinite(pair.head[1]));
            }
            // Both cells are read before either is written. A head reads what the head above it
            // wrote: with heads at 10 and 25, the lower one reaches cell 25 after 15 samples.
            const float u = room[pu];
            const float v = room[pv];
            if constexpr (kCheck)
                ORV_AMBIENCE_CHECK(std::isfinite(u) && std::isfinite(v));
            Head& headU = pair.head[0];
            Head& headV = pair.head[1];
            // The outputs take the values as read, before this frame's mixing, input and
            // filtering.
            acc1 += headU.tapA * u;
            acc2 += headU.tapB * u;
            acc3 += headV.tapA * v;
            acc4 += headV.tapB * v;
            // The mix is not scaled back: u = 1, v = 0 becomes 1 and -1, twice the energy. The
            // gains given to setFilters have to make up for it, or the room grows.
            const float mixedU = u + sign * v + xL;
            const float mixedV = v - sign * u + xR;
            sign = -sign;
            room[pu] = filterHead(headU, mixedU, d);
            room[pv] = filterHead(headV, mixedV, d);
        }
        out1[i] = outGain * acc1;
        out2[i] = outGain * acc2;
        out3[i] = outGain * acc3;
        out4[i] = outGain * acc4;

        // Advancing the time base moves all heads up one cell at once; its own overflow is
        // harmless, as the sums are modulo 2^32.
        ++timeBase;
        for (;;)
        {
            if constexpr (kCheck)
                ORV_AMBIENCE_CHECK(nearestToEnd >= 0 && nearestToEnd < headCount);
            uint32_t* offset = sorted[nearestToEnd];
            // With N = 7 and heads at 2 and 5, the upper one reaches 7 after two samples, drops by
            // 7 to cell 0, and the loop stops at the other head, now at 4.
            if (timeBase + *offset < size)
                break;
            *offset -= size;
            // The wrapped head is now the lowest and the one before it in the list the highest, so
            // stepping back cyclically keeps the order without sorting again.
            nearestToEnd = nearestToEnd == 0 ? headCount - 1 : nearestToEnd - 1;
        }
    }
}

// The template's body is visible in this source file alone, so any further combination used
// elsewhere needs its own instantiation here.
template void WorkerFpu::renderFrames<true, false>(int32_t, const float*, const float*, float*, float*, float*, float*);
template void WorkerFpu::renderFrames<false, true>(int32_t, const float*, const float*, float*, float*, float*, float*);
