#pragma once
// The envelope blocks of a voice group rendered side by side. A block that
// goes on inside the segment the last block left off in is a chain of
// additions, each sample waiting for the one before; the chains of four
// envelopes share the lanes of one register, each lane taking its
// envelope's steps in the same order as MPEProcessor::renderBlock, so that
// every block holds the same bits as on its own. Every other block (a
// segment starting or ending in it, a sustain, an idle envelope) renders
// on its own.

#include <cstdint>

#include "engine/modulation/mpeprocessor.h"
#include "engine/samplervoices/kernelpath.h"

// Renders count envelopes' blocks: buffers[k] receives frames[k] values of
// envelopes[k], as envelopes[k]->renderBlock would write them. The vector
// paths render the steady blocks of equal length four at a time.
void renderEnvelopeBlocks(MPEProcessor* const* envelopes, float* const* buffers, const int32_t* frames, int count,
                          KernelPath path);

// The envelope blocks a group's set-up hands on, rendered together once
// every voice of the group is set up.
struct EnvelopeBatch
{
    // A filter and an amplitude envelope for each voice of a group.
    static constexpr int kMost = 16;

    MPEProcessor* envelopes[kMost];
    float* buffers[kMost];
    int32_t frames[kMost];
    int count = 0;

    void add(MPEProcessor* envelope, float* buffer, int32_t n)
    {
        envelopes[count] = envelope;
        buffers[count] = buffer;
        frames[count] = n;
        ++count;
    }

    // Renders every block added and empties the batch.
    void render(KernelPath path)
    {
        renderEnvelopeBlocks(envelopes, buffers, frames, count, path);
        count = 0;
    }
};
