// The kernels of zones of up to eight interleaved channels without filter
// and with the state-variable or ladder filter on every channel, one member
// per kind and number of modulation rows. No row of the kernel table holds
// them.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/nchannelfilterstages.h"
#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/kernels/nchannellayout.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Renders a block of a voice with several interleaved channels, without a filter or with one of
// two filters, through frames specialised by number of modulation rows. Three aliases fix layout,
// stage and policy, and the members instantiate each for 0 to 12 rows. The channel count is not a
// template argument, so one specialisation serves all the counts the layout accepts. Each family
// has an array of member pointers in which the index is the row count; a kernel picked there is
// called on a voice and passes its arguments on unchanged. Array order, member name and Rows
// argument must therefore stay in step.
template<int Rows>
using NChannelKernel = KernelFrame<NChannelLayout, PlainStage, Rows, NChannelKernelPolicy>;
// Uses a stage made for this layout, not the StateVariableStage of the one- and two-channel
// kernels, so a change to that class has to be considered for this one separately. The policy is
// the same as without a filter.
template<int Rows>
using NChannelStateVariableKernel = KernelFrame<NChannelLayout, NChannelStateVariableStage, Rows, NChannelKernelPolicy>;
// Differs from the alias above in the stage alone; layout and policy are common to the three
// families, so an edit to either affects all 39 specialisations of this file.
template<int Rows>
using NChannelLadderKernel = KernelFrame<NChannelLayout, NChannelLadderStage, Rows, NChannelKernelPolicy>;

}  // namespace

// Indexed by number of modulation rows: entry 5 is renderNChannelPlain5, which runs
// NChannelKernel<5>. The thirteen initialisers cover 0 to 12. Should kKernelColumns become
// smaller, the array no longer compiles; should it grow, the extra entries are silently filled
// with null pointers, and calling through one is undefined behaviour. Add a member and an
// initialiser together with each new column. The members may be named before their definitions
// because the class already declares them.
const RenderKernel kNChannelPlainKernels[kKernelColumns] = {
    &VstSamplerVoice::renderNChannelPlain0,  &VstSamplerVoice::renderNChannelPlain1,
    &VstSamplerVoice::renderNChannelPlain2,  &VstSamplerVoice::renderNChannelPlain3,
    &VstSamplerVoice::renderNChannelPlain4,  &VstSamplerVoice::renderNChannelPlain5,
    &VstSamplerVoice::renderNChannelPlain6,  &VstSamplerVoice::renderNChannelPlain7,
    &VstSamplerVoice::renderNChannelPlain8,  &VstSamplerVoice::renderNChannelPlain9,
    &VstSamplerVoice::renderNChannelPlain10, &VstSamplerVoice::renderNChannelPlain11,
    &VstSamplerVoice::renderNChannelPlain12};

