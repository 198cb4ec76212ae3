// The compact kernels: filtered voices with at most two modulation rows and
// no noise, LFO 2, shaper or glide, in either channel layout.

#include "engine/kernels/compactkernelframe.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/samplervoices/vstsamplervoice.h"

void VstSamplerVoice::renderCompactMultiMode(float** buses, int frames)
{
    CompactKernelFrame<MultiModeStage, false, false>::render(*this, buses, frames);
}

void VstSamplerVoice::renderCompactStateVariable(float** buses, int frames)
{
    CompactKernelFrame<StateVariableStage, true, false>::render(*this, buses, frames);
}

void VstSamplerVoice::renderCompactStateVariableSends(float** buses, int frames)
{
    CompactKernelFrame<StateVariableStage, false, false>::render(*this, buses, frames);
}

void VstSamplerVoice::renderCompactLadder(float** buses, int frames)
{
    CompactKernelFrame<LadderStage, false, true>::render(*this, buses, frames);
}
