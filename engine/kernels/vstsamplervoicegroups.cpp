// The kernels whose steady blocks several voices render side by side: the
// compact state-variable, ladder and multi-mode kernels and the table
// kernels without filter or rows, in either channel layout. The multi-mode
// kernel's groups are compiled in vstsamplervoicemultimodegroups.cpp.

#include "engine/kernels/compactkernelframe.h"
#include "engine/kernels/kernelframe.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

using CompactStateVariable = CompactKernelFrame<StateVariableStage, true, false>;
using CompactStateVariableSends = CompactKernelFrame<StateVariableStage, false, false>;
using CompactLadder = CompactKernelFrame<LadderStage, false, true>;
using CompactMultiMode = CompactKernelFrame<MultiModeStage, false, false>;
using MonoPlain = KernelFrame<MonoLayout, PlainStage, 0, MonoTableKernelPolicy>;
using StereoPlain = KernelFrame<StereoLayout, PlainStage, 0, StereoTableKernelPolicy>;

}  // namespace

int32_t VstSamplerVoice::steadyGroupKind(int frames) const
{
    if (kernel == &VstSamplerVoice::renderCompactStateVariable)
        return CompactStateVariable::steadyGroupKind(*this, frames);
    if (kernel == &VstSamplerVoice::renderCompactStateVariableSends)
        return CompactStateVariableSends::steadyGroupKind(*this, frames);
    if (kernel == &VstSamplerVoice::renderCompactLadder)
        return CompactLadder::steadyGroupKind(*this, frames);
    if (kernel == &VstSamplerVoice::renderCompactMultiMode)
        return CompactMultiMode::steadyGroupKind(*this, frames);
    if (kernel == &VstSamplerVoice::renderMonoPlain0)
        return MonoPlain::steadyGroupKind(*this, frames);
    if (kernel == &VstSamplerVoice::renderStereoPlain0)
        return StereoPlain::steadyGroupKind(*this, frames);
    return SteadyGroupKind::kNone;
}

void VstSamplerVoice::renderSteadyGroup(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block)
{
    const auto frames = [&block](int k) { return block.end(k) - block.begin(k); };
    for (int k = 0; k < count; ++k)
        voices[k]->beginKernelBlock();
    // The two compact state-variable kernels differ only in how they
    // evaluate rows, which a steady block has none of.
    const int32_t kind = voices[0]->steadyGroupKind(frames(0));
    if (SteadyGroupKind::output(kind) >= SteadyGroupKind::kMultiMode)
        renderMultiModeSteadyGroup(voices, count, block, kind);
    else if (SteadyGroupKind::output(kind) == SteadyGroupKind::kLadder)
        CompactLadder::renderSteadyGroup(voices, count, block, kind);
    else if (SteadyGroupKind::output(kind) >= 0)
        CompactStateVariable::renderSteadyGroup(voices, count, block, kind);
    else if (SteadyGroupKind::channels(kind) == 1)
        MonoPlain::renderSteadyGroup(voices, count, block, kind);
    else
        StereoPlain::renderSteadyGroup(voices, count, block, kind);
    for (int k = 0; k < count; ++k)
        voices[k]->endKernelBlock(frames(k));
}
