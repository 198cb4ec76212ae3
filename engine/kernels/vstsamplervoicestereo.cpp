// The table kernels of two-channel zones without filter, with the
// state-variable filter and with the ladder filter: rows 3, 4 and 5 of the
// kernel table, one member per number of modulation rows.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Renders a block of a two-channel voice through a KernelFrame specialisation with filter stage
// and number of modulation rows fixed at compile time. The alias supplies StereoLayout and its
// table policy; the members combine three stages with 0 to 12 rows, 39 specialisations in all.
// Each member only forwards the voice, the bus pointers and the frame count, and all have the same
// signature, so one kernel pointer in the voice can hold whichever is chosen. The stages are the
// classes the one-channel kernels use, so a stage must work with both layouts.
template<class Stage, int Rows>
using StereoKernel = KernelFrame<StereoLayout, Stage, Rows, StereoTableKernelPolicy>;

}  // namespace

// Also an identity mark: steadyGroupKind recognises a groupable unfiltered two-channel voice by
// comparing its kernel pointer with this member. For such a group renderSteadyGroup reaches the
// StereoPlain alias in its last branch, when the kind's output is negative and its channel count
// is not 1, without calling this function. StereoPlain names the same frame arguments as the call
// below and must be changed along with them.
void VstSamplerVoice::renderStereoPlain0(float** buses, int frames)
{
    StereoKernel<PlainStage, 0>::render(*this, buses, frames);
}

// With a row to evaluate, the voice leaves the group path: steadyGroupKind has no case for this
// member or the higher counts.
void VstSamplerVoice::renderStereoPlain1(float** buses, int frames)
{
    StereoKernel<PlainStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain2(float** buses, int frames)
{
    StereoKernel<PlainStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain3(float** buses, int frames)
{
    StereoKernel<PlainStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain4(float** buses, int frames)
{
    StereoKernel<PlainStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain5(float** buses, int frames)
{
    StereoKernel<PlainStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain6(float** buses, int frames)
{
    StereoKernel<PlainStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain7(float** buses, int frames)
{
    StereoKernel<PlainStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain8(float** buses, int frames)
{
    StereoKernel<PlainStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain9(float** buses, int frames)
{
    StereoKernel<PlainStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain10(float** buses, int frames)
{
    StereoKernel<PlainStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain11(float** buses, int frames)
{
    StereoKernel<PlainStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoPlain12(float** buses, int frames)
{
    // The largest unfiltered specialisation. Raising the limit takes a new member in each of the
    // three families, because the row count is part of the type.
    StereoKernel<PlainStage, 12>::render(*this, buses, frames);
}

// Rowless but outside the group path, which for this filter is open to the two compact kernels
// only.
void VstSamplerVoice::renderStereoStateVariable0(float** buses, int frames)
{
    // StateVariableStage is shared with those compact kernels, which place it in
    // CompactKernelFrame; an edit to the stage has to hold for both frames.
    StereoKernel<StateVariableStage, 0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable1(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable2(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable3(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable4(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable5(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable6(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable7(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable8(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable9(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable10(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable11(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoStateVariable12(float** buses, int frames)
{
    StereoKernel<StateVariableStage, 12>::render(*this, buses, frames);
}

// From here on only the stage argument differs from the two families above. Layout and policy come
// from the alias, so a change there reaches the unfiltered, state-variable and ladder kernels
// alike.
void VstSamplerVoice::renderStereoLadder0(float** buses, int frames)
{
    StereoKernel<LadderStage, 0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder1(float** buses, int frames)
{
    StereoKernel<LadderStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder2(float** buses, int frames)
{
    StereoKernel<LadderStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder3(float** buses, int frames)
{
    StereoKernel<LadderStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder4(float** buses, int frames)
{
    StereoKernel<LadderStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder5(float** buses, int frames)
{
    StereoKernel<LadderStage, 5>::render(*this, buses, frames);
}

// The number in the name and the Rows argument are linked by convention alone: writing 5 below
// would compile and give this member the frame of renderStereoLadder5.
void VstSamplerVoice::renderStereoLadder6(float** buses, int frames)
{
    StereoKernel<LadderStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder7(float** buses, int frames)
{
    StereoKernel<LadderStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder8(float** buses, int frames)
{
    StereoKernel<LadderStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder9(float** buses, int frames)
{
    StereoKernel<LadderStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder10(float** buses, int frames)
{
    StereoKernel<LadderStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder11(float** buses, int frames)
{
    StereoKernel<LadderStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoLadder12(float** buses, int frames)
{
    // Expands to KernelFrame<StereoLayout, LadderStage, 12, StereoTableKernelPolicy>::render.
    StereoKernel<LadderStage, 12>::render(*this, buses, frames);
}
