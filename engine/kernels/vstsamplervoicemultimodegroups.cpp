// The steady blocks of the compact multi-mode kernel's voices side by side,
// one loop per interpolation mode, filter mode and register width: a file
// of its own, so that it compiles beside the other kernels' groups.

#include "engine/kernels/compactkernelframe.h"
#include "engine/kernels/multimodestage.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/vstsamplervoice.h"

void VstSamplerVoice::renderMultiModeSteadyGroup(VstSamplerVoice* const* voices, int count,
                                                 const SteadyGroupBlock& block, int32_t kind)
{
    CompactKernelFrame<MultiModeStage, false, false>::renderSteadyGroup(voices, count, block, kind);
}
