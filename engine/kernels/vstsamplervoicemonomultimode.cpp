// The table kernels of one-channel zones with the multi-mode filter: row 7
// of the kernel table, one member per number of modulation rows.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/monomultimodekernelpolicy.h"
#include "engine/kernels/multimodestage.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Renders a block of a one-channel voice through the multi-mode filter stage, with the number of
// modulation rows fixed at compile time. The alias leaves only that number open, and the members
// instantiate it for 0 to 12, handing voice, buses and frame count on unchanged. The policy is
// MonoMultiModeKernelPolicy, not the MonoTableKernelPolicy of the other one-channel kernels, so a
// change to one policy does not by itself carry over to the other.
template<int Rows>
using MonoMultiModeKernel = KernelFrame<MonoLayout, MultiModeStage, Rows, MonoMultiModeKernelPolicy>;

}  // namespace

// Not a candidate for side-by-side rendering even without rows: among multi-mode kernels,
// steadyGroupKind recognises only renderCompactMultiMode.
void VstSamplerVoice::renderMonoMultiMode0(float** buses, int frames)
{
    MonoMultiModeKernel<0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode1(float** buses, int frames)
{
    MonoMultiModeKernel<1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode2(float** buses, int frames)
{
    MonoMultiModeKernel<2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode3(float** buses, int frames)
{
    MonoMultiModeKernel<3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode4(float** buses, int frames)
{
    MonoMultiModeKernel<4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode5(float** buses, int frames)
{
    MonoMultiModeKernel<5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode6(float** buses, int frames)
{
    MonoMultiModeKernel<6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode7(float** buses, int frames)
{
    MonoMultiModeKernel<7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode8(float** buses, int frames)
{
    MonoMultiModeKernel<8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode9(float** buses, int frames)
{
    MonoMultiModeKernel<9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode10(float** buses, int frames)
{
    MonoMultiModeKernel<10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode11(float** buses, int frames)
{
    MonoMultiModeKernel<11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderMonoMultiMode12(float** buses, int frames)
{
    // The closing number of the name and this argument must agree; nothing in the shared signature
    // would reveal a mismatch.
    MonoMultiModeKernel<12>::render(*this, buses, frames);
}
