#pragma once
// FilterBlockSetUp: the block set-up that every filter stage of the table
// kernels shares: the cutoff scale of the pool's internal rate and the
// filter envelope's depth (2 x "DCF Amount" - 1, so 0.5 means none), taken
// afresh on every block.

#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/vstsample.h"

struct FilterBlockSetUp
{
    static void beginBlock(VstSamplerVoice& v)
    {
        v.cutoffScale = float(v.pool->currentRateInverse);
        v.envelopeDepth = float(2.0 * double(v.zone->filterEnvelopeAmount) - 1.0);
    }
};
