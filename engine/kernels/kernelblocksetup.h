#pragma once
// Block set-up steps that every kernel family does the same way.

#include <algorithm>

#include "engine/kernels/vstsamplervoice.h"
#include "engine/kernels/vstsamplervoices.h"
#include "engine/zones/vstsample.h"

// Starts the amplitude envelope's release and sets the gain fade that runs
// over what is left of it (at most the pool's fade time).
inline void releaseAmpEnvelope(VstSamplerVoice& v, const VstSamplerVoices& pool)
{
    v.ampEnvelope->release(false);
    const float remaining = std::min(float(v.ampEnvelope->getLevel()), pool.fadeTime);
    v.fadeStep = float(1.0 / (double(remaining) * pool.sampleRate));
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
