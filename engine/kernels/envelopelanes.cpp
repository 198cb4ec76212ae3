#include "engine/kernels/envelopelanes.h"

#include <algorithm>
#include <cstring>

#include "engine/kernels/avx2functions.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ORV_ENVELOPE_LANES 1
#else
#define ORV_ENVELOPE_LANES 0
#endif

#if ORV_ENVELOPE_LANES
#define ORV_ENVELOPE_LANES_BODY

// Four lanes of doubles, of their comparison masks, of ints and of floats.
using Doubles = double __attribute__((vector_size(32)));
using Longs = int64_t __attribute__((vector_size(32)));
using Ints = int32_t __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(16)));

namespace envelopelanessse2
{

#include "engine/kernels/envelopelanesbody.h"

}  // namespace envelopelanessse2

#define ORV_ENVELOPE_CURVED_LANES

// Only the functions below are compiled for AVX2; the path is taken only
// where the processor has it.
ORV_AVX2_FUNCTIONS_BEGIN

namespace envelopelanesavx2
{

// Whether any lane of a comparison's mask is set.
inline bool anyLane(const Longs& mask)
{
    __m256i m;
    std::memcpy(&m, &mask, sizeof m);
    return _mm256_testz_si256(m, m) == 0;
}

// The floats at four indices of table.
inline Floats tableEntries(const float* table, const Ints& index)
{
    return _mm_i32gather_ps(table, __m128i(index), 4);
}

#include "engine/kernels/envelopelanesbody.h"

}  // namespace envelopelanesavx2

ORV_AVX2_FUNCTIONS_END

#undef ORV_ENVELOPE_CURVED_LANES
#undef ORV_ENVELOPE_LANES_BODY
#endif

void renderEnvelopeBlocks(MPEProcessor* const* envelopes, float* const* buffers, const int32_t* frames, int count,
                          KernelPath path)
{
#if ORV_ENVELOPE_LANES
    if (path != KernelPath::scalar && count >= 2 && count <= EnvelopeBatch::kMost)
    {
        constexpr int kLanes = 4;
        MPEProcessor::SteadyBlock steady[EnvelopeBatch::kMost];
        // The steady blocks wait; the others render now. Without AVX2 a
        // curved block renders alone too: four lanes of its table lookups
        // cost more in two-lane registers than one envelope on its own.
        int waiting[EnvelopeBatch::kMost];
        int left = 0;
        for (int k = 0; k < count; ++k)
        {
            if (envelopes[k]->beginSteadyBlock(frames[k], steady[k]) &&
                (path == KernelPath::avx2 || steady[k].table == nullptr))
                waiting[left++] = k;
            else
                envelopes[k]->renderBlock(buffers[k], frames[k]);
        }
        while (left > 0)
        {
            // The first waiting block and up to three more of its length;
            // straight blocks share the lanes of curved ones.
            int lane[kLanes];
            int lanes = 0;
            const int32_t n = frames[waiting[0]];
            int kept = 0;
            for (int j = 0; j < left; ++j)
            {
                if (lanes < kLanes && frames[waiting[j]] == n)
                    lane[lanes++] = waiting[j];
                else
                    waiting[kept++] = waiting[j];
            }
            left = kept;
            if (lanes == 1)
            {
                envelopes[lane[0]]->renderBlock(buffers[lane[0]], n);
                continue;
            }
            MPEProcessor::SteadyBlock* blocks[kLanes];
            float* out[kLanes];
            for (int k = 0; k < lanes; ++k)
            {
                blocks[k] = &steady[lane[k]];
                out[k] = buffers[lane[k]];
            }
            double last[kLanes];
            bool curved = false;
            for (int k = 0; k < lanes; ++k)
                curved = curved || blocks[k]->table != nullptr;
            if (curved)
                envelopelanesavx2::renderCurvedLanes(blocks, out, lanes, n, last);
            else if (path == KernelPath::avx2)
                envelopelanesavx2::renderStraightLanes(blocks, out, lanes, n, last);
            else
                envelopelanessse2::renderStraightLanes(blocks, out, lanes, n, last);
            for (int k = 0; k < lanes; ++k)
                envelopes[lane[k]]->endSteadyBlock(n, *blocks[k], last[k]);
        }
        return;
    }
#endif
    for (int k = 0; k < count; ++k)
        envelopes[k]->renderBlock(buffers[k], frames[k]);
}
