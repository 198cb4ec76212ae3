// The raw-play kernels ("Raw Play" zones) and the single volume-row
// kernels, in either channel layout.

#include "engine/kernels/rawplaykernel.h"
#include "engine/samplervoices/vstsamplervoice.h"

void VstSamplerVoice::renderRaw(float** buses, int frames)
{
    RawPlayKernel<RawPlayKernelPolicy, false>::render(*this, buses, frames);
}

// "Drum Mode" with an effect-send level: the same operation as renderRaw.
void VstSamplerVoice::renderRawDrumSends(float** buses, int frames)
{
    RawPlayKernel<RawPlayKernelPolicy, false>::render(*this, buses, frames);
}

void VstSamplerVoice::renderVolumeRow(float** buses, int frames)
{
    RawPlayKernel<VolumeRowKernelPolicy, true>::render(*this, buses, frames);
}

// With an effect-send level: the same gain targets as renderVolumeRow, so a
// send level never silences the row.
void VstSamplerVoice::renderVolumeRowSends(float** buses, int frames)
{
    RawPlayKernel<VolumeRowKernelPolicy, true>::render(*this, buses, frames);
}
