// The table kernels of two-channel zones with the multi-mode filter: row 6
// of the kernel table, one member per number of modulation rows.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Fixes the channel layout and the policy and leaves the filter stage and the row count open. Both
// are template arguments, so each member below gets an instantiation of its own with its row count
// known at compile time, and a change of layout or policy here reaches them all.
template<class Stage, int Rows>
using StereoKernel = KernelFrame<StereoLayout, Stage, Rows, StereoTableKernelPolicy>;

}  // namespace

void VstSamplerVoice::renderStereoMultiMode0(float** buses, int frames)
{
    // Row count 0 is the variant without modulation rows. The digit in a member's name and the
    // template argument have to change together: the compiler does not compare them, so a mismatch
    // would build and render with another number of rows.
    StereoKernel<MultiModeStage, 0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode1(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode2(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode3(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode4(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode5(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode6(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode7(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode8(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode9(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode10(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode11(float** buses, int frames)
{
    StereoKernel<MultiModeStage, 11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderStereoMultiMode12(float** buses, int frames)
{
    // A row count above 12 needs a further member like this one, since the template argument
    // cannot be a run-time value.
    StereoKernel<MultiModeStage, 12>::render(*this, buses, frames);
}