// Unlike renderMonoPlain0 and renderStereoPlain0, this rowless kernel is not among those
// steadyGroupKind compares with, so its voices get kNone and are not rendered side by side.
void VstSamplerVoice::renderNChannelPlain0(float** buses, int frames)
{
    // PlainStage is the same class that the one- and two-channel kernels use; only the filtering
    // families of this layout need stages of their own.
    NChannelKernel<0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain1(float** buses, int frames)
{
    NChannelKernel<1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain2(float** buses, int frames)
{
    NChannelKernel<2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain3(float** buses, int frames)
{
    NChannelKernel<3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain4(float** buses, int frames)
{
    NChannelKernel<4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain5(float** buses, int frames)
{
    NChannelKernel<5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain6(float** buses, int frames)
{
    NChannelKernel<6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain7(float** buses, int frames)
{
    NChannelKernel<7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain8(float** buses, int frames)
{
    NChannelKernel<8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain9(float** buses, int frames)
{
    NChannelKernel<9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain10(float** buses, int frames)
{
    NChannelKernel<10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelPlain11(float** buses, int frames)
{
    NChannelKernel<11>::render(*this, buses, frames);
}

// Highest index of the array above; an index of 13 would read past its end if kKernelColumns is
// 13.
void VstSamplerVoice::renderNChannelPlain12(float** buses, int frames)
{
    NChannelKernel<12>::render(*this, buses, frames);
}

// Follows the same index rule as the unfiltered array, so a voice can switch family by changing
// the array and keeping the index. With three rows, index 3 gives renderNChannelStateVariable3
// here and renderNChannelPlain3 there.
const RenderKernel kNChannelStateVariableKernels[kKernelColumns] = {
    &VstSamplerVoice::renderNChannelStateVariable0,  &VstSamplerVoice::renderNChannelStateVariable1,
    &VstSamplerVoice::renderNChannelStateVariable2,  &VstSamplerVoice::renderNChannelStateVariable3,
    &VstSamplerVoice::renderNChannelStateVariable4,  &VstSamplerVoice::renderNChannelStateVariable5,
    &VstSamplerVoice::renderNChannelStateVariable6,  &VstSamplerVoice::renderNChannelStateVariable7,
    &VstSamplerVoice::renderNChannelStateVariable8,  &VstSamplerVoice::renderNChannelStateVariable9,
    &VstSamplerVoice::renderNChannelStateVariable10, &VstSamplerVoice::renderNChannelStateVariable11,
    &VstSamplerVoice::renderNChannelStateVariable12};

// The compact state-variable kernels do not stand in for this one in groups: steadyGroupKind tests
// the pointer itself, and this pointer matches none of its cases.
void VstSamplerVoice::renderNChannelStateVariable0(float** buses, int frames)
{
    NChannelStateVariableKernel<0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable1(float** buses, int frames)
{
    NChannelStateVariableKernel<1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable2(float** buses, int frames)
{
    NChannelStateVariableKernel<2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable3(float** buses, int frames)
{
    NChannelStateVariableKernel<3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable4(float** buses, int frames)
{
    NChannelStateVariableKernel<4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable5(float** buses, int frames)
{
    NChannelStateVariableKernel<5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable6(float** buses, int frames)
{
    NChannelStateVariableKernel<6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable7(float** buses, int frames)
{
    NChannelStateVariableKernel<7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable8(float** buses, int frames)
{
    NChannelStateVariableKernel<8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable9(float** buses, int frames)
{
    NChannelStateVariableKernel<9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable10(float** buses, int frames)
{
    NChannelStateVariableKernel<10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable11(float** buses, int frames)
{
    NChannelStateVariableKernel<11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelStateVariable12(float** buses, int frames)
{
    NChannelStateVariableKernel<12>::render(*this, buses, frames);
}

// An entry in the wrong place would still compile, as the thirteen members have one type, and
// would run a frame built for another number of rows. Keep the order ascending from 0.
const RenderKernel kNChannelLadderKernels[kKernelColumns] = {
    &VstSamplerVoice::renderNChannelLadder0,  &VstSamplerVoice::renderNChannelLadder1,
    &VstSamplerVoice::renderNChannelLadder2,  &VstSamplerVoice::renderNChannelLadder3,
    &VstSamplerVoice::renderNChannelLadder4,  &VstSamplerVoice::renderNChannelLadder5,
    &VstSamplerVoice::renderNChannelLadder6,  &VstSamplerVoice::renderNChannelLadder7,
    &VstSamplerVoice::renderNChannelLadder8,  &VstSamplerVoice::renderNChannelLadder9,
    &VstSamplerVoice::renderNChannelLadder10, &VstSamplerVoice::renderNChannelLadder11,
    &VstSamplerVoice::renderNChannelLadder12};

void VstSamplerVoice::renderNChannelLadder0(float** buses, int frames)
{
    // Rows of 0 is a specialisation of its own, not a fallback for the others: each count from 0
    // to 12 has exactly one member in this family.
    NChannelLadderKernel<0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder1(float** buses, int frames)
{
    NChannelLadderKernel<1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder2(float** buses, int frames)
{
    NChannelLadderKernel<2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder3(float** buses, int frames)
{
    NChannelLadderKernel<3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder4(float** buses, int frames)
{
    NChannelLadderKernel<4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder5(float** buses, int frames)
{
    NChannelLadderKernel<5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder6(float** buses, int frames)
{
    NChannelLadderKernel<6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder7(float** buses, int frames)
{
    NChannelLadderKernel<7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder8(float** buses, int frames)
{
    NChannelLadderKernel<8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder9(float** buses, int frames)
{
    NChannelLadderKernel<9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder10(float** buses, int frames)
{
    NChannelLadderKernel<10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder11(float** buses, int frames)
{
    NChannelLadderKernel<11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelLadder12(float** buses, int frames)
{
    // Expands to KernelFrame<NChannelLayout, NChannelLadderStage, 12,
    // NChannelKernelPolicy>::render.
    NChannelLadderKernel<12>::render(*this, buses, frames);
}
