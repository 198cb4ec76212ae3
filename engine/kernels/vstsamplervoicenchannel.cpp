// The kernels of zones of up to eight interleaved channels without filter,
// one member per number of modulation rows. No row of the kernel table
// holds them.

#include "engine/kernels/kernelframe.h"
#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/kernels/nchannellayout.h"
#include "engine/kernels/renderkernel.h"
#include "engine/kernels/vstsamplervoice.h"

namespace
{

template<int Rows>
using NChannelKernel = KernelFrame<NChannelLayout, PlainStage, Rows, NChannelKernelPolicy>;

}  // namespace

const RenderKernel kNChannelPlainKernels[kKernelColumns] = {
    &VstSamplerVoice::renderNChannelPlain0,  &VstSamplerVoice::renderNChannelPlain1,
    &VstSamplerVoice::renderNChannelPlain2,  &VstSamplerVoice::renderNChannelPlain3,
    &VstSamplerVoice::renderNChannelPlain4,  &VstSamplerVoice::renderNChannelPlain5,
    &VstSamplerVoice::renderNChannelPlain6,  &VstSamplerVoice::renderNChannelPlain7,
    &VstSamplerVoice::renderNChannelPlain8,  &VstSamplerVoice::renderNChannelPlain9,
    &VstSamplerVoice::renderNChannelPlain10, &VstSamplerVoice::renderNChannelPlain11,
    &VstSamplerVoice::renderNChannelPlain12};

void VstSamplerVoice::renderNChannelPlain0(float** buses, int frames)
{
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

void VstSamplerVoice::renderNChannelPlain12(float** buses, int frames)
{
    NChannelKernel<12>::render(*this, buses, frames);
}
