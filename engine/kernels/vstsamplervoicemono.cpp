// The table kernels of one-channel zones: rows 0 (no filter), 1
// (state-variable) and 2 (ladder) of the kernel table, one member per
// number of modulation rows.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Renders a block of a one-channel voice through a KernelFrame specialisation whose filter stage
// and number of modulation rows are fixed at compile time. The alias binds layout and policy and
// leaves those two open, so three stages and thirteen row counts give 39 specialisations, each
// instantiated because a member names it. The members keep no state of their own: voice, bus
// pointers and frame count pass straight on to the frame. They share one signature, so the voice's
// kernel pointer can select among them. For the same reason the compiler accepts a name whose
// closing number differs from its Rows argument; the two must be kept equal by hand.
template<class Stage, int Rows>
using MonoKernel = KernelFrame<MonoLayout, Stage, Rows, MonoTableKernelPolicy>;

}  // namespace

// The one member of this file that steadyGroupKind compares the voice's kernel pointer with.
// Steady blocks of such voices can bypass this function: renderSteadyGroup calls the MonoPlain
// alias directly, between beginKernelBlock and endKernelBlock. That alias spells out the same
// KernelFrame arguments as the call below, so layout, stage or policy must change in both places,
// or a voice would render differently alone and in a group.
void VstSamplerVoice::renderMonoPlain0(float** buses, int frames)
{
    MonoKernel<PlainStage, 0>::render(*this, buses, frames);
}

// From one row upwards the unfiltered kernels have no group path: steadyGroupKind falls through
// its comparisons and returns kNone for them.
void VstSamplerVoice::renderMonoPlain1(float** buses, int frames)
{
    MonoKernel<PlainStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain2(float** buses, int frames)
{
    MonoKernel<PlainStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain3(float** buses, int frames)
{
    MonoKernel<PlainStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain4(float** buses, int frames)
{
    MonoKernel<PlainStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain5(float** buses, int frames)
{
    MonoKernel<PlainStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain6(float** buses, int frames)
{
    MonoKernel<PlainStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain7(float** buses, int frames)
{
    MonoKernel<PlainStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain8(float** buses, int frames)
{
    MonoKernel<PlainStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain9(float** buses, int frames)
{
    MonoKernel<PlainStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain10(float** buses, int frames)
{
    MonoKernel<PlainStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoPlain11(float** buses, int frames)
{
    MonoKernel<PlainStage, 11>::render(*this, buses, frames);
}

// Twelve is the highest row count instantiated for each stage. A thirteenth would need a new
// member per stage here, since Rows is a template argument and cannot be raised at run time.
void VstSamplerVoice::renderMonoPlain12(float** buses, int frames)
{
    MonoKernel<PlainStage, 12>::render(*this, buses, frames);
}

// Has no rows, yet is not grouped like renderMonoPlain0: steadyGroupKind looks for the compact
// state-variable kernels, not for this one, and answers kNone.
void VstSamplerVoice::renderMonoStateVariable0(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable1(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable2(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable3(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable4(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable5(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable6(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable7(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable8(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable9(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable10(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable11(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoStateVariable12(float** buses, int frames)
{
    MonoKernel<StateVariableStage, 12>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder0(float** buses, int frames)
{
    // LadderStage also serves renderCompactLadder, there inside CompactKernelFrame. A change to
    // the stage therefore reaches both frames, while a change to MonoTableKernelPolicy leaves the
    // compact kernel's arguments untouched.
    MonoKernel<LadderStage, 0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder1(float** buses, int frames)
{
    MonoKernel<LadderStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder2(float** buses, int frames)
{
    MonoKernel<LadderStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder3(float** buses, int frames)
{
    MonoKernel<LadderStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder4(float** buses, int frames)
{
    MonoKernel<LadderStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder5(float** buses, int frames)
{
    MonoKernel<LadderStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder6(float** buses, int frames)
{
    MonoKernel<LadderStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder7(float** buses, int frames)
{
    MonoKernel<LadderStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder8(float** buses, int frames)
{
    MonoKernel<LadderStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder9(float** buses, int frames)
{
    MonoKernel<LadderStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder10(float** buses, int frames)
{
    MonoKernel<LadderStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder11(float** buses, int frames)
{
    MonoKernel<LadderStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoLadder12(float** buses, int frames)
{
    // Expands to KernelFrame<MonoLayout, LadderStage, 12, MonoTableKernelPolicy>::render, the last
    // of the 39 specialisations.
    MonoKernel<LadderStage, 12>::render(*this, buses, frames);
}
