// The raw-play kernels: "Raw Play" zones in either channel layout.

#include "engine/kernels/rawplaykernel.h"
#include "engine/kernels/vstsamplervoice.h"

void VstSamplerVoice::renderRaw(float** buses, int frames)
{
    RawPlayKernel::render(*this, buses, frames);
}

// "Drum Mode" with an effect-send level: the same operation as renderRaw.
void VstSamplerVoice::renderRawDrumSends(float** buses, int frames)
{
    RawPlayKernel::render(*this, buses, frames);
}
