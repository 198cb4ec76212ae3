// The kernels of zones of up to eight interleaved channels with a
// multi-mode filter element per channel, one member per number of
// modulation rows. No row of the kernel table holds them.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/nchannelfilterstages.h"
#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/kernels/nchannellayout.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"

namespace
{

// Renders a block of a voice with several interleaved channels through the multi-mode filter stage
// made for that layout. The alias leaves only the number of modulation rows open, and the members
// instantiate it for 0 to 12. An array of member pointers, indexed by that number, leads to the
// member, which passes voice, buses and frame count on to the frame. Layout and policy are those
// of the other interleaved kernels, so an edit to either reaches this family too.
template<int Rows>
using NChannelMultiModeKernel = KernelFrame<NChannelLayout, NChannelMultiModeStage, Rows, NChannelKernelPolicy>;

}  // namespace

// Entry n must be the member ending in n: with two rows, index 2 gives renderNChannelMultiMode2
// and so NChannelMultiModeKernel<2>. A swapped pair would compile unnoticed. Thirteen initialisers
// are given; a larger kKernelColumns would leave null pointers at the end, a smaller one would be
// rejected by the compiler.
const RenderKernel kNChannelMultiModeKernels[kKernelColumns] = {
    &VstSamplerVoice::renderNChannelMultiMode0,  &VstSamplerVoice::renderNChannelMultiMode1,
    &VstSamplerVoice::renderNChannelMultiMode2,  &VstSamplerVoice::renderNChannelMultiMode3,
    &VstSamplerVoice::renderNChannelMultiMode4,  &VstSamplerVoice::renderNChannelMultiMode5,
    &VstSamplerVoice::renderNChannelMultiMode6,  &VstSamplerVoice::renderNChannelMultiMode7,
    &VstSamplerVoice::renderNChannelMultiMode8,  &VstSamplerVoice::renderNChannelMultiMode9,
    &VstSamplerVoice::renderNChannelMultiMode10, &VstSamplerVoice::renderNChannelMultiMode11,
    &VstSamplerVoice::renderNChannelMultiMode12};

// Its voices are not grouped: steadyGroupKind knows the compact multi-mode kernel alone of this
// filter's kernels.
void VstSamplerVoice::renderNChannelMultiMode0(float** buses, int frames)
{
    NChannelMultiModeKernel<0>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode1(float** buses, int frames)
{
    NChannelMultiModeKernel<1>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode2(float** buses, int frames)
{
    NChannelMultiModeKernel<2>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode3(float** buses, int frames)
{
    NChannelMultiModeKernel<3>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode4(float** buses, int frames)
{
    NChannelMultiModeKernel<4>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode5(float** buses, int frames)
{
    NChannelMultiModeKernel<5>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode6(float** buses, int frames)
{
    NChannelMultiModeKernel<6>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode7(float** buses, int frames)
{
    NChannelMultiModeKernel<7>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode8(float** buses, int frames)
{
    NChannelMultiModeKernel<8>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode9(float** buses, int frames)
{
    NChannelMultiModeKernel<9>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode10(float** buses, int frames)
{
    NChannelMultiModeKernel<10>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode11(float** buses, int frames)
{
    NChannelMultiModeKernel<11>::render(*this, buses, frames);
}

void VstSamplerVoice::renderNChannelMultiMode12(float** buses, int frames)
{
    NChannelMultiModeKernel<12>::render(*this, buses, frames);
}
